#pragma once
// Plans a commissioning run over many devices: which address, mask and host name each device
// gets, or why it is left out, before anything is sent. Pure functions over values; any thread.
//
// Each device takes the next address from the first address on that is a host address of the
// entered subnet and of its adapter's subnet, is not known to be in use (this PC's addresses, the
// addresses pushed in as in use) and that the free-address check did not find in use on its
// adapter. No address is planned twice in one run, even for devices on different adapters.
//
// The free-address check runs in rounds, as far as the plan needs it: ask which addresses the
// plan would use that have not been checked yet (plus a margin, so that a few found in use do
// not cost another round), check those, push the verdicts in and ask again. An empty answer
// means the plan stands on checked addresses only:
//
//     CandidateChecks checks;
//     for (auto targets = AddressesToProbe(request, checks); !targets.empty();
//          targets = AddressesToProbe(request, checks)) {
//         ... probe every target out of its adapter, then checks[target] = verdict ...
//     }
//     const AssignPlan plan = PlanAssignment(request, checks);
//
// CheckCandidates runs those rounds to their end over an AddressProber.
//     if (!plan.Ready()) ... DescribePlanError(plan, request) ...
//
// PlanAssignment may be asked at any time, for a preview while the checks are still running:
// an address without a verdict is planned as not checked yet (PlannedDevice::check empty).
// Host names are single-byte (Latin-1) text, as they travel on the wire; the sentences of the
// Describe functions are UTF-8.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "commission/addresscheck.h"
#include "commission/exchange.h"
#include "host/networkinterfaces.h"
#include "net/socketops.h"

namespace zendrika {

// One address to check, out of the adapter the device it is meant for answered on.
struct ProbeTarget
{
    InterfaceIndex adapter = 0;
    Ipv4Address address{};

    bool operator<(const ProbeTarget &other) const
    {
        return std::tie(adapter, address) < std::tie(other.adapter, other.address);
    }
    bool operator==(const ProbeTarget &other) const
    {
        return adapter == other.adapter && address == other.address;
    }
};
// The free-address check's verdict for each address checked so far (see addresscheck.h). Free
// and CannotCheck may be planned; CannotCheck is planned anyway and shown as not checked, since
// an adapter that cannot be probed must not stop a cabinet from being commissioned.
using CandidateChecks = std::map<ProbeTarget, AddressUse>;

struct AssignRequest
{
    std::vector<ListedDevice> devices;      // the devices to configure, in the order listed
    std::vector<NetworkInterface> adapters; // this PC's adapters now; their addresses are in use
    Ipv4Address first{};
    Ipv4Address mask{};
    std::string namePattern = "{name}"; // Latin-1; see CheckNamePattern
    // Known to be in use before any check: listed devices', found on the wire, and so on.
    std::set<Ipv4Address> inUse;
};

// Why a device gets no address. Only SubnetRanOut stops the whole plan; the others leave the
// device out and plan the rest.
enum class LeftOut
{
    No,
    AlreadyConfigured,      // it reports an address other than 0.0.0.0
    ListedTwice,            // its MAC came earlier in the list
    AdapterUnknown,         // the stack could not tell which adapter it answered on
    AdapterGone,            // that adapter is no longer among this PC's adapters
    AdapterWithoutAddress,  // that adapter has no IPv4 address
    FirstAddressOffAdapter, // the first address is on none of that adapter's subnets
    SubnetRanOut,           // no address was left for it
    InvalidMac,             // no device's own: all zeros, broadcast or multicast, which a set
                            // request may reach every device with
    NameEmpty,              // the name pattern gives it an empty name (its own, under {name})
    // The checks every plan of many devices goes through refuse its planned address or the
    // device itself (see planrows.h); set by the face after them, never by PlanAssignment.
    Refused
};

enum class NameProblem
{
    None,
    Empty,
    TooLong, // longer than MaxHostNameBytes
    Repeated // an earlier device of the plan gets the same name (letters' case ignored)
};

struct PlannedDevice
{
    ListedDevice device;
    LeftOut leftOut = LeftOut::No;
    // Meaningful when leftOut is No.
    Ipv4Address address{};
    Ipv4Address mask{};
    std::string hostName; // Latin-1
    // The verdict the address was planned on: Free or CannotCheck; empty when not checked yet.
    std::optional<AddressUse> check;
    NameProblem nameProblem = NameProblem::None;
    std::size_t sameNameAs = 0; // Repeated: index of the earlier device in AssignPlan::devices

