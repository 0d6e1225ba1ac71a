/*
 * Plays the socket layer from memory: sends are noted in a list, receives are served from a queue
 * that the test fills. One mutex guards the whole state, and one condition variable serves both
 * sides, the workers waiting for something to receive and the test waiting for a send or for a
 * blocked worker. Each state change that a waiter may depend on is therefore followed by
 * notify_all, since notify_one could wake the wrong side. The operations note their name through
 * Record before they answer, so a failing call shows up in the order of calls too.
 */
#include "support/net/fakesocketops.h"

#include <algorithm>
#include <cstring>

namespace zendrika::test {

void FakeSocketOps::FailStartup(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_failStartup = fail;
}

void FakeSocketOps::FailOpen(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_failOpen = fail;
}

void FakeSocketOps::FailBroadcast(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_failBroadcast = fail;
}

void FakeSocketOps::FailBind(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_failBind = fail;
}

void FakeSocketOps::FailSend(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_failSend = fail;
}

// Failing adapters are kept as a set, so several can fail at the same time and each is restored by
// its own index. Repeating a call changes nothing.
void FakeSocketOps::FailSendVia(InterfaceIndex index, bool fail)
{
    std::lock_guard lock(m_mutex);
    if (fail)
        m_failingAdapters.insert(index);
    else
        m_failingAdapters.erase(index);
}

void FakeSocketOps::FailArrivalInterface(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_failArrival = fail;
}

void FakeSocketOps::FailHostName(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_failHostName = fail;
}

void FakeSocketOps::FailResolve(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_failResolve = fail;
}

void FakeSocketOps::SetHostName(std::string name)
{
    std::lock_guard lock(m_mutex);
    m_hostName = std::move(name);
}

void FakeSocketOps::OnSend(std::function<void(const SentDatagram &)> callback)
{
    std::lock_guard lock(m_mutex);
    m_onSend = std::move(callback);
}

void FakeSocketOps::PushDatagram(std::vector<std::uint8_t> bytes, Ipv4Endpoint sender,
                                 InterfaceIndex arrival)
{
    PushDatagrams({std::move(bytes)}, sender, arrival);
}

void FakeSocketOps::PushInterrupted()
{
    Queued item;
    item.status = ReceiveStatus::Interrupted;
    Push(std::move(item));
}

void FakeSocketOps::PushFailure(int error)
{
    Queued item;
    item.status = ReceiveStatus::Failed;
    item.error = error;
    Push(std::move(item));
}

// Only the flag is cleared: queued items and the recorded calls stay. Nobody needs waking, as the
// waiters look for a stop or a queued item, not for the end of a stop.
void FakeSocketOps::ResumeReceiving()
{
    std::lock_guard lock(m_mutex);
    m_stopped = false;
}

void FakeSocketOps::PushDatagrams(std::vector<std::vector<std::uint8_t>> datagrams,
                                  Ipv4Endpoint sender, InterfaceIndex arrival)
{
    {
        // Held over the whole loop, so that no receiver can take the first datagram before the
        // last one is queued.
        std::lock_guard lock(m_mutex);
        for (std::vector<std::uint8_t> &bytes : datagrams) {
            Queued item;
            item.bytes = std::move(bytes);
            item.sender = sender;
            item.arrival = arrival;
            m_queue.push_back(std::move(item));
        }
    }
    m_changed.notify_all();
}

void FakeSocketOps::Push(Queued item)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(item));
    }
    m_changed.notify_all();
}

// Takes no lock itself: std::mutex is not recursive, and the callers already hold it.
void FakeSocketOps::Record(const char *name)
{
    m_calls.emplace_back(name);
}

std::vector<std::string> FakeSocketOps::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

QStringList FakeSocketOps::CallNames() const
{
    QStringList names;
    // Calls() locks and returns a copy, so this method must not hold the mutex itself.
    for (const std::string &call : Calls())
        names.append(QString::fromStdString(call));
    return names;
}

std::size_t FakeSocketOps::CallCount(const std::string &name) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count(m_calls.begin(), m_calls.end(), name));
}

std::vector<SentDatagram> FakeSocketOps::Sent() const
{
    std::lock_guard lock(m_mutex);
    return m_sent;
}

std::size_t FakeSocketOps::QueuedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

bool FakeSocketOps::Stopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

bool FakeSocketOps::Closed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

bool FakeSocketOps::WaitForSent(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_sent.size() >= count; });
}

bool FakeSocketOps::WaitForReceiving(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The empty queue is part of the condition because a receiver that was just handed something
    // still counts as waiting until it has woken up and taken the mutex again.
    return m_changed.wait_for(lock, timeout,
                              [&] { return m_waitingReceivers > 0 && m_queue.empty(); });
}

bool FakeSocketOps::Startup()
{
    std::lock_guard lock(m_mutex);
    Record("Startup");
    return !m_failStartup;
}

int FakeSocketOps::HostName(char *buffer, std::size_t size)
{
    std::lock_guard lock(m_mutex);
    Record("HostName");
    // The name needs one byte more than its length: "zkpc" fits a buffer of 5 but not one of 4.
    if (m_failHostName || buffer == nullptr || m_hostName.size() + 1 > size)
        return -1;
    // Zeroing the whole buffer also supplies the NUL behind the name.
    std::memset(buffer, 0, size);
    std::memcpy(buffer, m_hostName.data(), m_hostName.size());
    return 0;
}

bool FakeSocketOps::ResolveName(const std::string &)
{
    std::lock_guard lock(m_mutex);
    Record("ResolveName");
    return !m_failResolve;
}

