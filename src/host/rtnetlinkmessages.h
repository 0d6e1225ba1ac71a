#pragma once
// Reads the route-netlink messages the adapter sources and the address probe ask the kernel for:
// splits a received buffer into messages and decodes link, IPv4 address, IPv4 route and IPv4
// neighbour messages. Pure functions over
// byte ranges; every header and attribute length is checked before anything is read, so a
// malformed or hostile buffer yields "malformed", never a read out of bounds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/socketops.h"

namespace zendrika {

// One message of a received buffer; payload points into that buffer.
struct NetlinkMessage
{
    std::uint16_t type = 0;
    std::uint16_t flags = 0;
    std::uint32_t sequence = 0;
    std::uint32_t portId = 0;
    const std::uint8_t *payload = nullptr;
    std::size_t payloadSize = 0;
};

// The messages of one datagram in order; nullopt when a header or length does not fit.
std::optional<std::vector<NetlinkMessage>> SplitNetlinkMessages(const std::uint8_t *data,
                                                                std::size_t size);

// The (negative errno or 0) code an NLMSG_ERROR or NLMSG_DONE message carries. A payload too
// short to carry one counts as a failure (-EPROTO) for NLMSG_ERROR and as 0 for NLMSG_DONE,
// which older kernels send without one.
int NetlinkMessageError(const NetlinkMessage &message);

struct LinkEntry
{
    int index = 0;
    std::uint32_t flags = 0; // IFF_*
    std::string name;
    std::vector<std::uint8_t> hardwareAddress;
};

struct AddressEntry
{
    int index = 0;
    Ipv4Address address{};
    std::uint8_t prefixLength = 0;
    bool hasCacheInfo = false;
    std::uint32_t validLifetime = 0; // seconds; 0xFFFFFFFF means forever
};

struct RouteNexthop
{
    int interfaceIndex = 0;
    bool hasGateway = false;
    Ipv4Address gateway{};
};

struct RouteEntry
{
    std::uint32_t table = 0;
    std::uint8_t destinationLength = 0;
    std::uint8_t routeType = 0; // RTN_*
    std::vector<RouteNexthop> nexthops;
};

// One entry of the kernel's IPv4 neighbour table (ARP cache) as RTM_NEWNEIGH carries it.
struct NeighbourEntry
{
    int index = 0;           // the adapter the entry belongs to
    std::uint16_t state = 0; // NUD_* bits
    Ipv4Address address{};
    // The holder's link-layer address; empty while unresolved (INCOMPLETE) or after FAILED.
    std::vector<std::uint8_t> hardwareAddress;
};

// The kernel's IPv4 neighbour table as a whole (RTM_NEWNEIGHTBL for arp_cache): its garbage
// collector's thresholds and how many entries it holds now. The thresholds and the count are the
// kernel's, shared by every network namespace.
struct NeighbourTableEntry
{
    std::uint32_t thresh1 = 0; // below it the periodic collection leaves the table alone
    std::uint32_t thresh2 = 0; // above it a new entry forces a collection (at most every 5 s)
    std::uint32_t thresh3 = 0; // no entry beyond it: "neighbour table overflow"
    std::uint32_t entries = 0;
    std::uint64_t baseReachableMs = 0; // the periodic collection runs every half of it
};

// Each answers nullopt for a message of another type or family, or a malformed one.
std::optional<LinkEntry> ParseLinkMessage(const NetlinkMessage &message);
std::optional<AddressEntry> ParseIpv4AddressMessage(const NetlinkMessage &message);
std::optional<RouteEntry> ParseIpv4RouteMessage(const NetlinkMessage &message);
std::optional<NeighbourEntry> ParseIpv4NeighbourMessage(const NetlinkMessage &message);
// Nullopt also for a table's per-adapter message, which carries no thresholds.
std::optional<NeighbourTableEntry> ParseIpv4NeighbourTableMessage(const NetlinkMessage &message);

} // namespace zendrika
