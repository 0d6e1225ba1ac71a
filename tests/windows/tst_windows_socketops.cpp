// The Winsock socket layer over Wine's real stack, inside the one-adapter test network: lab0
// (10.9.0.1/24) with three simulated devices behind it, the first one unconfigured.
#include <doctest.h>

#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "net/winsocksocketops.h"
#include "protocol/datagram.h"
#include "protocol/textforms.h"
#include "testnetwork.h"

using namespace zendrika;
using namespace std::chrono_literals;

namespace {

// A socket set up as the program's device socket: broadcast allowed, bound to the discovery
// port, arrival adapters reported.
struct DeviceSocket
{
    WinsockSocketOps ops;
    SocketHandle handle = InvalidSocket;

    DeviceSocket()
    {
        REQUIRE(ops.Startup());
        handle = ops.OpenDatagramSocket();
        REQUIRE(handle != InvalidSocket);
        REQUIRE(ops.EnableBroadcast(handle));
        REQUIRE(ops.BindAny(handle, DiscoveryPort));
        REQUIRE(ops.EnableArrivalInterface(handle));
    }
    // The body runs before the members are destroyed, so ops still exists when the handle is
    // closed.
    ~DeviceSocket() { ops.Close(handle); }
    // A copy would close the same handle a second time.
    DeviceSocket(const DeviceSocket &) = delete;
    DeviceSocket &operator=(const DeviceSocket &) = delete;
};

// The MAC comes from the reply's content, the sender and the arrival adapter from the receive
// call.
struct Reply
{
    std::string mac;
    Ipv4Address sender{};
    InterfaceIndex arrival = 0;
};

// Every search reply that arrives until the devices have been quiet for half a second.
std::vector<Reply> CollectReplies(DeviceSocket &own)
{
    std::vector<Reply> replies;
    std::uint8_t buffer[ReceiveBufferSize];
    // Each datagram starts a new wait of 500 ms, so the total time grows with the traffic.
    while (own.ops.WaitForDatagram(own.handle, 500)) {
        const ReceiveResult result = own.ops.ReceiveFrom(own.handle, buffer, sizeof buffer, false);
        if (result.status != ReceiveStatus::Datagram)
            continue;
        // Only result.size bytes belong to this datagram; the rest of the buffer may be left from
        // an earlier one.
        const DecodedDatagram decoded = DecodeDatagram(buffer, result.size);
        // Datagrams of other kinds are taken off the socket and dropped.
        if (decoded.kind == DatagramKind::SearchReply)
            replies.push_back({DeviceMacText(decoded.record.mac), result.sender.address,
                               result.arrivalInterface});
    }
    return replies;
}

Ipv4Endpoint Loopback(std::uint16_t port)
{
    return {{127, 0, 0, 1}, port};
}

} // namespace

TEST_CASE("a broadcast search reaches the devices and every reply comes back with its adapter")
{
    DeviceSocket own;
    const InterfaceIndex lab0 = wintest::AdapterIndexByMac(wintest::Lab0Mac);
    REQUIRE(lab0 != 0);
    const Bytes search = EncodeSearchRequest();

    // doctest runs the whole test case again for each subcase, so both ways of sending get a new
    // DeviceSocket and go through all the checks below.
    SUBCASE("sent by the routing table")
    {
        REQUIRE(own.ops.SendTo(own.handle, search.data(), search.size(),
                               {LimitedBroadcast, DiscoveryPort}));
    }
    SUBCASE("sent out of lab0 by its index")
    {
        REQUIRE(own.ops.SendToVia(own.handle, search.data(), search.size(),
                                  {LimitedBroadcast, DiscoveryPort}, lab0));
    }

    const std::vector<Reply> replies = CollectReplies(own);
    std::set<std::string> macs;
    // Keeps repeated MACs, which the set hides, so that a failed count shows who answered twice.
    std::string seen;
    for (const Reply &reply : replies) {
        macs.insert(reply.mac);
        seen += reply.mac + ' ';
        // All the devices answer from this one address, so only the MAC tells them apart.
        CHECK(reply.sender == Ipv4Address{10, 9, 0, 2});
        CHECK(reply.arrival == lab0);
    }
    CAPTURE(seen);
    // Together with the set this proves one reply per device: a fourth reply repeating a MAC would
    // pass the set comparison but not the count.
    CHECK(replies.size() == 3);
    CHECK(macs ==
          std::set<std::string>{"02:5A:4B:00:00:01", "02:5A:4B:00:00:02", "02:5A:4B:00:00:03"});
}

