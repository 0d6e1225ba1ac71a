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

bool RoundReach::Asked(const std::string &adapter) const
{
    return everyone || (adapter.empty() ? !adapters.empty() : adapters.count(adapter) != 0);
}

Presence::Presence(KnownLookup known) : m_known(std::move(known)) {}

void Presence::Heard(const Sighting &device, const KnownDevice *known, const std::string &time,
                     std::vector<WatchEvent> &events)
{
    const auto found = m_devices.find(device.mac);
    if (found == m_devices.end()) {
        if (known == nullptr) {
            events.push_back(WatchEvent{WatchEventKind::New, device, std::nullopt, {}});
        } else if (!SameSettings(known->last, device)) {
            events.push_back(
                WatchEvent{WatchEventKind::Changed, device, known->last, known->lastSeen});
        } else {
            events.push_back(WatchEvent{WatchEventKind::Seen, device, std::nullopt, {}});
        }
        m_devices.emplace(device.mac, State{device, time, 0, false});
        return;
    }
    State &state = found->second;
    if (state.missing) {
        events.push_back(WatchEvent{WatchEventKind::Back, device, std::nullopt, {}});
    }
    if (!SameSettings(state.last, device)) {
        events.push_back(WatchEvent{WatchEventKind::Changed, device, state.last, state.lastHeard});
    }
    state = State{device, time, 0, false};
}

std::vector<WatchEvent> Presence::Round(const std::vector<Sighting> &answered,
                                        const std::string &time, const RoundReach &reach)
{
    std::vector<WatchEvent> events;
    std::vector<const Sighting *> firsts;
    std::vector<Mac> unheard;
    std::set<Mac> heard;
    for (const Sighting &device : answered) {
        // A device heard on two adapters is one device.
        if (heard.insert(device.mac).second) {
            firsts.push_back(&device);
            if (m_devices.count(device.mac) == 0) {
                unheard.push_back(device.mac);
            }
        }
    }
    const std::map<Mac, KnownDevice> known =
        m_known && !unheard.empty() ? m_known(unheard) : std::map<Mac, KnownDevice>{};
    for (const Sighting *device : firsts) {
        const auto entry = known.find(device->mac);
        Heard(*device, entry != known.end() ? &entry->second : nullptr, time, events);
    }
    for (auto &[mac, state] : m_devices) {
        if (heard.count(mac) != 0 || state.missing || !reach.Asked(state.last.adapter)) {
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

void Presence::Forget(const Mac &mac)
{
    m_devices.erase(mac);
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
