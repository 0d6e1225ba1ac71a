#include "commission/watchroster.h"

#include <algorithm>

#include "commission/adapterchoice.h"

namespace zendrika {

record::RoundReach ReachOf(const std::vector<std::string> &sentVia, bool sent,
                           const std::vector<NetworkInterface> &adaptersNow)
{
    record::RoundReach reach;
    reach.everyone = sent && sentVia.empty();
    for (const NetworkInterface &adapter : adaptersNow) {
        if (CarriesSearch(adapter) &&
            std::find(sentVia.begin(), sentVia.end(), adapter.name) != sentVia.end())
            reach.adapters.insert(adapter.name);
    }
    return reach;
}

WatchRoster::WatchRoster(record::Presence::KnownLookup known, std::size_t capacity,
                         std::size_t room)
    : m_presence(std::move(known)), m_capacity(std::max<std::size_t>(capacity, 1)),
      m_room(std::clamp<std::size_t>(room, 1, m_capacity))
{}

void WatchRoster::MakeRoom(Heard &heard)
{
    while (!m_order.empty() && heard.forgotten.size() < m_room) {
        const MacAddress oldest = m_order.front();
        const auto entry = m_entries.find(oldest);
        // Heard longest ago, and yet in this round: so is every other.
        if (entry->second.round == m_round)
            break;
        m_order.pop_front();
        m_entries.erase(entry);
        m_presence.Forget(oldest);
        heard.forgotten.push_back(oldest);
    }
}

WatchRoster::Heard WatchRoster::Hear(const record::Sighting &device)
{
    Heard heard;
    const auto found = m_entries.find(device.mac);
    if (found != m_entries.end()) {
        if (found->second.round != m_round) {
            m_order.splice(m_order.end(), m_order, found->second.place);
            found->second.round = m_round;
            m_answered.push_back(device);
        }
        return heard;
    }
    if (m_entries.size() >= m_capacity)
        MakeRoom(heard);
    if (m_entries.size() >= m_capacity) {
        heard.kept = false;
        return heard;
    }
    m_order.push_back(device.mac);
    m_entries.emplace(device.mac, Entry{std::prev(m_order.end()), m_round});
    m_answered.push_back(device);
    return heard;
}

std::vector<record::WatchEvent> WatchRoster::EndRound(const std::string &time,
                                                      const record::RoundReach &reach)
{
    std::vector<record::WatchEvent> events = m_presence.Round(m_answered, time, reach);
    m_answered.clear();
    ++m_round;
    return events;
}

} // namespace zendrika
