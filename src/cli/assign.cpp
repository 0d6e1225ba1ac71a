#include "cli/assign.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "cli/devicesession.h"
#include "cli/earlyprobe.h"
#include "cli/runcheck.h"
#include "commission/assignplan.h"
#include "commission/assignresults.h"
#include "commission/assignrun.h"
#include "commission/fieldtext.h"
#include "commission/listwriters.h"
#include "commission/planrows.h"
#include "commission/subnet.h"
#include "protocol/textforms.h"

namespace zendrika::cli {

namespace {

constexpr const char *Prefix = "zendrika-cli: ";

using Mac = std::array<std::uint8_t, 6>;

// The range plan's devices as plan rows, each with its check.
struct JudgedRows : RangeRows
{
    std::vector<CheckedRow> checked;
};

class Assignment
{
public:
    Assignment(const Invocation &invocation, CliPlatform &platform, Recording &recording,
               std::ostream &out, std::ostream &err)
        : m_in(invocation), m_platform(platform), m_out(out), m_err(err), m_session(platform),
          m_early(platform.addressProber.get()), m_record(recording.Get())
    {
        m_session.JournalActsIn(&recording.Journal());
    }

    int Run();

private:
    ListFormat Format() const
    {
        return m_in.format.value_or(m_platform.outputIsTerminal ? ListFormat::Table
                                                                : ListFormat::Csv);
    }
    std::optional<int> Search(std::vector<FoundDevice> &found);
    // Begins probing the candidates on the adapters searched while the search waits for answers.
    void ProbeEarly(const std::vector<NetworkInterface> &searched);
    // The devices the request names, from those that answered; rows for named ones that did not.
    std::optional<int> Choose(const std::vector<FoundDevice> &found,
                              std::vector<ListedDevice> &listed, AssignRequest &request,
                              std::vector<AssignResult> &missing);
    std::optional<int> ChooseUnconfigured(const std::vector<FoundDevice> &found,
                                          const std::vector<ListedDevice> &listed,
                                          AssignRequest &request);
    std::optional<int> ChooseNamed(const std::vector<ListedDevice> &listed, AssignRequest &request,
                                   std::vector<AssignResult> &missing);
    // Checks the candidate addresses on the wire and plans with what the checks found.
    std::optional<int> Plan(AssignRequest &request, const std::vector<ListedDevice> &listed,
                            AssignPlan &plan);
    // The planned devices as rows, judged by the rules every plan of many devices goes through.
    JudgedRows JudgeRows(const AssignPlan &plan, const AssignRequest &request,
                         const std::vector<ListedDevice> &listed) const;
    std::vector<AssignResult> DryRun(const AssignPlan &plan, const AssignRequest &request,
                                     const JudgedRows &rows) const;
    std::vector<AssignResult> SendSendable(const AssignPlan &plan, const AssignRequest &request,
                                           const JudgedRows &rows);
    // Sends the rows that may go and looks again at what it configured; the results, in the
    // plan's order.
    std::vector<AssignResult> Send(const AssignPlan &plan, const AssignRequest &request,
                                   const JudgedRows &rows);
    // The exit code the rows come to; how many were configured, on standard error, unless all.
    int Report(const std::vector<AssignResult> &results);
    int ExitOnInterruption() const
    {
        return m_platform.interruption != nullptr ? m_platform.interruption->ExitCode() : 0;
    }
    // A line on a terminal's standard error that the next one overwrites.
    void Progress(const std::string &text)
    {
        if (m_platform.errorIsTerminal) {
            m_err << "\r\x1b[K" << text << std::flush;
        }
    }
    int Fail(int code, const std::string &message)
    {
        Progress("");
        m_err << Prefix << message << "\n";
        return code;
    }

