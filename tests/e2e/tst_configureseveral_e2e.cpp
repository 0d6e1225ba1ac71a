// Configure Several end to end on the commissioning network, whose cable has a squatter at
// 10.9.0.77: the real window and dialog over the real socket layer and the kernel's ARP, eight
// unconfigured devices from the simulator chosen with Ctrl+clicks, the range typed and started
// with real keys and clicks. Every chosen device takes its planned address and name, none the
// squatted one, and the window's new search lists them so. An entry edited after Preview sends
// nothing until it is previewed again, and then only the new plan. A plan file read with Load
// Plan shows its squatted and unlisted rows as skipped, and every other device takes its row.

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/devices/devicetable.h"
#include "app/dialogs/configureseveral.h"
#include "app/dialogs/octetfield.h"
#include "app/record/windowrecord.h"
#include "app/window/mainwindow.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "protocol/datagram.h"
#include "protocol/textforms.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/typing.h"

using namespace zendrika;
using namespace zendrika::test;

class TestConfigureSeveralEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyChosenDeviceConfiguredPastTheSquatter();
    void closingDuringARunAwaitsWhatIsOutstanding();
    void editAfterPreviewSendsOnlyTheNewPlan();
    void aPlanFileGivesEachDeviceItsRow();

private:
    // Searches, chooses every unconfigured row with Ctrl+clicks and opens Configure Several on
    // them with a checked preview of 10.9.0.100 on, lab{n}; nullptr on failure.
    ConfigureSeveralDialog *PreviewAll(MainWindow &w, int devices);
};

namespace {

// Searches, chooses every unconfigured device with a click and Ctrl+clicks, and opens Configure
// Several; null on a failure.
ConfigureSeveralDialog *OpenForUnconfigured(MainWindow &w, int listed, int unconfigured)
{
    QTest::mouseClick(Parts(w).SearchButton, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return Count(Parts(w).IPListBox) == listed; }, 10000))
        return nullptr;
    QList<int> rows;
    for (int row = 0; row < Count(Parts(w).IPListBox); ++row) {
        if (Text(Parts(w).IPListBox, row) == QStringLiteral("0.0.0.0"))
            rows.append(row);
    }
    if (rows.size() != unconfigured)
        return nullptr;
    QListView *list = Parts(w).MACListBox;
    for (int i = 0; i < rows.size(); ++i) {
        list->scrollTo(CellIndex(list, rows[i]));
        const QPoint at = list->viewport()->mapTo(&w, RowRect(list, rows[i]).center());
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton,
                          i == 0 ? Qt::NoModifier : Qt::ControlModifier, at);
    }
    if (Parts(w).Table->SelectedRows().size() != static_cast<std::size_t>(unconfigured))
        return nullptr;
    QTest::mouseClick(Parts(w).SeveralButton, Qt::LeftButton);
    auto *dialog = w.findChild<ConfigureSeveralDialog *>();
    return dialog != nullptr && QTest::qWaitForWindowActive(dialog) ? dialog : nullptr;
}

// Ctrl+A in the first octet, the address, Tab, the mask, Tab, Ctrl+A, the pattern.
void TypeEntry(ConfigureSeveralDialog &dialog, const QString &first, const QString &mask,
               const QString &pattern)
{
    QWindow *window = dialog.windowHandle();
    QTest::mouseClick(dialog.FirstEdits[0], Qt::LeftButton);
    QTRY_VERIFY(dialog.FirstEdits[0]->hasFocus());
    PressKey(window, Qt::Key_A, Qt::ControlModifier);
    TypeText(window, first);
    PressKey(window, Qt::Key_Tab);
    TypeText(window, mask);
    PressKey(window, Qt::Key_Tab);
    PressKey(window, Qt::Key_A, Qt::ControlModifier);
    TypeText(window, pattern);
}

// The address and host name of every set request the simulator received.
QStringList SetRequestsReceived(const DeviceSimulator &simulator)
{
    QStringList requests;
    for (const QByteArray &datagram : simulator.Received()) {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(datagram.constData());
        const auto size = static_cast<std::size_t>(datagram.size());
        if (ClassifyRequest(bytes, size) != RequestKind::Set || size < 25)
            continue;
        // After the magic, the letter, the length and the MAC: the address, the mask, the name
        // and its terminating zero.
        requests << QStringLiteral("%1.%2.%3.%4 %5")
                        .arg(bytes[16])
                        .arg(bytes[17])
                        .arg(bytes[18])
                        .arg(bytes[19])
                        .arg(QString::fromLatin1(datagram.mid(24).chopped(1)));
    }
    requests.sort();
    return requests;
}

} // namespace

