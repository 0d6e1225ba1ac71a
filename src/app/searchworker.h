#pragma once
// Broadcasts one search request and, once it has gone out, arms the response timer for the
// replies (the order is the timer's rule, see responsetimer.h). Runs on the GUI thread: one
// sendto of ten bytes on a datagram socket does not block. Keeps nothing between runs. The
// broadcast that Linux hands back to the sending socket is dropped by the receive worker and
// never disarms anything. A failed send leaves the timer alone, so an earlier wait that is still
// counting keeps its report.

#include "net/socketops.h"

namespace zendrika {

class ResponseTimer;

class SearchWorker
{
public:
    SearchWorker(SocketOps &ops, SocketHandle socket, ResponseTimer &timer)
        : m_ops(ops), m_socket(socket), m_timer(timer)
    {}
    void Run();

private:
    SocketOps &m_ops;
    SocketHandle m_socket;
    ResponseTimer &m_timer;
};

} // namespace zendrika
