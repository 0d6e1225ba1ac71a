// A whole /22 probed in rounds against the real kernel's neighbour table, without any
// privilege, on the private laptop the test runs in: lab0 is made the devices' /22 (10.9.0.1/22)
// and a few hosts spread across it answer ARP behind it, beside the devices' host 10.9.0.2 and
// the squatter 10.9.0.77; behind wan0 the uplink's gateway 192.168.50.1 is this PC's live
// neighbour. The kernel's collection thresholds are the whole machine's, not the namespace's, and
// its periodic collection runs every 15 s; so the prober is told of a small table instead (the
// namespace's own entries against a gc_thresh2 of 320), and a root shell drops the FAILED
// entries every second as that collection would. The table is watched while the probe runs: it
// stays below such a table's collection threshold, its eighth kept free, and never has more than
// a round in flight.

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <atomic>
#include <grp.h>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <set>
#include <thread>
#include <unistd.h>

#include "host/linuxaddressprober.h"
#include "host/netlinksocket.h"

using namespace zendrika;

namespace {

// The small table: above 320 entries the kernel would collect live neighbours to make room.
constexpr std::uint32_t Threshold = 320;
// Spread across the /22, one in each of its /24s but the first, which has the devices' host
// and the squatter already.
const QStringList Spread{"10.9.1.20", "10.9.2.130", "10.9.3.254"};

QString Run(const QStringList &arguments)
{
    QProcess process;
    process.start(arguments.first(), arguments.mid(1));
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qWarning() << arguments << "failed:" << process.readAllStandardError();
    return QString::fromLatin1(process.readAllStandardOutput());
}

bool RunOk(const QStringList &arguments)
{
    QProcess process;
    process.start(arguments.first(), arguments.mid(1));
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QString Dotted(const Ipv4Address &a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
}

QString MacText(const std::vector<std::uint8_t> &octets)
{
    QStringList parts;
    for (const std::uint8_t octet : octets)
        parts.append(QStringLiteral("%1").arg(octet, 2, 16, QLatin1Char('0')));
    return parts.join(':');
}

// The namespace's IPv4 neighbour entries, and how many of the adapter's are being resolved.
struct Census
{
    std::size_t entries = 0;
    std::size_t resolving = 0;
};

Census Count(NetlinkSocket &netlink, InterfaceIndex adapter)
{
    ndmsg body{};
    body.ndm_family = AF_INET;
    std::vector<NeighbourEntry> entries;
    Census census;
    if (!netlink.DumpEntries(RTM_GETNEIGH, body, ParseIpv4NeighbourMessage, entries))
        return census;
    census.entries = entries.size();
    for (const NeighbourEntry &entry : entries)
        census.resolving += static_cast<InterfaceIndex>(entry.index) == adapter &&
                            (entry.state & NUD_INCOMPLETE) != 0;
    return census;
}

// Counts the table until stopped, keeping the largest figures seen: how many entries it held and
// how many resolutions the probe had in flight at once.
class TableWatch
{
public:
    explicit TableWatch(InterfaceIndex adapter) : m_thread([this, adapter] { Watch(adapter); }) {}
    ~TableWatch() { Stop(); }
    Census Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_largest;
    }

private:
    void Watch(InterfaceIndex adapter)
    {
        NetlinkSocket netlink;
        while (!m_stop) {
            const Census now = Count(netlink, adapter);
            m_largest.entries = std::max(m_largest.entries, now.entries);
            m_largest.resolving = std::max(m_largest.resolving, now.resolving);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::atomic<bool> m_stop{false};
    Census m_largest; // written by the watch, read after the join
    std::thread m_thread;
};

} // namespace

class TestLinuxAddressProberRounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyHolderFound();
    void nothingElseInUse();
    void agreesWithTheKernel();
    void roundsTheTableHolds();
    void liveNeighbourKept();

    void cleanupTestCase();

private:
    QString m_devicesMac;
    QProcess m_collector;
    std::vector<ProbeAnswer> m_answers;
    Census m_largest;
};

void TestLinuxAddressProberRounds::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("ZENDRIKA_UPLINK_NETNS"))
        QSKIP("changes the neighbour table: runs only inside netns-run.sh's laptop namespaces");
    const QString dev = qEnvironmentVariable("ZENDRIKA_DEVICE_NETNS");
    const QRegularExpression ether(QStringLiteral("link/ether ([0-9a-f:]{17})"));
    const auto match = ether.match(Run({"ip", "-n", dev, "-o", "link", "show", "zkdev"}));
    QVERIFY(match.hasMatch());
    m_devicesMac = match.captured(1);

    // The devices' cable as a /22, its holders spread across it.
    QVERIFY(RunOk({"ip", "address", "del", "10.9.0.1/24", "dev", "lab0"}));
    QVERIFY(RunOk({"ip", "address", "add", "10.9.0.1/22", "dev", "lab0"}));
    for (const QString &holder : Spread)
        QVERIFY(RunOk({"ip", "-n", dev, "address", "add", holder + "/32", "dev", "zkdev"}));
    // One broadcast per candidate rather than three, so that each round ends in about a second.
    QVERIFY(RunOk({"sysctl", "-qw", "net.ipv4.neigh.lab0.mcast_solicit=1"}));
    // This PC talks to its gateway: a live neighbour the probe must leave in the table.
    QVERIFY(RunOk({"bash", "-c", "echo >/dev/udp/192.168.50.1/9"}));
    // The kernel's periodic collection, once a second; it ends with its input.
    m_collector.start(QStringLiteral("bash"),
                      {"-c", "while :; do read -r -t 1 _; [ $? -gt 128 ] || break; "
                             "ip neigh flush dev lab0 nud failed; done"});
    QVERIFY(m_collector.waitForStarted());

    // From here on as a user without any privilege, as a technician runs the program.
    QVERIFY(::setgroups(0, nullptr) == 0);
    QVERIFY(::setgid(65534) == 0);
    QVERIFY(::setuid(65534) == 0);

    std::vector<Ipv4Address> candidates;
    for (int third = 0; third < 4; ++third) {
        for (int fourth = third == 0 ? 2 : 0; fourth < (third == 3 ? 255 : 256); ++fourth)
            candidates.push_back(
                {10, 9, static_cast<std::uint8_t>(third), static_cast<std::uint8_t>(fourth)});
    }
    const InterfaceIndex lab0 = ::if_nametoindex("lab0");
    LinuxAddressProber::Rounds rounds;
    NetlinkSocket netlink;
    rounds.figures = [&] {
        NeighbourTableEntry table;
        table.thresh1 = 128;
        table.thresh2 = Threshold;
        table.thresh3 = 2 * Threshold;
        table.entries = static_cast<std::uint32_t>(Count(netlink, lab0).entries);
        table.baseReachableMs = 2000;
        return table;
    };
    LinuxAddressProber prober(LinuxAddressProber::Timing{}, rounds);
    TableWatch watch(lab0);
    m_answers = prober.Probe(lab0, candidates);
    m_largest = watch.Stop();
    QCOMPARE(m_answers.size(), std::size_t{1021});
}

