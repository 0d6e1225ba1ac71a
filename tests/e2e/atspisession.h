#pragma once
// A desktop of a test's own for reading the real program through AT-SPI, as a screen reader
// does: a virtual X display, a D-Bus session bus and an accessibility bus, each started for the
// test and stopped with it, and the helpers that run the readers (tests/e2e/atspi-*.py).

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace zendrika::test {

inline const QString Python = QStringLiteral("/usr/bin/python3");
inline const QString BusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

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

inline bool RunTool(const QString &program, const QStringList &arguments,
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

// Why the desktop cannot be had here, or empty when every tool it needs is installed.
inline QString AtspiDesktopMissing()
{
    for (const char *tool : {"Xvfb", "xdotool", "dbus-daemon", "dbus-send"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("needs %1").arg(QLatin1String(tool));
    }
    if (!QFileInfo(BusLauncher).isExecutable())
        return QStringLiteral("needs at-spi2-core's bus launcher");
    if (!RunTool(
            Python,
            {QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Atspi', '2.0')")},
            QProcessEnvironment::systemEnvironment()))
        return QStringLiteral("needs python3-gi and gir1.2-atspi-2.0");
    return {};
}

// The display and the two buses; `environment` reaches them once Start has returned true.
class AtspiDesktop
{
public:
    bool Start()
    {
        if (!m_dir.isValid())
            return false;
        environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XAUTHORITY"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        // The program's settings and the buses' sockets stay in the test's directory.
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        const QString number = m_display.StartAndRead(
            QStringLiteral("Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null"),
            m_dir.filePath(QStringLiteral("display")), environment);
        if (number.isEmpty())
            return false;
        environment.insert(QStringLiteral("DISPLAY"), ':' + number);
        const QString bus = m_session.StartAndRead(
            QStringLiteral("dbus-daemon --session --nofork --nopidfile --print-address=3"),
            m_dir.filePath(QStringLiteral("bus")), environment);
        if (bus.isEmpty())
            return false;
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        m_launcher.Process().setProcessEnvironment(environment);
        m_launcher.Process().start(BusLauncher, {QStringLiteral("--launch-immediately")});
        if (!m_launcher.Process().waitForStarted(5000))
            return false;
        // Qt asks for the accessibility bus once, at start-up: a program started before the
        // launcher answers stays off it for good.
        return QTest::qWaitFor(
            [this] {
                return RunTool(QStringLiteral("dbus-send"),
                               {"--session", "--print-reply", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                               environment);
            },
            10000);
    }

    // The environment for the program: this desktop, a record of its own (fresh on every run),
    // accessibility on.
    QProcessEnvironment ProgramEnvironment(const QString &dataHome) const
    {
        QProcessEnvironment program = environment;
        program.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        program.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return program;
    }

    // Gives the program's main window the keyboard; there is no window manager to do it.
    bool FocusWindow(const QString &title) const
    {
        QByteArray windows;
        if (!RunTool(QStringLiteral("xdotool"),
                     {"search", "--sync", "--onlyvisible", "--name", '^' + title + '$'},
                     environment, &windows))
            return false;
        const QString window = QString::fromLatin1(windows.split('\n').front());
        return RunTool(QStringLiteral("xdotool"), {"windowfocus", "--sync", window}, environment);
    }

    bool Keys(const QStringList &keys) const
    {
        return RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} << keys,
                       environment);
    }

    QProcessEnvironment environment;

private:
    QTemporaryDir m_dir;
    Background m_display;
    Background m_session;
    Background m_launcher;
};

} // namespace zendrika::test
