#pragma once
// The live list of the PC's network adapters that the senders choose from: read anew at each
// search, unlike the start-up inventory shown in the PC panel, so that a cable plugged in after
// start-up counts.

#include <string>
#include <vector>

#include "net/socketops.h"

namespace zendrika {

struct InterfaceAddress
{
    Ipv4Address address{};
    Ipv4Address mask{};
};

struct NetworkInterface
{
    InterfaceIndex index = 0;
    std::string name; // "lab0"; on Windows the adapter's friendly name
    bool up = false;  // administratively up and running
    bool loopback = false;
    bool broadcast = false;             // can send to 255.255.255.255
    std::vector<InterfaceAddress> ipv4; // may be empty: an adapter with no IPv4 address
};

class InterfaceSource
{
public:
    virtual ~InterfaceSource() = default;
    // The adapters as the kernel has them now; empty when they cannot be read.
    virtual std::vector<NetworkInterface> Interfaces() = 0;
};

// The mask of a prefix length ("/24" gives 255.255.255.0); lengths past 32 count as 32.
Ipv4Address MaskOfPrefix(unsigned prefixLength);

} // namespace zendrika
