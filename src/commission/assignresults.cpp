#include "commission/assignresults.h"

#include "protocol/textforms.h"

namespace zendrika {

std::string AssignOutcomeText(AssignOutcome outcome)
{
    switch (outcome) {
    case AssignOutcome::Planned:
        return "planned";
    case AssignOutcome::LeftOut:
        return "left out";
    case AssignOutcome::Configured:
        return "configured";
    case AssignOutcome::InUseSkipped:
        return "in use, skipped";
    case AssignOutcome::NoAnswer:
        return "no answer";
    case AssignOutcome::Disagrees:
        return "disagrees";
    case AssignOutcome::SendFailed:
        return "send failed";
    case AssignOutcome::NotChecked:
        return "not checked";
    case AssignOutcome::AmbiguousMac:
        return "ambiguous MAC";
    case AssignOutcome::Interrupted:
        return "interrupted";
    case AssignOutcome::ConflictWith:
        return "conflict with";
    case AssignOutcome::ChangedSince:
        return "changed since";
    case AssignOutcome::SentNoVerdict:
        return "sent, no verdict";
    case AssignOutcome::NotSent:
        break;
    }
    return "not sent";
}

std::string AssignOutcomeWord(AssignOutcome outcome)
{
    switch (outcome) {
    case AssignOutcome::Planned:
        return "planned";
    case AssignOutcome::LeftOut:
        return "left-out";
    case AssignOutcome::Configured:
        return "configured";
    case AssignOutcome::InUseSkipped:
        return "in-use";
    case AssignOutcome::NoAnswer:
        return "no-answer";
    case AssignOutcome::Disagrees:
        return "disagrees";
    case AssignOutcome::SendFailed:
        return "send-failed";
    case AssignOutcome::NotChecked:
        return "not-checked";
    case AssignOutcome::AmbiguousMac:
        return "ambiguous-mac";
    case AssignOutcome::Interrupted:
        return "interrupted";
    case AssignOutcome::ConflictWith:
        return "conflict";
    case AssignOutcome::ChangedSince:
        return "changed";
    case AssignOutcome::SentNoVerdict:
        return "sent-no-verdict";
    case AssignOutcome::NotSent:
        break;
    }
    return "not-sent";
}

std::string RowCheckWord(RowCheck check)
{
    switch (check) {
    case RowCheck::Ready:
        return {};
    case RowCheck::Invalid:
        return "invalid";
    case RowCheck::NotFound:
        return "not-found";
    case RowCheck::AmbiguousMac:
        return AssignOutcomeWord(AssignOutcome::AmbiguousMac);
    case RowCheck::NotChecked:
        return AssignOutcomeWord(AssignOutcome::NotChecked);
    case RowCheck::AlreadyConfigured:
    case RowCheck::AddressTwice:
    case RowCheck::NotHostAddress:
    case RowCheck::OffAdapterSubnet:
    case RowCheck::InUse:
    case RowCheck::LastSeenHeld:
        break;
    }
    return "refused";
}

std::vector<AssignResult> PlanResults(const AssignPlan &plan, const AssignRequest &request)
{
    std::vector<AssignResult> results;
    results.reserve(plan.devices.size());
    for (const PlannedDevice &device : plan.devices) {
        AssignResult result;
        result.mac = device.device.record.mac;
        // A planned row keeps the default outcome Planned; a left-out row keeps its address and
        // mask empty, which later become blank cells.
        if (device.Planned()) {
            result.address = device.address;
            result.mask = device.mask;
            result.hostName = device.hostName;
        } else {
            result.outcome = AssignOutcome::LeftOut;
            result.reason = DescribeLeftOut(device, request);
        }
        results.push_back(std::move(result));
    }
    return results;
}

namespace {

// What follows the outcome's text in the result column; empty when the outcome says it all.
std::string ReasonOf(const AssignResult &result)
{
    if (result.outcome == AssignOutcome::Disagrees && result.echo) {
        return DottedDecimalText(result.echo->address) + " " +
               DottedDecimalText(result.echo->mask) + " \"" + Latin1ToUtf8(result.echo->hostName) +
               "\"";
    }
    if (result.outcome == AssignOutcome::ConflictWith) {
        return result.otherIsThisPc ? std::string("this PC") : DeviceMacText(result.other);
    }
    return result.reason;
}

} // namespace

TextList AssignResultsList(const std::vector<AssignResult> &results)
{
    TextList list;
    list.titles = {"MAC Address", "IP Address", "Subnet Mask", "Host Name", "Result"};
    list.keys = {"mac", "ip", "mask", "name", "result", "outcome", "reason", "conflict_with"};
    list.jsonOnlyKeys = {"outcome", "reason", "conflict_with"};
    list.nullableKeys = {"ip", "mask", "reason", "conflict_with"};
    const auto dotted = [](const std::optional<Ipv4Address> &octets) {
        return octets ? DottedDecimalText(*octets) : std::string();
    };
    for (const AssignResult &result : results) {
        const std::string reason = ReasonOf(result);
        const bool conflict = result.outcome == AssignOutcome::ConflictWith;
        std::string text = AssignOutcomeText(result.outcome);
        if (!reason.empty()) {
            text += (conflict ? " " : ": ") + reason;
        }
        list.rows.push_back(
            {DeviceMacText(result.mac), dotted(result.address), dotted(result.mask),
             Latin1ToUtf8(result.hostName), text, AssignOutcomeWord(result.outcome),
             conflict ? reason + " holds the address too" : reason,
             conflict && !result.otherIsThisPc ? DeviceMacText(result.other) : std::string()});
    }
    return list;
}

} // namespace zendrika
