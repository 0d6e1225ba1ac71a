/*
 * Matches planned rows to listed devices by MAC, judges each row's address and groups the sendable
 * rows into waves. Results pair with rows by index, so the rows must keep their order and number
 * from CheckRows through MarkRecordedHolders to RowWaves. The target functions come first: their
 * adapter and address pairs are the keys under which CheckRows looks up the wire's answers. Both
 * CheckRows overloads share one loop and differ in where a verdict comes from. MarkRecordedHolders
 * must run before RowWaves, because it can take a Ready row out of the sendable ones.
 */
#include "commission/planrows.h"

#include <algorithm>
#include <set>

#include "commission/adapterchoice.h"
#include "commission/subnet.h"
#include "protocol/textforms.h"

namespace zendrika {

namespace {

// The listed devices by MAC (the first of those that share one), so that a plan of thousands of
// rows does not search the list once per row.
using ListedByMac = std::map<MacAddress, const ListedDevice *>;

// The map points into `listed`, so that vector must outlive it and stay unchanged while it is in
// use.
ListedByMac ByMac(const std::vector<ListedDevice> &listed)
{
    ListedByMac byMac;
    for (const ListedDevice &device : listed) {
        // emplace leaves an existing key alone, which is what keeps the first device of a shared
        // MAC.
        byMac.emplace(device.record.mac, &device);
    }
    return byMac;
}

// One context per adapter, its device set for each row: a context holds the whole list.
class Contexts
{
public:
    // Keeps references to both vectors, so the caller's must live as long as this object.
    Contexts(const std::vector<NetworkInterface> &adapters, const std::vector<ListedDevice> &listed)
        : m_adapters(adapters), m_listed(listed)
    {}
    // The reference returned is to the adapter's shared context. Use it before asking again for
    // the same adapter, since that call puts another device in it.
    const AddressCheckContext &For(InterfaceIndex adapter, const MacAddress &device)
    {
        auto found = m_contexts.find(adapter);
        if (found == m_contexts.end()) {
            found = m_contexts
                        .emplace(adapter,
                                 AddressCheckContext{m_adapters, adapter, m_listed, std::nullopt})
                        .first;
        }
        // Set on a reused context too; otherwise the row would be judged on behalf of the previous
        // row's device.
        found->second.device = device;
        return found->second;
    }

private:
    const std::vector<NetworkInterface> &m_adapters;
    const std::vector<ListedDevice> &m_listed;
    std::map<InterfaceIndex, AddressCheckContext> m_contexts;
};

// For each row, the line of another row that gives its address to another device; 0 when none.
std::vector<int> AddressesTwice(const std::vector<PlanRow> &rows)
{
    std::map<Ipv4Address, std::vector<std::size_t>> byAddress;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row with an error of its own is never sent, so its address must not block another
        // row's.
        if (rows[i].error.empty()) {
            byAddress[rows[i].address].push_back(i);
        }
    }
    // 0 can stand for no clash because lines count from 1, in a range's plan as well.
    std::vector<int> other(rows.size(), 0);
    for (const auto &[address, indexes] : byAddress) {
        for (const std::size_t i : indexes) {
            for (const std::size_t k : indexes) {
                if (rows[k].mac != rows[i].mac) {
                    other[i] = rows[k].line;
                    break;
                }
            }
        }
    }
    return other;
}

std::array<std::string, 4> OctetTexts(const Ipv4Address &octets)
{
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < 4; ++i) {
        texts[i] = std::to_string(octets[i]);
    }
    return texts;
}

// The address as its own mask sees it: the network or broadcast address of that subnet (or no
// device's address at all). Judged as an adapter with that subnet would judge it, so that the
// rule is the address check's own.
bool NoHostUnderOwnMask(const PlanRow &row)
{
    // A made-up adapter that exists only for this check. Its index has to match the one given to
    // the context, so that the check finds its subnet; the device list stays empty, so no listed
    // device affects the verdict.
    NetworkInterface own;
    own.index = 1;
    own.ipv4.push_back(InterfaceAddress{row.address, row.mask});
    const AddressCheckContext context{{own}, own.index, {}, std::nullopt};
    const std::optional<AddressVerdict> verdict = JudgeWithoutProbe(context, row.address);
    // The made-up adapter holds the row's address itself, so a verdict of in use would mean
    // nothing here. Only Invalid counts; any other verdict, or none, gives false.
    return verdict && verdict->use == AddressUse::Invalid;
}

