#pragma once
// The only reader of the device socket. A thread of its own blocks in the receive, so a burst of
// replies is taken while the GUI paints; each datagram is decoded there and handed to the GUI
// thread as plain values, in arrival order, with the adapter it came in on. The program's own
// requests, which Linux delivers back to the sending socket, are dropped here: they are known by
// this PC's addresses, a set pushed in by SetOwnAddresses whenever it may have changed, never asked
// of the system per datagram (another PC's requests can come by the tens of thousands). A receive
// failure ends the thread for good; Stop wakes and joins it without taking that path.
//
// At most MaxBacklog datagrams are handed over and not yet acted on (Consumed): beyond that the
// thread stops taking datagrams, so a window busy with a message box holds a bounded number and
// the kernel drops the excess at the socket's buffer, as it does for any slow reader.
//
// The object lives in the GUI thread and is owned by the commissioning session; only Loop runs on
// the worker thread, which touches nothing but the socket operations, the stop flag, the backlog,
// the hand-over queue and the address set (each under its lock). Batches and the failure cross to
// the GUI thread in that queue, under a std::mutex; the worker only rings a parameterless queued
// signal, and Received and Failed are emitted on the GUI thread. So no datagram is copied by Qt's
// event queue between threads, and the hand-over is one a thread checker sees.

#include <QMetaType>
#include <QObject>
#include <QVector>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "net/socketops.h"
#include "protocol/datagram.h"

namespace zendrika {

struct ReceivedDatagram
{
    DecodedDatagram datagram;
    InterfaceIndex arrivalInterface = 0; // 0 when the stack cannot tell
};

using ReceivedBatch = QVector<ReceivedDatagram>;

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
    // This PC's addresses as they are now; a request of ours comes back from one of them. Any
    // thread may call it.
    void SetOwnAddresses(std::vector<Ipv4Address> addresses);

    static constexpr int MaxBacklog = 16384;
    // The GUI thread has acted on that many of the datagrams handed over.
    void Consumed(int count);
    // On the GUI thread: the datagrams handed over and not yet emitted, taken now instead of
    // through Received, in their order; a failure after them is still emitted as Failed.
    ReceivedBatch TakeWaiting();

signals:
    // Emitted on the GUI thread, in the order the worker handed them over.
    void Received(const zendrika::ReceivedBatch &batch);
    void Failed(int error);
    // Emitted from the worker thread when the hand-over queue stops being empty.
    void HandedOver();

private:
    void Loop();
    // On the worker thread: queues the batch (or the failure) and rings when the queue was empty.
    void HandOver(ReceivedBatch batch, const int *failure = nullptr);
    // On the GUI thread: emits what is queued.
    void TakeHandedOver();
    bool IsOwnRequest(const std::uint8_t *data, std::size_t size, const Ipv4Endpoint &sender);

    SocketOps &m_ops;
    SocketHandle m_socket;
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_backlog{0};
    std::mutex m_mutex;
    std::condition_variable m_backlogShrank;
    std::mutex m_handOverMutex;
    QVector<ReceivedBatch> m_handedOver;
    bool m_failed = false; // after the batches in m_handedOver
    int m_failure = 0;
    std::mutex m_addressesMutex;
    std::vector<Ipv4Address> m_ownAddresses; // sorted
};

} // namespace zendrika

Q_DECLARE_METATYPE(zendrika::ReceivedDatagram)
Q_DECLARE_METATYPE(zendrika::ReceivedBatch)
