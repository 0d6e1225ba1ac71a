/*
 * Opens an IPv4 UDP socket whose one port serves both directions: it is bound for receiving and is
 * also the destination of the broadcasts. Open has to succeed before the other calls, since it
 * supplies the descriptor and the port they rely on. Sends are retried through temporary
 * shortages, while a receive returns at once.
 */
#include "broadcastsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zendrika::devicesim {

BroadcastSocket::~BroadcastSocket()
{
    // An Open that failed after socket() leaves its descriptor set, and it is released here.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool BroadcastSocket::Open(std::uint16_t port, std::string &error)
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // Linux refuses sends to 255.255.255.255 without SO_BROADCAST (EACCES).
    const int on = 1;
    if (::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        error = std::string("SO_BROADCAST: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        error = "bind to port " + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    port_ = port;
    return true;
}

bool BroadcastSocket::Broadcast(const Bytes &datagram, bool persist,
                                const volatile std::sig_atomic_t &stop)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    // If stop is already set on entry, nothing is sent and the result is false.
    for (int attempt = 0; !stop; ++attempt) {
        const ssize_t sent = ::sendto(fd_, datagram.data(), datagram.size(), 0,
                                      reinterpret_cast<const sockaddr *>(&to), sizeof to);
        if (sent >= 0) {
            return true;
        }
        // Saved at once, because the later library calls may overwrite errno.
        const int sendError = errno;
        // A full queue shows as ENOBUFS on Linux rather than blocking, and poll does not wait
        // for it to drain, hence the short sleep on top of waiting for socket buffer room.
        const bool transient = sendError == ENOBUFS || sendError == EAGAIN || sendError == EINTR;
        // Without persist, attempts 0 to 199 may fail transiently and are retried; the 201st such
        // failure gives up. A non-transient error ends the loop even with persist.
        if (!transient || (!persist && attempt >= 200)) {
            std::fprintf(stderr, "zendrika-devicesim: send failed: %s\n", std::strerror(sendError));
            return false;
        }
        pollfd writable{fd_, POLLOUT, 0};
        ::poll(&writable, 1, 1);
        if (sendError == ENOBUFS) {
            ::usleep(200);
        }
    }
    return false;
}

bool BroadcastSocket::Receive(std::uint8_t *buffer, std::size_t size, ReceivedDatagram &received)
{
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // MSG_DONTWAIT affects this call only, not the socket's mode for sends. A datagram longer than
    // size is cut to fit, and an empty one still returns true with size 0.
    const ssize_t count = ::recvfrom(fd_, buffer, size, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr *>(&from), &fromLength);
    if (count < 0) {
        return false;
    }
    received.size = static_cast<std::size_t>(count);
    received.senderAddress = ntohl(from.sin_addr.s_addr);
    received.senderPort = ntohs(from.sin_port);
    return true;
}

} // namespace zendrika::devicesim
