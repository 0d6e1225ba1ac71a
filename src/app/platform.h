#pragma once
// What the program runs over: the socket operations and the sources of the adapters and the
// operating-system data. main passes the Linux implementations, tests pass fakes. None is owned:
// each must outlive the main window.

namespace zendrika {

class AdapterSource;
class KeyValueSource;
class SocketOps;

struct Platform
{
    SocketOps *socketOps = nullptr;
    AdapterSource *adapterSource = nullptr;
    KeyValueSource *osKeys = nullptr;
};

} // namespace zendrika
