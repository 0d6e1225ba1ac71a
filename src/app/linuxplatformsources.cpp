/*
 * Builds the Linux implementations of the system services the main window works through, bundled
 * in one owning object.
 */
#include "app/platformsources.h"
#include "host/linuxadaptersource.h"
#include "host/linuxaddresschanges.h"
#include "host/linuxaddressprober.h"
#include "host/linuxinterfacesource.h"
#include "host/osreleasekeysource.h"
#include "net/posixsocketops.h"

namespace zendrika {

// The main window receives raw pointers into this result, so the caller must keep it alive until
// that window is destroyed.
PlatformSources MakePlatformSources()
{
    PlatformSources sources;
    sources.socketOps = std::make_unique<PosixSocketOps>();
    sources.adapters = std::make_unique<LinuxAdapterSource>();
    sources.osKeys = std::make_unique<OsReleaseKeySource>();
    sources.interfaces = std::make_unique<LinuxInterfaceSource>();
    sources.addressChanges = std::make_unique<LinuxAddressChanges>();
    sources.addressProber = std::make_unique<LinuxAddressProber>();
    return sources;
}

} // namespace zendrika
