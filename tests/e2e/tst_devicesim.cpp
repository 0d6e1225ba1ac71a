// The device simulator seen from the PC's side of a private two-namespace network: real
// broadcasts over a veth pair, decoded by the program's own codec. Runs in the "pc" namespace;
// the simulator runs in the device namespace named by ZENDRIKA_DEVICE_NETNS.

#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>

#include "e2e/devicesimulator.h"
#include "protocol/datagram.h"
#include "protocol/textforms.h"
#include "support/bytes.h"

#include <csignal>
#include <sys/socket.h>

using namespace zendrika;
using zendrika::test::DeviceSimulator;
using zendrika::test::ToQByteArray;

namespace {

// The size travels with the pointer, so zero bytes inside a datagram, such as a name's terminator
// or an unset address, do not cut it short.
DecodedDatagram Decode(const QByteArray &datagram)
{
    return DecodeDatagram(reinterpret_cast<const std::uint8_t *>(datagram.constData()),
                          static_cast<std::size_t>(datagram.size()));
}

// Gives the same "MAC address mask name" form as ExpectedRows, so whole rows can be compared as
// strings. The MAC has to stay first: freshMacsAreNewAtEverySearch cuts it off as the leading 17
// characters.
QString RowText(const DeviceRecord &record)
{
    return QString::fromStdString(DeviceMacText(record.mac) + ' ' +
                                  DottedDecimalText(record.address) + ' ' +
                                  DottedDecimalText(record.mask) + ' ' + record.hostName);
}

// The rows the fleet's command line promises, sorted (delays shuffle the arrival order).
QStringList ExpectedRows(int devices, int unconfigured, const QString &macPrefix,
                         const QString &namePattern, quint32 subnetBase)
{
    QStringList rows;
    for (int i = 1; i <= devices; ++i) {
        const QString mac = QStringLiteral("%1:00:%2:%3")
                                .arg(macPrefix)
                                .arg(i >> 8, 2, 16, QLatin1Char('0'))
                                .arg(i & 0xFF, 2, 16, QLatin1Char('0'))
                                .toUpper();
        const bool configured = i > unconfigured;
        const QString address =
            configured ? QHostAddress(subnetBase + 100 + static_cast<quint32>(i)).toString()
                       : QStringLiteral("0.0.0.0");
        const QString mask = configured ? QStringLiteral("255.255.255.0") : "0.0.0.0";
        QString name = namePattern;
        // Replaces every %d in the pattern, so "cam-%d-%d" becomes "cam-2-2" for device 2.
        name.replace("%d", QString::number(i));
        rows << mac + ' ' + address + ' ' + mask + ' ' + name;
    }
    rows.sort();
    return rows;
}

// Both lists need four entries, one decimal text per octet, because at() does not accept an index
// past the end. The MAC goes in as typed, which lets a test send it in lower case.
QByteArray SetRequest(const QString &mac, const QStringList &address, const QStringList &mask,
                      const QByteArray &name)
{
    SetRequestTexts texts;
    texts.macText = mac.toStdString();
    for (int i = 0; i < 4; ++i) {
        texts.address[static_cast<std::size_t>(i)] = address.at(i).toStdString();
        texts.mask[static_cast<std::size_t>(i)] = mask.at(i).toStdString();
    }
    texts.hostName = name.toStdString();
    return ToQByteArray(EncodeSetRequest(texts));
}

} // namespace

// The search and set tests share one order: start a simulator, bind a probe, broadcast from it,
// collect the answers with Receive, then compare the simulator's own log. Each test starts a
// simulator of its own, so no device state carries over from one data row to the next.
class TestDeviceSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void searchAnswers_data();
    void searchAnswers();
    void freshMacsAreNewAtEverySearch();
    void setRequest_data();
    void setRequest();
    void weakDevicesLoseTheRestOfABurst();
    void stopsCleanly_data();
    void stopsCleanly();
    void refusesBadCommandLine_data();
    void refusesBadCommandLine();

private:
    // A socket on the PC side, as the program opens it: 0.0.0.0:port with broadcasting allowed.
    void OpenProbe(QUdpSocket &probe, quint16 port);
    void Broadcast(QUdpSocket &probe, const QByteArray &datagram, quint16 port);
    // Datagrams from other hosts: waits until `count` have come, then `settleMs` for any extra.
    QList<QByteArray> Receive(QUdpSocket &probe, int count, int settleMs);
    // This host's addresses, filled once in initTestCase. Receive uses them to drop the probe's
    // own broadcasts; with an empty list those would count as answers.
    QList<QHostAddress> local_;
};

