// Searching for devices end to end: the real main window over the real socket layer and the real
// adapter and release sources in the "pc" namespace, the device simulator answering from the
// "dev" namespace over real broadcasts, the widgets offscreen. Last, the whole program asked to
// end by SIGTERM in the middle of a search.

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <unistd.h>

#include "app/session/commissioningsession.h"
#include "app/window/mainwindow.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "protocol/datagram.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

const QString NoDevicesText =
    QStringLiteral("No devices found.  Please verify setup and try again.");
const QString NoDeviceFoundTitle = QStringLiteral("No Device Found");

// Takes the place of the desktop's browser for http addresses while it lives.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public:
    BrowserRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open"); }
    ~BrowserRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    QStringList opened;

public slots:
    void Open(const QUrl &url) { opened << url.toString(); }
};

// Device i of a simulator fleet, as one table row: address | MAC | mask | host name.
QString FleetRow(int i, int unconfigured, const QString &macPrefix = QStringLiteral("02:5A:4B"),
                 const QString &namePattern = QStringLiteral("node%d"),
                 const QString &subnet = QStringLiteral("10.9.0"))
{
    const QString mac = QStringLiteral("%1:00:%2:%3")
                            .arg(macPrefix)
                            .arg(i >> 8, 2, 16, QLatin1Char('0'))
                            .arg(i & 0xFF, 2, 16, QLatin1Char('0'))
                            .toUpper();
    const bool configured = i > unconfigured;
    const quint32 base = QHostAddress(subnet + QStringLiteral(".0")).toIPv4Address();
    const QString address = configured
                                ? QHostAddress(base + 100 + static_cast<quint32>(i)).toString()
                                : QStringLiteral("0.0.0.0");
    const QString mask = configured ? QStringLiteral("255.255.255.0") : QStringLiteral("0.0.0.0");
    QString name = namePattern;
    name.replace(QStringLiteral("%d"), QString::number(i));
    return QStringList{address, mac, mask, name}.join(QStringLiteral(" | "));
}

QStringList FleetRows(const QList<int> &devices, int unconfigured)
{
    QStringList rows;
    for (int i : devices)
        rows << FleetRow(i, unconfigured);
    return rows;
}

} // namespace

class TestDiscovery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void repliesBecomeRows_data();
    void repliesBecomeRows();
    void silenceIsReportedOnce_data();
    void silenceIsReportedOnce();
    void datagramThatIsNoReplyLeavesTheWait_data();
    void datagramThatIsNoReplyLeavesTheWait();
    void configuredRowOpensTheBrowser_data();
    void configuredRowOpensTheBrowser();
    void programEndsCleanlyOnTerminate_data();
    void programEndsCleanlyOnTerminate();
};

void TestDiscovery::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
    QVERIFY(QFileInfo(qEnvironmentVariable("ZENDRIKA_DEVICESIM")).isExecutable());
}

void TestDiscovery::cleanup()
{
    // Every test leaves the port free: a window left over would take the next test's datagrams.
    QVERIFY(!PortHeld());
}

