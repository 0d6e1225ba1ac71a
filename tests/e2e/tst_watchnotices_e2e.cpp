// Watch's notifications end to end: the real main window over the real socket layer in the "pc"
// namespace, the device simulator in "dev", and a stand-in notification daemon on a session bus
// of the test's own. A device that joins while Watch runs is told, its markup-laden name
// escaped for a daemon that reads markup; clicking the notification brings the window with the
// device selected. With View > Notify While Watching off (by keyboard), nothing is told, and
// that is remembered.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "app/devices/devicemodel.h"
#include "app/devices/devicetable.h"
#include "app/record/watchcontrol.h"
#include "app/record/windowrecord.h"
#include "e2e/devicesimulator.h"
#include "e2e/fakenotifications.h"
#include "e2e/realprogram.h"
#include "protocol/textforms.h"
#include "support/app/memorysettings.h"
#include "support/app/messageboxrecorder.h"

using namespace zendrika;
using namespace zendrika::test;

class TestWatchNoticesE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void deviceJoiningIsTold();
    void noneWhenTurnedOff();

private:
    // The window watching every two seconds, over a fresh record.
    void StartWatching(RealProgram &program);
    FakeNotifications m_daemon;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<MemorySettings> m_settings;
};

void TestWatchNoticesE2e::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
    QVERIFY2(m_daemon.Start(), "no session bus of the test's own (dbus-daemon)");
}

void TestWatchNoticesE2e::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
    qputenv("XDG_DATA_HOME", m_data->path().toLocal8Bit());
    m_settings = std::make_unique<MemorySettings>();
    m_daemon.shown.clear();
}

void TestWatchNoticesE2e::cleanup()
{
    m_settings.reset(); // before the next test's: each puts back the store it found
    m_data.reset();
}

void TestWatchNoticesE2e::StartWatching(RealProgram &program)
{
    MainWindow &window = *program.window;
    window.UseRecord(WindowRecord::Open(RecordChoice{}));
    auto *watch = window.findChild<WatchControl *>();
    QVERIFY(watch != nullptr);
    watch->SetIntervalSeconds(WatchControl::MinimumSeconds);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    watch->WatchAction()->trigger();
}

void TestWatchNoticesE2e::deviceJoiningIsTold()
{
    MessageBoxRecorder messages;
    RealProgram program;
    StartWatching(program);
    // A round or two with nobody there: nothing to tell.
    QTest::qWait(2500);
    QCOMPARE(m_daemon.shown.size(), 0);

    QTemporaryDir dir;
    QFile names(dir.filePath("names"));
    QVERIFY(names.open(QIODevice::WriteOnly));
    names.write("<b>press</b>&1\nnode2\n");
    names.close();
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "0", "--names", names.fileName()});
    QTRY_COMPARE_WITH_TIMEOUT(m_daemon.shown.size(), 1, 8000);
    const ShownNotification told = m_daemon.shown.front();
    QCOMPARE(told.appName, QString("Zendrika"));
    QCOMPARE(told.summary, QString("2 new devices on zkpc"));
    QVERIFY2(told.body.contains("&lt;b&gt;press&lt;/b&gt;&amp;1  10.9.0.101  02:5A:4B:00:00:01"),
             qPrintable(told.body));
    QVERIFY2(told.body.contains("node2  10.9.0.102  02:5A:4B:00:00:02"), qPrintable(told.body));
    QVERIFY(told.actions.contains("default"));
    // The same devices next round are not news.
    QTest::qWait(2500);
    QCOMPARE(m_daemon.shown.size(), 1);

    MainWindow &window = *program.window;
    window.showMinimized();
    m_daemon.Click(told.id);
    DeviceTable *table = window.findChild<DeviceTable *>();
    QTRY_COMPARE_WITH_TIMEOUT(table->SelectedRows().size(), std::size_t(1), 5000);
    QCOMPARE(table->Row(table->SelectedRows().front())->record.mac,
             (MacAddress{0x02, 0x5A, 0x4B, 0x00, 0x00, 0x01}));
    QVERIFY(!window.isMinimized());
    QCOMPARE(messages.Titles(), QStringList{});
}

void TestWatchNoticesE2e::noneWhenTurnedOff()
{
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    StartWatching(program);
    // View > Notify While Watching, by keyboard.
    QTest::keyClick(window.windowHandle(), Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_N);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QCOMPARE(m_settings->values.value("watch/notify"), QString("off"));

    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "0"});
    DeviceModel *model = window.findChild<DeviceTable *>()->Model();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, 8000);
    QTest::qWait(2500);
    QCOMPARE(m_daemon.shown.size(), 0);
    QCOMPARE(messages.Titles(), QStringList{});
}

QTEST_MAIN(TestWatchNoticesE2e)
#include "tst_watchnotices_e2e.moc"
