#pragma once
// The only reader of the device socket. A thread of its own blocks in the receive, so a burst of
// replies is taken while the GUI paints; each datagram is decoded there and handed to the GUI
// thread as plain values through a queued signal, in arrival order. The program's own requests,
// which Linux delivers back to the sending socket, are dropped here. A receive failure ends the
// thread for good; Stop wakes and joins it without taking that path.
//
// The object lives in the GUI thread and is owned by the main window; only Loop runs on the
// worker thread, which touches nothing but the socket operations and the stop flag.

#include <QMetaType>
#include <QObject>
#include <QVector>
#include <atomic>
#include <thread>

#include "net/socketops.h"
#include "protocol/datagram.h"

namespace zendrika {

using ReceivedBatch = QVector<DecodedDatagram>;

class ReceiveWorker : public QObject
{
    Q_OBJECT
public:
    ReceiveWorker(SocketOps &ops, SocketHandle socket, QObject *parent = nullptr);
    ~ReceiveWorker() override;

    void Start();
    // Wakes the receive and joins the thread; nothing is reported. Safe to call more than once.
    void Stop();
    // Started, and neither failed nor stopped.
    bool IsRunning() const;

signals:
    // Emitted from the worker thread; connect with Qt::QueuedConnection.
    void Received(const zendrika::ReceivedBatch &batch);
    void Failed(int error);

private:
    void Loop();
    bool IsOwnRequest(const std::uint8_t *data, std::size_t size, const Ipv4Endpoint &sender);

    SocketOps &m_ops;
    SocketHandle m_socket;
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_ended{false};
};

} // namespace zendrika

Q_DECLARE_METATYPE(zendrika::DecodedDatagram)
Q_DECLARE_METATYPE(zendrika::ReceivedBatch)
