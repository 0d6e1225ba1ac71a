// The window's Watch under a flood, for scripts/bench-watch.sh: the real main window over the real
// socket layer in the "pc" namespace, the device simulator in "dev" answering every search as 2
// devices and --flood N more, new MACs at every round (--fresh) or the same every round (the
// reference, run as its own process by the script so that neither inherits the other's heap).
// Watch runs at its shortest interval (2 s) for --seconds, with a record of its own. Prints one
// line: the resident set after the first round, every 20 s and at the end, the peak, and the rows.
//   bench_watchmemory [--flood N] [--seconds S] [--fresh]

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/devices/devicemodel.h"
#include "app/devices/devicetable.h"
#include "app/look/messagebox.h"
#include "app/record/watchcontrol.h"
#include "app/record/windowrecord.h"
#include "app/window/mainwindow.h"
#include "host/linuxadaptersource.h"
#include "host/linuxaddresschanges.h"
#include "host/linuxinterfacesource.h"
#include "host/osreleasekeysource.h"
#include "net/posixsocketops.h"

using namespace zendrika;

namespace {

[[noreturn]] void Fail(const char *why)
{
    std::fprintf(stderr, "bench_watchmemory: %s\n", why);
    std::exit(1);
}

class CountingMessages final : public MessageBoxPresenter
{
public:
    MessageAnswer Show(const QString &, const QString &, MessageButtons, const QString &) override
    {
        ++shown;
        return MessageAnswer::Ok;
    }
    int shown = 0;
};

// VmRSS or VmHWM of this process, in MB.
double MemoryMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return static_cast<double>(line.mid(static_cast<qsizetype>(std::strlen(key)))
                                           .trimmed()
                                           .split(' ')
                                           .front()
                                           .toLongLong()) /
                   1024.0;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    int flood = 2000;
    int seconds = 60;
    bool fresh = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fresh") == 0)
            fresh = true;
        else if (std::strcmp(argv[i], "--flood") == 0 && i + 1 < argc)
            flood = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::max(2, std::atoi(argv[++i]));
    }
    QApplication application(argc, argv);
    CountingMessages messages;
    SetMessageBoxPresenter(&messages);

    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready"));
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList shape =
        fresh ? QStringList{QStringLiteral("--devices"), QStringLiteral("2"),
                            QStringLiteral("--fresh-macs"), QString::number(flood)}
              : QStringList{QStringLiteral("--devices"), QString::number(flood + 2)};
    simulator.start(QStringLiteral("ip"),
                    QStringList{QStringLiteral("netns"), QStringLiteral("exec"),
                                qEnvironmentVariable("ZENDRIKA_DEVICE_NETNS"),
                                qEnvironmentVariable("ZENDRIKA_DEVICESIM"),
                                QStringLiteral("--burst"), QStringLiteral("--unconfigured"),
                                QStringLiteral("1"), QStringLiteral("--ready-file"), ready}
                        << shape);
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(ready) && clock.elapsed() < 10000 &&
           simulator.state() != QProcess::NotRunning)
        QTest::qWait(20);
    if (!QFileInfo::exists(ready))
        Fail("the simulator did not start");

    PosixSocketOps socketOps;
    LinuxAdapterSource adapters;
    OsReleaseKeySource keys;
    LinuxInterfaceSource interfaces;
    LinuxAddressChanges addressChanges;
    QString samples;
    int rows = 0;
    {
        MainWindow window(Platform{&socketOps, &adapters, &keys, &interfaces, &addressChanges});
        RecordChoice choice;
        choice.file = dir.filePath(QStringLiteral("record.sqlite")).toStdString();
        window.UseRecord(WindowRecord::Open(choice));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            Fail("the window was never exposed");
        auto *watch = window.findChild<WatchControl *>();
        watch->SetIntervalSeconds(WatchControl::MinimumSeconds);
        watch->WatchAction()->trigger();
        const auto sample = [&samples] {
            samples += QString::asprintf(" %.1f", MemoryMb("VmRSS:"));
        };
        clock.restart();
        QTest::qWait(2000);
        sample();
        for (int next = 20; next - 20 < seconds; next += 20) {
            const int at = std::min(next, seconds);
            QTest::qWait(static_cast<int>(at * 1000 - clock.elapsed()));
            sample();
        }
        rows = window.findChild<DeviceTable *>()->Model()->rowCount();
        watch->WatchAction()->trigger();
    }
    simulator.terminate();
    simulator.waitForFinished(5000);
    std::printf("  %-38s %-28s %8.1f %8d%s\n",
                fresh ? qPrintable(QStringLiteral("%1 new MACs every round").arg(flood))
                      : "same MACs every round (reference)",
                qPrintable(samples.trimmed()), MemoryMb("VmHWM:"), rows,
                messages.shown > 0 ? "  (a message box was shown)" : "");
    return 0;
}
