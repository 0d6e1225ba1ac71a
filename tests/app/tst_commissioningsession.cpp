// The commissioning session below the window: a set request's deadline ends it through the
// exchange, once, and a late acknowledgement is no verdict; a run of many and a set of one keep
// their deadlines on the same clock; a search's wait ends on its first
// reply or reports silence. And the boxes it leads to: opened without a nested event loop, one
// at a time over the window, in the order they came, each answered. Real boxes and the
// program's own event loop; the socket is the scripted fake.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include "app/look/messagebox.h"
#include "app/session/commissioningsession.h"
#include "app/window/mainwindow.h"
#include "mainwindowfixture.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

constexpr std::array<std::uint8_t, 6> Mac{0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16};

SetRequestTexts Entry()
{
    SetRequestTexts fields;
    fields.macText = "00:0A:95:9D:68:16";
    fields.address = {"10", "9", "0", "7"};
    fields.mask = {"255", "255", "255", "0"};
    fields.hostName = "dev1";
    return fields;
}

std::vector<std::uint8_t> Echo()
{
    return DeviceAnswer('A', Mac, {10, 9, 0, 7}, {255, 255, 255, 0}, "dev1");
}

QList<QMessageBox *> VisibleBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(top); box != nullptr && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

// Every SetConcluded verdict of the session, in order; the list lives as long as the session.
const QList<ExchangeEvent::Kind> &RecordVerdicts(CommissioningSession &session)
{
    auto *verdicts = new QList<ExchangeEvent::Kind>;
    QObject::connect(&session, &QObject::destroyed, [verdicts] { delete verdicts; });
    QObject::connect(
        &session, &CommissioningSession::SetConcluded,
        [verdicts](const SentRequest &, ExchangeEvent::Kind kind) { verdicts->append(kind); });
    return *verdicts;
}

} // namespace

class TestCommissioningSession : public QObject
{
    Q_OBJECT
private slots:
    void deadlineEndsTheSetThroughTheExchange();
    void verdictEndsTheSetOnce();
    void runAndSingleSetShareOneClock();
    void searchWaitEndsOnItsReplyOrReportsSilence_data();
    void searchWaitEndsOnItsReplyOrReportsSilence();
    void boxesOpenOneAtATimeWithoutANestedLoop();
    void verdictDuringABoxIsShownAfterIt();
};

void TestCommissioningSession::deadlineEndsTheSetThroughTheExchange()
{
    Fakes fakes;
    CommissioningSession session(fakes.platform());
    QVERIFY(!session.Open().failed);
    const QList<ExchangeEvent::Kind> &concluded = RecordVerdicts(session);
    QVERIFY(session.SetDevice(Entry(), Fakes::EthernetIndex));
    QVERIFY(session.Awaits(Mac));
    QCOMPARE(session.Waiting(), CommissioningSession::Wait::Acknowledgement);
    QVERIFY(FullWait(session.WaitLeft(), 6000));

    session.EndWaitNow();
    QCOMPARE(concluded.count(), 1);
    QCOMPARE(concluded.front(), ExchangeEvent::Kind::Nothing);
    QVERIFY(!session.Awaits(Mac));
    QCOMPARE(session.Waiting(), CommissioningSession::Wait::Nothing);

    // The device answers after its deadline: nothing is concluded a second time.
    fakes.socketOps.PushDatagram(Echo(), {DeviceAddress, DiscoveryPort});
    QTRY_COMPARE(fakes.socketOps.QueuedCount(), std::size_t{0});
    QTest::qWait(50);
    QCOMPARE(concluded.count(), 1);
}

