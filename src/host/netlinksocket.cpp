#include "host/netlinksocket.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace zendrika {

namespace {

// Large enough for any one dump datagram: the kernel fills at most 32 KiB per datagram
// (less when the reader's buffer is smaller, so a bigger one only saves round trips).
constexpr std::size_t ReceiveBufferSize = 64 * 1024;

constexpr std::size_t Align4(std::size_t length)
{
    return (length + 3u) & ~std::size_t{3};
}

} // namespace

NetlinkSocket::NetlinkSocket() : m_buffer(ReceiveBufferSize)
{
    UniqueFd fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!fd)
        return;
    // The kernel answers a dump at once; the timeout only keeps a broken stack from hanging
    // the start-up for ever.
    timeval timeout{};
    timeout.tv_sec = 5;
    if (::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0)
        return;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK; // nl_pid 0: the kernel picks a free port id
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0)
        return;
    socklen_t length = sizeof local;
    if (::getsockname(fd.Get(), reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return;
    m_portId = local.nl_pid;
    // Sequence numbers start somewhere unpredictable so that stale answers to an earlier
    // socket with the same port id cannot be taken for ours.
    m_sequence = static_cast<std::uint32_t>(::time(nullptr));
    m_fd = std::move(fd);
}

DumpStatus NetlinkSocket::Dump(std::uint16_t type, const void *body, std::size_t bodySize,
                               const std::function<void(const NetlinkMessage &)> &visit)
{
    if (!Valid())
        return DumpStatus::Failed;

    const std::uint32_t sequence = ++m_sequence;
    const std::size_t headerSize = Align4(sizeof(nlmsghdr));
    // Dump requests carry one small family header; a fixed buffer also keeps GCC's optimiser
    // from imagining a null vector here.
    std::array<std::uint8_t, 64> request{};
    if (headerSize + Align4(bodySize) > request.size())
        return DumpStatus::Failed;
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(headerSize + bodySize);
    header.nlmsg_type = type;
    header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    header.nlmsg_seq = sequence;
    header.nlmsg_pid = m_portId;
    std::memcpy(request.data(), &header, sizeof header);
    std::memcpy(request.data() + headerSize, body, bodySize);

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent = -1;
    do {
        sent = ::sendto(m_fd.Get(), request.data(), header.nlmsg_len, 0,
                        reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(header.nlmsg_len))
        return DumpStatus::Failed;

    bool inconsistent = false;
    for (;;) {
        sockaddr_nl from{};
        socklen_t fromLength = sizeof from;
        // MSG_TRUNC: the answer is the datagram's full length, so a cut one is seen as such
        // instead of being parsed half.
        const ssize_t received = ::recvfrom(m_fd.Get(), m_buffer.data(), m_buffer.size(), MSG_TRUNC,
                                            reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return DumpStatus::Failed;
        }
        if (static_cast<std::size_t>(received) > m_buffer.size())
            return DumpStatus::Failed;
        // Only the kernel (port 0) speaks for the routing tables; anything else is ignored.
        if (from.nl_family != AF_NETLINK || from.nl_pid != 0)
            continue;

        const auto messages =
            SplitNetlinkMessages(m_buffer.data(), static_cast<std::size_t>(received));
        if (!messages)
            return DumpStatus::Failed;
        for (const NetlinkMessage &message : *messages) {
            // Left-overs of an earlier, abandoned request are skipped, not mistaken for ours.
            if (message.sequence != sequence || message.portId != m_portId)
                continue;
            if ((message.flags & NLM_F_DUMP_INTR) != 0)
                inconsistent = true;
            if (message.type == NLMSG_ERROR)
                return DumpStatus::Failed; // a dump is never acknowledged: any error is one
            if (message.type == NLMSG_DONE) {
                if (NetlinkMessageError(message) < 0)
                    return DumpStatus::Failed;
                return inconsistent ? DumpStatus::Inconsistent : DumpStatus::Done;
            }
            if (message.type == NLMSG_NOOP || message.type == NLMSG_OVERRUN)
                continue;
            visit(message);
        }
    }
}

} // namespace zendrika
