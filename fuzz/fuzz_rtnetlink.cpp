// libFuzzer target for the route-netlink reader (links, addresses, routes, neighbours, the
// neighbour table's figures): any buffer the kernel (or anything able to write to our socket)
// delivers must split and decode without reading past it. Each message is decoded a second time
// from a copy sized exactly to its payload, so that ASan also sees a read past one message into
// the next, and both decodings must agree.

#include "host/rtnetlinkmessages.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace zendrika;

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Decoded bytes are copies of input bytes, so they must be found in the payload they came from.
bool Within(const NetlinkMessage &message, const std::uint8_t *bytes, std::size_t size)
{
    if (size == 0) {
        return true;
    }
    if (size > message.payloadSize) {
        return false;
    }
    const std::uint8_t *end = message.payload + message.payloadSize;
    return std::search(message.payload, end, bytes, bytes + size) != end;
}

bool SameLink(const std::optional<LinkEntry> &a, const std::optional<LinkEntry> &b)
{
    if (!a || !b) {
        return !a && !b;
    }
    return a->index == b->index && a->flags == b->flags && a->name == b->name &&
           a->hardwareAddress == b->hardwareAddress;
}

bool SameAddress(const std::optional<AddressEntry> &a, const std::optional<AddressEntry> &b)
{
    if (!a || !b) {
        return !a && !b;
    }
    return a->index == b->index && a->address == b->address && a->prefixLength == b->prefixLength &&
           a->hasCacheInfo == b->hasCacheInfo && a->validLifetime == b->validLifetime;
}

bool SameNeighbour(const std::optional<NeighbourEntry> &a, const std::optional<NeighbourEntry> &b)
{
    if (!a || !b) {
        return !a && !b;
    }
    return a->index == b->index && a->state == b->state && a->address == b->address &&
           a->hardwareAddress == b->hardwareAddress;
}

bool SameNeighbourTable(const std::optional<NeighbourTableEntry> &a,
                        const std::optional<NeighbourTableEntry> &b)
{
    if (!a || !b) {
        return !a && !b;
    }
    return a->thresh1 == b->thresh1 && a->thresh2 == b->thresh2 && a->thresh3 == b->thresh3 &&
           a->entries == b->entries && a->baseReachableMs == b->baseReachableMs;
}

bool SameRoute(const std::optional<RouteEntry> &a, const std::optional<RouteEntry> &b)
{
    if (!a || !b) {
        return !a && !b;
    }
    if (a->table != b->table || a->destinationLength != b->destinationLength ||
        a->routeType != b->routeType || a->nexthops.size() != b->nexthops.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a->nexthops.size(); ++i) {
        const RouteNexthop &x = a->nexthops[i];
        const RouteNexthop &y = b->nexthops[i];
        if (x.interfaceIndex != y.interfaceIndex || x.hasGateway != y.hasGateway ||
            (x.hasGateway && x.gateway != y.gateway)) {
            return false;
        }
    }
    return true;
}

void CheckLink(const NetlinkMessage &message, const std::optional<LinkEntry> &link)
{
    if (!link) {
        return;
    }
    Check(message.type == RTM_NEWLINK);
    Check(link->index > 0);
    // The name is cut at its terminator and never runs beyond its attribute.
    Check(link->name.find('\0') == std::string::npos);
    Check(Within(message, reinterpret_cast<const std::uint8_t *>(link->name.data()),
                 link->name.size()));
    Check(Within(message, link->hardwareAddress.data(), link->hardwareAddress.size()));
}

void CheckAddress(const NetlinkMessage &message, const std::optional<AddressEntry> &entry)
{
    if (!entry) {
        return;
    }
    Check(message.type == RTM_NEWADDR);
    Check(entry->index > 0);
    Check(entry->prefixLength <= 32);
    Check(Within(message, entry->address.data(), entry->address.size()));
    if (!entry->hasCacheInfo) {
        Check(entry->validLifetime == 0);
    }
}

void CheckRoute(const NetlinkMessage &message, const std::optional<RouteEntry> &route)
{
    if (!route) {
        return;
    }
    Check(message.type == RTM_NEWROUTE);
    // One nexthop from RTA_OIF/RTA_GATEWAY, each other one costs at least an rtnexthop.
    Check(route->nexthops.size() <= 1 + message.payloadSize / sizeof(rtnexthop));
    for (const RouteNexthop &hop : route->nexthops) {
        if (hop.hasGateway) {
            Check(Within(message, hop.gateway.data(), hop.gateway.size()));
        }
    }
}

