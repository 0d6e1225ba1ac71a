// zendrika-cli and its record end to end: the real program in the "pc" namespace, the device
// simulator in the "dev" namespace, real broadcasts, the record in a file of the test's own.
// A fleet searched twice keeps its first sighting, a device switched off goes missing and comes
// back in watch while a pulled cable is no outage of anybody's, a device re-addressed by another
// PC shows as changed, every command's set request is in the log with its verdict, one killed
// while it waits keeps its act, and a record that cannot be used (someone else's file) is left
// alone while commissioning goes on.

#include <signal.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "cli/clirun.h"
#include "e2e/devicesimulator.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

QJsonArray JsonList(const QByteArray &output)
{
    return QJsonDocument::fromJson(output).array();
}

QJsonObject ByMac(const QJsonArray &list, const QString &mac)
{
    for (const QJsonValue &value : list) {
        if (value.toObject().value("mac").toString() == mac)
            return value.toObject();
    }
    return {};
}

// The devices' cable, down or up on the devices' side: the PC's adapter loses its carrier. The
// kernel drops the side's routes with the link; up again, its default route (the layout's own)
// is put back as it was.
bool SetDeviceLink(bool up)
{
    const QString ns = qEnvironmentVariable("ZENDRIKA_DEVICE_NETNS");
    if (QProcess::execute("ip", {"-n", ns, "link", "set", "zkdev", up ? "up" : "down"}) != 0)
        return false;
    return !up ||
           QProcess::execute("ip", {"-n", ns, "route", "replace", "default", "dev", "zkdev"}) == 0;
}

// zendrika-cli watch running in the background, read line by line as its events come.
class Watch
{
public:
    void Start(const QStringList &arguments)
    {
        m_process.start(qEnvironmentVariable("ZENDRIKA_CLI"), QStringList{"watch"} + arguments);
        QVERIFY(m_process.waitForStarted(5000));
    }
    ~Watch()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits up to `ms` for the next event; an empty object when none came.
    QJsonObject Next(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < ms &&
               m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        if (!m_process.canReadLine())
            return {};
        const QByteArray line = m_process.readLine();
        return QJsonDocument::fromJson(line).object();
    }
    // Events until `count` of `kind` came, or `ms` passed; the ones of that kind.
    QList<QJsonObject> Until(const QString &kind, int count, int ms)
    {
        QList<QJsonObject> found;
        QElapsedTimer timer;
        timer.start();
        while (found.size() < count && timer.elapsed() < ms) {
            const QJsonObject event = Next(ms - int(timer.elapsed()));
            if (event.isEmpty())
                break;
            if (event.value("event").toString() == kind)
                found << event;
        }
        return found;
    }
    int Stop()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(10000))
            return -1;
        m_error = m_process.readAllStandardError();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QByteArray Error() const { return m_error; }
    // The watch's resident set now, in kB; -1 when it cannot be read.
    qint64 ResidentKb() const
    {
        QFile status(QString("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').front().toLongLong();
        }
        return -1;
    }

private:
    QProcess m_process;
    QByteArray m_error;
};

} // namespace

class CliRecordTest : public QObject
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
        m_record = m_dir->filePath("record.sqlite");
    }
    void cleanup() { SetDeviceLink(true); }

    void fleetSearchedTwiceKeepsFirstSeen();
    void deviceSwitchedOffGoesMissingAndComesBack();
    void pulledCableIsNoSilentRound();
    void floodOfNewMacsLeavesMemoryBounded();
    void deviceReaddressedByAnotherPcIsChanged();
    void everyCommandsSetIsInTheLog();
    void killedWhileWaitingLeavesTheActWithoutVerdict();
    void switchedOffHolderIsNotGivenAway_data();
    void switchedOffHolderIsNotGivenAway();
    void unusableRecordNeverStopsCommissioning_data();
    void unusableRecordNeverStopsCommissioning();

private:
    QStringList Rec() const { return {"--record", m_record}; }
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_record;
};

