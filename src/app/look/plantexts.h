#pragma once
// The window's words for what the commissioning rules say about a plan of many devices and its
// results: the rules give kinds (and the command line its English sentences), these give the
// same sentences through the window's translations. GUI thread, where the translator is.

#include <QString>

#include "commission/assignplan.h"
#include "commission/assignresults.h"
#include "commission/hostnametext.h"
#include "commission/runverify.h"

namespace zendrika {

// Why the plan cannot be sent; empty when it is ready.
QString PlanErrorText(const AssignPlan &plan, const AssignRequest &request);
// Why the device gets no address; empty when it gets one.
QString LeftOutText(const PlannedDevice &device, const AssignRequest &request);
// What is wrong with its planned name; empty when nothing is.
QString NameProblemText(const PlannedDevice &device, const AssignPlan &plan);
// A name pattern with a character a device's name cannot carry.
QString NamePatternRefusedText(NameRefusal refusal, const QString &pattern);
// A device's result in the results list: the outcome, with what came back for a disagreement,
// the other holder for a conflict, or `leftOut`'s reason for a device left out.
QString ResultText(const AssignResult &result, const PlannedDevice *leftOut,
                   const AssignRequest &request);

// What the search after a set found of an agreed device, in the words of its results
// (RunVerdictText of commission/runverify.h in English): "configured", "conflict with <MAC>",
// "conflict with this PC", "changed since".
QString RunVerdictWords(const RunVerdict &verdict);
// The other holder of an agreed device's address: its MAC, or "this PC".
QString HolderWords(const MacAddress &other, bool thisPc);

} // namespace zendrika
