#pragma once
// Checks the rows of a commissioning plan that names each device's address, mask and name (a plan
// file, or the window's planned rows) before anything is sent, and turns the rows that may go
// ahead into runs for AssignRun. Every row is judged the same way, each on its own, so one bad row
// is refused with its line number and the reason and the others still run. Pure functions over
// values; any thread.
//
//     const auto targets = RowProbeTargets(rows, listed, rules);
//     ... probe each target out of its adapter (this may begin while the search still runs) ...
//     const auto checked = CheckRows(rows, listed, adapters, answers, rules);
//     for (const RowWave &wave : RowWaves(rows, checked)) ... AssignRun over wave.plan ...
//
// The wire's answers are judged against the devices listed when CheckRows is asked, not when the
// probe ran: a device that answers the search after the probe began still holds its address.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commission/addresscheck.h"
#include "commission/assignplan.h"
#include "commission/planfile.h"
#include "record/recordedholders.h"

namespace zendrika {

// One planned device: what it is to be given, and where the plan says so.
struct PlanRow
{
    int line = 0;      // the line of the plan file, or the device's place in a range's plan
    std::string error; // the row's own fault as read (see ReadPlan); empty when none
    MacAddress mac{};
    Ipv4Address address{};
    Ipv4Address mask{};
    bool hasHostName = false; // false: the device keeps the name it has
    std::string hostName;     // Latin-1
};

std::vector<PlanRow> PlanRowsOf(const std::vector<PlanEntry> &entries);

// The devices a range's plan gives an address (see assignplan.h), as rows judged like a plan
// file's: each row's line is its device's place in the plan, from 1, and the verdicts are those
// the plan chose the addresses on.
struct RangeRows
{
    std::vector<PlanRow> rows;
    std::vector<std::size_t> device; // each row's device in AssignPlan::devices
};
RangeRows RangePlanRows(const AssignPlan &plan);

struct RowRules
{
    bool reconfigure = false; // a device that has an address may be given another
    bool force = false;       // an address in use, off the subnet or unchecked is sent anyway
};

// What a row comes to before anything is sent, in the order the rules are tried.
enum class RowCheck
{
    Ready,
    Invalid,           // the row's own fault as read: PlanRow::error
    NotFound,          // no device with its MAC answered the search
    AmbiguousMac,      // more than one device answered with its MAC
    AlreadyConfigured, // the device has an address, and --reconfigure was not given
    AddressTwice,      // another row plans the same address for another device: never sent
    NotHostAddress,    // the network or broadcast address of the subnet the row's mask gives,
                       // or of the adapter's, or no device's address at all (the verdict says)
    OffAdapterSubnet,  // the subnet the row's mask gives leaves out the device's adapter
    InUse,             // this PC, a listed device or another host on the wire holds it
    LastSeenHeld,      // no one answers for it, but the record saw another device hold it
    NotChecked         // the wire could not tell, or the address is outside the adapter's subnet
};

struct CheckedRow
{
    RowCheck check = RowCheck::Ready;
    // The check refused the row, but --force sends it anyway.
    bool forced = false;
    // The listed device the row names; meaningful from AmbiguousMac on.
    ListedDevice device;
    // The address check's verdict; meaningful from AddressTwice on.
    AddressVerdict verdict;
    int otherLine = 0; // AddressTwice: the other row's line
    // LastSeenHeld: the device the record saw last holding the address.
    std::optional<record::RecordedHolder> recorded;
    std::string hostName; // Latin-1, as it would be sent: the row's, or the device's own

    bool Sendable() const { return check == RowCheck::Ready || forced; }
};

// The address rules alone, for a row whose device may be configured (CheckRows' order from
// NotHostAddress on): Ready, NotHostAddress, OffAdapterSubnet, InUse or NotChecked. `adapter` is
// the device's, `verdict` the address check's. A single set meets the same rules through it.
RowCheck CheckRowAddress(const PlanRow &row, const std::vector<NetworkInterface> &adapters,
                         InterfaceIndex adapter, const AddressVerdict &verdict);

// The rows' addresses that only the wire can judge, each out of its device's adapter, for the
// rows that get as far as the address check. `listed` may be the devices listed so far.
std::vector<ProbeTarget> RowProbeTargets(const std::vector<PlanRow> &rows,
                                         const std::vector<ListedDevice> &listed,
                                         const std::vector<NetworkInterface> &adapters,
                                         const RowRules &rules);

// The same before the search has listed any device, so that the probe can run while it waits:
// each row's address on every `searched` adapter whose subnet holds it.
std::vector<ProbeTarget> RowProbeTargetsEarly(const std::vector<PlanRow> &rows,
                                              const std::vector<NetworkInterface> &searched,
                                              const std::vector<NetworkInterface> &adapters);

// The wire's answer for each target probed; a target without one cannot be checked.
using RowProbeAnswers = std::map<ProbeTarget, ProbeAnswer>;

// One check per row, in the rows' order, against the devices the search listed and this PC's
// adapters now.
std::vector<CheckedRow> CheckRows(const std::vector<PlanRow> &rows,
                                  const std::vector<ListedDevice> &listed,
                                  const std::vector<NetworkInterface> &adapters,
                                  const RowProbeAnswers &answers, const RowRules &rules);

// The same with verdicts already judged (an address probe worker's, against the devices listed
// when it ran), by target; a target without one is judged without the wire.
using RowVerdicts = std::map<ProbeTarget, AddressVerdict>;
std::vector<CheckedRow> CheckRows(const std::vector<PlanRow> &rows,
                                  const std::vector<ListedDevice> &listed,
                                  const std::vector<NetworkInterface> &adapters,
                                  const RowVerdicts &verdicts, const RowRules &rules);

// The rows whose address the wire finds free or cannot check, but that the record saw held by
// another device within its days (a cabinet switched off): LastSeenHeld, sent only with --force.
void MarkRecordedHolders(const std::vector<PlanRow> &rows, std::vector<CheckedRow> &checked,
                         const record::RecordedHolders &holders, const RowRules &rules);
// The same for a single set: the device the record saw hold the address, when the wire finds it
// free or cannot check it; none when the wire found a holder itself or the address is no device's.
std::optional<record::RecordedHolder> RecordedHolderOf(const AddressVerdict &verdict,
                                                       const MacAddress &device,
                                                       const record::RecordedHolders &holders);

// The verdicts a range's plan chose its addresses on, for CheckRows over its RangePlanRows.
RowVerdicts RangePlanVerdicts(const AssignPlan &plan);

// The sendable rows as plans AssignRun carries out: each device once per wave, so a device that
// several rows name (--reconfigure) gets them one after the other, in the file's order, and
// keeps the last.
struct RowWave
{
    AssignPlan plan; // ready; every device planned
    AssignRequest request;
    std::vector<std::size_t> rows; // the row of each plan device
};
std::vector<RowWave> RowWaves(const std::vector<PlanRow> &rows,
                              const std::vector<CheckedRow> &checked);

} // namespace zendrika
