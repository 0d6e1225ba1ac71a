#include "host/neighbourtableroom.h"

#include <algorithm>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace zendrika {

std::size_t NeighbourTableRoom(const NeighbourTableEntry &table)
{
    // The ceiling is gc_thresh2, not gc_thresh3: once the table holds thresh2 entries, every
    // new one forces a collection (at most every 5 s) that frees the oldest entries not updated
    // in the last 5 s, and those are this PC's idle live neighbours (its gateway first), long
    // before thresh3's "neighbour table overflow". A table whose thresh2 is missing or above
    // thresh3 is bounded by thresh3.
    std::size_t ceiling = table.thresh2;
    if (ceiling == 0 || (table.thresh3 != 0 && ceiling > table.thresh3))
        ceiling = table.thresh3;
    // An eighth of the ceiling (64 of Debian's 512), at least 16, stays free for what the PC
    // itself resolves while the round runs: a new connection, a neighbour on another adapter.
    const std::size_t headroom = std::max<std::size_t>(ceiling / 8, 16);
    if (table.entries + headroom >= ceiling)
        return 0;
    return ceiling - table.entries - headroom;
}

std::chrono::milliseconds NeighbourCollectionWait(const NeighbourTableEntry &table)
{
    // The periodic collection, which drops FAILED entries once the table holds thresh1, runs
    // every half base reachable time (15 s by default); one such period and some slack.
    const std::uint64_t period = table.baseReachableMs != 0 ? table.baseReachableMs / 2 : 15000;
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(period) + 5000);
}

std::size_t ProbeRoundSize(std::size_t room, std::size_t remaining, std::size_t largest)
{
    std::size_t size = std::max(room, SmallestProbeRound);
    if (largest != 0)
        size = std::min(size, largest);
    return std::min(size, remaining);
}

std::size_t ProbeRoomToWaitFor(std::size_t firstRound, std::size_t remaining)
{
    return std::min(remaining, std::max(SmallestProbeRound, firstRound / 2));
}

NeighbourTableEntry ReadNeighbourTable(NetlinkSocket &netlink)
{
    ndtmsg body{};
    body.ndtm_family = AF_INET;
    std::vector<NeighbourTableEntry> tables;
    if (netlink.DumpEntries(RTM_GETNEIGHTBL, body, ParseIpv4NeighbourTableMessage, tables) &&
        !tables.empty())
        return tables.front();
    // Every kernel since 2.6.17 answers; should one not, the defaults it was built with.
    NeighbourTableEntry defaults;
    defaults.thresh1 = 128;
    defaults.thresh2 = 512;
    defaults.thresh3 = 1024;
    defaults.baseReachableMs = 30000;
    return defaults;
}

} // namespace zendrika
