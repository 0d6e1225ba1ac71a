#include "host/linuxaddresschanges.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zendrika {

LinuxAddressChanges::LinuxAddressChanges()
{
    UniqueFd netlink(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE));
    if (!netlink)
        return;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_IPV4_IFADDR;
    if (::bind(netlink.Get(), reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0)
        return;
    UniqueFd stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stop)
        return;
    m_netlink = std::move(netlink);
    m_stop = std::move(stop);
}

bool LinuxAddressChanges::WaitForChange()
{
    if (!Valid())
        return false;
    for (;;) {
        std::array<pollfd, 2> watched{{{m_netlink.Get(), POLLIN, 0}, {m_stop.Get(), POLLIN, 0}}};
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (watched[1].revents != 0)
            return false;
        if ((watched[0].revents & (POLLERR | POLLNVAL)) != 0 && (watched[0].revents & POLLIN) == 0)
            return false;
        // What the announcements say does not matter, only that there were some: take every one
        // queued so that a burst of changes (an adapter losing all its addresses) wakes the
        // waiter once. ENOBUFS means the kernel dropped some for want of room, which is a change
        // all the same.
        bool changed = false;
        std::array<std::uint8_t, 8192> buffer{};
        for (;;) {
            const ssize_t received = ::recv(m_netlink.Get(), buffer.data(), buffer.size(), 0);
            if (received > 0) {
                changed = true;
                continue;
            }
            if (received < 0 && errno == EINTR)
                continue;
            if (received < 0 && errno == ENOBUFS) {
                changed = true;
                continue;
            }
            break;
        }
        if (changed)
            return true;
    }
}

void LinuxAddressChanges::Stop()
{
    // An eventfd counter only grows, so a Stop is never lost, before or during a wait.
    const std::uint64_t one = 1;
    // It fails only on a counter at its limit, which wakes the waiter just the same.
    const ssize_t written = ::write(m_stop.Get(), &one, sizeof one);
    static_cast<void>(written);
}

} // namespace zendrika
