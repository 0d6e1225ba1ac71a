// One search answered by a burst of 1,000 and of 10,000 devices over a real link, as fast as the
// kernel lets the simulator send: how many rows the real main window shows, how many it loses and
// how long the burst takes from the first row to the last one painted, beside a bare receive loop
// draining the same burst on the same port. Each receiver runs with the socket's default receive
// buffer and with a 4 MiB one. Then the same receivers under a flood of 100,000 datagrams from
// zendrika-flood (a fifth of them valid replies, the rest junk, search requests of other PCs and
// acknowledgements meant for other PCs among it): valid rows shown and lost, the peak resident
// memory and the longest pause of the GUI thread. Last, the window's peak memory under a flood of
// distinct replies that goes on after its table is full (65,536 rows; 1,000,000 replies unless
// --past-full N says), beside the same window under twice a full table's worth, which fills it
// although the kernel drops some: the two peaks are to be alike. With --adapters N, instead, one
// search over a PC with N adapters, a fleet of 1,000 devices behind each (the fan-out network of
// tests/support/netns-run.sh). Prints figures; asserts nothing.
//
// Needs the private namespaces of tests/support/netns-run.sh; run it with
//     scripts/bench-discovery.sh [build-dir] [--runs N]

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/devices/devicetable.h"
#include "app/dialogs/parameterform.h"
#include "app/look/messagebox.h"
#include "app/session/commissioningsession.h"
#include "app/window/mainwindow.h"
#include "host/linuxadaptersource.h"
#include "host/linuxaddresschanges.h"
#include "host/linuxinterfacesource.h"
#include "host/osreleasekeysource.h"
#include "net/posixsocketops.h"
#include "protocol/datagram.h"
#include "support/app/mainwindowparts.h"

#include "benchfigures.h"

using namespace zendrika;
using zendrika::bench::RatioText;
using zendrika::bench::SpreadOf;
using zendrika::bench::SpreadText;
using zendrika::test::Parts;

namespace {

constexpr int LargeBuffer = 4 << 20;
// A burst is over once nothing has come for this long.
constexpr qint64 QuietMs = 1000;

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "bench_discovery: %s\n", what);
    std::exit(1);
}

// Counts instead of showing: a real box would stop the run.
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

// Reads the lines a child process writes, one at a time.
QByteArray ReadLine(QProcess &process, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine() && clock.elapsed() < timeoutMs &&
           process.state() == QProcess::Running)
        process.waitForReadyRead(50);
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

class Simulator
{
public:
    // devices on the discovery port in the namespace; extra: further simulator options.
    explicit Simulator(int devices,
                       const QString &netns = qEnvironmentVariable("ZENDRIKA_DEVICE_NETNS"),
                       const QStringList &extra = {})
    {
        if (!m_dir.isValid())
            Fail("no temporary directory");
        const QString ready = m_dir.filePath(QStringLiteral("ready"));
        m_log = m_dir.filePath(QStringLiteral("log"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("ip"),
                        QStringList{QStringLiteral("netns"), QStringLiteral("exec"), netns,
                                    qEnvironmentVariable("ZENDRIKA_DEVICESIM"),
                                    QStringLiteral("--burst"), QStringLiteral("--devices"),
                                    QString::number(devices), QStringLiteral("--unconfigured"),
                                    QStringLiteral("0"), QStringLiteral("--log"), m_log,
                                    QStringLiteral("--ready-file"), ready}
                            << extra);
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(ready) && clock.elapsed() < 10000 &&
               m_process.state() != QProcess::NotRunning)
            QTest::qWait(20);
        QFile pid(ready);
        if (!QFileInfo::exists(ready) || !pid.open(QIODevice::ReadOnly))
            Fail("the simulator did not start");
        m_pid = pid.readAll().trimmed();
    }
    ~Simulator()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Waits until the simulator has read everything queued on its socket. Its own broadcasts come
    // back to it: right after a burst its receive buffer is full of them, and a search sent then
    // is dropped by its kernel before it could answer.
    void WaitUntilListening() const
    {
        QElapsedTimer clock;
        clock.start();
        while (QueuedBytes() != 0 && clock.elapsed() < 10000)
            QTest::qWait(5);
    }