void CliRecordTest::fleetSearchedTwiceKeepsFirstSeen()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "1"});
    QCOMPARE(RunCli(QStringList{"search", "--wait", "1"} + Rec()).exitCode, 0);
    const QJsonArray first =
        JsonList(RunCli(QStringList{"devices", "--format", "json"} + Rec()).output);
    QCOMPARE(first.size(), 3);
    const Run second = RunCli(QStringList{"search", "--wait", "1"} + Rec());
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.error, QByteArray());
    const QJsonArray again =
        JsonList(RunCli(QStringList{"devices", "--format", "json"} + Rec()).output);
    QCOMPARE(again.size(), 3);
    for (const QJsonValue &value : first) {
        const QJsonObject before = value.toObject();
        const QJsonObject after = ByMac(again, before.value("mac").toString());
        QCOMPARE(after.value("first_seen"), before.value("first_seen"));
        QVERIFY(after.value("last_seen").toString() > before.value("last_seen").toString());
        QCOMPARE(after.value("times_seen").toInt(), 2);
        QCOMPARE(after.value("ip"), before.value("ip"));
        QCOMPARE(after.value("adapter").toString(), QString("zkpc"));
    }
}

void CliRecordTest::deviceSwitchedOffGoesMissingAndComesBack()
{
    auto simulator = std::make_unique<DeviceSimulator>();
    simulator->Start({"--devices", "2", "--unconfigured", "0"});
    Watch watch;
    watch.Start(QStringList{"--interval", "1", "--format", "jsonl"} + Rec());
    QCOMPARE(watch.Until("new", 2, 5000).size(), 2);

    simulator.reset();
    const qint64 off = QDateTime::currentMSecsSinceEpoch();
    const QList<QJsonObject> missing = watch.Until("missing", 2, 8000);
    QCOMPARE(missing.size(), 2);
    // Missing after two silent rounds, so by the third round since they went off.
    const qint64 at = QDateTime::fromString(missing[0].value("time").toString(), Qt::ISODateWithMs)
                          .toMSecsSinceEpoch();
    QVERIFY2(at - off < 3 * 1000 + 500, qPrintable(QString::number(at - off)));
    QVERIFY(!missing[0].value("last_seen").toString().isEmpty());
    QCOMPARE(missing[0].value("ip").toString(), QString("10.9.0.101"));

    simulator = std::make_unique<DeviceSimulator>();
    simulator->Start({"--devices", "2", "--unconfigured", "0"});
    const QList<QJsonObject> back = watch.Until("back", 2, 8000);
    QCOMPARE(back.size(), 2);
    QCOMPARE(watch.Stop(), 0);
}

void CliRecordTest::pulledCableIsNoSilentRound()
{
    // The PC's cable out for 3 s, over one-second rounds: the rounds then never leave (and one
    // that left just before has its answers cut off), so nobody missed them.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "0"});
    Watch watch;
    watch.Start(QStringList{"--interval", "1", "--format", "jsonl"} + Rec());
    QCOMPARE(watch.Until("new", 2, 5000).size(), 2);
    QVERIFY(SetDeviceLink(false));
    QTest::qWait(3000);
    QVERIFY(SetDeviceLink(true));
    QList<QJsonObject> events;
    for (QJsonObject event = watch.Next(4000); !event.isEmpty(); event = watch.Next(4000))
        events << event;
    QCOMPARE(watch.Stop(), 0);
    for (const QJsonObject &event : events)
        QFAIL(qPrintable("unexpected " + QJsonDocument(event).toJson(QJsonDocument::Compact)));
    // Said once, while the cable was out.
    QCOMPARE(watch.Error().count("no adapter is up and able to broadcast"), 1);
}

