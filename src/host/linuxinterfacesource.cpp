/*
 * Lists the links the kernel reports, in index order, by joining a link dump with an IPv4 address
 * dump. Adapters that are down and loopback are listed too, marked by flags, so choosing among
 * them is left to the caller. If either dump fails the list is empty, which looks the same as
 * having no links.
 */
#include "host/linuxinterfacesource.h"

#include <algorithm>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

#include "host/netlinksocket.h"

namespace zendrika {

std::vector<NetworkInterface> LinuxInterfaceSource::Interfaces()
{
    NetlinkSocket socket;
    std::vector<LinkEntry> links;
    std::vector<AddressEntry> addresses;
    ifinfomsg linkBody{};
    linkBody.ifi_family = AF_UNSPEC;
    ifaddrmsg addressBody{};
    addressBody.ifa_family = AF_INET;
    if (!socket.Valid() || !socket.DumpEntries(RTM_GETLINK, linkBody, ParseLinkMessage, links) ||
        !socket.DumpEntries(RTM_GETADDR, addressBody, ParseIpv4AddressMessage, addresses))
        return {};

    std::stable_sort(links.begin(), links.end(),
                     [](const LinkEntry &a, const LinkEntry &b) { return a.index < b.index; });
    std::vector<NetworkInterface> interfaces;
    for (const LinkEntry &link : links) {
        // Index 0 must not reach callers as an adapter, since the address prober takes it to mean
        // none and probes nothing.
        if (link.index <= 0)
            continue;
        NetworkInterface adapter;
        adapter.index = static_cast<InterfaceIndex>(link.index);
        adapter.name = link.name;
        // IFF_UP is the administrator's switch; IFF_RUNNING says the link has a carrier (a
        // cable, a peer). A datagram sent out of an adapter without both goes nowhere.
        adapter.up = (link.flags & IFF_UP) != 0 && (link.flags & IFF_RUNNING) != 0;
        adapter.loopback = (link.flags & IFF_LOOPBACK) != 0;
        adapter.broadcast = (link.flags & IFF_BROADCAST) != 0;
        // Every address of the link is kept, in dump order; a link without one is still listed,
        // with ipv4 empty.
        for (const AddressEntry &address : addresses) {
            if (address.index == link.index)
                adapter.ipv4.push_back({address.address, MaskOfPrefix(address.prefixLength)});
        }
        interfaces.push_back(std::move(adapter));
    }
    return interfaces;
}

} // namespace zendrika
