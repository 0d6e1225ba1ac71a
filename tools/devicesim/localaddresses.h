#pragma once
// This host's IPv4 addresses, to tell the simulator's own broadcasts (which Linux loops back to
// the sending socket) from other hosts' datagrams. Re-read at most once a second, so an address
// added after start-up is learnt without a system call per datagram. Single-threaded.

#include <chrono>
#include <cstdint>
#include <vector>

namespace zendrika::devicesim {

class LocalAddresses
{
public:
    // `address` in host byte order.
    bool Contains(std::uint32_t address);

private:
    void Refresh();

    std::vector<std::uint32_t> addresses_;
    std::chrono::steady_clock::time_point readAt_{};
    bool read_ = false;
};

} // namespace zendrika::devicesim
