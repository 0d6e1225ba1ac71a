/*
 * Builds adapter records by joining three route netlink dumps (links, IPv4 addresses, IPv4 routes)
 * on the interface index, then adds a product name from udev's files. The sizing call and the
 * listing call both go through Collect, so each reads the kernel afresh and the second may see
 * other adapters than the first. The interface count comes from the link dump alone and includes
 * loopback, which Collect leaves out. A failed dump becomes 0 in the count and QueryFailed in the
 * two queries.
 */
#include "host/linuxadaptersource.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <utility>

#include "host/netlinksocket.h"
#include "host/networkinterfaces.h"

namespace zendrika {

namespace {

constexpr std::uint32_t ForeverLifetime = 0xFFFFFFFFu;
constexpr std::size_t ProductNameLimit = 100;

bool DumpLinks(NetlinkSocket &socket, std::vector<LinkEntry> &links)
{
    ifinfomsg body{};
    body.ifi_family = AF_UNSPEC;
    return socket.DumpEntries(RTM_GETLINK, body, ParseLinkMessage, links);
}

std::string DottedText(const Ipv4Address &address)
{
    std::string text;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i != 0)
            text += '.';
        text += std::to_string(address[i]);
    }
    return text;
}

// A destination length of 0 matches every address. The table is tested here although Collect's
// request names it, because the kernel does not filter a dump by that field unless the socket has
// asked for strict checking. Requiring RTN_UNICAST leaves out blackhole and unreachable defaults.
bool IsDefaultRoute(const RouteEntry &route)
{
    return route.table == RT_TABLE_MAIN && route.destinationLength == 0 &&
           route.routeType == RTN_UNICAST;
}

std::string Cleaned(const std::string &text)
{
    std::string cleaned;
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // dropped as control characters, taking non-ASCII UTF-8 text with them.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            cleaned += c;
    }
    while (!cleaned.empty() && cleaned.back() == ' ')
        cleaned.pop_back();
    if (cleaned.size() > ProductNameLimit)
        cleaned.resize(ProductNameLimit);
    return cleaned;
}

} // namespace

void SetHardwareAddress(AdapterRecord &record, const std::vector<std::uint8_t> &hardwareAddress)
{
    // Tunnels (4 or 16 octets), FireWire (8) and InfiniBand (20) have addresses of their own
    // lengths; the adapter table shows the first six octets of any of them rather than none.
    record.address.fill(0);
    const std::size_t kept = std::min(hardwareAddress.size(), record.address.size());
    std::copy_n(hardwareAddress.begin(), kept, record.address.begin());
    // This is the link's own length, not the number of octets kept: a 20-octet InfiniBand address
    // stores 8 octets but sets 20 here, so it must not bound a loop over the array.
    record.addressLength = static_cast<std::uint32_t>(hardwareAddress.size());
}

LinuxAdapterSource::LinuxAdapterSource() : LinuxAdapterSource("/run/udev/data") {}

LinuxAdapterSource::LinuxAdapterSource(std::string udevDataDirectory)
    : m_udevDataDirectory(std::move(udevDataDirectory))
{}

std::uint32_t LinuxAdapterSource::NumberOfInterfaces()
{
    NetlinkSocket socket;
    std::vector<LinkEntry> links;
    if (!DumpLinks(socket, links))
        return 0;
    return static_cast<std::uint32_t>(links.size());
}

std::uint32_t LinuxAdapterSource::QueryAdapterListSize()
{
    std::vector<AdapterRecord> records;
    const std::uint32_t status = Collect(records);
    if (status != AdapterNoError)
        return status;
    // Success is reported as an overflow because this call only sizes: the records are thrown away
    // and the caller is expected to ask again for the list.
    return records.empty() ? AdapterErrorNoData : AdapterErrorBufferOverflow;
}

std::uint32_t LinuxAdapterSource::QueryAdapterList(std::vector<AdapterRecord> &records)
{
    records.clear();
    const std::uint32_t status = Collect(records);
    if (status != AdapterNoError)
        return status;
    // Adapters can vanish between the two calls, so an empty list is answered as no data here too.
    return records.empty() ? AdapterErrorNoData : AdapterNoError;
}