void TestDeviceSim::initTestCase()
{
    // A skip here skips every test of the class. Once the namespaces are there, a simulator that
    // cannot be run is a failure and not a skip.
    if (qEnvironmentVariableIsEmpty("ZENDRIKA_DEVICE_NETNS")) {
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
    }
    QVERIFY(QFileInfo(qEnvironmentVariable("ZENDRIKA_DEVICESIM")).isExecutable());
    local_ = QNetworkInterface::allAddresses();
}

void TestDeviceSim::OpenProbe(QUdpSocket &probe, quint16 port)
{
    // Bound before anything is sent, so no early answer is missed. An IPv4-only socket also
    // reports senders as plain IPv4 addresses, the form in which they match the entries of local_.
    QVERIFY2(probe.bind(QHostAddress::AnyIPv4, port), qPrintable(probe.errorString()));
    // Room for a burst of a few hundred replies whatever net.core.rmem_max says (we are root).
    const int bytes = 8 << 20;
    // The descriptor exists only after the bind, so this has to follow it. The plain SO_RCVBUF
    // option would be capped by the system limit; the forced one needs the privilege.
    QCOMPARE(::setsockopt(static_cast<int>(probe.socketDescriptor()), SOL_SOCKET, SO_RCVBUFFORCE,
                          &bytes, sizeof bytes),
             0);
}

void TestDeviceSim::Broadcast(QUdpSocket &probe, const QByteArray &datagram, quint16 port)
{
    // The devices' subnet broadcast: the PC has no default route for 255.255.255.255 to take.
    QCOMPARE(probe.writeDatagram(datagram, QHostAddress(QStringLiteral("10.9.0.255")), port),
             datagram.size());
}

// The first phase ends when `count` datagrams are in or ten seconds have passed, so the result can
// be shorter than `count` and callers have to check it. The settle phase then runs its full length
// and can make the result longer. With a count of 0 only the settle phase runs, which is how
// silence is tested.
QList<QByteArray> TestDeviceSim::Receive(QUdpSocket &probe, int count, int settleMs)
{
    QList<QByteArray> datagrams;
    auto drain = [&] {
        // One wake-up can stand for several queued datagrams, so the queue is emptied each time.
        while (probe.hasPendingDatagrams()) {
            QHostAddress sender;
            // The buffer takes the size of the waiting datagram, since whatever does not fit is
            // lost when a datagram is read.
            QByteArray datagram(static_cast<qsizetype>(probe.pendingDatagramSize()), '\0');
            probe.readDatagram(datagram.data(), datagram.size(), &sender);
            // The probe's own broadcast comes back to it; only the devices' answers count.
            if (!local_.contains(sender)) {
                datagrams << datagram;
            }
        }
    };
    QDeadlineTimer deadline(10000);
    while (datagrams.size() < count && !deadline.hasExpired()) {
        // Each wait gets only the time that is left, so the probe's own echoes waking the loop
        // cannot stretch the deadline. The lower bound of 1 ms keeps a deadline running out just
        // now from giving a zero wait.
        probe.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        drain();
    }
    QDeadlineTimer settle(settleMs);
    while (!settle.hasExpired()) {
        probe.waitForReadyRead(static_cast<int>(qMax<qint64>(1, settle.remainingTime())));
        drain();
    }
    return datagrams;
}

