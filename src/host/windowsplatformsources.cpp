#include "host/platformsources.h"
#include "host/windowsadaptersource.h"
#include "host/windowsaddressprober.h"
#include "host/windowsinterfacesource.h"
#include "host/windowsregistrykeysource.h"
#include "net/winsocksocketops.h"

namespace zendrika {

// Windows tells no address changes here: our own requests are known by the last search's
// addresses.
PlatformSources MakePlatformSources(bool /*withAddressChanges*/)
{
    PlatformSources sources;
    sources.socketOps = std::make_unique<WinsockSocketOps>();
    sources.adapterSource = std::make_unique<WindowsAdapterSource>();
    sources.osKeys = std::make_unique<WindowsRegistryKeySource>();
    sources.interfaceSource = std::make_unique<WindowsInterfaceSource>();
    sources.addressProber = std::make_unique<WindowsAddressProber>();
    return sources;
}

} // namespace zendrika
