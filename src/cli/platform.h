#pragma once
// The platform's implementations the command line runs over, chosen in one place per platform
// (linuxplatform.cpp, windowsplatform.cpp) so that the commands themselves hold no platform code.
// Tests build a CliPlatform of fakes instead. Owned by main for the program's life.

#include <memory>

#include "host/addressprober.h"
#include "host/inventory.h"
#include "host/networkinterfaces.h"
#include "host/osidentity.h"
#include "net/socketops.h"

namespace zendrika::cli {

struct CliPlatform
{
    std::unique_ptr<SocketOps> socketOps;
    std::unique_ptr<AdapterSource> adapterSource;     // the adapters command's inventory
    std::unique_ptr<InterfaceSource> interfaceSource; // the adapters searches go out of
    std::unique_ptr<KeyValueSource> osKeys;
    std::unique_ptr<AddressProber> addressProber; // who holds an address on an adapter's wire
    bool outputIsTerminal = false;                // standard output: decides the default format
    bool errorIsTerminal = false; // standard error: decides whether progress is shown
};

CliPlatform MakePlatform();

} // namespace zendrika::cli
