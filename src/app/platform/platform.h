#pragma once
// What the program runs over: the socket operations and the sources of the adapters and the
// operating-system data. main passes the Linux implementations, tests pass fakes. None is owned:
// each must outlive the main window. Without a live adapter list the requests go by the routing
// table; without address changes our own requests are known by the addresses of the last
// search.

namespace zendrika {

class AdapterSource;
class AddressChanges;
class AddressProber;
class InterfaceSource;
class KeyValueSource;
class SocketOps;

struct Platform
{
    SocketOps *socketOps = nullptr;
    AdapterSource *adapterSource = nullptr;
    KeyValueSource *osKeys = nullptr;
    InterfaceSource *interfaces = nullptr;    // the live adapter list, read at each search
    AddressChanges *addressChanges = nullptr; // tells when this PC's addresses change
    // Who holds an address on an adapter's wire; without it every address counts as one that
    // cannot be checked, and Next Free finds nothing.
    AddressProber *addressProber = nullptr;
};

} // namespace zendrika
