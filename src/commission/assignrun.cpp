#include "commission/assignrun.h"

#include <algorithm>
#include <string>

#include "protocol/textforms.h"

namespace zendrika {

namespace {

SetRequestTexts FieldsOf(const PlannedDevice &device)
{
    SetRequestTexts fields;
    fields.macText = DeviceMacText(device.device.record.mac);
    for (std::size_t i = 0; i < 4; ++i) {
        fields.address[i] = std::to_string(device.address[i]);
        fields.mask[i] = std::to_string(device.mask[i]);
    }
    fields.hostName = device.hostName;
    return fields;
}

} // namespace

// The limit is raised to at least 1, since with 0 NextToSend would hand out nothing and a filled
// queue would never drain.
AssignRun::AssignRun(CommissioningExchange &exchange, const AssignPlan &plan,
                     const AssignRequest &request, ExchangeClock::duration wait,
                     std::size_t outstanding)
    : m_exchange(exchange), m_wait(wait), m_limit(std::max<std::size_t>(outstanding, 1)),
      m_results(PlanResults(plan, request)), m_sends(plan.devices.size())
{
    std::set<MacAddress> macs;
    for (std::size_t i = 0; i < plan.devices.size(); ++i) {
        const PlannedDevice &device = plan.devices[i];
        if (!device.Planned()) {
            continue;
        }
        // Counted before the check below, because End counts refused devices as finished too;
        // Finished can then reach Total.
        ++m_total;
        // The plan lists each MAC once; a device is never queued twice all the same.
        if (!plan.Ready() || !macs.insert(device.device.record.mac).second) {
            End(i, AssignOutcome::NotSent);
            continue;
        }
        m_sends[i] = AssignSend{i, FieldsOf(device), device.device.adapter};
        m_queue.push_back(i);
    }
}

std::vector<AssignSend> AssignRun::NextToSend()
{
    std::vector<AssignSend> sends;
    // Handed-out requests take up room as well, so calling again before reporting cannot exceed
    // the limit: with a limit of 16, 10 outstanding and 4 handed out, 2 more go.
    while (!m_stopped && !m_queue.empty() && m_deadlines.size() + m_handedOut.size() < m_limit) {
        const std::size_t index = m_queue.front();
        m_queue.pop_front();
        m_handedOut.insert(index);
        sends.push_back(m_sends[index]);
    }
    return sends;
}

void AssignRun::Sent(std::size_t index, ExchangeClock::time_point now)
{
    // The erase doubles as a check: a repeated report, or an index not handed out, changes
    // nothing.
    if (m_handedOut.erase(index) == 0) {
        return;
    }
    const AssignSend &send = m_sends[index];
    const ExchangeClock::time_point deadline = now + m_wait;
    m_exchange.RequestSent(send.fields, send.adapter, deadline);
    m_deadlines[index] = deadline;
    m_byMac[m_results[index].mac] = index;
}

void AssignRun::SendFailed(std::size_t index)
{
    if (m_handedOut.erase(index) != 0) {
        End(index, AssignOutcome::SendFailed);
    }
}

std::optional<std::size_t> AssignRun::Take(const ExchangeEvent &event)
{
    if (event.kind != ExchangeEvent::Kind::Agrees && event.kind != ExchangeEvent::Kind::Disagrees) {
        return std::nullopt;
    }
    // Only outstanding devices are in m_byMac, so a second acknowledgement finds no entry and
    // cannot change a result.
    const auto found = m_byMac.find(event.device.record.mac);
    if (found == m_byMac.end()) {
        return std::nullopt; // a verdict on a request of someone else's
    }
    const std::size_t index = found->second;
    m_byMac.erase(found);
    m_deadlines.erase(index);
    if (event.kind == ExchangeEvent::Kind::Disagrees) {
        m_results[index].echo = event.device.record;
        End(index, AssignOutcome::Disagrees);
    } else {
        End(index, AssignOutcome::Configured);
    }
    return index;
}

std::vector<std::size_t> AssignRun::Expire(ExchangeClock::time_point now)
{
    return EndOutstanding(now, AssignOutcome::NoAnswer);
}

std::vector<std::size_t> AssignRun::GiveUp()
{
    return EndOutstanding(ExchangeClock::time_point::max(), AssignOutcome::SentNoVerdict);
}

std::vector<std::size_t> AssignRun::EndOutstanding(ExchangeClock::time_point now,
                                                   AssignOutcome outcome)
{
    std::vector<std::size_t> ended;
    for (auto it = m_deadlines.begin(); it != m_deadlines.end();) {
        if (it->second > now) {
            ++it;
            continue;
        }
        const std::size_t index = it->first;
        it = m_deadlines.erase(it);
        m_byMac.erase(m_results[index].mac);
        m_exchange.Withdraw(m_results[index].mac);
        End(index, outcome);
        ended.push_back(index);
    }
    return ended;
}

std::optional<ExchangeClock::time_point> AssignRun::NextDeadline() const
{
    std::optional<ExchangeClock::time_point> earliest;
    // The map is ordered by index, not by time, so every entry is looked at.
    for (const auto &[index, deadline] : m_deadlines) {
        if (!earliest || deadline < *earliest) {
            earliest = deadline;
        }
    }
    return earliest;
}

void AssignRun::Stop()
{
    m_stopped = true;
    // Handed-out requests are left alone; their Sent or SendFailed is still awaited.
    for (const std::size_t index : m_queue) {
        End(index, AssignOutcome::NotSent);
    }
    m_queue.clear();
}

bool AssignRun::Done() const
{
    return m_queue.empty() && m_handedOut.empty() && m_deadlines.empty();
}

// Must run once per device, or m_finished overcounts; callers ensure this by taking the index out
// of the container it waited in.
void AssignRun::End(std::size_t index, AssignOutcome outcome)
{
    m_results[index].outcome = outcome;
    ++m_finished;
}

} // namespace zendrika
