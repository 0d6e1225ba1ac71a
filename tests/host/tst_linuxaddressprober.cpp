// The address probe against the real kernel's neighbour table, run without any privilege, on the
// private three-adapter laptop the test runs in: behind lab0 (10.9.0.1/24) the devices' host
// 10.9.0.2 and the squatter 10.9.0.77 answer ARP; behind wan0 the uplink's 192.168.50.1 does.
// Before the probe the table gets entries of the kind an old ARP cache holds, which the probe
// must check again rather than believe, and the FAILED entries of an earlier unanswered probe.

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <atomic>
#include <thread>

#include <grp.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "host/linuxaddressprober.h"
#include "net/uniquefd.h"
#include "protocol/textforms.h"

using namespace zendrika;

namespace {

// Probed once without an answer, then taken by the devices' host.
constexpr const char *TakenSince = "10.9.0.66";

QString Run(const QStringList &arguments, bool *ok = nullptr)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    const bool finished =
        ip.waitForFinished(10000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
    if (!finished)
        qWarning() << "ip" << arguments << "failed:" << ip.readAllStandardError();
    if (ok != nullptr)
        *ok = finished;
    return QString::fromLatin1(ip.readAllStandardOutput());
}

Ipv4Address Address(const char *text)
{
    Ipv4Address address{};
    QStringList octets = QString::fromLatin1(text).split('.');
    for (int i = 0; i < 4; ++i)
        address[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(octets[i].toUInt());
    return address;
}

QString MacText(const std::vector<std::uint8_t> &octets)
{
    QStringList parts;
    for (const std::uint8_t octet : octets)
        parts.append(QStringLiteral("%1").arg(octet, 2, 16, QLatin1Char('0')));
    return parts.join(':');
}

QString KindName(ProbeAnswer::Kind kind)
{
    switch (kind) {
    case ProbeAnswer::Kind::InUse:
        return QStringLiteral("in use");
    case ProbeAnswer::Kind::NoAnswer:
        return QStringLiteral("no answer");
    case ProbeAnswer::Kind::Failed:
        break;
    }
    return QStringLiteral("failed");
}

} // namespace

class TestLinuxAddressProber : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onTheCable_data();
    void onTheCable();
    void probedBeforeAndTakenSince();
    void holderSpeaksDuringTheRecheck();
    void neverOutOfAnotherAdapter();
    void givenUpKeepsWhatAnsweredAndEveryRecheck();
    void cleanupTestCase();

private:
    QString m_devicesMac;
    QProcess m_root;
    // Runs a command line in the root shell and answers whether it succeeded.
    bool AsRoot(const QString &command);
    std::vector<Ipv4Address> m_candidates;
    std::vector<ProbeAnswer> m_answers;
};

void TestLinuxAddressProber::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("ZENDRIKA_UPLINK_NETNS"))
        QSKIP("changes the neighbour table: runs only inside netns-run.sh's laptop namespaces");
    const QString dev = qEnvironmentVariable("ZENDRIKA_DEVICE_NETNS");
    const QRegularExpression ether(QStringLiteral("link/ether ([0-9a-f:]{17})"));
    const auto match = ether.match(Run({"-n", dev, "-o", "link", "show", "zkdev"}));
    QVERIFY(match.hasMatch());
    m_devicesMac = match.captured(1);

    // An address an earlier probe asked for and nobody answered, as a run's look afterwards
    // leaves it: its entry ends FAILED.
    const std::vector<Ipv4Address> earlier{Address("10.9.0.65")};
    for (const ProbeAnswer &answer : LinuxAddressProber().Probe(::if_nametoindex("lab0"), earlier))
        QCOMPARE(KindName(answer.kind), QStringLiteral("no answer"));
    QVERIFY(Run({"neigh", "show", "10.9.0.65", "dev", "lab0"}).contains("FAILED"));

    // A shell that keeps root, for what the network does later while the test is unprivileged.
    m_root.start(QStringLiteral("sh"), QStringList());
    QVERIFY(m_root.waitForStarted());

    // What an ARP cache holds after a while: the devices' host under the MAC it had before its
    // network card was changed, the squatter under its own MAC, a host long gone, and a static
    // entry an administrator made.
    const QList<QStringList> entries{
        {"neigh", "replace", "10.9.0.2", "lladdr", "02:00:00:00:00:02", "dev", "lab0", "nud",
         "stale"},
        {"neigh", "replace", "10.9.0.77", "lladdr", m_devicesMac, "dev", "lab0", "nud", "stale"},
        {"neigh", "replace", "10.9.0.61", "lladdr", "02:00:00:00:00:61", "dev", "lab0", "nud",
         "stale"},
        {"neigh", "replace", "10.9.0.63", "lladdr", "02:00:00:00:00:63", "dev", "lab0", "nud",
         "permanent"},
        {"neigh", "replace", "10.9.0.64", "lladdr", "02:00:00:00:00:64", "dev", "lab0", "nud",
         "noarp"},
    };
    for (const QStringList &arguments : entries) {
        bool ok = false;
        Run(arguments, &ok);
        QVERIFY2(ok, qPrintable(arguments.join(' ')));
    }

    // From here on as a user without any privilege, as a technician runs the program.
    QVERIFY(::setgroups(0, nullptr) == 0);
    QVERIFY(::setgid(65534) == 0);
    QVERIFY(::setuid(65534) == 0);
    QVERIFY(::geteuid() != 0);

    for (const char *text :
         {"10.9.0.2", "10.9.0.77", "10.9.0.60", "10.9.0.61", "10.9.0.63", "10.9.0.64", "10.9.0.65"})
        m_candidates.push_back(Address(text));
    LinuxAddressProber prober;
    m_answers = prober.Probe(::if_nametoindex("lab0"), m_candidates);
    QCOMPARE(m_answers.size(), m_candidates.size());
}

