#pragma once
// Address changes over Linux route netlink: a socket subscribed to the kernel's IPv4 address
// group (RTMGRP_IPV4_IFADDR), which announces every address added or removed, and an eventfd
// that Stop writes so that the waiting thread wakes and ends. Owns both descriptors; one thread
// waits, any thread may Stop.

#include "host/networkinterfaces.h"
#include "net/uniquefd.h"

namespace zendrika {

class LinuxAddressChanges final : public AddressChanges
{
public:
    LinuxAddressChanges(); // subscribes; Valid() tells whether that worked
    bool Valid() const { return m_netlink.Valid() && m_stop.Valid(); }

    bool WaitForChange() override;
    void Stop() override;

private:
    UniqueFd m_netlink;
    UniqueFd m_stop;
};

} // namespace zendrika
