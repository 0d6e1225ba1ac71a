#pragma once
// Whether anything on an adapter's wire holds an address: the seam between the address rules and
// the platform's neighbour resolution (ARP). The platform classes resolve many candidates at once,
// so that a whole /24 takes about one resolution time rather than one per candidate; the rules
// and their tests use a fake.

#include <atomic>
#include <cstdint>
#include <vector>

#include "net/socketops.h"

namespace zendrika {

struct ProbeAnswer
{
    enum class Kind
    {
        InUse,    // a host answered for the address: hardwareAddress is its link-layer address
        NoAnswer, // the resolution ran its course and nobody answered
        Failed    // the probe could not tell (it could not send, read or finish in time)
    };
    Ipv4Address address{};
    Kind kind = Kind::Failed;
    std::vector<std::uint8_t> hardwareAddress;
};

class AddressProber
{
public:
    virtual ~AddressProber() = default;
    // Resolves every candidate on the adapter with that index, never out of another adapter, and
    // answers once per candidate in the candidates' order. Blocks until every candidate has its
    // answer or the prober's time limit has passed; candidates left open then count as Failed.
    virtual std::vector<ProbeAnswer> Probe(InterfaceIndex adapter,
                                           const std::vector<Ipv4Address> &candidates) = 0;
    // As Probe, but once `giveUp` is set (from any thread) a candidate whose fresh resolution by
    // broadcast is still open after its first broadcast's time ends as Failed, with what has
    // answered kept: a holder answers such a resolution within milliseconds, so the look after a
    // run need not wait out the silence of a free address. A re-check of what the platform knew
    // of the address runs its course. The default gives up on nothing. May run on several
    // threads at once, each with its own candidates.
    virtual std::vector<ProbeAnswer> ProbeUntilGivenUp(InterfaceIndex adapter,
                                                       const std::vector<Ipv4Address> &candidates,
                                                       const std::atomic<bool> &giveUp)
    {
        (void)giveUp;
        return Probe(adapter, candidates);
    }
};

} // namespace zendrika