void TestLinuxAddressProberRounds::everyHolderFound()
{
    QStringList holders = Spread;
    holders << "10.9.0.2"
            << "10.9.0.77";
    for (const ProbeAnswer &answer : m_answers) {
        if (!holders.contains(Dotted(answer.address)))
            continue;
        QVERIFY2(answer.kind == ProbeAnswer::Kind::InUse, qPrintable(Dotted(answer.address)));
        QCOMPARE(MacText(answer.hardwareAddress), m_devicesMac);
        holders.removeAll(Dotted(answer.address));
    }
    QVERIFY2(holders.isEmpty(), qPrintable(holders.join(' ')));
}

void TestLinuxAddressProberRounds::nothingElseInUse()
{
    QStringList wrong;
    for (const ProbeAnswer &answer : m_answers) {
        const QString address = Dotted(answer.address);
        const bool holder =
            Spread.contains(address) || address == "10.9.0.2" || address == "10.9.0.77";
        if (!holder && answer.kind != ProbeAnswer::Kind::NoAnswer)
            wrong << address;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(' ')));
}

void TestLinuxAddressProberRounds::agreesWithTheKernel()
{
    // What `ip neigh` says of every candidate: an answer with a link-layer address for the
    // holders, FAILED (or collected since) for the rest.
    std::set<QString> resolved;
    std::set<QString> listed;
    for (const QString &line : Run({"ip", "neigh", "show", "dev", "lab0"}).split('\n')) {
        const QString address = line.section(' ', 0, 0);
        listed.insert(address);
        if (line.contains("lladdr") && !line.contains("FAILED") && !line.contains("INCOMPLETE"))
            resolved.insert(address);
    }
    QStringList disagree;
    for (const ProbeAnswer &answer : m_answers) {
        const QString address = Dotted(answer.address);
        const bool inUse = answer.kind == ProbeAnswer::Kind::InUse;
        if (inUse != (resolved.count(address) == 1))
            disagree << address;
    }
    QVERIFY2(disagree.isEmpty(), qPrintable(disagree.join(' ')));
    QVERIFY(listed.size() > 5); // the table was read, not an empty answer
}

void TestLinuxAddressProberRounds::roundsTheTableHolds()
{
    // Each round takes the room below the threshold (an eighth kept free) and the next waits
    // until the last one's unanswered entries are gone: 1,021 candidates never at once.
    QVERIFY2(m_largest.resolving > 0, "the watch never saw a resolution");
    QVERIFY2(m_largest.resolving <= Threshold - Threshold / 8,
             qPrintable(QString::number(m_largest.resolving)));
    // The hosts on the cable may make an entry or two meanwhile (what the eighth is kept for).
    QVERIFY2(m_largest.entries <= Threshold - Threshold / 8 + 8,
             qPrintable(QString::number(m_largest.entries)));
}

void TestLinuxAddressProberRounds::liveNeighbourKept()
{
    const QString gateway = Run({"ip", "neigh", "show", "192.168.50.1", "dev", "wan0"});
    QVERIFY2(gateway.contains("lladdr") &&
                 (gateway.contains("REACHABLE") || gateway.contains("STALE") ||
                  gateway.contains("DELAY") || gateway.contains("PROBE")),
             qPrintable(gateway));
}

void TestLinuxAddressProberRounds::cleanupTestCase()
{
    // An unprivileged process cannot kill a root one: the loop ends at the end of its input.
    m_collector.closeWriteChannel();
    m_collector.waitForFinished(10000);
}

QTEST_GUILESS_MAIN(TestLinuxAddressProberRounds)
#include "tst_linuxaddressproberrounds.moc"
