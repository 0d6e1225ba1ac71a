#pragma once
// The live adapter list over the Linux kernel: links and their IPv4 addresses read over route
// netlink at each call. Every call opens its own netlink socket and closes it before returning,
// so any thread may call it and each answer is the kernel's view at that moment.

#include "host/networkinterfaces.h"

namespace zendrika {

class LinuxInterfaceSource final : public InterfaceSource
{
public:
    std::vector<NetworkInterface> Interfaces() override;
};

} // namespace zendrika