// Whether the subnet the row's mask gives holds none of the adapter's addresses, so that the
// device could not be reached from it once configured.
bool LeavesOutAdapter(const PlanRow &row, const std::vector<NetworkInterface> &adapters,
                      InterfaceIndex adapter)
{
    const NetworkInterface *found = FindAdapter(adapters, adapter);
    // all_of is true for an empty range, so without this test an adapter with no address would
    // make the row count as off its subnet.
    if (found == nullptr || found->ipv4.empty()) {
        return false; // the address check says why it cannot tell
    }
    return std::all_of(found->ipv4.begin(), found->ipv4.end(), [&](const InterfaceAddress &own) {
        return JudgeSubnet(DottedDecimalText(own.address), DottedDecimalText(own.mask),
                           OctetTexts(row.address), OctetTexts(row.mask))
            .subnetDiffers;
    });
}

// The rules before the address: whether the row names one listed device it may configure.
RowCheck CheckDevice(const PlanRow &row, const ListedByMac &listed,
                     const std::set<MacAddress> &ambiguous, const RowRules &rules,
                     CheckedRow &checked)
{
    if (!row.error.empty()) {
        return RowCheck::Invalid;
    }
    const auto named = listed.find(row.mac);
    if (named == listed.end()) {
        return RowCheck::NotFound;
    }
    const ListedDevice *device = named->second;
    // Device and name are filled in before the remaining tests, so that a row refused as ambiguous
    // or already configured still shows which device it meant. For a shared MAC this is the first
    // one listed.
    checked.device = *device;
    // hasHostName decides, not whether the text is empty: a row that has an empty name sends that,
    // and a row without one sends the device's present name.
    checked.hostName = row.hasHostName ? row.hostName : device->record.hostName;
    if (ambiguous.count(row.mac) != 0) {
        return RowCheck::AmbiguousMac;
    }
    if (!IsUnconfigured(device->record) && !rules.reconfigure) {
        return RowCheck::AlreadyConfigured;
    }
    return RowCheck::Ready;
}

} // namespace

// The order of the tests decides which reason is reported when several apply: no host address
// first, then the subnet, then a holder, and last an address that could not be checked.
RowCheck CheckRowAddress(const PlanRow &row, const std::vector<NetworkInterface> &adapters,
                         InterfaceIndex adapter, const AddressVerdict &verdict)
{
    const bool outsideAdapter = verdict.use == AddressUse::CannotCheck &&
                                verdict.reason == CannotCheckReason::OutsideSubnet;
    if (verdict.use == AddressUse::Invalid || NoHostUnderOwnMask(row)) {
        return RowCheck::NotHostAddress;
    }
    // An address outside the adapter's subnet is refused as not checked, as a single set is.
    if (!outsideAdapter && LeavesOutAdapter(row, adapters, adapter)) {
        return RowCheck::OffAdapterSubnet;
    }
    if (verdict.InUse()) {
        return RowCheck::InUse;
    }
    return verdict.use == AddressUse::CannotCheck ? RowCheck::NotChecked : RowCheck::Ready;
}

// Entries with an error become rows too, so that they are reported in their place in the results.
std::vector<PlanRow> PlanRowsOf(const std::vector<PlanEntry> &entries)
{
    std::vector<PlanRow> rows;
    rows.reserve(entries.size());
    for (const PlanEntry &entry : entries) {
        rows.push_back(PlanRow{entry.line, entry.error, entry.mac, entry.address, entry.mask,
                               entry.hasHostName, entry.hostName});
    }
    return rows;
}

RangeRows RangePlanRows(const AssignPlan &plan)
{
    RangeRows range;
    for (std::size_t i = 0; i < plan.devices.size(); ++i) {
        const PlannedDevice &device = plan.devices[i];
        if (device.Planned()) {
            range.rows.push_back(PlanRow{static_cast<int>(i + 1),
                                         {},
                                         device.device.record.mac,
                                         device.address,
                                         device.mask,
                                         true,
                                         device.hostName});
            range.device.push_back(i);
        }
    }
    return range;
}