    const Invocation &m_in;
    CliPlatform &m_platform;
    std::ostream &m_out;
    std::ostream &m_err;
    DeviceSession m_session;
    EarlyProbe m_early;
    record::Record *m_record; // the record the search's rounds went into; may be null
    record::RecordedHolders m_holders;
    std::map<Ipv4Address, record::RecordedHolder> m_skipped; // range addresses stepped over
};

std::optional<int> Assignment::Search(std::vector<FoundDevice> &found)
{
    std::string error;
    if (!m_session.Open(error)) {
        return Fail(ExitFailure, error);
    }
    // The search runs its full time even when every device named has answered: a configured
    // device that answers late holds its address all the same, and a second device answering
    // with a named MAC makes that MAC ambiguous.
    Progress("Searching...");
    m_session.WhenSearchSent(
        [this](const std::vector<NetworkInterface> &searched) { ProbeEarly(searched); });
    switch (m_session.Search(DefaultSearchWaitSeconds, m_in.adapters, nullptr, found, error)) {
    case DeviceSession::SearchStatus::Sent:
        return std::nullopt;
    case DeviceSession::SearchStatus::UnknownAdapter:
        return Fail(ExitUsage, error);
    case DeviceSession::SearchStatus::NothingSent:
        break;
    }
    return Fail(ExitFailure, error);
}

void Assignment::ProbeEarly(const std::vector<NetworkInterface> &searched)
{
    AssignRequest early;
    early.first = m_in.address;
    early.mask = m_in.mask;
    early.adapters = m_platform.interfaceSource->Interfaces();
    std::string error;
    const std::optional<std::string> pattern = ReadNamePattern(m_in.namePattern, error);
    early.namePattern = pattern.value_or("");
    // A request the plan refuses whatever the devices asks the wire nothing.
    if (!pattern || PlanAssignment(early).error != PlanError::NothingToAssign) {
        return;
    }
    // How many devices will need an address is known only once the search is over: for all the
    // unconfigured ones, a probe round's worth.
    const std::size_t devices =
        m_in.allUnconfigured ? FreeAddressSearch::DefaultRoundSize : m_in.macs.size();
    m_early.Start(AddressesToProbeEarly(early, searched, devices));
}

// Why the checks stop a row at its address: what a range plan runs into only when the wire or
// the adapters disagree with what it was planned on.
std::string RowRefusalText(const PlanRow &row, const CheckedRow &checked)
{
    const std::string address = DottedDecimalText(row.address);
    switch (checked.check) {
    case RowCheck::AddressTwice:
        return "device " + std::to_string(checked.otherLine) + " of the plan gets " + address +
               " as well";
    case RowCheck::NotHostAddress:
        return address + " is no host address of its subnet";
    case RowCheck::OffAdapterSubnet:
        return "the mask " + DottedDecimalText(row.mask) + " puts " + address +
               " on a subnet without its adapter's address";
    case RowCheck::InUse:
        return address + " is in use";
    case RowCheck::LastSeenHeld:
        return address + " is " + LastSeenHeldText(*checked.recorded);
    default:
        return {};
    }
}

// The result of a row the checks do not let go; a row that may go yields nothing.
std::optional<AssignResult> RefusedResult(const PlanRow &row, const CheckedRow &checked)
{
    if (checked.Sendable()) {
        return std::nullopt;
    }
    AssignResult result;
    result.mac = row.mac;
    if (checked.check == RowCheck::AmbiguousMac) {
        // The request would reach both; --force does not change that.
        result.outcome = AssignOutcome::AmbiguousMac;
        result.reason = "another device answers with this MAC, so it would take the "
                        "request as well";
        return result;
    }
    result.address = row.address;
    result.mask = row.mask;
    result.hostName = row.hostName;
    switch (checked.check) {
    case RowCheck::NotChecked:
        // Unchecked is not free, unless --force.
        result.outcome = AssignOutcome::NotChecked;
        result.reason = "the network did not tell whether its address is free (--force "
                        "sends it unchecked)";
        break;
    case RowCheck::InUse:
        result.outcome = AssignOutcome::InUseSkipped;
        break;
    case RowCheck::AddressTwice:
        result.outcome = AssignOutcome::LeftOut;
        result.reason = RowRefusalText(row, checked);
        break;
    default:
        result.outcome = AssignOutcome::LeftOut;
        result.reason = RowRefusalText(row, checked) + " (--force sends it anyway)";
        break;
    }
    return result;
}

JudgedRows Assignment::JudgeRows(const AssignPlan &plan, const AssignRequest &request,
                                 const std::vector<ListedDevice> &listed) const
{
    JudgedRows judged;
    static_cast<RangeRows &>(judged) = RangePlanRows(plan);
    RowRules rules;
    rules.force = m_in.force;
    judged.checked =
        CheckRows(judged.rows, listed, request.adapters, RangePlanVerdicts(plan), rules);
    MarkRecordedHolders(judged.rows, judged.checked, m_holders, rules);
    // The range went past the addresses a device switched off still holds: said, so that the
    // gap in the range is explained.
    std::uint32_t last = 0;
    for (const PlanRow &row : judged.rows) {
        last = std::max(last, Ipv4Number(row.address));
    }
    for (const auto &[address, holder] : m_skipped) {
        if (Ipv4Number(address) >= Ipv4Number(request.first) && Ipv4Number(address) <= last) {
            m_err << Prefix << "skipping " << DottedDecimalText(address) << ": "
                  << TerminalSafeText(LastSeenHeldText(holder)) << " (--force gives it)\n";
        }
    }
    return judged;
}

std::optional<int> Assignment::Choose(const std::vector<FoundDevice> &found,
                                      std::vector<ListedDevice> &listed, AssignRequest &request,
                                      std::vector<AssignResult> &missing)
{
    request.first = m_in.address;
    request.mask = m_in.mask;
    for (const FoundDevice &device : found) {
        listed.push_back(ListedDevice{device.record, device.adapterIndex});
        if (!IsUnconfigured(device.record)) {
            request.inUse.insert(device.record.address);
        }
    }
    // What the record saw held within --record-days, this search included: a device switched
    // off keeps its address, and the range steps over it unless --force.
    if (m_record != nullptr) {
        m_holders = record::RecordedHolders::Read(*m_record, m_in.recordDays,
                                                  std::chrono::system_clock::now());
    }
    for (const auto &[address, holder] : m_holders.Newest()) {
        if (!m_in.force && request.inUse.insert(address).second) {
            m_skipped.emplace(address, holder);
        }
    }
    return m_in.allUnconfigured ? ChooseUnconfigured(found, listed, request)
                                : ChooseNamed(listed, request, missing);
}

std::optional<int> Assignment::ChooseUnconfigured(const std::vector<FoundDevice> &found,
                                                  const std::vector<ListedDevice> &listed,
                                                  AssignRequest &request)
{
    for (const ListedDevice &device : listed) {
        if (IsUnconfigured(device.record)) {
            request.devices.push_back(device);
        }
    }
    // Answers come in any order; in MAC order the plan is the same from one run to the
    // next, so what --dry-run showed is what is sent.
    std::stable_sort(
        request.devices.begin(), request.devices.end(),
        [](const ListedDevice &a, const ListedDevice &b) { return a.record.mac < b.record.mac; });
    if (request.devices.empty()) {
        return Fail(ExitNotFound, found.empty() ? "no device answered the search"
                                                : "no unconfigured device answered the search");
    }
    return std::nullopt;
}

std::optional<int> Assignment::ChooseNamed(const std::vector<ListedDevice> &listed,
                                           AssignRequest &request,
                                           std::vector<AssignResult> &missing)
{
    for (const Mac &mac : m_in.macs) {
        const auto device = std::find_if(listed.begin(), listed.end(), [&](const ListedDevice &d) {
            return d.record.mac == mac;
        });
        if (device != listed.end()) {
            request.devices.push_back(*device);
            continue;
        }
        AssignResult result;
        result.mac = mac;
        result.outcome = AssignOutcome::LeftOut;
        result.reason = "it did not answer the search";
        missing.push_back(result);
    }
    if (request.devices.empty()) {
        return Fail(ExitNotFound, m_in.macs.size() == 1
                                      ? "the device did not answer the search"
                                      : "none of the devices answered the search");
    }
    return std::nullopt;
}

std::optional<int> Assignment::Plan(AssignRequest &request, const std::vector<ListedDevice> &listed,
                                    AssignPlan &plan)
{
    std::string error;
    // The pattern's characters here; each name it produces is measured by the plan.
    const std::optional<std::string> pattern = ReadNamePattern(m_in.namePattern, error);
    if (!pattern) {
        return Fail(ExitNoPlan, TerminalSafeText(error));
    }
    request.namePattern = *pattern;
    request.adapters = m_platform.interfaceSource->Interfaces();

    // What the plan cannot get past is said before the wire is asked.
    if (const AssignPlan unchecked = PlanAssignment(request); !unchecked.Ready()) {
        // The sentence may quote a name built from a device's own.
        return Fail(ExitNoPlan, TerminalSafeText(DescribePlanError(unchecked, request)));
    }
    CandidateChecks checks;
    // What the probe found while the search ran, judged against every device it listed.
    JudgeProbeAnswers(request, listed, m_early.Finish(), checks);
    if (m_platform.addressProber != nullptr) {
        Progress("Checking the addresses...");
        CheckCandidates(request, listed, *m_platform.addressProber, checks);
    } else {
        Progress("");
        m_err << Prefix << "this PC cannot check addresses on the wire; only its own and the "
              << "devices' are skipped\n";
    }
    plan = PlanAssignment(request, checks);
    if (!plan.Ready()) {
        return Fail(ExitNoPlan, TerminalSafeText(DescribePlanError(plan, request)));
    }
    return std::nullopt;
}

std::vector<AssignResult> Assignment::DryRun(const AssignPlan &plan, const AssignRequest &request,
                                             const JudgedRows &rows) const
{
    std::vector<AssignResult> results = PlanResults(plan, request);
    for (std::size_t k = 0; k < rows.rows.size(); ++k) {
        const CheckedRow &checked = rows.checked[k];
        AssignResult &result = results[rows.device[k]];
        if (const std::optional<AssignResult> refused = RefusedResult(rows.rows[k], checked)) {
            result = *refused;
        } else if (checked.check == RowCheck::NotChecked) {
            result.reason = "its address could not be checked (sent with --force)";
        } else if (checked.forced) {
            result.reason = RowRefusalText(rows.rows[k], checked) + " (sent with --force)";
        }
    }
    return results;
}

std::vector<AssignResult> Assignment::SendSendable(const AssignPlan &plan,
                                                   const AssignRequest &request,
                                                   const JudgedRows &rows)
{
    for (const PlannedDevice &device : plan.devices) {
        m_session.NoteCheck(device.device.record.mac,
                            device.check == AddressUse::Free ? "free" : "not checked");
    }
    std::vector<AssignResult> results = Send(plan, request, rows);
    for (std::size_t k = 0; k < rows.rows.size(); ++k) {
        if (const std::optional<AssignResult> refused =
                RefusedResult(rows.rows[k], rows.checked[k])) {
            results[rows.device[k]] = *refused;
        }
    }
    return results;
}

int Assignment::Run()
{
    std::vector<FoundDevice> found;
    if (const auto exit = Search(found)) {
        return *exit;
    }
    if (m_session.Interruptions() > 0) {
        return Fail(ExitOnInterruption(), "interrupted during the search; nothing was sent");
    }
    AssignRequest request;
    std::vector<ListedDevice> listed;
    // Rows for named devices that did not answer, after the plan's own.
    std::vector<AssignResult> missing;
    if (const auto exit = Choose(found, listed, request, missing)) {
        return *exit;
    }
    AssignPlan plan;
    if (const auto exit = Plan(request, listed, plan)) {
        return *exit;
    }
    const JudgedRows rows = JudgeRows(plan, request, listed);
    std::vector<AssignResult> results =
        m_in.dryRun ? DryRun(plan, request, rows) : SendSendable(plan, request, rows);
    Progress("");
    results.insert(results.end(), missing.begin(), missing.end());
    m_out << WriteList(AssignResultsList(results), Format(), m_in.csvCells);
    return m_in.dryRun ? ExitSuccess : Report(results);
}

std::vector<AssignResult> Assignment::Send(const AssignPlan &plan, const AssignRequest &request,
                                           const JudgedRows &rows)
{
    const auto wait =
        std::chrono::duration_cast<ExchangeClock::duration>(std::chrono::duration<double>(
            m_in.waitSeconds.value_or(DefaultAcknowledgementWaitSeconds)));
    std::vector<AssignResult> results = PlanResults(plan, request);
    // Each device's look begins with its acknowledgement; the look's search follows the run.
    RunLook look(m_session, m_platform, m_in.adapters);
    // The range plans each device once: one wave.
    for (const RowWave &wave : RowWaves(rows.rows, rows.checked)) {
        AssignRun run(m_session.Exchange(), wave.plan, wave.request, wait,
                      m_in.outstanding.value_or(AssignRun::DefaultOutstanding));
        const auto progress = [&] {
            Progress("[" + std::to_string(run.Finished()) + "/" + std::to_string(run.Total()) +
                     "] configuring");
        };
        progress();
        m_session.RunAssignment(run, progress, [&](std::size_t index) {
            look.Ended(run.Results()[index], wave.plan.devices[index].device.adapter);
        });
        for (std::size_t k = 0; k < wave.rows.size(); ++k) {
            results[rows.device[wave.rows[k]]] = run.Results()[k];
        }
    }
    if (m_session.Interruptions() > 0) {
        // The user wants out: what the run came to is printed at once, without another search.
        for (AssignResult &result : results) {
            if (result.outcome == AssignOutcome::NotSent) {
                result.outcome = AssignOutcome::Interrupted;
            }
        }
        return results;
    }
    Progress("Checking the configured devices once more...");
    ApplyVerdicts(results, look.Judge(AgreedAddresses(results)));
    return results;
}

int Assignment::Report(const std::vector<AssignResult> &results)
{
    const auto configured =
        std::count_if(results.begin(), results.end(),
                      [](const AssignResult &r) { return r.outcome == AssignOutcome::Configured; });
    if (const int interrupted = ExitOnInterruption(); interrupted != 0) {
        m_err << Prefix << "interrupted: " << configured << " of " << results.size()
              << " devices were configured\n";
        return interrupted;
    }
    if (static_cast<std::size_t>(configured) == results.size()) {
        return ExitSuccess;
    }
    m_err << Prefix << configured << " of " << results.size() << " devices were configured\n";
    return ExitRowsFailed;
}

} // namespace

int RunAssign(const Invocation &invocation, CliPlatform &platform, Recording &recording,
              std::ostream &out, std::ostream &err)
{
    return Assignment(invocation, platform, recording, out, err).Run();
}

} // namespace zendrika::cli
