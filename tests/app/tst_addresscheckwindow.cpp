// The address check in the window over a scripted wire: OK asks before an address in use goes
// out, No and Cancel send nothing, and Next Free fills the entry with the first free address.
// Real widgets, real mouse and key input; the socket and the wire are fakes.

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/dialogs/parameterform.h"
#include "app/window/mainwindow.h"
#include "mainwindowfixture.h"
#include "record/record.h"
#include "record/recordtime.h"
#include "support/app/gatedaddressprober.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/typing.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

constexpr std::array<std::uint8_t, 6> NewDevice{0x00, 0x0A, 0x95, 0x00, 0x00, 0x01};
constexpr std::array<std::uint8_t, 6> Node7{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const std::vector<std::uint8_t> SquatterMac{0x02, 0x00, 0x00, 0x00, 0x00, 0x60};

// Clicks at the widget's centre through its top-level window, so the event is routed to the widget
// as a user's click would be. The window must have been shown first, since windowHandle() is null
// until the native window exists.
void Click(QWidget *widget)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

} // namespace

// Every test row gets its own window, dialog, wire and sockets from init(), so counts of messages
// and set requests start at zero. A test types an address with Enter(), clicks, waits for the
// window's answer and then looks at what the message recorder and the fake socket have kept.
class TestAddressCheckWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void inUseOrUncheckedAsks_data();
    void inUseOrUncheckedAsks();
    void freeSendsWithoutQuestion();
    void addressARecordedDeviceHeldAsks_data();
    void addressARecordedDeviceHeldAsks();
    void macTwoDevicesAnswerWithIsMarkedAndSentNothing();
    void cancelWhileCheckingSendsNothing();
    void nextFreeFillsTheEntry_data();
    void nextFreeFillsTheEntry();
    void nextFreeDisabledWhileProbing();
    void theSearchAfterTheSetJudgesIt_data();
    void theSearchAfterTheSetJudgesIt();

private:
    void Enter(const QString &address);
    int SetRequestsSent() const;

    // The window works with raw pointers to the fakes and the wire, so it is declared after them
    // and goes before them.
    std::unique_ptr<MessageBoxRecorder> m_messages;
    std::unique_ptr<Fakes> m_fakes;
    std::unique_ptr<GatedAddressProber> m_wire;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<ParameterDialog> m_dialog;
};

// Leaves the main window with two listed devices and the parameter dialog open and active on the
// new one, which is where the tests begin.
void TestAddressCheckWindow::init()
{
    m_messages = std::make_unique<MessageBoxRecorder>();
    m_fakes = std::make_unique<Fakes>();
    m_wire = std::make_unique<GatedAddressProber>();
    m_wire->Script().Hold({10, 9, 0, 2}, SquatterMac);
    m_wire->Script().Hold({10, 9, 0, 60}, SquatterMac);
    m_wire->Script().Fail({10, 9, 0, 8});
    Platform platform = m_fakes->platform();
    platform.addressProber = m_wire.get();
    m_window = std::make_unique<MainWindow>(platform);
    m_dialog = std::make_unique<ParameterDialog>();
    m_window->SetParameterDialog(m_dialog.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_fakes->socketOps.WaitForReceiving(std::chrono::seconds(5)));

    // The last search listed the new device and node7 on eth0.
    Click(Parts(*m_window).SearchButton);
    const InterfaceIndex eth0 = Fakes::EthernetIndex;
    m_fakes->socketOps.PushDatagram(DeviceAnswer('R', NewDevice, {0, 0, 0, 0}, {0, 0, 0, 0}, "new"),
                                    {{10, 9, 0, 99}, DiscoveryPort}, eth0);
    m_fakes->socketOps.PushDatagram(
        DeviceAnswer('R', Node7, {10, 9, 0, 50}, {255, 255, 255, 0}, "node7"),
        {{10, 9, 0, 50}, DiscoveryPort}, eth0);
    // Replies reach the table through the event loop, so both rows are waited for; the check
    // against listed devices needs node7 there before the first OK.
    QTRY_COMPARE(Count(Parts(*m_window).IPListBox), 2);

    // The dialog is opened directly and not through a row, so these inputs repeat what the search
    // listed: the same MAC, the same zero address and the same adapter.
    ParameterDialogInputs inputs;
    inputs.device.record = {NewDevice, {0, 0, 0, 0}, {0, 0, 0, 0}, "new"};
    inputs.device.adapter = eth0;
    inputs.adapter = FakeInterfaceSource::Adapter(eth0, "eth0", "10.9.0.1");
    m_dialog->Open(inputs);
    m_dialog->show();
    // Focus changes and the Alt+N shortcut work in an active window, so a test must not start
    // before the dialog is one.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
}