TEST_CASE("a receive reports the sender, cuts a long datagram to the buffer and never waits "
          "when told not to")
{
    DeviceSocket own;
    WinsockSocketOps &ops = own.ops;
    const SocketHandle sender = ops.OpenDatagramSocket();
    REQUIRE(sender != InvalidSocket);
    // A fixed port gives the sender check below a known value.
    REQUIRE(ops.BindAny(sender, 24777));
    std::uint8_t buffer[4];

    // Nothing has been sent yet, so a receive that may not wait has to report NoData.
    CHECK(ops.ReceiveFrom(own.handle, buffer, sizeof buffer, false).status ==
          ReceiveStatus::NoData);

    // One datagram fills the four-byte buffer exactly, the other is two bytes too long, which
    // covers both sides of the limit.
    const std::uint8_t exact[4] = {1, 2, 3, 4};
    const std::uint8_t longer[6] = {9, 8, 7, 6, 5, 4};
    REQUIRE(ops.SendTo(sender, exact, sizeof exact, Loopback(DiscoveryPort)));
    REQUIRE(ops.SendTo(sender, longer, sizeof longer, Loopback(DiscoveryPort)));

    ReceiveResult result = ops.ReceiveFrom(own.handle, buffer, sizeof buffer, true);
    REQUIRE(result.status == ReceiveStatus::Datagram);
    CHECK(result.size == 4);
    CHECK(result.sender.address == Ipv4Address{127, 0, 0, 1});
    CHECK(result.sender.port == 24777);
    // Traffic over loopback carries an arrival index too.
    CHECK(result.arrivalInterface != 0);

    result = ops.ReceiveFrom(own.handle, buffer, sizeof buffer, true);
    REQUIRE(result.status == ReceiveStatus::Datagram);
    CHECK(result.size == 4); // cut to the buffer
    // The first four bytes, 9 8 7 6, are kept.
    CHECK(buffer[0] == 9);
    CHECK(buffer[3] == 6);

    // The bytes 5 and 4 that did not fit are gone; they do not come back as a datagram of their
    // own.
    CHECK(ops.ReceiveFrom(own.handle, buffer, sizeof buffer, false).status ==
          ReceiveStatus::NoData);
    ops.Close(sender);
}

TEST_CASE("waiting for a datagram ends on arrival, on time-out and on stop, and takes nothing")
{
    DeviceSocket own;
    WinsockSocketOps &ops = own.ops;

    CHECK_FALSE(ops.WaitForDatagram(own.handle, 100));

    const std::uint8_t byte[1] = {42};
    // The socket sends to its own port, so no second socket is needed.
    REQUIRE(ops.SendTo(own.handle, byte, sizeof byte, Loopback(DiscoveryPort)));
    CHECK(ops.WaitForDatagram(own.handle, 5000));
    CHECK(ops.WaitForDatagram(own.handle, 0)); // still there: the wait only looked
    std::uint8_t buffer[8];
    // This receive takes the only datagram, which is why the next wait finds nothing.
    CHECK(ops.ReceiveFrom(own.handle, buffer, sizeof buffer, false).size == 1);
    CHECK_FALSE(ops.WaitForDatagram(own.handle, 0));

    // A wait without limit, ended from another thread.
    auto waited =
        std::async(std::launch::async, [&] { return ops.WaitForDatagram(own.handle, -1); });
    // Still running after 200 ms, so the wait really blocks before it is stopped.
    CHECK(waited.wait_for(200ms) == std::future_status::timeout);
    ops.StopReceiving(own.handle);
    REQUIRE(waited.wait_for(10s) == std::future_status::ready);
    // A stopped wait returns true, just as on arrival. The caller then goes on to receive, and has
    // to recognize the stop there by the size of 0.
    CHECK(waited.get());
}

