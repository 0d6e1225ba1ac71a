#pragma once
// Broadcasts one search request out of every adapter that can carry it and reports how many
// sends went out. Runs on the GUI thread: a sendmsg of ten bytes per adapter on a datagram
// socket does not block. Keeps nothing between runs; shows nothing and arms nothing (the
// commissioning session arms the search's wait from the report, the main window shows it). The
// broadcast that Linux hands back to the sending socket is dropped by the receive worker.

#include <vector>

#include "app/session/sendreport.h"
#include "host/networkinterfaces.h"
#include "net/socketops.h"

namespace zendrika {

class SearchWorker
{
public:
    // adapters: the live list as read for this search; empty when it could not be read.
    SearchWorker(SocketOps &ops, SocketHandle socket, const std::vector<NetworkInterface> &adapters)
        : m_ops(ops), m_socket(socket), m_adapters(adapters)
    {}
    SendReport Run();

private:
    SocketOps &m_ops;
    SocketHandle m_socket;
    const std::vector<NetworkInterface> &m_adapters;
};

} // namespace zendrika
