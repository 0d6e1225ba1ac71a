#include "commission/rangedefaults.h"

#include "commission/subnet.h"
#include "protocol/ipv4.h"

namespace zendrika {
namespace {

bool OnSubnet(const Ipv4Address &address, const InterfaceAddress &subnet)
{
    const std::uint32_t mask = Ipv4Number(subnet.mask);
    return (Ipv4Number(address) & mask) == (Ipv4Number(subnet.address) & mask);
}

bool HeldByPc(const Ipv4Address &address, const std::vector<NetworkInterface> &adapters)
{
    for (const NetworkInterface &adapter : adapters) {
        for (const InterfaceAddress &own : adapter.ipv4) {
            if (own.address == address)
                return true;
        }
    }
    return false;
}

} // namespace

std::optional<InterfaceAddress> DefaultRange(const NetworkInterface &adapter,
                                             const std::vector<NetworkInterface> &adapters,
                                             const std::optional<Ipv4Address> &remembered,
                                             const std::set<Ipv4Address> &inUse)
{
    if (adapter.ipv4.empty() || !IsSubnetMask(adapter.ipv4.front().mask))
        return std::nullopt;
    const InterfaceAddress subnet = adapter.ipv4.front();
    const std::uint32_t mask = Ipv4Number(subnet.mask);
    const std::uint32_t network = Ipv4Number(subnet.address) & mask;
    const std::uint32_t broadcast = network | ~mask;
    std::uint32_t next = Ipv4Number(subnet.address) + 1;
    if (remembered && OnSubnet(*remembered, subnet) && Ipv4Number(*remembered) > network)
        next = Ipv4Number(*remembered);
    for (; next > network && next < broadcast; ++next) {
        const Ipv4Address candidate = Ipv4FromNumber(next);
        if (inUse.count(candidate) == 0 && !HeldByPc(candidate, adapters))
            return InterfaceAddress{candidate, subnet.mask};
    }
    return std::nullopt;
}

Ipv4Address MaskForAddress(const Ipv4Address &address,
                           const std::vector<NetworkInterface> &adapters)
{
    for (const NetworkInterface &adapter : adapters) {
        for (const InterfaceAddress &subnet : adapter.ipv4) {
            if (IsSubnetMask(subnet.mask) && OnSubnet(address, subnet))
                return subnet.mask;
        }
    }
    const std::array<std::uint8_t, 4> byClass = DefaultMask(address[0]);
    return {byClass[0], byClass[1], byClass[2], 0};
}

} // namespace zendrika
