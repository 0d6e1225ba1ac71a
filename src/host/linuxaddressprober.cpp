#include "host/linuxaddressprober.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

#include "host/neighbourtableroom.h"
#include "host/netlinksocket.h"
#include "net/packetinfo.h"
#include "net/uniquefd.h"

namespace zendrika {

namespace {

constexpr std::uint16_t DiscardPort = 9;
constexpr std::uint16_t Resolved = NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE;

// The adapter's IPv4 neighbour entries by address; false when the table cannot be read.
bool ReadNeighbours(NetlinkSocket &netlink, InterfaceIndex adapter,
                    std::map<Ipv4Address, NeighbourEntry> &table)
{
    ndmsg body{};
    body.ndm_family = AF_INET;
    std::vector<NeighbourEntry> entries;
    if (!netlink.DumpEntries(RTM_GETNEIGH, body, ParseIpv4NeighbourMessage, entries))
        return false;
    table.clear();
    for (NeighbourEntry &entry : entries) {
        if (static_cast<InterfaceIndex>(entry.index) == adapter)
            table[entry.address] = std::move(entry);
    }
    return true;
}

// Sends one empty datagram to the candidate's discard port out of the adapter. The IP_PKTINFO
// interface makes the kernel resolve and send on that adapter alone, whatever the routing table
// says. Unresolved datagrams wait in the kernel charged to their socket's send buffer, so a
// full buffer (EAGAIN, ENOBUFS) moves on to a fresh socket instead of waiting for the ARP
// answers; the sockets stay open until the probe ends.
bool SendOne(std::vector<UniqueFd> &sockets, InterfaceIndex adapter, const Ipv4Address &to)
{
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(DiscardPort);
    std::memcpy(&destination.sin_addr, to.data(), to.size());
    msghdr message{};
    message.msg_name = &destination;
    message.msg_namelen = sizeof destination;
    PacketInfoControl control;
    control.AttachOutgoing(message, adapter);

    for (int fresh = 0; fresh < 2; ++fresh) {
        if (sockets.empty() || fresh > 0) {
            UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
            if (!socket)
                return false;
            sockets.push_back(std::move(socket));
        }
        for (;;) {
            if (::sendmsg(sockets.back().Get(), &message, 0) == 0)
                return true;
            if (errno != EINTR)
                break;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS)
            return false;
    }
    return false;
}

// One candidate while its resolution runs.
struct Pending
{
    bool knownBefore = false;   // the table had an entry with a link-layer address before the send
    bool seenResolving = false; // INCOMPLETE (or a re-check's DELAY/PROBE) seen since the send
    bool recheckFailed = false; // the old entry's unicast re-check failed: broadcast once more
    bool failedBefore = false;  // the table held a FAILED entry (an earlier unanswered probe)
    bool restart = false;       // that entry is still FAILED with no resolution seen: send again
    bool restarted = false;     // sent again once for that
    bool done = false;
    std::chrono::steady_clock::time_point askedAt; // its last send
    std::vector<std::uint8_t> hardwareBefore;      // the link-layer address of that entry
    ProbeAnswer answer;
};

// Reads one entry (or its absence) into a candidate's answer, once it says something.
void Judge(Pending &candidate, const NeighbourEntry *entry)
{
    auto finish = [&](ProbeAnswer::Kind kind) {
        candidate.answer.kind = kind;
        candidate.done = true;
    };
    // An old entry's re-check asks only the link-layer address the cache had (unicast), so its
    // failure says that card is gone, not that nobody holds the address (a squatter under
    // another MAC, a device whose card was changed): the probe sends once more, which restarts
    // the now FAILED entry as a broadcast resolution. Only a broadcast resolution that fails
    // means no answer. A FAILED entry from before the first send (an earlier probe nobody
    // answered) is restarted by that send as a broadcast resolution; until that resolution has
    // been seen, FAILED is still the earlier outcome and says nothing about the address now.
    const auto unanswered = [&] {
        if (candidate.knownBefore)
            candidate.recheckFailed = true;
        else
            finish(ProbeAnswer::Kind::NoAnswer);
    };
    if (entry == nullptr) {
        // The kernel's garbage collector drops FAILED entries of a big table; an entry seen
        // resolving and then gone went that way.
        if (candidate.seenResolving)
            unanswered();
        return;
    }
    const std::uint16_t state = entry->state;
    const bool hasAddress = !entry->hardwareAddress.empty();
    if ((state & NUD_INCOMPLETE) != 0) {
        candidate.seenResolving = true;
    } else if ((state & NUD_FAILED) != 0) {
        if (candidate.failedBefore && !candidate.seenResolving)
            candidate.restart = !candidate.restarted;
        else
            unanswered();
    } else if ((state & NUD_NOARP) != 0) {
        finish(ProbeAnswer::Kind::Failed); // a link without ARP: nothing to learn here
    } else if (hasAddress && (state & (NUD_REACHABLE | NUD_PERMANENT)) != 0) {
        // REACHABLE: the holder confirmed it within the kernel's reachable time (seconds ago),
        // which is as fresh as an answer to this probe; PERMANENT: set by the administrator.
        candidate.answer.hardwareAddress = entry->hardwareAddress;
        finish(ProbeAnswer::Kind::InUse);
    } else if (hasAddress && (state & Resolved) != 0) {
        if (!candidate.knownBefore) {
            // Learned since the send: somebody answered.
            candidate.answer.hardwareAddress = entry->hardwareAddress;
            finish(ProbeAnswer::Kind::InUse);
        } else if (entry->hardwareAddress != candidate.hardwareBefore) {
            // The holder spoke for the address from another card since the send (its own ARP
            // request makes the entry STALE under the new address, ending the re-check).
            candidate.answer.hardwareAddress = entry->hardwareAddress;
            finish(ProbeAnswer::Kind::InUse);
        } else {
            // An old entry is not trusted: the send turned STALE into DELAY, and the kernel's
            // unicast re-check ends in REACHABLE or FAILED.
            candidate.seenResolving = candidate.seenResolving || (state & NUD_STALE) == 0;
        }
    }
}

// Probes again a candidate whose old entry failed its re-check, now as a fresh resolution;
// one that cannot be sent stays Failed.
void Reprobe(Pending &candidate, std::vector<UniqueFd> &sockets, InterfaceIndex adapter)
{
    candidate.recheckFailed = false;
    candidate.knownBefore = false;
    candidate.seenResolving = false;
    candidate.failedBefore = true; // the re-check left the entry FAILED
    candidate.askedAt = std::chrono::steady_clock::now();
    if (!SendOne(sockets, adapter, candidate.answer.address))
        candidate.done = true;
}

// Sends once more for a candidate whose earlier FAILED entry is still FAILED with no resolution
// seen since the send, so the kernel never asked the cable; if that send restarts nothing either,
// the candidate stays open and ends Failed, never free on the strength of an old outcome.
void Restart(Pending &candidate, std::vector<UniqueFd> &sockets, InterfaceIndex adapter)
{
    candidate.restart = false;
    candidate.restarted = true;
    candidate.askedAt = std::chrono::steady_clock::now();
    if (!SendOne(sockets, adapter, candidate.answer.address))
        candidate.done = true;
}

// Notes what the table knew of a candidate before its round sent anything.
void NoteBefore(Pending &candidate, const std::map<Ipv4Address, NeighbourEntry> &table)
{
    const auto before = table.find(candidate.answer.address);
    candidate.knownBefore = before != table.end() && !before->second.hardwareAddress.empty() &&
                            (before->second.state & (Resolved | NUD_PERMANENT)) != 0;
    candidate.failedBefore = before != table.end() && (before->second.state & NUD_FAILED) != 0;
    if (candidate.knownBefore)
        candidate.hardwareBefore = before->second.hardwareAddress;
}

// How long a fresh resolution runs before a probe given up on may end it: the kernel's first
// broadcast and the time it gives an answer before it asks again. A holder answers it within
// milliseconds; a second is room for one that was lost.
constexpr std::chrono::milliseconds FirstBroadcastTime{1000};

// Whether every candidate still open has had its first broadcast's time, none re-checking an
// entry the table had: what a probe given up on may end.
bool OnlyFreshOpen(const std::vector<Pending *> &round)
{
    const auto now = std::chrono::steady_clock::now();
    return std::none_of(round.begin(), round.end(), [&](const Pending *candidate) {
        return !candidate->done &&
               (candidate->knownBefore || now - candidate->askedAt < FirstBroadcastTime);
    });
}

// Sends for every candidate of a round, then reads the table until each has its answer, the time
// limit has passed or, once `giveUp` is set, only fresh resolutions are open. False when the table
// cannot be read or the probe was stopped.
bool ProbeRound(NetlinkSocket &netlink, InterfaceIndex adapter, const std::vector<Pending *> &round,
                const LinuxAddressProber::Timing &timing, const std::atomic<bool> &stop,
                const std::atomic<bool> &giveUp)
{
    // Read at the round's start, not the probe's: the kernel may have collected entries since.
    std::map<Ipv4Address, NeighbourEntry> table;
    if (!ReadNeighbours(netlink, adapter, table))
        return false;
    // The round's sockets close when it ends: by then each datagram was sent or dropped.
    std::vector<UniqueFd> sockets;
    for (Pending *candidate : round) {
        if (stop)
            return false;
        NoteBefore(*candidate, table);
        candidate->askedAt = std::chrono::steady_clock::now();
        if (!SendOne(sockets, adapter, candidate->answer.address))
            candidate->done = true; // stays Failed
    }

    const auto deadline = std::chrono::steady_clock::now() + timing.limit;
    for (;;) {
        if (stop || !ReadNeighbours(netlink, adapter, table))
            return false;
        bool open = false;
        for (Pending *candidate : round) {
            if (candidate->done)
                continue;
            const auto entry = table.find(candidate->answer.address);
            Judge(*candidate, entry == table.end() ? nullptr : &entry->second);
            if (candidate->recheckFailed)
                Reprobe(*candidate, sockets, adapter);
            if (candidate->restart)
                Restart(*candidate, sockets, adapter);
            open = open || !candidate->done;
        }
        if (!open || std::chrono::steady_clock::now() >= deadline ||
            (giveUp && OnlyFreshOpen(round)))
            return true;
        std::this_thread::sleep_for(timing.poll);
    }
}

// Sizes the rounds from the room the kernel's table has when each is about to start.
class RoundPlanner
{
public:
    // keptFull: whether an earlier wait for room ran out (others keep the table full), kept by
    // the prober across probes.
    RoundPlanner(NetlinkSocket &netlink, const LinuxAddressProber::Rounds &rounds,
                 std::atomic<bool> &keptFull)
        : m_netlink(netlink), m_rounds(rounds), m_keptFull(keptFull)
    {}

