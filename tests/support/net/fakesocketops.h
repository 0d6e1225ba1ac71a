#pragma once
// A scripted stand-in for the socket layer, for tests of the start-up sequence and the workers.
//
// Scripting: every operation succeeds until told otherwise (FailStartup, FailOpen, ...). HostName
// answers SetHostName's text, or -1 when it does not fit the caller's buffer with its NUL, as the
// real call does. SendToVia succeeds unless FailSend or FailSendVia(index) says otherwise, so that
// one adapter of several can fail.
//
// Receiving: ReceiveFrom (wait=true) blocks until the test pushes something (PushDatagram,
// PushInterrupted, PushFailure) or StopReceiving is called; WaitForDatagram waits the same way,
// up to its timeout. A pushed datagram carries the adapter it arrives on (0: not known). A pushed
// datagram longer than the caller's buffer comes back cut to the buffer. After
// StopReceiving every ReceiveFrom returns at once a Datagram of size 0, as the real shutdown does;
// the caller's own stop flag decides what that means. ReceiveFrom with wait=false answers NoData
// when nothing is queued.
//
// Observing: Calls() lists the operations in order by name ("Startup", "HostName",
// "ResolveName", "Open", "EnableBroadcast", "BindAny", "SendTo", "SendToVia",
// "EnableArrivalInterface", "WaitForDatagram", "ReceiveFrom", "StopReceiving", "Close"); Sent()
// the datagrams handed to SendTo and SendToVia with their destination and adapter (also those
// of a failing send, which are marked). WaitForSent and WaitForReceiving let a test
// wait for a worker thread without sleeping. OnSend runs a callback on the sender's thread after
// each SendTo, e.g. to push the device's answer.
//
// Every member is thread-safe: the workers call it from their threads while the test scripts
// and looks from the main thread.
//
//     FakeSocketOps ops;
//     ops.FailBind();
//     ... run the start-up ...
//     QCOMPARE(ops.CallNames(), QStringList({"Startup", ..., "BindAny"}));

#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "net/socketops.h"

namespace zendrika::test {

struct SentDatagram
{
    std::vector<std::uint8_t> bytes;
    Ipv4Endpoint to;
    InterfaceIndex via = 0; // the adapter SendToVia named; 0 for SendTo
    bool failed = false;    // the send answered false for it
};

class FakeSocketOps final : public SocketOps
{
public:
    static constexpr SocketHandle Handle = 7; // what OpenDatagramSocket hands out

    // --- scripting ---------------------------------------------------------------------------
    void FailStartup(bool fail = true);
    void FailOpen(bool fail = true);
    void FailBroadcast(bool fail = true);
    void FailBind(bool fail = true);
    void FailSend(bool fail = true);
    // SendToVia out of that adapter fails (a cable pulled, an adapter gone); others still send.
    // LastSendError then says "Network is unreachable", as Linux does for a pulled cable.
    void FailSendVia(InterfaceIndex index, bool fail = true);
    void FailArrivalInterface(bool fail = true);
    void FailHostName(bool fail = true);
    void FailResolve(bool fail = true);
    void SetHostName(std::string name); // default "zkpc"
    void OnSend(std::function<void(const SentDatagram &)> callback);

    // --- the receive queue -------------------------------------------------------------------
    void PushDatagram(std::vector<std::uint8_t> bytes, Ipv4Endpoint sender,
                      InterfaceIndex arrival = 0);
    // Queues them together, so that a waiting receiver finds them as one burst.
    void PushDatagrams(std::vector<std::vector<std::uint8_t>> datagrams, Ipv4Endpoint sender,
                       InterfaceIndex arrival = 0);
    void PushInterrupted();
    void PushFailure(int error);
    // Undoes StopReceiving, for a fixture that reuses the fake.
    void ResumeReceiving();

    // --- observing ---------------------------------------------------------------------------
    std::vector<std::string> Calls() const;
    QStringList CallNames() const;
    std::size_t CallCount(const std::string &name) const;
    std::vector<SentDatagram> Sent() const;
    // Pushed and not yet taken by a receive.
    std::size_t QueuedCount() const;
    bool Stopped() const;
    bool Closed() const;
    // True once at least count datagrams were sent, false when the timeout ran out first.
    bool WaitForSent(std::size_t count, std::chrono::milliseconds timeout);
    // True once some thread is blocked in ReceiveFrom or WaitForDatagram with nothing queued.
    bool WaitForReceiving(std::chrono::milliseconds timeout);

    // --- SocketOps ---------------------------------------------------------------------------
    bool Startup() override;
    int HostName(char *buffer, std::size_t size) override;
    bool ResolveName(const std::string &name) override;
    SocketHandle OpenDatagramSocket() override;
    bool EnableBroadcast(SocketHandle socket) override;
    bool BindAny(SocketHandle socket, std::uint16_t port) override;
    bool SendTo(SocketHandle socket, const std::uint8_t *data, std::size_t size,
                const Ipv4Endpoint &to) override;
    ReceiveResult ReceiveFrom(SocketHandle socket, std::uint8_t *buffer, std::size_t size,
                              bool wait) override;
    void StopReceiving(SocketHandle socket) override;
    void Close(SocketHandle socket) override;
    bool EnableArrivalInterface(SocketHandle socket) override;
    std::string LastSendError() override;
    bool SendToVia(SocketHandle socket, const std::uint8_t *data, std::size_t size,
                   const Ipv4Endpoint &to, InterfaceIndex interfaceIndex) override;
    bool WaitForDatagram(SocketHandle socket, int timeoutMilliseconds) override;

private:
    struct Queued
    {
        ReceiveStatus status = ReceiveStatus::Datagram;
        std::vector<std::uint8_t> bytes;
        Ipv4Endpoint sender;
        InterfaceIndex arrival = 0;
        int error = 0;
    };

    void Record(const char *name); // with m_mutex held
    void Push(Queued item);
    bool Send(const char *name, const std::uint8_t *data, std::size_t size, const Ipv4Endpoint &to,
              InterfaceIndex via);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_calls;
    std::vector<SentDatagram> m_sent;
    std::deque<Queued> m_queue;
    std::set<InterfaceIndex> m_failingAdapters;
    std::string m_lastSendError;
    std::function<void(const SentDatagram &)> m_onSend;
    std::string m_hostName = "zkpc";
    int m_waitingReceivers = 0;
    bool m_stopped = false;
    bool m_closed = false;
    bool m_failStartup = false;
    bool m_failOpen = false;
    bool m_failBroadcast = false;
    bool m_failBind = false;
    bool m_failSend = false;
    bool m_failArrival = false;
    bool m_failHostName = false;
    bool m_failResolve = false;
};

} // namespace zendrika::test