    // The datagrams from other hosts it has taken: the searches it answered. The log also has a
    // "send" line for every reply, which is no request.
    int Requests() const
    {
        QFile log(m_log);
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        int requests = 0;
        while (!log.atEnd())
            requests += log.readLine().startsWith("recv ") ? 1 : 0;
        return requests;
    }

private:
    // The receive queue of the simulator's socket, from its namespace's socket table.
    long long QueuedBytes() const
    {
        QFile table(QStringLiteral("/proc/") + QString::fromLatin1(m_pid) +
                    QStringLiteral("/net/udp"));
        if (!table.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray port = ':' + QByteArray::number(DiscoveryPort, 16).toUpper();
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 4 && fields.at(1).endsWith(port))
                return fields.at(4).mid(fields.at(4).indexOf(':') + 1).toLongLong(nullptr, 16);
        }
        return -1;
    }

    QTemporaryDir m_dir;
    QString m_log;
    QByteArray m_pid;
    QProcess m_process;
};

// zendrika-flood in the device namespace: one flood per Go.
class Flood
{
public:
    explicit Flood(const QStringList &arguments = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QStringLiteral("ip"),
            QStringList{QStringLiteral("netns"), QStringLiteral("exec"),
                        qEnvironmentVariable("ZENDRIKA_DEVICE_NETNS"),
                        QCoreApplication::applicationDirPath() + QStringLiteral("/zendrika-flood")}
                << arguments);
        m_process.waitForStarted(5000);
        description = ReadLine(m_process, 30000);
        if (!description.startsWith("ready"))
            Fail("zendrika-flood did not start");
    }
    ~Flood()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Written at once: the bare loop runs no event loop that would flush it.
    void Go()
    {
        m_process.write("go\n");
        m_process.waitForBytesWritten(5000);
    }
    QByteArray WaitSent() { return ReadLine(m_process, 600000); }
    // Without waiting: whether the flood has reported its end (kept for WaitSent).
    bool Done()
    {
        if (m_sent.isEmpty() && m_process.canReadLine())
            m_sent = m_process.readLine().trimmed();
        if (m_sent.isEmpty())
            m_process.waitForReadyRead(0);
        return !m_sent.isEmpty();
    }
    QByteArray TakeSent()
    {
        QByteArray sent = m_sent.isEmpty() ? WaitSent() : m_sent;
        m_sent.clear();
        return sent;
    }

    QByteArray description;

private:
    QProcess m_process;
    QByteArray m_sent;
};

// A counter of this namespace: a field of the "Udp:" lines of /proc/net/snmp, or a statistic of
// the PC's end of the link.
long long UdpCounter(const QByteArray &name)
{
    QFile file(QStringLiteral("/proc/net/snmp"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QList<QByteArray> names;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith("Udp: "))
            continue;
        const QList<QByteArray> fields = line.mid(5).split(' ');
        if (names.isEmpty()) {
            names = fields;
            continue;
        }
        const qsizetype at = names.indexOf(name);
        return at >= 0 && at < fields.size() ? fields.at(at).toLongLong() : -1;
    }
    return -1;
}

// Summed over the PC's adapters but loopback.
long long LinkCounter(const char *name)
{
    long long sum = 0;
    const QDir adapters(QStringLiteral("/sys/class/net"));
    for (const QString &adapter : adapters.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (adapter == QLatin1String("lo"))
            continue;
        QFile file(adapters.filePath(adapter) + QStringLiteral("/statistics/") +
                   QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        sum += file.readAll().trimmed().toLongLong();
    }
    return sum;
}

int ReceiveBufferOf(int fd)
{
    int bytes = 0;
    socklen_t length = sizeof bytes;
    return ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, &length) == 0 ? bytes : -1;
}

void ForceReceiveBuffer(int fd, int bytes)
{
    // FORCE passes net.core.rmem_max; we are root inside the namespace.
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        Fail("SO_RCVBUFFORCE refused");
}

