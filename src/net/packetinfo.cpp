#include "net/packetinfo.h"

#include <cstring>

namespace zendrika {

void PacketInfoControl::AttachRoom(msghdr &message)
{
    message.msg_control = m_buffer;
    message.msg_controllen = sizeof m_buffer;
}

void PacketInfoControl::AttachOutgoing(msghdr &message, InterfaceIndex adapter)
{
    AttachRoom(message);
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(adapter);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
}

InterfaceIndex PacketInfoControl::ArrivalInterface(msghdr &message)
{
    InterfaceIndex arrival = 0;
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            arrival = static_cast<InterfaceIndex>(info.ipi_ifindex);
        }
    }
    return arrival;
}

} // namespace zendrika
