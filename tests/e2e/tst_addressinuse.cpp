// The address check of the window end to end: the real main window and parameter dialog over the
// kernel's neighbour resolution in the "pc" namespace (10.9.0.1/24), the devices' cable holding
// the namespace's own 10.9.0.2 and the squatter 10.9.0.77 (answering ARP, not our protocol), the
// simulator's devices node2 and node3 listed at 10.9.0.102 and .103. The user's part is played
// with real key and mouse events inside the dialog's modal loop.

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "app/devices/devicetable.h"
#include "app/dialogs/parameterform.h"
#include "app/window/mainwindow.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "support/app/dialogdriver.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/typing.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// The squatter's MAC as the table shows MACs: the devices' end of the cable.
QString SquatterMac()
{
    QProcess ip;
    ip.start(QStringLiteral("ip"),
             {"-n", qEnvironmentVariable("ZENDRIKA_DEVICE_NETNS"), "-br", "link", "show", "zkdev"});
    if (!ip.waitForFinished(5000))
        return {};
    const QStringList fields =
        QString::fromLatin1(ip.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return fields.value(2).toUpper();
}

QString Entered(const ParameterDialog &dialog)
{
    return QStringList{dialog.IP1Edit->text(), dialog.IP2Edit->text(), dialog.IP3Edit->text(),
                       dialog.IP4Edit->text()}
        .join(QLatin1Char('.'));
}

} // namespace

class TestAddressCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void setChecksTheAddress_data();
    void setChecksTheAddress();
    void nextFreeSkipsWhatIsInUse_data();
    void nextFreeSkipsWhatIsInUse();
    void nextFreeThenOkSendsItsMask();
    void configuredByKeyboardAlone();

private:
    // Opens the dialog for the unconfigured device by a double click and runs `drive` inside it.
    void Drive(std::function<void(ParameterDialog &)> drive);

    std::unique_ptr<DeviceSimulator> m_simulator;
    std::unique_ptr<MessageBoxRecorder> m_messages;
    std::unique_ptr<RealProgram> m_program;
};

void TestAddressCheck::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
}

void TestAddressCheck::init()
{
    m_simulator = std::make_unique<DeviceSimulator>();
    m_simulator->Start({"--devices", "3", "--unconfigured", "1", "--on-set", "adopt"});
    if (QTest::currentTestFailed())
        return;
    m_messages = std::make_unique<MessageBoxRecorder>();
    m_program = std::make_unique<RealProgram>(true);
    MainWindow &window = *m_program->window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 3, 5000);
    QCOMPARE(Text(Parts(window).IPListBox, 0), QStringLiteral("0.0.0.0"));
}

void TestAddressCheck::cleanup()
{
    m_program.reset();
    m_messages.reset();
    m_simulator.reset();
}

void TestAddressCheck::Drive(std::function<void(ParameterDialog &)> drive)
{
    ParameterDialog &dialog = *m_program->parameters;
    bool driven = false;
    WhenDialogShows(dialog, [&] {
        drive(dialog);
        if (dialog.isVisible())
            QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
        driven = true;
    });
    ClickRow(Parts(*m_program->window).HostNameListBox, 0, true);
    QVERIFY(driven);
}

void TestAddressCheck::setChecksTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("holder"); // empty: free, sent without a question
    QTest::newRow("squatter") << "10.9.0.77"
                              << "another host on the network (%1)";
    QTest::newRow("listed device") << "10.9.0.102"
                                   << "02:5A:4B:00:00:02 (node2)";
    QTest::newRow("free") << "10.9.0.50" << QString();
}

void TestAddressCheck::setChecksTheAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, holder);
    if (holder.contains(QLatin1String("%1")))
        holder = holder.arg(SquatterMac());
    m_messages->ScriptAnswers({MessageAnswer::No});
    Drive([&](ParameterDialog &dialog) {
        QWindow *keys = dialog.windowHandle();
        TypeText(keys, address);
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("255.255.255.0"));
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        if (holder.isEmpty()) {
            // Checked on the wire (about 3 s), sent, adopted: the dialog closes.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 15000);
            QCOMPARE(m_messages->Titles(), QStringList{});
            // The search, the set request, and the search the acknowledgement starts.
            QVERIFY(m_simulator->Received().size() >= 2);
            const QByteArray request = m_simulator->Received().at(1);
            QCOMPARE(ClassifyRequest(reinterpret_cast<const std::uint8_t *>(request.data()),
                                     static_cast<std::size_t>(request.size())),
                     RequestKind::Set);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_messages->Messages().size(), 1, 15000);
        const ShownMessage &question = m_messages->Messages().front();
        QCOMPARE(question.title, QStringLiteral("Address In Use"));
        QCOMPARE(question.text.section(QLatin1Char('\n'), 0, 0),
                 address + " is already used by " + holder + ".");
        QTest::qWait(500);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(m_simulator->Received().size(), 1); // the search alone
    });
}

