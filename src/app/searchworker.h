#pragma once
// Broadcasts one search request out of every adapter that can carry it and, once at least one
// has gone out, arms the response timer for the replies (the order is the timer's rule, see
// responsetimer.h). Runs on the GUI thread: a sendmsg of ten bytes per adapter on a datagram
// socket does not block. Keeps nothing between runs. The
// broadcast that Linux hands back to the sending socket is dropped by the receive worker and
// never disarms anything. A failed send leaves the timer alone, so an earlier wait that is still
// counting keeps its report.

#include <vector>

#include "host/networkinterfaces.h"
#include "net/socketops.h"

namespace zendrika {

class ResponseTimer;

class SearchWorker
{
public:
    // adapters: the live list as read for this search; empty when it could not be read.
    SearchWorker(SocketOps &ops, SocketHandle socket, ResponseTimer &timer,
                 const std::vector<NetworkInterface> &adapters)
        : m_ops(ops), m_socket(socket), m_timer(timer), m_adapters(adapters)
    {}
    // "Network problem.  Please try again." only when no send succeeded.
    void Run();

private:
    SocketOps &m_ops;
    SocketHandle m_socket;
    ResponseTimer &m_timer;
    const std::vector<NetworkInterface> &m_adapters;
};

} // namespace zendrika
