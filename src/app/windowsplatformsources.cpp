#include "app/platformsources.h"
#include "host/windowsadaptersource.h"
#include "host/windowsregistrykeysource.h"
#include "net/winsocksocketops.h"

namespace zendrika {

PlatformSources MakePlatformSources()
{
    PlatformSources sources;
    sources.socketOps = std::make_unique<WinsockSocketOps>();
    sources.adapters = std::make_unique<WindowsAdapterSource>();
    sources.osKeys = std::make_unique<WindowsRegistryKeySource>();
    return sources;
}

} // namespace zendrika