void TestDiscovery::repliesBecomeRows_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("rows");
    // With one sender over one link the replies arrive in the order they were sent, so the
    // table's order is asserted; random delays leave only the set of rows to compare.
    QTest::addColumn<bool>("ordered");

    QTest::newRow("three devices, the first unconfigured")
        << QStringList{} << FleetRows({1, 2, 3}, 1) << true;
    QTest::newRow("twelve devices, three unconfigured")
        << QStringList{"--devices", "12", "--unconfigured", "3"}
        << FleetRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 3) << true;
    // Each device once within one search.
    QTest::newRow("one device answering twice")
        << QStringList{"--devices", "2", "--answer-twice"} << FleetRows({1, 2}, 1) << true;
    QTest::newRow("lower-case r") << QStringList{"--reply-letter", "r"} << FleetRows({1, 2, 3}, 1)
                                  << true;
    QTest::newRow("no terminator after the name")
        << QStringList{"--no-terminator"} << FleetRows({1, 2, 3}, 1) << true;
    QTest::newRow("magic letters in reverse order")
        << QStringList{"--reverse-magic"} << FleetRows({1, 2, 3}, 1) << true;
    QTest::newRow("all reply variants at once")
        << QStringList{"--reply-letter", "r", "--no-terminator", "--reverse-magic"}
        << FleetRows({1, 2, 3}, 1) << true;
    QTest::newRow("other MAC prefix, subnet and names")
        << QStringList{"--devices",      "3",
                       "--unconfigured", "0",
                       "--mac-prefix",   "0a:bc:de",
                       "--subnet",       "192.168.255",
                       "--name-pattern", "cam %d of the east wing"}
        << QStringList{FleetRow(1, 0, "0A:BC:DE", "cam %d of the east wing", "192.168.255"),
                       FleetRow(2, 0, "0A:BC:DE", "cam %d of the east wing", "192.168.255"),
                       FleetRow(3, 0, "0A:BC:DE", "cam %d of the east wing", "192.168.255")}
        << true;
    QTest::newRow("empty host names")
        << QStringList{"--devices", "2", "--name-pattern", ""}
        << QStringList{"0.0.0.0 | 02:5A:4B:00:00:01 | 0.0.0.0 | ",
                       "10.9.0.102 | 02:5A:4B:00:00:02 | 255.255.255.0 | "}
        << true;
    QTest::newRow("random delays")
        << QStringList{"--devices", "8", "--unconfigured", "2", "--delay-ms", "0-400"}
        << FleetRows({1, 2, 3, 4, 5, 6, 7, 8}, 2) << false;
}

void TestDiscovery::repliesBecomeRows()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, rows);
    QFETCH(bool, ordered);

    DeviceSimulator simulator;
    simulator.Start(arguments);
    if (QTest::currentTestFailed())
        return;
    MessageBoxRecorder messages;
    RealProgram program;
    QVERIFY(program.window->IsReceiving());
    program.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));

    QTest::mouseClick(Parts(*program.window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(*program.window).IPListBox), rows.size(), 5000);
    QTest::qWait(300); // room for a reply too many
    QStringList shown = TableRows(*program.window);
    if (!ordered) {
        shown.sort();
        rows.sort();
    }
    QCOMPARE(shown, rows);
    QVERIFY(!(program.window->Session().Waiting() != CommissioningSession::Wait::Nothing));
    QVERIFY(!Parts(*program.window).EditButton->isEnabled());
    QCOMPARE(messages.Titles(), QStringList{});

    // What reached the devices: the one search request, exactly its ten bytes.
    QCOMPARE(simulator.Received(), QList<QByteArray>{ToQByteArray(EncodeSearchRequest())});
    QCOMPARE(simulator.Received().value(0).toHex(' '), QByteArray("4b 65 73 74 72 6f 76 61 71 0a"));
}

void TestDiscovery::silenceIsReportedOnce_data()
{
    QTest::addColumn<bool>("simulatorRuns");
    QTest::newRow("nothing on the device side") << false;
    QTest::newRow("a simulator with no devices") << true;
}

