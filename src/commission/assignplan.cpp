#include "commission/assignplan.h"

#include <algorithm>
#include <cstdint>

#include "commission/adapterchoice.h"
#include "commission/fieldtext.h"
#include "commission/listwriters.h"
#include "protocol/textforms.h"

namespace zendrika {

namespace {

// The candidates one adapter's devices draw from: from the first address up to the end of the
// narrower of the entered subnet and the adapter's, without either's network and broadcast
// address (a /31 has neither). A 64-bit cursor, because the range may end at 255.255.255.255.
struct AdapterRange
{
    // The lower of the two broadcast addresses. It is itself in notHost, so the last address
    // handed out lies below it.
    std::uint32_t last = 0;
    std::set<std::uint32_t> notHost;
    std::uint64_t cursor = 0;
};

AdapterRange RangeFor(const AssignRequest &request, const InterfaceAddress &adapterAddress)
{
    const std::uint32_t first = Ipv4Number(request.first);
    AdapterRange range;
    range.cursor = first;
    range.last = 0xFFFFFFFFU;
    for (const std::uint32_t mask : {Ipv4Number(request.mask), Ipv4Number(adapterAddress.mask)}) {
        const std::uint32_t network = first & mask;
        const std::uint32_t broadcast = network | ~mask;
        // Both addresses of a /31 are hosts (RFC 3021), as the address check judges them.
        if (~mask != 1U) {
            range.notHost.insert(network);
            range.notHost.insert(broadcast);
        }
        range.last = std::min(range.last, broadcast);
    }
    return range;
}

// The address of the device's adapter whose subnet holds the first address, or why there is
// none. Also marks repeated MACs (`macs` holds those met so far) and devices that already have
// an address.
LeftOut Eligibility(const AssignRequest &request, const ListedDevice &device,
                    std::set<MacAddress> &macs, const InterfaceAddress *&adapterAddress)
{
    if (!macs.insert(device.record.mac).second) {
        return LeftOut::ListedTwice;
    }
    if (!NoDeviceMacReason(device.record.mac).empty()) {
        return LeftOut::InvalidMac;
    }
    if (!IsUnconfigured(device.record)) {
        return LeftOut::AlreadyConfigured;
    }
    // Only a pattern of nothing but {name} can give an empty name, whatever the counter: the one
    // device without a name is left out, not the plan refused. An empty pattern is the plan's.
    if (!request.namePattern.empty() &&
        CheckNamePattern(request.namePattern).kind == PatternError::Kind::None &&
        ExpandNamePattern(request.namePattern, 1, device.record).empty()) {
        return LeftOut::NameEmpty;
    }
    if (device.adapter == 0) {
        return LeftOut::AdapterUnknown;
    }
    const NetworkInterface *adapter = FindAdapter(request.adapters, device.adapter);
    if (adapter == nullptr) {
        return LeftOut::AdapterGone;
    }
    bool hasAddress = false;
    for (const InterfaceAddress &address : adapter->ipv4) {
        if (address.address == AnyAddress) {
            continue;
        }
        hasAddress = true;
        const std::uint32_t mask = Ipv4Number(address.mask);
        if ((Ipv4Number(address.address) & mask) == (Ipv4Number(request.first) & mask)) {
            adapterAddress = &address;
            return LeftOut::No;
        }
    }
    return hasAddress ? LeftOut::FirstAddressOffAdapter : LeftOut::AdapterWithoutAddress;
}

// CannotCheck is let through, so a device still gets an address when the wire cannot be asked. The
// verdict travels along in PlannedDevice::check, where the caller can see it.
bool UsableVerdict(AddressUse check)
{
    return check == AddressUse::Free || check == AddressUse::CannotCheck;
}

// The address part of a plan: each device's address in list order, every adapter drawing from
// its own range past the addresses it already passed over.
struct AddressWalk
{
    std::vector<PlannedDevice> devices;
    // An entry is made at the first planned device of an adapter, so an adapter whose devices are
    // all left out before that has none.
    std::map<InterfaceIndex, AdapterRange> ranges;
    std::set<std::uint32_t> unavailable; // in use before any check, or planned already
    std::set<std::uint32_t> knownInUse;  // in use before any check
};

// Whether the candidate may be planned on that adapter; `check` is its verdict, if any.
bool Usable(const AddressWalk &walk, const AdapterRange &range, InterfaceIndex adapter,
            std::uint32_t candidate, const CandidateChecks &checks,
            std::optional<AddressUse> &check)
{
    if (range.notHost.count(candidate) != 0 || walk.unavailable.count(candidate) != 0) {
        return false;
    }
    const auto found = checks.find(ProbeTarget{adapter, Ipv4FromNumber(candidate)});
    check.reset();
    if (found == checks.end()) {
        return true;
    }
    check = found->second;
    return UsableVerdict(found->second);
}

AddressWalk WalkAddresses(const AssignRequest &request, const CandidateChecks &checks)
{
    AddressWalk walk;
    for (const Ipv4Address &address : request.inUse) {
        walk.unavailable.insert(Ipv4Number(address));
        walk.knownInUse.insert(Ipv4Number(address));
    }
    for (const NetworkInterface &adapter : request.adapters) {
        for (const InterfaceAddress &address : adapter.ipv4) {
            walk.unavailable.insert(Ipv4Number(address.address));
            walk.knownInUse.insert(Ipv4Number(address.address));
        }
    }
    std::set<MacAddress> macs;
    for (const ListedDevice &device : request.devices) {
        PlannedDevice planned;
        planned.device = device;
        const InterfaceAddress *adapterAddress = nullptr;
        planned.leftOut = Eligibility(request, device, macs, adapterAddress);
        if (planned.Planned()) {
            const InterfaceIndex adapter = planned.device.adapter;
            auto range = walk.ranges.find(adapter);
            if (range == walk.ranges.end()) {
                range = walk.ranges.emplace(adapter, RangeFor(request, *adapterAddress)).first;
            }
            AdapterRange &r = range->second;
            std::optional<AddressUse> check;
            while (r.cursor <= r.last &&
                   !Usable(walk, r, adapter, static_cast<std::uint32_t>(r.cursor), checks, check)) {
                ++r.cursor;
            }
            if (r.cursor > r.last) {
                planned.leftOut = LeftOut::SubnetRanOut;
            } else {
                const auto address = static_cast<std::uint32_t>(r.cursor++);
                walk.unavailable.insert(address);
                planned.address = Ipv4FromNumber(address);
                planned.mask = request.mask;
                planned.check = check;
            }
        }
        walk.devices.push_back(std::move(planned));
    }
    return walk;
}

// Folds only A to Z, so two names that differ in ASCII case alone count as the same, while other
// bytes are compared as they are.
std::string NameKey(const std::string &name)
{
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return key;
}

// The counter advances for planned devices only, so a device that is left out leaves no gap in the
// numbers. An empty or overlong name is not entered in firstWithName, and since emplace keeps an
// existing entry, sameNameAs leads to the first device with that name.
void NameDevices(AssignPlan &plan, const std::string &pattern)
{
    std::map<std::string, std::size_t> firstWithName;
    std::size_t counter = 0;
    for (std::size_t i = 0; i < plan.devices.size(); ++i) {
        PlannedDevice &device = plan.devices[i];
        if (!device.Planned()) {
            continue;
        }
        device.hostName = ExpandNamePattern(pattern, ++counter, device.device.record);
        if (device.hostName.empty()) {
            device.nameProblem = NameProblem::Empty;
        } else if (device.hostName.size() > MaxHostNameBytes) {
            device.nameProblem = NameProblem::TooLong;
        } else if (const auto earlier = firstWithName.emplace(NameKey(device.hostName), i);
                   !earlier.second) {
            device.nameProblem = NameProblem::Repeated;
            device.sameNameAs = earlier.first->second;
        }
    }
}

// Names are held as Latin-1 and the messages are UTF-8, so a name is converted before it goes into
// a text.
std::string Quoted(const std::string &latin1)
{
    return "\"" + Latin1ToUtf8(latin1) + "\"";
}

} // namespace

std::size_t AssignPlan::PlannedCount() const
{
    return static_cast<std::size_t>(
        std::count_if(devices.begin(), devices.end(),
                      [](const PlannedDevice &device) { return device.Planned(); }));
}

// Reports the first problem from the left, with a position counted from 0. In "cam{x}" that is
// position 3 with the text "{x}". A token runs to the next closing brace whatever lies between, so
// "{a{n}" is one unknown token.
PatternError CheckNamePattern(std::string_view pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '}') {
            return {PatternError::Kind::UnexpectedBrace, i, "}"};
        }
        if (pattern[i] != '{') {
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            return {PatternError::Kind::UnclosedBrace, i, "{"};
        }
        const std::string_view token = pattern.substr(i, close - i + 1);
        // The width is a single digit from 1 to 9 after the 0: "{n:03}" passes, while "{n:0}",
        // "{n:00}" and "{n:10}" do not.
        const bool padded =
            token.size() == 6 && token.substr(0, 4) == "{n:0" && token[4] >= '1' && token[4] <= '9';
        if (token != "{n}" && token != "{mac}" && token != "{name}" && !padded) {
            return {PatternError::Kind::UnknownToken, i, std::string(token)};
        }
        i = close;
    }
    return {};
}

