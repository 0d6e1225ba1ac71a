/*
 * Answers whether an address belongs to this host from a cached list, which Contains rebuilds
 * through Refresh on first use and whenever it is over a second old.
 */
#include "localaddresses.h"

#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace zendrika::devicesim {

bool LocalAddresses::Contains(std::uint32_t address)
{
    const auto now = std::chrono::steady_clock::now();
    if (!read_ || now - readAt_ > std::chrono::seconds(1)) {
        Refresh();
        readAt_ = now;
        read_ = true;
    }
    return std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end();
}

void LocalAddresses::Refresh()
{
    // Emptied before the system call, so a failed read leaves no addresses until the next refresh.
    addresses_.clear();
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return;
    }
    for (const ifaddrs *entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET) {
            sockaddr_in inet{};
            // Copied bytewise, so the generic sockaddr is not accessed through another type.
            std::copy_n(reinterpret_cast<const unsigned char *>(entry->ifa_addr), sizeof inet,
                        reinterpret_cast<unsigned char *>(&inet));
            addresses_.push_back(ntohl(inet.sin_addr.s_addr));
        }
    }
    ::freeifaddrs(list);
}

} // namespace zendrika::devicesim
