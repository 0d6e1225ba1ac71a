#pragma once
// Broadcasts one set request built from the parameter dialog's texts, out of the adapter the
// device answered on only (an acknowledgement is taken from any adapter), and, once it has gone
// out, arms the response timer for the acknowledgement (the order is the timer's rule, see
// responsetimer.h). Runs on the GUI thread: one sendto on a datagram socket does not block. The
// broadcast that comes back to this PC's own socket is dropped before it disarms anything.

#include <vector>

#include "host/networkinterfaces.h"
#include "net/socketops.h"
#include "protocol/datagram.h"

namespace zendrika {

class ResponseTimer;

class ConfigureWorker
{
public:
    ConfigureWorker(SocketOps &ops, SocketHandle socket, ResponseTimer &timer)
        : m_ops(ops), m_socket(socket), m_timer(timer)
    {}
    // True when the request went out. adapters: the live list as read now; deviceAdapter: where
    // the device answered (0: not known, sent by the routing table). An adapter no longer in the
    // list gives "Network problem.  Please try again." and arms nothing.
    bool Run(const SetRequestTexts &fields, const std::vector<NetworkInterface> &adapters,
             InterfaceIndex deviceAdapter);

private:
    SocketOps &m_ops;
    SocketHandle m_socket;
    ResponseTimer &m_timer;
};

} // namespace zendrika
