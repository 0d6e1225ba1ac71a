// Configure Several Devices with real keys and clicks: the range typed in, the preview checked on
// a scripted wire past a squatter, the run sent by the commissioning session over the scripted
// socket and judged by the devices' acknowledgements, Stop, the summary, and the results saved as
// CSV.

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/dialogs/configureseveral.h"
#include "app/dialogs/octetfield.h"
#include "app/platform/savefiledialog.h"
#include "app/session/commissioningsession.h"
#include "mainwindowfixture.h"
#include "protocol/textforms.h"
#include "support/app/gatedaddressprober.h"
#include "support/app/memorysettings.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/typing.h"
#include "support/host/fakeinterfacesource.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// One interface index ties the fixture together: the fake interface list, each listed device and
// the datagrams pushed in Acknowledge carry it, and the first test expects it on each request
// sent.
constexpr InterfaceIndex Lab0 = 3;

// A device that is listed but has no address or mask set here. The serial becomes the last MAC
// octet and the host name's ending, so 2 gives 02:5A:4B:00:00:02 and "new2". The cast to eight
// bits keeps MACs distinct only for serials 0 to 255.
ListedDevice Unconfigured(int serial)
{
    ListedDevice device;
    device.record.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, static_cast<std::uint8_t>(serial)};
    device.record.hostName = "new" + std::to_string(serial);
    device.adapter = Lab0;
    return device;
}

ConfigureSeveralInputs Cabinet(int devices)
{
    ConfigureSeveralInputs inputs;
    inputs.adapters = {FakeInterfaceSource::Adapter(Lab0, "lab0", "10.9.0.1", 24)};
    for (int i = 1; i <= devices; ++i)
        inputs.devices.push_back(Unconfigured(i));
    // The copy is taken once, after the loop. A test that later appends to listed alone adds a
    // device the dialog knows of but does not configure, such as a MAC twin or an already
    // configured neighbour.
    inputs.listed = inputs.devices;
    return inputs;
}

// Stands in for the save dialog: it ignores the parent and the three texts it is given and answers
// with the path set beforehand, so saving needs no modal window.
class PathAsker final : public SaveFileAsker
{
public:
    QString Ask(QWidget *, const QString &, const QString &, const QString &) override
    {
        return path;
    }
    QString path;
};

// Sends real mouse events to the widget's centre instead of calling click(). A disabled button
// ignores them, which is how the tests show that Start does nothing when it is not offered.
void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace

// QtTest runs init and cleanup around each test function, and around each row of one that has a
// _data function, so nothing in these members carries over between rows.
class TestConfigureSeveral : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void previewSkipsTheSquatterAndTheRunReportsEachDevice();
    void stopSendsNothingFurther();
    void theLookAfterTheRunRewritesItsRows();
    void badPatternIsRefusedBeforeStart();
    void uncheckedAddressesAskedOnceAtStart_data();
    void uncheckedAddressesAskedOnceAtStart();
    void editAfterPreviewDiscardsThePlan_data();
    void editAfterPreviewDiscardsThePlan();
    void verdictsForAnEditedEntryAreDropped();
    void patternTheWireCannotCarry_data();
    void patternTheWireCannotCarry();
    void rangeHoldsBackADeviceWhoseMacAnotherAnswersWith();
    void rangeHoldsBackAnAddressARecordedDeviceHeld();
    void rangeWhoseMaskCutsOffThisPcIsRefused();
    void opensOnTheDevicesAdapter_data();
    void opensOnTheDevicesAdapter();
    void maskFollowsThePcsSubnet_data();
    void maskFollowsThePcsSubnet();

private:
    // Types the range and the pattern as a user does, then waits for the checked preview.
    bool EnterRange(const QString &first, const QString &mask, const QString &pattern);
    // Ctrl+A in the field and the text typed over it, as a user edits it.
    void TypeOver(const char *field, const QString &text);
    // The first request's address, mask and host name, as sent.
    QStringList FirstSent() const;
    // The device's own acknowledgement of what it was sent, over the socket; true once the run
    // has taken it as that device's verdict.
    bool Acknowledge(const AssignSend &send, const char *storedName = nullptr);

    // Declared first and built first. It is handed to nobody here, yet what the dialog remembers
    // turns up in its values, and tests seed those values before Open to play an earlier use.
    std::unique_ptr<MemorySettings> m_settings;
    std::unique_ptr<MessageBoxRecorder> m_messages;
    // The scripted network that the preview's address check asks. It can be closed to hold a probe
    // back and opened again to let it finish.
    std::unique_ptr<GatedAddressProber> m_wire;
    std::unique_ptr<Fakes> m_fakes;
    // The dialog keeps working against this session, and the session is built on the platform from
    // m_fakes, so both must outlive the dialog.
    std::unique_ptr<CommissioningSession> m_session;
    std::vector<AssignSend> m_sent; // every set request the session sent, in order
    // Acknowledge compares this count before and after pushing an answer. It says that some device
    // got its result, not which one.
    int m_advanced = 0;             // the run's devices that have their result
    std::unique_ptr<ConfigureSeveralDialog> m_dialog;
};

