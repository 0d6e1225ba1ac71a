#include "record/marks.h"

#include <set>

namespace zendrika::record {

bool SameSettings(const Sighting &a, const Sighting &b)
{
    return a.address == b.address && a.mask == b.mask && a.hostName == b.hostName;
}

Mark MarkOf(const KnownDevice *known, const Sighting &seen)
{
    if (known == nullptr) {
        return Mark::New;
    }
    return SameSettings(known->last, seen) ? Mark::Neither : Mark::Changed;
}

const char *WatchEventName(WatchEventKind kind)
{
    switch (kind) {
    case WatchEventKind::New:
        return "new";
    case WatchEventKind::Seen:
        return "seen";
    case WatchEventKind::Changed:
        return "changed";
    case WatchEventKind::Missing:
        return "missing";
    case WatchEventKind::Back:
        break;
    }
    return "back";
}

Presence::Presence(std::map<Mac, KnownDevice> known)
{
    for (auto &[mac, device] : known) {
        State state;
        state.last = std::move(device.last);
        state.lastHeard = std::move(device.lastSeen);
        m_devices.emplace_hint(m_devices.end(), mac, std::move(state));
    }
}

void Presence::Heard(const Sighting &device, const std::string &time,
                     std::vector<WatchEvent> &events)
{
    const auto found = m_devices.find(device.mac);
    if (found == m_devices.end()) {
        events.push_back(WatchEvent{WatchEventKind::New, device, std::nullopt, {}});
        m_devices.emplace(device.mac, State{device, time, true, 0, false});
        return;
    }
    State &state = found->second;
    if (state.missing) {
        events.push_back(WatchEvent{WatchEventKind::Back, device, std::nullopt, {}});
    }
    if (!SameSettings(state.last, device)) {
        events.push_back(WatchEvent{WatchEventKind::Changed, device, state.last, state.lastHeard});
    } else if (!state.heardInWatch) {
        events.push_back(WatchEvent{WatchEventKind::Seen, device, std::nullopt, {}});
    }
    state = State{device, time, true, 0, false};
}

std::vector<WatchEvent> Presence::Round(const std::vector<Sighting> &answered,
                                        const std::string &time)
{
    std::vector<WatchEvent> events;
    std::set<Mac> heard;
    for (const Sighting &device : answered) {
        // A device heard on two adapters is one device.
        if (heard.insert(device.mac).second) {
            Heard(device, time, events);
        }
    }
    for (auto &[mac, state] : m_devices) {
        if (!state.heardInWatch || heard.count(mac) != 0 || state.missing) {
            continue;
        }
        if (++state.missed >= MissedRoundsForMissing) {
            state.missing = true;
            events.push_back(
                WatchEvent{WatchEventKind::Missing, state.last, std::nullopt, state.lastHeard});
        }
    }
    return events;
}

std::optional<std::string> Presence::MissingSince(const Mac &mac) const
{
    const auto found = m_devices.find(mac);
    if (found == m_devices.end() || !found->second.missing) {
        return std::nullopt;
    }
    return found->second.lastHeard;
}

} // namespace zendrika::record