SocketHandle FakeSocketOps::OpenDatagramSocket()
{
    std::lock_guard lock(m_mutex);
    Record("Open");
    return m_failOpen ? InvalidSocket : Handle;
}

bool FakeSocketOps::EnableBroadcast(SocketHandle)
{
    std::lock_guard lock(m_mutex);
    Record("EnableBroadcast");
    return !m_failBroadcast;
}

bool FakeSocketOps::BindAny(SocketHandle, std::uint16_t)
{
    std::lock_guard lock(m_mutex);
    Record("BindAny");
    return !m_failBind;
}

bool FakeSocketOps::SendTo(SocketHandle, const std::uint8_t *data, std::size_t size,
                           const Ipv4Endpoint &to)
{
    return Send("SendTo", data, size, to, 0);
}

bool FakeSocketOps::SendToVia(SocketHandle, const std::uint8_t *data, std::size_t size,
                              const Ipv4Endpoint &to, InterfaceIndex interfaceIndex)
{
    return Send("SendToVia", data, size, to, interfaceIndex);
}

std::string FakeSocketOps::LastSendError()
{
    std::lock_guard lock(m_mutex);
    return m_lastSendError;
}

bool FakeSocketOps::Send(const char *name, const std::uint8_t *data, std::size_t size,
                         const Ipv4Endpoint &to, InterfaceIndex via)
{
    SentDatagram sent;
    // The bytes are copied, because the caller may reuse its buffer as soon as the send returns.
    sent.bytes.assign(data, data + size);
    sent.to = to;
    sent.via = via;
    std::function<void(const SentDatagram &)> onSend;
    {
        std::lock_guard lock(m_mutex);
        Record(name);
        // SendTo comes here with via 0, so a failing adapter affects only SendToVia, while
        // FailSend affects both.
        sent.failed = m_failSend || (via != 0 && m_failingAdapters.count(via) != 0);
        // A send that succeeds clears the text left by an earlier failure.
        m_lastSendError = sent.failed ? "Network is unreachable" : "";
        // Failed sends are listed as well, so WaitForSent counts them like the others.
        m_sent.push_back(sent);
        // Copied under the lock, so that OnSend can replace the callback while this copy is
        // running.
        onSend = m_onSend;
    }
    // Comes before the callback: a test woken from WaitForSent may go on while the callback is
    // still running.
    m_changed.notify_all();
    // Outside the lock, so that the callback may push answers or script the fake.
    if (onSend)
        onSend(sent);
    return !sent.failed;
}

ReceiveResult FakeSocketOps::ReceiveFrom(SocketHandle, std::uint8_t *buffer, std::size_t size,
                                         bool wait)
{
    ReceiveResult result;
    std::unique_lock lock(m_mutex);
    Record("ReceiveFrom");
    if (wait) {
        ++m_waitingReceivers;
        // The count has gone up, which is what WaitForReceiving is waiting for.
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_stopped || !m_queue.empty(); });
        --m_waitingReceivers;
    }
    // Checked before the queue, so a stop wins over queued datagrams; they stay queued and can be
    // received after ResumeReceiving.
    if (m_stopped) {
        result.status = ReceiveStatus::Datagram;
        return result;
    }
    if (m_queue.empty()) {
        result.status = ReceiveStatus::NoData;
        return result;
    }
    Queued item = std::move(m_queue.front());
    m_queue.pop_front();
    // The item has been moved out and belongs to this call alone, so the copying below needs no
    // lock.
    lock.unlock();
    m_changed.notify_all();

    result.status = item.status;
    result.error = item.error;
    if (item.status == ReceiveStatus::Datagram) {
        // With 1500 bytes queued and a buffer of 1024, the caller gets 1024 and the other 476 are
        // lost, because the item has already left the queue.
        result.size = std::min(item.bytes.size(), size);
        if (result.size > 0)
            std::memcpy(buffer, item.bytes.data(), result.size);
        result.sender = item.sender;
        result.arrivalInterface = item.arrival;
    }
    return result;
}

bool FakeSocketOps::WaitForDatagram(SocketHandle, int timeoutMilliseconds)
{
    std::unique_lock lock(m_mutex);
    Record("WaitForDatagram");
    // Counted as a receiver although it takes nothing from the queue: the datagram stays there for
    // the ReceiveFrom that follows.
    ++m_waitingReceivers;
    m_changed.notify_all();
    // A stop counts as readable too, so the caller goes on to ReceiveFrom and gets the empty
    // datagram there.
    const auto ready = [&] { return m_stopped || !m_queue.empty(); };
    bool readable = true;
    // A negative timeout waits without limit; 0 looks once and returns at once.
    if (timeoutMilliseconds < 0)
        m_changed.wait(lock, ready);
    else
        readable = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), ready);
    --m_waitingReceivers;
    return readable;
}

bool FakeSocketOps::EnableArrivalInterface(SocketHandle)
{
    std::lock_guard lock(m_mutex);
    Record("EnableArrivalInterface");
    return !m_failArrival;
}

void FakeSocketOps::StopReceiving(SocketHandle)
{
    {
        std::lock_guard lock(m_mutex);
        Record("StopReceiving");
        // Set under the mutex, so that a receiver between its check and its sleep cannot miss the
        // change.
        m_stopped = true;
    }
    m_changed.notify_all();
}

void FakeSocketOps::Close(SocketHandle)
{
    // Closing wakes nobody; a blocked receiver is released by StopReceiving.
    std::lock_guard lock(m_mutex);
    Record("Close");
    m_closed = true;
}

} // namespace zendrika::test
