// The window's Watch under a flood of MACs never heard before, end to end: the real main window
// over the real socket layer in the "pc" namespace, the device simulator in "dev". Once the flood
// has brought more devices than the table holds, two real devices that come and answer every
// round are listed among the rows kept, found by the filter typed in and opened by Edit.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include "app/devices/devicemodel.h"
#include "app/devices/devicetable.h"
#include "app/record/watchcontrol.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "support/app/dialogdriver.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/memorysettings.h"
#include "support/app/messageboxrecorder.h"

using namespace zendrika;
using namespace zendrika::test;

class TestWatchBound : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!InsideTestNamespaces())
            QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
    }
    void realDevicesPastTheFullTableAreFoundAndEdited();
};

void TestWatchBound::realDevicesPastTheFullTableAreFoundAndEdited()
{
    MemorySettings settings;
    MessageBoxRecorder messages;
    auto flood = std::make_unique<DeviceSimulator>();
    flood->Start({"--devices", "0", "--unconfigured", "0", "--fresh-macs", "12000", "--burst"});
    if (QTest::currentTestFailed())
        return;
    RealProgram program;
    MainWindow &w = *program.window;
    auto *watch = w.findChild<WatchControl *>();
    watch->SetIntervalSeconds(WatchControl::MinimumSeconds);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    DeviceModel *model = Parts(w).Table->Model();
    qint64 listed = 0;
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [&listed](const QModelIndex &, int first, int last) { listed += last - first + 1; });
    watch->WatchAction()->trigger();
    // More devices than the table holds, in rounds of a few thousand each.
    QTRY_VERIFY_WITH_TIMEOUT(listed > DeviceTable::MaxRows + 8192, 120000);

    // The real devices come, among the flood.
    flood.reset();
    DeviceSimulator devices;
    devices.Start({"--devices", "2", "--unconfigured", "1", "--fresh-macs", "12000", "--burst"});
    if (QTest::currentTestFailed())
        return;
    const qint64 before = listed;
    QTRY_VERIFY_WITH_TIMEOUT(listed > before + 12000, 20000);
    QVERIFY(model->rowCount() <= DeviceTable::MaxRows);

    QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Parts(w).FilterEdit, QStringLiteral("node"));
    QListView *names = Parts(w).HostNameListBox;
    QTRY_COMPARE(Count(names), 2);
    QCOMPARE(QSet<QString>({Text(names, 0), Text(names, 1)}),
             QSet<QString>({QStringLiteral("node1"), QStringLiteral("node2")}));
    QVERIFY(Parts(w).ShownCount->text().startsWith(QStringLiteral("2 of ")));

    // Edit on the unconfigured one opens the dialog with its MAC; the watch waits meanwhile.
    QString mac;
    WhenDialogShows(*program.parameters, [&] {
        mac = program.parameters->MACAddrEdit->text();
        QTest::mouseClick(program.parameters->CancelButton, Qt::LeftButton);
    });
    const int row = FindRow(names, QStringLiteral("node1"));
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, RowRect(names, row).center());
    QTest::mouseClick(Parts(w).EditButton, Qt::LeftButton);
    QTRY_VERIFY(!program.parameters->isVisible());
    QCOMPARE(mac, QStringLiteral("02:5A:4B:00:00:01"));
    watch->WatchAction()->trigger();
    QCOMPARE(messages.Titles(), QStringList{});
}

QTEST_MAIN(TestWatchBound)
#include "tst_watchbound.moc"
