// Throughput of the codec on the receive path: how many replies and acknowledgements the receive
// worker can decode and turn into row texts per second. Prints figures; asserts nothing.

#include "protocol/datagram.h"
#include "protocol/textforms.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace zendrika;

namespace {

Bytes Reply(const std::string &name)
{
    return EncodeSearchReply(
        DeviceRecord{{0x02, 0x5A, 0x4B, 0, 0, 1}, {10, 9, 0, 101}, {255, 255, 255, 0}, name});
}

// Each call's result is added to sink, and sink is printed as the check figure, so the optimiser
// cannot drop the work as unused. Work is a template parameter, which lets the lambda be inlined
// instead of called through a wrapper.
template <typename Work> void Measure(const char *label, Work work)
{
    constexpr int rounds = 1000000;
    std::size_t sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        sink += work();
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    // Rounds per nanosecond times 1000 is millions per second: 1,000,000 rounds in 200,000,000 ns
    // print 200.0 ns/op and 5.00 M/s.
    std::printf("%-40s %8.1f ns/op  (%.2f M/s, check %zu)\n", label, elapsed.count() / rounds,
                rounds / elapsed.count() * 1000.0, sink);
}

} // namespace

int main()
{
    // Inputs are built before any clock starts, so encoding them is not charged to decoding.
    const Bytes shortReply = Reply("node1");
    const Bytes longReply = Reply(std::string(230, 'n'));
    const Bytes foreign(64, 'x');
    SetRequestTexts texts{
        "02:5A:4B:00:00:01", {"10", "9", "0", "50"}, {"255", "255", "255", "0"}, "dev1"};

    // A name decoded whole adds 5 per round, so the check reads 5000000.
    Measure("decode reply, 5-byte name",
            [&] { return DecodeDatagram(shortReply).record.hostName.size(); });
    Measure("decode reply, 230-byte name",
            [&] { return DecodeDatagram(longReply).record.hostName.size(); });
    Measure("decode foreign 64 bytes",
            [&] { return static_cast<std::size_t>(DecodeDatagram(foreign).kind); });
    // Decodes once per round; the excess over the plain 5-byte decode is roughly the cost of the
    // three texts.
    Measure("decode reply + row texts", [&] {
        const DecodedDatagram d = DecodeDatagram(shortReply);
        return DeviceMacText(d.record.mac).size() + DottedDecimalText(d.record.address).size() +
               DottedDecimalText(d.record.mask).size();
    });
    Measure("encode set request", [&] { return EncodeSetRequest(texts).size(); });
    return 0;
}