void TestLinuxAddressProber::onTheCable_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("mac");

    // Its entry in the cache names a card no longer there; the kernel re-checks that card only,
    // and when that fails the probe asks the whole cable again, which finds the new card.
    QTest::newRow("a host whose card changed") << "10.9.0.2"
                                               << "in use" << m_devicesMac;
    QTest::newRow("the squatter, re-checked") << "10.9.0.77"
                                              << "in use" << m_devicesMac;
    QTest::newRow("nobody there") << "10.9.0.60"
                                  << "no answer" << QString();
    // Neither its old card nor anybody else answers the broadcast that follows.
    QTest::newRow("a host long gone") << "10.9.0.61"
                                      << "no answer" << QString();
    QTest::newRow("an administrator's static entry") << "10.9.0.63"
                                                     << "in use"
                                                     << "02:00:00:00:00:63";
    // The kernel never resolves an entry without ARP: the probe cannot tell, and says so.
    QTest::newRow("a static entry without ARP") << "10.9.0.64"
                                                << "failed" << QString();
    // Probed before without an answer: the old FAILED entry says nothing now, the fresh
    // resolution it restarts does.
    QTest::newRow("probed before, still nobody there") << "10.9.0.65"
                                                       << "no answer" << QString();
}

void TestLinuxAddressProber::onTheCable()
{
    QFETCH(QString, address);
    QFETCH(QString, kind);
    QFETCH(QString, mac);

    const auto at = std::find(m_candidates.begin(), m_candidates.end(),
                              Address(address.toLatin1().constData()));
    QVERIFY(at != m_candidates.end());
    const ProbeAnswer &answer = m_answers[static_cast<std::size_t>(at - m_candidates.begin())];
    QCOMPARE(answer.address, *at);
    QCOMPARE(KindName(answer.kind), kind);
    QCOMPARE(MacText(answer.hardwareAddress), mac);
}

void TestLinuxAddressProber::probedBeforeAndTakenSince()
{
    // Asked for once, nobody answers and the entry ends FAILED; then the devices' host takes the
    // address. The next probe must find it: the old outcome says nothing about now. (Run after
    // the probe above: the holder's later ARP traffic would tell that probe 10.9.0.2's new card.)
    LinuxAddressProber prober;
    const InterfaceIndex lab0 = ::if_nametoindex("lab0");
    const auto before = prober.Probe(lab0, {Address(TakenSince)});
    QCOMPARE(KindName(before.at(0).kind), QStringLiteral("no answer"));
    const QString entry = Run({"neigh", "show", TakenSince, "dev", "lab0"});
    QVERIFY2(entry.contains("FAILED"), qPrintable(entry));
    const QString dev = qEnvironmentVariable("ZENDRIKA_DEVICE_NETNS");
    QVERIFY(AsRoot(QStringLiteral("ip -n %1 address add %2/32 dev zkdev").arg(dev, TakenSince)));

    const auto answers = prober.Probe(lab0, {Address(TakenSince)});
    QCOMPARE(answers.size(), std::size_t{1});
    QCOMPARE(KindName(answers[0].kind), QStringLiteral("in use"));
    QCOMPARE(MacText(answers[0].hardwareAddress), m_devicesMac);
}

