#pragma once
// The platform's own implementations of the seams both programs run over, made once by the entry
// point and owned by it for the program's life. One of linuxplatformsources.cpp and
// windowsplatformsources.cpp is built; the tests make fakes instead.

#include <memory>

#include "host/addressprober.h"
#include "host/inventory.h"
#include "host/networkinterfaces.h"
#include "host/osidentity.h"
#include "net/socketops.h"

namespace zendrika {

// The same seams, not owned: what the window runs over, lent by the entry point from its
// PlatformSources (Lend) or made by the tests from fakes. Each must outlive the window. Without a
// live adapter list the requests go by the routing table; without address changes our own
// requests are known by the addresses of the last search; without a prober every address counts
// as one that cannot be checked, and Next Free finds nothing.
struct Platform
{
    SocketOps *socketOps = nullptr;
    AdapterSource *adapterSource = nullptr;
    KeyValueSource *osKeys = nullptr;
    InterfaceSource *interfaceSource = nullptr;
    AddressChanges *addressChanges = nullptr;
    AddressProber *addressProber = nullptr;
};

struct PlatformSources
{
    std::unique_ptr<SocketOps> socketOps;
    std::unique_ptr<AdapterSource> adapterSource;     // the inventory's adapters
    std::unique_ptr<KeyValueSource> osKeys;           // the operating system's name and version
    std::unique_ptr<InterfaceSource> interfaceSource; // the live list searches go out of
    // Null where the platform cannot tell, or when not asked for; our own requests are then known
    // by the addresses of the last search.
    std::unique_ptr<AddressChanges> addressChanges;
    std::unique_ptr<AddressProber> addressProber; // whether addresses are in use; may be null

    Platform Lend() const
    {
        return {socketOps.get(),       adapterSource.get(),  osKeys.get(),
                interfaceSource.get(), addressChanges.get(), addressProber.get()};
    }
};

// withAddressChanges: whether to listen for this PC's address changes (the window does; a
// command, which ends before they matter, need not hold the listening socket).
PlatformSources MakePlatformSources(bool withAddressChanges = true);

} // namespace zendrika