void CliRecordTest::floodOfNewMacsLeavesMemoryBounded()
{
    // Two real devices among 6,000 MACs never heard before at every round, until twice as many
    // as the watch remembers (65,536) came. Remembering them all costs some 1.4 kB each.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "0", "--fresh-macs", "6000", "--burst"});
    Watch watch;
    watch.Start(QStringList{"--interval", "1", "--format", "jsonl"} + Rec());
    QSet<QString> fresh;
    QStringList real;
    qint64 peakKb = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 sampled = 0;
    while (fresh.size() < 2 * 65536 && clock.elapsed() < 90000) {
        const QJsonObject event = watch.Next(5000);
        QVERIFY(!event.isEmpty());
        const QString mac = event.value("mac").toString();
        if (mac.startsWith("02:5A:4B:00:00:0"))
            real << event.value("event").toString() + " " + mac;
        else if (event.value("event").toString() == "new")
            fresh.insert(mac);
        if (clock.elapsed() - sampled >= 500) {
            sampled = clock.elapsed();
            peakKb = std::max(peakKb, watch.ResidentKb());
        }
    }
    peakKb = std::max(peakKb, watch.ResidentKb());
    QCOMPARE(watch.Stop(), 0);
    QVERIFY2(fresh.size() >= 2 * 65536, qPrintable(QString::number(fresh.size())));
    // The real ones were never forgotten, so never new again, nor missing.
    real.sort();
    QCOMPARE(real, QStringList({"new 02:5A:4B:00:00:01", "new 02:5A:4B:00:00:02"}));
    // Flat: what the bound needs (the watch's memory of 65,536 devices, the record's cache) and
    // a wide margin, far below what remembering every one of them takes.
    QVERIFY2(peakKb > 0 && peakKb < 128 * 1024, qPrintable(QString::number(peakKb)));
}

void CliRecordTest::deviceReaddressedByAnotherPcIsChanged()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "0"});
    QCOMPARE(RunCli(QStringList{"search", "--wait", "1"} + Rec()).exitCode, 0);
    // Another PC, with a record of its own, gives the second device another address.
    const Run other = RunCli({"set", "02:5A:4B:00:00:02", "10.9.0.60", "255.255.255.0",
                              "--reconfigure", "--record", m_dir->filePath("other.sqlite")});
    QCOMPARE(other.exitCode, 0);

    const Run watch = RunCli(
        QStringList{"watch", "--interval", "1", "--count", "1", "--format", "jsonl"} + Rec());
    QCOMPARE(watch.exitCode, 0);
    QList<QJsonObject> events;
    for (const QByteArray &line : watch.output.split('\n')) {
        if (!line.isEmpty())
            events << QJsonDocument::fromJson(line).object();
    }
    QCOMPARE(events.size(), 2);
    std::sort(events.begin(), events.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("mac").toString() < b.value("mac").toString();
    });
    QCOMPARE(events[0].value("event").toString(), QString("seen"));
    QCOMPARE(events[1].value("event").toString(), QString("changed"));
    QCOMPARE(events[1].value("ip").toString(), QString("10.9.0.60"));
    const QJsonObject was = events[1].value("was").toObject();
    QCOMPARE(was.value("ip").toString(), QString("10.9.0.102"));
    QCOMPARE(was.value("name").toString(), QString("node2"));
    QVERIFY(!was.value("until").toString().isEmpty());
}

