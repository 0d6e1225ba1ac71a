// zendrika-cli assign end to end: the real program in the PC namespace (10.9.0.1/24 on zkpc), a
// cabinet of simulated devices in the device namespace, and 10.9.0.77 held on the devices' cable
// by a host that answers ARP but not the discovery protocol. What a script sees is checked, and
// the simulator's log tells what went over the wire.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <set>

#include "cli/clirun.h"
#include "e2e/devicesimulator.h"
#include "protocol/textforms.h"
#include "support/csv.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

const QString Squatted = QStringLiteral("10.9.0.77");

QString Mac(int serial)
{
    return QStringLiteral("02:5A:4B:00:00:%1").arg(serial, 2, 16, QLatin1Char('0')).toUpper();
}

// The set requests the simulator received, by the MAC they were for.
QMap<QString, QList<QByteArray>> SetRequests(const DeviceSimulator &simulator)
{
    QMap<QString, QList<QByteArray>> requests;
    for (const QByteArray &datagram : simulator.Received()) {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(datagram.constData());
        const auto size = static_cast<std::size_t>(datagram.size());
        if (ClassifyRequest(bytes, size) != RequestKind::Set)
            continue;
        std::array<std::uint8_t, 6> mac{}; // at offset 10, after the magic, letter and length
        std::copy(bytes + 10, bytes + 16, mac.begin());
        requests[QString::fromStdString(DeviceMacText(mac))] << datagram;
    }
    return requests;
}

// The CSV rows after the header, keyed by MAC: ip, mask, name, result.
QMap<QString, QStringList> RowsByMac(const QByteArray &csv, QStringList *order = nullptr)
{
    QMap<QString, QStringList> rows;
    const QList<QStringList> records = ReadCsv(csv);
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList &r = records[i];
        if (r.size() != 5)
            continue;
        rows.insert(r[0], r.mid(1));
        if (order)
            *order << r[0];
    }
    return rows;
}

// Runs `ip` with these arguments in the test's (the PC's) namespace; false when it failed.
bool Ip(const QStringList &arguments)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    return ip.waitForFinished(10000) && ip.exitStatus() == QProcess::NormalExit &&
           ip.exitCode() == 0;
}

// A neighbour entry this PC's cache holds for the test's length, as an old ARP cache or an
// administrator leaves one.
class NeighbourEntry
{
public:
    NeighbourEntry(const QString &address, const QString &mac, const QString &state)
        : m_address(address)
    {
        m_made = Ip({"neigh", "replace", address, "lladdr", mac, "dev", "zkpc", "nud", state});
    }
    ~NeighbourEntry() { Ip({"neigh", "del", m_address, "dev", "zkpc"}); }
    NeighbourEntry(const NeighbourEntry &) = delete;
    NeighbourEntry &operator=(const NeighbourEntry &) = delete;
    bool Made() const { return m_made; }

private:
    QString m_address;
    bool m_made = false;
};

} // namespace

class TestCliAssign : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // A record of its own for every case: what one case's devices held, the next must not meet
    // as addresses last seen held (nor a later run of the test).
    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid());
        qputenv("XDG_DATA_HOME", m_data->path().toUtf8());
    }
    void assignsEveryUnconfiguredDevice();
    void dryRunSendsNothing();
    void eachNameIsMeasuredNotThePattern();
    void namedDevicesInTheirOrder();
    void refused_data();
    void refused();
    void staleNeighbourEntryHidesNoSquatter();
    void uncheckedAddressOnlyWhenForced_data();
    void uncheckedAddressOnlyWhenForced();
    void lateDeviceHoldsItsAddress();
    void nothingForAMacTwoDevicesAnswerWith_data();
    void nothingForAMacTwoDevicesAnswerWith();
    void devicesNoRequestMayReachAreLeftOut();

private:
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestCliAssign::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
}

