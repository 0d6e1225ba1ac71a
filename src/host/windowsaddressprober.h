#pragma once
// The address probe over IP Helper's ResolveIpNetEntry2 on the adapter's interface: the system
// drops any entry it had for the address, sends ARP requests out of that adapter and answers when
// the resolution ends, so nothing old is believed. Each call blocks for one resolution, so the
// candidates are resolved side by side on worker threads that end before Probe returns. One
// thread probes at a time. Under Wine, which lacks the call, every candidate counts as Failed.

#include <cstdint>

#include "host/addressprober.h"

struct _MIB_IPNET_ROW2;

namespace zendrika {

// What one ResolveIpNetEntry2 result and the row it filled in come to: NO_ERROR with a reachable
// (or stale, delayed, probing, permanent) row and a link-layer address means in use;
// ERROR_BAD_NET_NAME (nobody answered) or an unreachable row means no answer; any other result
// means the probe failed.
ProbeAnswer AnswerFromResolution(std::uint32_t result, const _MIB_IPNET_ROW2 &row);

class WindowsAddressProber final : public AddressProber
{
public:
    std::vector<ProbeAnswer> Probe(InterfaceIndex adapter,
                                   const std::vector<Ipv4Address> &candidates) override;
};

} // namespace zendrika
