#include "app/session/runcheckwatch.h"

#include <map>

#include "commission/adapterchoice.h"

namespace zendrika {

namespace {

// How often a given-up look is asked whether its probes have ended: each ends within one reading
// of the neighbour table, and the GUI thread must not wait for that.
constexpr int SettlingPollMs = 10;

} // namespace

RunCheckWatch::RunCheckWatch(AddressProber *prober, AddressProbeWorker *probe, Rows rows,
                             Adapters adapters, int searchWaitMs, QObject *parent)
    : QObject(parent), m_prober(prober), m_probe(probe), m_rows(std::move(rows)),
      m_adapters(std::move(adapters))
{
    m_searchTime.setSingleShot(true);
    m_searchTime.setInterval(searchWaitMs);
    connect(&m_searchTime, &QTimer::timeout, this, &RunCheckWatch::SearchDone);
    m_settling.setInterval(SettlingPollMs);
    connect(&m_settling, &QTimer::timeout, this, [this] {
        if (m_look == nullptr || m_look->Settled()) {
            m_settling.stop();
            TakeLook();
        }
    });
    if (m_probe != nullptr)
        connect(m_probe, &AddressProbeWorker::Checked, this, &RunCheckWatch::TakeChecked);
}

RunCheckWatch::~RunCheckWatch() = default;

void RunCheckWatch::Agreed(const AgreedAddress &device, InterfaceIndex adapter,
                           const std::vector<NetworkInterface> &adapters)
{
    if (m_prober == nullptr)
        return;
    if (m_look == nullptr)
        m_look = std::make_unique<LookProbe>(m_prober);
    std::vector<NetworkInterface> on;
    if (const NetworkInterface *found = FindAdapter(adapters, adapter); found != nullptr)
        on.push_back(*found);
    for (const ProbeTarget &target : LookTargets({device}, on, adapters))
        m_look->Add(target);
}

void RunCheckWatch::Begin(std::vector<AgreedAddress> agreed, bool single)
{
    Clear();
    if (agreed.empty()) {
        m_look.reset();
        return;
    }
    m_agreed = std::move(agreed);
    m_single = single;
    if (m_prober != nullptr) {
        // What no acknowledgement began: on every adapter whose subnet holds the address.
        if (m_look == nullptr)
            m_look = std::make_unique<LookProbe>(m_prober);
        const std::vector<NetworkInterface> adapters = m_adapters();
        for (const ProbeTarget &target : LookTargets(m_agreed, adapters, adapters))
            m_look->Add(target);
    }
    m_searchTime.start();
}

void RunCheckWatch::Clear()
{
    m_searchTime.stop();
    m_settling.stop();
    m_agreed.clear();
    m_searched.clear();
    m_tickets.clear();
    m_answers.clear();
}

void RunCheckWatch::Cancel()
{
    Clear();
    m_look.reset();
}

void RunCheckWatch::SearchDone()
{
    m_searched = m_rows();
    if (m_look == nullptr) {
        TakeLook();
        return;
    }
    // An address the wire has not answered for by now had no other holder answer.
    m_look->GiveUp();
    m_settling.start();
}

void RunCheckWatch::TakeLook()
{
    const std::unique_ptr<LookProbe> look =
        m_look != nullptr ? std::move(m_look) : std::make_unique<LookProbe>(nullptr);
    const LookAnswers answers = AnswersForLook(m_agreed, m_searched, *look, look->Finish());
    m_answers = answers.answers;
    if (m_probe != nullptr) {
        // Neither the listed devices nor a device of its own: the device itself is listed at its
        // address, and only the wire tells whether another MAC answers for it too.
        AddressCheckContext context;
        context.adapters = m_adapters();
        for (const auto &[adapter, addresses] : answers.late) {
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
    Clear();
    emit Judged(agreed, verdicts, single);
}

} // namespace zendrika