void TestCliAssign::assignsEveryUnconfiguredDevice()
{
    // Eight new devices and two configured ones (10.9.0.109, .110); each acknowledgement comes
    // 300 to 500 ms late, and twice.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "10", "--unconfigured", "8", "--ack-delay-ms", "300-500",
                     "--ack-copies", "2"});
    if (QTest::currentTestFailed())
        return;
    const Run run = RunCli({"assign", "--from", "10.9.0.70", "--mask", "255.255.255.0", "--name",
                            "lab{n}", "--all-unconfigured", "--format", "csv"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    QStringList order;
    const QMap<QString, QStringList> rows = RowsByMac(run.output, &order);
    QCOMPARE(rows.size(), 8);

    // In MAC order, lab1 to lab8, every address once, past the squatter.
    const QStringList expected{"10.9.0.70", "10.9.0.71", "10.9.0.72", "10.9.0.73",
                               "10.9.0.74", "10.9.0.75", "10.9.0.76", "10.9.0.78"};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(order[i], Mac(i + 1));
        QCOMPARE(rows[order[i]], (QStringList{expected[i], "255.255.255.0",
                                              QStringLiteral("lab%1").arg(i + 1), "configured"}));
    }

    // Each device got exactly one set request, and none for the configured ones.
    const QMap<QString, QList<QByteArray>> requests = SetRequests(simulator);
    QCOMPARE(requests.keys(), order.mid(0, 8));
    for (const QList<QByteArray> &sent : requests)
        QCOMPARE(sent.size(), 1);

    // Several were outstanding at once: the requests went out before the first acknowledgement.
    int requestsBeforeFirstAck = 0;
    for (const auto &[direction, datagram] : simulator.Traffic()) {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(datagram.constData());
        const auto size = static_cast<std::size_t>(datagram.size());
        if (direction == 's' && DecodeDatagram(bytes, size).kind == DatagramKind::Acknowledgement)
            break;
        if (direction == 'r' && ClassifyRequest(bytes, size) == RequestKind::Set)
            ++requestsBeforeFirstAck;
    }
    QCOMPARE(requestsBeforeFirstAck, 8);

    // The devices now report what the results say.
    const Run search = RunCli({"search", "--wait", "1", "--format", "csv"});
    QCOMPARE(search.exitCode, 0);
    const QList<QStringList> found = ReadCsv(search.output);
    QCOMPARE(found.size(), 11);
    for (qsizetype i = 1; i < found.size(); ++i) {
        const QStringList &device = found[i]; // ip, mac, mask, name, adapter
        QVERIFY(device[0] != Squatted);
        if (rows.contains(device[1]))
            QCOMPARE(device[0], rows[device[1]][0]);
    }
}

