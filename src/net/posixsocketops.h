#pragma once
// The socket operations over the system's own BSD sockets (IPv4 UDP). Stateless: every call acts
// on the handle it is given, so one thread may block in ReceiveFrom while others send.

#include "net/socketops.h"

namespace zendrika {

class PosixSocketOps final : public SocketOps
{
public:
    // What the device socket asks for, so that a burst of some thousands of replies waits in the
    // kernel until the receive thread takes it.
    static constexpr int ReceiveBufferBytes = 4 * 1024 * 1024;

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
    std::string LastSendError() override;
    bool WaitForDatagram(SocketHandle socket, int timeoutMilliseconds) override;
};

} // namespace zendrika