// Builds in order of dependence: settings, message recorder and wire first, then the fakes, the
// session on top of them, and the dialog last.
void TestConfigureSeveral::init()
{
    m_settings = std::make_unique<MemorySettings>();
    m_messages = std::make_unique<MessageBoxRecorder>();
    m_wire = std::make_unique<GatedAddressProber>();
    // A host squats 10.9.0.11, inside the range.
    m_wire->Script().Hold({10, 9, 0, 11}, {0x02, 0, 0, 0, 0, 0x11});
    m_fakes = std::make_unique<Fakes>();
    // The loopback takes index 1 beside lab0, so the session sees a PC with more than one
    // interface while the devices sit on lab0 alone.
    m_fakes->interfaces.Set({FakeInterfaceSource::Loopback(1),
                             FakeInterfaceSource::Adapter(Lab0, "lab0", "10.9.0.1", 24)});
    m_session = std::make_unique<CommissioningSession>(m_fakes->platform());
    // The session must be open before a run can send. If opening fails, init returns here with no
    // dialog built, and QtTest does not go on to the test function.
    QVERIFY(!m_session->Open().failed);
    m_sent.clear();
    m_advanced = 0;
    connect(m_session.get(), &CommissioningSession::SetRequestSent,
            [this](const SetRequestTexts &fields, InterfaceIndex adapter) {
                // The index is taken before the push, so an entry's first member equals its own
                // position in m_sent: the first request gets 0, the second 1.
                m_sent.push_back(AssignSend{m_sent.size(), fields, adapter});
            });
    connect(m_session.get(), &CommissioningSession::RunAdvanced, [this] { ++m_advanced; });
    m_dialog = std::make_unique<ConfigureSeveralDialog>(*m_session, m_wire.get());
}

void TestConfigureSeveral::cleanup()
{
    // The reverse of the order in init. The dialog goes first because it was given the session and
    // the wire, and the session goes before the fakes whose platform it uses. Resetting a null
    // pointer is harmless, so this also works after an init that stopped early.
    m_dialog.reset();
    m_session.reset();
    m_fakes.reset();
    m_wire.reset();
    m_messages.reset();
    m_settings.reset();
}

// Needs the dialog shown and active, since the keys go to the window and land wherever the focus
// is. Returns false if the first octet lacks the focus, or if no checked preview comes within five
// seconds.
bool TestConfigureSeveral::EnterRange(const QString &first, const QString &mask,
                                      const QString &pattern)
{
    ConfigureSeveralDialog &d = *m_dialog;
    QWindow *window = d.windowHandle();
    // The first octet has the focus with its text selected: typing replaces the address, the
    // dots move on from octet to octet.
    if (!d.FirstEdits[0]->hasFocus())
        return false;
    TypeText(window, first);
    PressKey(window, Qt::Key_Tab);
    TypeText(window, mask);
    PressKey(window, Qt::Key_Tab);
    // The pattern field already holds text, "{name}" on a first opening, which the typed pattern
    // has to replace rather than extend.
    PressKey(window, Qt::Key_A, Qt::ControlModifier);
    TypeText(window, pattern);
    // Created before the click so that no signal from the preview is missed.
    QSignalSpy ready(&d, &ConfigureSeveralDialog::PreviewReady);
    Click(d.PreviewButton);
    // wait() counts only signals that arrive after it starts. If the preview became ready during
    // the click itself, wait() times out and Checked() still gives the right answer.
    return ready.wait(5000) || d.Checked();
}

