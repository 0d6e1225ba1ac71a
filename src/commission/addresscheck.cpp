#include "commission/addresscheck.h"

#include <algorithm>
#include <map>

#include "commission/adapterchoice.h"

namespace zendrika {

namespace {

// The host addresses of a subnet: all but the network and broadcast address, except on /31 and
// /32, which have neither (a point-to-point pair, a single host).
struct HostRange
{
    std::uint32_t network = 0;
    std::uint32_t broadcast = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    bool hasNetworkAndBroadcast = false;
};

HostRange RangeOf(const InterfaceAddress &subnet)
{
    const std::uint32_t mask = Ipv4Number(subnet.mask);
    HostRange range;
    range.network = Ipv4Number(subnet.address) & mask;
    range.broadcast = range.network | ~mask;
    range.hasNetworkAndBroadcast = ~mask > 1u;
    range.first = range.hasNetworkAndBroadcast ? range.network + 1 : range.network;
    range.last = range.hasNetworkAndBroadcast ? range.broadcast - 1 : range.broadcast;
    return range;
}

bool Holds(const InterfaceAddress &subnet, std::uint32_t address)
{
    const std::uint32_t mask = Ipv4Number(subnet.mask);
    return (address & mask) == (Ipv4Number(subnet.address) & mask);
}

AddressVerdict Verdict(const Ipv4Address &address, AddressUse use,
                       CannotCheckReason reason = CannotCheckReason::None)
{
    AddressVerdict verdict;
    verdict.address = address;
    verdict.use = use;
    verdict.reason = reason;
    return verdict;
}

// Skips the device the address is meant for, so that its own listed address does not count as a
// conflict. The pointer leads into context.devices and lasts no longer than that list.
const ListedDevice *DeviceWith(const AddressCheckContext &context, const Ipv4Address &address)
{
    for (const ListedDevice &device : context.devices) {
        if (device.record.address == address &&
            !(context.device && device.record.mac == *context.device))
            return &device;
    }
    return nullptr;
}

const ListedDevice *DeviceWithMac(const AddressCheckContext &context, const MacAddress &mac)
{
    for (const ListedDevice &device : context.devices) {
        if (device.record.mac == mac)
            return &device;
    }
    return nullptr;
}

} // namespace

std::optional<AddressVerdict> JudgeWithoutProbe(const AddressCheckContext &context,
                                                const Ipv4Address &address)
{
    const std::uint32_t number = Ipv4Number(address);
    if (!CanBeDeviceAddress(address))
        return Verdict(address, AddressUse::Invalid);
    const NetworkInterface *adapter = FindAdapter(context.adapters, context.adapter);
    if (adapter != nullptr) {
        for (const InterfaceAddress &subnet : adapter->ipv4) {
            const HostRange range = RangeOf(subnet);
            if (Holds(subnet, number) && range.hasNetworkAndBroadcast &&
                (number == range.network || number == range.broadcast))
                return Verdict(address, AddressUse::Invalid);
        }
    }
    const std::vector<Ipv4Address> own = OwnAddresses(context.adapters);
    if (std::find(own.begin(), own.end(), address) != own.end())
        return Verdict(address, AddressUse::ThisPc);
    if (const ListedDevice *device = DeviceWith(context, address)) {
        AddressVerdict verdict = Verdict(address, AddressUse::ListedDevice);
        verdict.holder = device->record.mac;
        verdict.holderName = device->record.hostName;
        return verdict;
    }
    if (adapter == nullptr)
        return Verdict(address, AddressUse::CannotCheck, CannotCheckReason::AdapterUnknown);
    if (adapter->ipv4.empty())
        return Verdict(address, AddressUse::CannotCheck, CannotCheckReason::NoIpv4);
    const bool onSubnet =
        std::any_of(adapter->ipv4.begin(), adapter->ipv4.end(),
                    [&](const InterfaceAddress &subnet) { return Holds(subnet, number); });
    if (!onSubnet)
        return Verdict(address, AddressUse::CannotCheck, CannotCheckReason::OutsideSubnet);
    return std::nullopt;
}

AddressVerdict JudgeAddress(const AddressCheckContext &context, const Ipv4Address &address,
                            const ProbeAnswer *answer)
{
    if (auto verdict = JudgeWithoutProbe(context, address))
        return *verdict;
    // A missing answer is treated like a failed probe. Only an explicit NoAnswer makes an address
    // free.
    if (answer == nullptr || answer->kind == ProbeAnswer::Kind::Failed)
        return Verdict(address, AddressUse::CannotCheck, CannotCheckReason::ProbeFailed);
    if (answer->kind == ProbeAnswer::Kind::NoAnswer)
        return Verdict(address, AddressUse::Free);

    // The copy is limited to the shorter of the two lengths, and a short hardware address leaves
    // the remaining bytes zero.
    MacAddress mac{};
    std::copy_n(answer->hardwareAddress.begin(),
                std::min(mac.size(), answer->hardwareAddress.size()), mac.begin());
    if (context.device && mac == *context.device)
        return Verdict(address, AddressUse::Free); // the device itself holds it
    // The lookup by address has already failed here, so this finds a listed device that answers
    // for an address other than the one in its record.
    if (const ListedDevice *device = DeviceWithMac(context, mac)) {
        AddressVerdict verdict = Verdict(address, AddressUse::ListedDevice);
        verdict.holder = mac;
        verdict.holderName = device->record.hostName;
        return verdict;
    }
    AddressVerdict verdict = Verdict(address, AddressUse::OnTheWire);
    verdict.holder = mac;
    return verdict;
}

namespace {

// Matches by address and not by position, so the answers may come in another order or be
// incomplete. The pointer leads into `answers`, which must outlive its use.
const ProbeAnswer *AnswerFor(const std::vector<ProbeAnswer> &answers, const Ipv4Address &address)
{
    const auto at = std::find_if(answers.begin(), answers.end(), [&](const ProbeAnswer &answer) {
        return answer.address == address;
    });
    return at == answers.end() ? nullptr : &*at;
}

} // namespace

std::vector<AddressVerdict> CheckAddresses(const AddressCheckContext &context,
                                           const std::vector<Ipv4Address> &addresses,
                                           AddressProber &prober)
{
    std::vector<Ipv4Address> wire;
    // A repeated address is probed once, yet the last loop gives a verdict for each entry, so the
    // result lines up with `addresses` index by index.
    for (const Ipv4Address &address : addresses) {
        if (!JudgeWithoutProbe(context, address) &&
            std::find(wire.begin(), wire.end(), address) == wire.end())
            wire.push_back(address);
    }
    std::vector<ProbeAnswer> answers;
    if (!wire.empty())
        answers = prober.Probe(context.adapter, wire);
    std::vector<AddressVerdict> verdicts;
    verdicts.reserve(addresses.size());
    for (const Ipv4Address &address : addresses)
        verdicts.push_back(JudgeAddress(context, address, AnswerFor(answers, address)));
    return verdicts;
}

FreeAddressSearch::FreeAddressSearch(AddressCheckContext context, SearchStart start,
                                     std::size_t count, std::size_t roundSize)
    : m_context(std::move(context)), m_count(count),
      m_roundSize(std::max<std::size_t>(roundSize, 1))
{
    const NetworkInterface *adapter = FindAdapter(m_context.adapters, m_context.adapter);
    if (adapter == nullptr) {
        m_unsearchable = CannotCheckReason::AdapterUnknown;
        return;
    }
    if (adapter->ipv4.empty()) {
        m_unsearchable = CannotCheckReason::NoIpv4;
        return;
    }
    Ipv4Address from = adapter->ipv4.front().address;
    bool inclusive = false;
    m_subnet = adapter->ipv4.front();
    if (start.address) {
        from = *start.address;
        inclusive = start.inclusive;
        const auto holding = std::find_if(
            adapter->ipv4.begin(), adapter->ipv4.end(),
            [&](const InterfaceAddress &subnet) { return Holds(subnet, Ipv4Number(from)); });
        if (holding == adapter->ipv4.end()) {
            m_unsearchable = CannotCheckReason::OutsideSubnet;
            return;
        }
        m_subnet = *holding;
    }
    const HostRange range = RangeOf(m_subnet);
    m_first = range.first;
    m_size = std::uint64_t{range.last} - range.first + 1;
    const std::uint32_t number = Ipv4Number(from);
    if (number >= range.first && number <= range.last)
        m_startOffset = (std::uint64_t{number} - range.first + (inclusive ? 0 : 1)) % m_size;
}

// When the last round is planned, m_next has already reached m_size, so the search stays open
// until Take has judged that round.
bool FreeAddressSearch::Done() const
{
    return m_unsearchable != CannotCheckReason::None || m_found.size() >= m_count ||
           (m_next >= m_size && !m_roundPlanned);
}

std::vector<Ipv4Address> FreeAddressSearch::NextProbe()
{
    std::vector<Ipv4Address> wire;
    if (Done())
        return wire;
    if (!m_roundPlanned) {
        m_round.clear();
        // At least as many as are still wanted and an eighth more for those found in use: the
        // prober sizes its own rounds to what the neighbour table holds, so a large count costs
        // one probe call, not one per /24.
        const std::size_t wanted = m_count - m_found.size();
        const std::size_t size = std::max(m_roundSize, wanted + wanted / 8);
        for (std::uint64_t i = m_next; i < m_size && m_round.size() < size; ++i)
            m_round.push_back(
                Ipv4FromNumber(static_cast<std::uint32_t>(m_first + (m_startOffset + i) % m_size)));
        m_next += m_round.size();
        m_roundPlanned = true;
    }
    for (const Ipv4Address &address : m_round) {
        if (!JudgeWithoutProbe(m_context, address))
            wire.push_back(address);
    }
    return wire;
}

// Does nothing unless a round is planned, so the same answers handed in twice count once.
void FreeAddressSearch::Take(const std::vector<ProbeAnswer> &answers)
{
    if (!m_roundPlanned)
        return;
    m_roundPlanned = false;
    for (const Ipv4Address &address : m_round) {
        // Candidates after the one that completes the count are dropped unjudged and appear in
        // neither Found nor Skipped.
        if (m_found.size() >= m_count)
            break;
        const AddressVerdict verdict =
            JudgeAddress(m_context, address, AnswerFor(answers, address));
        if (verdict.use == AddressUse::Free)
            m_found.push_back(address);
        else
            m_skipped.push_back(verdict);
    }
    m_round.clear();
}

void RunFreeAddressSearch(FreeAddressSearch &search, AddressProber &prober)
{
    while (!search.Done()) {
        const std::vector<Ipv4Address> wire = search.NextProbe();
        // Take is needed even when nothing is to be probed; without it the round would stay
        // planned and the loop would not end.
        search.Take(wire.empty() ? std::vector<ProbeAnswer>{}
                                 : prober.Probe(search.Adapter(), wire));
    }
}

} // namespace zendrika
