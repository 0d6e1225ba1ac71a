/*
 * Fills a CliPlatform with the Linux and POSIX implementations and records which output streams
 * are terminals.
 */
#include "cli/platform.h"

#include <unistd.h>

#include "host/linuxadaptersource.h"
#include "host/linuxaddressprober.h"
#include "host/linuxinterfacesource.h"
#include "host/osreleasekeysource.h"
#include "net/posixsocketops.h"

namespace zendrika::cli {

CliPlatform MakePlatform()
{
    CliPlatform platform;
    platform.socketOps = std::make_unique<PosixSocketOps>();
    platform.adapterSource = std::make_unique<LinuxAdapterSource>();
    platform.interfaceSource = std::make_unique<LinuxInterfaceSource>();
    platform.osKeys = std::make_unique<OsReleaseKeySource>();
    platform.addressProber = std::make_unique<LinuxAddressProber>();
    // Asked separately for each stream: with output redirected to a file, errors can still go to a
    // terminal and show progress there.
    platform.outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    platform.errorIsTerminal = ::isatty(STDERR_FILENO) == 1;
    return platform;
}

} // namespace zendrika::cli