struct Figures
{
    int shown = 0;
    double searchToFirstMs = -1;
    double firstToLastMs = -1;
    double firstToPaintedMs = -1; // to the first paint after the last row
    double maxTickGapMs = -1;
    int receiveBuffer = 0;
    long long bufferErrors = 0; // datagrams the kernel dropped at a full receive buffer
    long long linkDrops = 0;    // dropped before any socket, at the PC's end of the link
    int messages = 0;
    double peakRssMb = -1;
};

// The process's peak resident memory starts again from what it holds now.
void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double PeakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return static_cast<double>(line.mid(6).trimmed().split(' ').front().toLongLong()) /
                   1024.0;
    }
    return -1;
}

// Records when a widget is painted.
class PaintClock : public QObject
{
public:
    PaintClock(const QElapsedTimer &clock) : m_clock(clock) {}
    qint64 lastPaintNs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            lastPaintNs = m_clock.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
};

double Ms(qint64 ns)
{
    return static_cast<double>(ns) / 1e6;
}

// afterSearch runs once the search request has gone out: it starts a flood. While busy says so,
// the run goes on whatever the table shows, and ends once nothing more has come for a while.
Figures RunWindow(int burst, int forcedBuffer, const std::function<void()> &afterSearch = {},
                  const std::function<bool()> &busy = {},
                  DeviceSortKey order = DeviceSortKey::Arrival)
{
    CountingMessages messages;
    MessageBoxPresenter *previous = SetMessageBoxPresenter(&messages);
    PosixSocketOps socketOps;
    LinuxAdapterSource adapters;
    OsReleaseKeySource keys;
    LinuxInterfaceSource interfaces;
    LinuxAddressChanges addressChanges;
    Figures figures;
    {
        MainWindow window(Platform{&socketOps, &adapters, &keys, &interfaces, &addressChanges});
        // As the program has it: acknowledgements are compared with the dialog's fields.
        ParameterDialog parameters;
        window.SetParameterDialog(&parameters);
        if (!window.IsReceiving())
            Fail("the main window did not start receiving");
        if (forcedBuffer > 0)
            ForceReceiveBuffer(static_cast<int>(window.Session().Socket()), forcedBuffer);
        figures.receiveBuffer = ReceiveBufferOf(static_cast<int>(window.Session().Socket()));
        // Rows that arrive sorted land in their place, one pass over the table each.
        Parts(window).Table->SortBy(order);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            Fail("the window was never exposed");
        QTest::qWait(200);

        QElapsedTimer clock;
        qint64 firstRowNs = -1;
        qint64 lastRowNs = -1;
        qint64 firstPaintAfterLastNs = -1;
        QObject::connect(Parts(window).IPListBox->model(), &QAbstractItemModel::rowsInserted,
                         &window, [&] {
                             lastRowNs = clock.nsecsElapsed();
                             if (firstRowNs < 0)
                                 firstRowNs = lastRowNs;
                             firstPaintAfterLastNs = -1;
                         });
        // Every append changes the scroll bar's range, so its paint shows the latest row count.
        PaintClock paints(clock);
        Parts(window).IPListBox->verticalScrollBar()->installEventFilter(&paints);
        Parts(window).IPListBox->viewport()->installEventFilter(&paints);
        qint64 lastTickNs = 0;
        qint64 maxGapNs = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, &window, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (lastRowNs < 0 || now <= lastRowNs + 20'000'000)
                maxGapNs = std::max(maxGapNs, now - lastTickNs);
            lastTickNs = now;
        });
        const long long errorsBefore = UdpCounter("RcvbufErrors");
        const long long dropsBefore = LinkCounter("rx_dropped");

        ResetPeakMemory();
        clock.start();
        tick.start();
        Parts(window).SearchButton->click();
        if (afterSearch)
            afterSearch();
        int seen = 0;
        qint64 changedNs = 0;
        for (;;) {
            QTest::qWait(5);
            const int now = Parts(window).Table->RowCount();
            if (now != seen) {
                seen = now;
                changedNs = clock.nsecsElapsed();
            }
            if (lastRowNs >= 0 && paints.lastPaintNs > lastRowNs && firstPaintAfterLastNs < 0)
                firstPaintAfterLastNs = paints.lastPaintNs;
            if (busy && busy()) {
                changedNs = clock.nsecsElapsed();
                continue;
            }
            const bool complete = seen == burst && firstPaintAfterLastNs >= 0;
            if ((complete && !busy) || clock.nsecsElapsed() - changedNs > QuietMs * 1'000'000)
                break;
        }
        tick.stop();
        figures.shown = Parts(window).Table->RowCount();
        figures.searchToFirstMs = firstRowNs < 0 ? -1 : Ms(firstRowNs);
        figures.firstToLastMs = firstRowNs < 0 ? -1 : Ms(lastRowNs - firstRowNs);
        figures.firstToPaintedMs =
            firstPaintAfterLastNs < 0 ? -1 : Ms(firstPaintAfterLastNs - firstRowNs);
        figures.maxTickGapMs = Ms(maxGapNs);
        figures.bufferErrors = UdpCounter("RcvbufErrors") - errorsBefore;
        figures.linkDrops = LinkCounter("rx_dropped") - dropsBefore;
        figures.peakRssMb = PeakMemoryMb();
        window.close();
    }
    figures.messages = messages.shown;
    SetMessageBoxPresenter(previous);
    return figures;
}