// Finds the field by object name. Those names count octets from 1 while the FirstEdits and
// MaskEdits arrays count from 0, so "FirstEdit4" is FirstEdits[3].
void TestConfigureSeveral::TypeOver(const char *field, const QString &text)
{
    auto *edit = m_dialog->findChild<QLineEdit *>(QString::fromLatin1(field));
    QVERIFY(edit != nullptr);
    ClickBehindText(edit);
    // The keys that follow go to the focused widget of the window, so typing before the focus has
    // arrived would change another field.
    QTRY_VERIFY(edit->hasFocus());
    PressKey(m_dialog->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    TypeText(m_dialog->windowHandle(), text);
}

QStringList TestConfigureSeveral::FirstSent() const
{
    if (m_sent.empty())
        return {};
    const SetRequestTexts &fields = m_sent.front().fields;
    QStringList address;
    QStringList mask;
    for (std::size_t k = 0; k < 4; ++k) {
        address << QString::fromStdString(fields.address[k]);
        mask << QString::fromStdString(fields.mask[k]);
    }
    return {address.join(QLatin1Char('.')), mask.join(QLatin1Char('.')),
            QString::fromLatin1(fields.hostName.c_str())};
}

// Builds the answer from the request itself: its MAC, address and mask come back unchanged, and so
// does its name unless storedName gives another. A different storedName plays a device that kept
// something else than it was told. The octet texts must be numbers, as std::stoi throws otherwise.
bool TestConfigureSeveral::Acknowledge(const AssignSend &send, const char *storedName)
{
    Ipv4Address address{};
    Ipv4Address mask{};
    for (std::size_t k = 0; k < 4; ++k) {
        address[k] = static_cast<std::uint8_t>(std::stoi(send.fields.address[k]));
        mask[k] = static_cast<std::uint8_t>(std::stoi(send.fields.mask[k]));
    }
    // Read before the datagram is pushed, so a result that arrives at any moment afterwards counts
    // as an advance.
    const int before = m_advanced;
    m_fakes->socketOps.PushDatagram(
        DeviceAnswer('A', SetRequestMac(send.fields), address, mask,
                     storedName != nullptr ? storedName : send.fields.hostName),
        {DeviceAddress, DiscoveryPort}, Lab0);
    QElapsedTimer waited;
    waited.start();
    // qWait runs the event loop, which the session needs to read the socket and emit RunAdvanced.
    // The loop ends on the first advance or after five seconds, and the return value tells which.
    while (m_advanced == before && waited.elapsed() < 5000)
        QTest::qWait(5);
    return m_advanced > before;
}

// The whole path in one go: preview, start, answers, summary, remembered settings and CSV, then a
// second opening.
void TestConfigureSeveral::previewSkipsTheSquatterAndTheRunReportsEachDevice()
{
    ConfigureSeveralDialog &d = *m_dialog;
    QSignalSpy ended(&d, &ConfigureSeveralDialog::RunEnded);
    // Open fills the dialog with its inputs and show comes after it; every test keeps this order,
    // then waits for the window to be active so that typed keys reach it.
    d.Open(Cabinet(4));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.windowTitle(), QStringLiteral("Configure Several Devices"));
    QCOMPARE(d.PatternEdit->text(), QStringLiteral("{name}"));
    QVERIFY(EnterRange(QStringLiteral("10.9.0.10"), QStringLiteral("255.255.255.0"),
                       QStringLiteral("lab{n}")));
    QVERIFY(m_messages->Messages().isEmpty());

    // Four devices from .10 with .11 taken: the plan steps over the held address and ends at .14
    // instead of .13. The {n} in the name counts devices, not addresses, so the second row is lab2
    // at 10.9.0.12.
    const QStringList planned{"10.9.0.10", "10.9.0.12", "10.9.0.13", "10.9.0.14"};
    QCOMPARE(d.PlanTable->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(d.PlanTable->item(row, 0)->text(),
                 QStringLiteral("02:5A:4B:00:00:0%1").arg(row + 1));
        QCOMPARE(d.PlanTable->item(row, 1)->text(), QStringLiteral("new%1").arg(row + 1));
        QCOMPARE(d.PlanTable->item(row, 2)->text(), planned[row]);
        QCOMPARE(d.PlanTable->item(row, 3)->text(), QStringLiteral("255.255.255.0"));
        QCOMPARE(d.PlanTable->item(row, 4)->text(), QStringLiteral("lab%1").arg(row + 1));
        QCOMPARE(d.PlanTable->item(row, 5)->text(), QStringLiteral("free"));
    }
    QVERIFY(m_sent.empty()); // the preview sends nothing

    QVERIFY(d.StartButton->isEnabled());
    Click(d.StartButton);
    // Checked straight after the click with no waiting: four requests are within the sixteen that
    // may be out at once, so all of them leave during the click.
    QCOMPARE(m_sent.size(), std::size_t{4});
    QVERIFY(!d.CloseButton->isEnabled());
    QVERIFY(d.StopButton->isEnabled());
    PressKey(d.windowHandle(), Qt::Key_Escape); // refused while requests are out
    QVERIFY(d.isVisible());
    for (const AssignSend &send : m_sent)
        QCOMPARE(send.adapter, Lab0);

    // The answers come in the order 1, 3, 4, 2, so a row has to be found by the device that
    // answered and not by order of arrival.
    QVERIFY(Acknowledge(m_sent[0]));
    QCOMPARE(d.Progress->value(), 1);
    QCOMPARE(d.PlanTable->item(0, 5)->text(), QStringLiteral("configured"));
    QVERIFY(Acknowledge(m_sent[2]));
    QVERIFY(Acknowledge(m_sent[3], "other"));
    // A device that stored the name "other" has its result, and the run moves on, but it is not
    // counted as configured. That is why the summary ends at 3 of 4.
    QVERIFY(d.PlanTable->item(3, 5)->text().startsWith(QStringLiteral("disagrees")));
    // Three of four have answered, so the run must still be open. The answer for the second device
    // is the one that ends it.
    QCOMPARE(ended.count(), 0);
    QVERIFY(Acknowledge(m_sent[1]));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(d.Summary->text(), QStringLiteral("3 of 4 devices configured."));
    QVERIFY(d.CloseButton->isEnabled());
    QVERIFY(!d.StopButton->isEnabled());

    // The entry is remembered as typed: the pattern is kept as "lab{n}", not as a name made from
    // it.
    QCOMPARE(m_settings->values.value(QStringLiteral("configureSeveral/firstAddress")),
             QStringLiteral("10.9.0.10"));
    QCOMPARE(m_settings->values.value(QStringLiteral("configureSeveral/mask")),
             QStringLiteral("255.255.255.0"));
    QCOMPARE(m_settings->values.value(QStringLiteral("configureSeveral/pattern")),
             QStringLiteral("lab{n}"));

    QTemporaryDir dir;
    PathAsker asker;
    asker.path = dir.filePath(QStringLiteral("results.csv"));
    // The asker is a local object, so the previous one is put back right after the click. No check
    // stands between the two calls, because a failing one would return and leave a pointer to a
    // dead object installed.
    SaveFileAsker *previous = SetSaveFileAsker(&asker);
    Click(d.SaveButton);
    SetSaveFileAsker(previous);
    QFile saved(asker.path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Trimming the whole file drops the last line end, which would otherwise count as a sixth
    // line. Five lines are the header and four devices. Each line is trimmed again before
    // comparing, which removes a carriage return if there is one.
    const QList<QByteArray> lines = saved.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0].trimmed(), QByteArray("mac,ip,mask,name,result"));
    QCOMPARE(lines[1].trimmed(),
             QByteArray("02:5A:4B:00:00:01,10.9.0.10,255.255.255.0,lab1,configured"));
    QVERIFY(lines[4].contains("disagrees"));

    // Opened again, the dialog offers what was used last.
    d.Open(Cabinet(1));
    QCOMPARE(d.FirstEdits[3]->text(), QStringLiteral("10"));
    QCOMPARE(d.MaskEdits[2]->text(), QStringLiteral("255"));
    QCOMPARE(d.PatternEdit->text(), QStringLiteral("lab{n}"));
}

