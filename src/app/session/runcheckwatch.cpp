#include "app/session/runcheckwatch.h"

#include <map>

#include "commission/adapterchoice.h"

namespace zendrika {

RunCheckWatch::RunCheckWatch(AddressProbeWorker *probe, Rows rows, Adapters adapters,
                             int searchWaitMs, QObject *parent)
    : QObject(parent), m_probe(probe), m_rows(std::move(rows)), m_adapters(std::move(adapters))
{
    m_searchTime.setSingleShot(true);
    m_searchTime.setInterval(searchWaitMs);
    connect(&m_searchTime, &QTimer::timeout, this, &RunCheckWatch::SearchDone);
    if (m_probe != nullptr)
        connect(m_probe, &AddressProbeWorker::Checked, this, &RunCheckWatch::TakeChecked);
}

void RunCheckWatch::Begin(std::vector<AgreedAddress> agreed, bool single)
{
    Cancel();
    if (agreed.empty())
        return;
    m_agreed = std::move(agreed);
    m_single = single;
    m_searchTime.start();
}

void RunCheckWatch::Cancel()
{
    m_searchTime.stop();
    m_agreed.clear();
    m_searched.clear();
    m_tickets.clear();
    m_answers.clear();
}

void RunCheckWatch::SearchDone()
{
    m_searched = m_rows();
    std::map<MacAddress, InterfaceIndex> adapterOf;
    for (const ListedDevice &row : m_searched)
        adapterOf.emplace(row.record.mac, row.adapter);
    std::map<InterfaceIndex, std::vector<Ipv4Address>> byAdapter;
    for (const AgreedAddress &device : m_agreed) {
        const auto adapter = adapterOf.find(device.mac);
        if (adapter != adapterOf.end())
            byAdapter[adapter->second].push_back(device.address);
    }
    if (m_probe != nullptr) {
        // Neither the listed devices nor a device of its own: the device itself is listed at its
        // address, and only the wire tells whether another MAC answers for it too.
        AddressCheckContext context;
        context.adapters = m_adapters();
        for (const auto &[adapter, addresses] : byAdapter) {
            context.adapter = adapter;
            m_tickets.insert(m_probe->Check(context, addresses));
        }
    }
    if (m_tickets.empty())
        Judge();
}

void RunCheckWatch::TakeChecked(AddressProbeWorker::Ticket ticket, const AddressVerdicts &verdicts)
{
    if (m_tickets.erase(ticket) == 0)
        return;
    for (const AddressVerdict &verdict : verdicts) {
        if (verdict.use != AddressUse::OnTheWire)
            continue;
        ProbeAnswer answer;
        answer.address = verdict.address;
        answer.kind = ProbeAnswer::Kind::InUse;
        answer.hardwareAddress.assign(verdict.holder.begin(), verdict.holder.end());
        m_answers.push_back(answer);
    }
    if (m_tickets.empty())
        Judge();
}

void RunCheckWatch::Judge()
{
    const std::vector<AgreedAddress> agreed = m_agreed;
    const std::vector<RunVerdict> verdicts =
        VerifyRun(agreed, m_searched, m_answers, OwnAddresses(m_adapters()));
    const bool single = m_single;
    Cancel();
    emit Judged(agreed, verdicts, single);
}

} // namespace zendrika
