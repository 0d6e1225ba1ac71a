#pragma once
// Broadcasts one set request out of the adapter the device answered on only (an acknowledgement
// is taken from any adapter) and reports whether it went out. Runs on the GUI thread: one sendto
// on a datagram socket does not block. Shows nothing and arms nothing: the commissioning session
// arms the wait for the acknowledgement from the report, and tells its caller when nothing went
// out. The broadcast that comes back to this PC's own socket is dropped before it reaches the
// window.

#include <vector>

#include "app/session/sendreport.h"
#include "host/networkinterfaces.h"
#include "net/socketops.h"
#include "protocol/datagram.h"

namespace zendrika {

class ConfigureWorker
{
public:
    ConfigureWorker(SocketOps &ops, SocketHandle socket) : m_ops(ops), m_socket(socket) {}
    // adapters: the live list as read now; deviceAdapter: where the device answered (0: not
    // known, sent by the routing table). An adapter no longer in the list sends nothing.
    SendReport Run(const SetRequestTexts &fields, const std::vector<NetworkInterface> &adapters,
                   InterfaceIndex deviceAdapter);

private:
    SocketOps &m_ops;
    SocketHandle m_socket;
};

} // namespace zendrika