TEST_CASE("stopping wakes a receive blocked in another thread, and later receives return at once")
{
    DeviceSocket own;
    WinsockSocketOps &ops = own.ops;
    // Declared after own, so it is destroyed first: the destructor of a std::async future waits
    // for the thread, which uses the socket by reference.
    auto received = std::async(std::launch::async, [&] {
        std::uint8_t buffer[64];
        return ops.ReceiveFrom(own.handle, buffer, sizeof buffer, true);
    });
    CHECK(received.wait_for(300ms) == std::future_status::timeout);
    ops.StopReceiving(own.handle);
    const bool woken = received.wait_for(10s) == std::future_status::ready;
    if (!woken) {
        // Free the thread the only other way, so that the test can end.
        const std::uint8_t byte[1] = {0};
        ops.SendTo(own.handle, byte, sizeof byte, Loopback(DiscoveryPort));
    }
    // Comes after the freeing send because a failed REQUIRE leaves the test at once, and the
    // future's destructor would then wait for a thread that is still blocked.
    REQUIRE(woken);
    const ReceiveResult result = received.get();
    // A stop has no status of its own: it looks like a datagram of size 0.
    CHECK(result.status == ReceiveStatus::Datagram);
    CHECK(result.size == 0);

    std::uint8_t buffer[16];
    // Waiting is allowed here, yet the call returns: the stop stays in force after the first woken
    // receive.
    CHECK(ops.ReceiveFrom(own.handle, buffer, sizeof buffer, true).size == 0);
}

TEST_CASE("the discovery port is ours alone")
{
    DeviceSocket own;
    const SocketHandle second = own.ops.OpenDatagramSocket();
    REQUIRE(second != InvalidSocket);
    // The first socket is still open, so two DeviceSocket objects cannot exist side by side.
    CHECK_FALSE(own.ops.BindAny(second, DiscoveryPort));
    own.ops.Close(second);
}

TEST_CASE("the host name comes back terminated, resolves, and fails when it does not fit")
{
    WinsockSocketOps ops;
    REQUIRE(ops.Startup());
    char name[60];
    REQUIRE(ops.HostName(name, sizeof name) == 0);
    // Reads up to the terminator, so it relies on HostName having written one.
    const std::string text(name);
    CHECK_FALSE(text.empty());
    CHECK(ops.ResolveName(text));

    // Room for one character and the terminator, so a longer name cannot fit.
    char tooSmall[2];
    CHECK(ops.HostName(tooSmall, sizeof tooSmall) == -1);
}

TEST_CASE("a send that fails says why, worded as a reason after an adapter's name")
{
    WinsockSocketOps ops;
    REQUIRE(ops.Startup());
    const SocketHandle closed = ops.OpenDatagramSocket();
    REQUIRE(closed != InvalidSocket);
    // Closing first leaves a handle that is no longer a socket, so the send fails whatever its
    // destination.
    ops.Close(closed);
    const std::uint8_t byte = 0;
    CHECK_FALSE(ops.SendTo(closed, &byte, 1, Loopback(9)));
    // Windows words it ("An operation was attempted on something that is not a socket"); Wine
    // has no text for Winsock's numbers and gets the numbered fallback.
    const std::string reason = ops.LastSendError();
    CAPTURE(reason);
    // Also guards the last check, since back() on an empty string is undefined.
    REQUIRE_FALSE(reason.empty());
    // Windows' own message texts usually end in a full stop and a line break, which would spoil a
    // reason placed inside a longer line.
    CHECK(reason.find_first_of("\r\n") == std::string::npos);
    CHECK(reason.back() != '.');
}
