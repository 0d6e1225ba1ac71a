#pragma once
// Which of the PC's adapters the requests go out of, and sending one datagram out of each. A PC
// commonly has several adapters (an uplink holding the default route, cables to the devices), and
// the kernel routes 255.255.255.255 by the default route alone, so every request names its
// adapter. Plain functions over the live adapter list; the caller reads the list (at each
// search, so that a cable plugged in after start-up counts) and owns the socket.
//
//     const auto adapters = interfaceSource.Interfaces();
//     const SendOutcome outcome =
//         BroadcastOutOfEveryAdapter(ops, socket, EncodeSearchRequest(), adapters);
//     if (!outcome.AnySucceeded()) ... "Network problem.  Please try again." ...

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "commission/nodevicesreport.h"
#include "host/networkinterfaces.h"
#include "net/socketops.h"
#include "protocol/datagram.h"

namespace zendrika {

// What a send out of one or more adapters came to. Nothing tried counts as a failure.
struct SendOutcome
{
    std::size_t tried = 0;
    std::size_t succeeded = 0;
    std::vector<std::string> sentVia;         // the adapters it left by, in the list's order
    std::vector<AdapterSendFailure> failures; // the adapters it could not leave by, and why

    bool AnySucceeded() const { return succeeded > 0; }
};

// Whether a search goes out of this adapter: up and running, not loopback, able to broadcast,
// with or without an IPv4 address (devices answer by broadcast, which needs none of ours).
bool CarriesSearch(const NetworkInterface &adapter);

// The adapters of the list that CarriesSearch accepts, in the list's order.
std::vector<NetworkInterface> SearchAdapters(const std::vector<NetworkInterface> &adapters);

// Sends the datagram to 255.255.255.255:port once out of every adapter that CarriesSearch
// accepts. A send failing on one adapter (cable pulled, adapter gone) does not stop the others.
// An empty list means the adapters could not be read at all (a PC always has loopback): then the
// datagram goes once by the routing table, as it would without a choice of adapter.
SendOutcome BroadcastOutOfEveryAdapter(SocketOps &ops, SocketHandle socket, const Bytes &datagram,
                                       const std::vector<NetworkInterface> &adapters,
                                       std::uint16_t port = DiscoveryPort);

// The adapter with that index in the list, or nullptr when it is not there (gone, or index 0).
const NetworkInterface *FindAdapter(const std::vector<NetworkInterface> &adapters,
                                    InterfaceIndex index);

// Sends the datagram to 255.255.255.255:port out of the adapter a device answered on. Index 0
// (the stack could not tell) sends by the routing table. An adapter no longer in the list is not
// tried: the outcome is a failure with nothing tried.
SendOutcome BroadcastOutOfAdapter(SocketOps &ops, SocketHandle socket, const Bytes &datagram,
                                  const std::vector<NetworkInterface> &adapters,
                                  InterfaceIndex answeredOn, std::uint16_t port = DiscoveryPort);

// Every IPv4 address of the list, loopback's included: the senders our own requests come back
// from, to be told apart from other PCs' requests.
std::vector<Ipv4Address> OwnAddresses(const std::vector<NetworkInterface> &adapters);

// The address and mask, as dotted texts, that the mask and subnet questions compare an entry
// with: those of the adapter the device answered on. When it has several IPv4 addresses, the
// first whose subnet holds the entered address, else its first; "0.0.0.0" and "0.0.0.0" when it
// has none. nullopt when the device's adapter is not known (index 0) or no longer in the list:
// the caller then keeps the comparison it would make without a choice of adapter.
struct AdapterAddressTexts
{
    std::string address;
    std::string mask;
};
std::optional<AdapterAddressTexts> SubnetReference(const std::vector<NetworkInterface> &adapters,
                                                   InterfaceIndex answeredOn,
                                                   const Ipv4Address &entered);

} // namespace zendrika