void TestAddressCheckWindow::cleanup()
{
    // The reverse of the order in init(): the window goes while the wire and the sockets it points
    // to still exist, and the recorder goes last, so a box shown during the teardown would still
    // reach it.
    m_dialog.reset();
    m_window.reset();
    m_wire.reset();
    m_fakes.reset();
    m_messages.reset();
}

void TestAddressCheckWindow::Enter(const QString &address)
{
    // Left first: leaving the first octet fills the mask by the address class.
    m_dialog->HostNameEdit->setFocus(Qt::OtherFocusReason);
    const QStringList octets = address.split(QLatin1Char('.'));
    const QList<QLineEdit *> fields{m_dialog->IP1Edit, m_dialog->IP2Edit, m_dialog->IP3Edit,
                                    m_dialog->IP4Edit};
    for (int k = 0; k < fields.size(); ++k)
        fields[k]->setText(octets.value(k));
    for (QLineEdit *mask : {m_dialog->SubNetEdit1, m_dialog->SubNetEdit2, m_dialog->SubNetEdit3})
        mask->setText(QStringLiteral("255"));
    m_dialog->SubNetEdit4->setText(QStringLiteral("0"));
}

// Counts the set requests since init(). Searches go out through the same socket, so each datagram
// is classified and the others add nothing.
int TestAddressCheckWindow::SetRequestsSent() const
{
    int count = 0;
    for (const SentDatagram &sent : m_fakes->socketOps.Sent())
        count += ClassifyRequest(sent.bytes.data(), sent.bytes.size()) == RequestKind::Set;
    return count;
}

// One row for each source that can object to an address: the device table, the PC's own address,
// the wire, and a probe that fails. The wire and the failed probe are also answered with Yes, to
// show that the question warns and does not forbid.
void TestAddressCheckWindow::inUseOrUncheckedAsks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("yes");
    const QString inUse = QStringLiteral("Address In Use");
    const QString ending = "\nTwo hosts with one address cannot both be reached.\n"
                           "Do you wish to continue?";
    QTest::newRow("listed device, No")
        << "10.9.0.50" << inUse
        << "10.9.0.50 is already used by 00:11:22:33:44:55 (node7)." + ending << false;
    QTest::newRow("this PC, No") << "10.9.0.1" << inUse
                                 << "10.9.0.1 is already used by this PC." + ending << false;
    const QString wire =
        "10.9.0.60 is already used by another host on the network (02:00:00:00:00:60)." + ending;
    QTest::newRow("on the wire, No") << "10.9.0.60" << inUse << wire << false;
    QTest::newRow("on the wire, Yes") << "10.9.0.60" << inUse << wire << true;
    // Unchecked is not free: the probe could not tell, so the user decides.
    const QString unchecked = "10.9.0.8 could not be checked: nothing on the network said whether "
                              "another host uses it.\nDo you wish to continue?";
    QTest::newRow("probe failed, No") << "10.9.0.8"
                                      << "Address Not Checked" << unchecked << false;
    QTest::newRow("probe failed, Yes") << "10.9.0.8"
                                       << "Address Not Checked" << unchecked << true;
}

