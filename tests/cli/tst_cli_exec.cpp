// zendrika-cli watch --exec end to end: the real program in the "pc" namespace, the device
// simulator in the "dev" namespace, real broadcasts, and a real program run for each event (a
// small script that keeps its arguments, environment and standard input). A device with a name
// a shell would run is passed as a value only; the watch outlives a program that fails and one
// that hangs, and leaves nothing running behind it.

#include <signal.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "cli/clirun.h"
#include "e2e/devicesimulator.h"

using namespace zendrika::test;

namespace {

// What one run of the recording script was given.
struct Recording
{
    QByteArrayList arguments; // after its folder
    QMap<QByteArray, QByteArray> environment;
    QByteArray input;
};

QList<Recording> Recordings(const QString &folder)
{
    QList<Recording> found;
    const QDir dir(folder);
    for (const QString &done : dir.entryList({"*.done"}, QDir::Files)) {
        const QString base = dir.filePath(done.chopped(5));
        const auto read = [&base](const char *suffix) {
            QFile file(base + suffix);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        Recording recording;
        recording.arguments = read(".args").split('\0');
        recording.arguments.removeLast();
        recording.arguments.removeFirst(); // the count, which the list holds anyway
        for (const QByteArray &entry : read(".env").split('\0')) {
            const qsizetype equals = entry.indexOf('=');
            if (equals > 0)
                recording.environment[entry.left(equals)] = entry.mid(equals + 1);
        }
        recording.input = read(".in");
        found << recording;
    }
    return found;
}

// Processes whose command line starts with `words` (NUL-separated), in any namespace of this
// machine.
int ProcessesWith(const QByteArray &words)
{
    int count = 0;
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly) &&
            cmdline.readAll().startsWith(words))
            ++count;
    }
    return count;
}

// watch in the background, its events read line by line.
class Watch
{
public:
    explicit Watch(const QString &folder) { m_process.setWorkingDirectory(folder); }
    ~Watch()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    void Start(const QStringList &arguments)
    {
        m_process.start(qEnvironmentVariable("ZENDRIKA_CLI"), QStringList{"watch"} + arguments);
        QVERIFY(m_process.waitForStarted(5000));
    }
    // Lines until `count` events of `kind` came or `ms` passed; how many of that kind came.
    int Until(const QString &kind, int count, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        int found = 0;
        while (found < count && timer.elapsed() < ms && m_process.state() == QProcess::Running) {
            if (!m_process.canReadLine()) {
                m_process.waitForReadyRead(100);
                continue;
            }
            const QByteArray line = m_process.readLine().chopped(1);
            m_lines << line;
            found += QJsonDocument::fromJson(line).object().value("event").toString() == kind;
        }
        return found;
    }
    int Stop()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(15000))
            return -1;
        m_lines += m_process.readAllStandardOutput().split('\n');
        m_lines.removeAll(QByteArray());
        m_error = m_process.readAllStandardError();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QByteArrayList Lines() const { return m_lines; }
    QByteArray Error() const { return m_error; }

private:
    QProcess m_process;
    QByteArrayList m_lines;
    QByteArray m_error;
};

const QByteArray HostileName = "$(touch pwned);rm -rf x 'q\"`id`\nline2";

} // namespace

class CliExecTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!InsideTestNamespaces())
            QSKIP("needs the private network namespaces (tests/support/netns-run.sh)");
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void everyEventReachesTheProgramAsValues();
    void outlivesProgramsThatFailOrHang();