void TestDeviceSim::searchAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<quint16>("port");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("copies");  // replies per device
    QTest::addColumn<int>("foreign"); // answers the acceptance test must refuse
    QTest::addColumn<char>("letter");
    QTest::addColumn<bool>("terminated");
    QTest::addColumn<QByteArray>("head");

    const quint32 net10 = QHostAddress("10.9.0.0").toIPv4Address();
    // The fleet a simulator has without any options: three devices, the first of them
    // unconfigured.
    const QStringList defaults = ExpectedRows(3, 1, "02:5A:4B", "node%d", net10);
    const QByteArray magic("Kestrova");

    QTest::newRow("defaults") << QStringList{} << quint16{24776} << defaults << 1 << 0 << 'R'
                              << true << magic;
    QTest::newRow("fleet shape") << QStringList{"--devices",      "4",
                                                "--unconfigured", "2",
                                                "--mac-prefix",   "0a:bc:de",
                                                "--subnet",       "192.168.7",
                                                "--name-pattern", "cam-%d-%d"}
                                 << quint16{24776}
                                 << ExpectedRows(4, 2, "0A:BC:DE", "cam-%d-%d",
                                                 QHostAddress("192.168.7.0").toIPv4Address())
                                 << 1 << 0 << 'R' << true << magic;
    // No answer is expected, so Receive only listens through the settle time; the request must
    // still appear in the simulator's log.
    QTest::newRow("no devices") << QStringList{"--devices", "0", "--unconfigured", "0"}
                                << quint16{24776} << QStringList{} << 1 << 0 << 'R' << true
                                << magic;
    // All three variations at once must still decode as search replies with unchanged rows.
    QTest::newRow("reply variants")
        << QStringList{"--reply-letter", "r", "--no-terminator", "--reverse-magic"}
        << quint16{24776} << defaults << 1 << 0 << 'r' << false << QByteArray("avortseK");
    QTest::newRow("answer twice") << QStringList{"--answer-twice"} << quint16{24776} << defaults
                                  << 2 << 0 << 'R' << true << magic;
    QTest::newRow("foreign") << QStringList{"--foreign"} << quint16{24776} << defaults << 1 << 1
                             << 'R' << true << magic;
    QTest::newRow("delayed") << QStringList{"--delay-ms", "20-80"} << quint16{24776} << defaults
                             << 1 << 0 << 'R' << true << magic;
    QTest::newRow("other port") << QStringList{"--port", "24777"} << quint16{24777} << defaults << 1
                                << 0 << 'R' << true << magic;
    // Past .255 the addresses carry into the third octet: device 156 is 10.9.1.0.
    QTest::newRow("burst of 300") << QStringList{"--burst", "--devices", "300", "--unconfigured",
                                                 "0"}
                                  << quint16{24776}
                                  << ExpectedRows(300, 0, "02:5A:4B", "node%d", net10) << 1 << 0
                                  << 'R' << true << magic;
}

void TestDeviceSim::searchAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(quint16, port);
    QFETCH(QStringList, rows);
    QFETCH(int, copies);
    QFETCH(int, foreign);
    QFETCH(char, letter);
    QFETCH(bool, terminated);
    QFETCH(QByteArray, head);

    DeviceSimulator simulator;
    // The port is added for every row, so probe and simulator agree on it; the "other port" row
    // simply names the same value twice.
    simulator.Start(arguments << "--port" << QString::number(port));
    // A failed check inside a helper ends only that helper, so the test has to look at the result
    // itself and leave.
    if (QTest::currentTestFailed()) {
        return;
    }
    QUdpSocket probe;
    OpenProbe(probe, port);
    const QByteArray request = ToQByteArray(EncodeSearchRequest());
    Broadcast(probe, request, port);
    // The count covers everything expected: 3 * 2 + 0 = 6 when devices answer twice, 3 * 1 + 1 = 4
    // with the foreign datagram. The 300 ms after that bring out any surplus.
    const QList<QByteArray> answers =
        Receive(probe, static_cast<int>(rows.size()) * copies + foreign, 300);

    QStringList decodedRows;
    int ignored = 0;
    for (const QByteArray &answer : answers) {
        const DecodedDatagram decoded = Decode(answer);
        // Foreign datagrams are counted apart, and the total is compared at the end, so a real
        // reply that the codec refuses fails the test as well.
        if (decoded.kind == DatagramKind::Ignored) {
            ++ignored;
            continue;
        }
        QCOMPARE(decoded.kind, DatagramKind::SearchReply);
        QCOMPARE(answer.left(8), head);
        QCOMPARE(answer.at(8), letter);
        // Byte 9 holds the length of the whole datagram. It goes through quint8 first because char
        // may be signed, and a length above 127 would turn negative.
        QCOMPARE(static_cast<int>(static_cast<quint8>(answer.at(9))), answer.size());
        QCOMPARE(answer.endsWith('\0'), terminated);
        decodedRows << RowText(decoded.record);
    }
    decodedRows.sort();
    QStringList expectedRows;
    // Each row is repeated once per copy, so a device that answers once too often or too seldom
    // makes the sorted lists differ.
    for (const QString &row : rows) {
        for (int i = 0; i < copies; ++i) {
            expectedRows << row;
        }
    }
    expectedRows.sort();
    QCOMPARE(decodedRows, expectedRows);
    QCOMPARE(ignored, foreign);
    // The simulator's own replies come back to its socket too; only ours may be logged.
    QCOMPARE(simulator.Received(), QList<QByteArray>{request});
}