    // How many of the remaining candidates the next round takes. When the table lacks the room
    // worth a round (what a probe before this one, or this one's last round, left unanswered),
    // waits (polling) until the kernel has collected those entries; not once a wait has run
    // out, so that a table others keep full does not make every probe wait as well (the
    // kernel is collecting that one anyway), until room is seen again.
    std::size_t Next(std::size_t remaining, std::chrono::milliseconds poll,
                     const std::atomic<bool> &stop, const std::atomic<bool> &giveUp)
    {
        NeighbourTableEntry table = Figures();
        std::size_t room = NeighbourTableRoom(table);
        const std::size_t wanted = m_firstRound == 0 ? std::min(remaining, SmallestProbeRound)
                                                     : ProbeRoomToWaitFor(m_firstRound, remaining);
        if (room < wanted && !m_keptFull) {
            const auto until = std::chrono::steady_clock::now() + NeighbourCollectionWait(table);
            while (room < wanted && !stop && !giveUp && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(poll);
                table = Figures();
                room = NeighbourTableRoom(table);
            }
        }
        m_keptFull = room < wanted;
        const std::size_t size = ProbeRoundSize(room, remaining, m_rounds.largest);
        if (m_firstRound == 0)
            m_firstRound = size;
        return size;
    }

private:
    NeighbourTableEntry Figures()
    {
        return m_rounds.figures ? m_rounds.figures() : ReadNeighbourTable(m_netlink);
    }