void MarkRecordedHolders(const std::vector<PlanRow> &rows, std::vector<CheckedRow> &checked,
                         const record::RecordedHolders &holders, const RowRules &rules)
{
    for (std::size_t i = 0; i < rows.size() && i < checked.size(); ++i) {
        CheckedRow &row = checked[i];
        // Rows refused for another reason keep that reason.
        if (row.check != RowCheck::Ready && row.check != RowCheck::NotChecked) {
            continue;
        }
        row.recorded = holders.HeldBy(rows[i].address, rows[i].mac);
        if (row.recorded) {
            row.check = RowCheck::LastSeenHeld;
            // Set anew because a row that was Ready had no need of force until now; without it the
            // row is no longer sendable.
            row.forced = rules.force;
        }
    }
}

std::optional<record::RecordedHolder> RecordedHolderOf(const AddressVerdict &verdict,
                                                       const MacAddress &device,
                                                       const record::RecordedHolders &holders)
{
    // Any other verdict already says why the address cannot be given, so the record is not asked.
    if (verdict.use != AddressUse::Free && verdict.use != AddressUse::CannotCheck) {
        return std::nullopt;
    }
    return holders.HeldBy(verdict.address, device);
}

RowVerdicts RangePlanVerdicts(const AssignPlan &plan)
{
    RowVerdicts verdicts;
    for (const PlannedDevice &device : plan.devices) {
        // A planned device without a check gets no verdict here, and CheckRows then judges its
        // address without the wire.
        if (device.Planned() && device.check) {
            AddressVerdict verdict;
            verdict.address = device.address;
            verdict.use = *device.check;
            verdicts[ProbeTarget{device.device.adapter, device.address}] = verdict;
        }
    }
    return verdicts;
}

// Pass the same rules as to CheckRows. If `reconfigure` is set only there, the rows of configured
// devices reach the address check with no answer from the wire.
std::vector<ProbeTarget> RowProbeTargets(const std::vector<PlanRow> &rows,
                                         const std::vector<ListedDevice> &listed,
                                         const std::vector<NetworkInterface> &adapters,
                                         const RowRules &rules)
{
    const std::set<MacAddress> ambiguous = AmbiguousMacs(listed);
    const ListedByMac byMac = ByMac(listed);
    const std::vector<int> twice = AddressesTwice(rows);
    Contexts contexts(adapters, listed);
    // A set, so that rows giving one device the same address lead to a single probe.
    std::set<ProbeTarget> targets;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CheckedRow checked;
        if (twice[i] != 0 ||
            CheckDevice(rows[i], byMac, ambiguous, rules, checked) != RowCheck::Ready) {
            continue;
        }
        // No verdict means that the adapters and the list could not settle it, which leaves the
        // wire.
        if (!JudgeWithoutProbe(contexts.For(checked.device.adapter, rows[i].mac),
                               rows[i].address)) {
            targets.insert(ProbeTarget{checked.device.adapter, rows[i].address});
        }
    }
    return {targets.begin(), targets.end()};
}

std::vector<ProbeTarget> RowProbeTargetsEarly(const std::vector<PlanRow> &rows,
                                              const std::vector<NetworkInterface> &searched,
                                              const std::vector<NetworkInterface> &adapters)
{
    const std::vector<int> twice = AddressesTwice(rows);
    std::set<ProbeTarget> targets;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].error.empty() || twice[i] != 0) {
            continue;
        }
        // The device's adapter is not known yet, so an address that lies on the subnets of two
        // searched adapters is probed out of both.
        for (const NetworkInterface &adapter : searched) {
            // Only the wire can tell: a host address on the adapter's subnet, not this PC's.
            const AddressCheckContext context{adapters, adapter.index, {}, std::nullopt};
            if (!JudgeWithoutProbe(context, rows[i].address)) {
                targets.insert(ProbeTarget{adapter.index, rows[i].address});
            }
        }
    }
    return {targets.begin(), targets.end()};
}