// Relies on a pattern that CheckNamePattern accepts: a token other than {name} and {mac} is taken
// as the counter, and a brace without a partner is copied as it stands. A host name put in for
// {name} is not searched for tokens again.
std::string ExpandNamePattern(std::string_view pattern, std::size_t counter,
                              const DeviceRecord &device)
{
    std::string name;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            name += pattern[i];
            continue;
        }
        const std::string_view token = pattern.substr(i, close - i + 1);
        if (token == "{name}") {
            name += device.hostName;
        } else if (token == "{mac}") {
            const std::string bare = BareMacText(device.mac);
            // Keeps the last six characters of the MAC text, which must be at least that long or
            // the subtraction would wrap.
            name += bare.substr(bare.size() - 6);
        } else {
            std::string digits = std::to_string(counter);
            if (token.size() == 6) {
                const auto width = static_cast<std::size_t>(token[4] - '0');
                // With {n:03} counter 7 becomes "007", while 1234 stays as it is. The comparison
                // comes first because the unsigned difference would otherwise wrap to a huge
                // count.
                digits.insert(0, width > digits.size() ? width - digits.size() : 0, '0');
            }
            name += digits;
        }
        i = close;
    }
    return name;
}

// Integer division: 10 devices give 2 + 8 = 10 spare addresses, 3 devices give 0 + 8 = 8.
std::size_t ProbeMargin(std::size_t devices)
{
    return devices / 4 + 8;
}