// Records are appended only after all three dumps have succeeded, so a failure leaves the caller's
// vector as it was.
std::uint32_t LinuxAdapterSource::Collect(std::vector<AdapterRecord> &records)
{
    NetlinkSocket socket;
    std::vector<LinkEntry> links;
    std::vector<AddressEntry> addresses;
    std::vector<RouteEntry> routes;

    ifaddrmsg addressBody{};
    addressBody.ifa_family = AF_INET;
    rtmsg routeBody{};
    routeBody.rtm_family = AF_INET;
    routeBody.rtm_table = RT_TABLE_MAIN;
    if (!DumpLinks(socket, links) ||
        !socket.DumpEntries(RTM_GETADDR, addressBody, ParseIpv4AddressMessage, addresses) ||
        !socket.DumpEntries(RTM_GETROUTE, routeBody, ParseIpv4RouteMessage, routes))
        return QueryFailed;

    std::stable_sort(links.begin(), links.end(),
                     [](const LinkEntry &a, const LinkEntry &b) { return a.index < b.index; });

    for (const LinkEntry &link : links) {
        if ((link.flags & IFF_LOOPBACK) != 0)
            continue;
        AdapterRecord record;
        record.description = link.name;
        if (const std::string product = ProductName(link.index); !product.empty())
            record.description += " (" + product + ")";

        SetHardwareAddress(record, link.hardwareAddress);

        const auto address =
            std::find_if(addresses.begin(), addresses.end(),
                         [&](const AddressEntry &entry) { return entry.index == link.index; });
        if (address != addresses.end()) {
            record.ipAddress = DottedText(address->address);
            record.ipMask = DottedText(MaskOfPrefix(address->prefixLength));
            // A leased address expires; one set by hand (or by a static configuration) is
            // kept for ever. The kernel knows nothing else of how an address was obtained.
            record.dhcpEnabled =
                address->hasCacheInfo && address->validLifetime != ForeverLifetime ? 1 : 0;
        }

        // The first default route with a gateway on this link wins, in dump order; metrics are not
        // compared. Looking through all next hops lets a multipath route give each of its links
        // its own gateway.
        for (const RouteEntry &route : routes) {
            if (!IsDefaultRoute(route))
                continue;
            const auto hop = std::find_if(
                route.nexthops.begin(), route.nexthops.end(), [&](const RouteNexthop &nexthop) {
                    return nexthop.interfaceIndex == link.index && nexthop.hasGateway;
                });
            if (hop != route.nexthops.end()) {
                record.gateway = DottedText(hop->gateway);
                break;
            }
        }
        records.push_back(std::move(record));
    }
    return AdapterNoError;
}

std::string LinuxAdapterSource::ProductName(int interfaceIndex) const
{
    // udev's record of a network device, e.g. /run/udev/data/n2, holds its properties as
    // "E:KEY=value" lines; the hardware database's model name is the one worth showing.
    std::ifstream file(m_udevDataDirectory + "/n" + std::to_string(interfaceIndex));
    if (!file)
        return {};
    // In order of preference; found uses the same positions. The closing "=" keeps the shorter key
    // from matching longer names that begin with it.
    static constexpr const char *Keys[] = {"ID_MODEL_FROM_DATABASE=", "ID_MODEL="};
    std::string found[2];
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("E:", 0) != 0)
            continue;
        std::size_t start = 2;
        while (start < line.size() && line[start] == ' ')
            ++start;
        for (std::size_t k = 0; k < 2; ++k) {
            const std::size_t keyLength = std::strlen(Keys[k]);
            // For "E:ID_MODEL=Foo", start is 2 and the second key has 9 characters, so the value
            // is taken from position 11. A value that is empty after cleaning leaves the slot open
            // for a later line.
            if (found[k].empty() && line.compare(start, keyLength, Keys[k]) == 0)
                found[k] = Cleaned(line.substr(start + keyLength));
        }
    }
    return !found[0].empty() ? found[0] : found[1];
}

} // namespace zendrika
