// zendrika-cli on a technician's laptop: wan0 holds the default route with one device behind
// it, lab0 (10.9.0.1/24) leads to three devices, lab1 has no IPv4 address and leads to two.
// Searches go out of the adapters asked for and no other; a device is configured out of the
// adapter it answered on, the one without an address included.

#include <QTemporaryDir>
#include <QtTest>

#include "cli/clirun.h"
#include "e2e/devicesimulator.h"
#include "support/csv.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// "MAC adapter" of each CSV row (no field of this fleet needs quoting).
QStringList MacsAndAdapters(const QByteArray &csv)
{
    QStringList rows;
    const QList<QByteArray> lines = csv.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].trimmed().split(',');
        if (fields.size() == 5)
            rows << QString::fromLatin1(fields[1] + ' ' + fields[4]);
    }
    rows.sort();
    return rows;
}

} // namespace

class TestCliLaptop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void searchesTheAdaptersAskedFor_data();
    void searchesTheAdaptersAskedFor();
    void listsOnlyWhatTheAdaptersAskedForHeard();
    void refusesAnUnknownAdapter();
    void configuresBehindTheAdapterWithoutAddress();
    void freeOnEveryAdapterWithAnAddress();

private:
    std::unique_ptr<DeviceSimulator> m_uplink;
    std::unique_ptr<DeviceSimulator> m_lab0;
    std::unique_ptr<DeviceSimulator> m_lab1;
};

void TestCliLaptop::initTestCase()
{
    if (!InsideTestNamespaces() || qEnvironmentVariableIsEmpty("ZENDRIKA_DEVICE2_NETNS"))
        QSKIP("needs the laptop layout of tests/support/netns-run.sh");
}

void TestCliLaptop::init()
{
    m_uplink = std::make_unique<DeviceSimulator>();
    m_uplink->Start({"--devices", "1", "--unconfigured", "0", "--mac-prefix", "02:AA:00",
                     "--subnet", "192.168.50"},
                    "ZENDRIKA_UPLINK_NETNS");
    m_lab0 = std::make_unique<DeviceSimulator>();
    m_lab0->Start({"--devices", "3", "--unconfigured", "1"});
    m_lab1 = std::make_unique<DeviceSimulator>();
    m_lab1->Start({"--devices", "2", "--unconfigured", "1", "--mac-prefix", "02:BB:00", "--subnet",
                   "10.30.0"},
                  "ZENDRIKA_DEVICE2_NETNS");
}

void TestCliLaptop::cleanup()
{
    m_uplink.reset();
    m_lab0.reset();
    m_lab1.reset();
}

void TestCliLaptop::searchesTheAdaptersAskedFor_data()
{
    QTest::addColumn<QStringList>("adapters");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("searchesReceived"); // behind wan0, lab0, lab1
    const QStringList wan{"02:AA:00:00:00:01 wan0"};
    const QStringList lab0{"02:5A:4B:00:00:01 lab0", "02:5A:4B:00:00:02 lab0",
                           "02:5A:4B:00:00:03 lab0"};
    const QStringList lab1{"02:BB:00:00:00:01 lab1", "02:BB:00:00:00:02 lab1"};
    QTest::newRow("every adapter") << QStringList{} << (lab0 + lab1 + wan) << QList<int>{1, 1, 1};
    QTest::newRow("the one without an address")
        << QStringList{"lab1"} << lab1 << QList<int>{0, 0, 1};
    QTest::newRow("two of three") << QStringList{"lab0", "lab1"} << (lab0 + lab1)
                                  << QList<int>{0, 1, 1};
}

void TestCliLaptop::searchesTheAdaptersAskedFor()
{
    QFETCH(QStringList, adapters);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, searchesReceived);
    if (QTest::currentTestFailed())
        return;
    QStringList arguments{"search", "--wait", "1", "--format", "csv"};
    for (const QString &adapter : adapters)
        arguments << "--adapter" << adapter;
    const Run run = RunCli(arguments);
    QVERIFY2(run.exitCode == 0, run.error.constData());
    rows.sort();
    QCOMPARE(MacsAndAdapters(run.output), rows);
    QCOMPARE((QList<int>{CountCommand(m_uplink->Received(), Command::Search),
                         CountCommand(m_lab0->Received(), Command::Search),
                         CountCommand(m_lab1->Received(), Command::Search)}),
             searchesReceived);
}

