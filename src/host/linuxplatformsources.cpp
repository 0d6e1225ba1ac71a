/*
 * Builds the Linux implementations behind the platform-neutral source interfaces and hands them to
 * the caller as one set.
 */
#include "host/linuxadaptersource.h"
#include "host/linuxaddresschanges.h"
#include "host/linuxaddressprober.h"
#include "host/linuxinterfacesource.h"
#include "host/osreleasekeysource.h"
#include "host/platformsources.h"
#include "net/posixsocketops.h"

namespace zendrika {

PlatformSources MakePlatformSources(bool withAddressChanges)
{
    PlatformSources sources;
    sources.socketOps = std::make_unique<PosixSocketOps>();
    sources.adapterSource = std::make_unique<LinuxAdapterSource>();
    sources.osKeys = std::make_unique<OsReleaseKeySource>();
    sources.interfaceSource = std::make_unique<LinuxInterfaceSource>();
    // Constructing this one already opens a netlink socket and an eventfd; without the flag the
    // member stays empty. A failed subscription still leaves an object here, whose WaitForChange
    // returns false at once.
    if (withAddressChanges)
        sources.addressChanges = std::make_unique<LinuxAddressChanges>();
    sources.addressProber = std::make_unique<LinuxAddressProber>();
    return sources;
}

} // namespace zendrika
