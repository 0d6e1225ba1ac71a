#pragma once
// The live adapter list over IP Helper's GetAdaptersAddresses, read anew at each call so that an
// adapter plugged in after start-up counts. Stateless; any thread.

#include <vector>

#include "host/networkinterfaces.h"

struct _IP_ADAPTER_ADDRESSES_LH;

namespace zendrika {

// The adapters of a GetAdaptersAddresses list, in list order: IPv4 index, friendly name (UTF-8),
// up when operationally up, loopback by its type, broadcast-capable unless loopback or a
// point-to-point link (PPP, tunnel), and each IPv4 unicast address with the mask of its on-link
// prefix. Adapters without IPv4 (index 0) are left out: nothing IPv4 can leave through them.
std::vector<NetworkInterface> InterfacesFrom(const _IP_ADAPTER_ADDRESSES_LH *first);

class WindowsInterfaceSource final : public InterfaceSource
{
public:
    std::vector<NetworkInterface> Interfaces() override;
};

} // namespace zendrika