// Twenty devices, sixteen at a time: Stop sends none of the other four and ends once the sixteen
// outstanding have their verdict.
void TestConfigureSeveral::stopSendsNothingFurther()
{
    ConfigureSeveralDialog &d = *m_dialog;
    QSignalSpy ended(&d, &ConfigureSeveralDialog::RunEnded);
    d.Open(Cabinet(20));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Twenty addresses from .100 end at .119, well away from the squatter at .11, so no skipped
    // address disturbs the count.
    QVERIFY(EnterRange(QStringLiteral("10.9.0.100"), QStringLiteral("255.255.255.0"),
                       QStringLiteral("lab{n:02}")));
    Click(d.StartButton);
    QCOMPARE(m_sent.size(), std::size_t{16});
    Click(d.StopButton);
    // Stop can be pressed once, and Close stays off as well: the run is not over while sixteen
    // requests await their answers.
    QVERIFY(!d.StopButton->isEnabled());
    QVERIFY(!d.CloseButton->isEnabled());
    // A copy, because the SetRequestSent handler appends to m_sent. Were a further request sent
    // during the loop, iterating over m_sent itself would use invalid iterators instead of failing
    // on the count below.
    const std::vector<AssignSend> outstanding = m_sent;
    for (const AssignSend &send : outstanding)
        QVERIFY(Acknowledge(send));
    QCOMPARE(m_sent.size(), std::size_t{16});
    QCOMPARE(ended.count(), 1);
    QCOMPARE(d.Summary->text(), QStringLiteral("Stopped: 16 of 20 devices configured."));
    // Row 19 is the twentieth device, one of the four whose request never left.
    QCOMPARE(d.PlanTable->item(19, 5)->text(), QStringLiteral("not sent"));
    QVERIFY(d.CloseButton->isEnabled());
}

// The window's look after the run finds device 1's address held by another device and device 2
// elsewhere, and device 3's address is one of this PC's own: their rows, the summary and the saved
// results say so instead of "configured".
void TestConfigureSeveral::theLookAfterTheRunRewritesItsRows()
{
    ConfigureSeveralDialog &d = *m_dialog;
    d.Open(Cabinet(4));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QVERIFY(EnterRange(QStringLiteral("10.9.0.100"), QStringLiteral("255.255.255.0"),
                       QStringLiteral("lab{n}")));
    Click(d.StartButton);
    // Copied for the same reason as in the Stop test: m_sent belongs to a handler that runs while
    // Acknowledge waits.
    const std::vector<AssignSend> sent = m_sent;
    for (const AssignSend &send : sent)
        QVERIFY(Acknowledge(send));
    QCOMPARE(d.Summary->text(), QStringLiteral("4 of 4 devices configured."));

    // The verdicts are made by hand and passed straight to TakeRunCheck, so this test covers how
    // the dialog shows them and not how they are found.
    RunVerdict conflict;
    conflict.kind = RunVerdict::Kind::ConflictWith;
    conflict.other = {0x02, 0x5A, 0x4B, 0x00, 0x00, 0x09};
    RunVerdict changed;
    changed.kind = RunVerdict::Kind::ChangedSince;
    RunVerdict thisPc;
    thisPc.kind = RunVerdict::Kind::ConflictWith;
    // The other MAC is left unset here: with thisPc true the row names this PC and no MAC.
    thisPc.thisPc = true;
    // One verdict for each row, in row order. The default one in last place leaves its row at
    // "configured", so the summary falls from 4 to 1.
    d.TakeRunCheck({conflict, changed, thisPc, RunVerdict{}});
    // The texts are collected first and compared as one list, so a failure is about all four rows
    // together.
    QStringList rows;
    for (int row = 0; row < d.PlanTable->rowCount(); ++row)
        rows << d.PlanTable->item(row, 5)->text();
    QCOMPARE(rows, (QStringList{"conflict with 02:5A:4B:00:00:09", "changed since",
                                "conflict with this PC", "configured"}));
    QCOMPARE(d.Summary->text(), QStringLiteral("1 of 4 devices configured."));

    QTemporaryDir dir;
    PathAsker asker;
    asker.path = dir.filePath(QStringLiteral("results.csv"));
    SaveFileAsker *previous = SetSaveFileAsker(&asker);
    Click(d.SaveButton);
    SetSaveFileAsker(previous);
    QFile saved(asker.path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[1].trimmed(), QByteArray("02:5A:4B:00:00:01,10.9.0.100,255.255.255.0,lab1,"
                                            "conflict with 02:5A:4B:00:00:09"));
    QCOMPARE(lines[2].trimmed(),
             QByteArray("02:5A:4B:00:00:02,10.9.0.101,255.255.255.0,lab2,changed since"));
    QCOMPARE(lines[3].trimmed(),
             QByteArray("02:5A:4B:00:00:03,10.9.0.102,255.255.255.0,lab3,conflict with this PC"));
}