void CliRecordTest::everyCommandsSetIsInTheLog()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "4", "--unconfigured", "4"});
    QCOMPARE(
        RunCli(QStringList{"set", "02:5A:4B:00:00:01", "10.9.0.50", "255.255.255.0", "press-1"} +
               Rec())
            .exitCode,
        0);
    QFile batch(m_dir->filePath("line3.csv"));
    QVERIFY(batch.open(QIODevice::WriteOnly));
    batch.write("mac,ip,mask,name\n02:5A:4B:00:00:02,10.9.0.51,255.255.255.0,press-2\n"
                "02:5A:4B:00:00:03,10.9.0.77,255.255.255.0,press-3\n");
    batch.close();
    QCOMPARE(RunCli(QStringList{"batch", batch.fileName()} + Rec()).exitCode, 2);
    QCOMPARE(RunCli(QStringList{"assign", "--from", "10.9.0.70", "--mask", "255.255.255.0",
                                "02:5A:4B:00:00:04"} +
                    Rec())
                 .exitCode,
             0);

    const Run log = RunCli(QStringList{"log", "--format", "json"} + Rec());
    QCOMPARE(log.exitCode, 0);
    const QJsonArray acts = JsonList(log.output);
    QCOMPARE(acts.size(), 4);
    // Newest first: assign, the batch's configured row and its refused one (a batch judges
    // every row before it sends any), set.
    const QStringList faces{"assign", "batch", "batch", "set"};
    const QStringList macs{"02:5A:4B:00:00:04", "02:5A:4B:00:00:02", "02:5A:4B:00:00:03",
                           "02:5A:4B:00:00:01"};
    const QStringList ips{"10.9.0.70", "10.9.0.51", "10.9.0.77", "10.9.0.50"};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject act = acts[i].toObject();
        QCOMPARE(act.value("face").toString(), faces[i]);
        QCOMPARE(act.value("mac").toString(), macs[i]);
        QCOMPARE(act.value("ip").toString(), ips[i]);
        QCOMPARE(act.value("ip_before").toString(), QString("0.0.0.0"));
        QCOMPARE(act.value("adapter").toString(), QString("zkpc"));
        QVERIFY(!act.value("user").toString().isEmpty());
        QVERIFY(!act.value("pc").toString().isEmpty());
    }
    QCOMPARE(acts[0].toObject().value("result").toString(), QString("configured"));
    QCOMPARE(acts[0].toObject().value("check").toString(), QString("free"));
    QCOMPARE(acts[1].toObject().value("result").toString(), QString("configured"));
    QVERIFY(acts[2].toObject().value("result").toString().startsWith(
        "refused: 10.9.0.77 is already used by "));
    QVERIFY(acts[2].toObject().value("check").toString().startsWith("in use by "));
    QCOMPARE(acts[3].toObject().value("result").toString(), QString("configured"));
    QCOMPARE(acts[3].toObject().value("name").toString(), QString("press-1"));
    QCOMPARE(acts[3].toObject().value("name_before").toString(), QString("node1"));
    QCOMPARE(acts[3].toObject().value("check").toString(), QString("free"));
    // The acknowledgements are the devices' word: the record knows their new addresses.
    const QJsonArray devices =
        JsonList(RunCli(QStringList{"devices", "--format", "json"} + Rec()).output);
    QCOMPARE(ByMac(devices, "02:5A:4B:00:00:01").value("ip").toString(), QString("10.9.0.50"));
    QCOMPARE(ByMac(devices, "02:5A:4B:00:00:04").value("ip").toString(), QString("10.9.0.70"));
    QCOMPARE(ByMac(devices, "02:5A:4B:00:00:03").value("ip").toString(), QString("0.0.0.0"));

    const Run one =
        RunCli(QStringList{"log", "--mac", "02:5A:4B:00:00:02", "--format", "csv"} + Rec());
    QCOMPARE(one.output.count('\n'), 2);
    QVERIFY(one.output.contains(",batch,zkpc,02:5A:4B:00:00:02,"));
    const Run none =
        RunCli(QStringList{"log", "--since", "2999-01-01", "--format", "json"} + Rec());
    QCOMPARE(JsonList(none.output).size(), 0);
}