void TestDiscovery::silenceIsReportedOnce()
{
    QFETCH(bool, simulatorRuns);
    DeviceSimulator simulator;
    if (simulatorRuns) {
        simulator.Start({"--devices", "0", "--unconfigured", "0"});
        if (QTest::currentTestFailed())
            return;
    }
    MessageBoxRecorder messages;
    QElapsedTimer clock;
    QList<qint64> shownAt;
    messages.OnShow([&](const ShownMessage &) { shownAt << clock.elapsed(); });
    RealProgram program;
    program.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));

    clock.start();
    QTest::mouseClick(Parts(*program.window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(messages.Messages().size(), 1, 4000);
    QCOMPARE(messages.Messages().front().text, NoDevicesText);
    QCOMPARE(messages.Messages().front().title, NoDeviceFoundTitle);
    QCOMPARE(messages.Messages().front().buttons, MessageButtons::Ok);
    QVERIFY2(shownAt.front() >= 1300, qPrintable(QString::number(shownAt.front())));
    QTest::qWait(2500);
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(Count(Parts(*program.window).IPListBox), 0);
    if (simulatorRuns)
        QCOMPARE(simulator.Received().size(), 1);
}

void TestDiscovery::datagramThatIsNoReplyLeavesTheWait_data()
{
    // Empty: the simulator's own foreign datagram; otherwise sent from the device side.
    QTest::addColumn<QByteArray>("datagram");
    QTest::newRow("the simulator's foreign datagram") << QByteArray();
    QTest::newRow("a search request of another copy") << ToQByteArray(EncodeSearchRequest());
    QByteArray set = "Kestrova";
    set += 's';
    set += char(25);
    set += QByteArray(15, '\0');
    QTest::newRow("a set request of another copy") << set;
    // The magic's first letter in the wrong case: the acceptance test fails.
    QTest::newRow("magic with a lower-case k")
        << QByteArray("kestrovaR\x1e") + QByteArray(20, '\x01');
}

void TestDiscovery::datagramThatIsNoReplyLeavesTheWait()
{
    QFETCH(QByteArray, datagram);
    DeviceSimulator simulator;
    simulator.Start({"--devices", "0", "--unconfigured", "0", "--foreign"});
    if (QTest::currentTestFailed())
        return;
    const int deviceSide = datagram.isEmpty() ? -1 : OpenDeviceSideSocket();
    QVERIFY(datagram.isEmpty() || deviceSide >= 0);
    const auto closeSocket = qScopeGuard([deviceSide] {
        if (deviceSide >= 0)
            ::close(deviceSide);
    });

    MessageBoxRecorder messages;
    RealProgram program;
    program.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));

    if (datagram.isEmpty()) {
        QTest::mouseClick(Parts(*program.window).SearchButton, Qt::LeftButton);
    } else {
        // Without the simulator's answer: a stand-in that sends nothing but the datagram.
        QCOMPARE(simulator.Stop(), 0);
        QTest::mouseClick(Parts(*program.window).SearchButton, Qt::LeftButton);
        QVERIFY((program.window->Session().Waiting() != CommissioningSession::Wait::Nothing));
        QVERIFY(BroadcastFrom(deviceSide, datagram));
    }
    // Only a reply answers a search: the silence of the devices is still reported, once.
    QTRY_COMPARE_WITH_TIMEOUT(messages.Titles(), QStringList{"No Device Found"}, 5000);
    QTest::qWait(1000);
    QCOMPARE(messages.Titles(), QStringList{"No Device Found"});
    QCOMPARE(Count(Parts(*program.window).IPListBox), 0);
}

void TestDiscovery::configuredRowOpensTheBrowser_data()
{
    QTest::addColumn<QString>("listName"); // the list the user clicks in
    QTest::addColumn<bool>("byEditButton");
    QTest::addColumn<int>("row");
    QTest::newRow("select in the address list, then Edit") << "IPListBox" << true << 1;
    QTest::newRow("select in the mask list, then Edit") << "SubNetListBox" << true << 3;
    QTest::newRow("double click in the host-name list") << "HostNameListBox" << false << 2;
    QTest::newRow("double click in the MAC list") << "MACListBox" << false << 3;
}

void TestDiscovery::configuredRowOpensTheBrowser()
{
    QFETCH(QString, listName);
    QFETCH(bool, byEditButton);
    QFETCH(int, row);
    DeviceSimulator simulator;
    simulator.Start({"--devices", "4"});
    if (QTest::currentTestFailed())
        return;
    MessageBoxRecorder messages;
    BrowserRecorder browser;
    RealProgram program;
    MainWindow &window = *program.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 4, 5000);

    auto *clicked = window.findChild<QListView *>(listName);
    QVERIFY(clicked != nullptr);
    ClickRow(clicked, row, !byEditButton);
    if (byEditButton) {
        QVERIFY(Parts(window).EditButton->isEnabled());
        QCOMPARE(CurrentRow(Parts(window).IPListBox), row);
        QTest::mouseClick(Parts(window).EditButton, Qt::LeftButton);
    }
    QCOMPARE(browser.opened, QStringList{QStringLiteral("http://10.9.0.10%1").arg(row + 1)});
    QVERIFY(!program.parameters->isVisible());
    for (QListView *list : {Parts(window).IPListBox, Parts(window).MACListBox,
                            Parts(window).SubNetListBox, Parts(window).HostNameListBox})
        QCOMPARE(CurrentRow(list), 0);
    QCOMPARE(messages.Titles(), QStringList{});
}

