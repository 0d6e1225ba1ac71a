/*
 * Cuts a route-netlink datagram into messages and decodes link, address, route, neighbour and
 * neighbour-table messages into plain entries. SplitNetlinkMessages comes first; its messages
 * point into the caller's buffer, so they must be parsed before that buffer is refilled or freed.
 * Each parser checks the message type, lets SplitPayload part the fixed family header from the
 * attributes, and collects fields in a ForEachAttribute visitor. A message of another type or a
 * malformed one yields nothing, so a whole mixed dump can be run through one parser. No state is
 * kept between calls.
 */
#include "host/rtnetlinkmessages.h"

#include <cerrno>
#include <cstring>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace zendrika {

namespace {

// Netlink pads headers and attributes to four bytes (NLMSG_ALIGN, RTA_ALIGN).
constexpr std::size_t Align4(std::size_t length)
{
    // Adding 3 and clearing the low two bits rounds up: 17 becomes 20, while 16 stays 16.
    return (length + 3u) & ~std::size_t{3};
}

constexpr std::size_t HeaderSize = Align4(sizeof(nlmsghdr));
constexpr std::size_t AttributeHeaderSize = Align4(sizeof(rtattr));

template <typename T> T ReadStruct(const std::uint8_t *data)
{
    // memcpy rather than a cast: buffers and attributes carry no alignment promise for us.
    T value{};
    std::memcpy(&value, data, sizeof value);
    return value;
}

// A view into the message buffer, not a copy: a visitor has to copy out whatever it wants to keep.
struct Attribute
{
    std::uint16_t type = 0;
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;
};

// Walks the attributes of [data, data+size); false when one does not fit (the RTA_OK test).
template <typename Visit>
bool ForEachAttribute(const std::uint8_t *data, std::size_t size, Visit visit)
{
    std::size_t offset = 0;
    // The subtraction is unsigned, so offset must never pass size here; the break below keeps that
    // true. A tail shorter than one attribute header ends the walk without an error.
    while (size - offset >= sizeof(rtattr)) {
        const auto header = ReadStruct<rtattr>(data + offset);
        const std::size_t length = header.rta_len;
        // A length below the header size would make the data size wrap round, and a length of zero
        // would never advance the loop.
        if (length < sizeof(rtattr) || length > size - offset)
            return false;
        // The kernel may set NLA_F_NESTED / NLA_F_NET_BYTEORDER in the type's top bits.
        visit(Attribute{static_cast<std::uint16_t>(header.rta_type & NLA_TYPE_MASK),
                        data + offset + AttributeHeaderSize, length - AttributeHeaderSize});
        // The length excludes padding: an attribute of 7 bytes moves the offset by 8, which is one
        // past the end when only those 7 were left.
        offset += Align4(length);
        if (offset > size)
            break; // the last attribute's padding may be missing
    }
    return true;
}

// The family-specific header at the front of a payload, and the attributes after it.
template <typename T>
bool SplitPayload(const NetlinkMessage &message, T &header, const std::uint8_t *&attributes,
                  std::size_t &size)
{
    // A message that is only a netlink header may have no payload at all, so the pointer is tested
    // before anything is read.
    if (message.payload == nullptr || message.payloadSize < sizeof(T))
        return false;
    header = ReadStruct<T>(message.payload);
    const std::size_t start = Align4(sizeof(T));
    // With nothing after the family header, the attributes become an empty range at the payload's
    // end, which ForEachAttribute accepts as a list of none.
    if (start >= message.payloadSize) {
        attributes = message.payload + message.payloadSize;
        size = 0;
        return true;
    }
    attributes = message.payload + start;
    size = message.payloadSize - start;
    return true;
}

bool ReadIpv4(const Attribute &attribute, Ipv4Address &address)
{
    // Exactly four bytes are accepted, copied in network order; with any other size the address is
    // left untouched.
    if (attribute.size != address.size())
        return false;
    std::memcpy(address.data(), attribute.data, address.size());
    return true;
}

bool ReadU32(const Attribute &attribute, std::uint32_t &value)
{
    // Unlike ReadIpv4 this takes longer attributes too and reads their first four bytes, in host
    // byte order. A shorter one leaves value as it was.
    if (attribute.size < sizeof value)
        return false;
    std::memcpy(&value, attribute.data, sizeof value);
    return true;
}

// The nexthops of an RTA_MULTIPATH attribute (a packed list of rtnexthop with their own
// attributes); false when one does not fit.
bool ReadMultipath(const Attribute &attribute, std::vector<RouteNexthop> &nexthops)
{
    std::size_t offset = 0;
    // Same walk and same offset rule as ForEachAttribute. On failure the hops read so far stay in
    // nexthops, so the caller has to discard the route.
    while (attribute.size - offset >= sizeof(rtnexthop)) {
        const auto hop = ReadStruct<rtnexthop>(attribute.data + offset);
        const std::size_t length = hop.rtnh_len;
        if (length < sizeof(rtnexthop) || length > attribute.size - offset)
            return false;
        RouteNexthop nexthop;
        nexthop.interfaceIndex = hop.rtnh_ifindex;
        const std::size_t inner = Align4(sizeof(rtnexthop));
        // Room beyond the 8-byte rtnexthop holds the hop's own attributes: a length of 16 leaves 8
        // bytes, enough for one IPv4 gateway (4 of header, 4 of address). A hop of length 8 names
        // only an interface.
        if (length > inner) {
            const bool ok = ForEachAttribute(
                attribute.data + offset + inner, length - inner, [&](const Attribute &a) {
                    if (a.type == RTA_GATEWAY)
                        nexthop.hasGateway = ReadIpv4(a, nexthop.gateway);
                });
            if (!ok)
                return false;
        }
        nexthops.push_back(nexthop);
        offset += Align4(length);
        if (offset > attribute.size)
            break;
    }
    return true;
}

} // namespace