void TestDeviceSim::freshMacsAreNewAtEverySearch()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "0", "--fresh-macs", "3"});
    if (QTest::currentTestFailed()) {
        return;
    }
    QUdpSocket probe;
    OpenProbe(probe, 24776);
    const QStringList fleet =
        ExpectedRows(2, 0, "02:5A:4B", "node%d", QHostAddress("10.9.0.0").toIPv4Address());
    QStringList fresh;
    for (int search = 0; search < 2; ++search) {
        Broadcast(probe, ToQByteArray(EncodeSearchRequest()), 24776);
        QStringList rows;
        // Two fleet devices and three fresh ones make five answers per search.
        for (const QByteArray &answer : Receive(probe, 5, 300)) {
            rows << RowText(Decode(answer).record);
        }
        rows.sort();
        QCOMPARE(rows.size(), 5);
        // The fleet's own devices answer every search; the fresh ones are never the same.
        for (const QString &row : fleet) {
            // Removes one occurrence only. A fleet device answering twice would leave a row
            // behind, and that row fails the prefix check below.
            QVERIFY(rows.removeOne(row));
        }
        for (const QString &row : rows) {
            QVERIFY2(row.startsWith("02:5A:4B:80:00:0") && row.contains(" fresh"), qPrintable(row));
            // The first 17 characters are the MAC. The list lives across both searches, so a
            // repeat within one search or from the earlier one is caught.
            QVERIFY2(!fresh.contains(row.left(17)), qPrintable(row));
            fresh << row.left(17);
        }
    }
}

void TestDeviceSim::setRequest_data()
{
    QTest::addColumn<QString>("onSet");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<bool>("acknowledged");
    QTest::addColumn<QString>("storedRow"); // the device's row in the next search

    // The stored row is that of device 1 in each case, even where the request names another MAC;
    // it then shows that device 1 was left alone.
    const QString first = "02:5A:4B:00:00:01";
    QTest::newRow("adopt") << "adopt" << first << true << first + " 10.9.0.50 255.255.255.0 dev1";
    QTest::newRow("adopt, lower-case MAC")
        << "adopt" << first.toLower() << true << first + " 10.9.0.50 255.255.255.0 dev1";
    QTest::newRow("wrong mask") << "wrong-mask" << first << true
                                << first + " 10.9.0.50 255.255.255.255 dev1";
    QTest::newRow("silent") << "silent" << first << false << first + " 0.0.0.0 0.0.0.0 node1";
    QTest::newRow("MAC of no device")
        << "adopt"
        << "02:5A:4B:00:00:09" << false << first + " 0.0.0.0 0.0.0.0 node1";
}

void TestDeviceSim::setRequest()
{
    QFETCH(QString, onSet);
    QFETCH(QString, mac);
    QFETCH(bool, acknowledged);
    QFETCH(QString, storedRow);

    DeviceSimulator simulator;
    simulator.Start({"--on-set", onSet});
    if (QTest::currentTestFailed()) {
        return;
    }
    QUdpSocket probe;
    OpenProbe(probe, DiscoveryPort);
    const QByteArray request =
        SetRequest(mac, {"10", "9", "0", "50"}, {"255", "255", "255", "0"}, "dev1");
    Broadcast(probe, request, DiscoveryPort);
    // Where no acknowledgement is due, the count of 0 turns this into 500 ms of listening for one.
    const QList<QByteArray> answers = Receive(probe, acknowledged ? 1 : 0, 500);

    if (acknowledged) {
        QCOMPARE(answers.size(), 1);
        const DecodedDatagram ack = Decode(answers.first());
        QCOMPARE(ack.kind, DatagramKind::Acknowledgement);
        QCOMPARE(QString::fromStdString(DeviceMacText(ack.record.mac)), mac.toUpper());
        // The acknowledgement reports what the device stored, not what was asked for, so the wrong
        // mask shows here already.
        QCOMPARE(RowText(ack.record), storedRow);
        // The set request's own layout: the name and one zero byte inside the length.
        QCOMPARE(answers.first().at(8), 'A');
        // Ten bytes of magic, letter and length, 14 for MAC, address and mask, four for "dev1" and
        // one zero byte: 29.
        QCOMPARE(answers.first().size(), 29);
        QCOMPARE(static_cast<int>(answers.first().at(9)), 29);
        QVERIFY(answers.first().endsWith(QByteArray("dev1") + '\0'));
        // Only an adopting device echoes the request with nothing but the letter changed; the
        // wrong-mask answer differs in the mask too.
        if (onSet == "adopt") {
            QByteArray echo = request;
            echo[8] = 'A';
            QCOMPARE(answers.first().toHex(' '), echo.toHex(' '));
        }
    } else {
        QCOMPARE(answers, QList<QByteArray>{});
    }

    // A search afterwards shows the state the device really kept, independent of what its
    // acknowledgement said.
    const QByteArray search = ToQByteArray(EncodeSearchRequest());
    Broadcast(probe, search, DiscoveryPort);
    QStringList rows;
    for (const QByteArray &answer : Receive(probe, 3, 200)) {
        rows << RowText(Decode(answer).record);
    }
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows.contains(storedRow), qPrintable(rows.join(" | ")));
    // The set request is logged even when nobody acknowledges it, and the order of the log is
    // checked too.
    QCOMPARE(simulator.Received(), (QList<QByteArray>{request, search}));
}

