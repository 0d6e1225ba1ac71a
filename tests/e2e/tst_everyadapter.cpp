// Finding and configuring devices on every adapter of a technician's laptop, end to end: the real
// main window and parameter dialog over the real socket layer in the "pc" namespace, whose uplink
// wan0 holds the default route (one device behind it), lab0 10.9.0.1/24 leads to three devices
// (one unconfigured) and lab1, without any IPv4 address, to two more (one unconfigured). Each
// fleet is a device simulator in its own namespace (netns-run.sh --layout laptop).

#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QtTest>
#include <functional>

#include "app/dialogs/parameterform.h"
#include "app/window/mainwindow.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "protocol/datagram.h"
#include "support/app/dialogdriver.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/typing.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// The rows that a fleet's MAC prefix names, with the adapter each row says it came in on.
QMultiMap<QString, QString> AdaptersByPrefix(const MainWindow &window)
{
    QMultiMap<QString, QString> adapters;
    for (int row = 0; row < Count(Parts(window).MACListBox); ++row)
        adapters.insert(Text(Parts(window).MACListBox, row).left(8),
                        ToolTip(Parts(window).IPListBox, row));
    return adapters;
}

} // namespace

class TestEveryAdapter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyDeviceOnceOnEveryAdapter();
    void configureTheDeviceBehindLab0();

private:
    DeviceSimulator *m_uplink = nullptr;
    DeviceSimulator *m_lab0 = nullptr;
    DeviceSimulator *m_lab1 = nullptr;
};

void TestEveryAdapter::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("ZENDRIKA_DEVICE2_NETNS"))
        QSKIP("needs the laptop namespaces of tests/support/netns-run.sh --layout laptop");
}

void TestEveryAdapter::init()
{
    m_uplink = new DeviceSimulator;
    m_uplink->Start({"--devices", "1", "--unconfigured", "0", "--mac-prefix", "02:5A:01",
                     "--subnet", "192.168.50", "--name-pattern", "office%d"},
                    "ZENDRIKA_UPLINK_NETNS");
    m_lab0 = new DeviceSimulator;
    m_lab0->Start({"--devices", "3", "--unconfigured", "1"});
    m_lab1 = new DeviceSimulator;
    m_lab1->Start({"--devices", "2", "--unconfigured", "1", "--mac-prefix", "02:5A:02", "--subnet",
                   "10.30.0", "--name-pattern", "far%d"},
                  "ZENDRIKA_DEVICE2_NETNS");
}

void TestEveryAdapter::cleanup()
{
    delete m_uplink;
    delete m_lab0;
    delete m_lab1;
    m_uplink = m_lab0 = m_lab1 = nullptr;
}

void TestEveryAdapter::everyDeviceOnceOnEveryAdapter()
{
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 6, 5000);
    QTest::qWait(1000); // past the search's wait: nothing more comes, nothing is listed twice
    const QStringList rows = TableRows(window);
    QCOMPARE(rows.size(), 6);
    QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), 6);
    QCOMPARE(messages.Titles(), QStringList{});

    const QMultiMap<QString, QString> adapters = AdaptersByPrefix(window);
    QCOMPARE(adapters.values("02:5A:01"), QStringList{"on wan0"});
    QCOMPARE(adapters.values("02:5A:4B"), QStringList(3, "on lab0"));
    QCOMPARE(adapters.values("02:5A:02"), QStringList(2, "on lab1"));
    // One search request reached each fleet, each out of its own adapter.
    for (DeviceSimulator *fleet : {m_uplink, m_lab0, m_lab1})
        QCOMPARE(fleet->Received(), QList<QByteArray>{ToQByteArray(EncodeSearchRequest())});
}

void TestEveryAdapter::configureTheDeviceBehindLab0()
{
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    ParameterDialog &dialog = *program.parameters;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 6, 5000);
    const int row = RowOf(window, QStringLiteral("02:5A:4B:00:00:01"));
    QVERIFY(row >= 0);
    QCOMPARE(Text(Parts(window).IPListBox, row), QStringLiteral("0.0.0.0"));

    bool driven = false;
    WhenDialogShows(dialog, [&] {
        QWindow *keys = dialog.windowHandle();
        QVERIFY(keys != nullptr);
        TypeText(keys, QStringLiteral("10.9.0.50"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("255.255.255.0"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("dev50"));
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        // The device agrees: the dialog closes, with no question asked on the way (lab0 is the
        // device's adapter, whatever the PC panel shows first).
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
        driven = true;
    });
    ClickRow(Parts(window).HostNameListBox, row, true);
    QVERIFY(driven);
    QCOMPARE(messages.Titles(), QStringList{});

    QTRY_VERIFY_WITH_TIMEOUT(
        TableRows(window).contains("10.9.0.50 | 02:5A:4B:00:00:01 | 255.255.255.0 | dev50"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 6, 5000);
    // The set request went out of lab0 only: never on the uplink, nor to the other cable.
    QCOMPARE(CountCommand(m_lab0->Received(), Command::Set), 1);
    QCOMPARE(CountCommand(m_uplink->Received(), Command::Set), 0);
    QCOMPARE(CountCommand(m_lab1->Received(), Command::Set), 0);
    QCOMPARE(CountCommand(m_uplink->Received(), Command::Search),
             2); // the first search and the one after
}

QTEST_MAIN(TestEveryAdapter)
#include "tst_everyadapter.moc"