void TestAddressCheckWindow::inUseOrUncheckedAsks()
{
    QFETCH(QString, address);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, yes);
    // The answer is scripted before the click because the box is answered as it appears, while the
    // test is still waiting in the event loop.
    m_messages->ScriptAnswers({yes ? MessageAnswer::Yes : MessageAnswer::No});
    Qt::CursorShape duringQuestion = Qt::ArrowCursor;
    // Takes the cursor while the question is up; once the test sees the message, the answer has
    // already been acted on and the cursor may have changed.
    m_messages->OnShow([&](const ShownMessage &) { duringQuestion = m_dialog->cursor().shape(); });
    Enter(address);
    Click(m_dialog->OKButton);
    QTRY_COMPARE(m_messages->Messages().size(), 1);
    const ShownMessage &question = m_messages->Messages().front();
    QCOMPARE(question.title, title);
    QCOMPARE(question.text, text);
    QCOMPARE(question.buttons, MessageButtons::YesNo);
    QCOMPARE(duringQuestion, Qt::WaitCursor);
    // Compared without waiting: once the question is seen, Yes must have sent exactly one request
    // and No none.
    QCOMPARE(SetRequestsSent(), yes ? 1 : 0);
    QVERIFY(m_dialog->isVisible());
    // After Yes the dialog stays open and busy, since the device has not acknowledged yet. After
    // No it is ready for another address.
    QCOMPARE(m_dialog->cursor().shape(), yes ? Qt::WaitCursor : Qt::ArrowCursor);
}

void TestAddressCheckWindow::addressARecordedDeviceHeldAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

// A device switched off answers neither ARP nor the search, but the record saw it hold 10.9.0.77
// this morning: the address is asked about as one in use.
void TestAddressCheckWindow::addressARecordedDeviceHeldAsks()
{
    QFETCH(bool, yes);
    QTemporaryDir dir;
    record::RecordOptions options;
    options.path = dir.filePath(QStringLiteral("record.sqlite")).toStdString();
    record::Sighting press;
    press.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, 0x99};
    press.address = {10, 9, 0, 77};
    press.mask = {255, 255, 255, 0};
    press.hostName = "press-9";
    // The sighting is written through one Open and read through another, so it reaches the window
    // by way of the file.
    QVERIFY(record::Record::Open(options)->WriteRound({press}, record::IsoNow()));
    m_window->UseRecord(record::Record::Open(options));
    m_messages->ScriptAnswers({yes ? MessageAnswer::Yes : MessageAnswer::No});
    Enter(QStringLiteral("10.9.0.77"));
    Click(m_dialog->OKButton);
    QTRY_COMPARE(m_messages->Messages().size(), 1);
    const ShownMessage &question = m_messages->Messages().front();
    QCOMPARE(question.title, QStringLiteral("Address In Use"));
    QCOMPARE(question.text, QStringLiteral("10.9.0.77 is already used by 02:5A:4B:00:00:99 "
                                           "(press-9).\nTwo hosts with one address cannot both "
                                           "be reached.\nDo you wish to continue?"));
    // An address from the record is treated like one in use now: the user may still send it.
    QCOMPARE(SetRequestsSent(), yes ? 1 : 0);
}

void TestAddressCheckWindow::freeSendsWithoutQuestion()
{
    Enter(QStringLiteral("10.9.0.7"));
    Click(m_dialog->OKButton);
    QTRY_COMPARE(SetRequestsSent(), 1);
    QVERIFY(m_messages->Messages().isEmpty());
    // Exactly one probe shows that no question came because the wire was asked and found nothing,
    // and not because the check was left out.
    QCOMPARE(m_wire->CallCount(), std::size_t{1});
}