void CliRecordTest::killedWhileWaitingLeavesTheActWithoutVerdict()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "1", "--unconfigured", "1", "--on-set", "silent"});
    QProcess set;
    set.start(
        qEnvironmentVariable("ZENDRIKA_CLI"),
        QStringList{"set", "02:5A:4B:00:00:01", "10.9.0.50", "255.255.255.0", "--wait", "60"} +
            Rec());
    QVERIFY(set.waitForStarted(5000));
    // The request is out once the simulator has it; the act was written before.
    const auto setRequests = [&simulator] {
        const QList<QByteArray> received = simulator.Received();
        return std::count_if(received.begin(), received.end(),
                             [](const QByteArray &d) { return d.size() > 8 && d.at(8) == 's'; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(setRequests() > 0, 15000);
    ::kill(static_cast<pid_t>(set.processId()), SIGKILL);
    QVERIFY(set.waitForFinished(5000));
    QCOMPARE(set.exitStatus(), QProcess::CrashExit);

    const QJsonArray acts = JsonList(RunCli(QStringList{"log", "--format", "json"} + Rec()).output);
    QCOMPARE(acts.size(), 1);
    QCOMPARE(acts[0].toObject().value("result").toString(), QString("sent, no verdict recorded"));
    QCOMPARE(acts[0].toObject().value("ip").toString(), QString("10.9.0.50"));
}

void CliRecordTest::switchedOffHolderIsNotGivenAway_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("given"); // the address the new device ends with
    QTest::newRow("assign steps over it") << QStringList{} << "10.9.0.103";
    QTest::newRow("--force gives it") << QStringList{"--force"} << "10.9.0.102";
    QTest::newRow("--record-days 0 ignores the record")
        << QStringList{"--record-days", "0"} << "10.9.0.102";
}

void CliRecordTest::switchedOffHolderIsNotGivenAway()
{
    QFETCH(QStringList, options);
    QFETCH(QString, given);
    {
        // A cabinet seen at 10.9.0.101 and .102, then switched off.
        DeviceSimulator cabinet;
        cabinet.Start({"--devices", "2", "--unconfigured", "0"});
        QCOMPARE(RunCli(QStringList{"search", "--wait", "1"} + Rec()).exitCode, 0);
    }
    DeviceSimulator fresh;
    fresh.Start({"--devices", "1", "--unconfigured", "1", "--mac-prefix", "02:77:77"});
    const Run assign =
        RunCli(QStringList{"assign", "--from", "10.9.0.102", "--mask", "255.255.255.0", "--format",
                           "json", "02:77:77:00:00:01"} +
               options + Rec());
    QCOMPARE(assign.exitCode, 0);
    const QJsonObject result = JsonList(assign.output).at(0).toObject();
    QCOMPARE(result.value("ip").toString(), given);
    const QString date = QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd");
    const QString said = "zendrika-cli: skipping 10.9.0.102: last seen held by 02:5A:4B:00:00:02 "
                         "(node2) on " +
                         date + " (--force gives it)\n";
    QCOMPARE(QString::fromUtf8(assign.error).contains(said), given == "10.9.0.103");

    // A batch row names the address itself: the row is refused unless --force.
    QFile plan(m_dir->filePath("plan.csv"));
    QVERIFY(plan.open(QIODevice::WriteOnly));
    plan.write("mac,ip,mask\n02:77:77:00:00:01,10.9.0.101,255.255.255.0\n");
    plan.close();
    const Run batch =
        RunCli(QStringList{"batch", plan.fileName(), "--reconfigure", "--format", "json"} +
               options + Rec());
    const QJsonObject row = JsonList(batch.output).at(0).toObject();
    if (given == "10.9.0.103") {
        QCOMPARE(batch.exitCode, 2);
        QVERIFY2(row.value("reason").toString().contains(
                     "10.9.0.101 is last seen held by 02:5A:4B:00:00:01 (node1) on " + date),
                 batch.output.constData());
    } else {
        QCOMPARE(batch.exitCode, 0);
    }
}

void CliRecordTest::unusableRecordNeverStopsCommissioning_data()
{
    QTest::addColumn<QString>("file");        // in the test's folder
    QTest::addColumn<QByteArray>("contents"); // written there first; empty: nothing
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder")
        << "gone/record.sqlite" << QByteArray() << "the folder %1/gone does not exist";
    QTest::newRow("someone's notes")
        << "notes.txt" << QByteArray("cabinet 4: ask before re-addressing\n")
        << "%1/notes.txt is not a Zendrika record";
}

void CliRecordTest::unusableRecordNeverStopsCommissioning()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(file);
    if (!contents.isEmpty()) {
        QFile notes(path);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write(contents);
    }
    DeviceSimulator simulator;
    simulator.Start({"--devices", "1", "--unconfigured", "1"});
    const Run set =
        RunCli({"set", "02:5A:4B:00:00:01", "10.9.0.50", "255.255.255.0", "--record", path});
    QCOMPARE(set.exitCode, 0);
    const QString said = "zendrika-cli: Not recording: " + reason.arg(m_dir->path()) + "\n";
    QCOMPARE(QString::fromUtf8(set.error), said);
    QVERIFY(set.output.contains("configured on zkpc"));
    if (!contents.isEmpty()) {
        const Run log = RunCli({"log", "--record", path});
        QCOMPARE(log.exitCode, 1);
        QCOMPARE(QString::fromUtf8(log.error), said);
        QFile notes(path);
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), contents);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{file});
    }
}

QTEST_GUILESS_MAIN(CliRecordTest)
#include "tst_cli_record.moc"
