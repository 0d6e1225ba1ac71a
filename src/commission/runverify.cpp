#include "commission/runverify.h"

#include <algorithm>

#include "protocol/textforms.h"

namespace zendrika {

namespace {

// The MAC of an answer's link-layer address, when it is an Ethernet one.
std::optional<MacAddress> AnswerMac(const ProbeAnswer &answer)
{
    if (answer.kind != ProbeAnswer::Kind::InUse || answer.hardwareAddress.size() != 6) {
        return std::nullopt;
    }
    MacAddress mac{};
    std::copy(answer.hardwareAddress.begin(), answer.hardwareAddress.end(), mac.begin());
    return mac;
}

RunVerdict Judge(const AgreedAddress &device, const std::vector<ListedDevice> &searched,
                 const std::vector<ProbeAnswer> &answers, const std::vector<Ipv4Address> &own)
{
    RunVerdict verdict;
    const bool stillThere =
        std::any_of(searched.begin(), searched.end(), [&](const ListedDevice &row) {
            return row.record.mac == device.mac && row.record.address == device.address;
        });
    if (!stillThere) {
        verdict.kind = RunVerdict::Kind::ChangedSince;
        return verdict;
    }
    if (std::find(own.begin(), own.end(), device.address) != own.end()) {
        verdict.kind = RunVerdict::Kind::ConflictWith;
        verdict.thisPc = true;
        return verdict;
    }
    for (const ListedDevice &row : searched) {
        if (row.record.mac != device.mac && row.record.address == device.address) {
            verdict.kind = RunVerdict::Kind::ConflictWith;
            verdict.other = row.record.mac;
            return verdict;
        }
    }
    for (const ProbeAnswer &answer : answers) {
        const std::optional<MacAddress> holder = AnswerMac(answer);
        if (answer.address == device.address && holder && *holder != device.mac) {
            verdict.kind = RunVerdict::Kind::ConflictWith;
            verdict.other = *holder;
            return verdict;
        }
    }
    return verdict;
}

} // namespace

std::vector<RunVerdict> VerifyRun(const std::vector<AgreedAddress> &agreed,
                                  const std::vector<ListedDevice> &searched,
                                  const std::vector<ProbeAnswer> &answers,
                                  const std::vector<Ipv4Address> &own)
{
    std::vector<RunVerdict> verdicts;
    verdicts.reserve(agreed.size());
    for (std::size_t i = 0; i < agreed.size(); ++i) {
        const auto later =
            std::find_if(agreed.begin() + static_cast<std::ptrdiff_t>(i) + 1, agreed.end(),
                         [&](const AgreedAddress &other) { return other.mac == agreed[i].mac; });
        verdicts.push_back(later == agreed.end() ? Judge(agreed[i], searched, answers, own)
                                                 : RunVerdict{});
    }
    return verdicts;
}

std::string RunVerdictText(const RunVerdict &verdict)
{
    switch (verdict.kind) {
    case RunVerdict::Kind::ConflictWith:
        return "conflict with " +
               (verdict.thisPc ? std::string("this PC") : DeviceMacText(verdict.other));
    case RunVerdict::Kind::ChangedSince:
        return "changed since";
    case RunVerdict::Kind::Configured:
        break;
    }
    return "configured";
}

std::vector<AgreedAddress> AgreedAddresses(const std::vector<AssignResult> &results)
{
    std::vector<AgreedAddress> agreed;
    for (const AssignResult &result : results) {
        if (result.outcome == AssignOutcome::Configured && result.address) {
            agreed.push_back(AgreedAddress{result.mac, *result.address});
        }
    }
    return agreed;
}

std::size_t ApplyVerdicts(std::vector<AssignResult> &results,
                          const std::vector<RunVerdict> &verdicts)
{
    std::size_t failed = 0;
    std::size_t next = 0;
    for (AssignResult &result : results) {
        if (result.outcome != AssignOutcome::Configured || !result.address) {
            continue;
        }
        if (next == verdicts.size()) {
            break;
        }
        const RunVerdict &verdict = verdicts[next++];
        if (verdict.kind == RunVerdict::Kind::ConflictWith) {
            result.outcome = AssignOutcome::ConflictWith;
            result.other = verdict.other;
            result.otherIsThisPc = verdict.thisPc;
            ++failed;
        } else if (verdict.kind == RunVerdict::Kind::ChangedSince) {
            result.outcome = AssignOutcome::ChangedSince;
            ++failed;
        }
    }
    return failed;
}

} // namespace zendrika
