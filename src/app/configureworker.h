#pragma once
// Broadcasts one set request built from the parameter dialog's texts and, once it has gone out,
// arms the response timer for the acknowledgement (the order is the timer's rule, see
// responsetimer.h). Runs on the GUI thread: one sendto on a datagram socket does not block. The
// broadcast that comes back to this PC's own socket is dropped before it disarms anything.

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
    void Run(const SetRequestTexts &fields);

private:
    SocketOps &m_ops;
    SocketHandle m_socket;
    ResponseTimer &m_timer;
};

} // namespace zendrika
