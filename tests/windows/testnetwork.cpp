/*
 * Checks that the process sits inside the private test network, and offers the lookups the Windows
 * tests need: address text, adapter index and simulator options. ProveTestNetwork goes from the
 * cheapest check to the widest, first the environment, then the route the socket layer picks, then
 * every IPv4 address the adapters report, and returns the reason at the first check that fails.
 * Winsock is started on the way, because the probe socket depends on it.
 */
#include "testnetwork.h"

// winsock2.h before every other Windows header.
#include <winsock2.h>

#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "net/windowsadapteraddresses.h"

namespace zendrika::wintest {

namespace {

constexpr const char *DeviceSideAddress = "10.9.0.2";
constexpr std::uint16_t DevicePort = 9; // never reached: nothing is sent

} // namespace

bool ParseAddress(const std::string &text, Ipv4Address &address)
{
    in_addr parsed{};
    // inet_pton returns 0 for malformed text and -1 for an error; in both cases the caller's
    // address is left as it was.
    if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    std::memcpy(address.data(), &parsed, address.size());
    return true;
}

std::string SimulatorOptions(const char *adapter)
{
    // "LAB0" reads ZENDRIKA_SIM_LAB0. A variable that is not set and one that is empty give the
    // same result.
    const std::string name = std::string("ZENDRIKA_SIM_") + adapter;
    const char *value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
}

InterfaceIndex AdapterIndexByMac(const std::array<std::uint8_t, 6> &mac)
{
    AdapterAddressesBuffer adapters;
    // AF_UNSPEC, because the search goes by hardware address and should not depend on which
    // address family the adapter has.
    if (adapters.Read(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                                     GAA_FLAG_SKIP_DNS_SERVER) != NO_ERROR)
        return 0;
    for (const IP_ADAPTER_ADDRESSES *adapter = adapters.First(); adapter != nullptr;
         adapter = adapter->Next) {
        // The length is compared first: a longer hardware address that merely begins with these
        // six bytes is a different one.
        if (adapter->PhysicalAddressLength == mac.size() &&
            std::memcmp(adapter->PhysicalAddress, mac.data(), mac.size()) == 0)
            return adapter->IfIndex;
    }
    return 0;
}

std::string ProveTestNetwork()
{
    const char *listed = std::getenv("ZENDRIKA_WINE_ADDRESSES");
    if (listed == nullptr || *listed == '\0')
        return "ZENDRIKA_WINE_ADDRESSES is not set: not started by wine-run.sh";
    // Loopback takes place 0, so the first address of the list lands in allowed[1], the one the
    // route must start at.
    std::vector<std::string> allowed{"127.0.0.1"};
    std::istringstream words(listed);
    for (std::string word; words >> word;)
        allowed.push_back(word);

    WSADATA data{};
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return "WSAStartup failed";

    // Connecting a datagram socket sends nothing: the stack only picks the route and the source
    // address. Only inside the test network does the way to the devices start at our address.
    // (A bind to that address is no proof: Wine binds some addresses it does not have.)
    Ipv4Address own{};
    if (!ParseAddress(allowed[1], own))
        return "not an address: " + allowed[1];
    const SOCKET probe = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (probe == INVALID_SOCKET)
        return "no socket";
    sockaddr_in devices{};
    devices.sin_family = AF_INET;
    devices.sin_port = ::htons(DevicePort);
    ::inet_pton(AF_INET, DeviceSideAddress, &devices.sin_addr);
    sockaddr_in source{};
    int length = sizeof source;
    // The order matters: getsockname has a source address to report only after connect has chosen
    // the route, and the comparison only means something once both have succeeded.
    const bool routed =
        ::connect(probe, reinterpret_cast<const sockaddr *>(&devices), sizeof devices) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr *>(&source), &length) == 0 &&
        std::memcmp(&source.sin_addr, own.data(), own.size()) == 0;
    ::closesocket(probe);
    if (!routed)
        return std::string("the way to ") + DeviceSideAddress + " does not start at " + allowed[1] +
               ": the sockets are elsewhere";

    AdapterAddressesBuffer adapters;
    if (adapters.Read(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                                   GAA_FLAG_SKIP_DNS_SERVER) != NO_ERROR)
        return "the adapter list cannot be read";
    for (const IP_ADAPTER_ADDRESSES *adapter = adapters.First(); adapter != nullptr;
         adapter = adapter->Next) {
        for (const IP_ADAPTER_UNICAST_ADDRESS *unicast = adapter->FirstUnicastAddress;
             unicast != nullptr; unicast = unicast->Next) {
            char text[INET_ADDRSTRLEN] = {};
            // The list was asked for AF_INET only, so each entry holds a sockaddr_in.
            const auto *in = reinterpret_cast<const sockaddr_in *>(unicast->Address.lpSockaddr);
            ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            bool known = false;
            // Compared as text, so the listed addresses must be in the plain dotted form that
            // inet_ntop writes.
            for (const std::string &address : allowed)
                known = known || address == text;
            if (!known)
                return std::string("an address outside the test network is present: ") + text;
        }
    }
    return {};
}

} // namespace zendrika::wintest