void TestCommissioningSession::verdictEndsTheSetOnce()
{
    Fakes fakes;
    CommissioningSession session(fakes.platform());
    QVERIFY(!session.Open().failed);
    const QList<ExchangeEvent::Kind> &concluded = RecordVerdicts(session);
    QVERIFY(session.SetDevice(Entry(), Fakes::EthernetIndex));
    fakes.socketOps.PushDatagrams({Echo(), Echo()}, {DeviceAddress, DiscoveryPort});
    QTRY_COMPARE(concluded.count(), 1);
    QCOMPARE(concluded.front(), ExchangeEvent::Kind::Agrees);
    QCOMPARE(session.Waiting(), CommissioningSession::Wait::Nothing);
    // Its deadline is gone with it: no silence follows the verdict.
    session.EndWaitNow();
    QTest::qWait(50);
    QCOMPARE(concluded.count(), 1);
}

// A Configure Several run beside a set from the dialog: each request ends by its own deadline on
// the session's one timer, the run's as the run's (no answer) and the single set's as silence; a
// run's device that answers is configured and its verdict goes nowhere else.
void TestCommissioningSession::runAndSingleSetShareOneClock()
{
    Fakes fakes;
    CommissioningSession session(fakes.platform());
    QVERIFY(!session.Open().failed);
    const QList<ExchangeEvent::Kind> &concluded = RecordVerdicts(session);
    int finished = 0;
    QObject::connect(&session, &CommissioningSession::RunFinished, [&finished] { ++finished; });

    AssignRequest request;
    for (std::uint8_t serial = 1; serial <= 2; ++serial) {
        ListedDevice device;
        device.record.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, serial};
        device.record.hostName = "new" + std::to_string(serial);
        device.adapter = Fakes::EthernetIndex;
        request.devices.push_back(device);
    }
    request.adapters = session.RefreshAdapters();
    request.first = {10, 9, 0, 100};
    request.mask = {255, 255, 255, 0};
    const AssignPlan plan = PlanAssignment(request);
    QVERIFY(plan.Ready());
    QVERIFY(session.StartRun(plan, request));
    QVERIFY(!session.StartRun(plan, request)); // one run at a time
    QVERIFY(session.SetDevice(Entry(), Fakes::EthernetIndex));
    QCOMPARE(fakes.socketOps.Sent().size(), std::size_t{3});
    QCOMPARE(session.Waiting(), CommissioningSession::Wait::Acknowledgement);

    // The first device answers what it was sent.
    fakes.socketOps.PushDatagram(DeviceAnswer('A', request.devices[0].record.mac, {10, 9, 0, 100},
                                              {255, 255, 255, 0}, "new1"),
                                 {DeviceAddress, DiscoveryPort}, Fakes::EthernetIndex);
    QTRY_COMPARE(session.Run()->Results()[0].outcome, AssignOutcome::Configured);
    QVERIFY(concluded.isEmpty());

    // The deadlines, earliest first: the run's second device, sent before the single set.
    session.EndWaitNow();
    QCOMPARE(session.Run()->Results()[1].outcome, AssignOutcome::NoAnswer);
    QCOMPARE(finished, 1);
    QVERIFY(concluded.isEmpty());
    QCOMPARE(session.Waiting(), CommissioningSession::Wait::Acknowledgement);
    session.EndWaitNow();
    QCOMPARE(concluded, QList<ExchangeEvent::Kind>{ExchangeEvent::Kind::Nothing});
    QCOMPARE(session.Waiting(), CommissioningSession::Wait::Nothing);
    QVERIFY(!session.RunGoing());
}

void TestCommissioningSession::searchWaitEndsOnItsReplyOrReportsSilence_data()
{
    QTest::addColumn<bool>("replied");
    QTest::newRow("a reply") << true;
    QTest::newRow("silence") << false;
}

