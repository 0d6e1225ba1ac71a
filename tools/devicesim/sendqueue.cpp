/*
 * Keeps datagrams in a map sorted by due time and then by a running number, so the first entry is
 * the next to send. Schedule inserts, MillisecondsToNext tells how long to wait, and TakeDue hands
 * out one datagram per call, so a caller repeats it until it returns false.
 */
#include "sendqueue.h"

#include <limits>

namespace zendrika::devicesim {

void SendQueue::Schedule(Bytes datagram, Clock::time_point due)
{
    queue_.emplace(std::make_pair(due, sequence_++), std::move(datagram));
}

int SendQueue::MillisecondsToNext(Clock::time_point now) const
{
    if (queue_.empty()) {
        return -1;
    }
    const auto due = queue_.begin()->first.first;
    if (due <= now) {
        return 0;
    }
    // Rounded up, so that poll never wakes just before the datagram is due and spins.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
    return wait > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                  : static_cast<int>(wait);
}

bool SendQueue::TakeDue(Clock::time_point now, Bytes &datagram)
{
    if (queue_.empty() || queue_.begin()->first.first > now) {
        return false;
    }
    datagram = std::move(queue_.begin()->second);
    queue_.erase(queue_.begin());
    return true;
}

} // namespace zendrika::devicesim