// recvfrom in a loop on the program's port, nothing else: what the link and the kernel deliver.
// The search goes to each of `subnets` (the first three octets of a /24), by the routing table.
Figures RunBareLoop(int burst, int forcedBuffer, const std::function<void()> &afterSearch = {},
                    const std::vector<std::uint32_t> &subnets = {0x0A0900u})
{
    Figures figures;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(DiscoveryPort);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr *>(&any), sizeof any) != 0)
        Fail("the bare socket could not bind the port");
    if (forcedBuffer > 0)
        ForceReceiveBuffer(fd, forcedBuffer);
    figures.receiveBuffer = ReceiveBufferOf(fd);
    const long long errorsBefore = UdpCounter("RcvbufErrors");
    const long long dropsBefore = LinkCounter("rx_dropped");

    sockaddr_in broadcast = any;
    const Bytes request = EncodeSearchRequest();
    ResetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    for (const std::uint32_t subnet : subnets) {
        // The devices' subnet broadcast: the private networks have no default route for
        // 255.255.255.255 to take, and this loop sends by the routing table.
        broadcast.sin_addr.s_addr = htonl(subnet << 8 | 0xFFu);
        if (::sendto(fd, request.data(), request.size(), 0,
                     reinterpret_cast<const sockaddr *>(&broadcast), sizeof broadcast) < 0)
            Fail("the search request could not be sent");
    }
    if (afterSearch)
        afterSearch();
    qint64 firstNs = -1;
    qint64 lastNs = -1;
    std::uint8_t buffer[ReceiveBufferSize];
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(QuietMs)) <= 0)
            break;
        const ssize_t size = ::recv(fd, buffer, sizeof buffer, 0);
        if (size < 0)
            break;
        // Our own request comes back to us; only replies count.
        if (DecodeDatagram(buffer, static_cast<std::size_t>(size)).kind !=
            DatagramKind::SearchReply)
            continue;
        lastNs = clock.nsecsElapsed();
        if (firstNs < 0)
            firstNs = lastNs;
        if (++figures.shown == burst)
            break;
    }
    ::close(fd);
    figures.peakRssMb = PeakMemoryMb();
    figures.searchToFirstMs = firstNs < 0 ? -1 : Ms(firstNs);
    figures.firstToLastMs = firstNs < 0 ? -1 : Ms(lastNs - firstNs);
    figures.bufferErrors = UdpCounter("RcvbufErrors") - errorsBefore;
    figures.linkDrops = LinkCounter("rx_dropped") - dropsBefore;
    return figures;
}

QByteArray Cell(double value)
{
    return value < 0 ? QByteArray("-") : QByteArray::number(value, 'f', 1);
}

