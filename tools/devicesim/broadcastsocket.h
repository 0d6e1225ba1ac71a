#pragma once
// The simulator's one UDP socket: bound to 0.0.0.0:port with broadcasting allowed, sending every
// datagram to 255.255.255.255 as a device without an address must. Owned by the main loop;
// closed by the destructor.

#include "protocol/datagram.h"

#include <csignal>
#include <cstdint>
#include <string>

namespace zendrika::devicesim {

struct ReceivedDatagram
{
    std::size_t size = 0;
    std::uint32_t senderAddress = 0; // host byte order
    std::uint16_t senderPort = 0;
};

class BroadcastSocket
{
public:
    BroadcastSocket() = default;
    ~BroadcastSocket();
    BroadcastSocket(const BroadcastSocket &) = delete;
    BroadcastSocket &operator=(const BroadcastSocket &) = delete;

    // False with `error` set when the socket cannot be opened or bound.
    bool Open(std::uint16_t port, std::string &error);
    int Descriptor() const { return fd_; }

    // Retries while the kernel has no buffer room; gives up only when `stop` becomes set, or,
    // unless `persist`, after a short while. False when the datagram was not sent.
    bool Broadcast(const Bytes &datagram, bool persist, const volatile std::sig_atomic_t &stop);
    // Non-blocking; false when nothing is queued.
    bool Receive(std::uint8_t *buffer, std::size_t size, ReceivedDatagram &received);

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace zendrika::devicesim