    NetlinkSocket &m_netlink;
    const LinuxAddressProber::Rounds &m_rounds;
    std::atomic<bool> &m_keptFull;
    std::size_t m_firstRound = 0;
};

} // namespace

std::vector<ProbeAnswer> LinuxAddressProber::Probe(InterfaceIndex adapter,
                                                   const std::vector<Ipv4Address> &candidates)
{
    static const std::atomic<bool> never{false};
    return ProbeUntilGivenUp(adapter, candidates, never);
}

std::vector<ProbeAnswer>
LinuxAddressProber::ProbeUntilGivenUp(InterfaceIndex adapter,
                                      const std::vector<Ipv4Address> &candidates,
                                      const std::atomic<bool> &giveUp)
{
    std::vector<ProbeAnswer> answers(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        answers[i].address = candidates[i];
    if (candidates.empty() || adapter == 0)
        return answers;

    NetlinkSocket netlink;
    if (!netlink.Valid())
        return answers;
    // Each address once, however often it was asked for.
    std::map<Ipv4Address, Pending> pending;
    for (const Ipv4Address &address : candidates)
        pending[address].answer.address = address;
    std::vector<Pending *> order;
    for (auto &entry : pending)
        order.push_back(&entry.second);
    RoundPlanner planner(netlink, m_rounds, m_tableKeptFull);
    for (std::size_t next = 0; next < order.size() && !m_stop && !giveUp;) {
        const std::size_t size = planner.Next(order.size() - next, m_timing.poll, m_stop, giveUp);
        const std::vector<Pending *> round(order.begin() + static_cast<std::ptrdiff_t>(next),
                                           order.begin() +
                                               static_cast<std::ptrdiff_t>(next + size));
        if (!ProbeRound(netlink, adapter, round, m_timing, m_stop, giveUp))
            break;
        next += size;
    }

    for (ProbeAnswer &answer : answers) {
        const Pending &candidate = pending.at(answer.address);
        if (candidate.done)
            answer = candidate.answer;
    }
    return answers;
}

} // namespace zendrika
