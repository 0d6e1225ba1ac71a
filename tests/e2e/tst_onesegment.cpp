// Two adapters of the PC cabled to one switched segment (netns-run.sh --layout bridged): every
// device hears the search twice and every answer reaches the PC on both adapters, yet each
// device is listed once.

#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include "app/window/mainwindow.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"

using namespace zendrika;
using namespace zendrika::test;

class TestOneSegment : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyDeviceOnce();
};

void TestOneSegment::initTestCase()
{
    if (!InsideTestNamespaces() || qgetenv("ZENDRIKA_NETNS_LAYOUT") != "bridged")
        QSKIP("needs the bridged namespaces of tests/support/netns-run.sh --layout bridged");
}

void TestOneSegment::everyDeviceOnce()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "4", "--unconfigured", "1"});
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 4, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(simulator.Received().size(), 2, 5000); // one request per adapter
    QTest::qWait(1000);
    const QStringList rows = TableRows(window);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), 4);
    QCOMPARE(messages.Titles(), QStringList{});
}

QTEST_MAIN(TestOneSegment)
#include "tst_onesegment.moc"