// The preview itself completes, since the addresses can be checked whatever the names are. What is
// refused is the plan, so EnterRange returns true while Start stays off.
void TestConfigureSeveral::badPatternIsRefusedBeforeStart()
{
    ConfigureSeveralDialog &d = *m_dialog;
    d.Open(Cabinet(3));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Every device would be named the same.
    QVERIFY(EnterRange(QStringLiteral("10.9.0.10"), QStringLiteral("255.255.255.0"),
                       QStringLiteral("lab")));
    QVERIFY(!d.StartButton->isEnabled());
    QVERIFY(!d.Summary->text().isEmpty());
    Click(d.StartButton);
    QVERIFY(m_sent.empty());
}

// The column name must match the one QFETCH asks for. Each row is run as a test of its own with a
// fresh dialog and wire.
void TestConfigureSeveral::uncheckedAddressesAskedOnceAtStart_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No sends nothing") << false;
    QTest::newRow("Yes sends the whole plan") << true;
}

void TestConfigureSeveral::uncheckedAddressesAskedOnceAtStart()
{
    // The wire cannot tell about .21 and .22: they are planned, marked, and asked for once.
    QFETCH(bool, yes);
    // Scripted before the preview, which is when the addresses are probed. Four devices from .20
    // put the two failing addresses in rows 1 and 2.
    m_wire->Script().Fail({10, 9, 0, 21});
    m_wire->Script().Fail({10, 9, 0, 22});
    ConfigureSeveralDialog &d = *m_dialog;
    d.Open(Cabinet(4));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QVERIFY(EnterRange(QStringLiteral("10.9.0.20"), QStringLiteral("255.255.255.0"),
                       QStringLiteral("lab{n}")));
    const QColor warned(0x8B, 0x00, 0x00);
    for (int row = 0; row < 4; ++row) {
        const bool unchecked = row == 1 || row == 2;
        QCOMPARE(d.PlanTable->item(row, 5)->text(),
                 unchecked ? QStringLiteral("not checked") : QStringLiteral("free"));
        // The warning has to reach every cell of the row, by colour and also by the accessible
        // description, so that it does not depend on seeing the colour. Rows that are free carry
        // neither.
        for (int column = 0; column < d.PlanTable->columnCount(); ++column) {
            const QTableWidgetItem *item = d.PlanTable->item(row, column);
            QCOMPARE(item->foreground().color() == warned, unchecked);
            QCOMPARE(item->data(Qt::AccessibleDescriptionRole).toString(),
                     unchecked ? QStringLiteral("not checked") : QString());
        }
    }
    QVERIFY(d.StartButton->isEnabled());

    // The answer has to be waiting before the click, because the question is asked while the click
    // is being handled.
    m_messages->ScriptAnswers({yes ? MessageAnswer::Yes : MessageAnswer::No});
    Click(d.StartButton);
    // One question covers both addresses; the text gives their number.
    QCOMPARE(m_messages->Messages().size(), 1);
    const ShownMessage &question = m_messages->Messages().front();
    QCOMPARE(question.title, QStringLiteral("Address Not Checked"));
    QCOMPARE(question.text,
             QStringLiteral("2 of the planned addresses could not be checked: nothing on the "
                            "network said whether another host uses them.\n"
                            "Do you wish to continue?"));
    QCOMPARE(question.buttons, MessageButtons::YesNo);
    // Yes sends all four, including the two unchecked ones; No sends none of them, not even to the
    // two free addresses. The Yes row ends with its run still going, so cleanup then takes the
    // dialog down in the middle of a run.
    QCOMPARE(m_sent.size(), yes ? std::size_t{4} : std::size_t{0});
    QCOMPARE(d.Running(), yes);
    // Answering No keeps the plan, so Start can be pressed again without another preview.
    if (!yes)
        QVERIFY(d.StartButton->isEnabled());
}

