// Watch on a fleet of 1,000 devices at a 10 s interval: the window's average load, as the share
// of one core its process used over the watch, printed beside the same window left open as long
// with Watch off (the reference, measured in the same run). The devices answer every round at
// once through the scripted socket, whose cost is counted in. The record is a real file. Goal:
// <= 1 % of one core.
//   bench_watch [--rounds N] [--devices N]

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/record/watchcontrol.h"
#include "app/record/windowrecord.h"
#include "app/window/mainwindow.h"
#include "protocol/datagram.h"
#include "support/host/fakeadaptersource.h"
#include "support/host/fakeinterfacesource.h"
#include "support/host/fakekeysource.h"
#include "support/net/fakesocketops.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

double ProcessSeconds()
{
    timespec now{};
    // The process's CPU time: every thread of the window, the receive worker included.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::vector<std::vector<std::uint8_t>> Fleet(int devices)
{
    std::vector<std::vector<std::uint8_t>> replies;
    for (int k = 0; k < devices; ++k) {
        const auto hi = static_cast<std::uint8_t>(k >> 8);
        const auto lo = static_cast<std::uint8_t>(k);
        replies.push_back(
            EncodeSearchReply(DeviceRecord{{0x02, 0x5A, 0x4B, 0x00, hi, lo},
                                           {10, 9, hi, static_cast<std::uint8_t>(lo + 1)},
                                           {255, 255, 0, 0},
                                           "node" + std::to_string(k)}));
    }
    return replies;
}

// The share of one core, in per cent, the process used over `seconds` of the event loop.
double LoadPercent(double seconds)
{
    const double cpu = ProcessSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(static_cast<int>(seconds * 1000));
    return 100.0 * (ProcessSeconds() - cpu) / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char *argv[])
{
    int rounds = 3;
    int devices = 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--devices") == 0)
            devices = std::max(1, std::atoi(argv[i + 1]));
    }
    QApplication application(argc, argv);
    FakeSocketOps socketOps;
    FakeAdapterSource adapters;
    FakeKeySource keys;
    FakeInterfaceSource interfaces;
    adapters.records = {FakeAdapterSource::Record("10.9.0.1")};
    interfaces.Set(
        {FakeInterfaceSource::Loopback(1), FakeInterfaceSource::Adapter(2, "lab0", "10.9.0.1")});
    const auto fleet = Fleet(devices);
    int searches = 0;
    socketOps.OnSend([&](const SentDatagram &sent) {
        if (ClassifyRequest(sent.bytes.data(), sent.bytes.size()) != RequestKind::Search)
            return;
        ++searches;
        socketOps.PushDatagrams(fleet, {{10, 9, 0, 2}, DiscoveryPort}, 2);
    });
    QTemporaryDir dir;
    MainWindow window(Platform{&socketOps, &adapters, &keys, &interfaces});
    RecordChoice choice;
    choice.file = dir.filePath(QStringLiteral("record.sqlite")).toStdString();
    window.UseRecord(WindowRecord::Open(choice));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "bench_watch: the window was not exposed\n");
    auto *watch = window.findChild<WatchControl *>();
    const double seconds = rounds * WatchControl::DefaultSeconds;

    const double idle = LoadPercent(seconds);
    watch->WatchAction()->trigger();
    const double watching = LoadPercent(seconds);
    watch->WatchAction()->trigger();

    std::printf("Watch, %d devices every %d s, %d rounds (%d searches): share of one core\n",
                devices, WatchControl::DefaultSeconds, rounds, searches);
    std::printf("%-34s %8s\n", "", "load");
    std::printf("%-34s %7.2f%%\n", "window open, Watch off (reference)", idle);
    std::printf("%-34s %7.2f%%   goal <= 1%%\n", "Watch on", watching);
    return 0;
}