private:
    QStringList Rec() const { return {"--record", m_dir->filePath("record.sqlite")}; }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void CliExecTest::everyEventReachesTheProgramAsValues()
{
    QFile names(m_dir->filePath("names"));
    QVERIFY(names.open(QIODevice::WriteOnly));
    names.write("node1\n$(touch pwned);rm -rf x 'q\"`id`\\x0aline2\n");
    names.close();
    const QStringList fleet{"--devices", "2", "--unconfigured", "0", "--names", names.fileName()};
    auto simulator = std::make_unique<DeviceSimulator>();
    simulator->Start(fleet);
    const QString events = m_dir->filePath("events");
    QVERIFY(QDir().mkpath(events));
    const QString script = QFINDTESTDATA("record-event.sh");

    Watch watch(m_dir->path());
    watch.Start(QStringList{"--interval", "1", "--format", "jsonl"} + Rec() +
                QStringList{"--exec", script, events, "--from-the-user"});
    QCOMPARE(watch.Until("new", 2, 5000), 2);
    simulator.reset(); // the devices switched off
    QCOMPARE(watch.Until("missing", 2, 8000), 2);
    simulator = std::make_unique<DeviceSimulator>();
    simulator->Start(fleet);
    QCOMPARE(watch.Until("back", 2, 8000), 2);
    QCOMPARE(watch.Stop(), 0);
    QVERIFY2(!watch.Error().contains("--exec"), watch.Error().constData());

    // Each event line on standard output is one run's standard input, and its values the
    // run's environment; the arguments are the user's only.
    const QList<Recording> recordings = Recordings(events);
    QCOMPARE(recordings.size(), watch.Lines().size());
    QCOMPARE(recordings.size(), 6);
    int hostile = 0;
    for (const QByteArray &line : watch.Lines()) {
        const auto found =
            std::find_if(recordings.begin(), recordings.end(),
                         [&line](const Recording &r) { return r.input == line + "\n"; });
        QVERIFY2(found != recordings.end(), line.constData());
        QCOMPARE(found->arguments, QByteArrayList{"--from-the-user"});
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        const QMap<QByteArray, QByteArray> &env = found->environment;
        QCOMPARE(env.value("ZENDRIKA_EVENT"), event.value("event").toString().toUtf8());
        QCOMPARE(env.value("ZENDRIKA_MAC"), event.value("mac").toString().toUtf8());
        QCOMPARE(env.value("ZENDRIKA_IP"), event.value("ip").toString().toUtf8());
        QCOMPARE(env.value("ZENDRIKA_MASK"), QByteArray("255.255.255.0"));
        QCOMPARE(env.value("ZENDRIKA_NAME"), event.value("name").toString().toUtf8());
        QCOMPARE(env.value("ZENDRIKA_ADAPTER"), QByteArray("zkpc"));
        QCOMPARE(env.value("ZENDRIKA_TIME"), event.value("time").toString().toUtf8());
        hostile += env.value("ZENDRIKA_NAME") == HostileName;
    }
    QCOMPARE(hostile, 3); // new, missing and back
    QVERIFY(!QFile::exists(m_dir->filePath("pwned")));
    QVERIFY(!QFile::exists(events + "/pwned"));
}

void CliExecTest::outlivesProgramsThatFailOrHang()
{
    auto simulator = std::make_unique<DeviceSimulator>();
    simulator->Start({"--devices", "2", "--unconfigured", "0"});
    // The shell forks its sleep (a command follows it), so the time limit must end both. Each
    // event sleeps under a mark of its own: a round lost on a busy machine may bring another.
    const QByteArray asNew("sleep\0"
                           "987.25",
                           12);
    const QByteArray asMissing("sleep\0"
                               "987.5",
                               11);
    const QString hangs = "case $ZENDRIKA_EVENT$ZENDRIKA_MAC in new*01) sleep 987.25; : ;; "
                          "missing*01) sleep 987.5; : ;; *01) ;; *) exit 3;; esac";
    Watch watch(m_dir->path());
    watch.Start(QStringList{"--interval", "1", "--format", "jsonl", "--exec-timeout", "1"} + Rec() +
                QStringList{"--exec", "sh", "-c", hangs});
    QCOMPARE(watch.Until("new", 2, 5000), 2);
    QTRY_COMPARE_WITH_TIMEOUT(ProcessesWith(asNew), 1, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(ProcessesWith(asNew), 0, 5000);
    // Still watching: the devices switched off go missing.
    simulator.reset();
    QCOMPARE(watch.Until("missing", 2, 8000), 2);
    QTRY_COMPARE_WITH_TIMEOUT(ProcessesWith(asMissing), 1, 3000);
    QCOMPARE(watch.Stop(), 0); // waits for the sleeper's limit, and ends it
    // Killed, the sleeper may still be on its way out of the process table for a moment.
    QTRY_COMPARE_WITH_TIMEOUT(ProcessesWith(asMissing), 0, 2000);
    const QString error = QString::fromUtf8(watch.Error());
    QVERIFY2(error.contains("zendrika-cli: --exec: sh for new 02:5A:4B:00:00:02: exit status 3"),
             qPrintable(error));
    QVERIFY2(error.contains("zendrika-cli: --exec: sh for new 02:5A:4B:00:00:01: killed after its "
                            "time limit of 1 s"),
             qPrintable(error));
    QVERIFY2(error.contains("sh for missing 02:5A:4B:00:00:01: killed"), qPrintable(error));

    // A program that is not there is said, and the watch goes on to its last round.
    simulator = std::make_unique<DeviceSimulator>();
    simulator->Start({"--devices", "2", "--unconfigured", "0"});
    const Run none = RunCli(QStringList{"watch", "--interval", "1", "--count", "2"} + Rec() +
                            QStringList{"--exec", m_dir->filePath("no-such-program")});
    QCOMPARE(none.exitCode, 0);
    QVERIFY2(none.error.contains("could not run"), none.error.constData());
}

QTEST_GUILESS_MAIN(CliExecTest)
#include "tst_cli_exec.moc"
