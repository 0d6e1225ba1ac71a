/*
 * Turns the linked list that GetAdaptersAddresses fills into values that own their names and
 * addresses. Interfaces reads the list into a local buffer and passes its first node to
 * InterfacesFrom, which copies out what it keeps, so the result does not depend on that buffer. A
 * failed read gives an empty vector, which a caller cannot tell from a machine without IPv4
 * adapters.
 */
#include "host/windowsinterfacesource.h"

// winsock2.h before every other Windows header.
#include <winsock2.h>

#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <cstring>
#include <cwchar>

#include "host/windowstext.h"
#include "net/windowsadapteraddresses.h"

namespace zendrika {

std::vector<NetworkInterface> InterfacesFrom(const _IP_ADAPTER_ADDRESSES_LH *first)
{
    std::vector<NetworkInterface> interfaces;
    for (const IP_ADAPTER_ADDRESSES *adapter = first; adapter != nullptr; adapter = adapter->Next) {
        if (adapter->IfIndex == 0)
            continue;
        NetworkInterface entry;
        entry.index = adapter->IfIndex;
        if (adapter->FriendlyName != nullptr)
            entry.name = Utf8FromWide(adapter->FriendlyName, std::wcslen(adapter->FriendlyName));
        entry.up = adapter->OperStatus == IfOperStatusUp;
        entry.loopback = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
        entry.broadcast =
            !entry.loopback && adapter->IfType != IF_TYPE_PPP && adapter->IfType != IF_TYPE_TUNNEL;
        for (const IP_ADAPTER_UNICAST_ADDRESS *unicast = adapter->FirstUnicastAddress;
             unicast != nullptr; unicast = unicast->Next) {
            const sockaddr *sa = unicast->Address.lpSockaddr;
            // The length is checked before the copy below, which would otherwise read past the end
            // of a shorter address.
            if (sa == nullptr || sa->sa_family != AF_INET ||
                unicast->Address.iSockaddrLength < static_cast<INT>(sizeof(sockaddr_in)))
                continue;
            sockaddr_in in{};
            std::memcpy(&in, sa, sizeof in);
            InterfaceAddress address;
            std::memcpy(address.address.data(), &in.sin_addr, address.address.size());
            // An on-link prefix of 24 stands for the mask 255.255.255.0.
            address.mask = MaskOfPrefix(unicast->OnLinkPrefixLength);
            entry.ipv4.push_back(address);
        }
        // Reached even when no address passed the checks above: the adapter is then listed with an
        // empty ipv4.
        interfaces.push_back(std::move(entry));
    }
    return interfaces;
}

std::vector<NetworkInterface> WindowsInterfaceSource::Interfaces()
{
    // AF_UNSPEC, not AF_INET: an adapter without an IPv4 address is still one a search can
    // leave through, and the IPv4-only list may leave it out.
    AdapterAddressesBuffer adapters;
    // The skipped lists are ones InterfacesFrom does not read.
    if (adapters.Read(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                                     GAA_FLAG_SKIP_DNS_SERVER) != NO_ERROR)
        return {};
    return InterfacesFrom(adapters.First());
}

} // namespace zendrika
