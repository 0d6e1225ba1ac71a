#pragma once
// The socket operations over Windows Sockets 2 (IPv4 UDP), with the same contract as the POSIX
// ones. Windows has no call that wakes a thread blocked in recvfrom (shutdown(SD_RECEIVE) does
// not), so every socket gets two events: one its arrivals set (WSAEventSelect, which also makes
// the socket non-blocking) and one StopReceiving sets; a waiting receive waits for either. Those
// events, and the socket's message-call entry points, are the only state: kept per handle from
// its first use until Close, under a lock. Every member is thread-safe; one thread may wait in
// ReceiveFrom or WaitForDatagram while others send.

#include <map>
#include <memory>
#include <mutex>

#include "net/socketops.h"

namespace zendrika {

class WinsockSocketOps final : public SocketOps
{
public:
    // What the device socket asks for, so that a burst of some thousands of replies waits in the
    // stack until the receive thread takes it.
    static constexpr int ReceiveBufferBytes = 4 * 1024 * 1024;

    WinsockSocketOps();
    ~WinsockSocketOps() override;
    WinsockSocketOps(const WinsockSocketOps &) = delete;
    WinsockSocketOps &operator=(const WinsockSocketOps &) = delete;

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
    bool SendToVia(SocketHandle socket, const std::uint8_t *data, std::size_t size,
                   const Ipv4Endpoint &to, InterfaceIndex interfaceIndex) override;
    bool WaitForDatagram(SocketHandle socket, int timeoutMilliseconds) override;
    std::string LastSendError() override;

private:
    struct SocketState;

    // The handle's state, made at its first use; null (and the socket error) when the handle is
    // not a socket or its events cannot be made.
    std::shared_ptr<SocketState> StateFor(SocketHandle socket, int &error);

    std::mutex m_mutex;
    std::map<SocketHandle, std::shared_ptr<SocketState>> m_states;
};

} // namespace zendrika