std::vector<ProbeTarget> AddressesToProbe(const AssignRequest &request,
                                          const CandidateChecks &checks, std::size_t margin)
{
    std::vector<ProbeTarget> targets;
    if (!CanBeDeviceAddress(request.first) || !IsSubnetMask(request.mask)) {
        return targets;
    }
    AddressWalk walk = WalkAddresses(request, checks);
    std::set<InterfaceIndex> unchecked;
    for (const PlannedDevice &device : walk.devices) {
        if (device.Planned() && !device.check) {
            targets.push_back({device.device.adapter, device.address});
            unchecked.insert(device.device.adapter);
        }
    }
    // The addresses an adapter's devices move on to when some of theirs are found in use.
    for (const InterfaceIndex adapter : margin == 0 ? std::set<InterfaceIndex>() : unchecked) {
        AdapterRange &range = walk.ranges.at(adapter);
        std::size_t further = 0;
        // An address planned for a device on another adapter counts too: that device may
        // move on and leave it to this adapter's, which then needs no round of its own.
        AddressWalk others = walk;
        others.unavailable = walk.knownInUse;
        for (const PlannedDevice &device : walk.devices) {
            if (device.Planned() && device.device.adapter == adapter) {
                others.unavailable.insert(Ipv4Number(device.address));
            }
        }
        // Those it passed over for another adapter's device are asked for as well, from the
        // first address on.
        for (std::uint64_t cursor = Ipv4Number(request.first);
             cursor <= range.last && (cursor < range.cursor || further < margin); ++cursor) {
            std::optional<AddressUse> check;
            const auto candidate = static_cast<std::uint32_t>(cursor);
            if (Usable(others, range, adapter, candidate, checks, check)) {
                further += cursor >= range.cursor ? 1 : 0;
                if (!check) {
                    targets.push_back({adapter, Ipv4FromNumber(candidate)});
                }
            }
        }
    }
    return targets;
}

std::vector<ProbeTarget> AddressesToProbe(const AssignRequest &request,
                                          const CandidateChecks &checks)
{
    return AddressesToProbe(request, checks, ProbeMargin(request.devices.size()));
}

