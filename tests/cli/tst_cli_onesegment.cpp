// zendrika-cli on two adapters of the PC cabled to one switched segment (netns-run.sh --layout
// bridged): every answer reaches the PC twice, once on each adapter. Each device is listed once
// and each batch row is judged by its own device's acknowledgement, not by a copy of the last.

#include <QTemporaryDir>
#include <QtTest>

#include "cli/clirun.h"
#include "e2e/devicesimulator.h"
#include "support/csv.h"

using namespace zendrika;
using namespace zendrika::test;

class TestCliOneSegment : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void batchConfiguresEveryDevice();
};

void TestCliOneSegment::initTestCase()
{
    if (!InsideTestNamespaces() || qgetenv("ZENDRIKA_NETNS_LAYOUT") != "bridged")
        QSKIP("needs the bridged namespaces of tests/support/netns-run.sh --layout bridged");
}

void TestCliOneSegment::batchConfiguresEveryDevice()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "3"});
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("fleet.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("mac,ip,mask,name\n"
               "02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,line-1\n"
               "02:5A:4B:00:00:02,10.9.0.52,255.255.255.0,line-2\n"
               "02:5A:4B:00:00:03,10.9.0.53,255.255.255.0,line-3\n");
    file.close();

    const Run run = RunCli({"batch", file.fileName(), "--format", "csv", "--wait", "2"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    const QList<QStringList> rows = ReadCsv(run.output);
    QCOMPARE(rows.size(), 4);
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(rows[i].value(1), QStringLiteral("02:5A:4B:00:00:0%1").arg(i));
        QCOMPARE(rows[i].value(5), QStringLiteral("configured"));
    }

    // Listed once each, with their new settings.
    const Run after = RunCli({"search", "--wait", "0.5", "--format", "csv"});
    QVERIFY2(after.exitCode == 0, after.error.constData());
    const QList<QStringList> devices = ReadCsv(after.output);
    QCOMPARE(devices.size(), 4);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(devices[i].mid(0, 4),
                 (QStringList{QStringLiteral("10.9.0.5%1").arg(i),
                              QStringLiteral("02:5A:4B:00:00:0%1").arg(i), "255.255.255.0",
                              QStringLiteral("line-%1").arg(i)}));
}

QTEST_GUILESS_MAIN(TestCliOneSegment)
#include "tst_cli_onesegment.moc"
