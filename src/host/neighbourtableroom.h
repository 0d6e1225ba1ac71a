#pragma once
// How many candidates one probe round may resolve at once without the kernel's neighbour table
// collecting this PC's live neighbours to make room: the table's figures read over route netlink,
// and plain rules over them.

#include <chrono>
#include <cstddef>

#include "host/netlinksocket.h"
#include "host/rtnetlinkmessages.h"

namespace zendrika {

// The fewest candidates a round probes even when the table has no room left: a table already
// beyond its collection threshold is being collected by the kernel whatever the probe does, and
// a probe that never sent anything could never tell a free address.
constexpr std::size_t SmallestProbeRound = 32;

// The new entries the table takes before the kernel starts collecting it; 0 when it is full.
std::size_t NeighbourTableRoom(const NeighbourTableEntry &table);

// How long to wait for the kernel to collect a round's unanswered entries before the next.
std::chrono::milliseconds NeighbourCollectionWait(const NeighbourTableEntry &table);

// The candidates the next round takes of those remaining, given the room and a cap (0: none).
std::size_t ProbeRoundSize(std::size_t room, std::size_t remaining, std::size_t largest);

// The room worth waiting for before the next round, given the size of the first: half of it (or
// what remains), so that a table the first round filled is not then probed in crumbs.
std::size_t ProbeRoomToWaitFor(std::size_t firstRound, std::size_t remaining);

// The kernel's IPv4 neighbour table as a whole; the kernel's defaults when it cannot be read.
NeighbourTableEntry ReadNeighbourTable(NetlinkSocket &netlink);

} // namespace zendrika
