// zendrika-cli interrupted part way through a run over 40 slow devices, as a technician's Ctrl+C
// or a service manager's SIGTERM does it: the run stops sending, waits for what it sent, and
// prints every row (configured or interrupted) before it exits as shells expect.

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

#include "e2e/devicesimulator.h"
#include "protocol/textforms.h"
#include "support/csv.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

constexpr int Devices = 40;

QString Mac(int serial)
{
    return QStringLiteral("02:5A:4B:00:00:%1").arg(serial, 2, 16, QLatin1Char('0')).toUpper();
}

// How many acknowledgements the simulator has sent.
int Acknowledgements(const DeviceSimulator &simulator)
{
    int count = 0;
    for (const auto &[direction, datagram] : simulator.Traffic()) {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(datagram.constData());
        count += direction == 's' &&
                         DecodeDatagram(bytes, static_cast<std::size_t>(datagram.size())).kind ==
                             DatagramKind::Acknowledgement
                     ? 1
                     : 0;
    }
    return count;
}

} // namespace

class TestCliInterrupt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void printsWhatItDid_data();
    void printsWhatItDid();
    void aSecondSignalStopsWaiting();
};

void TestCliInterrupt::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
}

void TestCliInterrupt::printsWhatItDid_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("ackDelay");
    QTest::addColumn<int>("exitCode");

    // Both keep 16 requests outstanding: the delays make both last seconds.
    QTest::newRow("assign, SIGINT") << "assign" << SIGINT << "700-900" << 130;
    QTest::newRow("assign, SIGTERM") << "assign" << SIGTERM << "700-900" << 143;
    QTest::newRow("batch, SIGINT") << "batch" << SIGINT << "700-900" << 130;
    QTest::newRow("batch, SIGTERM") << "batch" << SIGTERM << "700-900" << 143;
    // A dropped SSH session: the rows are printed all the same.
    QTest::newRow("assign, SIGHUP") << "assign" << SIGHUP << "700-900" << 129;
    QTest::newRow("batch, SIGHUP") << "batch" << SIGHUP << "700-900" << 129;
}

void TestCliInterrupt::printsWhatItDid()
{
    QFETCH(QString, command);
    QFETCH(int, signal);
    QFETCH(QString, ackDelay);
    QFETCH(int, exitCode);
    DeviceSimulator simulator;
    simulator.Start({"--devices", QString::number(Devices), "--unconfigured",
                     QString::number(Devices), "--ack-delay-ms", ackDelay});
    if (QTest::currentTestFailed())
        return;

    QTemporaryDir dir;
    QStringList arguments{"assign",        "--from", "10.9.0.100", "--mask",
                          "255.255.255.0", "--name", "lab{n}",     "--all-unconfigured"};
    if (command == "batch") {
        QFile file(dir.filePath("devices.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= Devices; ++i)
            file.write(QStringLiteral("%1,10.9.0.%2,255.255.255.0,lab%3\n")
                           .arg(Mac(i))
                           .arg(100 + i)
                           .arg(i)
                           .toLatin1());
        file.close();
        arguments = QStringList{"batch", file.fileName()};
    }
    QProcess cli;
    cli.start(qEnvironmentVariable("ZENDRIKA_CLI"), arguments << "--format"
                                                              << "csv");
    QVERIFY(cli.waitForStarted(5000));

    // Interrupted once a few devices have agreed, while most are still to come.
    QElapsedTimer waited;
    waited.start();
    while (Acknowledgements(simulator) < 3 && cli.state() == QProcess::Running &&
           waited.elapsed() < 30000)
        QThread::msleep(10);
    QVERIFY(cli.state() == QProcess::Running);
    ::kill(static_cast<pid_t>(cli.processId()), signal);
    QVERIFY(cli.waitForFinished(20000));
    const QByteArray error = cli.readAllStandardError();
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QVERIFY2(cli.exitCode() == exitCode, error.constData());
    QVERIFY2(error.contains("interrupted: "), error.constData());

    // Every device has its row: configured for those that agreed (every request sent was awaited
    // to its answer), interrupted for those never sent; nothing else.
    const QList<QStringList> rows = ReadCsv(cli.readAllStandardOutput());
    QCOMPARE(rows.size(), Devices + 1);
    const qsizetype result = rows[0].indexOf("result");
    QVERIFY(result >= 0);
    int configured = 0;
    int interrupted = 0;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        configured += rows[i].value(result) == "configured" ? 1 : 0;
        interrupted += rows[i].value(result) == "interrupted" ? 1 : 0;
    }
    QVERIFY2(configured >= 3 && interrupted > 0, qPrintable(QString::number(configured)));
    QCOMPARE(configured + interrupted, Devices);
    // What was sent is what the rows say: one request per configured device, and no more.
    QCOMPARE(CountCommand(simulator.Received(), Command::Set), configured);
}

void TestCliInterrupt::aSecondSignalStopsWaiting()
{
    // Acknowledgements 5 s late: the first signal leaves 16 requests awaited, the second gives
    // up on them at once. The devices take their addresses all the same.
    DeviceSimulator simulator;
    simulator.Start({"--devices", QString::number(Devices), "--unconfigured",
                     QString::number(Devices), "--ack-delay-ms", "5000"});
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir dir;
    const QString record = dir.filePath("record.sqlite");
    QProcess cli;
    cli.start(qEnvironmentVariable("ZENDRIKA_CLI"),
              {"assign", "--from", "10.9.0.100", "--mask", "255.255.255.0", "--name", "lab{n}",
               "--all-unconfigured", "--format", "csv", "--record", record});
    QVERIFY(cli.waitForStarted(5000));
    QTRY_COMPARE_WITH_TIMEOUT(CountCommand(simulator.Received(), Command::Set), 16, 30000);
    const auto pid = static_cast<pid_t>(cli.processId());
    ::kill(pid, SIGINT);
    QTest::qWait(200);
    QVERIFY(cli.state() == QProcess::Running);
    ::kill(pid, SIGINT);
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 130);

    // Had it waited, the acknowledgements would have made the 16 configured: nobody may say they
    // did not answer, neither the rows nor the record.
    QMap<QString, int> counts;
    const QList<QStringList> rows = ReadCsv(cli.readAllStandardOutput());
    for (qsizetype i = 1; i < rows.size(); ++i)
        ++counts[rows[i].value(4)];
    QCOMPARE(counts, (QMap<QString, int>{{"sent, no verdict", 16}, {"interrupted", Devices - 16}}));
    QProcess log;
    log.start(qEnvironmentVariable("ZENDRIKA_CLI"), {"log", "--record", record, "--format", "csv"});
    QVERIFY(log.waitForFinished(20000));
    QMap<QString, int> logged;
    const QList<QStringList> acts = ReadCsv(log.readAllStandardOutput());
    QVERIFY(!acts.isEmpty());
    const qsizetype result = acts[0].indexOf("result");
    for (qsizetype i = 1; i < acts.size(); ++i)
        ++logged[acts[i].value(result)];
    QCOMPARE(logged, (QMap<QString, int>{{"sent, no verdict", 16}}));
}

QTEST_GUILESS_MAIN(TestCliInterrupt)
#include "tst_cli_interrupt.moc"
