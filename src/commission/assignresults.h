#pragma once
// The list of what a commissioning run over many devices came to, one row per device with the
// columns mac, ip, mask, name and result, as the window saves it and the command line prints it
// (see listwriters.h for the formats). The same rows show a plan before anything is sent.
// Pure functions; any thread.

#include <optional>
#include <string>
#include <vector>

#include "commission/assignplan.h"
#include "commission/listwriters.h"
#include "commission/planrows.h"

namespace zendrika {

enum class AssignOutcome
{
    Planned,      // the plan only: nothing was sent
    LeftOut,      // not in the plan
    Configured,   // its acknowledgement echoes what was sent
    InUseSkipped, // its address was found in use before sending: not sent
    NoAnswer,     // no acknowledgement within the configure wait
    Disagrees,    // its first acknowledgement echoes something else
    NotSent,      // the run was stopped before its turn
    SendFailed,   // its request could not be sent out of its adapter
    NotChecked,   // its planned address could not be checked, and unchecked is not free: not sent
    AmbiguousMac, // another device answered with the same MAC, so a request would reach both
    Interrupted,  // the run was interrupted (a signal) before its turn
    ConflictWith, // it agreed, but a search afterwards lists another holder of its address
    ChangedSince, // it agreed, but a search afterwards finds it elsewhere, or not at all
    // its request went out, but the wait for its answer was given up before its deadline (a
    // second interruption): it may have taken its address
    SentNoVerdict
};

struct AssignResult
{
    MacAddress mac{};
    std::optional<Ipv4Address> address; // empty when the device got none
    std::optional<Ipv4Address> mask;
    std::string hostName; // Latin-1, as sent
    AssignOutcome outcome = AssignOutcome::Planned;
    // Disagrees: what came back. LeftOut: DescribeLeftOut's reason (UTF-8).
    std::optional<DeviceRecord> echo;
    std::string reason;
    MacAddress other{};         // ConflictWith: the other holder of its address
    bool otherIsThisPc = false; // ConflictWith: this PC holds it (`other` is then unset)
};

// "planned", "left out", "configured", "in use, skipped", "no answer", "disagrees", "not sent",
// "send failed", "not checked", "ambiguous MAC", "interrupted", "conflict with", "changed since",
// "sent, no verdict".
std::string AssignOutcomeText(AssignOutcome outcome);
// The outcome as programs read it, one lower-case word with hyphens that never changes once
// given: "planned", "left-out", "configured", "in-use", "no-answer", "disagrees", "not-sent",
// "send-failed", "not-checked", "ambiguous-mac", "interrupted", "conflict", "changed".
std::string AssignOutcomeWord(AssignOutcome outcome);
// The word of a plan row that is not sent for what its check found: "invalid", "not-found",
// "ambiguous-mac", "refused" (it has an address, or its address is given twice, is no host's,
// leaves out the adapter or is in use) or "not-checked"; empty for a row that is ready.
std::string RowCheckWord(RowCheck check);

// One row per device of the plan: Planned, or LeftOut with its reason.
std::vector<AssignResult> PlanResults(const AssignPlan &plan, const AssignRequest &request);

// Columns mac (the device MAC text), ip and mask (dotted, empty when none), name (UTF-8) and
// result: the outcome's text, followed for a disagreement by what came back and for a device
// left out by why, e.g. "disagrees: 192.168.1.7 255.255.255.0 \"lab3\"", and for a conflict by
// the other holder's MAC, "conflict with 02:5A:4B:00:00:03", or "conflict with this PC". JSON
// also carries outcome (the word), reason (what follows the outcome's text, or null) and
// conflict_with (the other holder's MAC; null when none, or when it is this PC); ip and mask are
// null there when none.
TextList AssignResultsList(const std::vector<AssignResult> &results);

} // namespace zendrika