// One bad length rejects the whole datagram, since the start of every later message depends on it.
// Empty input gives an empty list, not a failure.
std::optional<std::vector<NetlinkMessage>> SplitNetlinkMessages(const std::uint8_t *data,
                                                                std::size_t size)
{
    std::vector<NetlinkMessage> messages;
    std::size_t offset = 0;
    // The NLMSG_OK test: a whole header, a length that covers it and fits in what is left.
    while (size - offset >= sizeof(nlmsghdr)) {
        const auto header = ReadStruct<nlmsghdr>(data + offset);
        const std::size_t length = header.nlmsg_len;
        if (length < sizeof(nlmsghdr) || length > size - offset)
            return std::nullopt;
        NetlinkMessage message;
        message.type = header.nlmsg_type;
        message.flags = header.nlmsg_flags;
        message.sequence = header.nlmsg_seq;
        message.portId = header.nlmsg_pid;
        // A bare header leaves payload and payloadSize at their defaults instead of pointing at
        // the next message.
        if (length > HeaderSize) {
            message.payload = data + offset + HeaderSize;
            message.payloadSize = length - HeaderSize;
        }
        messages.push_back(message);
        offset += Align4(length);
        if (offset > size)
            break;
    }
    // Three stray bytes after a 20-byte message stop the loop at offset 20 of 23 and fail here. A
    // final message of 21 bytes without its padding gives offset 24 of 21 and passes.
    if (offset < size)
        return std::nullopt; // bytes left over that cannot be a message
    return messages;
}

// Both NLMSG_ERROR and NLMSG_DONE can start with an int that is zero or a negative errno. When it
// is too short to read, an error message still counts as a failure (-EPROTO), while a bare
// NLMSG_DONE counts as success.
int NetlinkMessageError(const NetlinkMessage &message)
{
    int error = 0;
    if (message.payload == nullptr || message.payloadSize < sizeof error)
        return message.type == NLMSG_ERROR ? -EPROTO : 0;
    std::memcpy(&error, message.payload, sizeof error);
    return error;
}

