// Giving an unconfigured device its address end to end: the real main window and parameter
// dialog over the real socket layer in the "pc" namespace (10.9.0.1/24), the device simulator in
// the "dev" namespace taking the set request and answering as told, the user's part played with
// real key and mouse events from inside the dialog's modal loop.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <unistd.h>

#include "app/dialogs/parameterform.h"
#include "app/session/commissioningsession.h"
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

const QString NetworkProblemText = QStringLiteral("Network problem.  Please try again.");
const QString ErrorTitle = QStringLiteral("Error");

// What the dialog is to send for the entry below to the simulator's first device.
QByteArray ExpectedSetRequest()
{
    QByteArray bytes("Kestrova");
    bytes += 's';
    bytes += char(30);
    bytes += QByteArray::fromHex("025A4B000001"); // MAC of device 1
    bytes += QByteArray::fromHex("0A090032");     // 10.9.0.50
    bytes += QByteArray::fromHex("FFFFFF00");     // 255.255.255.0
    bytes += "dev50";
    bytes += '\0';
    return bytes;
}

bool HasWaitCursor(const QWidget &widget)
{
    return widget.testAttribute(Qt::WA_SetCursor) && widget.cursor().shape() == Qt::WaitCursor;
}

} // namespace

class TestConfiguration : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void configureUnconfiguredDevice_data();
    void configureUnconfiguredDevice();
    void datagramWhileDialogIsOpen_data();
    void datagramWhileDialogIsOpen();
    void anotherPcConfiguresItsDeviceWhileOursWaits();
    void macTwoDevicesAnswerWithGetsNothing();
    void cancelledRequestAnswersWhileAnotherDialogIsOpen_data();
    void cancelledRequestAnswersWhileAnotherDialogIsOpen();
};

void TestConfiguration::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
}

void TestConfiguration::configureUnconfiguredDevice_data()
{
    QTest::addColumn<QString>("onSet");
    QTest::addColumn<bool>("byEditButton");
    QTest::newRow("device adopts, opened by double click") << "adopt" << false;
    QTest::newRow("device adopts, opened by Edit") << "adopt" << true;
    QTest::newRow("device stores another mask") << "wrong-mask" << false;
    QTest::newRow("device stays silent") << "silent" << false;
}

