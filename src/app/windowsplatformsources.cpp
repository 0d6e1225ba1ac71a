/*
 * Supplies the Windows side of the program's platform services: each call makes five new objects
 * with make_unique and hands them over in the returned struct, so two calls share no object from
 * here.
 */
#include "app/platformsources.h"
#include "host/windowsadaptersource.h"
#include "host/windowsaddressprober.h"
#include "host/windowsinterfacesource.h"
#include "host/windowsregistrykeysource.h"
#include "net/winsocksocketops.h"

namespace zendrika {

PlatformSources MakePlatformSources()
{
    PlatformSources sources;
    sources.socketOps = std::make_unique<WinsockSocketOps>();
    sources.adapters = std::make_unique<WindowsAdapterSource>();
    sources.osKeys = std::make_unique<WindowsRegistryKeySource>();
    sources.interfaces = std::make_unique<WindowsInterfaceSource>();
    sources.addressProber = std::make_unique<WindowsAddressProber>();
    return sources;
}

} // namespace zendrika
