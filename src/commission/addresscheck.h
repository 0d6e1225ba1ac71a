#pragma once
// Whether an address can be given to a device on its adapter, and the next free addresses there.
// The verdict weighs the PC's own adapters, the devices the last search listed and the wire's
// answers; the wire is asked through an AddressProber, many candidates in one round, and its
// answers are pushed in, so the rules run without a network in their tests and a face may probe
// on a worker thread. Plain functions and one small state machine; no I/O of their own.
//
//     AddressCheckContext context{adapters, device.adapter, exchange.Devices(), device.record.mac};
//     const auto verdicts = CheckAddresses(context, {entered}, prober);
//     if (verdicts[0].InUse()) ... ask, or refuse ...
//
//     FreeAddressSearch search(context, SearchStart::After(entered), 1);
//     RunFreeAddressSearch(search, prober);   // or drive NextProbe/Take from a worker
//     if (!search.Found().empty()) ... search.Found()[0] ...

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "commission/exchange.h"
#include "host/addressprober.h"
#include "host/networkinterfaces.h"
#include "net/socketops.h"

namespace zendrika {

enum class AddressUse
{
    Free,         // on the adapter's subnet, nobody answered for it
    ThisPc,       // one of this PC's own addresses, on any adapter
    ListedDevice, // a device of the last search holds it (holder, holderName)
    OnTheWire,    // a host answered ARP for it but is no listed device (holder)
    CannotCheck,  // see CannotCheckReason; never to be taken as free
    Invalid       // no address for a device: the network or broadcast address of the adapter's
                  // subnet, 0.0.0.0, loopback, multicast or reserved
};

enum class CannotCheckReason
{
    None,
    AdapterUnknown, // the device's adapter is not known or no longer there
    NoIpv4,         // the adapter has no IPv4 address, so it has no subnet to check on
    OutsideSubnet,  // the address is on no subnet of the adapter's IPv4 addresses
    ProbeFailed     // the wire could not be asked, or gave no clear answer
};

struct AddressVerdict
{
    Ipv4Address address{};
    AddressUse use = AddressUse::CannotCheck;
    CannotCheckReason reason = CannotCheckReason::None; // set for CannotCheck
    MacAddress holder{};                                // ListedDevice, OnTheWire
    std::string holderName;                             // ListedDevice: its host name as it sent it

    bool InUse() const
    {
        return use == AddressUse::ThisPc || use == AddressUse::ListedDevice ||
               use == AddressUse::OnTheWire;
    }
};

// What an address is judged against; read the adapters anew before each check.
struct AddressCheckContext
{
    std::vector<NetworkInterface> adapters; // the PC's, loopback included
    InterfaceIndex adapter = 0;             // the device's
    std::vector<ListedDevice> devices;      // the last search's
    // The device the address is for: an address it holds itself is no conflict (giving it the
    // address it has). nullopt: no device in particular.
    std::optional<MacAddress> device;
};

// The verdict where the wire need not be asked (invalid, the PC's, a listed device's, cannot
// check); nullopt when only the wire can tell.
std::optional<AddressVerdict> JudgeWithoutProbe(const AddressCheckContext &context,
                                                const Ipv4Address &address);

// The verdict given the wire's answer for the address; a null answer, or a failed one, where
// the wire had to be asked means the address cannot be checked.
AddressVerdict JudgeAddress(const AddressCheckContext &context, const Ipv4Address &address,
                            const ProbeAnswer *answer);

// Judges the addresses in one probe round (of those only the wire can tell), in their order.
std::vector<AddressVerdict> CheckAddresses(const AddressCheckContext &context,
                                           const std::vector<Ipv4Address> &addresses,
                                           AddressProber &prober);

// Where a search for free addresses begins.
struct SearchStart
{
    std::optional<Ipv4Address> address; // nullopt: after the adapter's own (first) address
    bool inclusive = false;             // whether the start itself is a candidate

    static SearchStart After(const Ipv4Address &address) { return {address, false}; }
    static SearchStart From(const Ipv4Address &address) { return {address, true}; }
};

// The next `count` free addresses on the device's adapter: in address order from the start up
// to the top of the subnet that holds it, then round from the bottom, each address once. What is
// in use, invalid or cannot be checked is skipped (and kept in Skipped). Candidates are probed in
// rounds of `roundSize` (a /24 in one round by default), or of an eighth more than are still
// wanted when that is more, so a search takes one probe call unless a round finds too few.
//
// Drive it: while (!Done()) Take(prober.Probe(Adapter(), NextProbe())); (an empty NextProbe
// needs no probe: Take({})).
class FreeAddressSearch
{
public:
    static constexpr std::size_t DefaultRoundSize = 256;

    FreeAddressSearch(AddressCheckContext context, SearchStart start, std::size_t count,
                      std::size_t roundSize = DefaultRoundSize);

    // Why no search can be made (the adapter unknown or without IPv4, the start on none of its
    // subnets); None when it can.
    CannotCheckReason Unsearchable() const { return m_unsearchable; }
    bool Done() const;
    // The candidates of the next round that only the wire can judge; may be empty while not
    // Done (a round whose every candidate was judged without the wire): Take({}) then.
    std::vector<Ipv4Address> NextProbe();
    // The wire's answers for the round NextProbe planned.
    void Take(const std::vector<ProbeAnswer> &answers);

    const std::vector<Ipv4Address> &Found() const { return m_found; }
    const std::vector<AddressVerdict> &Skipped() const { return m_skipped; }
    // The subnet searched (address and mask), for the caller's messages.
    InterfaceAddress Subnet() const { return m_subnet; }
    // The adapter to probe on.
    InterfaceIndex Adapter() const { return m_context.adapter; }

private:
    AddressCheckContext m_context;
    std::size_t m_count = 0;
    std::size_t m_roundSize = 0;
    CannotCheckReason m_unsearchable = CannotCheckReason::None;
    InterfaceAddress m_subnet{};
    std::uint32_t m_first = 0; // lowest candidate of the subnet
    std::uint64_t m_size = 0;  // candidates in the subnet
    std::uint64_t m_startOffset = 0;
    std::uint64_t m_next = 0; // candidates considered so far
    std::vector<Ipv4Address> m_round;
    bool m_roundPlanned = false;
    std::vector<Ipv4Address> m_found;
    std::vector<AddressVerdict> m_skipped;
};

// Runs the search to its end over the prober, one blocking round at a time.
void RunFreeAddressSearch(FreeAddressSearch &search, AddressProber &prober);

} // namespace zendrika
