#include "app/session/receiveworker.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zendrika {
namespace {

// Enough to drain a burst in one hand-over without starving the GUI of rows for long.
constexpr int MaxBatch = 64;

} // namespace

ReceiveWorker::ReceiveWorker(SocketOps &ops, SocketHandle socket, QObject *parent)
    : QObject(parent), m_ops(ops), m_socket(socket)
{
    qRegisterMetaType<ReceivedDatagram>();
    qRegisterMetaType<ReceivedBatch>();
    connect(this, &ReceiveWorker::HandedOver, this, &ReceiveWorker::TakeHandedOver,
            Qt::QueuedConnection);
}

ReceiveWorker::~ReceiveWorker()
{
    Stop();
}

void ReceiveWorker::Start()
{
    if (m_thread.joinable())
        return;
    m_stopRequested = false;
    m_ended = false;
    m_backlog = 0;
    // Without it every datagram arrives from an unknown adapter and the set request goes by the
    // routing table, as on a stack that cannot tell.
    static_cast<void>(m_ops.EnableArrivalInterface(m_socket));
    m_thread = std::thread([this] { Loop(); });
}

void ReceiveWorker::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    m_backlogShrank.notify_one();
    // close() would not wake a thread blocked in recvfrom on Linux; shutdown does.
    m_ops.StopReceiving(m_socket);
    m_thread.join();
    m_ended = true;
}

bool ReceiveWorker::IsRunning() const
{
    return m_thread.joinable() && !m_ended;
}

void ReceiveWorker::Consumed(int count)
{
    if (m_backlog.fetch_sub(count) < MaxBacklog)
        return;
    // Notified under the lock, so a worker about to wait sees the smaller backlog or the wake.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_backlogShrank.notify_one();
}

bool ReceiveWorker::IsOwnRequest(const std::uint8_t *data, std::size_t size,
                                 const Ipv4Endpoint &sender)
{
    if (ClassifyRequest(data, size) == RequestKind::None)
        return false;
    if (sender.port != DiscoveryPort)
        return false;
    std::lock_guard lock(m_addressesMutex);
    return std::binary_search(m_ownAddresses.begin(), m_ownAddresses.end(), sender.address);
}

void ReceiveWorker::SetOwnAddresses(std::vector<Ipv4Address> addresses)
{
    std::sort(addresses.begin(), addresses.end());
    std::lock_guard lock(m_addressesMutex);
    m_ownAddresses = std::move(addresses);
}

void ReceiveWorker::HandOver(ReceivedBatch batch, const int *failure)
{
    bool wasEmpty = false;
    {
        const std::lock_guard lock(m_handOverMutex);
        wasEmpty = m_handedOver.isEmpty() && !m_failed;
        if (!batch.isEmpty())
            m_handedOver.append(std::move(batch));
        if (failure != nullptr) {
            m_failed = true;
            m_failure = *failure;
        }
    }
    if (wasEmpty)
        emit HandedOver();
}

void ReceiveWorker::TakeHandedOver()
{
    QVector<ReceivedBatch> batches;
    bool failed = false;
    int failure = 0;
    {
        const std::lock_guard lock(m_handOverMutex);
        batches.swap(m_handedOver);
        failed = std::exchange(m_failed, false);
        failure = m_failure;
    }
    for (const ReceivedBatch &batch : std::as_const(batches))
        emit Received(batch);
    if (failed)
        emit Failed(failure);
}

ReceivedBatch ReceiveWorker::TakeWaiting()
{
    QVector<ReceivedBatch> batches;
    {
        const std::lock_guard lock(m_handOverMutex);
        batches.swap(m_handedOver);
    }
    ReceivedBatch waiting;
    for (const ReceivedBatch &batch : std::as_const(batches))
        waiting += batch;
    return waiting;
}

void ReceiveWorker::Loop()
{
    std::array<std::uint8_t, ReceiveBufferSize> buffer{};
    ReceivedBatch batch;
    const auto handOver = [&] {
        if (!batch.isEmpty()) {
            m_backlog += static_cast<int>(batch.size());
            HandOver(std::exchange(batch, {}));
        }
    };
    for (;;) {
        if (m_backlog + batch.size() >= MaxBacklog) {
            handOver();
            std::unique_lock<std::mutex> lock(m_mutex);
            m_backlogShrank.wait(lock,
                                 [this] { return m_stopRequested || m_backlog < MaxBacklog; });
            if (m_stopRequested)
                return;
        }
        // Block only when nothing is waiting to be handed over; otherwise take what is queued.
        const bool wait = batch.isEmpty();
        const ReceiveResult result =
            m_ops.ReceiveFrom(m_socket, buffer.data(), buffer.size(), wait);
        if (m_stopRequested)
            return;
        switch (result.status) {
        case ReceiveStatus::Datagram: {
            // A datagram longer than the buffer arrives cut to it; the codec never reads past
            // offset 254, so its first 1024 bytes are all that matters.
            const std::size_t size = std::min(result.size, buffer.size());
            if (IsOwnRequest(buffer.data(), size, result.sender))
                break;
            batch.append(
                ReceivedDatagram{DecodeDatagram(buffer.data(), size), result.arrivalInterface});
            if (batch.size() >= MaxBatch)
                handOver();
            break;
        }
        case ReceiveStatus::NoData:
            handOver();
            break;
        case ReceiveStatus::Interrupted:
            break;
        case ReceiveStatus::Failed:
            m_backlog += static_cast<int>(batch.size());
            m_ended = true;
            HandOver(std::exchange(batch, {}), &result.error);
            return;
        }
    }
}

} // namespace zendrika