void TestCommissioningSession::searchWaitEndsOnItsReplyOrReportsSilence()
{
    QFETCH(bool, replied);
    Fakes fakes;
    CommissioningSession session(fakes.platform());
    QVERIFY(!session.Open().failed);
    QSignalSpy unanswered(&session, &CommissioningSession::SearchUnanswered);
    int listed = 0;
    QObject::connect(&session, &CommissioningSession::DeviceListed, [&listed] { ++listed; });
    QVERIFY(session.Search().Sent());
    QCOMPARE(session.Waiting(), CommissioningSession::Wait::SearchReplies);
    if (replied)
        fakes.socketOps.PushDatagram(SearchReply({0, 0, 0, 0}, "dev1"),
                                     {DeviceAddress, DiscoveryPort});
    // The real timer, not a shortcut: the wait is 1.5 s.
    QTest::qWait(2000);
    QCOMPARE(unanswered.count(), replied ? 0 : 1);
    QCOMPARE(listed, replied ? 1 : 0);
    QCOMPARE(session.Waiting(), CommissioningSession::Wait::Nothing);
}

void TestCommissioningSession::boxesOpenOneAtATimeWithoutANestedLoop()
{
    QVERIFY(SetMessageBoxPresenter(nullptr) == nullptr); // the real boxes
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QList<MessageAnswer> answers;
    const auto record = [&answers](MessageAnswer answer) { answers.append(answer); };
    // Both return at once: the test goes on while the boxes are up.
    OpenApplicationMessageBox(QStringLiteral("first"), QStringLiteral("One"), MessageButtons::Ok,
                              QString(), record);
    OpenApplicationMessageBox(QStringLiteral("second"), QStringLiteral("Two"),
                              MessageButtons::YesNo, QString(), record);
    QTRY_COMPARE(VisibleBoxes().size(), 1);
    QCOMPARE(VisibleBoxes().front()->windowTitle(), QStringLiteral("One"));
    QVERIFY(answers.isEmpty());

    VisibleBoxes().front()->button(QMessageBox::Ok)->click();
    QTRY_COMPARE(VisibleBoxes().size(), 1);
    QCOMPARE(VisibleBoxes().front()->windowTitle(), QStringLiteral("Two"));
    QCOMPARE(answers, QList<MessageAnswer>{MessageAnswer::Ok});
    VisibleBoxes().front()->button(QMessageBox::No)->click();
    QTRY_COMPARE(VisibleBoxes().size(), 0);
    QCOMPARE(answers, QList<MessageAnswer>({MessageAnswer::Ok, MessageAnswer::No}));
}

// A search nobody answered opens its box; the silence of a set request that comes meanwhile is
// shown once that box is closed, not over it, and the rows keep arriving under the box.
void TestCommissioningSession::verdictDuringABoxIsShownAfterIt()
{
    QVERIFY(SetMessageBoxPresenter(nullptr) == nullptr);
    Fakes fakes;
    MainWindow w(fakes.platform());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(fakes.socketOps.WaitForReceiving(std::chrono::seconds(5)));
    w.Search();
    w.Session().EndWaitNow();
    QTRY_COMPARE(VisibleBoxes().size(), 1);
    QCOMPARE(VisibleBoxes().front()->windowTitle(), QStringLiteral("No Device Found"));

    fakes.socketOps.PushDatagram(SearchReply({0, 0, 0, 0}, "dev1"), {DeviceAddress, DiscoveryPort});
    QTRY_COMPARE(w.Session().Devices().size(), std::size_t{1});
    // The receive failed while the box is up: its message waits its turn.
    fakes.socketOps.PushFailure(5);
    QTRY_VERIFY(!w.IsReceiving());
    QTest::qWait(100);
    QCOMPARE(VisibleBoxes().size(), 1);
    QCOMPARE(VisibleBoxes().front()->windowTitle(), QStringLiteral("No Device Found"));

    VisibleBoxes().front()->button(QMessageBox::Ok)->click();
    QTRY_COMPARE(VisibleBoxes().size(), 1);
    QCOMPARE(VisibleBoxes().front()->windowTitle(), QStringLiteral("Error"));
    VisibleBoxes().front()->button(QMessageBox::Ok)->click();
    QTRY_COMPARE(VisibleBoxes().size(), 0);
}

QTEST_MAIN(TestCommissioningSession)
#include "tst_commissioningsession.moc"
