// A whole /22 probed in rounds against the real kernel's neighbour table, without any
// privilege, on the private laptop the test runs in: lab0 is made the devices' /22 (10.9.0.1/22)
// and a few hosts spread across it answer ARP behind it, beside the devices' host 10.9.0.2 and
// the squatter 10.9.0.77; behind wan0 the uplink's gateway 192.168.50.1 is this PC's live
// neighbour. The kernel's collection thresholds are the whole machine's, not the namespace's,
// so the test caps the rounds at 256 candidates instead of lowering them, and watches the
// table while the probe runs: never more than one round's resolutions in flight.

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

constexpr std::size_t Round = 256;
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

// Counts the adapter's entries the kernel is resolving (INCOMPLETE) until stopped, keeping the
// largest count seen: how many resolutions the probe had in flight at once.
class InFlightWatch
{
public:
    explicit InFlightWatch(InterfaceIndex adapter) : m_thread([this, adapter] { Watch(adapter); })
    {}
    ~InFlightWatch() { Stop(); }
    std::size_t Stop()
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
        ndmsg body{};
        body.ndm_family = AF_INET;
        std::vector<NeighbourEntry> entries;
        while (!m_stop) {
            if (netlink.DumpEntries(RTM_GETNEIGH, body, ParseIpv4NeighbourMessage, entries)) {
                std::size_t resolving = 0;
                for (const NeighbourEntry &entry : entries)
                    resolving += static_cast<InterfaceIndex>(entry.index) == adapter &&
                                 (entry.state & NUD_INCOMPLETE) != 0;
                m_largest = std::max(m_largest, resolving);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::atomic<bool> m_stop{false};
    std::size_t m_largest = 0; // written by the watch, read after the join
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

private:
    QString m_devicesMac;
    std::vector<ProbeAnswer> m_answers;
    std::size_t m_largestInFlight = 0;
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
    LinuxAddressProber prober(LinuxAddressProber::Timing{}, LinuxAddressProber::Rounds{Round});
    InFlightWatch watch(lab0);
    m_answers = prober.Probe(lab0, candidates);
    m_largestInFlight = watch.Stop();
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
    QVERIFY2(m_largestInFlight > 0, "the watch never saw a resolution");
    QVERIFY2(m_largestInFlight <= Round, qPrintable(QString::number(m_largestInFlight)));
}

void TestLinuxAddressProberRounds::liveNeighbourKept()
{
    const QString gateway = Run({"ip", "neigh", "show", "192.168.50.1", "dev", "wan0"});
    QVERIFY2(gateway.contains("lladdr") &&
                 (gateway.contains("REACHABLE") || gateway.contains("STALE") ||
                  gateway.contains("DELAY") || gateway.contains("PROBE")),
             qPrintable(gateway));
}

QTEST_GUILESS_MAIN(TestLinuxAddressProberRounds)
#include "tst_linuxaddressproberrounds.moc"
