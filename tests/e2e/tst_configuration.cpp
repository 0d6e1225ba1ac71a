// Giving an unconfigured device its address end to end: the real main window and parameter
// dialog over the real socket layer in the "pc" namespace (10.9.0.1/24), the device simulator in
// the "dev" namespace taking the set request and answering as told, the user's part played with
// real key and mouse events from inside the dialog's modal loop.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <unistd.h>

#include "app/mainwindow.h"
#include "app/parameterform.h"
#include "app/responsetimer.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "protocol/datagram.h"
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

// Runs `drive` from inside the modal loop of the dialog once it shows. Should `drive` stop early
// on a failure with the dialog still open, the dialog is closed so that the modal loop ends.
void WhenDialogShows(TParameters &dialog, std::function<void()> drive)
{
    auto *poll = new QTimer(&dialog);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, &dialog, [poll, &dialog, drive] {
        if (!dialog.isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        drive();
        if (dialog.isVisible() && QTest::currentTestFailed())
            dialog.close();
    });
    poll->start();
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
    TKestrova &window = *program.window;
    TParameters &dialog = *program.parameters;
    QCOMPARE(window.PcAddressText(), QStringLiteral("10.9.0.1"));
    QCOMPARE(window.PcMaskText(), QStringLiteral("255.255.255.0"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.IPListBox->count(), 3, 5000);
    QCOMPARE(window.IPListBox->item(0)->text(), QStringLiteral("0.0.0.0"));
    const QStringList rowsBefore = TableRows(window);

    int tableEmptied = 0;
    connect(window.IPListBox->model(), &QAbstractItemModel::modelReset, this,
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
        QVERIFY(!window.EditButton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(simulator.Received().size() >= 2, 5000);
        QCOMPARE(simulator.Received().at(1).toHex(' '), ExpectedSetRequest().toHex(' '));

        if (onSet == QLatin1String("adopt")) {
            // The acknowledgement closes the dialog; the modal loop ends when this returns.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
            QCOMPARE(messages.Titles(), QStringList{});
            QVERIFY(tableEmptied >= 1);
            // The dialog keeps the hourglass after a matching acknowledgement.
            QVERIFY(HasWaitCursor(dialog));
        } else if (onSet == QLatin1String("wrong-mask")) {
            QTRY_COMPARE_WITH_TIMEOUT(messages.Messages().size(), 1, 5000);
            QCOMPARE(messages.Messages().front().text, NetworkProblemText);
            QCOMPARE(messages.Messages().front().title, ErrorTitle);
            QVERIFY(dialog.isVisible());
            QVERIFY(HasWaitCursor(dialog));
            QVERIFY(!window.SystemTimer->Enabled()); // so no time-out message follows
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
        ClickRow(window.IPListBox, 0, false);
        QVERIFY(window.EditButton->isEnabled());
        QTest::mouseClick(window.EditButton, Qt::LeftButton);
    } else {
        ClickRow(window.HostNameListBox, 0, true);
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
    const int selected = onSet == QLatin1String("adopt") ? window.IPListBox->currentRow() : 0;
    QVERIFY(selected == 0 || selected == -1);
    for (QListWidget *list :
         {window.IPListBox, window.MACListBox, window.SubNetListBox, window.HostNameListBox})
        QCOMPARE(list->currentRow(), selected);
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

    // Meant for another copy of the program: it disagrees with the dialog's fields.
    SetRequestTexts texts;
    texts.macText = "0A:0B:0C:0D:0E:0F";
    texts.address = {"10", "9", "0", "8"};
    texts.mask = {"255", "255", "255", "0"};
    texts.hostName = "other";
    QByteArray acknowledgement = ToQByteArray(EncodeSetRequest(texts));
    acknowledgement[8] = 'A';
    QTest::newRow("an acknowledgement nobody asked for is reported")
        << acknowledgement << QString() << QStringList{ErrorTitle};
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
    TKestrova &window = *program.window;
    TParameters &dialog = *program.parameters;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.IPListBox->count(), 2, 5000);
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
    ClickRow(window.MACListBox, 0, true);
    QVERIFY(driven);
    // Cancel gives the focus to the address list and selects the first row in all four.
    QCOMPARE(window.focusWidget(), window.IPListBox);
    for (QListWidget *list :
         {window.IPListBox, window.MACListBox, window.SubNetListBox, window.HostNameListBox})
        QCOMPARE(list->currentRow(), 0);
    if (newRow.isEmpty())
        QCOMPARE(messages.Messages().front().text, NetworkProblemText);
}

QTEST_MAIN(TestConfiguration)
#include "tst_configuration.moc"
