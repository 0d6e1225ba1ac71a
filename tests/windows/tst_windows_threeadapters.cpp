// The Windows sources on a technician's laptop with three adapters (see wine-net.sh): wan0 holds
// the default route, lab0 (10.9.0.1/24) leads to three devices, lab1 has no IPv4 address and
// leads to two devices of another maker (02:5B:4B).
#include <doctest.h>

#include <algorithm>
#include <set>
#include <string>

#include "host/windowsadaptersource.h"
#include "net/winsocksocketops.h"
#include "protocol/datagram.h"
#include "protocol/textforms.h"
#include "testnetwork.h"

using namespace zendrika;

namespace {

// The replies' MACs and their arrival adapters, as "02:5A:4B:00:00:01@3 ..." in MAC order.
using Answers = std::string;

// Sends one search out of the adapter and gathers the replies until the devices are quiet.
Answers SearchVia(InterfaceIndex adapter)
{
    WinsockSocketOps ops;
    REQUIRE(ops.Startup());
    const SocketHandle socket = ops.OpenDatagramSocket();
    REQUIRE(socket != InvalidSocket);
    REQUIRE(ops.EnableBroadcast(socket));
    REQUIRE(ops.BindAny(socket, DiscoveryPort));
    REQUIRE(ops.EnableArrivalInterface(socket));
    const Bytes search = EncodeSearchRequest();
    // The adapter is named by its index, which works without an IPv4 address on it, as lab1 needs.
    REQUIRE(ops.SendToVia(socket, search.data(), search.size(), {LimitedBroadcast, DiscoveryPort},
                          adapter));
    // Sorts the replies, so the result does not depend on the order of arrival, and merges
    // repeated ones, so a device that answers twice goes unnoticed here.
    std::set<std::string> replies;
    std::uint8_t buffer[ReceiveBufferSize];
    // The 500 ms start anew with each datagram. With no answer at all the loop ends after the
    // first wait and the result is empty.
    while (ops.WaitForDatagram(socket, 500)) {
        const ReceiveResult result = ops.ReceiveFrom(socket, buffer, sizeof buffer, false);
        const DecodedDatagram decoded = DecodeDatagram(buffer, result.size);
        if (result.status == ReceiveStatus::Datagram && decoded.kind == DatagramKind::SearchReply) {
            replies.insert(DeviceMacText(decoded.record.mac) + "@" +
                           std::to_string(result.arrivalInterface));
        }
    }
    // Gives the discovery port back, which the next search has to bind again.
    ops.Close(socket);
    Answers answers;
    for (const std::string &reply : replies)
        answers += reply + " ";
    return answers;
}

} // namespace

TEST_CASE("a search sent out of one adapter reaches only the devices behind it")
{
    const InterfaceIndex lab0 = wintest::AdapterIndexByMac(wintest::Lab0Mac);
    const InterfaceIndex lab1 = wintest::AdapterIndexByMac(wintest::Lab1Mac);
    const InterfaceIndex wan0 = wintest::AdapterIndexByMac(wintest::Wan0Mac);
    // An index of 0 counts as not found, and a search through it would prove nothing about the
    // adapter.
    REQUIRE(lab0 != 0);
    REQUIRE(lab1 != 0);
    REQUIRE(wan0 != 0);

    // Built as SearchVia ends each reply, trailing blank included: index 3 gives "@3 ".
    const std::string on0 = "@" + std::to_string(lab0) + " ";
    const std::string on1 = "@" + std::to_string(lab1) + " ";
    SUBCASE("lab0")
    {
        // The whole text is compared, so a reply from a device behind lab1, or one arriving on
        // another adapter, fails the check too.
        CHECK(SearchVia(lab0) ==
              "02:5A:4B:00:00:01" + on0 + "02:5A:4B:00:00:02" + on0 + "02:5A:4B:00:00:03" + on0);
    }
    SUBCASE("lab1, which has no IPv4 address")
    {
        CHECK(SearchVia(lab1) == "02:5B:4B:00:00:01" + on1 + "02:5B:4B:00:00:02" + on1);
    }
    SUBCASE("wan0, with no devices behind it")
    {
        // Empty also means that no device behind the other two adapters heard the search.
        CHECK(SearchVia(wan0) == "");
    }
}

TEST_CASE("the adapter list holds every adapter but loopback, with its own address and gateway")
{
    WindowsAdapterSource adapters;
    // One more than the records below, because this number includes loopback.
    CHECK(adapters.NumberOfInterfaces() == 4);
    // Overflow is the expected answer to the size query, not a failure: it says that there is a
    // list to fetch.
    REQUIRE(adapters.QueryAdapterListSize() == AdapterErrorBufferOverflow);
    std::vector<AdapterRecord> records;
    REQUIRE(adapters.QueryAdapterList(records) == AdapterNoError);
    REQUIRE(records.size() == 3);
    std::set<std::string> seen;
    for (const AdapterRecord &record : records) {
        std::array<std::uint8_t, 6> mac{};
        // Takes the first six bytes of the record's address, so the record has to hold at least
        // that many.
        std::copy_n(record.address.begin(), mac.size(), mac.begin());
        const std::string text = AdapterMacText(mac);
        // One text per adapter in a set, so the order in which the system lists them does not
        // matter.
        seen.insert(text + " " + record.ipAddress + " " + record.ipMask + " " + record.gateway);
    }
    CHECK(seen == std::set<std::string>{
                      "02-7A-00-00-00-10 10.9.0.1 255.255.255.0 0.0.0.0",
                      "02-7A-00-00-00-20 192.168.50.10 255.255.255.0 192.168.50.1",
                      "02-7A-00-00-00-30 0.0.0.0 0.0.0.0 0.0.0.0",
                  });
}
