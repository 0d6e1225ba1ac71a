#pragma once
// The address probe over the Linux kernel, with no privilege at all: one empty UDP datagram to
// each candidate's discard port, sent out of the adapter, makes the kernel resolve the candidate
// by ARP; the kernel's neighbour table, read over route netlink, then tells who answered. An
// entry the table held before is re-checked by the kernel with unicast probes to its old
// link-layer address only; when those fail the candidate is sent again, so that a broadcast asks
// whoever holds the address now. A FAILED entry (an earlier probe nobody answered) counts for
// nothing: only the fresh resolution the send starts can say the address is free. Every Probe opens
// its own sockets and closes them before returning. One thread probes; Stop, from any thread, ends
// the running Probe and every later one at once (what is open counts as Failed).

#include <atomic>
#include <chrono>

#include "host/addressprober.h"

namespace zendrika {

class LinuxAddressProber final : public AddressProber
{
public:
    struct Timing
    {
        // Long enough for the kernel to re-check an entry it already had (a first probe after
        // 5 s of delay, then three unicast probes a second apart) and, when that fails, to
        // resolve it afresh (three broadcasts a second apart), with room to spare; a fresh
        // candidate ends after its three broadcasts, about 3 s.
        std::chrono::milliseconds limit{15000};
        std::chrono::milliseconds poll{100}; // how often the neighbour table is read
    };

    LinuxAddressProber() = default;
    explicit LinuxAddressProber(Timing timing) : m_timing(timing) {}

    std::vector<ProbeAnswer> Probe(InterfaceIndex adapter,
                                   const std::vector<Ipv4Address> &candidates) override;
    void Stop() { m_stop = true; }

private:
    Timing m_timing;
    std::atomic<bool> m_stop{false};
};

} // namespace zendrika
