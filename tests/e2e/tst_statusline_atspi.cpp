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

#include "e2e/atspisession.h"
#include "e2e/devicesimulator.h"

using namespace zendrika::test;

namespace {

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
    const QString missing = AtspiDesktopMissing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void TestStatusLineThroughAtspi::searchResultReadByAScreenReader()
{
    const QString executable = qEnvironmentVariable("ZENDRIKA_EXE");
    QVERIFY2(QFileInfo(executable).isExecutable(), "ZENDRIKA_EXE names no built program");
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "1"});
    if (QTest::currentTestFailed())
        return;

    AtspiDesktop desktop;
    QVERIFY2(desktop.Start(), "no display or no accessibility bus");
    const QProcessEnvironment &environment = desktop.environment;
    // A record of its own, fresh on every run.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    Background program;
    program.Process().setProcessEnvironment(desktop.ProgramEnvironment(data.path()));
    program.Process().start(executable, QStringList());
    QVERIFY(program.Process().waitForStarted(5000));

    QJsonObject read;
    QTRY_VERIFY_WITH_TIMEOUT(!(read = ReadThroughAtspi(environment)).isEmpty(), 20000);
    QCOMPARE(read.value(QStringLiteral("bar")).toString(), QStringLiteral("Status"));
    QCOMPARE(read.value(QStringLiteral("status")).toString(), QString());

    // No window manager: the focus is given directly; the activated window gives Search the
    // focus, and Space presses it.
    QVERIFY2(desktop.FocusWindow(QStringLiteral("Zendrika")),
             "no window of the program on the display");
    QTest::qWait(300);
    QVERIFY(desktop.Keys({QStringLiteral("space")}));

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