void Print(int burst, const char *receiver, const Figures &f, const char *note = "")
{
    std::printf("%6d  %-10s %8d  %6d %6d  %9s  %9s  %9s  %8s  %8lld %6lld %5d %7s%s\n", burst,
                receiver, f.receiveBuffer, f.shown, burst - f.shown,
                Cell(f.searchToFirstMs).constData(), Cell(f.firstToLastMs).constData(),
                Cell(f.firstToPaintedMs).constData(), Cell(f.maxTickGapMs).constData(),
                f.bufferErrors, f.linkDrops, f.messages, Cell(f.peakRssMb).constData(), note);
    std::fflush(stdout);
}

// Runs one receiver on one burst of the simulator. The simulator must have taken the search,
// else the row would show a loss the receiver never had: such a run is reported and repeated.
// The figures of each receiver over the runs, by its name in the table.
using RunFigures = std::map<std::string, std::vector<Figures>>;

void RunBurst(Simulator &simulator, int burst, const char *receiver,
              const std::function<Figures()> &run, RunFigures &taken)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        simulator.WaitUntilListening();
        const int requestsBefore = simulator.Requests();
        const Figures figures = run();
        if (simulator.Requests() == requestsBefore + 1) {
            Print(burst, receiver, figures);
            taken[receiver].push_back(figures);
            return;
        }
        Print(burst, receiver, figures, "  (the devices never got the search; repeated)");
    }
}

std::vector<double> Each(const std::vector<Figures> &runs, double Figures::*field)
{
    std::vector<double> values;
    for (const Figures &figures : runs)
        values.push_back(figures.*field);
    return values;
}

std::vector<double> LostOf(const std::vector<Figures> &runs, int burst)
{
    std::vector<double> values;
    for (const Figures &figures : runs)
        values.push_back(burst - figures.shown);
    return values;
}

// Each window's time from the first row to the last one painted beside the bare loop's from the
// first row to the last one received, min/median/max over the runs, and the ratio of the medians.
void PrintSummary(int burst, const RunFigures &taken, const char *reference)
{
    const auto bare = taken.find(reference);
    if (bare == taken.end())
        return;
    const bench::Spread pace = SpreadOf(Each(bare->second, &Figures::firstToLastMs));
    std::printf("%6d  summary over the runs (min/median/max): %s last row %s ms, lost %s\n", burst,
                reference, SpreadText(pace).c_str(),
                SpreadText(SpreadOf(LostOf(bare->second, burst)), 0).c_str());
    for (const auto &[receiver, runs] : taken) {
        if (receiver.rfind("bare", 0) == 0)
            continue;
        const bench::Spread painted = SpreadOf(Each(runs, &Figures::firstToPaintedMs));
        std::printf("%6d    %-10s painted %s ms, %s the bare pace; lost %s; peak %s MB\n", burst,
                    receiver.c_str(), SpreadText(painted).c_str(), RatioText(painted, pace).c_str(),
                    SpreadText(SpreadOf(LostOf(runs, burst)), 0).c_str(),
                    SpreadText(SpreadOf(Each(runs, &Figures::peakRssMb))).c_str());
    }
    std::fflush(stdout);
}

