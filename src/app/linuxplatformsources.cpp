#include "app/platformsources.h"
#include "host/linuxadaptersource.h"
#include "host/osreleasekeysource.h"
#include "net/posixsocketops.h"

namespace zendrika {

PlatformSources MakePlatformSources()
{
    PlatformSources sources;
    sources.socketOps = std::make_unique<PosixSocketOps>();
    sources.adapters = std::make_unique<LinuxAdapterSource>();
    sources.osKeys = std::make_unique<OsReleaseKeySource>();
    return sources;
}

} // namespace zendrika
