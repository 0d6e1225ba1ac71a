#include "commission/exchange.h"

#include <algorithm>

#include "commission/acknowledgement.h"

namespace zendrika {

bool IsUnconfigured(const DeviceRecord &record)
{
    return record.address == std::array<std::uint8_t, 4>{0, 0, 0, 0};
}

std::set<MacAddress> AmbiguousMacs(const std::vector<ListedDevice> &devices)
{
    std::set<MacAddress> seen;
    std::set<MacAddress> ambiguous;
    for (const ListedDevice &device : devices) {
        if (!seen.insert(device.record.mac).second)
            ambiguous.insert(device.record.mac);
    }
    return ambiguous;
}

void CommissioningExchange::BeginSearch(std::set<InterfaceIndex> acceptedAdapters)
{
    m_devices.clear();
    m_seen.Clear();
    m_roundAdapters.clear();
    m_unconfigured = 0;
    m_acceptedAdapters = std::move(acceptedAdapters);
    m_searching = true;
}

void CommissioningExchange::EndSearch()
{
    m_searching = false;
}

void CommissioningExchange::RequestSent(const SetRequestTexts &fields, InterfaceIndex adapter,
                                        ExchangeClock::time_point deadline)
{
    m_requests[SetRequestMac(fields)] = SentRequest{fields, adapter, deadline};
}

void CommissioningExchange::Withdraw(const MacAddress &mac)
{
    m_requests.erase(mac);
}

std::optional<ExchangeClock::time_point> CommissioningExchange::NextDeadline() const
{
    std::optional<ExchangeClock::time_point> earliest;
    for (const auto &[mac, request] : m_requests) {
        if (!earliest || request.deadline < *earliest)
            earliest = request.deadline;
    }
    return earliest;
}

std::vector<SentRequest> CommissioningExchange::TakeExpired(ExchangeClock::time_point now)
{
    std::vector<SentRequest> expired;
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        if (it->second.deadline <= now) {
            expired.push_back(std::move(it->second));
            it = m_requests.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(
        expired.begin(), expired.end(),
        [](const SentRequest &a, const SentRequest &b) { return a.deadline < b.deadline; });
    return expired;
}

ExchangeEvent CommissioningExchange::Take(const DecodedDatagram &datagram, InterfaceIndex arrival)
{
    ExchangeEvent event;
    switch (datagram.kind) {
    case DatagramKind::SearchReply:
        // The adapter filter comes before "each device once": with two adapters on one segment
        // the same reply arriving first on an adapter not asked for must not hide it when it
        // arrives on one that was.
        if (!m_searching || SearchFull() ||
            (!m_acceptedAdapters.empty() && m_acceptedAdapters.count(arrival) == 0) ||
            !m_seen.FirstTime(datagram.record)) {
            return event;
        }
        m_devices.push_back(ListedDevice{datagram.record, arrival});
        m_roundAdapters.insert(arrival);
        m_unconfigured += IsUnconfigured(datagram.record) ? 1U : 0U;
        event.kind = ExchangeEvent::Kind::NewDevice;
        event.device = m_devices.back();
        return event;
    case DatagramKind::Acknowledgement: {
        // Only the device a request awaits can end it, and only once: the request is gone after
        // its first acknowledgement, so a repeat (a second adapter, a device that answers twice)
        // finds nothing to end.
        const auto awaited = m_requests.find(datagram.record.mac);
        if (awaited == m_requests.end())
            return event;
        event.request = std::move(awaited->second);
        m_requests.erase(awaited);
        event.kind = AcknowledgementAgrees(datagram.record, event.request.fields)
                         ? ExchangeEvent::Kind::Agrees
                         : ExchangeEvent::Kind::Disagrees;
        event.device = ListedDevice{datagram.record, arrival};
        return event;
    }
    case DatagramKind::Ignored:
        break;
    }
    return event;
}

} // namespace zendrika
