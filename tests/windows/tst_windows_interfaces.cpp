// The live adapter list over IP Helper: the mapping of records made up here, and the list Wine
// reads from the kernel on the three-adapter laptop network (see wine-net.sh).
#include <doctest.h>

// winsock2.h before every other Windows header.
#include <winsock2.h>

#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <cstring>
#include <map>
#include <string>

#include "host/windowsinterfacesource.h"
#include "protocol/textforms.h"
#include "testnetwork.h"

using namespace zendrika;

namespace {

// Checks how adapter records become interface entries, first with records built by hand and then
// with the list the running system gives. The first test links five records, hands the head to
// InterfacesFrom and compares each entry as one line of text from Describe. The second takes its
// list from WindowsInterfaceSource and finds the known adapters through the index that
// AdapterIndexByMac returns for their MACs. The hand-built records hold plain pointers into local
// Unicast objects, so these must stay alive and in place until the mapping has run.
std::string Describe(const NetworkInterface &entry)
{
    std::string text = entry.name + (entry.up ? " up" : " down");
    if (entry.loopback)
        text += " loopback";
    if (entry.broadcast)
        text += " broadcast";
    for (const InterfaceAddress &address : entry.ipv4)
        text += " " + DottedDecimalText(address.address) + "/" + DottedDecimalText(address.mask);
    return text;
}

// One unicast address of a made-up adapter record, with the storage it points to.
struct Unicast
{
    IP_ADAPTER_UNICAST_ADDRESS entry{};
    // The larger of the two address structures, so the same storage can hold either family.
    sockaddr_in6 storage{};

    Unicast(int family, const char *text, UINT8 prefix)
    {
        // The family field has the same place in sockaddr_in and sockaddr_in6, so this one write
        // serves both branches.
        storage.sin6_family = static_cast<short>(family);
        if (family == AF_INET) {
            auto *in = reinterpret_cast<sockaddr_in *>(&storage);
            ::inet_pton(AF_INET, text, &in->sin_addr);
            entry.Address.iSockaddrLength = sizeof(sockaddr_in);
        } else {
            ::inet_pton(AF_INET6, text, &storage.sin6_addr);
            entry.Address.iSockaddrLength = sizeof(sockaddr_in6);
        }
        // Points into this very object. A copy would still refer to the storage of the object it
        // was copied from.
        entry.Address.lpSockaddr = reinterpret_cast<sockaddr *>(&storage);
        entry.OnLinkPrefixLength = prefix;
    }
};

} // namespace

TEST_CASE("adapter records become interfaces with their IPv4 addresses and masks")
{
    Unicast loopback(AF_INET, "127.0.0.1", 8);
    Unicast first(AF_INET, "10.9.0.1", 24), ipv6(AF_INET6, "fe80::1", 64),
        second(AF_INET, "172.16.4.2", 12);
    // The IPv6 address sits between the two IPv4 ones: a mapping that stopped at it, instead of
    // passing over it, would lose 172.16.4.2.
    first.entry.Next = &ipv6.entry;
    ipv6.entry.Next = &second.entry;
    Unicast dialUp(AF_INET, "100.64.0.7", 32);

    IP_ADAPTER_ADDRESSES records[5] = {};
    const struct
    {
        DWORD index;
        const wchar_t *name;
        IFTYPE type;
        IF_OPER_STATUS status;
        IP_ADAPTER_UNICAST_ADDRESS *addresses;
    } rows[5] = {
        {1, L"Loopback Pseudo-Interface 1", IF_TYPE_SOFTWARE_LOOPBACK, IfOperStatusUp,
         &loopback.entry},
        {7, L"Ethernet f\u00FCr Labor", IF_TYPE_ETHERNET_CSMACD, IfOperStatusUp, &first.entry},
        {0, L"IPv6 only", IF_TYPE_ETHERNET_CSMACD, IfOperStatusUp, nullptr},
        {9, L"Wi-Fi", IF_TYPE_IEEE80211, IfOperStatusDown, nullptr},
        {12, L"Dial-up", IF_TYPE_PPP, IfOperStatusUp, &dialUp.entry},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        records[i].IfIndex = rows[i].index;
        // FriendlyName is not a pointer to const, hence the cast. The names are string literals
        // and must only be read.
        records[i].FriendlyName = const_cast<wchar_t *>(rows[i].name);
        records[i].IfType = rows[i].type;
        records[i].OperStatus = rows[i].status;
        records[i].FirstUnicastAddress = rows[i].addresses;
        // The last record keeps the null Next from its initialization, which ends the list.
        if (i + 1 < 5)
            records[i].Next = &records[i + 1];
    }

    const std::vector<NetworkInterface> interfaces = InterfacesFrom(&records[0]);
    // Five records give four entries: the one with IPv4 index 0 is left out. The checks below
    // index the vector, so a wrong size has to end the test here.
    REQUIRE(interfaces.size() == 4);
    CHECK(interfaces[0].index == 1);
    CHECK(Describe(interfaces[0]) == "Loopback Pseudo-Interface 1 up loopback 127.0.0.1/255.0.0.0");
    CHECK(interfaces[1].index == 7);
    // Prefix 12 is eight set bits and then four, 11110000 or 240, hence 255.240.0.0. The name goes
    // from UTF-16 to UTF-8, where U+00FC takes the two bytes C3 BC.
    CHECK(Describe(interfaces[1]) == "Ethernet f\xC3\xBCr Labor up broadcast "
                                     "10.9.0.1/255.255.255.0 172.16.4.2/255.240.0.0");
    // An adapter that is down and has no address still gets its entry.
    CHECK(Describe(interfaces[2]) == "Wi-Fi down broadcast");
    // The PPP link is marked neither loopback nor broadcast, and prefix 32 sets every bit of the
    // mask.
    CHECK(Describe(interfaces[3]) == "Dial-up up 100.64.0.7/255.255.255.255");
    CHECK(InterfacesFrom(nullptr).empty());
}

TEST_CASE("the live list holds every adapter of the laptop, the one without IPv4 included")
{
    const std::vector<NetworkInterface> interfaces = WindowsInterfaceSource().Interfaces();
    // Holds pointers into the vector above, which therefore has to outlive the map unchanged.
    std::map<InterfaceIndex, const NetworkInterface *> byIndex;
    for (const NetworkInterface &entry : interfaces)
        byIndex[entry.index] = &entry;
    CHECK(interfaces.size() == 4);

    const std::pair<std::array<std::uint8_t, 6>, std::string> adapters[] = {
        {wintest::Lab0Mac, "10.9.0.1/255.255.255.0"},
        {wintest::Wan0Mac, "192.168.50.10/255.255.255.0"},
        {wintest::Lab1Mac, ""},
    };
    for (const auto &[mac, addresses] : adapters) {
        const InterfaceIndex index = wintest::AdapterIndexByMac(mac);
        CAPTURE(AdapterMacText(mac));
        // Must come before the lookup: operator[] on a missing index would insert a null pointer,
        // and the next line would dereference it.
        REQUIRE(byIndex.count(index) == 1);
        const NetworkInterface &entry = *byIndex[index];
        CHECK_FALSE(entry.loopback);
        // Joined without a separator, so a second address on an adapter would fail the comparison,
        // and lab1 passes only with none.
        std::string texts;
        for (const InterfaceAddress &address : entry.ipv4)
            texts += DottedDecimalText(address.address) + "/" + DottedDecimalText(address.mask);
        CHECK(texts == addresses);
    }
    int loopbacks = 0;
    for (const NetworkInterface &entry : interfaces)
        loopbacks += entry.loopback ? 1 : 0;
    CHECK(loopbacks == 1);
}