void TestAddressCheckWindow::macTwoDevicesAnswerWithIsMarkedAndSentNothing()
{
    // A clone of the new device, configured, answers too: a request to that MAC would reach
    // both, so neither Edit nor Configure Several sends it one.
    m_dialog->close();
    m_fakes->socketOps.PushDatagram(
        DeviceAnswer('R', NewDevice, {10, 9, 0, 70}, {255, 255, 255, 0}, "clone"),
        {{10, 9, 0, 70}, DiscoveryPort}, Fakes::EthernetIndex);
    QTRY_COMPARE(Count(Parts(*m_window).IPListBox), 3);
    const QColor warned(0x8B, 0x00, 0x00);
    for (int row = 0; row < 3; ++row) {
        const bool clone = row != 1; // rows 0 and 2 carry the new device's MAC
        for (QListView *list : {Parts(*m_window).IPListBox, Parts(*m_window).MACListBox,
                                Parts(*m_window).SubNetListBox, Parts(*m_window).HostNameListBox}) {
            const QModelIndex cell = CellIndex(list, row);
            // A cell without a colour of its own yields a default brush, which is black and so
            // differs from the warning colour. Row 1, node7, is thereby checked to be unmarked by
            // the same line.
            QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color() == warned, clone);
            QCOMPARE(ToolTip(list, row).contains("Another device answers with this MAC address."),
                     clone);
            QCOMPARE(AccessibleDescription(list, row).contains("Another"), clone);
        }
    }

    const QString refusal = "Another device answers with the MAC address 00:0A:95:00:00:01.  A "
                            "setting sent to it would reach both devices, so none is sent.";
    QListView *names = Parts(*m_window).HostNameListBox;
    const QPoint row0 = RowRect(names, 0).center();
    // Selects the row first, since Configure Several works on the selection; the click goes to the
    // viewport, where an item view takes its mouse events.
    QTest::mouseClick(names->viewport(), Qt::LeftButton, Qt::NoModifier, row0);
    QVERIFY(Parts(*m_window).SeveralButton->isEnabled());
    Click(Parts(*m_window).SeveralButton);
    QTRY_COMPARE(m_messages->Messages().size(), 1);
    QCOMPARE(m_messages->Messages().back().title, QStringLiteral("Ambiguous MAC Address"));
    QCOMPARE(m_messages->Messages().back().text, refusal);

    // The double click is the way to edit one device. It must end in the same refusal, with the
    // dialog still closed.
    QTest::mouseDClick(names->viewport(), Qt::LeftButton, Qt::NoModifier, row0);
    QTRY_COMPARE(m_messages->Messages().size(), 2);
    QCOMPARE(m_messages->Messages().back().text, refusal);
    QVERIFY(!m_dialog->isVisible());
    // A request sent late would slip past an immediate count, so the event loop runs a little
    // longer before none is accepted as the result.
    QTest::qWait(100);
    QCOMPARE(SetRequestsSent(), 0);
}

void TestAddressCheckWindow::cancelWhileCheckingSendsNothing()
{
    // With the gate closed the probe stays unanswered, which holds the check open long enough to
    // cancel in the middle of it.
    m_wire->Close();
    Enter(QStringLiteral("10.9.0.60"));
    Click(m_dialog->OKButton);
    QVERIFY(m_wire->WaitUntilProbing());
    QCOMPARE(m_dialog->cursor().shape(), Qt::WaitCursor);
    // The window goes on meanwhile: another search goes out.
    const auto sentBefore = m_fakes->socketOps.Sent().size();
    m_window->Search();
    QVERIFY(m_fakes->socketOps.Sent().size() > sentBefore);
    Click(m_dialog->CancelButton);
    QVERIFY(!m_dialog->isVisible());
    m_wire->Open();
    QTest::qWait(300);
    QCOMPARE(SetRequestsSent(), 0);
    QVERIFY(m_messages->Messages().isEmpty());
}

