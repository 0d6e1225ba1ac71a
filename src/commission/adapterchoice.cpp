/*
 * Picks the network adapters a search goes out of, broadcasts datagrams through them, and finds
 * the adapter address to compare an entered address with. The adapter list comes from the caller
 * on each call and no state is kept here. An interface index ties the steps together: FindAdapter
 * resolves it against the list both for a broadcast out of one adapter and for the subnet
 * reference. Index 0 stands for no known adapter.
 */
#include "commission/adapterchoice.h"

#include <algorithm>

#include "protocol/textforms.h"

namespace zendrika {

namespace {

bool InSubnet(const InterfaceAddress &own, const Ipv4Address &address)
{
    for (std::size_t i = 0; i < address.size(); ++i) {
        if ((own.address[i] & own.mask[i]) != (address[i] & own.mask[i]))
            return false;
    }
    return true;
}

} // namespace

bool CarriesSearch(const NetworkInterface &adapter)
{
    return adapter.up && !adapter.loopback && adapter.broadcast;
}

std::vector<NetworkInterface> SearchAdapters(const std::vector<NetworkInterface> &adapters)
{
    std::vector<NetworkInterface> chosen;
    std::copy_if(adapters.begin(), adapters.end(), std::back_inserter(chosen), CarriesSearch);
    return chosen;
}

SendOutcome BroadcastOutOfEveryAdapter(SocketOps &ops, SocketHandle socket, const Bytes &datagram,
                                       const std::vector<NetworkInterface> &adapters,
                                       std::uint16_t port)
{
    const Ipv4Endpoint to{LimitedBroadcast, port};
    SendOutcome outcome;
    // Only an empty list falls back to a plain send with no adapter named. A list whose adapters
    // all fail CarriesSearch sends nothing and returns with tried at 0.
    if (adapters.empty()) {
        outcome.tried = 1;
        outcome.succeeded = ops.SendTo(socket, datagram.data(), datagram.size(), to) ? 1 : 0;
        return outcome;
    }
    for (const NetworkInterface &adapter : adapters) {
        if (!CarriesSearch(adapter))
            continue;
        ++outcome.tried;
        if (ops.SendToVia(socket, datagram.data(), datagram.size(), to, adapter.index)) {
            ++outcome.succeeded;
            outcome.sentVia.push_back(adapter.name);
        } else {
            // The error is read before the next adapter's send, so that it is paired with the
            // adapter that failed. One failure does not stop the loop.
            outcome.failures.push_back({adapter.name, ops.LastSendError()});
        }
    }
    return outcome;
}

// The result points into the caller's vector, so it must not outlive or survive a change to that
// vector.
const NetworkInterface *FindAdapter(const std::vector<NetworkInterface> &adapters,
                                    InterfaceIndex index)
{
    if (index == 0)
        return nullptr;
    const auto found =
        std::find_if(adapters.begin(), adapters.end(),
                     [index](const NetworkInterface &adapter) { return adapter.index == index; });
    return found == adapters.end() ? nullptr : &*found;
}

SendOutcome BroadcastOutOfAdapter(SocketOps &ops, SocketHandle socket, const Bytes &datagram,
                                  const std::vector<NetworkInterface> &adapters,
                                  InterfaceIndex answeredOn, std::uint16_t port)
{
    const Ipv4Endpoint to{LimitedBroadcast, port};
    SendOutcome outcome;
    if (answeredOn == 0) {
        outcome.tried = 1;
        outcome.succeeded = ops.SendTo(socket, datagram.data(), datagram.size(), to) ? 1 : 0;
        return outcome;
    }
    // An index no longer in the list leaves tried at 0, which tells this case from a send that
    // failed (tried 1, succeeded 0).
    if (FindAdapter(adapters, answeredOn) == nullptr)
        return outcome;
    outcome.tried = 1;
    outcome.succeeded =
        ops.SendToVia(socket, datagram.data(), datagram.size(), to, answeredOn) ? 1 : 0;
    return outcome;
}

std::vector<Ipv4Address> OwnAddresses(const std::vector<NetworkInterface> &adapters)
{
    std::vector<Ipv4Address> addresses;
    for (const NetworkInterface &adapter : adapters) {
        for (const InterfaceAddress &own : adapter.ipv4)
            addresses.push_back(own.address);
    }
    return addresses;
}

std::optional<AdapterAddressTexts> SubnetReference(const std::vector<NetworkInterface> &adapters,
                                                   InterfaceIndex answeredOn,
                                                   const Ipv4Address &entered)
{
    const NetworkInterface *adapter = FindAdapter(adapters, answeredOn);
    if (adapter == nullptr)
        return std::nullopt;
    if (adapter->ipv4.empty())
        return AdapterAddressTexts{"0.0.0.0", "0.0.0.0"};
    const auto holding =
        std::find_if(adapter->ipv4.begin(), adapter->ipv4.end(),
                     [&](const InterfaceAddress &own) { return InSubnet(own, entered); });
    const InterfaceAddress &chosen = holding != adapter->ipv4.end() ? *holding : adapter->ipv4[0];
    return AdapterAddressTexts{DottedDecimalText(chosen.address), DottedDecimalText(chosen.mask)};
}

} // namespace zendrika