void TestCliAssign::dryRunSendsNothing()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "8", "--unconfigured", "8"});
    if (QTest::currentTestFailed())
        return;
    const Run run =
        RunCli({"assign", "--from", "10.9.0.74", "--mask", "255.255.255.0", "--name",
                "cab-{n:02}-{mac}", "--all-unconfigured", "--dry-run", "--format", "json"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    const QJsonArray plan = QJsonDocument::fromJson(run.output).array();
    QCOMPARE(plan.size(), 8);
    QStringList addresses;
    for (const QJsonValue &value : plan) {
        const QJsonObject row = value.toObject();
        QCOMPARE(row.keys(), (QStringList{"conflict_with", "ip", "mac", "mask", "name", "outcome",
                                          "reason", "result"}));
        QCOMPARE(row.value("outcome").toString(), QStringLiteral("planned"));
        QCOMPARE(row.value("result").toString(), QStringLiteral("planned"));
        addresses << row.value("ip").toString();
    }
    QCOMPARE(addresses, (QStringList{"10.9.0.74", "10.9.0.75", "10.9.0.76", "10.9.0.78",
                                     "10.9.0.79", "10.9.0.80", "10.9.0.81", "10.9.0.82"}));
    QCOMPARE(plan[2].toObject().value("name").toString(), QStringLiteral("cab-03-000003"));

    // Only the search went out.
    const QList<QByteArray> received = simulator.Received();
    QVERIFY(!received.isEmpty());
    for (const QByteArray &datagram : received)
        QCOMPARE(datagram, ToQByteArray(EncodeSearchRequest()));
}

// 232 bytes of pattern give names of 227: the limit of a set request is on what each device gets.
void TestCliAssign::eachNameIsMeasuredNotThePattern()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "3"});
    if (QTest::currentTestFailed())
        return;
    const QString pattern = QString(226, QLatin1Char('x')) + QStringLiteral("{n:01}");
    const Run run = RunCli({"assign", "--from", "10.9.0.20", "--mask", "255.255.255.0", "--name",
                            pattern, "--all-unconfigured", "--dry-run", "--format", "json"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    const QJsonArray plan = QJsonDocument::fromJson(run.output).array();
    QCOMPARE(plan.size(), 3);
    for (qsizetype i = 0; i < plan.size(); ++i) {
        QCOMPARE(plan[i].toObject().value("name").toString(),
                 QString(226, QLatin1Char('x')) + QString::number(i + 1));
    }
}

void TestCliAssign::namedDevicesInTheirOrder()
{
    // Device 5 is configured already; 02:5A:4B:00:00:99 is not on the cable at all.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "5", "--unconfigured", "4"});
    if (QTest::currentTestFailed())
        return;
    const Run run =
        RunCli({"assign", "--from", "10.9.0.76", "--mask", "255.255.255.0", "--name", "lab{n}",
                "--wait", "1", Mac(3), Mac(1), Mac(5), "02:5A:4B:00:00:99", "--format", "csv"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.error.contains("2 of 4 devices were configured"), run.error.constData());
    QStringList order;
    const QMap<QString, QStringList> rows = RowsByMac(run.output, &order);
    QCOMPARE(order, (QStringList{Mac(3), Mac(1), Mac(5), "02:5A:4B:00:00:99"}));
    QCOMPARE(rows[Mac(3)], (QStringList{"10.9.0.76", "255.255.255.0", "lab1", "configured"}));
    QCOMPARE(rows[Mac(1)], (QStringList{"10.9.0.78", "255.255.255.0", "lab2", "configured"}));
    QCOMPARE(rows[Mac(5)],
             (QStringList{"", "", "", "left out: it already has the address 10.9.0.105"}));
    QCOMPARE(rows["02:5A:4B:00:00:99"],
             (QStringList{"", "", "", "left out: it did not answer the search"}));
    QCOMPARE(SetRequests(simulator).keys(), (QStringList{Mac(1), Mac(3)}));
}

void TestCliAssign::refused_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QStringList cabinet{"--devices", "8", "--unconfigured", "8"};
    const QStringList all{"--mask", "255.255.255.0", "--all-unconfigured"};
    // .250 to .254 leave five addresses for eight devices.
    QTest::newRow("the subnet runs out") << cabinet << (QStringList{"--from", "10.9.0.250"} << all)
                                         << 6 << "no free address is left for 3 of the 8";
    QTest::newRow("an unknown field")
        << cabinet << (QStringList{"--from", "10.9.0.20", "--name", "lab{x}"} << all) << 6
        << "no field \"{x}\"";
    QTest::newRow("a pattern beyond Latin-1")
        << cabinet << (QStringList{"--from", "10.9.0.20", "--name", "\u8282\u70b9-{n}"} << all) << 6
        << "the name pattern is refused: the host name \"\u8282\u70b9-{n}\" has characters beyond "
           "Latin-1 (or is not UTF-8)";
    // 230 bytes of pattern, 233 of name.
    QTest::newRow("a name over 230 bytes")
        << cabinet
        << (QStringList{"--from", "10.9.0.20", "--name",
                        QString(224, QLatin1Char('x')) + QStringLiteral("{n:09}")}
            << all)
        << 6 << "is refused: the name is 233 bytes long; at most 230 fit";
    QTest::newRow("one name for all")
        << cabinet << (QStringList{"--from", "10.9.0.20", "--name", "lab"} << all) << 6
        << "the name \"lab\" is planned for";
    QTest::newRow("the range is on no adapter of theirs")
        << cabinet << (QStringList{"--from", "10.30.0.20"} << all) << 6 << "left out";
    QTest::newRow("no unconfigured device")
        << QStringList{"--devices", "3", "--unconfigured", "0"}
        << (QStringList{"--from", "10.9.0.20"} << all) << 3 << "no unconfigured device";
}

void TestCliAssign::refused()
{
    QFETCH(QStringList, simulator);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    DeviceSimulator devices;
    devices.Start(simulator);
    if (QTest::currentTestFailed())
        return;
    const Run run = RunCli(QStringList{"assign"} << arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.error.contains(message.toUtf8()), run.error.constData());
    QVERIFY(run.output.isEmpty());
    QVERIFY(SetRequests(devices).isEmpty());
}

void TestCliAssign::staleNeighbourEntryHidesNoSquatter()
{
    // The PC's cache holds the squatter's address under a card that is gone: the kernel's
    // re-check asks that card only and fails, and a second probe, a broadcast, finds the
    // squatter. Its address is not given.
    NeighbourEntry stale(Squatted, QStringLiteral("02:de:ad:00:00:01"), QStringLiteral("stale"));
    QVERIFY(stale.Made());
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "2"});
    if (QTest::currentTestFailed())
        return;
    const Run run = RunCli({"assign", "--from", Squatted, "--mask", "255.255.255.0", "--name",
                            "lab{n}", "--all-unconfigured", "--format", "csv"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    const QMap<QString, QStringList> rows = RowsByMac(run.output);
    QCOMPARE(rows[Mac(1)], (QStringList{"10.9.0.78", "255.255.255.0", "lab1", "configured"}));
    QCOMPARE(rows[Mac(2)], (QStringList{"10.9.0.79", "255.255.255.0", "lab2", "configured"}));
}

void TestCliAssign::uncheckedAddressOnlyWhenForced_data()
{
    QTest::addColumn<bool>("force");
    QTest::newRow("not forced") << false;
    QTest::newRow("forced") << true;
}

void TestCliAssign::uncheckedAddressOnlyWhenForced()
{
    // The kernel never resolves a static entry without ARP, so 10.9.0.90 cannot be checked.
    QFETCH(bool, force);
    NeighbourEntry noarp(QStringLiteral("10.9.0.90"), QStringLiteral("02:de:ad:00:00:02"),
                         QStringLiteral("noarp"));
    QVERIFY(noarp.Made());
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "2"});
    if (QTest::currentTestFailed())
        return;
    QStringList arguments{"assign", "--from", "10.9.0.90",          "--mask",   "255.255.255.0",
                          "--name", "lab{n}", "--all-unconfigured", "--format", "csv"};
    if (force)
        arguments << "--force";
    const Run run = RunCli(arguments);
    const QMap<QString, QStringList> rows = RowsByMac(run.output);
    QCOMPARE(rows[Mac(2)], (QStringList{"10.9.0.91", "255.255.255.0", "lab2", "configured"}));
    if (force) {
        QVERIFY2(run.exitCode == 0, run.error.constData());
        QCOMPARE(rows[Mac(1)], (QStringList{"10.9.0.90", "255.255.255.0", "lab1", "configured"}));
        QCOMPARE(SetRequests(simulator).keys(), (QStringList{Mac(1), Mac(2)}));
        return;
    }
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(rows[Mac(1)].mid(0, 3), (QStringList{"10.9.0.90", "255.255.255.0", "lab1"}));
    QVERIFY2(rows[Mac(1)][3].startsWith("not checked: "), qPrintable(rows[Mac(1)][3]));
    QVERIFY2(run.error.contains("1 of 2 devices were configured"), run.error.constData());
    QCOMPARE(SetRequests(simulator).keys(), (QStringList{Mac(2)}));
}