std::optional<LinkEntry> ParseLinkMessage(const NetlinkMessage &message)
{
    if (message.type != RTM_NEWLINK)
        return std::nullopt;
    ifinfomsg info{};
    const std::uint8_t *attributes = nullptr;
    std::size_t size = 0;
    if (!SplitPayload(message, info, attributes, size))
        return std::nullopt;
    LinkEntry link;
    link.index = info.ifi_index;
    link.flags = info.ifi_flags;
    const bool ok = ForEachAttribute(attributes, size, [&](const Attribute &a) {
        if (a.type == IFLA_IFNAME) {
            const char *text = reinterpret_cast<const char *>(a.data);
            // The name normally arrives with its terminating zero counted in the size; strnlen
            // drops it and also stays inside the attribute if there is none.
            link.name.assign(text, ::strnlen(text, a.size));
        } else if (a.type == IFLA_ADDRESS) {
            // Copied at whatever length the link type uses, so callers cannot assume six bytes.
            link.hardwareAddress.assign(a.data, a.data + a.size);
        }
    });
    // Kernel interface indexes start at 1, so zero or less cannot name a link.
    if (!ok || link.index <= 0)
        return std::nullopt;
    return link;
}

std::optional<AddressEntry> ParseIpv4AddressMessage(const NetlinkMessage &message)
{
    if (message.type != RTM_NEWADDR)
        return std::nullopt;
    ifaddrmsg info{};
    const std::uint8_t *attributes = nullptr;
    std::size_t size = 0;
    // The prefix limit keeps impossible IPv4 lengths away from later mask arithmetic.
    if (!SplitPayload(message, info, attributes, size) || info.ifa_family != AF_INET ||
        info.ifa_prefixlen > 32)
        return std::nullopt;
    AddressEntry entry;
    entry.index = static_cast<int>(info.ifa_index);
    entry.prefixLength = info.ifa_prefixlen;
    // Attributes may come in any order, so both addresses are collected and the choice between
    // them waits until the walk is over.
    bool haveLocal = false;
    bool haveAddress = false;
    Ipv4Address address{};
    const bool ok = ForEachAttribute(attributes, size, [&](const Attribute &a) {
        if (a.type == IFA_LOCAL) {
            haveLocal = ReadIpv4(a, entry.address);
        } else if (a.type == IFA_ADDRESS) {
            haveAddress = ReadIpv4(a, address);
        } else if (a.type == IFA_CACHEINFO && a.size >= sizeof(ifa_cacheinfo)) {
            entry.hasCacheInfo = true;
            entry.validLifetime = ReadStruct<ifa_cacheinfo>(a.data).ifa_valid;
        }
    });
    // IFA_LOCAL is this host's own address; IFA_ADDRESS is the peer's on a point-to-point link
    // and equals IFA_LOCAL elsewhere.
    if (!ok || (!haveLocal && !haveAddress) || entry.index <= 0)
        return std::nullopt;
    // Reached only when IFA_ADDRESS was read, as the check above refuses an entry with neither.
    if (!haveLocal)
        entry.address = address;
    return entry;
}

// The destination address itself is not decoded, only its prefix length, where 0 means a default
// route. The nexthop list may come back empty, as for a route that names no interface or gateway.
std::optional<RouteEntry> ParseIpv4RouteMessage(const NetlinkMessage &message)
{
    if (message.type != RTM_NEWROUTE)
        return std::nullopt;
    rtmsg info{};
    const std::uint8_t *attributes = nullptr;
    std::size_t size = 0;
    if (!SplitPayload(message, info, attributes, size) || info.rtm_family != AF_INET)
        return std::nullopt;
    RouteEntry route;
    route.table = info.rtm_table;
    route.destinationLength = info.rtm_dst_len;
    route.routeType = info.rtm_type;
    // A plain route spreads its one nexthop over RTA_OIF and RTA_GATEWAY; both fill this object,
    // which joins the list after the walk.
    RouteNexthop single;
    bool haveSingle = false;
    bool multipathOk = true;
    const bool ok = ForEachAttribute(attributes, size, [&](const Attribute &a) {
        std::uint32_t value = 0;
        if (a.type == RTA_TABLE && ReadU32(a, value)) {
            // Tables above 255 only fit here; rtm_table then says RT_TABLE_COMPAT.
            route.table = value;
        } else if (a.type == RTA_OIF && ReadU32(a, value)) {
            single.interfaceIndex = static_cast<int>(value);
            haveSingle = true;
        } else if (a.type == RTA_GATEWAY) {
            single.hasGateway = ReadIpv4(a, single.gateway);
            haveSingle = true;
        } else if (a.type == RTA_MULTIPATH) {
            // The call stands before the && so that it runs each time and an earlier failure is
            // still remembered.
            multipathOk = ReadMultipath(a, route.nexthops) && multipathOk;
        }
    });
    if (!ok || !multipathOk)
        return std::nullopt;
    if (haveSingle)
        route.nexthops.insert(route.nexthops.begin(), single);
    return route;
}

