#pragma once
// How a search compares with the record, for both faces: a device never recorded is new, a known
// one whose address, mask or name differs is changed, one as recorded is neither. Over a watch's
// rounds, a device that missed two rounds in a row (one lost datagram is no outage) is missing,
// and back when it answers again. Pure rules; one owner, any thread.

#include <map>
#include <optional>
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

class Presence
{
public:
    static constexpr int MissedRoundsForMissing = 2;

    // `known`: the record's devices before the first round (empty without a record).
    explicit Presence(std::map<Mac, KnownDevice> known = {});

    // One round's answers at `time`: the events, in the order the devices answered, then the
    // devices gone missing in MAC order.
    std::vector<WatchEvent> Round(const std::vector<Sighting> &answered, const std::string &time);

    // Missing now, and since when (the last time it was heard); for greying a row.
    std::optional<std::string> MissingSince(const Mac &mac) const;

private:
    struct State
    {
        Sighting last;
        std::string lastHeard;
        bool heardInWatch = false;
        int missed = 0;
        bool missing = false;
    };
    void Heard(const Sighting &device, const std::string &time, std::vector<WatchEvent> &events);

    std::map<Mac, State> m_devices;
};

} // namespace zendrika::record
