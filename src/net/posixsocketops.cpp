#include "net/posixsocketops.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "net/nameresolution.h"
#include "net/packetinfo.h"

namespace zendrika {
namespace {

// Per thread, as errno is: the window and a worker may send at once.
thread_local int t_lastSendError = 0;

} // namespace

namespace {

sockaddr_in ToSockaddr(const Ipv4Address &address, std::uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    std::memcpy(&sa.sin_addr, address.data(), address.size());
    return sa;
}

Ipv4Endpoint FromSockaddr(const sockaddr_in &sa)
{
    Ipv4Endpoint endpoint;
    std::memcpy(endpoint.address.data(), &sa.sin_addr, endpoint.address.size());
    endpoint.port = ntohs(sa.sin_port);
    return endpoint;
}

// The descriptor inside a handle, which is wider than an int only for the sake of Windows.
int Fd(SocketHandle socket)
{
    return static_cast<int>(socket);
}

} // namespace

bool PosixSocketOps::Startup()
{
    return true;
}

int PosixSocketOps::HostName(char *buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return -1;
    std::memset(buffer, 0, size);
    if (::gethostname(buffer, size) != 0)
        return -1;
    // POSIX leaves it open whether a name that does not fit is cut short silently, with or
    // without a NUL. Only a terminated text of the kernel's full node name counts as success.
    const void *nul = std::memchr(buffer, '\0', size);
    if (nul == nullptr)
        return -1;
    utsname names{};
    if (::uname(&names) == 0 && std::strlen(names.nodename) != std::strlen(buffer))
        return -1;
    return 0;
}

bool PosixSocketOps::ResolveName(const std::string &name)
{
    return ResolvesToIpv4(name);
}

SocketHandle PosixSocketOps::OpenDatagramSocket()
{
    // CLOEXEC so that a browser started for a device's page does not inherit the socket and
    // keep port 24776 after we end.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return InvalidSocket;
    // A fleet answers a search all at once. The default receive buffer (about 212 KiB) holds
    // only some 255 small replies, and the kernel drops the rest before the receive thread can
    // take them. SO_RCVBUFFORCE may pass net.core.rmem_max where the process is privileged;
    // SO_RCVBUF is capped at it. Neither failing keeps the socket from working.
    const int bytes = ReceiveBufferBytes;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    return fd;
}

bool PosixSocketOps::EnableBroadcast(SocketHandle socket)
{
    const int on = 1;
    return ::setsockopt(Fd(socket), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

bool PosixSocketOps::BindAny(SocketHandle socket, std::uint16_t port)
{
    // Deliberately no SO_REUSEADDR/SO_REUSEPORT: a second copy of the program, or anything
    // else holding the port, must make this bind fail rather than share the datagrams.
    const sockaddr_in sa = ToSockaddr(AnyAddress, port);
    return ::bind(Fd(socket), reinterpret_cast<const sockaddr *>(&sa), sizeof sa) == 0;
}

bool PosixSocketOps::SendTo(SocketHandle socket, const std::uint8_t *data, std::size_t size,
                            const Ipv4Endpoint &to)
{
    const sockaddr_in sa = ToSockaddr(to.address, to.port);
    for (;;) {
        const ssize_t sent =
            ::sendto(Fd(socket), data, size, 0, reinterpret_cast<const sockaddr *>(&sa), sizeof sa);
        if (sent >= 0)
            return static_cast<std::size_t>(sent) == size;
        if (errno != EINTR) {
            t_lastSendError = errno;
            return false;
        }
    }
}

ReceiveResult PosixSocketOps::ReceiveFrom(SocketHandle socket, std::uint8_t *buffer,
                                          std::size_t size, bool wait)
{
    ReceiveResult result;
    sockaddr_in sa{};
    iovec data{buffer, size};
    msghdr message{};
    message.msg_name = &sa;
    message.msg_namelen = sizeof sa;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    // Room for the IP_PKTINFO message that EnableArrivalInterface asks the kernel to attach.
    PacketInfoControl control;
    control.AttachRoom(message);
    // A datagram longer than the buffer comes cut to it; no answer of the protocol is that long.
    const int flags = wait ? 0 : MSG_DONTWAIT;
    const ssize_t received = ::recvmsg(Fd(socket), &message, flags);
    if (received < 0) {
        const int error = errno;
        if (error == EINTR) {
            result.status = ReceiveStatus::Interrupted;
        } else if (error == EAGAIN || error == EWOULDBLOCK) {
            result.status = wait ? ReceiveStatus::Interrupted : ReceiveStatus::NoData;
        } else {
            result.status = ReceiveStatus::Failed;
            result.error = error;
        }
        return result;
    }
    result.status = ReceiveStatus::Datagram;
    result.size = static_cast<std::size_t>(received);
    if (sa.sin_family == AF_INET && message.msg_namelen >= sizeof sa)
        result.sender = FromSockaddr(sa);
    result.arrivalInterface = PacketInfoControl::ArrivalInterface(message);
    return result;
}

void PosixSocketOps::StopReceiving(SocketHandle socket)
{
    // On Linux close() does not wake a thread blocked in recvfrom on the same socket, but
    // shutdown(SHUT_RD) does: the receive returns 0 at once. On an unconnected UDP socket the
    // call answers ENOTCONN although it has marked the socket and woken the waiter, so its
    // result says nothing here.
    static_cast<void>(::shutdown(Fd(socket), SHUT_RD));
}

void PosixSocketOps::Close(SocketHandle socket)
{
    if (socket != InvalidSocket)
        ::close(Fd(socket));
}

bool PosixSocketOps::EnableArrivalInterface(SocketHandle socket)
{
    const int on = 1;
    return ::setsockopt(Fd(socket), IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0;
}

bool PosixSocketOps::SendToVia(SocketHandle socket, const std::uint8_t *data, std::size_t size,
                               const Ipv4Endpoint &to, InterfaceIndex interfaceIndex)
{
    // The kernel routes 255.255.255.255 by the default route, which on a laptop is the uplink,
    // not the cable to the devices. An IP_PKTINFO naming the interface makes this one datagram
    // leave through that adapter whatever the routing table says; with ipi_spec_dst left 0 the
    // kernel picks the source address (the adapter's own, or another's when it has none).
    sockaddr_in sa = ToSockaddr(to.address, to.port);
    iovec payload{const_cast<std::uint8_t *>(data), size};
    msghdr message{};
    message.msg_name = &sa;
    message.msg_namelen = sizeof sa;
    message.msg_iov = &payload;
    message.msg_iovlen = 1;
    PacketInfoControl control;
    control.AttachOutgoing(message, interfaceIndex);
    for (;;) {
        const ssize_t sent = ::sendmsg(Fd(socket), &message, 0);
        if (sent >= 0)
            return static_cast<std::size_t>(sent) == size;
        if (errno != EINTR) {
            t_lastSendError = errno;
            return false;
        }
    }
}

std::string PosixSocketOps::LastSendError()
{
    return t_lastSendError == 0 ? std::string() : std::string(std::strerror(t_lastSendError));
}

bool PosixSocketOps::WaitForDatagram(SocketHandle socket, int timeoutMilliseconds)
{
    // StopReceiving's shutdown(SHUT_RD) makes the socket readable (a receive then returns 0 at
    // once), so it ends this wait as it ends a blocked receive.
    pollfd entry{Fd(socket), POLLIN, 0};
    const int ready = ::poll(&entry, 1, timeoutMilliseconds < 0 ? -1 : timeoutMilliseconds);
    return ready > 0 && (entry.revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL)) != 0;
}

} // namespace zendrika
