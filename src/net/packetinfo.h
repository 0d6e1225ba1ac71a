#pragma once

// The IP_PKTINFO control message, the one way a datagram here names its adapter: attached to a
// send it makes the kernel send out of that adapter whatever the routing table says; read from a
// receive it tells the adapter the datagram came in on (once the socket has IP_PKTINFO set).
// Linux only. Holds only the message's buffer, which must outlive the sendmsg or recvmsg.

#include <netinet/in.h>
#include <sys/socket.h>

#include "net/socketops.h"

namespace zendrika {

class PacketInfoControl
{
public:
    // Gives a receive's `message` room for the message the kernel attaches.
    void AttachRoom(msghdr &message);
    // Attaches a message to a send's `message` that sends it out of `adapter`; the kernel picks
    // the source address (ipi_spec_dst stays 0).
    void AttachOutgoing(msghdr &message, InterfaceIndex adapter);
    // The adapter a received `message` came in on; 0 when the kernel attached no message.
    static InterfaceIndex ArrivalInterface(msghdr &message);

private:
    alignas(cmsghdr) unsigned char m_buffer[CMSG_SPACE(sizeof(in_pktinfo))] = {};
};

} // namespace zendrika
