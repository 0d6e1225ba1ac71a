#pragma once
// Broadcasts one search request and arms the response timer for the replies. Runs on the GUI
// thread: one sendto of ten bytes on a datagram socket does not block. Keeps nothing between runs.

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
