// zendrika-cli's results on a standard output that cannot take them: a full disk (/dev/full, and
// a 64 KiB tmpfs with one page left, mounted in the test's own mount namespace), a closed
// descriptor, and a reader that has gone. The command says so on standard error and exits 74,
// and what it did is in the record all the same; watch ends at once.

#include <sys/mount.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "e2e/devicesimulator.h"
#include "support/csv.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

constexpr int Devices = 40;

struct Ended
{
    int exitCode = -1;
    QByteArray error;
};

// The program with these arguments under bash, standard output redirected as `redirect` says
// ("> /dev/full", ">&-"); what bash then printed to standard error as well.
Ended RunRedirected(const QStringList &arguments, const QString &redirect)
{
    QProcess shell;
    shell.start("bash", QStringList{"-c", "\"$0\" \"$@\" " + redirect,
                                    qEnvironmentVariable("ZENDRIKA_CLI")} +
                            arguments);
    Ended ended;
    if (!shell.waitForFinished(60000) || shell.exitStatus() != QProcess::NormalExit) {
        shell.kill();
        shell.waitForFinished();
        return ended;
    }
    ended.exitCode = shell.exitCode();
    ended.error = shell.readAllStandardError();
    return ended;
}

// A 64 KiB tmpfs on a temporary folder, filled but for its last page; unmounted when it goes.
class FullDisk
{
public:
    FullDisk()
    {
        const QByteArray where = QFile::encodeName(m_dir.path());
        if (!m_dir.isValid() ||
            ::mount("zk-full", where.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            return;
        m_mounted = true;
        QFile filler(m_dir.filePath("filler"));
        m_ready = filler.open(QIODevice::WriteOnly) &&
                  filler.write(QByteArray(60 * 1024, 'x')) == 60 * 1024 && filler.flush();
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool Ready() const { return m_ready; }
    QString File() const { return m_dir.filePath("out"); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_ready = false;
};

// The record's acts, newest first, as log lists them in CSV: MAC and result.
QMap<QString, QString> LoggedResults(const QString &record)
{
    QProcess log;
    log.start(qEnvironmentVariable("ZENDRIKA_CLI"), {"log", "--record", record, "--format", "csv"});
    QMap<QString, QString> results;
    if (!log.waitForFinished(20000))
        return results;
    const QList<QStringList> rows = ReadCsv(log.readAllStandardOutput());
    if (rows.isEmpty())
        return results;
    const qsizetype mac = rows[0].indexOf("mac");
    const qsizetype result = rows[0].indexOf("result");
    for (qsizetype i = 1; i < rows.size(); ++i)
        results.insert(rows[i].value(mac), rows[i].value(result));
    return results;
}

} // namespace

class TestCliOutput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void resultsThatCannotBeWritten_data();
    void resultsThatCannotBeWritten();
    void watchEndsWhenItsReaderGoes();
};

void TestCliOutput::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
}

void TestCliOutput::resultsThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("where"); // "full", "tmpfs" or "closed"
    QTest::addColumn<QByteArray>("cause");

    for (const QString command : {"search", "assign", "log"}) {
        QTest::addRow("%s, /dev/full", qPrintable(command))
            << command << "full" << QByteArray("No space left on device");
        // Its first page is written: the cut is in the middle of the list.
        QTest::addRow("%s, a full tmpfs", qPrintable(command))
            << command << "tmpfs" << QByteArray("No space left on device");
    }
    QTest::newRow("search, closed") << "search"
                                    << "closed" << QByteArray("Bad file descriptor");
}

void TestCliOutput::resultsThatCannotBeWritten()
{
    QFETCH(QString, command);
    QFETCH(QString, where);
    QFETCH(QByteArray, cause);
    DeviceSimulator simulator;
    simulator.Start(
        {"--devices", QString::number(Devices), "--unconfigured", QString::number(Devices)});
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir dir;
    const QString record = dir.filePath("record.sqlite");
    const QStringList assign{"assign", "--from", "10.9.0.100",         "--mask",   "255.255.255.0",
                             "--name", "lab{n}", "--all-unconfigured", "--record", record};
    QStringList arguments = command == "search"
                                ? QStringList{"search", "--format", "json", "--record", record}
                                : assign + QStringList{"--format", "json"};
    if (command == "log") {
        QProcess first;
        first.start(qEnvironmentVariable("ZENDRIKA_CLI"), assign);
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        arguments = {"log", "--record", record, "--format", "json"};
    }

    FullDisk disk;
    QString redirect = where == "closed" ? ">&-" : "> /dev/full";
    if (where == "tmpfs") {
        QVERIFY2(disk.Ready(), "a 64 KiB tmpfs could not be mounted and filled");
        redirect = "> '" + disk.File() + "'";
    }
    const Ended ended = RunRedirected(arguments, redirect);
    QVERIFY2(ended.exitCode == 74, ended.error.constData());
    const QByteArray said =
        "zendrika-cli: the results could not be written to standard output: " + cause + "\n";
    QVERIFY2(ended.error.endsWith(said), ended.error.constData());
    QCOMPARE(ended.error.count(said), 1);
    if (where == "tmpfs") {
        QFile cut(disk.File());
        QVERIFY(cut.size() > 0); // the first page made it; the exit says the rest did not
    }
    if (command == "assign") {
        // The run went on to its end: every device took its address, and the record says so.
        QCOMPARE(CountCommand(simulator.Received(), Command::Set), Devices);
        const QMap<QString, QString> logged = LoggedResults(record);
        QCOMPARE(logged.size(), Devices);
        QCOMPARE(logged.values(), QStringList(Devices, "configured"));
    }
}

void TestCliOutput::watchEndsWhenItsReaderGoes()
{
    // Rounds a minute apart: the first prints three lines, head takes one and goes; the watch
    // must notice before its next round, when it would have nothing to write.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3"});
    if (QTest::currentTestFailed())
        return;
    QProcess shell;
    shell.start(
        "bash",
        {"-c", "\"$0\" watch --interval 60 --no-record | head -1; echo \"watch=${PIPESTATUS[0]}\"",
         qEnvironmentVariable("ZENDRIKA_CLI")});
    QVERIFY(shell.waitForStarted(5000));
    const bool ended = shell.waitForFinished(30000);
    if (!ended) {
        shell.kill();
        shell.waitForFinished();
    }
    const QByteArray output = shell.readAllStandardOutput();
    const QByteArray error = shell.readAllStandardError();
    QVERIFY2(ended, "the watch went on after its reader had gone");
    const QList<QByteArray> lines = output.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains("\"event\":\"new\""), lines[0].constData());
    QCOMPARE(lines[1], QByteArray("watch=74"));
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.startsWith("zendrika-cli: "), error.constData());
}

QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_cli_output.moc"