void TestConfigureSeveral::editAfterPreviewDiscardsThePlan_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("sent"); // the first device's request after a new preview

    QTest::newRow("first address") << "FirstEdit4"
                                   << "200" << QStringList{"10.9.0.200", "255.255.255.0", "lab1"};
    QTest::newRow("mask") << "MaskEdit4"
                          << "128" << QStringList{"10.9.0.10", "255.255.255.128", "lab1"};
    QTest::newRow("pattern") << "PatternEdit"
                             << "cab2-{n:03}"
                             << QStringList{"10.9.0.10", "255.255.255.0", "cab2-001"};
}

// Whatever is edited after Preview, Start sends nothing until the new entry is previewed, and
// then sends the new plan, never the old one.
void TestConfigureSeveral::editAfterPreviewDiscardsThePlan()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QStringList, sent);
    ConfigureSeveralDialog &d = *m_dialog;
    d.Open(Cabinet(2));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QVERIFY(EnterRange(QStringLiteral("10.9.0.10"), QStringLiteral("255.255.255.0"),
                       QStringLiteral("lab{n}")));
    QVERIFY(d.StartButton->isEnabled());

    // The temporary byte array lives until the end of the full statement, so the pointer stays
    // valid for the whole call.
    TypeOver(field.toLatin1().constData(), typed);
    QVERIFY(!d.StartButton->isEnabled());
    // The button being off is not enough: the plan itself must be gone, so that no other way of
    // starting could send it.
    QVERIFY(!d.Plan().Ready());
    QCOMPARE(d.Summary->text(), QStringLiteral("Changed since the preview: press Preview again."));
    QCOMPARE(d.PlanTable->item(0, 2)->text(), QString()); // the old address is shown no more
    Click(d.StartButton);
    QVERIFY(m_sent.empty());

    QSignalSpy ready(&d, &ConfigureSeveralDialog::PreviewReady);
    Click(d.PreviewButton);
    QVERIFY(ready.wait(5000) || d.Checked());
    QVERIFY(d.StartButton->isEnabled());
    Click(d.StartButton);
    // Two in total for the whole test, which also shows that the earlier click on Start added
    // nothing.
    QCOMPARE(m_sent.size(), std::size_t{2});
    QCOMPARE(FirstSent(), sent);
    QVERIFY(m_messages->Messages().isEmpty());
}

// An edit while the preview's check is still on the wire: its verdicts, which come after, are for
// the old entry and enable nothing.
void TestConfigureSeveral::verdictsForAnEditedEntryAreDropped()
{
    ConfigureSeveralDialog &d = *m_dialog;
    // A remembered address and mask let the preview begin on opening, without typing and without a
    // click on Preview.
    m_settings->values.insert(QStringLiteral("configureSeveral/firstAddress"),
                              QStringLiteral("10.9.0.10"));
    m_settings->values.insert(QStringLiteral("configureSeveral/mask"),
                              QStringLiteral("255.255.255.0"));
    // Closed before Open, since the check starts by itself and could otherwise be finished before
    // the edit is made.
    m_wire->Close();
    d.Open(Cabinet(2));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Makes sure the check is really under way; an edit made before it began would not test late
    // verdicts.
    QVERIFY(m_wire->WaitUntilProbing());
    // Only the pattern changes, so the addresses being probed are still the same ones. The
    // verdicts are dropped all the same, because they belong to the entry as it was.
    TypeOver("PatternEdit", QStringLiteral("cab{n}"));
    QSignalSpy ready(&d, &ConfigureSeveralDialog::PreviewReady);
    m_wire->Open();
    QTRY_VERIFY(m_wire->CallCount() > 0);
    // That a signal does not come cannot be waited for, so a fixed time is given before the count
    // is checked.
    QTest::qWait(200); // the verdicts' way back to the GUI thread
    QCOMPARE(ready.count(), 0);
    QVERIFY(!d.Checked());
    QVERIFY(!d.StartButton->isEnabled());
    Click(d.StartButton);
    QVERIFY(m_sent.empty());
}

// In the second row 224 letters and the six characters of "{n:09}" make a pattern of 230 bytes,
// which itself fits. The nine digits that replace the placeholder make the name 233 bytes.
void TestConfigureSeveral::patternTheWireCannotCarry_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("summary");

    QTest::newRow("characters beyond Latin-1")
        << QStringLiteral("\u8282\u70b9-{n}")
        << QStringLiteral("the name pattern is refused: the host name \"\u8282\u70b9-{n}\" has "
                          "characters beyond Latin-1 (or is not UTF-8)");
    // 230 bytes of pattern, 233 of name: each name produced is measured.
    QTest::newRow("a name over 230 bytes")
        << QString(224, QLatin1Char('x')) + QStringLiteral("{n:09}")
        << QStringLiteral("The name for 02:5A:4B:00:00:01 is refused: the name is 233 bytes long; "
                          "at most 230 fit.");
}