void TestConfigureSeveralEndToEnd::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
}

void TestConfigureSeveralEndToEnd::everyChosenDeviceConfiguredPastTheSquatter()
{
    MessageBoxRecorder messages;
    DeviceSimulator simulator;
    simulator.Start({"--devices", "10", "--unconfigured", "8", "--delay-ms", "100-300"});
    RealProgram program(true);
    MainWindow &w = *program.window;
    QTemporaryDir recordDir;
    RecordChoice record;
    record.file = recordDir.filePath(QStringLiteral("record.sqlite")).toStdString();
    w.UseRecord(WindowRecord::Open(record));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    QTest::mouseClick(Parts(w).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(w).IPListBox), 10, 10000);
    QList<int> unconfigured;
    for (int row = 0; row < Count(Parts(w).IPListBox); ++row) {
        if (Text(Parts(w).IPListBox, row) == QStringLiteral("0.0.0.0"))
            unconfigured.append(row);
    }
    QCOMPARE(unconfigured.size(), 8);
    const auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
        QListView *list = Parts(w).MACListBox;
        const QPoint at = list->viewport()->mapTo(&w, RowRect(list, row).center());
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, modifiers, at);
    };
    for (int i = 0; i < unconfigured.size(); ++i) {
        Parts(w).MACListBox->scrollTo(CellIndex(Parts(w).MACListBox, unconfigured[i]));
        clickRow(unconfigured[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    QCOMPARE(Parts(w).Table->SelectedRows().size(), std::size_t{8});
    QVERIFY(Parts(w).SeveralButton->isEnabled());
    QTest::mouseClick(Parts(w).SeveralButton, Qt::LeftButton);

    auto *dialog = w.findChild<ConfigureSeveralDialog *>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QSignalSpy ready(dialog, &ConfigureSeveralDialog::PreviewReady);
    QSignalSpy ended(dialog, &ConfigureSeveralDialog::RunEnded);
    QWindow *window = dialog->windowHandle();
    // A click into the first octet, Ctrl+A, then the address.
    QTest::mouseClick(dialog->FirstEdits[0], Qt::LeftButton);
    QTRY_VERIFY(dialog->FirstEdits[0]->hasFocus());
    PressKey(window, Qt::Key_A, Qt::ControlModifier);
    TypeText(window, QStringLiteral("10.9.0.72"));
    PressKey(window, Qt::Key_Tab);
    TypeText(window, QStringLiteral("255.255.255.0"));
    PressKey(window, Qt::Key_Tab);
    PressKey(window, Qt::Key_A, Qt::ControlModifier);
    TypeText(window, QStringLiteral("lab{n}"));
    PressKey(window, Qt::Key_Tab); // Preview, pressed with Space
    PressKey(window, Qt::Key_Space);
    QVERIFY(ready.wait(30000) || dialog->Checked());
    QVERIFY(dialog->Plan().Ready());
    QVERIFY(dialog->StartButton->isEnabled());
    QTest::mouseClick(dialog->StartButton, Qt::LeftButton);
    QVERIFY(ended.wait(20000));
    QCOMPARE(dialog->Summary->text(), QStringLiteral("8 of 8 devices configured."));
    QVERIFY(messages.Messages().isEmpty());

    // The window's new search shows every device with its new address, none with the squatter's.
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(w).IPListBox), 10, 10000);
    QStringList addresses;
    for (int row = 0; row < Count(Parts(w).IPListBox); ++row) {
        const QString name = Text(Parts(w).HostNameListBox, row);
        if (name.startsWith(QStringLiteral("lab")))
            addresses << Text(Parts(w).IPListBox, row);
    }
    QCOMPARE(addresses.size(), 8);
    QVERIFY(!addresses.contains(QStringLiteral("10.9.0.77")));
    QVERIFY(!addresses.contains(QStringLiteral("0.0.0.0")));
    addresses.removeDuplicates();
    QCOMPARE(addresses.size(), 8);
    QTest::mouseClick(dialog->CloseButton, Qt::LeftButton);

    // Each request is an act of the record, with the wire's word before it and its verdict.
    record::RecordOptions options;
    options.path = *record.file;
    const std::vector<record::Act> acts = record::Record::Open(options)->Acts({});
    QCOMPARE(acts.size(), std::size_t{8});
    for (const record::Act &act : acts) {
        QCOMPARE(act.face, std::string("configure-several"));
        QCOMPARE(act.check, std::string("free"));
        QCOMPARE(act.verdict.value_or("none"), std::string("configured"));
        QCOMPARE(DottedDecimalText(act.addressBefore), std::string("0.0.0.0"));
        QVERIFY(addresses.contains(QString::fromStdString(DottedDecimalText(act.address))));
    }
}

