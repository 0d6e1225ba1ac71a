/*
 * Sends a search from one socket bound to the discovery port and counts the distinct devices that
 * answer, run after run. Each datagram is decoded, and search replies go into a set keyed by MAC
 * text, while two time points keep the arrival of the first and the latest reply. The socket stays
 * open across runs, but the set and the times start afresh in each.
 */
#include "socketburst.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "protocol/datagram.h"
#include "protocol/textforms.h"

namespace zendrika {

int RunSocketBurst(SocketOps &ops, const char *platform, int argc, char **argv)
{
    int runs = 3;
    int devices = 1000;
    // Options are read in pairs, so an unknown name is skipped with its value and a last name
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--devices") == 0)
            devices = std::atoi(argv[i + 1]);
    }

    if (!ops.Startup())
        return 1;
    const SocketHandle socket = ops.OpenDatagramSocket();
    if (socket == InvalidSocket || !ops.EnableBroadcast(socket) ||
        !ops.BindAny(socket, DiscoveryPort)) {
        std::fprintf(stderr, "the device socket cannot be set up\n");
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    const Bytes search = EncodeSearchRequest();
    std::uint8_t buffer[ReceiveBufferSize];
    for (int run = 1; run <= runs; ++run) {
        std::set<std::string> rows;
        Clock::time_point first{}, last{};
        if (!ops.SendTo(socket, search.data(), search.size(), {LimitedBroadcast, DiscoveryPort}))
            return 1;
        // The second of quiet is counted anew after each drain, so a run lasts as long as
        // datagrams keep coming.
        while (ops.WaitForDatagram(socket, 1000)) {
            for (;;) {
                const ReceiveResult result = ops.ReceiveFrom(socket, buffer, sizeof buffer, false);
                if (result.status == ReceiveStatus::NoData ||
                    result.status == ReceiveStatus::Failed)
                    break;
                if (result.status != ReceiveStatus::Datagram)
                    continue;
                const DecodedDatagram decoded = DecodeDatagram(buffer, result.size);
                if (decoded.kind != DatagramKind::SearchReply)
                    continue;
                last = Clock::now();
                // Both times start at the first reply. A repeated reply moves the last time on but
                // adds no row, and a run without replies gives 0.0 ms.
                if (rows.empty())
                    first = last;
                rows.insert(DeviceMacText(decoded.record.mac));
            }
        }
        const auto spread = std::chrono::duration_cast<std::chrono::microseconds>(last - first);
        std::printf("%s run %d: %zu rows of %d, %d lost, first to last row %.1f ms\n", platform,
                    run, rows.size(), devices, devices - static_cast<int>(rows.size()),
                    static_cast<double>(spread.count()) / 1000.0);
        std::fflush(stdout);
    }
    ops.Close(socket);
    return 0;
}

} // namespace zendrika