namespace {

// Runs a helper program to its end; false when it fails. Its standard output goes to `output`.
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

} // namespace

void TestDiscovery::programEndsCleanlyOnTerminate_data()
{
    QTest::addColumn<bool>("onXDisplay");
    // Offscreen no one can press Search; a search from a socket of our own makes the simulator
    // answer by broadcast to the program's port, so the program is taking a burst of replies.
    QTest::newRow("offscreen, while a burst of replies pours in") << false;
    // On a virtual X display Search is pressed as a user does; the replies are held back, so
    // the program's own search is outstanding with its response timer armed.
    QTest::newRow("on an X display, while its own search is outstanding") << true;
}

void TestDiscovery::programEndsCleanlyOnTerminate()
{
    QFETCH(bool, onXDisplay);
    const QString executable = qEnvironmentVariable("ZENDRIKA_EXE");
    QVERIFY2(QFileInfo(executable).isExecutable(), "ZENDRIKA_EXE names no built program");
    if (onXDisplay && (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
                       QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()))
        QSKIP("needs Xvfb and xdotool");

    DeviceSimulator simulator;
    simulator.Start(onXDisplay
                        ? QStringList{"--devices", "3", "--delay-ms", "1000"}
                        : QStringList{"--burst", "--devices", "20000", "--unconfigured", "0"});
    if (QTest::currentTestFailed())
        return;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess display;
    const auto stopDisplay = qScopeGuard([&display] {
        display.terminate();
        display.waitForFinished(5000);
    });
    if (onXDisplay) {
        // Xvfb picks a free display and writes its number to descriptor 3.
        const QString number = dir.filePath(QStringLiteral("display"));
        display.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "
                                      "3>'%1' 2>/dev/null")
                           .arg(number)});
        QVERIFY(display.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(number).size() > 0, 10000);
        QFile numberFile(number);
        QVERIFY(numberFile.open(QIODevice::ReadOnly));
        environment.insert(QStringLiteral("DISPLAY"), ':' + numberFile.readAll().trimmed());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("XAUTHORITY"));
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(executable, QStringList());
    QVERIFY(program.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(PortHeld() || program.state() != QProcess::Running, 10000);
    QVERIFY2(PortHeld(), "the program never bound its port");

    QUdpSocket trigger;
    if (onXDisplay) {
        QByteArray windows;
        QVERIFY2(RunTool(QStringLiteral("xdotool"),
                         {"search", "--sync", "--onlyvisible", "--name", "^Zendrika$"}, environment,
                         &windows),
                 "no window of the program on the display");
        const QString first = QString::fromLatin1(windows.split('\n').front());
        // No window manager: the focus is given directly. The activated window gives Search
        // the focus, and Space presses it.
        QVERIFY(RunTool(QStringLiteral("xdotool"), {"windowfocus", "--sync", first}, environment));
        QTest::qWait(300);
        QVERIFY(RunTool(QStringLiteral("xdotool"), {"key", "space"}, environment));
    } else {
        QTest::qWait(300); // its event loop runs by now
        // To the devices' subnet: this PC has no default route for 255.255.255.255 to take.
        QCOMPARE(trigger.writeDatagram(ToQByteArray(EncodeSearchRequest()),
                                       QHostAddress(QStringLiteral("10.9.0.255")), DiscoveryPort),
                 qint64{10});
    }
    QTRY_COMPARE_WITH_TIMEOUT(simulator.Received().size(), 1, 5000);
    QTest::qWait(100); // replies held back a second; the search times out after 1.5 s
    QCOMPARE(program.state(), QProcess::Running);

    program.terminate();
    // A message box shown on the way out would wait for a click and keep the program alive.
    QVERIFY2(program.waitForFinished(15000), "the program did not end within 15 s of SIGTERM");
    const QByteArray errors = program.readAllStandardError() + program.readAllStandardOutput();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    for (const char *word : {"QThread", "Destroyed while", "abort", "terminate called"})
        QVERIFY2(!errors.contains(word), errors.constData());
    QVERIFY(!PortHeld());
}

QTEST_MAIN(TestDiscovery)
#include "tst_discovery.moc"
