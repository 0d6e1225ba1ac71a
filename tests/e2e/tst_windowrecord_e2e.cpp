// The window's record and Watch end to end: the real main window over the real socket layer in
// the "pc" namespace, the device simulator in "dev". A set made in the parameter dialog is in
// the record at the default place under XDG_DATA_HOME with its verdict; Watch greys a device
// switched off and shows it again when it is back, while a pulled cable (the link taken down
// inside the test namespaces) greys nothing: those rounds never left. Widgets are reached by
// their accessible names.

#include <QAction>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/devices/devicemodel.h"
#include "app/devices/devicetable.h"
#include "app/record/watchcontrol.h"
#include "app/record/windowrecord.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "protocol/textforms.h"
#include "record/recordplace.h"
#include "support/app/dialogdriver.h"
#include "support/app/listcells.h"
#include "support/app/memorysettings.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/named.h"
#include "support/app/typing.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// The cable of the devices' namespace, taken out or put back: the PC's adapter loses its carrier
// with it. Taking the link down drops the
// devices' default route of the layout (scripts/netns-lib.sh), which their replies take; the
// cable put back restores the layout as it was.
bool DeviceLink(bool up)
{
    const QString ns = qEnvironmentVariable("ZENDRIKA_DEVICE_NETNS");
    const QString state = up ? QStringLiteral("up") : QStringLiteral("down");
    if (QProcess::execute(QStringLiteral("ip"),
                          {QStringLiteral("-n"), ns, QStringLiteral("link"), QStringLiteral("set"),
                           QStringLiteral("zkdev"), state}) != 0)
        return false;
    return !up || QProcess::execute(QStringLiteral("ip"),
                                    {QStringLiteral("-n"), ns, QStringLiteral("route"),
                                     QStringLiteral("replace"), QStringLiteral("default"),
                                     QStringLiteral("dev"), QStringLiteral("zkdev")}) == 0;
}

} // namespace

class TestWindowRecordE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dialogsSetIsInTheRecord();
    void watchGreysADeviceSwitchedOffAndShowsItBack();
    void watchTakesAPulledCableForNoSilence();

private:
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<MemorySettings> m_settings;
};

void TestWindowRecordE2e::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
}

void TestWindowRecordE2e::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
    qputenv("XDG_DATA_HOME", m_data->path().toLocal8Bit());
    m_settings = std::make_unique<MemorySettings>();
}

void TestWindowRecordE2e::cleanup()
{
    DeviceLink(true);
    m_settings.reset();
    m_data.reset();
}