namespace {

// The rules over the rows, each row's address judged by `judge` in its device's context.
template <typename Judge>
std::vector<CheckedRow>
CheckRowsWith(const std::vector<PlanRow> &rows, const std::vector<ListedDevice> &listed,
              const std::vector<NetworkInterface> &adapters, const RowRules &rules, Judge judge)
{
    const std::set<MacAddress> ambiguous = AmbiguousMacs(listed);
    const ListedByMac byMac = ByMac(listed);
    const std::vector<int> twice = AddressesTwice(rows);
    Contexts contexts(adapters, listed);
    std::vector<CheckedRow> checked(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlanRow &row = rows[i];
        CheckedRow &result = checked[i];
        result.check = CheckDevice(row, byMac, ambiguous, rules, result);
        if (result.check != RowCheck::Ready) {
            continue;
        }
        const InterfaceIndex adapter = result.device.adapter;
        // The row's own device may hold the address already: giving it again is no conflict.
        result.verdict = judge(contexts.For(adapter, row.mac), ProbeTarget{adapter, row.address});
        // Tested after the verdict is taken, so that the refused row still carries one. Leaving
        // the loop here keeps `forced` false, so force does not send such a row.
        if (twice[i] != 0) {
            result.check = RowCheck::AddressTwice;
            result.otherLine = twice[i];
            continue;
        }
        result.check = CheckRowAddress(row, adapters, adapter, result.verdict);
        result.forced = result.check != RowCheck::Ready && rules.force;
    }
    return checked;
}

} // namespace

std::vector<CheckedRow> CheckRows(const std::vector<PlanRow> &rows,
                                  const std::vector<ListedDevice> &listed,
                                  const std::vector<NetworkInterface> &adapters,
                                  const RowProbeAnswers &answers, const RowRules &rules)
{
    return CheckRowsWith(rows, listed, adapters, rules,
                         [&](const AddressCheckContext &context, const ProbeTarget &target) {
                             const auto answer = answers.find(target);
                             return JudgeAddress(context, target.address,
                                                 answer == answers.end() ? nullptr
                                                                         : &answer->second);
                         });
}

// A verdict found is used as it stands and not judged again against `listed`; only the row's mask
// and subnet rules are applied to it afresh.
std::vector<CheckedRow> CheckRows(const std::vector<PlanRow> &rows,
                                  const std::vector<ListedDevice> &listed,
                                  const std::vector<NetworkInterface> &adapters,
                                  const RowVerdicts &verdicts, const RowRules &rules)
{
    return CheckRowsWith(rows, listed, adapters, rules,
                         [&](const AddressCheckContext &context, const ProbeTarget &target) {
                             const auto verdict = verdicts.find(target);
                             return verdict != verdicts.end()
                                        ? verdict->second
                                        : JudgeAddress(context, target.address, nullptr);
                         });
}

// Waves have to be carried out in order for a device's last row to win. Sendable rows for devices
// A, B, A, A give three waves: A and B, then A, then A.
std::vector<RowWave> RowWaves(const std::vector<PlanRow> &rows,
                              const std::vector<CheckedRow> &checked)
{
    std::vector<RowWave> waves;
    std::map<MacAddress, std::size_t> seen;
    for (std::size_t i = 0; i < rows.size() && i < checked.size(); ++i) {
        if (!checked[i].Sendable()) {
            continue;
        }
        // Takes the number of earlier sendable rows for this MAC as the wave. It is at most
        // waves.size(), since each earlier row made sure of its own wave, so adding one wave is
        // enough.
        const std::size_t wave = seen[rows[i].mac]++;
        if (wave == waves.size()) {
            waves.emplace_back();
        }
        PlannedDevice planned;
        planned.device = checked[i].device;
        planned.address = rows[i].address;
        planned.mask = rows[i].mask;
        planned.hostName = checked[i].hostName;
        planned.check = checked[i].verdict.use;
        // The three lists grow together, so that one index finds the planned device, the requested
        // device and the row.
        waves[wave].plan.devices.push_back(planned);
        waves[wave].request.devices.push_back(checked[i].device);
        waves[wave].rows.push_back(i);
    }
    return waves;
}

} // namespace zendrika
