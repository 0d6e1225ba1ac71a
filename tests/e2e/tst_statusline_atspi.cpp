// The status line as a screen reader meets it: the real program on a virtual X display, with a
// D-Bus session bus and an accessibility bus of this test's own, on the commissioning network with
// three simulated devices. Search is pressed with a real key, and the line's text is read through
// AT-SPI (tests/e2e/atspi-status.py) as an assistive technology reads it. No window other than the
// main one may open on the way: a message box there fails the test.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "e2e/devicesimulator.h"

using namespace zendrika::test;

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");
const QString BusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// A helper process that lives as long as the object, stopped with SIGTERM at the end.
class Background
{
public:
    Background() = default;
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;
    ~Background()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    QProcess &Process() { return m_process; }

    // Runs `command` through sh, which hands descriptor 3 to the file: what the daemon writes
    // there (a display number, a bus address) says it is ready. Empty on a failure.
    QString StartAndRead(const QString &command, const QString &file,
                         const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("exec %1 3>'%2'").arg(command, file)});
        if (!m_process.waitForStarted(5000) ||
            !QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 10000))
            return {};
        QFile read(file);
        // The address ends in a newline that may still be on its way: taken up to it.
        if (!QTest::qWaitFor(
                [&] { return read.open(QIODevice::ReadOnly) && read.readAll().endsWith('\n'); },
                2000)) {
            return {};
        }
        read.seek(0);
        return QString::fromLocal8Bit(read.readAll().trimmed());
    }

private:
    QProcess m_process;
};

bool RunTool(const QString &program, const QStringList &arguments,
             const QProcessEnvironment &environment, QByteArray *output = nullptr)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(15000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        return false;
    if (output != nullptr)
        *output = tool.readAllStandardOutput().trimmed();
    return true;
}

// What AT-SPI gives for the program's status line now; an empty object while the program is not
// on the accessibility bus.
QJsonObject ReadThroughAtspi(const QProcessEnvironment &environment)
{
    QByteArray output;
    const QString reader = QFINDTESTDATA("atspi-status.py");
    if (!RunTool(Python, {reader, QStringLiteral("Zendrika")}, environment, &output))
        return {};
    return QJsonDocument::fromJson(output).object();
}

QString Windows(const QJsonObject &read)
{
    QStringList windows;
    for (const QJsonValue &window : read.value(QStringLiteral("windows")).toArray()) {
        windows << window.toObject().value(QStringLiteral("role")).toString() + ' ' +
                       window.toObject().value(QStringLiteral("name")).toString();
    }
    return windows.join(QStringLiteral(", "));
}

} // namespace

class TestStatusLineThroughAtspi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void searchResultReadByAScreenReader();
};

void TestStatusLineThroughAtspi::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
    for (const char *tool : {"Xvfb", "xdotool", "dbus-daemon", "dbus-send"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs %1").arg(QLatin1String(tool))));
    }
    if (!QFileInfo(BusLauncher).isExecutable())
        QSKIP("needs at-spi2-core's bus launcher");
    if (!RunTool(
            Python,
            {QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Atspi', '2.0')")},
            QProcessEnvironment::systemEnvironment()))
        QSKIP("needs python3-gi and gir1.2-atspi-2.0");
}

void TestStatusLineThroughAtspi::searchResultReadByAScreenReader()
{
    const QString executable = qEnvironmentVariable("ZENDRIKA_EXE");
    QVERIFY2(QFileInfo(executable).isExecutable(), "ZENDRIKA_EXE names no built program");
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "1"});
    if (QTest::currentTestFailed())
        return;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XAUTHORITY"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    // The program's settings and the buses' sockets stay in the test's directory.
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    Background display;
    const QString number =
        display.StartAndRead(QStringLiteral("Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "
                                            "2>/dev/null"),
                             dir.filePath(QStringLiteral("display")), environment);
    QVERIFY2(!number.isEmpty(), "Xvfb did not start");
    environment.insert(QStringLiteral("DISPLAY"), ':' + number);
    Background session;
    const QString bus = session.StartAndRead(
        QStringLiteral("dbus-daemon --session --nofork --nopidfile --print-address=3"),
        dir.filePath(QStringLiteral("bus")), environment);
    QVERIFY2(!bus.isEmpty(), "no D-Bus session bus");
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    Background launcher;
    launcher.Process().setProcessEnvironment(environment);
    launcher.Process().start(BusLauncher, {QStringLiteral("--launch-immediately")});
    QVERIFY(launcher.Process().waitForStarted(5000));
    // Qt asks for the accessibility bus once, at start-up: a program started before the
    // launcher answers stays off it for good.
    QTRY_VERIFY_WITH_TIMEOUT(RunTool(QStringLiteral("dbus-send"),
                                     {"--session", "--print-reply", "--dest=org.a11y.Bus",
                                      "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                                     environment),
                             10000);

    Background program;
    QProcessEnvironment programEnvironment = environment;
    programEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A record of its own, fresh on every run.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    programEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    programEnvironment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                              QStringLiteral("1"));
    program.Process().setProcessEnvironment(programEnvironment);
    program.Process().start(executable, QStringList());
    QVERIFY(program.Process().waitForStarted(5000));

    QJsonObject read;
    QTRY_VERIFY_WITH_TIMEOUT(!(read = ReadThroughAtspi(environment)).isEmpty(), 20000);
    QCOMPARE(read.value(QStringLiteral("bar")).toString(), QStringLiteral("Status"));
    QCOMPARE(read.value(QStringLiteral("status")).toString(), QString());

    // No window manager: the focus is given directly; the activated window gives Search the
    // focus, and Space presses it.
    QByteArray windows;
    QVERIFY2(RunTool(QStringLiteral("xdotool"),
                     {"search", "--sync", "--onlyvisible", "--name", "^Zendrika$"}, environment,
                     &windows),
             "no window of the program on the display");
    const QString window = QString::fromLatin1(windows.split('\n').front());
    QVERIFY(RunTool(QStringLiteral("xdotool"), {"windowfocus", "--sync", window}, environment));
    QTest::qWait(300);
    QVERIFY(RunTool(QStringLiteral("xdotool"), {"key", "space"}, environment));

    // The test's record is fresh: every device is new to it, and the count is read out too.
    const QString found = QStringLiteral("3 devices on 1 adapter, 1 unconfigured, 3 new");
    QTRY_COMPARE_WITH_TIMEOUT(ReadThroughAtspi(environment).value(QStringLiteral("status")),
                              QJsonValue(found), 10000);
    // Past the search's wait: the line stands, and nothing opened over the window.
    QTest::qWait(2000);
    read = ReadThroughAtspi(environment);
    QCOMPARE(read.value(QStringLiteral("status")).toString(), found);
    QCOMPARE(Windows(read), QStringLiteral("frame Zendrika"));
    QCOMPARE(program.Process().state(), QProcess::Running);

    // Ends as on a log-out, with accessibility's bus thread running: cleanly (and, under
    // ThreadSanitizer, without a report, which would change the exit code).
    program.Process().terminate();
    QVERIFY2(program.Process().waitForFinished(15000), "the program did not end on SIGTERM");
    QCOMPARE(program.Process().exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.Process().exitCode() == 0,
             program.Process().readAllStandardError().constData());
}

QTEST_MAIN(TestStatusLineThroughAtspi)
#include "tst_statusline_atspi.moc"