void TestLinuxAddressProber::holderSpeaksDuringTheRecheck()
{
    // The cache holds 10.9.0.2 under the card it had before; while the kernel re-checks that
    // card, the devices' host asks for this PC from its new card, which replaces the entry's
    // address. That is the holder speaking: in use, not unchecked when time runs out. Its
    // datagram goes to a port this PC listens on, so that no answer makes the kernel re-check.
    UniqueFd sink(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    socklen_t length = sizeof bound;
    QVERIFY(sink && ::bind(sink.Get(), reinterpret_cast<sockaddr *>(&bound), sizeof bound) == 0);
    QVERIFY(::getsockname(sink.Get(), reinterpret_cast<sockaddr *>(&bound), &length) == 0);
    const QString dev = qEnvironmentVariable("ZENDRIKA_DEVICE_NETNS");
    QVERIFY(AsRoot(QStringLiteral("ip neigh replace 10.9.0.2 lladdr 02:00:00:00:00:02 dev lab0 "
                                  "nud stale && ip -n %1 neigh flush dev zkdev")
                       .arg(dev)));
    QVERIFY(AsRoot(QStringLiteral("(sleep 1; ip netns exec %1 bash -c 'echo >/dev/udp/10.9.0.1/%2')"
                                  " >/dev/null 2>&1 &")
                       .arg(dev)
                       .arg(ntohs(bound.sin_port))));
    LinuxAddressProber prober;
    const auto answers = prober.Probe(::if_nametoindex("lab0"), {Address("10.9.0.2")});
    QCOMPARE(KindName(answers.at(0).kind), QStringLiteral("in use"));
    QCOMPARE(MacText(answers[0].hardwareAddress), m_devicesMac);
}

bool TestLinuxAddressProber::AsRoot(const QString &command)
{
    m_root.write((command + QStringLiteral("\necho \"rc=$?\"\n")).toLocal8Bit());
    QByteArray line;
    while (!line.startsWith("rc=")) {
        if (!m_root.canReadLine() && !m_root.waitForReadyRead(10000))
            return false;
        line = m_root.readLine().trimmed();
    }
    return line == "rc=0";
}

void TestLinuxAddressProber::neverOutOfAnotherAdapter()
{
    // The uplink's host answers behind wan0; asked for on lab0, nobody there has it, and the
    // kernel learns nothing about it on wan0 either.
    LinuxAddressProber prober;
    const auto answers = prober.Probe(::if_nametoindex("lab0"), {Address("192.168.50.1")});
    QCOMPARE(answers.size(), std::size_t{1});
    QCOMPARE(KindName(answers[0].kind), QStringLiteral("no answer"));
    QVERIFY(!Run({"neigh", "show", "dev", "wan0"}).contains("192.168.50.1"));
    QVERIFY(Run({"neigh", "show", "dev", "lab0"}).contains("192.168.50.1"));
}

void TestLinuxAddressProber::givenUpKeepsWhatAnsweredAndEveryRecheck()
{
    // The look after a run gives up once the first broadcast has had its time: the squatter,
    // asked afresh, has answered by then; nobody holds 10.9.0.71, whose silence is not waited
    // out. Then the cache's old card for 10.9.0.2: given up on at once, its re-check still runs
    // to its end, which finds the new card.
    QVERIFY(AsRoot(QStringLiteral("ip neigh flush dev lab0")));
    const InterfaceIndex lab0 = ::if_nametoindex("lab0");
    const auto probeGivenUpAfter = [&](int ms, const std::vector<Ipv4Address> &candidates) {
        LinuxAddressProber prober;
        std::atomic<bool> giveUp{false};
        std::vector<ProbeAnswer> answers;
        std::thread probe([&] { answers = prober.ProbeUntilGivenUp(lab0, candidates, giveUp); });
        QTest::qWait(ms);
        giveUp = true;
        probe.join();
        return answers;
    };
    const auto fresh = probeGivenUpAfter(1200, {Address("10.9.0.77"), Address("10.9.0.71")});
    QCOMPARE(fresh.size(), std::size_t{2});
    QCOMPARE(KindName(fresh[0].kind), QStringLiteral("in use"));
    QCOMPARE(MacText(fresh[0].hardwareAddress), m_devicesMac);
    QCOMPARE(KindName(fresh[1].kind), QStringLiteral("failed"));

    QVERIFY(AsRoot(
        QStringLiteral("ip neigh replace 10.9.0.2 lladdr 02:00:00:00:00:02 dev lab0 nud stale")));
    const auto recheck = probeGivenUpAfter(200, {Address("10.9.0.2")});
    QCOMPARE(KindName(recheck.at(0).kind), QStringLiteral("in use"));
    QCOMPARE(MacText(recheck[0].hardwareAddress), m_devicesMac);
}

void TestLinuxAddressProber::cleanupTestCase()
{
    // An unprivileged process cannot kill a root one: the shell ends at the end of its input.
    m_root.closeWriteChannel();
    m_root.waitForFinished(10000);
}

QTEST_GUILESS_MAIN(TestLinuxAddressProber)
#include "tst_linuxaddressprober.moc"