void TestWindowRecordE2e::dialogsSetIsInTheRecord()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "1", "--on-set", "adopt"});
    if (QTest::currentTestFailed())
        return;
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    ParameterDialog &dialog = *program.parameters;
    // As the program starts it without --record: the default place.
    window.UseRecord(WindowRecord::Open(RecordChoice{}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Named<QPushButton>(&window, QStringLiteral("Search")), Qt::LeftButton);
    QListView *names = Named<QListView>(&window, QStringLiteral("Host Name"));
    QVERIFY(names != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(Count(names), 2, 5000);

    WhenDialogShows(dialog, [&] {
        QWindow *keys = dialog.windowHandle();
        TypeText(keys, QStringLiteral("10.9.0.50"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("255.255.255.0"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("dev50"));
        QTest::mouseClick(Named<QPushButton>(&dialog, QStringLiteral("OK")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    });
    ClickRow(names, 0,
             true); // the unconfigured device comes first; blocks while the dialog is open
    QTRY_VERIFY_WITH_TIMEOUT(Text(names, 0) == QStringLiteral("dev50") ||
                                 Text(names, 1) == QStringLiteral("dev50"),
                             5000);
    QCOMPARE(messages.Titles(), QStringList{});

    const std::string path =
        m_data->filePath(QStringLiteral("Zendrika/record.sqlite")).toStdString();
    QCOMPARE(record::DefaultRecordPath(), path);
    record::RecordOptions options;
    options.path = path;
    const auto reader = record::Record::Open(options);
    QVERIFY(reader->CanRead());
    const std::vector<record::Act> acts = reader->Acts({});
    QCOMPARE(acts.size(), std::size_t{1});
    const record::Act &act = acts.front();
    QCOMPARE(act.face, std::string("window"));
    QCOMPARE(DeviceMacText(act.mac), std::string("02:5A:4B:00:00:01"));
    QCOMPARE(DottedDecimalText(act.addressBefore), std::string("0.0.0.0"));
    QCOMPARE(act.nameBefore, std::string("node1"));
    QCOMPARE(DottedDecimalText(act.address), std::string("10.9.0.50"));
    QCOMPARE(act.hostName, std::string("dev50"));
    QCOMPARE(act.adapter, std::string("zkpc"));
    QCOMPARE(act.check, std::string("not checked"));
    QCOMPARE(act.verdict.value_or("none"), std::string("configured"));
    // The device's acknowledgement is in the record at once: the next search marks it neither.
    QTRY_COMPARE_WITH_TIMEOUT(reader->DevicesByMac().at(act.mac).last.address,
                              (record::Ipv4{10, 9, 0, 50}), 5000);
}

void TestWindowRecordE2e::watchGreysADeviceSwitchedOffAndShowsItBack()
{
    auto simulator = std::make_unique<DeviceSimulator>();
    simulator->Start({"--devices", "1"});
    if (QTest::currentTestFailed())
        return;
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    window.UseRecord(WindowRecord::Open(RecordChoice{}));
    auto *watch = window.findChild<WatchControl *>();
    QVERIFY(watch != nullptr);
    watch->SetIntervalSeconds(WatchControl::MinimumSeconds);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    watch->WatchAction()->trigger();
    DeviceModel *model = window.findChild<DeviceTable *>()->Model();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, 5000);
    const auto missing = [model] {
        return model->data(model->index(0, 0), DeviceModel::MissingRole).toBool();
    };

    simulator.reset();
    // Three rounds at most, each 2 s apart and judged 1.8 s after it left.
    QTRY_VERIFY_WITH_TIMEOUT(missing(), 3 * 2000 + 2500);
    QCOMPARE(model->rowCount(), 1);
    QVERIFY(model->data(model->index(0, 0), Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("not answering since ")));

    simulator = std::make_unique<DeviceSimulator>();
    simulator->Start({"--devices", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(!missing(), 3 * 2000 + 2500);
    watch->WatchAction()->trigger();
    QCOMPARE(messages.Titles(), QStringList{});
}

void TestWindowRecordE2e::watchTakesAPulledCableForNoSilence()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "1"});
    if (QTest::currentTestFailed())
        return;
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    window.UseRecord(WindowRecord::Open(RecordChoice{}));
    auto *watch = window.findChild<WatchControl *>();
    watch->SetIntervalSeconds(WatchControl::MinimumSeconds);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    watch->WatchAction()->trigger();
    DeviceModel *model = window.findChild<DeviceTable *>()->Model();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 1, 5000);
    bool greyed = false;
    QObject::connect(model, &QAbstractItemModel::dataChanged, model, [&] {
        greyed = greyed || model->data(model->index(0, 0), DeviceModel::MissingRole).toBool();
    });

    // Out for longer than the two rounds that make an outage, then in for three rounds.
    QVERIFY(DeviceLink(false));
    QTest::qWait(3 * 2000);
    QVERIFY(DeviceLink(true));
    QTest::qWait(3 * 2000);
    QVERIFY(!greyed);
    QCOMPARE(model->rowCount(), 1);
    watch->WatchAction()->trigger();
    QCOMPARE(messages.Titles(), QStringList{});
}

QTEST_MAIN(TestWindowRecordE2e)
#include "tst_windowrecord_e2e.moc"