void TestAddressCheckWindow::nextFreeFillsTheEntry_data()
{
    QTest::addColumn<QString>("entered"); // empty: the fields left at 0.0.0.0
    QTest::addColumn<bool>("byKey");      // Alt+N, else a click
    QTest::addColumn<QString>("found");
    // .1 is the PC, .2 held on the wire.
    QTest::newRow("empty, after the PC") << "0.0.0.0" << true << "10.9.0.3";
    QTest::newRow("skips a listed device") << "10.9.0.49" << false << "10.9.0.51";
    QTest::newRow("skips a host on the wire") << "10.9.0.59" << true << "10.9.0.61";
    QTest::newRow("off the subnet, from the PC") << "172.16.0.5" << false << "10.9.0.3";
}

void TestAddressCheckWindow::nextFreeFillsTheEntry()
{
    QFETCH(QString, entered);
    QFETCH(bool, byKey);
    QFETCH(QString, found);
    Enter(entered);
    m_dialog->SubNetEdit1->setText(QStringLiteral("255"));
    m_dialog->SubNetEdit2->setText(QStringLiteral("0"));
    if (byKey)
        PressKey(m_dialog->windowHandle(), Qt::Key_N, Qt::AltModifier);
    else
        Click(m_dialog->NextFreeButton);
    const auto fields = [this] {
        return QStringList{m_dialog->IP1Edit->text(), m_dialog->IP2Edit->text(),
                           m_dialog->IP3Edit->text(), m_dialog->IP4Edit->text()}
            .join(QLatin1Char('.'));
    };
    // The lambda is evaluated again on each try, because the address appears only when the probes
    // have come back.
    QTRY_COMPARE(fields(), found);
    const QString mask = QStringList{m_dialog->SubNetEdit1->text(), m_dialog->SubNetEdit2->text(),
                                     m_dialog->SubNetEdit3->text(), m_dialog->SubNetEdit4->text()}
                             .join(QLatin1Char('.'));
    QCOMPARE(mask, QString("255.255.255.0"));
    QVERIFY(m_messages->Messages().isEmpty());
    // Next Free is a proposal: it fills the fields, and nothing goes to the device before OK.
    QCOMPARE(SetRequestsSent(), 0);
}

void TestAddressCheckWindow::nextFreeDisabledWhileProbing()
{
    // Holds the first probe, so the disabled button and the busy cursor can be seen before the
    // search ends.
    m_wire->Close();
    Click(m_dialog->NextFreeButton);
    QVERIFY(m_wire->WaitUntilProbing());
    QVERIFY(!m_dialog->NextFreeButton->isEnabled());
    QCOMPARE(m_dialog->cursor().shape(), Qt::WaitCursor);
    m_wire->Open();
    QTRY_VERIFY(m_dialog->NextFreeButton->isEnabled());
    QCOMPARE(m_dialog->IP4Edit->text(), QString("3"));
    QCOMPARE(m_dialog->cursor().shape(), Qt::ArrowCursor);
}

// What the search after an agreed set may show: the device alone at its address, node7 listed
// there too, a host the table does not list holding it on the wire, or the device at another
// address.
void TestAddressCheckWindow::theSearchAfterTheSetJudgesIt_data()
{
    QTest::addColumn<QString>("address"); // agreed to
    QTest::addColumn<QString>("found");   // where the search after the set finds the device
    QTest::addColumn<bool>("node7There"); // node7 answers at the agreed address too
    QTest::addColumn<QString>("title");   // of the box; empty: none
    QTest::addColumn<QString>("text");

    QTest::newRow("still there, alone") << "10.9.0.7"
                                        << "10.9.0.7" << false << ""
                                        << "";
    QTest::newRow("another device listed there")
        << "10.9.0.7"
        << "10.9.0.7" << true << "Address Conflict"
        << "The device agreed to 10.9.0.7, but 00:11:22:33:44:55 holds that address too.  "
           "Give one of them another address.";
    QTest::newRow("another host answers for it")
        << "10.9.0.60"
        << "10.9.0.60" << false << "Address Conflict"
        << "The device agreed to 10.9.0.60, but 02:00:00:00:00:60 holds that address too.  "
           "Give one of them another address.";
    QTest::newRow("found elsewhere")
        << "10.9.0.7"
        << "10.9.0.9" << false << "Device Changed"
        << "The device agreed to 10.9.0.7, but the search afterwards finds it elsewhere or not at "
           "all.  Another PC may have configured it meanwhile.";
}

