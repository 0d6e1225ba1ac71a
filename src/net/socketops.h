#pragma once
// The socket operations the program relies on, behind one small interface so that the start-up
// sequence, the senders and the receive worker can run over the real stack or a scripted fake.
// Every call is complete in itself; one thread may block in ReceiveFrom while others send.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/ipv4.h"

namespace zendrika {

// Wide enough for a Windows SOCKET, which is pointer-sized; POSIX descriptors fit.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle InvalidSocket = -1;

// The kernel's index of a network adapter; 0 names none (or: not known).
using InterfaceIndex = std::uint32_t;

struct Ipv4Endpoint
{
    Ipv4Address address{};
    std::uint16_t port = 0;
};

enum class ReceiveStatus
{
    Datagram,    // one datagram was copied (cut to the buffer when longer)
    NoData,      // only when not waiting: nothing queued
    Interrupted, // a signal or a spurious wake-up; call again
    Failed       // a real socket failure
};

struct ReceiveResult
{
    ReceiveStatus status = ReceiveStatus::Failed;
    std::size_t size = 0;
    Ipv4Endpoint sender;
    int error = 0;                       // errno where status is Failed
    InterfaceIndex arrivalInterface = 0; // the adapter the datagram came in on; 0 when not known
};

class SocketOps
{
public:
    virtual ~SocketOps() = default;

    // The stack's start-up; always succeeds where sockets need no start-up.
    virtual bool Startup() = 0;
    // 0 and the NUL-terminated host name; -1 on any failure, a name that does not fit included.
    virtual int HostName(char *buffer, std::size_t size) = 0;
    // Whether the name resolves; nothing of the answer is used.
    virtual bool ResolveName(const std::string &name) = 0;

    virtual SocketHandle OpenDatagramSocket() = 0; // InvalidSocket on failure
    virtual bool EnableBroadcast(SocketHandle socket) = 0;
    // Binds to 0.0.0.0:port without any address-sharing option.
    virtual bool BindAny(SocketHandle socket, std::uint16_t port) = 0;
    virtual bool SendTo(SocketHandle socket, const std::uint8_t *data, std::size_t size,
                        const Ipv4Endpoint &to) = 0;
    // Blocks (when wait is true) until one datagram has arrived or StopReceiving wakes it.
    virtual ReceiveResult ReceiveFrom(SocketHandle socket, std::uint8_t *buffer, std::size_t size,
                                      bool wait) = 0;
    // Wakes a ReceiveFrom blocked on this socket; the caller decides what the wake-up means.
    virtual void StopReceiving(SocketHandle socket) = 0;
    virtual void Close(SocketHandle socket) = 0;
    // Asks the stack to report each datagram's arrival adapter (IP_PKTINFO); false on failure.
    virtual bool EnableArrivalInterface(SocketHandle socket) = 0;
    // Sends out of the adapter with that index, whatever the routing table says (IP_PKTINFO
    // with ipi_ifindex on sendmsg / WSASendMsg); false on failure.
    virtual bool SendToVia(SocketHandle socket, const std::uint8_t *data, std::size_t size,
                           const Ipv4Endpoint &to, InterfaceIndex interfaceIndex) = 0;
    // The system's own text for why the last SendTo or SendToVia of this thread failed ("Network
    // is unreachable"); empty where the platform cannot tell.
    virtual std::string LastSendError() { return {}; }
    // Waits up to timeoutMilliseconds (negative: without limit) until a datagram can be taken
    // without blocking or StopReceiving was called. True when a receive would not block.
    virtual bool WaitForDatagram(SocketHandle socket, int timeoutMilliseconds) = 0;
};

} // namespace zendrika