void CheckNeighbour(const NetlinkMessage &message, const std::optional<NeighbourEntry> &entry)
{
    if (!entry) {
        return;
    }
    Check(message.type == RTM_NEWNEIGH);
    Check(entry->index > 0);
    Check(Within(message, entry->address.data(), entry->address.size()));
    Check(Within(message, entry->hardwareAddress.data(), entry->hardwareAddress.size()));
}

struct Decoded
{
    std::optional<LinkEntry> link;
    std::optional<AddressEntry> address;
    std::optional<RouteEntry> route;
    std::optional<NeighbourEntry> neighbour;
    std::optional<NeighbourTableEntry> table;
};

void DecodeAll(const NetlinkMessage &message, Decoded &decoded)
{
    decoded.link = ParseLinkMessage(message);
    decoded.address = ParseIpv4AddressMessage(message);
    decoded.route = ParseIpv4RouteMessage(message);
    decoded.neighbour = ParseIpv4NeighbourMessage(message);
    decoded.table = ParseIpv4NeighbourTableMessage(message);
    Check(!decoded.table || message.type == RTM_NEWNEIGHTBL);
    CheckLink(message, decoded.link);
    CheckAddress(message, decoded.address);
    CheckRoute(message, decoded.route);
    CheckNeighbour(message, decoded.neighbour);
    // Each decoder accepts only its own message type.
    Check(int{decoded.link.has_value()} + int{decoded.address.has_value()} +
              int{decoded.route.has_value()} + int{decoded.neighbour.has_value()} +
              int{decoded.table.has_value()} <=
          1);
    if (message.type == NLMSG_ERROR && message.payloadSize < sizeof(int)) {
        Check(NetlinkMessageError(message) == -EPROTO);
    } else {
        static_cast<void>(NetlinkMessageError(message));
    }
}

void CheckSplit(const std::uint8_t *data, std::size_t size)
{
    const auto messages = SplitNetlinkMessages(data, size);
    if (!messages) {
        return;
    }
    Check(messages->size() <= size / sizeof(nlmsghdr));
    const std::uint8_t *previousEnd = data;
    for (const NetlinkMessage &message : *messages) {
        Check((message.payload == nullptr) == (message.payloadSize == 0));
        if (message.payload != nullptr) {
            // In order, behind its own header, and inside the buffer.
            Check(message.payload >= previousEnd + sizeof(nlmsghdr));
            Check(message.payloadSize <= size);
            Check(message.payload + message.payloadSize <= data + size);
            previousEnd = message.payload + message.payloadSize;
        } else {
            previousEnd += sizeof(nlmsghdr);
        }

        Decoded first;
        DecodeAll(message, first);

        // The same payload on its own, with nothing readable after it.
        NetlinkMessage alone = message;
        std::unique_ptr<std::uint8_t[]> copy;
        if (message.payloadSize != 0) {
            copy = std::make_unique<std::uint8_t[]>(message.payloadSize);
            std::memcpy(copy.get(), message.payload, message.payloadSize);
            alone.payload = copy.get();
        }
        Decoded second;
        DecodeAll(alone, second);
        Check(SameLink(first.link, second.link));
        Check(SameAddress(first.address, second.address));
        Check(SameRoute(first.route, second.route));
        Check(SameNeighbour(first.neighbour, second.neighbour));
        Check(SameNeighbourTable(first.table, second.table));
    }
}

// The whole input as the payload of each decoded type: reaches the attribute walkers without
// the fuzzer first having to build a valid header.
void CheckPayload(const std::uint8_t *data, std::size_t size)
{
    const std::uint16_t types[] = {RTM_NEWLINK,  RTM_NEWADDR,     RTM_NEWROUTE,
                                   RTM_NEWNEIGH, RTM_NEWNEIGHTBL, NLMSG_ERROR};
    for (const std::uint16_t type : types) {
        NetlinkMessage message;
        message.type = type;
        message.payload = size == 0 ? nullptr : data;
        message.payloadSize = size;
        Decoded decoded;
        DecodeAll(message, decoded);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CheckSplit(data, size);
    CheckPayload(data, size);
    return 0;
}
