#pragma once
// Whether what a run configured still holds once it is over: every device that agreed is looked
// for again in a fresh search and its address asked on the wire. A device still at the address it
// agreed to, the only device listed there and the only MAC answering for it stays configured; one
// that answers elsewhere or not at all has changed since; one that shares its address has a
// conflict with the other's MAC, or with this PC when the address is one of this PC's own. Another
// PC commissioning the same cabinet at the same time is what this catches. Plain functions; any
// thread.

#include <optional>
#include <string>
#include <vector>

#include "commission/assignresults.h"
#include "commission/exchange.h"
#include "host/addressprober.h"

namespace zendrika {

// A device the run configured: its MAC and the address it agreed to.
struct AgreedAddress
{
    MacAddress mac{};
    Ipv4Address address{};
};

struct RunVerdict
{
    enum class Kind
    {
        Configured,   // still at its address, and nothing else holds it
        ConflictWith, // another device is listed at its address, or another MAC answers for it
        ChangedSince  // the search found it at another address, or did not find it
    };
    Kind kind = Kind::Configured;
    MacAddress other{};  // ConflictWith: the other holder, unless it is this PC
    bool thisPc = false; // ConflictWith: this PC holds the address (on any adapter)
};

// One verdict per agreed device, in their order. `searched` is the fresh search's rows, `answers`
// the wire's answers for the agreed addresses (any order; an address without an answer, or whose
// probe failed, is judged by the search alone), `own` this PC's addresses: a PC does not answer
// its own probe, so only they tell that it holds one. A device answering for its own address is
// no conflict. A device that agreed twice in one run (a batch file's later row for it) is judged by
// the last address it agreed to; the earlier rows stay configured. When the address has several
// other holders, the first listed device is named, else
// the first MAC that answered.
std::vector<RunVerdict> VerifyRun(const std::vector<AgreedAddress> &agreed,
                                  const std::vector<ListedDevice> &searched,
                                  const std::vector<ProbeAnswer> &answers,
                                  const std::vector<Ipv4Address> &own);

// "configured", "conflict with 02:5A:4B:00:00:03", "conflict with this PC", "changed since".
std::string RunVerdictText(const RunVerdict &verdict);

// The addresses a run's configured rows agreed to, in the rows' order.
std::vector<AgreedAddress> AgreedAddresses(const std::vector<AssignResult> &results);
// Applies the verdicts on AgreedAddresses(results), in that order, to those rows: a conflict or a
// change replaces "configured". The number of rows that are no longer configured.
std::size_t ApplyVerdicts(std::vector<AssignResult> &results,
                          const std::vector<RunVerdict> &verdicts);

} // namespace zendrika
