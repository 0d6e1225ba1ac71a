#pragma once
// What a watch remembers between its rounds, for both faces: every device heard in it, with the
// events its rounds come to (record/marks.h), within a bound. A flood of invented MACs would
// otherwise grow the window's table and the memory of who answered without end. Past the bound
// the devices heard longest ago are forgotten first, never one heard in the current round, so a
// real device that answers every round stays however many others come and go. The bound is a
// round's most (the table's rows), so the devices of one round always fit. A device forgotten and
// heard again is judged as one not heard before in this watch. Not thread-safe: one owner (the
// GUI thread, or the command line's loop).

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commission/exchange.h"
#include "host/networkinterfaces.h"
#include "record/marks.h"

namespace zendrika {

// Whom a search reached, judged when its wait is over: the adapters it left by (`sentVia`) that
// still carry a search now (`adaptersNow`, read again); a cable pulled during the wait took the
// answers with it. A search that went out (`sent`) by no adapter in particular went by the
// routing table, which reaches everybody it can.
record::RoundReach ReachOf(const std::vector<std::string> &sentVia, bool sent,
                           const std::vector<NetworkInterface> &adaptersNow);

class WatchRoster
{
public:
    static constexpr std::size_t DefaultCapacity = MaxListedDevices;

    // `known` as record::Presence takes it. At most `capacity` devices are remembered; when a new
    // one finds no room, up to `room` of those heard longest ago go at once, so that a table drops
    // their rows in few passes rather than one at a time.
    explicit WatchRoster(record::Presence::KnownLookup known = {},
                         std::size_t capacity = DefaultCapacity,
                         std::size_t room = DefaultCapacity / 16);

    struct Heard
    {
        bool kept = true;                  // false: every device remembered answered in this round
        std::vector<MacAddress> forgotten; // made room for it, heard longest ago first
    };
    // A device answered in the current round (its first answer in the round counts).
    Heard Hear(const record::Sighting &device);
    // Ends the current round: the events of the devices heard in it, and of those it reached
    // that stayed silent. The next Hear belongs to the next round.
    std::vector<record::WatchEvent> EndRound(const std::string &time,
                                             const record::RoundReach &reach);

    bool Remembers(const MacAddress &mac) const { return m_entries.count(mac) != 0; }
    std::optional<std::string> MissingSince(const MacAddress &mac) const
    {
        return m_presence.MissingSince(mac);
    }
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::list<MacAddress>::iterator place;
        std::uint64_t round = 0; // the last round it answered in
    };
    void MakeRoom(Heard &heard);

    record::Presence m_presence;
    std::size_t m_capacity;
    std::size_t m_room;
    std::uint64_t m_round = 1;
    std::list<MacAddress> m_order; // heard longest ago first
    std::map<MacAddress, Entry> m_entries;
    std::vector<record::Sighting> m_answered; // this round's, each device once
};

} // namespace zendrika
