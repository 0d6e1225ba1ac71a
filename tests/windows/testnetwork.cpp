#include "testnetwork.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX // the C++ library defines it already; windows.h must not make min/max macros
#endif
#include <iphlpapi.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "net/windowsadapteraddresses.h"

namespace zendrika::wintest {

bool ParseAddress(const std::string &text, Ipv4Address &address)
{
    in_addr parsed{};
    if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    std::memcpy(address.data(), &parsed, address.size());
    return true;
}

std::string SimulatorOptions(const char *adapter)
{
    const std::string name = std::string("ZENDRIKA_SIM_") + adapter;
    const char *value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
}

std::string ProveTestNetwork()
{
    const char *listed = std::getenv("ZENDRIKA_WINE_ADDRESSES");
    if (listed == nullptr || *listed == '\0')
        return "ZENDRIKA_WINE_ADDRESSES is not set: not started by wine-run.sh";
    std::vector<std::string> allowed{"127.0.0.1"};
    std::istringstream words(listed);
    for (std::string word; words >> word;)
        allowed.push_back(word);

    WSADATA data{};
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return "WSAStartup failed";

    Ipv4Address own{};
    if (!ParseAddress(allowed[1], own))
        return "not an address: " + allowed[1];
    const SOCKET probe = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    std::memcpy(&sa.sin_addr, own.data(), own.size());
    const bool bound = probe != INVALID_SOCKET &&
                       ::bind(probe, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) == 0;
    if (probe != INVALID_SOCKET)
        ::closesocket(probe);
    if (!bound)
        return "the socket layer cannot bind " + allowed[1] + ": its sockets are elsewhere";

    AdapterAddressesBuffer adapters;
    if (adapters.Read(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                                   GAA_FLAG_SKIP_DNS_SERVER) != NO_ERROR)
        return "the adapter list cannot be read";
    for (const IP_ADAPTER_ADDRESSES *adapter = adapters.First(); adapter != nullptr;
         adapter = adapter->Next) {
        for (const IP_ADAPTER_UNICAST_ADDRESS *unicast = adapter->FirstUnicastAddress;
             unicast != nullptr; unicast = unicast->Next) {
            char text[INET_ADDRSTRLEN] = {};
            const auto *in = reinterpret_cast<const sockaddr_in *>(unicast->Address.lpSockaddr);
            ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            bool known = false;
            for (const std::string &address : allowed)
                known = known || address == text;
            if (!known)
                return std::string("an address outside the test network is present: ") + text;
        }
    }
    return {};
}

} // namespace zendrika::wintest