void TestCliAssign::lateDeviceHoldsItsAddress()
{
    // Device 2 reports 10.9.0.102 but answers the search 0.8 s late, after the device named;
    // the search still runs its full time, so .102 counts as held.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "1", "--reply-delay-ms", "2:800"});
    if (QTest::currentTestFailed())
        return;
    const Run run = RunCli({"assign", "--from", "10.9.0.102", "--mask", "255.255.255.0", "--name",
                            "lab{n}", Mac(1), "--format", "csv"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    const QMap<QString, QStringList> rows = RowsByMac(run.output);
    QCOMPARE(rows[Mac(1)], (QStringList{"10.9.0.103", "255.255.255.0", "lab1", "configured"}));
}

void TestCliAssign::nothingForAMacTwoDevicesAnswerWith_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // part of standard output; empty: none

    const QStringList from{"--from", "10.9.0.60", "--mask", "255.255.255.0", "--format", "csv"};
    QTest::newRow("assign --all-unconfigured")
        << (QStringList{"assign", "--all-unconfigured"} + from) << 2 << "ambiguous MAC: ";
    QTest::newRow("assign MAC") << (QStringList{"assign", Mac(1)} + from) << 2 << "ambiguous MAC: ";
    QTest::newRow("set") << QStringList{"set", Mac(1), "10.9.0.60", "255.255.255.0"} << 2
                         << QString();
    QTest::newRow("set --force --reconfigure")
        << QStringList{"set", Mac(1), "10.9.0.60", "255.255.255.0", "--force", "--reconfigure"} << 2
        << QString();
}

void TestCliAssign::nothingForAMacTwoDevicesAnswerWith()
{
    // Two devices with one MAC, the configured clone (10.9.0.102) answering late: a request
    // addressed by that MAC would reach both, so none is sent, forced or not.
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "1", "--mac", "2:" + Mac(1),
                     "--reply-delay-ms", "2:800"});
    if (QTest::currentTestFailed())
        return;
    const Run run = RunCli(arguments);
    QCOMPARE(run.exitCode, exitCode);
    if (output.isEmpty()) {
        QVERIFY2(run.error.contains("2 devices answer with the MAC " + Mac(1).toUtf8() +
                                    " (0.0.0.0 \"node1\", 10.9.0.102 \"node2\")"),
                 run.error.constData());
    } else {
        QVERIFY2(RowsByMac(run.output).value(Mac(1)).value(3).startsWith(output),
                 run.output.constData());
    }
    QVERIFY(SetRequests(simulator).isEmpty());

    // The search lists both and says so.
    const Run search = RunCli({"search", "--format", "json"});
    QCOMPARE(search.exitCode, 0);
    QVERIFY2(search.error.contains("2 devices answer with the MAC " + Mac(1).toUtf8()),
             search.error.constData());
    const QJsonArray devices = QJsonDocument::fromJson(search.output).array();
    QCOMPARE(devices.size(), 2);
    for (const QJsonValue &device : devices) {
        QCOMPARE(device.toObject().value("mac").toString(), Mac(1));
        QCOMPARE(device.toObject().value("ambiguous"), QJsonValue(true));
    }
}

