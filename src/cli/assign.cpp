#include "cli/assign.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "cli/devicesession.h"
#include "cli/fieldchecks.h"
#include "commission/assignplan.h"
#include "commission/assignresults.h"
#include "commission/assignrun.h"
#include "commission/listwriters.h"
#include "protocol/textforms.h"

namespace zendrika::cli {

namespace {

constexpr const char *Prefix = "zendrika-cli: ";

using Mac = std::array<std::uint8_t, 6>;

class Assignment
{
public:
    Assignment(const Invocation &invocation, CliPlatform &platform, std::ostream &out,
               std::ostream &err)
        : m_in(invocation), m_platform(platform), m_out(out), m_err(err), m_session(platform)
    {}

    int Run();

private:
    ListFormat Format() const
    {
        return m_in.format.value_or(m_platform.outputIsTerminal ? ListFormat::Table
                                                                : ListFormat::Csv);
    }
    std::optional<int> Search(std::vector<FoundDevice> &found);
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
};

std::optional<int> Assignment::Search(std::vector<FoundDevice> &found)
{
    std::string error;
    if (!m_session.Open(error)) {
        return Fail(ExitFailure, error);
    }
    // Named devices end the search as soon as each has answered; --all-unconfigured cannot know
    // how many there are and waits the whole search time.
    std::set<Mac> remaining(m_in.macs.begin(), m_in.macs.end());
    std::size_t looked = 0;
    const auto enough = [&](const std::vector<FoundDevice> &devices) {
        for (; looked < devices.size(); ++looked) {
            remaining.erase(devices[looked].record.mac);
        }
        return !m_in.allUnconfigured && remaining.empty();
    };
    Progress("Searching...");
    switch (m_session.Search(DefaultSearchWaitSeconds, m_in.adapters, enough, found, error)) {
    case DeviceSession::SearchStatus::Sent:
        return std::nullopt;
    case DeviceSession::SearchStatus::UnknownAdapter:
        return Fail(ExitUsage, error);
    case DeviceSession::SearchStatus::NothingSent:
        break;
    }
    return Fail(ExitFailure, error);
}

int Assignment::Run()
{
    std::vector<FoundDevice> found;
    if (const auto exit = Search(found)) {
        return *exit;
    }

    AssignRequest request;
    request.first = m_in.address;
    request.mask = m_in.mask;
    std::vector<ListedDevice> listed;
    for (const FoundDevice &device : found) {
        listed.push_back(ListedDevice{device.record, device.adapterIndex});
        if (!IsUnconfigured(device.record)) {
            request.inUse.insert(device.record.address);
        }
    }
    // Rows for named devices that did not answer, after the plan's own.
    std::vector<AssignResult> missing;
    if (m_in.allUnconfigured) {
        for (const ListedDevice &device : listed) {
            if (IsUnconfigured(device.record)) {
                request.devices.push_back(device);
            }
        }
        // Answers come in any order; in MAC order the plan is the same from one run to the
        // next, so what --dry-run showed is what is sent.
        std::stable_sort(request.devices.begin(), request.devices.end(),
                         [](const ListedDevice &a, const ListedDevice &b) {
                             return a.record.mac < b.record.mac;
                         });
        if (request.devices.empty()) {
            return Fail(ExitNotFound, found.empty() ? "no device answered the search"
                                                    : "no unconfigured device answered the search");
        }
    } else {
        for (const Mac &mac : m_in.macs) {
            const auto device =
                std::find_if(listed.begin(), listed.end(),
                             [&](const ListedDevice &d) { return d.record.mac == mac; });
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
    }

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
    if (m_platform.addressProber != nullptr) {
        Progress("Checking the addresses...");
        CheckCandidates(request, listed, *m_platform.addressProber, checks);
    } else {
        Progress("");
        m_err << Prefix << "this PC cannot check addresses on the wire; only its own and the "
              << "devices' are skipped\n";
    }
    const AssignPlan plan = PlanAssignment(request, checks);
    if (!plan.Ready()) {
        return Fail(ExitNoPlan, TerminalSafeText(DescribePlanError(plan, request)));
    }

    std::vector<AssignResult> results;
    bool allConfigured = missing.empty();
    if (m_in.dryRun) {
        results = PlanResults(plan, request);
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (plan.devices[i].Planned() && plan.devices[i].check != AddressUse::Free) {
                results[i].reason = "its address could not be checked";
            }
        }
    } else {
        const auto wait =
            std::chrono::duration_cast<ExchangeClock::duration>(std::chrono::duration<double>(
                m_in.waitSeconds.value_or(DefaultAcknowledgementWaitSeconds)));
        AssignRun run(m_session.Exchange(), plan, request, wait);
        const auto progress = [&] {
            Progress("[" + std::to_string(run.Finished()) + "/" + std::to_string(run.Total()) +
                     "] configuring");
        };
        progress();
        m_session.RunAssignment(run, progress);
        results = run.Results();
        allConfigured =
            allConfigured && std::all_of(results.begin(), results.end(), [](const AssignResult &r) {
                return r.outcome == AssignOutcome::Configured;
            });
    }
    Progress("");
    results.insert(results.end(), missing.begin(), missing.end());
    m_out << WriteList(AssignResultsList(results), Format());
    if (m_in.dryRun || allConfigured) {
        return ExitSuccess;
    }
    const auto configured =
        std::count_if(results.begin(), results.end(),
                      [](const AssignResult &r) { return r.outcome == AssignOutcome::Configured; });
    m_err << Prefix << configured << " of " << results.size() << " devices were configured\n";
    return ExitRowsFailed;
}

} // namespace

int RunAssign(const Invocation &invocation, CliPlatform &platform, std::ostream &out,
              std::ostream &err)
{
    return Assignment(invocation, platform, out, err).Run();
}

} // namespace zendrika::cli