// Refused with the command line's words, before anything can be started, never sent changed.
void TestConfigureSeveral::patternTheWireCannotCarry()
{
    QFETCH(QString, pattern);
    QFETCH(QString, summary);
    ConfigureSeveralDialog &d = *m_dialog;
    d.Open(Cabinet(2));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // A refused pattern leaves nothing for the wire to check: only the name over 230 bytes has
    // the check's verdicts to wait for.
    EnterRange(QStringLiteral("10.9.0.10"), QStringLiteral("255.255.255.0"), pattern);
    // Polled because EnterRange's result is ignored here: the summary may be there at once or
    // after the check has ended.
    QTRY_COMPARE(d.Summary->text(), summary);
    QVERIFY(!d.StartButton->isEnabled());
    Click(d.StartButton);
    QVERIFY(m_sent.empty());

    // A longer pattern is taken when every name it produces fits: here 227 bytes.
    TypeOver("PatternEdit", QString(226, QLatin1Char('x')) + QStringLiteral("{n:01}"));
    // The pattern now typed is 226 + 6 = 232 bytes, over the limit as text, but its names are 226
    // + 1 = 227.
    QSignalSpy ready(&d, &ConfigureSeveralDialog::PreviewReady);
    Click(d.PreviewButton);
    QVERIFY(ready.wait(5000) || d.Checked());
    // The summary is printed on failure, since it holds the reason for a refusal.
    QVERIFY2(d.StartButton->isEnabled(), qPrintable(d.Summary->text()));
    QCOMPARE(d.PlanTable->item(1, 4)->text(), QString(226, QLatin1Char('x')) + QLatin1Char('2'));
}

// A request to a MAC that two devices answer with would reach both: the range's plan is judged
// as a plan file's rows are, and that device is sent nothing.
void TestConfigureSeveral::rangeHoldsBackADeviceWhoseMacAnotherAnswersWith()
{
    ConfigureSeveralDialog &d = *m_dialog;
    ConfigureSeveralInputs inputs = Cabinet(3);
    // Same serial, so the same MAC as device 2 under another host name. It goes into listed alone:
    // the run still has three devices, and the clash is found by looking at everything listed.
    ListedDevice twin = Unconfigured(2);
    twin.record.hostName = "twin";
    inputs.listed.push_back(twin);
    d.Open(inputs);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QVERIFY(EnterRange(QStringLiteral("10.9.0.100"), QStringLiteral("255.255.255.0"),
                       QStringLiteral("lab{n}")));
    QCOMPARE(d.PlanTable->item(1, 5)->text(),
             QStringLiteral("another device answers with this MAC"));
    // The device held back keeps its place in the range: the third gets .102 and does not move up
    // to .101.
    QCOMPARE(d.PlanTable->item(2, 2)->text(), QStringLiteral("10.9.0.102"));
    QCOMPARE(d.PlanTable->item(2, 5)->text(), QStringLiteral("free"));
    // One device held back does not block the others; Start is still offered and sends two
    // requests without a question.
    QVERIFY(d.StartButton->isEnabled());
    Click(d.StartButton);
    QVERIFY(m_messages->Messages().isEmpty());
    QCOMPARE(m_sent.size(), std::size_t{2});
    for (const AssignSend &send : m_sent)
        QVERIFY(SetRequestMac(send.fields) != twin.record.mac);
}

// A cabinet switched off answers neither the search nor the probe, but its device comes back
// with 10.9.0.101: the device planned there is sent nothing, and the row says who held it.
void TestConfigureSeveral::rangeHoldsBackAnAddressARecordedDeviceHeld()
{
    ConfigureSeveralDialog &d = *m_dialog;
    ConfigureSeveralInputs inputs = Cabinet(3);
    record::KnownDevice press;
    press.last.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, 0x99};
    press.last.address = {10, 9, 0, 101};
    press.last.hostName = "press-9";
    press.lastSeen = "2027-01-02T08:00:00.000Z";
    // The record reaches the dialog as holders, apart from the listed devices, because this device
    // is not among those that answer now.
    inputs.holders = record::RecordedHolders({press}, "2026-12-20T00:00:00.000Z");
    d.Open(inputs);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QVERIFY(EnterRange(QStringLiteral("10.9.0.100"), QStringLiteral("255.255.255.0"),
                       QStringLiteral("lab{n}")));
    const QString held =
        QStringLiteral("last seen held by 02:5A:4B:00:00:99 (press-9) on 2027-01-02");
    // Unlike an address found in use on the wire, which the plan steps over, this one stays
    // planned in its row and the row is held back. The text goes into the accessible description
    // too.
    QCOMPARE(d.PlanTable->item(1, 2)->text(), QStringLiteral("10.9.0.101"));
    QCOMPARE(d.PlanTable->item(1, 5)->text(), held);
    QCOMPARE(d.PlanTable->item(1, 5)->data(Qt::AccessibleDescriptionRole).toString(), held);
    QCOMPARE(d.PlanTable->item(2, 5)->text(), QStringLiteral("free"));
    Click(d.StartButton);
    QVERIFY(m_messages->Messages().isEmpty());
    QCOMPARE(m_sent.size(), std::size_t{2});
    // With two requests sent and none to device 2, they must be those for devices 1 and 3.
    for (const AssignSend &send : m_sent)
        QVERIFY(SetRequestMac(send.fields) != Unconfigured(2).record.mac);
}