void TestConfiguration::configureUnconfiguredDevice()
{
    QFETCH(QString, onSet);
    QFETCH(bool, byEditButton);

    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "1", "--on-set", onSet});
    if (QTest::currentTestFailed())
        return;
    MessageBoxRecorder messages;
    QElapsedTimer clock;
    QList<qint64> shownAt;
    messages.OnShow([&](const ShownMessage &) { shownAt << clock.elapsed(); });
    RealProgram program;
    MainWindow &window = *program.window;
    ParameterDialog &dialog = *program.parameters;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 3, 5000);
    QCOMPARE(Text(Parts(window).IPListBox, 0), QStringLiteral("0.0.0.0"));
    const QStringList rowsBefore = TableRows(window);

    int tableEmptied = 0;
    connect(Parts(window).IPListBox->model(), &QAbstractItemModel::modelReset, this,
            [&] { ++tableEmptied; });
    bool driven = false;
    WhenDialogShows(dialog, [&] {
        QCOMPARE(dialog.HostNameEdit->text(), QStringLiteral("node1"));
        QCOMPARE(dialog.MACAddrEdit->text(), QStringLiteral("02:5A:4B:00:00:01"));
        QWindow *keys = dialog.windowHandle();
        QVERIFY(keys != nullptr);
        TypeText(keys, QStringLiteral("10.9.0.50"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("255.255.255.0"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("dev50"));
        const QStringList entry{
            dialog.IP1Edit->text(),     dialog.IP2Edit->text(),     dialog.IP3Edit->text(),
            dialog.IP4Edit->text(),     dialog.SubNetEdit1->text(), dialog.SubNetEdit2->text(),
            dialog.SubNetEdit3->text(), dialog.SubNetEdit4->text(), dialog.HostNameEdit->text()};
        QCOMPARE(entry, (QStringList{"10", "9", "0", "50", "255", "255", "255", "0", "dev50"}));
        QCOMPARE(messages.Titles(), QStringList{});

        clock.start();
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        QVERIFY(!Parts(window).EditButton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(simulator.Received().size() >= 2, 5000);
        QCOMPARE(simulator.Received().at(1).toHex(' '), ExpectedSetRequest().toHex(' '));

        if (onSet == QLatin1String("adopt")) {
            // The acknowledgement closes the dialog; the modal loop ends when this returns.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
            QCOMPARE(messages.Titles(), QStringList{});
            QVERIFY(tableEmptied >= 1);
            // The verdict ends the wait.
            QVERIFY(!HasWaitCursor(dialog));
        } else if (onSet == QLatin1String("wrong-mask")) {
            QTRY_COMPARE_WITH_TIMEOUT(messages.Messages().size(), 1, 5000);
            QCOMPARE(messages.Messages().front().text, NetworkProblemText);
            QCOMPARE(messages.Messages().front().title, ErrorTitle);
            QVERIFY(dialog.isVisible());
            QVERIFY(!HasWaitCursor(dialog));
            QCOMPARE(window.Session().Waiting(),
                     CommissioningSession::Wait::Nothing); // so no time-out message follows
            QTest::qWait(500);
            QCOMPARE(messages.Messages().size(), 1);
            QCOMPARE(TableRows(window), rowsBefore);
            QCOMPARE(tableEmptied, 0);
        } else {
            QVERIFY(HasWaitCursor(dialog));
            QTRY_COMPARE_WITH_TIMEOUT(messages.Messages().size(), 1, 9000);
            QCOMPARE(messages.Messages().front().text, NetworkProblemText);
            QCOMPARE(messages.Messages().front().title, ErrorTitle);
            QVERIFY2(shownAt.front() >= 5500, qPrintable(QString::number(shownAt.front())));
            QVERIFY(!HasWaitCursor(dialog));
            QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
            QVERIFY(dialog.isVisible());
            QTest::qWait(1000);
            QCOMPARE(messages.Messages().size(), 1);
            QCOMPARE(TableRows(window), rowsBefore);
        }
        if (dialog.isVisible()) {
            // The entry stays for another try; Cancel ends the modal display.
            QCOMPARE(dialog.IP4Edit->text(), QStringLiteral("50"));
            QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        }
        driven = true;
    });

    // Blocks in the dialog's modal loop until it closes.
    if (byEditButton) {
        ClickRow(Parts(window).IPListBox, 0, false);
        QVERIFY(Parts(window).EditButton->isEnabled());
        QTest::mouseClick(Parts(window).EditButton, Qt::LeftButton);
    } else {
        ClickRow(Parts(window).HostNameListBox, 0, true);
    }
    QVERIFY(driven);
    QVERIFY(!dialog.isVisible());

    if (onSet == QLatin1String("adopt")) {
        // The acknowledgement's fresh search lists the device with what it was given.
        QStringList expected = rowsBefore;
        expected[0] = QStringLiteral("10.9.0.50 | 02:5A:4B:00:00:01 | 255.255.255.0 | dev50");
        QTRY_COMPARE_WITH_TIMEOUT(TableRows(window), expected, 5000);
        const QList<QByteArray> received = simulator.Received();
        QCOMPARE(received.size(), 3);
        QCOMPARE(received.at(2), ToQByteArray(EncodeSearchRequest()));
        QTest::qWait(2000); // past the fresh search's time-out: the replies disarmed it
        QCOMPARE(messages.Titles(), QStringList{});
    } else {
        QCOMPARE(simulator.Received().size(), 2);
    }
    // Once the dialog has closed, row 0 is selected in all four lists; after a matching
    // acknowledgement only if the fresh search had delivered a row by then.
    const int selected = onSet == QLatin1String("adopt") ? CurrentRow(Parts(window).IPListBox) : 0;
    QVERIFY(selected == 0 || selected == -1);
    for (QListView *list : {Parts(window).IPListBox, Parts(window).MACListBox,
                            Parts(window).SubNetListBox, Parts(window).HostNameListBox})
        QCOMPARE(CurrentRow(list), selected);
}

void TestConfiguration::datagramWhileDialogIsOpen_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("newRow"); // empty: no row is added
    QTest::addColumn<QStringList>("titles");

    QByteArray reply("KestrovaR");
    reply += char(31);
    reply += QByteArray::fromHex("0A0B0C0D0E0F"); // 0A:0B:0C:0D:0E:0F
    reply += QByteArray::fromHex("0A090007FFFFFF00");
    reply += "late-1";
    reply += '\0';
    QTest::newRow("a search reply adds its row")
        << reply << "10.9.0.7 | 0A:0B:0C:0D:0E:0F | 255.255.255.0 | late-1" << QStringList{};

    // Meant for another copy of the program: no set request of ours is outstanding.
    SetRequestTexts texts;
    texts.macText = "0A:0B:0C:0D:0E:0F";
    texts.address = {"10", "9", "0", "8"};
    texts.mask = {"255", "255", "255", "0"};
    texts.hostName = "other";
    QByteArray acknowledgement = ToQByteArray(EncodeSetRequest(texts));
    acknowledgement[8] = 'A';
    QTest::newRow("an acknowledgement nobody here asked for is ignored")
        << acknowledgement << QString() << QStringList{};
}

void TestConfiguration::datagramWhileDialogIsOpen()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, newRow);
    QFETCH(QStringList, titles);

    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "1"});
    if (QTest::currentTestFailed())
        return;
    const int deviceSide = OpenDeviceSideSocket();
    QVERIFY(deviceSide >= 0);
    const auto closeSocket = qScopeGuard([deviceSide] { ::close(deviceSide); });
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    ParameterDialog &dialog = *program.parameters;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 2, 5000);
    QStringList rows = TableRows(window);
    if (!newRow.isEmpty())
        rows << newRow;

    bool driven = false;
    WhenDialogShows(dialog, [&] {
        QVERIFY(BroadcastFrom(deviceSide, datagram));
        QTRY_COMPARE_WITH_TIMEOUT(TableRows(window), rows, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(messages.Titles(), titles, 5000);
        QTest::qWait(300);
        QCOMPARE(messages.Titles(), titles);
        QCOMPARE(TableRows(window), rows);
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        driven = true;
    });
    ClickRow(Parts(window).MACListBox, 0, true);
    QVERIFY(driven);
    // Cancel gives the focus to the address list and selects the first row in all four.
    QCOMPARE(window.focusWidget(), Parts(window).IPListBox);
    for (QListView *list : {Parts(window).IPListBox, Parts(window).MACListBox,
                            Parts(window).SubNetListBox, Parts(window).HostNameListBox})
        QCOMPARE(CurrentRow(list), 0);
}

