#pragma once
// How a search compares with the record, for both faces: a device never recorded is new, a known
// one whose address, mask or name differs is changed, one as recorded is neither. Over a watch's
// rounds, a device that missed two rounds in a row (one lost datagram is no outage) is missing,
// and back when it answers again; a round that did not reach a device's adapter (a cable pulled,
// an adapter down) is no silent round for it. Pure rules; one owner, any thread.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "record/record.h"

namespace zendrika::record {

enum class Mark
{
    Neither,
    New,
    Changed
};

// `known` is the record's entry for the device's MAC, if any. The adapter is not compared: a
// device moved to another port of the PC is the same device at the same address.
Mark MarkOf(const KnownDevice *known, const Sighting &seen);
bool SameSettings(const Sighting &a, const Sighting &b);

enum class WatchEventKind
{
    New,     // never recorded, first heard now
    Seen,    // recorded before, first heard in this watch as it was
    Changed, // its address, mask or name is not what it was (`was`)
    Missing, // missed the rounds that make an outage
    Back     // answers again after being missing
};

// "new", "seen", "changed", "missing", "back".
const char *WatchEventName(WatchEventKind kind);

struct WatchEvent
{
    WatchEventKind kind = WatchEventKind::New;
    Sighting device;             // as heard now; Missing: as last heard
    std::optional<Sighting> was; // Changed: what it had
    std::string wasUntil;        // Changed: when it was last heard so; Missing: last heard
};

// Whom a round's search reached: the adapters it left by that were still up when its wait
// ended. Only a device it reached can have missed it.
struct RoundReach
{
    std::set<std::string> adapters;
    // Sent without a choice of adapter (the adapters could not be read): it reached everybody.
    bool everyone = false;

    // Whether a device last heard on that adapter was asked. One whose adapter is not known
    // (empty) was, when the round reached any adapter.
    bool Asked(const std::string &adapter) const;
};

class Presence
{
public:
    static constexpr int MissedRoundsForMissing = 2;
    // The record's entries of those MACs that it has (none without a record).
    using KnownLookup = std::function<std::map<Mac, KnownDevice>(const std::vector<Mac> &)>;

    // `known` is asked once a round, about the devices not heard before in this watch, before
    // the face writes the round to the record.
    explicit Presence(KnownLookup known = {});

    // One round's answers at `time`: the events, in the order the devices answered, then the
    // devices gone missing in MAC order. A device the round did not reach misses nothing.
    std::vector<WatchEvent> Round(const std::vector<Sighting> &answered, const std::string &time,
                                  const RoundReach &reach);

    // Drops what the watch knows of the device: heard again, it is judged as one not heard
    // before in this watch.
    void Forget(const Mac &mac);
    // Missing now, and since when (the last time it was heard); for greying a row.
    std::optional<std::string> MissingSince(const Mac &mac) const;
    // The devices heard in this watch and not forgotten.
    std::size_t Size() const { return m_devices.size(); }

private:
    struct State
    {
        Sighting last;
        std::string lastHeard;
        int missed = 0;
        bool missing = false;
    };
    void Heard(const Sighting &device, const KnownDevice *known, const std::string &time,
               std::vector<WatchEvent> &events);

    KnownLookup m_known;
    std::map<Mac, State> m_devices;
};

} // namespace zendrika::record