void TestCliAssign::devicesNoRequestMayReachAreLeftOut()
{
    // Device 2 answers with the broadcast MAC, which a set request would reach every device
    // with; device 3 has no name, and the default pattern {name} would send it an empty one.
    // Both are left out, saying why; the other two get their addresses, which those two do not
    // take.
    QTemporaryDir dir;
    QFile names(dir.filePath("names"));
    QVERIFY(names.open(QIODevice::WriteOnly));
    names.write("node1\nnode2\n\nnode4\n");
    names.close();
    DeviceSimulator simulator;
    simulator.Start({"--devices", "4", "--unconfigured", "4", "--names", names.fileName(), "--mac",
                     "2:FF:FF:FF:FF:FF:FF"});
    if (QTest::currentTestFailed())
        return;
    const Run run = RunCli({"assign", "--from", "10.9.0.100", "--mask", "255.255.255.0",
                            "--all-unconfigured", "--format", "csv"});
    QVERIFY2(run.exitCode == 2, run.error.constData());
    const QMap<QString, QStringList> rows = RowsByMac(run.output);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows["FF:FF:FF:FF:FF:FF"],
             (QStringList{"", "", "",
                          "left out: invalid MAC: the broadcast address, no device's "
                          "own"}));
    QCOMPARE(rows[Mac(3)], (QStringList{"", "", "",
                                        "left out: its name is empty, and the name "
                                        "pattern \"{name}\" gives it no other"}));
    QCOMPARE(rows[Mac(1)], (QStringList{"10.9.0.100", "255.255.255.0", "node1", "configured"}));
    QCOMPARE(rows[Mac(4)], (QStringList{"10.9.0.101", "255.255.255.0", "node4", "configured"}));
    QCOMPARE(SetRequests(simulator).keys(), (QStringList{Mac(1), Mac(4)}));
}

QTEST_GUILESS_MAIN(TestCliAssign)
#include "tst_cli_assign.moc"