// From 10.9.0.200 on a /25 the devices could not reach this PC's 10.9.0.1 once configured.
void TestConfigureSeveral::rangeWhoseMaskCutsOffThisPcIsRefused()
{
    ConfigureSeveralDialog &d = *m_dialog;
    d.Open(Cabinet(2));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QVERIFY(EnterRange(QStringLiteral("10.9.0.200"), QStringLiteral("255.255.255.128"),
                       QStringLiteral("lab{n}")));
    for (int row = 0; row < 2; ++row)
        QCOMPARE(d.PlanTable->item(row, 5)->text(),
                 QStringLiteral("invalid: its mask leaves out this PC's subnet"));
    QVERIFY(!d.StartButton->isEnabled());
    QCOMPARE(
        d.Summary->text(),
        QStringLiteral("No device can be given an address from 10.9.0.200: each is left out."));
    QVERIFY(m_messages->Messages().isEmpty());
    QVERIFY(m_sent.empty());
}

// With .1 and .2 taken, the first address offered is .3. A remembered address is used where it
// lies on lab0's subnet and is passed over where it does not.
void TestConfigureSeveral::opensOnTheDevicesAdapter_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("first");

    // lab0 is 10.9.0.1/24 and a configured device answers at 10.9.0.2.
    QTest::newRow("nothing remembered") << QString() << "10.9.0.3";
    QTest::newRow("remembered on lab0's subnet") << "10.9.0.40"
                                                 << "10.9.0.40";
    QTest::newRow("remembered on another subnet") << "192.168.1.10"
                                                  << "10.9.0.3";
}

void TestConfigureSeveral::opensOnTheDevicesAdapter()
{
    QFETCH(QString, remembered);
    QFETCH(QString, first);
    if (!remembered.isEmpty()) {
        m_settings->values[QStringLiteral("configureSeveral/firstAddress")] = remembered;
        m_settings->values[QStringLiteral("configureSeveral/mask")] = QStringLiteral("255.0.0.0");
    }
    ConfigureSeveralInputs inputs = Cabinet(3);
    ListedDevice configured = Unconfigured(9);
    configured.record.address = {10, 9, 0, 2};
    configured.record.mask = {255, 255, 255, 0};
    // Added to listed alone, so its address counts as taken while the plan keeps three rows.
    inputs.listed.push_back(configured);
    ConfigureSeveralDialog &d = *m_dialog;
    QSignalSpy ready(&d, &ConfigureSeveralDialog::PreviewReady);
    d.Open(inputs);
    d.show();
    // Preview is not clicked in this test: opening the dialog with a usable entry starts the
    // check.
    QVERIFY(ready.wait(5000) || d.Checked());

    QStringList shown;
    QStringList mask;
    for (std::size_t k = 0; k < 4; ++k) {
        shown << d.FirstEdits[k]->text();
        mask << d.MaskEdits[k]->text();
    }
    QCOMPARE(shown.join(QLatin1Char('.')), first);
    QCOMPARE(mask.join(QLatin1Char('.')), QStringLiteral("255.255.255.0"));
    // Every device gets an address on its own subnet: nothing is refused, Start is offered.
    QVERIFY(d.StartButton->isEnabled());
    for (int row = 0; row < d.PlanTable->rowCount(); ++row)
        QCOMPARE(d.PlanTable->item(row, 3)->text(), QStringLiteral("255.255.255.0"));
    QVERIFY(m_messages->Messages().isEmpty());
}

void TestConfigureSeveral::maskFollowsThePcsSubnet_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("mask");

    QTest::newRow("on lab0's /24, not class A") << "10.9.0.20"
                                                << "255.255.255.0";
    QTest::newRow("on no adapter: class A") << "10.200.0.1"
                                            << "255.0.0.0";
    QTest::newRow("on no adapter: class B") << "172.16.0.5"
                                            << "255.255.0.0";
}

void TestConfigureSeveral::maskFollowsThePcsSubnet()
{
    QFETCH(QString, typed);
    QFETCH(QString, mask);
    ConfigureSeveralDialog &d = *m_dialog;
    d.Open(Cabinet(2));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(d.FirstEdits[0]->hasFocus());
    TypeText(d.windowHandle(), typed);
    PressKey(d.windowHandle(), Qt::Key_Tab);
    // The mask is read after the focus has moved on from the address, so the whole address has
    // been typed by then. No preview is needed for the mask to be filled in.
    QTRY_VERIFY(d.MaskEdits[0]->hasFocus());
    QStringList shown;
    for (OctetField *field : d.MaskEdits)
        shown << field->text();
    QCOMPARE(shown.join(QLatin1Char('.')), mask);
}

// Makes the program's main with the application object that widgets need. As the class with
// Q_OBJECT is defined in a source file, its generated moc code has to be included after it.
QTEST_MAIN(TestConfigureSeveral)
#include "tst_configureseveral.moc"
