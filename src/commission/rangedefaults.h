#pragma once
// What a range of many devices starts from before the user types anything, and the mask an
// entered first address implies: the PC's own adapters know the subnet better than the address
// class does. Plain functions over the adapter list; the window's Configure Several asks them.

#include <optional>
#include <set>
#include <vector>

#include "host/networkinterfaces.h"

namespace zendrika {

// The first address and mask of a range for devices that answered on `adapter`: the adapter's
// first IPv4 subnet, from the remembered first address when it lies on that subnet (else from
// the address after the adapter's own), moved on past every address in `inUse` and every
// address of this PC's adapters, short of the subnet's broadcast address. nullopt when the
// adapter has no IPv4 address or no such address is left.
std::optional<InterfaceAddress> DefaultRange(const NetworkInterface &adapter,
                                             const std::vector<NetworkInterface> &adapters,
                                             const std::optional<Ipv4Address> &remembered,
                                             const std::set<Ipv4Address> &inUse);

// The mask of the first subnet of this PC's adapters that holds the address; where none does,
// the default mask of the address's class (fourth octet 0).
Ipv4Address MaskForAddress(const Ipv4Address &address,
                           const std::vector<NetworkInterface> &adapters);

} // namespace zendrika
