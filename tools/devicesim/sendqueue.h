#pragma once
// Datagrams waiting for their send time, earliest first; datagrams due at the same moment keep the
// order in which they were scheduled. Single-threaded: owned by the main loop.

#include "protocol/datagram.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <utility>

namespace zendrika::devicesim {

class SendQueue
{
public:
    using Clock = std::chrono::steady_clock;

    void Schedule(Bytes datagram, Clock::time_point due);
    // Milliseconds until the earliest datagram is due, 0 when one is due now, -1 when empty
    // (poll's "no time-out").
    int MillisecondsToNext(Clock::time_point now) const;
    // Removes and returns the earliest datagram if it is due.
    bool TakeDue(Clock::time_point now, Bytes &datagram);
    bool Empty() const { return queue_.empty(); }

private:
    std::multimap<std::pair<Clock::time_point, std::uint64_t>, Bytes> queue_;
    std::uint64_t sequence_ = 0;
};

} // namespace zendrika::devicesim