std::optional<NeighbourEntry> ParseIpv4NeighbourMessage(const NetlinkMessage &message)
{
    if (message.type != RTM_NEWNEIGH)
        return std::nullopt;
    ndmsg info{};
    const std::uint8_t *attributes = nullptr;
    std::size_t size = 0;
    if (!SplitPayload(message, info, attributes, size) || info.ndm_family != AF_INET)
        return std::nullopt;
    NeighbourEntry entry;
    entry.index = info.ndm_ifindex;
    // The state bits are passed on unfiltered; whether an entry is usable is for the caller to
    // judge.
    entry.state = info.ndm_state;
    bool haveAddress = false;
    const bool ok = ForEachAttribute(attributes, size, [&](const Attribute &a) {
        if (a.type == NDA_DST)
            haveAddress = ReadIpv4(a, entry.address);
        else if (a.type == NDA_LLADDR)
            entry.hardwareAddress.assign(a.data, a.data + a.size);
    });
    // Only the IPv4 address is required. An unresolved neighbour has no NDA_LLADDR, and its
    // hardware address is then whatever the entry starts with.
    if (!ok || !haveAddress || entry.index <= 0)
        return std::nullopt;
    return entry;
}

std::optional<NeighbourTableEntry> ParseIpv4NeighbourTableMessage(const NetlinkMessage &message)
{
    if (message.type != RTM_NEWNEIGHTBL)
        return std::nullopt;
    ndtmsg info{};
    const std::uint8_t *attributes = nullptr;
    std::size_t size = 0;
    if (!SplitPayload(message, info, attributes, size) || info.ndtm_family != AF_INET)
        return std::nullopt;
    NeighbourTableEntry table;
    bool haveThresholds = false;
    bool haveConfig = false;
    std::string name;
    // Tells whether the value was really read, so that a short attribute does not count as
    // present.
    const auto readU32 = [](const Attribute &a, std::uint32_t &value) {
        if (a.size >= sizeof value)
            value = ReadStruct<std::uint32_t>(a.data);
        return a.size >= sizeof value;
    };
    const bool ok = ForEachAttribute(attributes, size, [&](const Attribute &a) {
        if (a.type == NDTA_NAME)
            name.assign(reinterpret_cast<const char *>(a.data),
                        ::strnlen(reinterpret_cast<const char *>(a.data), a.size));
        else if (a.type == NDTA_THRESH1)
            readU32(a, table.thresh1);
        else if (a.type == NDTA_THRESH2)
            readU32(a, table.thresh2);
        else if (a.type == NDTA_THRESH3)
            haveThresholds = readU32(a, table.thresh3);
        else if (a.type == NDTA_CONFIG && a.size >= sizeof(ndt_config)) {
            table.entries = ReadStruct<ndt_config>(a.data).ndtc_entries;
            haveConfig = true;
        } else if (a.type == NDTA_PARMS) {
            // NDTA_PARMS nests a further attribute list, hence the second walk. Its reachable time
            // is 64 bits wide but only aligned to four bytes, which is why it goes through
            // ReadStruct.
            ForEachAttribute(a.data, a.size, [&](const Attribute &p) {
                if (p.type == NDTPA_BASE_REACHABLE_TIME && p.size >= sizeof(std::uint64_t))
                    table.baseReachableMs = ReadStruct<std::uint64_t>(p.data);
            });
        }
    });
    // The kernel also sends per-device parameter messages under the same table name; they carry no
    // thresholds or config and are dropped here, leaving the entry for the table as a whole.
    if (!ok || !haveThresholds || !haveConfig || name != "arp_cache")
        return std::nullopt;
    return table;
}

} // namespace zendrika