std::vector<ProbeTarget> AddressesToProbeEarly(const AssignRequest &request,
                                               const std::vector<NetworkInterface> &searched,
                                               std::size_t devices)
{
    std::vector<ProbeTarget> targets;
    for (const NetworkInterface &adapter : searched) {
        // As many unconfigured devices as expected on this adapter alone: each adapter's own
        // candidates, as if every device answered on it.
        AssignRequest alone = request;
        alone.devices.clear();
        for (std::size_t i = 0; i < devices; ++i) {
            ListedDevice device;
            device.record.mac = {0x02,
                                 0,
                                 0,
                                 static_cast<std::uint8_t>(i >> 16),
                                 static_cast<std::uint8_t>(i >> 8),
                                 static_cast<std::uint8_t>(i)};
            device.adapter = adapter.index;
            device.record.hostName = "new"; // which no name pattern leaves out
            alone.devices.push_back(device);
        }
        for (const ProbeTarget &target : AddressesToProbe(alone, {}, ProbeMargin(devices))) {
            targets.push_back(target);
        }
    }
    return targets;
}

void JudgeProbeAnswers(const AssignRequest &request, const std::vector<ListedDevice> &listed,
                       const std::map<ProbeTarget, ProbeAnswer> &answers, CandidateChecks &checks)
{
    for (const auto &[target, answer] : answers) {
        const AddressCheckContext context{request.adapters, target.adapter, listed, std::nullopt};
        checks[target] = JudgeAddress(context, target.address, &answer).use;
    }
}

AssignPlan PlanAssignment(const AssignRequest &request, const CandidateChecks &checks)
{
    AssignPlan plan;
    if (!CanBeDeviceAddress(request.first)) {
        plan.error = PlanError::BadFirstAddress;
        return plan;
    }
    if (!IsSubnetMask(request.mask)) {
        plan.error = PlanError::BadMask;
        return plan;
    }
    plan.devices = WalkAddresses(request, checks).devices;
    plan.patternError = CheckNamePattern(request.namePattern);
    if (plan.patternError.kind != PatternError::Kind::None) {
        plan.error = PlanError::BadPattern;
        return plan;
    }
    NameDevices(plan, request.namePattern);

    const auto any = [&](auto predicate) {
        return std::any_of(plan.devices.begin(), plan.devices.end(), predicate);
    };
    if (any([](const PlannedDevice &d) { return d.nameProblem != NameProblem::None; })) {
        plan.error = PlanError::NameRefused;
    } else if (any([](const PlannedDevice &d) { return d.leftOut == LeftOut::SubnetRanOut; })) {
        plan.error = PlanError::SubnetRanOut;
    } else if (plan.PlannedCount() == 0) {
        plan.error = PlanError::NothingToAssign;
    }
    return plan;
}

// `checks` is both input and result: verdicts already in it are not asked for again, and the
// filled map is what PlanAssignment needs for the same addresses. An address found in use makes
// the next walk move on, which may call for another round. The return value counts the rounds, 0
// when there was nothing to ask.
std::size_t CheckCandidates(const AssignRequest &request, const std::vector<ListedDevice> &listed,
                            AddressProber &prober, CandidateChecks &checks)
{
    std::size_t rounds = 0;
    for (auto targets = AddressesToProbe(request, checks); !targets.empty();
         targets = AddressesToProbe(request, checks)) {
        ++rounds;
        std::map<InterfaceIndex, std::vector<Ipv4Address>> byAdapter;
        for (const ProbeTarget &target : targets) {
            byAdapter[target.adapter].push_back(target.address);
        }
        const std::size_t before = checks.size();
        for (const auto &[adapter, addresses] : byAdapter) {
            // No device is named in the context, so an address held by any of the listed devices
            // counts as in use.
            const AddressCheckContext context{request.adapters, adapter, listed, std::nullopt};
            for (const AddressVerdict &verdict : CheckAddresses(context, addresses, prober)) {
                checks[ProbeTarget{adapter, verdict.address}] = verdict.use;
            }
        }
        // Ends the loop when the prober's verdicts added no new key; otherwise the map grows with
        // each round and the finite ranges bring the loop to an end.
        if (checks.size() == before) {
            break; // nothing new was learned: asking again would ask the same
        }
    }
    return rounds;
}

