#pragma once
// The platform's own implementations of the seams the window runs over, made once by the entry
// point and owned by it for the program's life. One of linuxplatformsources.cpp and
// windowsplatformsources.cpp is built; the tests make fakes instead.

#include <memory>

#include "host/addressprober.h"
#include "host/inventory.h"
#include "host/networkinterfaces.h"
#include "host/osidentity.h"
#include "net/socketops.h"

namespace zendrika {

struct PlatformSources
{
    std::unique_ptr<SocketOps> socketOps;
    std::unique_ptr<AdapterSource> adapters;
    std::unique_ptr<KeyValueSource> osKeys;
    std::unique_ptr<InterfaceSource> interfaces;
    // Null where the platform cannot tell; our own requests are then known by the addresses of
    // the last search.
    std::unique_ptr<AddressChanges> addressChanges;
    std::unique_ptr<AddressProber> addressProber;
};

PlatformSources MakePlatformSources();

} // namespace zendrika
