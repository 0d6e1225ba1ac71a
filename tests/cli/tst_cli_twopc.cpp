// Two technicians commissioning one cabinet at once: zendrika-cli in two PC namespaces (10.9.0.1
// and 10.9.0.3) cabled to one bridge with the simulated devices. Neither PC sees what the other
// is about to send, so each run must look again afterwards and report what the other did to its
// devices rather than end with 0.

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <unistd.h>

#include "e2e/devicesimulator.h"
#include "protocol/textforms.h"
#include "support/csv.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

QString Mac(int serial)
{
    return QStringLiteral("02:5A:4B:00:00:%1").arg(serial, 2, 16, QLatin1Char('0')).toUpper();
}

// zendrika-cli started in the first PC's namespace (the test's own) or in the second's.
void StartCli(QProcess &process, const QStringList &arguments, bool secondPc)
{
    if (secondPc) {
        process.start(QStringLiteral("ip"),
                      QStringList{"netns", "exec", qEnvironmentVariable("ZENDRIKA_PC2_NETNS"),
                                  qEnvironmentVariable("ZENDRIKA_CLI")}
                          << arguments);
    } else {
        process.start(qEnvironmentVariable("ZENDRIKA_CLI"), arguments);
    }
    QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
}

// The result column of an assign's CSV, by MAC.
QMap<QString, QString> Results(const QByteArray &csv)
{
    QMap<QString, QString> results;
    const QList<QStringList> rows = ReadCsv(csv);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (rows[i].size() == 5)
            results.insert(rows[i][0], rows[i][4]);
    }
    return results;
}

// Whether the simulator has sent an acknowledgement yet.
bool Acknowledged(const DeviceSimulator &simulator)
{
    for (const auto &[direction, datagram] : simulator.Traffic()) {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(datagram.constData());
        if (direction == 's' &&
            DecodeDatagram(bytes, static_cast<std::size_t>(datagram.size())).kind ==
                DatagramKind::Acknowledgement)
            return true;
    }
    return false;
}

} // namespace

class TestCliTwoPc : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bothHandOutTheSameAddresses();
    void reAddressedRightAfterItAgreed();
};

void TestCliTwoPc::initTestCase()
{
    if (!InsideTestNamespaces() || qEnvironmentVariableIsEmpty("ZENDRIKA_PC2_NETNS"))
        QSKIP("needs the twopc namespaces of tests/support/netns-run.sh");
}

void TestCliTwoPc::bothHandOutTheSameAddresses()
{
    // Each PC gives its two devices addresses from 10.9.0.70: .70 and .71 go out twice.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "4", "--unconfigured", "4"});
    if (QTest::currentTestFailed())
        return;
    const QStringList common{"assign", "--from", "10.9.0.70", "--mask", "255.255.255.0",
                             "--name", "lab{n}", "--format",  "csv"};
    QProcess first;
    QProcess second;
    StartCli(first, common + QStringList{Mac(1), Mac(2)}, false);
    StartCli(second, common + QStringList{Mac(3), Mac(4)}, true);
    QVERIFY(first.waitForFinished(60000));
    QVERIFY(second.waitForFinished(60000));

    // Both sent and both were agreed to; neither ends with 0, and each names the other's device
    // as the other holder of each address.
    const QByteArray firstError = first.readAllStandardError();
    const QByteArray secondError = second.readAllStandardError();
    QVERIFY2(first.exitCode() == 2, firstError.constData());
    QVERIFY2(second.exitCode() == 2, secondError.constData());
    QVERIFY2(firstError.contains("0 of 2 devices were configured"), firstError.constData());
    QCOMPARE(Results(first.readAllStandardOutput()),
             (QMap<QString, QString>{{Mac(1), "conflict with " + Mac(3)},
                                     {Mac(2), "conflict with " + Mac(4)}}));
    QCOMPARE(Results(second.readAllStandardOutput()),
             (QMap<QString, QString>{{Mac(3), "conflict with " + Mac(1)},
                                     {Mac(4), "conflict with " + Mac(2)}}));
}

void TestCliTwoPc::reAddressedRightAfterItAgreed()
{
    // Device 1 agrees at once, device 2 after 1.5 s: while the first PC still waits for device 2,
    // the second PC gives device 1 another address.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "2", "--ack-delay-ms", "0",
                     "--ack-delay-ms", "2:1500"});
    if (QTest::currentTestFailed())
        return;
    const int secondPc = OpenDeviceSideSocket("ZENDRIKA_PC2_NETNS");
    QVERIFY(secondPc >= 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString record = dir.filePath(QStringLiteral("record.sqlite"));
    QProcess first;
    StartCli(first,
             {"assign", "--from", "10.9.0.70", "--mask", "255.255.255.0", "--name", "lab{n}",
              "--format", "csv", "--record", record, Mac(1), Mac(2)},
             false);
    QElapsedTimer waited;
    waited.start();
    while (!Acknowledged(simulator) && first.state() == QProcess::Running &&
           waited.elapsed() < 30000)
        QThread::msleep(5);
    SetRequestTexts fields;
    fields.macText = Mac(1).toStdString();
    fields.address = {"10", "9", "0", "90"};
    fields.mask = {"255", "255", "255", "0"};
    fields.hostName = "taken";
    // To the subnet's broadcast address: the second PC has no route for 255.255.255.255.
    const Bytes request = EncodeSetRequest(fields);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(DiscoveryPort);
    to.sin_addr.s_addr = htonl(0x0A0900FF); // 10.9.0.255
    QCOMPARE(::sendto(secondPc, request.data(), request.size(), 0,
                      reinterpret_cast<const sockaddr *>(&to), sizeof to),
             static_cast<ssize_t>(request.size()));
    ::close(secondPc);

    QVERIFY(first.waitForFinished(60000));
    const QByteArray error = first.readAllStandardError();
    QVERIFY2(first.exitCode() == 2, error.constData());
    const QMap<QString, QString> results{{Mac(1), "changed since"}, {Mac(2), "configured"}};
    QCOMPARE(Results(first.readAllStandardOutput()), results);

    // The record says what the run said: the look's verdict completes the act it judged.
    QProcess log;
    StartCli(log, {"log", "--record", record, "--format", "csv"}, false);
    QVERIFY(log.waitForFinished(30000));
    QCOMPARE(log.exitCode(), 0);
    QMap<QString, QString> logged;
    const QList<QStringList> rows = ReadCsv(log.readAllStandardOutput());
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (rows[i].size() == 14)
            logged.insert(rows[i][5], rows[i][13]); // mac, result
    }
    QCOMPARE(logged, results);
}

QTEST_GUILESS_MAIN(TestCliTwoPc)
#include "tst_cli_twopc.moc"
