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

std::vector<AssignResult> PlanResults(const AssignPlan &plan, const AssignRequest &request)
{
    std::vector<AssignResult> results;
    results.reserve(plan.devices.size());
    for (const PlannedDevice &device : plan.devices) {
        AssignResult result;
        result.mac = device.device.record.mac;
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

TextList AssignResultsList(const std::vector<AssignResult> &results)
{
    TextList list;
    list.titles = {"MAC Address", "IP Address", "Subnet Mask", "Host Name", "Result"};
    list.keys = {"mac", "ip", "mask", "name", "result"};
    const auto dotted = [](const std::optional<Ipv4Address> &octets) {
        return octets ? DottedDecimalText(*octets) : std::string();
    };
    for (const AssignResult &result : results) {
        std::string text = AssignOutcomeText(result.outcome);
        if (result.outcome == AssignOutcome::Disagrees && result.echo) {
            text += ": " + DottedDecimalText(result.echo->address) + " " +
                    DottedDecimalText(result.echo->mask) + " \"" +
                    Latin1ToUtf8(result.echo->hostName) + "\"";
        } else if (result.outcome == AssignOutcome::ConflictWith) {
            text +=
                " " + (result.otherIsThisPc ? std::string("this PC") : DeviceMacText(result.other));
        } else if (!result.reason.empty()) {
            text += ": " + result.reason;
        }
        list.rows.push_back({DeviceMacText(result.mac), dotted(result.address), dotted(result.mask),
                             Latin1ToUtf8(result.hostName), text});
    }
    return list;
}

} // namespace zendrika