void TestDeviceSim::weakDevicesLoseTheRestOfABurst()
{
    // Three set requests at once to devices that hear two in 100 ms: the third device never
    // hears its own, and only the first two acknowledge.
    DeviceSimulator simulator;
    simulator.Start({"--unconfigured", "3", "--hears", "2"});
    if (QTest::currentTestFailed()) {
        return;
    }
    QUdpSocket probe;
    OpenProbe(probe, DiscoveryPort);
    // The requests must leave back to back: a pause between them could let the third fall outside
    // the 100 ms and be heard.
    for (const char *mac : {"02:5A:4B:00:00:01", "02:5A:4B:00:00:02", "02:5A:4B:00:00:03"}) {
        Broadcast(probe, SetRequest(mac, {"10", "9", "0", "50"}, {"255", "255", "255", "0"}, "d"),
                  DiscoveryPort);
    }
    QStringList acknowledged;
    // Asking for three although two are expected keeps the full ten seconds open, so a late third
    // acknowledgement would be caught.
    for (const QByteArray &answer : Receive(probe, 3, 500)) {
        acknowledged << QString::fromStdString(DeviceMacText(Decode(answer).record.mac));
    }
    // Compared unsorted, so the acknowledgements must also come in the order of the requests.
    QCOMPARE(acknowledged, (QStringList{"02:5A:4B:00:00:01", "02:5A:4B:00:00:02"}));
}

void TestDeviceSim::stopsCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestDeviceSim::stopsCleanly()
{
    QFETCH(int, signal);
    DeviceSimulator simulator;
    simulator.Start({"--delay-ms", "5000"});
    if (QTest::currentTestFailed()) {
        return;
    }
    // With replies still scheduled, so the stop does not wait for them.
    QUdpSocket probe;
    OpenProbe(probe, DiscoveryPort);
    Broadcast(probe, ToQByteArray(EncodeSearchRequest()), DiscoveryPort);
    // The logged request proves that the simulator has taken the search, so its replies, five
    // seconds away, are pending when the signal arrives.
    QTRY_COMPARE_WITH_TIMEOUT(simulator.Received().size(), 1, 5000);
    QCOMPARE(simulator.Stop(signal), 0);
}

void TestDeviceSim::refusesBadCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"};
    QTest::newRow("missing value") << QStringList{"--devices"};
    QTest::newRow("negative count") << QStringList{"--devices", "-1"};
    // Four is one more than the default fleet of three.
    QTest::newRow("more unconfigured than devices") << QStringList{"--unconfigured", "4"};
    QTest::newRow("bad letter") << QStringList{"--reply-letter", "A"};
    QTest::newRow("bad delay range") << QStringList{"--delay-ms", "50-10"};
    QTest::newRow("bad set behaviour") << QStringList{"--on-set", "maybe"};
    QTest::newRow("bad prefix") << QStringList{"--mac-prefix", "02:5A"};
    QTest::newRow("bad subnet") << QStringList{"--subnet", "10.9.300"};
    QTest::newRow("port zero") << QStringList{"--port", "0"};
}

void TestDeviceSim::refusesBadCommandLine()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(qEnvironmentVariable("ZENDRIKA_DEVICESIM"), arguments);
    // A simulator that accepted the arguments would keep running, so this wait is also the check
    // that it refused them.
    QVERIFY(process.waitForFinished(10000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("usage:"));
}

// Sockets, processes and timers need an event-capable application object but no display, so the
// guiless main is enough.
QTEST_GUILESS_MAIN(TestDeviceSim)
#include "tst_devicesim.moc"