void TestAddressCheck::nextFreeSkipsWhatIsInUse_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("found");
    QTest::newRow("the PC and the cable's own end") << "10.9.0.0"
                                                    << "10.9.0.3";
    QTest::newRow("the listed devices") << "10.9.0.101"
                                        << "10.9.0.104";
    QTest::newRow("the squatter") << "10.9.0.76"
                                  << "10.9.0.78";
}

void TestAddressCheck::nextFreeSkipsWhatIsInUse()
{
    QFETCH(QString, entered);
    QFETCH(QString, found);
    Drive([&](ParameterDialog &dialog) {
        QWindow *keys = dialog.windowHandle();
        TypeText(keys, entered);
        PressKey(keys, Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.NextFreeButton->isEnabled(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.NextFreeButton->isEnabled(), 15000);
        QCOMPARE(Entered(dialog), found);
        QCOMPARE(m_messages->Titles(), QStringList{});
        QCOMPARE(m_simulator->Received().size(), 1);
    });
}

void TestAddressCheck::nextFreeThenOkSendsItsMask()
{
    // A click on Next Free right as the dialog opens: the button gives up the focus while it
    // asks, which then sat in the first octet, and leaving that for OK put the class's mask over
    // the subnet's.
    Drive([&](ParameterDialog &dialog) {
        QTest::mouseClick(dialog.NextFreeButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.NextFreeButton->isEnabled(), 15000);
        QCOMPARE(Entered(dialog), QStringLiteral("10.9.0.3"));
        QCOMPARE(QApplication::focusWidget(), dialog.HostNameEdit);
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 15000);
        QCOMPARE(m_messages->Titles(), QStringList{});
    });
    // The device took what the dialog showed: the search after its acknowledgement lists it so.
    QListView *addresses = Parts(*m_program->window).IPListBox;
    QListView *masks = Parts(*m_program->window).SubNetListBox;
    const auto maskOf = [&](const QString &address) {
        for (int row = 0; row < Count(addresses); ++row) {
            if (Text(addresses, row) == address)
                return Text(masks, row);
        }
        return QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(maskOf(QStringLiteral("10.9.0.3")), QStringLiteral("255.255.255.0"),
                              10000);
}

void TestAddressCheck::configuredByKeyboardAlone()
{
    // F5 searches, the filter keeps the unconfigured device, Tab reaches the address list and
    // Return opens the row it lands on; in the dialog the address is typed and Return is OK.
    MainWindow &window = *m_program->window;
    ParameterDialog &dialog = *m_program->parameters;
    QWindow *keys = window.windowHandle();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    PressKey(keys, Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 3, 5000);
    PressKey(keys, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(Parts(window).FilterEdit->hasFocus());
    TypeText(keys, QStringLiteral("unconfigured"));
    QTRY_COMPARE(Count(Parts(window).IPListBox), 1);
    PressKey(keys, Qt::Key_Tab);
    QTRY_VERIFY(Parts(window).IPListBox->hasFocus());
    bool typed = false;
    WhenDialogShows(dialog, [&] {
        QWindow *inDialog = dialog.windowHandle();
        TypeText(inDialog, QStringLiteral("10.9.0.50"));
        PressKey(inDialog, Qt::Key_Tab);
        TypeText(inDialog, QStringLiteral("255.255.255.0"));
        PressKey(inDialog, Qt::Key_Return);
        typed = true;
        // Checked on the wire (about 3 s), sent, adopted: the dialog closes by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 15000);
    });
    PressKey(keys, Qt::Key_Return);
    QVERIFY(typed);
    QCOMPARE(m_messages->Titles(), QStringList{});
    // The search after the acknowledgement lists the device at its new address (which the
    // filter, still on unconfigured devices, now hides).
    const auto listed = [&window] {
        for (const ListedDevice &device : Parts(window).Table->Rows()) {
            if (device.record.address == Ipv4Address{10, 9, 0, 50})
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(listed(), 10000);
    QCOMPARE(Count(Parts(window).IPListBox), 0);
}

QTEST_MAIN(TestAddressCheck)
#include "tst_addressinuse.moc"