    bool Planned() const { return leftOut == LeftOut::No; }
};

// A pattern the name cannot be built from: where (byte offset) and the offending text.
struct PatternError
{
    enum class Kind
    {
        None,
        UnknownToken,   // "{...}" that is none of {n}, {n:0W} (W 1 to 9), {mac}, {name}
        UnclosedBrace,  // "{" without its "}"
        UnexpectedBrace // "}" without its "{"
    };
    Kind kind = Kind::None;
    std::size_t position = 0;
    std::string text; // the token, or the brace
};

enum class PlanError
{
    None,
    BadFirstAddress, // 0.x.x.x, 127.x.x.x, multicast or above: no device address
    BadMask,         // not a run of ones then zeros, or no ones at all
    BadPattern,      // see AssignPlan::patternError
    NameRefused,     // some planned device's name: see PlannedDevice::nameProblem
    SubnetRanOut,    // some device got no address: see LeftOut::SubnetRanOut
    NothingToAssign  // no device was given, or every one is left out
};

struct AssignPlan
{
    // One per device of the request, in its order; none when the first address or the mask
    // is bad.
    std::vector<PlannedDevice> devices;
    PlanError error = PlanError::None; // the first problem, in the order of the enumeration
    PatternError patternError;

    // Nothing may be sent unless the plan is ready.
    bool Ready() const { return error == PlanError::None; }
    std::size_t PlannedCount() const;
};

// The pattern's own faults, found without any device.
PatternError CheckNamePattern(std::string_view pattern);

// The name the pattern gives the `counter`th device of the plan (from 1): {n} the counter,
// {n:03} the counter zero-padded to three digits (widths 1 to 9, never cut), {mac} the last three
// octets of the MAC as six upper-case hex digits, {name} the device's present name. Other text
// stands as it is. Requires a pattern that CheckNamePattern accepts.
std::string ExpandNamePattern(std::string_view pattern, std::size_t counter,
                              const DeviceRecord &device);

// How many addresses beyond those the plan needs AddressesToProbe asks for: a quarter of the
// devices plus eight.
std::size_t ProbeMargin(std::size_t devices);

// The addresses the plan would use, or could move on to, that have no verdict in `checks` yet:
// for every adapter whose planned addresses are not all checked, those addresses and, unless
// `margin` is 0, `margin` further candidates and those it passed over because another adapter's
// device had them planned (it may move on and leave them). Empty when the plan's addresses are all
// checked, or no address can be planned (bad first address or mask, no device on the subnet).
std::vector<ProbeTarget> AddressesToProbe(const AssignRequest &request,
                                          const CandidateChecks &checks, std::size_t margin);
// The same with ProbeMargin of the number of devices.
std::vector<ProbeTarget> AddressesToProbe(const AssignRequest &request,
                                          const CandidateChecks &checks);

// The addresses to probe before the search has listed any device, so that the probe can run
// while it waits: those AddressesToProbe would ask for `devices` unconfigured devices on each of
// the `searched` adapters whose subnet holds the first address. The request's devices are not
// looked at.
std::vector<ProbeTarget> AddressesToProbeEarly(const AssignRequest &request,
                                               const std::vector<NetworkInterface> &searched,
                                               std::size_t devices);

// The verdicts of the wire's answers, judged as CheckAddresses does against the request's
// adapters and `listed`, the devices the search found in the end: an answer probed before a
// device was listed still counts that device as its address's holder.
void JudgeProbeAnswers(const AssignRequest &request, const std::vector<ListedDevice> &listed,
                       const std::map<ProbeTarget, ProbeAnswer> &answers, CandidateChecks &checks);

AssignPlan PlanAssignment(const AssignRequest &request, const CandidateChecks &checks = {});

// Runs the check rounds until AddressesToProbe has nothing left, each adapter's targets of a
// round in one Probe (so a whole /24 takes one probe time), judging them as CheckAddresses does
// against the request's adapters and `listed`, the devices the last search found. Blocks; for a
// command line, or a worker thread. Returns the number of rounds.
std::size_t CheckCandidates(const AssignRequest &request, const std::vector<ListedDevice> &listed,
                            AddressProber &prober, CandidateChecks &checks);

// English, for the command line and the results list.
// Why the device is left out, e.g. "192.168.1.10 is not on the subnet of its adapter lab1".
std::string DescribeLeftOut(const PlannedDevice &device, const AssignRequest &request);
// What is wrong with the device's planned name, e.g. "the name \"lab\" is planned for
// 00:0A:95:00:00:01 as well"; empty when nothing is.
std::string DescribeNameProblem(const PlannedDevice &device, const AssignPlan &plan);
// Why the plan cannot be sent, as one sentence; empty when it is ready.
std::string DescribePlanError(const AssignPlan &plan, const AssignRequest &request);

} // namespace zendrika