void TestAddressCheckWindow::theSearchAfterTheSetJudgesIt()
{
    QFETCH(QString, address);
    QFETCH(QString, found);
    QFETCH(bool, node7There);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // .60 is held on the wire: the user sends it anyway.
    m_messages->ScriptAnswers({MessageAnswer::Yes});
    Enter(address);
    Click(m_dialog->OKButton);
    QTRY_COMPARE(SetRequestsSent(), 1);
    const qsizetype questions = m_messages->Messages().size();

    const auto octets = [](const QString &dotted) {
        Ipv4Address ip{};
        const QStringList parts = dotted.split(QLatin1Char('.'));
        for (std::size_t k = 0; k < ip.size(); ++k)
            ip[k] = static_cast<std::uint8_t>(parts.value(static_cast<qsizetype>(k)).toUInt());
        return ip;
    };
    const InterfaceIndex eth0 = Fakes::EthernetIndex;
    const Ipv4Address mask{255, 255, 255, 0};
    // The acknowledgement repeats the address that was asked for; it ends the set and starts the
    // window's own search.
    m_fakes->socketOps.PushDatagram(DeviceAnswer('A', NewDevice, octets(address), mask, "new"),
                                    {{10, 9, 0, 99}, DiscoveryPort}, eth0);
    // The window searches again: these are its replies.
    QTRY_COMPARE(Count(Parts(*m_window).IPListBox), 0);
    m_fakes->socketOps.PushDatagram(DeviceAnswer('R', NewDevice, octets(found), mask, "new"),
                                    {octets(found), DiscoveryPort}, eth0);
    // Only the address inside the reply changes with the row; the datagram's sender stays
    // 10.9.0.50. The conflict must therefore be judged by what the device reports.
    m_fakes->socketOps.PushDatagram(
        DeviceAnswer('R', Node7, node7There ? octets(address) : Ipv4Address{10, 9, 0, 50}, mask,
                     "node7"),
        {{10, 9, 0, 50}, DiscoveryPort}, eth0);
    QTRY_COMPARE(Count(Parts(*m_window).IPListBox), 2);

    // The look takes the search's time; its verdict is a box only when something is wrong.
    QTest::qWait(2500);
    // Skips the question asked before the set, so exactly the expected verdict, or nothing, may
    // remain.
    QStringList titles = m_messages->Titles().mid(questions);
    QCOMPARE(titles, title.isEmpty() ? QStringList{} : QStringList{title});
    if (!title.isEmpty())
        QCOMPARE(m_messages->Messages().back().text, text);
    // The device's row says it too, in its colour, tooltip and accessible description.
    const int row = Text(Parts(*m_window).MACListBox, 0) == "00:0A:95:00:00:01" ? 0 : 1;
    const QModelIndex cell = CellIndex(Parts(*m_window).IPListBox, row);
    const bool marked = cell.data(Qt::ForegroundRole).isValid();
    QCOMPARE(marked, !title.isEmpty());
    QCOMPARE(ToolTip(Parts(*m_window).IPListBox, row).contains(address + ": "), !title.isEmpty());
    QCOMPARE(AccessibleDescription(Parts(*m_window).IPListBox, row),
             ToolTip(Parts(*m_window).IPListBox, row));
    // With two rows, 1 - row is node7. It stays unmarked even when it holds the agreed address
    // too, because the verdict belongs to the device that was set.
    QVERIFY(!CellIndex(Parts(*m_window).IPListBox, 1 - row).data(Qt::ForegroundRole).isValid());
}

// Supplies main() with the application object that widgets need. The .moc is included after it
// because the class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(TestAddressCheckWindow)
#include "tst_addresscheckwindow.moc"