// One search out of every adapter of the fan-out network, each with its own fleet of 1,000
// devices (distinct MACs, each fleet on its adapter's subnet).
int RunFanout(int adapters, int runs)
{
    const QStringList namespaces =
        qEnvironmentVariable("ZENDRIKA_FANOUT_NETNS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (namespaces.size() != adapters ||
        !QFileInfo(qEnvironmentVariable("ZENDRIKA_DEVICESIM")).isExecutable())
        Fail("run through scripts/bench-discovery.sh: needs the fan-out namespaces and the "
             "simulator");
    constexpr int PerAdapter = 1000;
    std::vector<std::unique_ptr<Simulator>> fleets;
    for (int i = 0; i < adapters; ++i) {
        fleets.push_back(std::make_unique<Simulator>(
            PerAdapter, namespaces.at(i),
            QStringList{QStringLiteral("--mac-prefix"),
                        QStringLiteral("02:5A:%1").arg(i + 16, 2, 16, QLatin1Char('0')),
                        QStringLiteral("--subnet"), QStringLiteral("10.%1.0").arg(100 + i)}));
    }
    std::printf("\n%d adapters, %d devices behind each, all answering at once:\n", adapters,
                PerAdapter);
    std::printf("%6s  %-10s %8s  %6s %6s  %9s  %9s  %9s  %8s  %8s %6s %4s\n", "burst", "receiver",
                "rcvbuf", "shown", "lost", "first row", "last row", "painted", "gap", "buf-drop",
                "link", "msgs");
    const int burst = adapters * PerAdapter;
    RunFigures taken;
    for (int run = 0; run < runs; ++run) {
        for (const int buffer : {0, LargeBuffer}) {
            const char *receiver = buffer ? "window 4M" : "window";
            taken[receiver].push_back(RunWindow(burst, buffer));
            Print(burst, receiver, taken[receiver].back());
        }
        std::vector<std::uint32_t> subnets;
        for (int i = 0; i < adapters; ++i)
            subnets.push_back(0x0A0000u | static_cast<std::uint32_t>(100 + i) << 8);
        taken["bare 4M"].push_back(RunBareLoop(burst, LargeBuffer, {}, subnets));
        Print(burst, "bare 4M", taken["bare 4M"].back());
    }
    PrintSummary(burst, taken, "bare 4M");
    return 0;
}

// The window's peak memory while a flood of distinct replies goes on past its full table, beside
// the same window under twice a full table's worth, in this run.
void RunPastFull(int distinct, int runs)
{
    const int full = DeviceTable::MaxRows;
    std::printf("\nmemory past a full table: distinct replies only, as fast as the kernel takes "
                "them; the table holds %d rows\n",
                full);
    std::printf("%9s  %-10s %6s %8s %7s\n", "replies", "receiver", "shown", "buf-drop", "peak MB");
    std::map<int, std::vector<double>> peaks;
    std::map<int, std::vector<double>> drops;
    for (int run = 0; run < runs; ++run) {
        for (const int replies : {2 * full, distinct}) {
            Flood flood({QStringLiteral("--datagrams"), QString::number(replies),
                         QStringLiteral("--valid"), QStringLiteral("100")});
            const Figures f = RunWindow(
                full, LargeBuffer, [&] { flood.Go(); }, [&] { return !flood.Done(); });
            std::printf("%9d  %-10s %6d %8lld %7s  %s%s\n", replies, "window 4M", f.shown,
                        f.bufferErrors, Cell(f.peakRssMb).constData(), flood.TakeSent().constData(),
                        replies == 2 * full ? "  (reference: just past a full table)" : "");
            std::fflush(stdout);
            peaks[replies].push_back(f.peakRssMb);
            drops[replies].push_back(static_cast<double>(f.bufferErrors));
        }
    }
    const bench::Spread reference = SpreadOf(peaks[2 * full]);
    const bench::Spread past = SpreadOf(peaks[distinct]);
    std::printf("summary over the runs (min/median/max): peak %s MB past a full table beside %s MB "
                "just past it (%s; goal 80 MB); buf-drop %s beside %s\n",
                SpreadText(past).c_str(), SpreadText(reference).c_str(),
                RatioText(past, reference).c_str(),
                SpreadText(SpreadOf(drops[distinct]), 0).c_str(),
                SpreadText(SpreadOf(drops[2 * full]), 0).c_str());
    std::fflush(stdout);
}