std::string DescribeLeftOut(const PlannedDevice &device, const AssignRequest &request)
{
    const NetworkInterface *adapter = FindAdapter(request.adapters, device.device.adapter);
    const std::string adapterName = adapter != nullptr ? adapter->name : std::string();
    const std::string first = DottedDecimalText(request.first);
    switch (device.leftOut) {
    case LeftOut::No:
        break;
    case LeftOut::AlreadyConfigured:
        return "it already has the address " + DottedDecimalText(device.device.record.address);
    case LeftOut::ListedTwice:
        return "it is listed twice";
    case LeftOut::AdapterUnknown:
        return "the adapter it answered on is not known";
    case LeftOut::AdapterGone:
        return "the adapter it answered on is no longer there";
    case LeftOut::AdapterWithoutAddress:
        return "its adapter " + adapterName + " has no IPv4 address";
    case LeftOut::FirstAddressOffAdapter: {
        std::string subnets;
        for (const InterfaceAddress &address :
             adapter != nullptr ? adapter->ipv4 : std::vector<InterfaceAddress>()) {
            subnets += (subnets.empty() ? "" : ", ") + DottedDecimalText(address.address) + "/" +
                       std::to_string(PrefixLength(address.mask));
        }
        return first + " is not on the subnet of its adapter " + adapterName + " (" + subnets + ")";
    }
    case LeftOut::SubnetRanOut:
        return "no free address is left from " + first + " on for its adapter " + adapterName;
    case LeftOut::InvalidMac:
        return "invalid MAC: " + NoDeviceMacReason(device.device.record.mac) + ", no device's own";
    case LeftOut::NameEmpty:
        return "its name is empty, and the name pattern " + Quoted(request.namePattern) +
               " gives it no other";
    case LeftOut::Refused:
        return "the checks before sending refuse it";
    }
    return {};
}

// The device must come from this very plan, because sameNameAs is an index into plan.devices; at()
// throws when it is out of range.
std::string DescribeNameProblem(const PlannedDevice &device, const AssignPlan &plan)
{
    switch (device.nameProblem) {
    case NameProblem::None:
        break;
    case NameProblem::Empty:
        return "the name is empty";
    case NameProblem::TooLong:
        return "the name is " + std::to_string(device.hostName.size()) + " bytes long; at most " +
               std::to_string(MaxHostNameBytes) + " fit";
    case NameProblem::Repeated:
        return "the name " + Quoted(device.hostName) + " is planned for " +
               DeviceMacText(plan.devices.at(device.sameNameAs).device.record.mac) + " as well";
    }
    return {};
}

std::string DescribePlanError(const AssignPlan &plan, const AssignRequest &request)
{
    const std::string first = DottedDecimalText(request.first);
    switch (plan.error) {
    case PlanError::None:
        break;
    case PlanError::BadFirstAddress:
        return "The first address " + first + " cannot be given to a device.";
    case PlanError::BadMask:
        return "The mask " + DottedDecimalText(request.mask) + " is not a subnet mask.";
    case PlanError::BadPattern: {
        const PatternError &error = plan.patternError;
        // The stored position counts from 0 and the message from 1, so position 3 is shown as 4.
        const std::string where =
            " at position " + std::to_string(error.position + 1) + " of the name pattern";
        switch (error.kind) {
        case PatternError::Kind::UnknownToken:
            return "There is no field " + Quoted(error.text) + where +
                   "; the fields are {n}, {n:03}, {mac} and {name}.";
        case PatternError::Kind::UnclosedBrace:
            return "The \"{\"" + where + " has no \"}\".";
        case PatternError::Kind::UnexpectedBrace:
        case PatternError::Kind::None:
            break;
        }
        return "The \"}\"" + where + " has no \"{\".";
    }
    case PlanError::NameRefused:
        // Names only the first refused device in list order, even when several names are refused.
        for (const PlannedDevice &device : plan.devices) {
            if (device.nameProblem != NameProblem::None) {
                return "The name for " + DeviceMacText(device.device.record.mac) +
                       " is refused: " + DescribeNameProblem(device, plan) + ".";
            }
        }
        break;
    case PlanError::SubnetRanOut: {
        const auto without = static_cast<std::size_t>(
            std::count_if(plan.devices.begin(), plan.devices.end(), [](const PlannedDevice &d) {
                return d.leftOut == LeftOut::SubnetRanOut;
            }));
        // The total covers the devices that could have had an address: with 2 planned, 2 without a
        // free address and 1 already configured, the text says 2 of the 4 devices.
        return "The subnet runs out: from " + first + " on, no free address is left for " +
               std::to_string(without) + " of the " +
               std::to_string(plan.PlannedCount() + without) + " devices.";
    }
    case PlanError::NothingToAssign:
        return plan.devices.empty()
                   ? "There is no device to configure."
                   : "No device can be given an address from " + first + ": each is left out.";
    }
    return {};
}

} // namespace zendrika