ConfigureSeveralDialog *TestConfigureSeveralEndToEnd::PreviewAll(MainWindow &w, int devices)
{
    ConfigureSeveralDialog *dialog = OpenForUnconfigured(w, devices, devices);
    if (dialog == nullptr)
        return nullptr;
    QSignalSpy ready(dialog, &ConfigureSeveralDialog::PreviewReady);
    TypeEntry(*dialog, QStringLiteral("10.9.0.100"), QStringLiteral("255.255.255.0"),
              QStringLiteral("lab{n}"));
    PressKey(dialog->windowHandle(), Qt::Key_Tab);
    PressKey(dialog->windowHandle(), Qt::Key_Space);
    if (!(ready.wait(30000) || dialog->Checked()) || !dialog->Plan().Ready())
        return nullptr;
    return dialog;
}

void TestConfigureSeveralEndToEnd::closingDuringARunAwaitsWhatIsOutstanding()
{
    // 20 devices, each answering after 1.5 s: the first 16 requests are out when the window is
    // closed, the last 4 never go. The program checks the range as the real one does: without a
    // check every planned address is unchecked, and Start would rightly ask about it.
    MessageBoxRecorder messages;
    DeviceSimulator simulator;
    simulator.Start({"--devices", "20", "--unconfigured", "20", "--ack-delay-ms", "1500"});
    RealProgram program(true);
    MainWindow &w = *program.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ConfigureSeveralDialog *dialog = PreviewAll(w, 20);
    QVERIFY(dialog != nullptr);
    QSignalSpy ended(dialog, &ConfigureSeveralDialog::RunEnded);
    QTest::mouseClick(dialog->StartButton, Qt::LeftButton);
    QTRY_COMPARE(CountCommand(simulator.Received(), Command::Set), 16);

    // Closed as Exit and the termination signals close it: the window stays while the 16 are
    // awaited, the dialog shows them come in, and then it goes.
    w.close();
    QVERIFY(w.isVisible());
    QVERIFY(dialog->Running());
    QVERIFY(ended.wait(10000));
    QTRY_VERIFY(!w.isVisible());
    QStringList results;
    for (int row = 0; row < dialog->PlanTable->rowCount(); ++row)
        results << dialog->PlanTable->item(row, dialog->PlanTable->columnCount() - 1)->text();
    QCOMPARE(results.count(QStringLiteral("configured")), 16);
    QCOMPARE(results.count(QStringLiteral("not sent")), 4);
    QCOMPARE(CountCommand(simulator.Received(), Command::Set), 16);
    QCOMPARE(messages.Titles().join(QLatin1Char('|')), QString());
}

// Preview 10.9.0.70 and lab{n}, then 10.9.0.200 and cab2-{n:03} typed over them: Start stays
// disabled and sends nothing, and after a new Preview only the new plan goes out.
void TestConfigureSeveralEndToEnd::editAfterPreviewSendsOnlyTheNewPlan()
{
    MessageBoxRecorder messages;
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "3"});
    RealProgram program(true);
    MainWindow &w = *program.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ConfigureSeveralDialog *dialog = OpenForUnconfigured(w, 3, 3);
    QVERIFY(dialog);
    QSignalSpy ready(dialog, &ConfigureSeveralDialog::PreviewReady);
    QSignalSpy ended(dialog, &ConfigureSeveralDialog::RunEnded);
    TypeEntry(*dialog, QStringLiteral("10.9.0.70"), QStringLiteral("255.255.255.0"),
              QStringLiteral("lab{n}"));
    QTest::mouseClick(dialog->PreviewButton, Qt::LeftButton);
    QVERIFY(ready.wait(30000) || dialog->Checked());
    QVERIFY(dialog->StartButton->isEnabled());

    TypeEntry(*dialog, QStringLiteral("10.9.0.200"), QStringLiteral("255.255.255.0"),
              QStringLiteral("cab2-{n:03}"));
    QVERIFY(!dialog->StartButton->isEnabled());
    QTest::mouseClick(dialog->StartButton, Qt::LeftButton);
    QTest::qWait(500);
    QCOMPARE(SetRequestsReceived(simulator), QStringList());
    QCOMPARE(ended.count(), 0);

    ready.clear();
    QTest::mouseClick(dialog->PreviewButton, Qt::LeftButton);
    QVERIFY(ready.wait(30000) || dialog->Checked());
    QVERIFY(dialog->StartButton->isEnabled());
    QTest::mouseClick(dialog->StartButton, Qt::LeftButton);
    QVERIFY(ended.wait(20000));
    QCOMPARE(dialog->Summary->text(), QStringLiteral("3 of 3 devices configured."));
    QCOMPARE(SetRequestsReceived(simulator),
             (QStringList{"10.9.0.200 cab2-001", "10.9.0.201 cab2-002", "10.9.0.202 cab2-003"}));
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(w).IPListBox), 3, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(FindRow(Parts(w).HostNameListBox, QStringLiteral("cab2-003")) >= 0,
                             10000);
    QTest::mouseClick(dialog->CloseButton, Qt::LeftButton);
    QVERIFY2(messages.Messages().isEmpty(), qPrintable(messages.Titles().join(", ")));
}