// The flood's valid replies are the rows to expect; the rest is junk to a receiver. The flood
// holds its port until it ends: it is gone before the next part starts one of its own.
void RunFlood(int runs, const std::function<void()> &heading)
{
    Flood flood;
    const int valid = 20000;
    std::printf("\nflood: %s, broadcast from 10.9.0.2:%d as fast as the kernel takes them, "
                "started right after the search; shown and lost count valid replies\n",
                flood.description.constData(), DiscoveryPort);
    heading();
    const auto go = [&] { flood.Go(); };
    RunFigures taken;
    for (int run = 0; run < runs; ++run) {
        for (const bool window : {true, false}) {
            for (const int buffer : {0, LargeBuffer}) {
                const Figures figures =
                    window ? RunWindow(valid, buffer, go) : RunBareLoop(valid, buffer, go);
                const QByteArray sent = "  " + flood.WaitSent();
                const char *receiver =
                    window ? (buffer ? "window 4M" : "window") : (buffer ? "bare 4M" : "bare");
                Print(valid, receiver, figures, sent.constData());
                taken[receiver].push_back(figures);
            }
        }
    }
    PrintSummary(valid, taken, "bare 4M");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    int runs = 3;
    int adapters = 0;
    int pastFull = 1000000;
    bool onlyPastFull = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (QByteArray(argv[i]) == "--adapters" && i + 1 < argc)
            adapters = std::max(1, std::atoi(argv[++i]));
        else if (QByteArray(argv[i]) == "--past-full" && i + 1 < argc) {
            pastFull = std::max(DeviceTable::MaxRows, std::atoi(argv[++i]));
            onlyPastFull = true;
        }
    }
    if (adapters > 0)
        return RunFanout(adapters, runs);
    if (qEnvironmentVariableIsEmpty("ZENDRIKA_DEVICE_NETNS") ||
        !QFileInfo(qEnvironmentVariable("ZENDRIKA_DEVICESIM")).isExecutable())
        Fail("run through scripts/bench-discovery.sh: needs the private namespaces and the "
             "simulator");

    if (onlyPastFull) {
        RunPastFull(pastFull, runs);
        return 0;
    }

    QFile rmemDefault(QStringLiteral("/proc/sys/net/core/rmem_default"));
    QFile rmemMax(QStringLiteral("/proc/sys/net/core/rmem_max"));
    rmemDefault.open(QIODevice::ReadOnly);
    rmemMax.open(QIODevice::ReadOnly);
    std::printf("net.core.rmem_default %s, rmem_max %s; %d run(s) each; rcvbuf as the kernel "
                "reports it (twice what was asked)\n",
                rmemDefault.readAll().trimmed().constData(),
                rmemMax.readAll().trimmed().constData(), runs);
    std::printf("window: the real main window (receive thread, rows appended on the GUI thread, "
                "painted offscreen); by IP: the same, sorted by IP address; bare: recv in a "
                "loop\n"
                "times in ms; first row: from the search; last/painted: from the first row; gap: "
                "largest gap between ticks of a 10 ms timer on the GUI thread; buf-drop: "
                "RcvbufErrors; link: drops at the PC's end of the link; msgs: message boxes; "
                "peak MB: peak resident memory of the process during the run\n\n");
    const auto heading = [] {
        std::printf("%6s  %-10s %8s  %6s %6s  %9s  %9s  %9s  %8s  %8s %6s %5s %7s\n", "burst",
                    "receiver", "rcvbuf", "shown", "lost", "first row", "last row", "painted",
                    "gap", "buf-drop", "link", "msgs", "peak MB");
    };
    heading();
    for (const int burst : {1000, 10000}) {
        Simulator simulator(burst);
        RunFigures taken;
        for (int run = 0; run < runs; ++run) {
            RunBurst(
                simulator, burst, "window", [&] { return RunWindow(burst, 0); }, taken);
            RunBurst(
                simulator, burst, "window 4M", [&] { return RunWindow(burst, LargeBuffer); },
                taken);
            RunBurst(
                simulator, burst, "by IP 4M",
                [&] { return RunWindow(burst, LargeBuffer, {}, {}, DeviceSortKey::Address); },
                taken);
            RunBurst(
                simulator, burst, "bare", [&] { return RunBareLoop(burst, 0); }, taken);
            RunBurst(
                simulator, burst, "bare 4M", [&] { return RunBareLoop(burst, LargeBuffer); },
                taken);
        }
        PrintSummary(burst, taken, "bare 4M");
    }
    RunFlood(runs, heading);
    RunPastFull(pastFull, runs);
    return 0;
}
