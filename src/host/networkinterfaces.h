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

// Tells a waiting thread when the PC's IPv4 addresses change, so that what depends on them (which
// datagrams are our own requests coming back) is read anew only then, never per datagram. One
// thread waits; Stop, from any thread, ends the wait for good.
class AddressChanges
{
public:
    virtual ~AddressChanges() = default;
    // Blocks until the system reports that an IPv4 address was added or removed (true; several
    // changes close together may come as one), or until Stop was called or watching failed
    // (false: do not wait again).
    virtual bool WaitForChange() = 0;
    virtual void Stop() = 0;
};

// The mask of a prefix length ("/24" gives 255.255.255.0); lengths past 32 count as 32.
Ipv4Address MaskOfPrefix(unsigned prefixLength);

} // namespace zendrika
