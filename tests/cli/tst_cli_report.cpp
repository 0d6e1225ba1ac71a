// zendrika-cli report end to end: a cabinet commissioned by assign over real broadcasts between
// the "pc" and "dev" namespaces, one device named with markup, then the report of that record:
// every device with its address, the summary, the name as text. A report that cannot be written
// (a full disk, a missing folder) is an error and leaves no file behind.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "cli/clirun.h"
#include "e2e/devicesimulator.h"

using namespace zendrika::test;

class CliReportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!InsideTestNamespaces())
            QSKIP("needs the private network namespaces (tests/support/netns-run.sh)");
    }
    void reportsTheCabinet();
};

void CliReportTest::reportsTheCabinet()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList record{"--record", dir.filePath("record.sqlite")};
    QFile names(dir.filePath("names"));
    QVERIFY(names.open(QIODevice::WriteOnly));
    names.write("node1\n<i>x</i>&\"'\n");
    names.close();
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "3", "--on-set", "adopt", "--names",
                     names.fileName()});
    const Run assign =
        RunCli(QStringList{"assign", "--from", "10.9.0.60", "--mask", "255.255.255.0", "--name",
                           "{name}", "--all-unconfigured"} +
               record);
    QCOMPARE(assign.exitCode, 0);

    const QString out = dir.filePath("cabinet.html");
    const Run report = RunCli(QStringList{"report", "--title", "Line 3 <west>", "--technician",
                                          "Ada", "--since", "2020-01-01", "--out", out} +
                              record);
    QCOMPARE(report.exitCode, 0);
    QCOMPARE(report.output, QByteArray());
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    for (int n = 1; n <= 3; ++n) {
        const QRegularExpression row(
            QStringLiteral("02:5A:4B:00:00:0%1</td><td[^>]*>10\\.9\\.0\\.6%2<").arg(n).arg(n - 1));
        QVERIFY2(html.contains(row), qPrintable(html));
    }
    QVERIFY(html.contains(QRegularExpression("Devices commissioned</td><td[^>]*>3</td>")));
    QVERIFY(html.contains("Line 3 &lt;west&gt;") && html.contains("<td>Ada</td>"));
    QVERIFY(html.contains("&lt;i&gt;x&lt;/i&gt;&amp;&quot;&#39;") && !html.contains("<i>x"));
    QVERIFY(html.contains("zkpc"));
    // Standard output is the same page.
    const Run printed = RunCli(QStringList{"report", "--title", "Line 3 <west>", "--technician",
                                           "Ada", "--since", "2020-01-01"} +
                               record);
    QCOMPARE(printed.exitCode, 0);
    QVERIFY(printed.output.startsWith("<!DOCTYPE html>"));

    // Nothing written is an error; no file, and no part of one, is left.
    QProcess full;
    full.setStandardOutputFile("/dev/full");
    full.start(qEnvironmentVariable("ZENDRIKA_CLI"), QStringList{"report"} + record);
    QVERIFY(full.waitForFinished(30000));
    QCOMPARE(full.exitCode(), 74);
    QVERIFY(full.readAllStandardError().contains("could not write"));
    const Run missing =
        RunCli(QStringList{"report", "--out", dir.filePath("no-such-folder/r.html")} + record);
    QCOMPARE(missing.exitCode, 74);
    QVERIFY(!QDir(dir.filePath("no-such-folder")).exists());
    QCOMPARE(QDir(dir.path()).entryList({"*.part"}), QStringList{});
}

QTEST_GUILESS_MAIN(CliReportTest)
#include "tst_cli_report.moc"