void TestCliLaptop::listsOnlyWhatTheAdaptersAskedForHeard()
{
    // Another PC searches behind lab1 all the while: its devices' answers reach this PC on lab1,
    // and a search of lab0 alone must not list them.
    m_lab1 = std::make_unique<DeviceSimulator>();
    m_lab1->Start({"--devices", "2", "--unconfigured", "1", "--mac-prefix", "02:BB:00", "--subnet",
                   "10.30.0", "--announce-ms", "100"},
                  "ZENDRIKA_DEVICE2_NETNS");
    if (QTest::currentTestFailed())
        return;
    Run run = RunCli({"search", "--adapter", "lab0", "--wait", "1", "--format", "csv"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    QCOMPARE(MacsAndAdapters(run.output),
             (QStringList{"02:5A:4B:00:00:01 lab0", "02:5A:4B:00:00:02 lab0",
                          "02:5A:4B:00:00:03 lab0"}));
    QCOMPARE(CountCommand(m_lab1->Received(), Command::Search), 0);

    // A set looks for its device on the adapters named only, and so does a batch.
    run = RunCli({"set", "02:BB:00:00:00:01", "10.30.0.50", "255.255.255.0", "--adapter", "lab0",
                  "--wait", "1"});
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(CountCommand(m_lab1->Received(), Command::Set), 0);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("fleet.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("02:5A:4B:00:00:01,10.9.0.51,255.255.255.0\n"
               "02:BB:00:00:00:01,10.30.0.50,255.255.255.0\n");
    file.close();
    run = RunCli({"batch", file.fileName(), "--adapter", "lab0", "--format", "csv", "--wait", "2"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.output.contains(",configured\r\n") && run.output.contains(",not found\r\n"),
             run.output.constData());
    QCOMPARE(CountCommand(m_lab1->Received(), Command::Set), 0);
}

void TestCliLaptop::refusesAnUnknownAdapter()
{
    const Run run = RunCli({"search", "--adapter", "lab0", "--adapter", "lab9"});
    QCOMPARE(run.exitCode, 64);
    QVERIFY2(run.error.contains("lab9"), run.error.constData());
    QCOMPARE(CountCommand(m_lab0->Received(), Command::Search), 0);
}

void TestCliLaptop::configuresBehindTheAdapterWithoutAddress()
{
    // Nothing to check the address on: refused, since unchecked is not free.
    const QStringList set{
        "set", "02:BB:00:00:00:01", "10.30.0.50", "255.255.255.0", "line-b", "--wait", "2"};
    Run run = RunCli(set);
    QCOMPARE(run.exitCode, 6);
    QVERIFY2(run.error.contains("could not check whether 10.30.0.50 is free: lab1 has no IPv4 "
                                "address to check from; nothing was sent"),
             run.error.constData());
    QCOMPARE(CountCommand(m_lab1->Received(), Command::Set), 0);

    // Forced: sent, and said so.
    run = RunCli(set + QStringList{"--force"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    QVERIFY(run.output.contains("lab1"));
    QVERIFY2(run.error.contains("could not check whether 10.30.0.50 is free: lab1 has no IPv4 "
                                "address to check from; sending it unchecked (--force)"),
             run.error.constData());
    QCOMPARE(CountCommand(m_lab1->Received(), Command::Set), 1);
    QCOMPARE(CountCommand(m_lab0->Received(), Command::Set), 0);
    QCOMPARE(CountCommand(m_uplink->Received(), Command::Set), 0);

    const Run after = RunCli({"search", "--adapter", "lab1", "--wait", "0.5", "--format", "csv"});
    QVERIFY(after.output.contains("10.30.0.50,02:BB:00:00:00:01,255.255.255.0,line-b,lab1"));
}

void TestCliLaptop::freeOnEveryAdapterWithAnAddress()
{
    // The uplink's and the devices' subnets, each after the PC's own address and past the
    // devices' host on lab0; lab1 has no subnet to search.
    Run run = RunCli({"free", "--count", "2", "--format", "csv"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    QStringList rows;
    for (const QStringList &record : ReadCsv(run.output))
        rows.append(record.join(','));
    rows.sort();
    QCOMPARE(rows, (QStringList{"10.9.0.3,lab0", "10.9.0.4,lab0", "192.168.50.11,wan0",
                                "192.168.50.12,wan0", "ip,adapter"}));

    run = RunCli({"free", "--from", "10.30.0.5"});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.error.contains("10.30.0.5 is outside every adapter's subnet"),
             run.error.constData());
}

QTEST_GUILESS_MAIN(TestCliLaptop)
#include "tst_cli_laptop.moc"
