#pragma once
// The address probe over the Linux kernel, with no privilege at all: one empty UDP datagram to
// each candidate's discard port, sent out of the adapter, makes the kernel resolve the candidate
// by ARP; the kernel's neighbour table, read over route netlink, then tells who answered. An
// entry the table held before is re-checked by the kernel with unicast probes to its old
// link-layer address only; when those fail the candidate is sent again, so that a broadcast asks
// whoever holds the address now. A FAILED entry (an earlier probe nobody answered) counts for
// nothing: only the fresh resolution the send starts can say the address is free. The kernel's
// table holds only so many entries before it collects the oldest, this PC's live neighbours among
// them, so many candidates are probed in rounds the table has room for: a round ends when each
// of its candidates has its answer, and the next waits until the kernel has collected enough of
// the unanswered entries. Every Probe opens its own sockets and closes them before returning, so
// probes of different candidates may run on several threads at once; Stop, from any thread, ends
// the running probes and every later one at once (what is open counts as Failed).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>

#include "host/addressprober.h"
#include "host/rtnetlinkmessages.h"

namespace zendrika {

class LinuxAddressProber final : public AddressProber
{
public:
    struct Timing
    {
        // Long enough for the kernel to re-check an entry it already had (a first probe after
        // 5 s of delay, then three unicast probes a second apart) and, when that fails, to
        // resolve it afresh (three broadcasts a second apart), with room to spare; a fresh
        // candidate ends after its three broadcasts, about 3 s. The limit is each round's.
        std::chrono::milliseconds limit{15000};
        std::chrono::milliseconds poll{100}; // how often the neighbour table is read
    };

    struct Rounds
    {
        // At most this many candidates in one round, however much room the kernel's table has;
        // 0 for as many as it has room for.
        std::size_t largest = 0;
        // The neighbour table's thresholds and count; unset for the kernel's own. The kernel's
        // thresholds are the whole machine's, so a test gives a small table here instead.
        std::function<NeighbourTableEntry()> figures;
    };

    LinuxAddressProber() = default;
    explicit LinuxAddressProber(Timing timing) : m_timing(timing) {}
    LinuxAddressProber(Timing timing, Rounds rounds) : m_timing(timing), m_rounds(rounds) {}

    std::vector<ProbeAnswer> Probe(InterfaceIndex adapter,
                                   const std::vector<Ipv4Address> &candidates) override;
    std::vector<ProbeAnswer> ProbeUntilGivenUp(InterfaceIndex adapter,
                                               const std::vector<Ipv4Address> &candidates,
                                               const std::atomic<bool> &giveUp) override;
    void Stop() { m_stop = true; }

private:
    Timing m_timing;
    Rounds m_rounds;
    std::atomic<bool> m_tableKeptFull{false}; // a wait for room in the neighbour table ran out
    std::atomic<bool> m_stop{false};
};

} // namespace zendrika