// Another PC on the LAN configures the second unconfigured device while ours waits for the first
// one's acknowledgement. The other device's acknowledgement reaches us first and changes nothing;
// ours then closes the dialog, and the fresh search shows both devices with their new addresses.
void TestConfiguration::anotherPcConfiguresItsDeviceWhileOursWaits()
{
    DeviceSimulator simulator;
    // Every answer a second late, so the other PC's acknowledgement comes while ours is awaited.
    simulator.Start({"--devices", "3", "--unconfigured", "2", "--delay-ms", "1000"});
    if (QTest::currentTestFailed())
        return;
    const int otherPc = OpenDeviceSideSocket();
    QVERIFY(otherPc >= 0);
    const auto closeSocket = qScopeGuard([otherPc] { ::close(otherPc); });
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    ParameterDialog &dialog = *program.parameters;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 3, 5000);
    const QStringList rowsBefore = TableRows(window);

    SetRequestTexts theirs;
    theirs.macText = "02:5A:4B:00:00:02";
    theirs.address = {"10", "9", "0", "60"};
    theirs.mask = {"255", "255", "255", "0"};
    theirs.hostName = "theirs";
    bool driven = false;
    WhenDialogShows(dialog, [&] {
        QWindow *keys = dialog.windowHandle();
        QVERIFY(keys != nullptr);
        TypeText(keys, QStringLiteral("10.9.0.50"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("255.255.255.0"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("dev50"));

        QVERIFY(BroadcastFrom(otherPc, ToQByteArray(EncodeSetRequest(theirs))));
        QTRY_COMPARE_WITH_TIMEOUT(simulator.Received().size(), 2, 5000);
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(simulator.Received().size(), 3, 5000);
        QCOMPARE(simulator.Received().at(2).toHex(' '), ExpectedSetRequest().toHex(' '));

        // Theirs came and went: nothing shown, the table and our wait untouched.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
        QCOMPARE(messages.Titles(), QStringList{});
        driven = true;
    });
    ClickRow(Parts(window).IPListBox, 0, true);
    QVERIFY(driven);

    QStringList expected = rowsBefore;
    expected[0] = QStringLiteral("10.9.0.50 | 02:5A:4B:00:00:01 | 255.255.255.0 | dev50");
    expected[1] = QStringLiteral("10.9.0.60 | 02:5A:4B:00:00:02 | 255.255.255.0 | theirs");
    QTRY_COMPARE_WITH_TIMEOUT(TableRows(window), expected, 5000);
    // One fresh search, started by our acknowledgement alone.
    const QList<QByteArray> received = simulator.Received();
    QCOMPARE(received.size(), 4);
    QCOMPARE(received.at(3), ToQByteArray(EncodeSearchRequest()));
    QTest::qWait(2000);
    QCOMPARE(messages.Titles(), QStringList{});
}

void TestConfiguration::macTwoDevicesAnswerWithGetsNothing()
{
    // Device 2 is a configured clone of device 1 (one MAC, 10.9.0.102): both rows are listed
    // and warned, and a double click on the unconfigured one opens no dialog and sends nothing,
    // since a request addressed by that MAC would reach both.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "1", "--mac", "2:02:5A:4B:00:00:01"});
    if (QTest::currentTestFailed())
        return;
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 2, 5000);
    int unconfigured = -1;
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(Text(Parts(window).MACListBox, row), QStringLiteral("02:5A:4B:00:00:01"));
        const QString tip = ToolTip(Parts(window).MACListBox, row);
        QVERIFY2(tip.contains("Another device answers with this MAC address."), qPrintable(tip));
        if (Text(Parts(window).IPListBox, row) == QLatin1String("0.0.0.0"))
            unconfigured = row;
    }
    QVERIFY(unconfigured >= 0);
    QCOMPARE(messages.Titles(), QStringList{});

    bool dialogShown = false;
    WhenDialogShows(*program.parameters, [&] {
        dialogShown = true;
        program.parameters->close();
    });
    QListView *names = Parts(window).HostNameListBox;
    const QPoint at = RowRect(names, unconfigured).center();
    QTest::mouseClick(names->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(names->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(messages.Titles(), QStringList{"Ambiguous MAC Address"});
    QVERIFY(!dialogShown);
    QTest::qWait(300);
    QCOMPARE(CountCommand(simulator.Received(), Command::Set), 0);
}

void TestConfiguration::cancelledRequestAnswersWhileAnotherDialogIsOpen_data()
{
    QTest::addColumn<QString>("answer"); // what the slow device does about its set request

    QTest::newRow("agrees after 3 s") << "agrees";
    QTest::newRow("stores another mask after 3 s") << "disagrees";
    QTest::newRow("stays silent") << "silent";
}

// OK for a slow device, Cancel, and the dialog of another unconfigured device opened: the slow
// device's verdict belongs to its own request. Agreement (or an echo of something else) refreshes
// the table, as the device now has an address; nothing is shown over the second dialog, which
// stays open for its own device. A cancelled request's silence is shown nowhere: its row still
// says 0.0.0.0. The second device is then configured as usual.
void TestConfiguration::cancelledRequestAnswersWhileAnotherDialogIsOpen()
{
    QFETCH(QString, answer);

    // The second device is the simulator's; the slow one is played from the device side.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "1"});
    if (QTest::currentTestFailed())
        return;
    const int slowDevice = OpenDeviceSideSocket();
    QVERIFY(slowDevice >= 0);
    const auto closeSocket = qScopeGuard([slowDevice] { ::close(slowDevice); });
    const DeviceRecord slow{
        {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}, {0, 0, 0, 0}, {0, 0, 0, 0}, "slow"};
    const QString slowMac = QStringLiteral("0A:0B:0C:0D:0E:0F");
    const QString secondMac = QStringLiteral("02:5A:4B:00:00:01");
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &window = *program.window;
    ParameterDialog &dialog = *program.parameters;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    QVERIFY(BroadcastFrom(slowDevice, ToQByteArray(EncodeSearchReply(slow))));
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 3, 5000);

    const auto enter = [&dialog](const QString &address, const QString &name) {
        QWindow *keys = dialog.windowHandle();
        QVERIFY(keys != nullptr);
        // The dialog keeps the focus where it was when it last closed: back to the first octet.
        QTest::mouseClick(dialog.IP1Edit, Qt::LeftButton);
        PressKey(keys, Qt::Key_A, Qt::ControlModifier);
        TypeText(keys, address);
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("255.255.255.0"));
        PressKey(keys, Qt::Key_Tab);
        PressKey(keys, Qt::Key_A, Qt::ControlModifier);
        TypeText(keys, name);
    };

    // First dialog: OK for the slow device, then Cancel while its answer is still to come.
    QElapsedTimer sinceOk;
    bool firstDriven = false;
    WhenDialogShows(dialog, [&] {
        QCOMPARE(dialog.MACAddrEdit->text(), slowMac);
        enter(QStringLiteral("10.9.0.70"), QStringLiteral("slow70"));
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        sinceOk.start();
        QTRY_COMPARE_WITH_TIMEOUT(CountCommand(simulator.Received(), Command::Set), 1, 5000);
        QVERIFY(HasWaitCursor(dialog));
        QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
        firstDriven = true;
    });
    ClickRow(Parts(window).IPListBox, RowOf(window, slowMac), true);
    QVERIFY(firstDriven);
    QVERIFY(!dialog.isVisible());

    // Second dialog: the slow device's verdict, or its silence, comes while it is open.
    bool secondDriven = false;
    WhenDialogShows(dialog, [&] {
        QCOMPARE(dialog.MACAddrEdit->text(), secondMac);
        QVERIFY(!HasWaitCursor(dialog)); // nothing of its own is outstanding
        if (answer != QLatin1String("silent")) {
            QTest::qWait(static_cast<int>(std::max<qint64>(0, 3000 - sinceOk.elapsed())));
            DeviceRecord echo = slow;
            echo.address = {10, 9, 0, 70};
            const bool agrees = answer == QLatin1String("agrees");
            echo.mask = {255, 255, agrees ? std::uint8_t{255} : std::uint8_t{0}, 0};
            echo.hostName = "slow70";
            QVERIFY(BroadcastFrom(slowDevice, ToQByteArray(EncodeAcknowledgement(echo))));
            // The table is emptied and searched again: the simulator hears a second search.
            QTRY_COMPARE_WITH_TIMEOUT(CountCommand(simulator.Received(), Command::Search), 2, 5000);
            QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 2, 5000);
            QCOMPARE(RowOf(window, slowMac), -1); // played by hand: it does not answer again
        }
        // Past the slow request's time-out.
        QTest::qWait(static_cast<int>(std::max<qint64>(0, 7000 - sinceOk.elapsed())));
        QCOMPARE(messages.Titles(), QStringList{});
        QCOMPARE(window.Session().Waiting() != CommissioningSession::Wait::Nothing, false);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.MACAddrEdit->text(), secondMac);
        if (answer == QLatin1String("silent"))
            QCOMPARE(CountCommand(simulator.Received(), Command::Search), 1);

        // The second device's own request goes its usual way.
        enter(QStringLiteral("10.9.0.71"), QStringLiteral("second71"));
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
        secondDriven = true;
    });
    ClickRow(Parts(window).IPListBox, RowOf(window, secondMac), true);
    QVERIFY(secondDriven);
    QCOMPARE(messages.Titles(), QStringList{});
    QTRY_VERIFY_WITH_TIMEOUT(
        TableRows(window).contains("10.9.0.71 | 02:5A:4B:00:00:01 | 255.255.255.0 | second71"),
        5000);
}

QTEST_MAIN(TestConfiguration)
#include "tst_configuration.moc"