void TestConfigureSeveralEndToEnd::aPlanFileGivesEachDeviceItsRow()
{
    MessageBoxRecorder messages;
    DeviceSimulator simulator;
    simulator.Start({"--devices", "4", "--unconfigured", "4"});
    RealProgram program(true);
    MainWindow &w = *program.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ConfigureSeveralDialog *dialog = OpenForUnconfigured(w, 4, 4);
    QVERIFY(dialog);
    QCOMPARE(dialog->LoadPlanButton->accessibleName(), QStringLiteral("Load Plan..."));

    // Device 2's row gives the squatter's address; the last row names a device not listed.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("cabinet.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFName,MAC,IP,Mask\r\n"
               "plan-1,02:5A:4B:00:00:01,10.9.0.121,255.255.255.0\r\n"
               "plan-2,02:5A:4B:00:00:02,10.9.0.77,255.255.255.0\r\n"
               "\"plan, 3\",02:5A:4B:00:00:03,10.9.0.123,255.255.255.0\r\n"
               "plan-4,02:5A:4B:00:00:04,10.9.0.124,255.255.255.0\r\n"
               "plan-9,02:5A:4B:00:00:09,10.9.0.129,255.255.255.0\r\n");
    file.close();
    QSignalSpy ready(dialog, &ConfigureSeveralDialog::PreviewReady);
    QSignalSpy ended(dialog, &ConfigureSeveralDialog::RunEnded);
    QVERIFY(dialog->LoadPlan(file.fileName()));
    QVERIFY(ready.wait(30000) || dialog->PlanFileChecks().size() == 5);
    QCOMPARE(dialog->PlanFileChecks().size(), std::size_t{5});
    QCOMPARE(dialog->PlanFileChecks()[1].check, RowCheck::InUse);
    QCOMPARE(dialog->PlanFileChecks()[4].check, RowCheck::NotFound);

    // The three rows to send first, then the two skipped, each with its check.
    QCOMPARE(dialog->PlanTable->rowCount(), 5);
    QStringList verdicts;
    for (int row = 0; row < 5; ++row)
        verdicts << dialog->PlanTable->item(row, 5)->text();
    QCOMPARE(verdicts.mid(0, 3), (QStringList{"free", "free", "free"}));
    QVERIFY2(verdicts[3].startsWith("in use by ") && verdicts[3].contains("another host"),
             qPrintable(verdicts[3]));
    QCOMPARE(verdicts[4], QStringLiteral("not listed"));
    QCOMPARE(dialog->PlanTable->item(3, 2)->text(), QStringLiteral("10.9.0.77"));

    QVERIFY(dialog->StartButton->isEnabled());
    QTest::mouseClick(dialog->StartButton, Qt::LeftButton);
    QVERIFY(ended.wait(20000));
    QCOMPARE(dialog->Summary->text(), QStringLiteral("3 of 3 devices configured."));
    QCOMPARE(SetRequestsReceived(simulator),
             (QStringList{"10.9.0.121 plan-1", "10.9.0.123 plan, 3", "10.9.0.124 plan-4"}));
    QTRY_VERIFY_WITH_TIMEOUT(FindRow(Parts(w).HostNameListBox, QStringLiteral("plan-4")) >= 0,
                             10000);
    QCOMPARE(Text(Parts(w).IPListBox, FindRow(Parts(w).HostNameListBox, QStringLiteral("plan-1"))),
             QStringLiteral("10.9.0.121"));
    QCOMPARE(Text(Parts(w).IPListBox, FindRow(Parts(w).HostNameListBox, QStringLiteral("plan, 3"))),
             QStringLiteral("10.9.0.123"));
    QTest::mouseClick(dialog->CloseButton, Qt::LeftButton);
    QVERIFY2(messages.Messages().isEmpty(), qPrintable(messages.Titles().join(", ")));
}

QTEST_MAIN(TestConfigureSeveralEndToEnd)
#include "tst_configureseveral_e2e.moc"
