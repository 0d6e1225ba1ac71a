// What the main window makes of the network's answers and of silence: rows from replies, the end
// of a wait, the time-out messages, acknowledgements, a failing receive and the stop at exit.
// Real response timer and real widgets; the socket is the scripted fake.

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <thread>

#include "app/dialogs/parameterform.h"
#include "app/session/commissioningsession.h"
#include "app/session/receiveworker.h"
#include "app/window/mainwindow.h"
#include "mainwindowfixture.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"
#include "support/bytes.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

const QString NetworkProblem = QStringLiteral("Network problem.  Please try again.");
const QString NoDevices = QStringLiteral("No devices found.  Please verify setup and try again.");

constexpr std::array<std::uint8_t, 6> OurDevice{0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16};
constexpr std::array<std::uint8_t, 6> AnotherDevice{0x02, 0x5A, 0x4B, 0x00, 0x00, 0x02};

// The dialog opened for our device as Edit opens it, with an entry the PC's subnet takes
// without a question.
void EnterSettings(ParameterDialog &dialog)
{
    ParameterDialogInputs inputs;
    inputs.device.record = {OurDevice, {0, 0, 0, 0}, {0, 0, 0, 0}, "dev1"};
    inputs.pcFallback = {"10.9.0.1", "255.255.255.0"};
    dialog.Open(inputs);
    const QList<QLineEdit *> fields{dialog.IP1Edit,     dialog.IP2Edit,     dialog.IP3Edit,
                                    dialog.IP4Edit,     dialog.SubNetEdit1, dialog.SubNetEdit2,
                                    dialog.SubNetEdit3, dialog.SubNetEdit4};
    const QStringList values{"10", "9", "0", "7", "255", "255", "255", "0"};
    for (int k = 0; k < fields.size(); ++k)
        fields[k]->setText(values[k]);
}

// The dialog opened as Edit opens it for another unconfigured device, nothing of its own waiting.
void OpenForAnotherDevice(ParameterDialog &dialog)
{
    ParameterDialogInputs inputs;
    inputs.device.record = {AnotherDevice, {0, 0, 0, 0}, {0, 0, 0, 0}, "other"};
    inputs.pcFallback = {"10.9.0.1", "255.255.255.0"};
    dialog.Open(inputs);
}

// What a device echoes for that entry; another mask when it disagrees.
std::vector<std::uint8_t> Acknowledgement(std::array<std::uint8_t, 6> mac, bool agrees = true)
{
    return DeviceAnswer('A', mac, {10, 9, 0, 7},
                        {255, 255, agrees ? std::uint8_t{255} : std::uint8_t{0}, 0}, "dev1");
}

// A technician's laptop: the uplink, the cable to the devices, an adapter without an address.
std::vector<NetworkInterface> Laptop()
{
    return {FakeInterfaceSource::Loopback(1),
            FakeInterfaceSource::Adapter(2, "wan0", "192.168.50.10"),
            FakeInterfaceSource::Adapter(3, "lab0", "10.9.0.1"),
            FakeInterfaceSource::Adapter(4, "lab1")};
}

QStringList Column(const QListView *list)
{
    QStringList texts;
    for (int row = 0; row < Count(list); ++row)
        texts.append(Text(list, row));
    return texts;
}

} // namespace

class TestResponses : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void repliesBecomeRows();
    void secondSearchDoesNotRestartTheWait();
    void repliesWaitingWhenTheWaitRunsOut();
    void processTimerByTag_data();
    void processTimerByTag();
    void waitEndsOnItsAnswerOnly_data();
    void waitEndsOnItsAnswerOnly();
    void ownEchoDoesNotEndTheWait();
    void failedSendIsReportedOnce();
    void failedSetRequestWaitsForNothing();
    void searchGoesOutOfEveryAdapter_data();
    void searchGoesOutOfEveryAdapter();
    void rowsNameTheirAdapter();
    void failedSendLeavesAnEarlierWaitRunning();
    void timerIsArmedAfterTheSend();
    void onlyTheAwaitedAcknowledgementCounts_data();
    void onlyTheAwaitedAcknowledgementCounts();
    void cancelledRequestIsNotReportedOverAnotherDialog_data();
    void cancelledRequestIsNotReportedOverAnotherDialog();
    void eachRequestKeepsItsOwnDeadline();
    void boxHoldsBackAtMostTheBacklog();
    void acknowledgementDuringEdit();
    void receiveFailureEndsReceiving();
    void stopAtExitWhileSearching();

private:
    void Push(const std::vector<std::uint8_t> &bytes,
              Ipv4Endpoint from = {DeviceAddress, DiscoveryPort})
    {
        m_fakes->socketOps.PushDatagram(bytes, from);
    }

    std::unique_ptr<MessageBoxRecorder> m_messages;
    std::unique_ptr<Fakes> m_fakes;
    std::unique_ptr<MainWindow> m_window;
};

void TestResponses::init()
{
    m_messages = std::make_unique<MessageBoxRecorder>();
    m_fakes = std::make_unique<Fakes>();
    m_window = std::make_unique<MainWindow>(m_fakes->platform());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_fakes->socketOps.WaitForReceiving(std::chrono::seconds(5)));
}

void TestResponses::cleanup()
{
    m_window.reset();
    m_fakes.reset();
    m_messages.reset();
}

void TestResponses::repliesBecomeRows()
{
    MainWindow &w = *m_window;
    Parts(w).SearchButton->click();
    Push(SearchReply({192, 168, 1, 20}, "dev1", 0x16));
    Push(SearchReply({0, 0, 0, 0}, "caf\xe9", 0x17)); // single-byte name from the device
    // The same device again (heard on a second adapter of one segment): listed once. One field
    // differing makes it a row of its own.
    Push(SearchReply({192, 168, 1, 20}, "dev1", 0x16));
    Push(SearchReply({192, 168, 1, 20}, "dev1b", 0x16));
    Push(SearchReply({10, 0, 0, 3}, "", 0xAB));
    QTRY_COMPARE(Count(Parts(w).IPListBox), 4);
    QTest::qWait(50);
    QCOMPARE(Column(Parts(w).IPListBox),
             QStringList({"192.168.1.20", "0.0.0.0", "192.168.1.20", "10.0.0.3"}));
    QCOMPARE(Column(Parts(w).MACListBox), QStringList({"00:0A:95:9D:68:16", "00:0A:95:9D:68:17",
                                                       "00:0A:95:9D:68:16", "00:0A:95:9D:68:AB"}));
    QCOMPARE(Column(Parts(w).SubNetListBox), QStringList(4, QStringLiteral("255.255.255.0")));
    QCOMPARE(Column(Parts(w).HostNameListBox),
             QStringList({"dev1", QString::fromUtf8("caf\xc3\xa9"), "dev1b", ""}));
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::Nothing);
    QVERIFY(!Parts(w).EditButton->isEnabled()); // rows alone select nothing
    QTest::qWait(1700);
    QVERIFY(m_messages->Messages().isEmpty());

    // "Once" holds within one search: the next one lists the device again.
    Parts(w).SearchButton->click();
    Push(SearchReply({192, 168, 1, 20}, "dev1", 0x16));
    QTRY_COMPARE(Column(Parts(w).HostNameListBox), QStringList{"dev1"});
}

void TestResponses::secondSearchDoesNotRestartTheWait()
{
    MainWindow &w = *m_window;
    QElapsedTimer clock;
    Parts(w).SearchButton->click();
    QTest::qWait(1000);
    Parts(w).SearchButton->click();
    clock.start();
    QTest::qWait(300);
    QVERIFY(m_messages->Messages().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->Messages().size(), 1, 1500);
    qInfo("time-out message %lld ms after the second press", clock.elapsed());
    QCOMPARE(m_messages->Messages().front().text, NoDevices);
    QCOMPARE(m_messages->Messages().front().title, QStringLiteral("No Device Found"));
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::Nothing);
    QTest::qWait(1700);
    QCOMPARE(m_messages->Messages().size(), 1);
}

// The GUI thread held up past the search's wait while the reply came (as Wine holds it while a
// window closes), so the wait's time-out is taken before the reply's hand-over: the reply is
// listed and nothing says no device answered.
void TestResponses::repliesWaitingWhenTheWaitRunsOut()
{
    MainWindow &w = *m_window;
    Parts(w).SearchButton->click();
    Push(SearchReply({192, 168, 1, 20}, "dev1", 0x16));
    // No event is processed meanwhile: the worker takes the reply and hands it over.
    for (int waited = 0; m_fakes->socketOps.QueuedCount() > 0 && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QCOMPARE(m_fakes->socketOps.QueuedCount(), std::size_t{0});
    QVERIFY(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    w.Session().EndWaitNow();
    QCOMPARE(Column(Parts(w).HostNameListBox), QStringList{"dev1"});
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::Nothing);
    QTest::qWait(1700);
    QVERIFY(m_messages->Messages().isEmpty());
    QCOMPARE(Count(Parts(w).IPListBox), 1);
}

void TestResponses::processTimerByTag_data()
{
    QTest::addColumn<bool>("setRequest");     // the wait for an acknowledgement, else for replies
    QTest::addColumn<QStringList>("message"); // text, title
    QTest::newRow("network problem") << true << QStringList{NetworkProblem, "Error"};
    QTest::newRow("no devices") << false << QStringList{NoDevices, "No Device Found"};
}

void TestResponses::processTimerByTag()
{
    QFETCH(bool, setRequest);
    QFETCH(QStringList, message);
    MainWindow &w = *m_window;
    ParameterDialog dialog;
    w.SetParameterDialog(&dialog);
    if (setRequest) {
        EnterSettings(dialog);
        dialog.OKButton->click();
        QCOMPARE(dialog.cursor().shape(), Qt::WaitCursor);
    } else {
        Parts(w).SearchButton->click();
    }
    QVERIFY(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    QCOMPARE(w.Session().Waiting(), setRequest ? CommissioningSession::Wait::Acknowledgement
                                               : CommissioningSession::Wait::SearchReplies);
    w.Session().EndWaitNow();
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::Nothing);
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    if (message.isEmpty()) {
        QVERIFY(m_messages->Messages().isEmpty());
    } else {
        QCOMPARE(m_messages->Messages().size(), 1);
        QCOMPARE(m_messages->Messages().front().text, message[0]);
        QCOMPARE(m_messages->Messages().front().title, message[1]);
    }
}

void TestResponses::waitEndsOnItsAnswerOnly_data()
{
    QTest::addColumn<bool>("setRequest"); // the wait for an acknowledgement, else for replies
    QTest::addColumn<QList<QByteArray>>("datagrams");
    QTest::addColumn<QString>("message"); // empty: the wait ended without one
    const QByteArray reply = ToQByteArray(SearchReply({10, 9, 0, 2}, "d"));
    const QByteArray junk("hello");
    const QByteArray oversized(65000, 'K');
    const QByteArray theirs = ToQByteArray(Acknowledgement(AnotherDevice));
    QTest::newRow("search, a reply ends it") << false << QList<QByteArray>{reply} << QString();
    QTest::newRow("search, strays leave it running")
        << false << QList<QByteArray>{junk, QByteArray(), oversized, theirs} << NoDevices;
    QTest::newRow("set request, strays leave it running")
        << true << QList<QByteArray>{junk, oversized, reply, theirs} << NetworkProblem;
}

// A datagram that does not answer the wait leaves its countdown running, so silence is reported.
void TestResponses::waitEndsOnItsAnswerOnly()
{
    QFETCH(bool, setRequest);
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(QString, message);
    MainWindow &w = *m_window;
    ParameterDialog dialog;
    w.SetParameterDialog(&dialog);
    if (setRequest) {
        EnterSettings(dialog);
        dialog.OKButton->click();
        QVERIFY(FullWait(w.Session().WaitLeft(), 6000));
    } else {
        Parts(w).SearchButton->click();
    }
    QVERIFY(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    std::vector<std::vector<std::uint8_t>> burst;
    for (const QByteArray &bytes : datagrams)
        burst.emplace_back(bytes.begin(), bytes.end());
    m_fakes->socketOps.PushDatagrams(burst, {DeviceAddress, DiscoveryPort});
    if (message.isEmpty()) {
        QTRY_COMPARE(w.Session().Waiting(), CommissioningSession::Wait::Nothing);
        QTest::qWait(1700);
        QVERIFY(m_messages->Messages().isEmpty());
        return;
    }
    QTRY_COMPARE(m_fakes->socketOps.QueuedCount(), std::size_t{0});
    QVERIFY(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->Titles().size(), 1, 8000);
    QCOMPARE(m_messages->Messages().front().text, message);
}

void TestResponses::ownEchoDoesNotEndTheWait()
{
    MainWindow &w = *m_window;
    // Linux hands the broadcast back to the sending socket, from this PC's address and port.
    m_fakes->socketOps.OnSend([this](const SentDatagram &sent) {
        m_fakes->socketOps.PushDatagram(sent.bytes, {PcAddress, DiscoveryPort});
    });
    Parts(w).SearchButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->Messages().size(), 1, 3000);
    QCOMPARE(m_messages->Messages().front().text, NoDevices);
    QCOMPARE(Count(Parts(w).IPListBox), 0);
}

void TestResponses::failedSendIsReportedOnce()
{
    MainWindow &w = *m_window;
    m_fakes->socketOps.FailSend();
    Parts(w).SearchButton->click();
    QCOMPARE(m_messages->Messages().size(), 1);
    QCOMPARE(m_messages->Messages().front().text, NetworkProblem);
    QCOMPARE(m_messages->Messages().front().title, QStringLiteral("Error"));
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::Nothing);
    QTest::qWait(1800);
    QCOMPARE(m_messages->Messages().size(), 1);
}

// A set request that did not go out is reported once, and nothing waits for it: no hourglass, no
// time-out, and an acknowledgement of that device counts for nothing.
void TestResponses::failedSetRequestWaitsForNothing()
{
    MainWindow &w = *m_window;
    ParameterDialog dialog;
    w.SetParameterDialog(&dialog);
    Push(SearchReply({0, 0, 0, 0}, "dev1"));
    QTRY_COMPARE(Count(Parts(w).IPListBox), 1);
    EnterSettings(dialog);
    m_fakes->socketOps.FailSend();
    dialog.OKButton->click();
    QCOMPARE(m_messages->Titles(), QStringList{"Error"});
    QCOMPARE(m_messages->Messages().front().text, NetworkProblem);
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::Nothing);

    m_fakes->socketOps.FailSend(false);
    Push(Acknowledgement(OurDevice));
    QTRY_COMPARE(m_fakes->socketOps.QueuedCount(), std::size_t{0});
    QTest::qWait(100);
    QCOMPARE(Count(Parts(w).IPListBox), 1);
    QCOMPARE(m_messages->Messages().size(), 1);
}

void TestResponses::searchGoesOutOfEveryAdapter_data()
{
    QTest::addColumn<QList<uint>>("failing");
    QTest::addColumn<bool>("armed");

    QTest::newRow("all three go out") << QList<uint>{} << true;
    QTest::newRow("the uplink fails") << QList<uint>{2} << true;
    QTest::newRow("only the uplink goes out") << QList<uint>{3, 4} << true;
    QTest::newRow("all three fail") << QList<uint>{2, 3, 4} << false;
}

void TestResponses::searchGoesOutOfEveryAdapter()
{
    QFETCH(QList<uint>, failing);
    QFETCH(bool, armed);

    MainWindow &w = *m_window;
    m_fakes->interfaces.Set(Laptop());
    for (uint index : failing)
        m_fakes->socketOps.FailSendVia(index);
    const int readsBefore = m_fakes->interfaces.Calls();
    Parts(w).SearchButton->click();

    // The list is read at each search, and one request leaves by each adapter but loopback.
    QCOMPARE(m_fakes->interfaces.Calls(), readsBefore + 1);
    std::vector<InterfaceIndex> vias;
    for (const SentDatagram &sent : m_fakes->socketOps.Sent()) {
        vias.push_back(sent.via);
        QVERIFY(sent.bytes == EncodeSearchRequest());
    }
    QCOMPARE(vias, (std::vector<InterfaceIndex>{2, 3, 4}));
    QCOMPARE(w.Session().Waiting() != CommissioningSession::Wait::Nothing, armed);
    if (armed) {
        QVERIFY(m_messages->Messages().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(m_messages->Messages().size(), 1, 3000);
        QCOMPARE(m_messages->Messages().front().text, NoDevices);
    } else {
        QCOMPARE(m_messages->Messages().size(), 1);
        QCOMPARE(m_messages->Messages().front().text, NetworkProblem);
        QCOMPARE(m_messages->Messages().front().title, QStringLiteral("Error"));
        QTest::qWait(1800);
        QCOMPARE(m_messages->Messages().size(), 1);
    }
}

void TestResponses::rowsNameTheirAdapter()
{
    MainWindow &w = *m_window;
    m_fakes->interfaces.Set(Laptop());
    Parts(w).SearchButton->click();
    m_fakes->socketOps.PushDatagram(SearchReply({10, 9, 0, 7}, "lab0dev", 0x01),
                                    {{10, 9, 0, 7}, DiscoveryPort}, 3);
    m_fakes->socketOps.PushDatagram(SearchReply({0, 0, 0, 0}, "bare", 0x02),
                                    {{0, 0, 0, 0}, DiscoveryPort}, 4);
    // The same device heard on a second adapter is not listed again.
    m_fakes->socketOps.PushDatagram(SearchReply({10, 9, 0, 7}, "lab0dev", 0x01),
                                    {{10, 9, 0, 7}, DiscoveryPort}, 2);
    m_fakes->socketOps.PushDatagram(SearchReply({10, 9, 0, 8}, "unknown", 0x03),
                                    {{10, 9, 0, 8}, DiscoveryPort}, 0);
    QTRY_COMPARE(Count(Parts(w).IPListBox), 3);
    QTest::qWait(50);
    QCOMPARE(Count(Parts(w).IPListBox), 3);
    const QStringList expected{"on lab0", "on lab1", ""};
    for (QListView *list : {Parts(w).IPListBox, Parts(w).MACListBox, Parts(w).SubNetListBox,
                            Parts(w).HostNameListBox}) {
        QStringList tips;
        QStringList descriptions;
        for (int row = 0; row < Count(list); ++row) {
            tips << ToolTip(list, row);
            descriptions << AccessibleDescription(list, row);
        }
        QCOMPARE(tips, expected);
        QCOMPARE(descriptions, expected);
    }
}

// The second search fails to go out; the first one's wait is still counting and ends in its
// report.
void TestResponses::failedSendLeavesAnEarlierWaitRunning()
{
    MainWindow &w = *m_window;
    QElapsedTimer clock;
    Parts(w).SearchButton->click();
    clock.start();
    QVERIFY(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    QTest::qWait(300);
    m_fakes->socketOps.FailSend();
    Parts(w).SearchButton->click();
    QCOMPARE(m_messages->Messages().size(), 1);
    QCOMPARE(m_messages->Messages().front().text, NetworkProblem);
    QCOMPARE(m_messages->Messages().front().title, QStringLiteral("Error"));
    QVERIFY(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::SearchReplies);

    QTRY_COMPARE_WITH_TIMEOUT(m_messages->Messages().size(), 2, 4000);
    QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_messages->Messages().back().text, NoDevices);
    QCOMPARE(m_messages->Messages().back().title, QStringLiteral("No Device Found"));
    QCOMPARE(m_fakes->socketOps.Sent().size(), std::size_t{2});
}

// The request goes out first; the wait starts once it has.
void TestResponses::timerIsArmedAfterTheSend()
{
    MainWindow &w = *m_window;
    QList<bool> enabledAtSend;
    m_fakes->socketOps.OnSend([&](const SentDatagram &) {
        enabledAtSend.append(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    });
    Parts(w).SearchButton->click();
    QCOMPARE(enabledAtSend, QList<bool>{false});
    QVERIFY(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    QVERIFY(FullWait(w.Session().WaitLeft(), 1500));
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::SearchReplies);
    m_fakes->socketOps.OnSend({});
}

void TestResponses::onlyTheAwaitedAcknowledgementCounts_data()
{
    QTest::addColumn<bool>("requested");    // a set request to our device went out first
    QTest::addColumn<bool>("timedOut");     // and its wait ran out before the answer
    QTest::addColumn<bool>("ours");         // the answer comes from our device
    QTest::addColumn<bool>("agrees");       // and echoes what was asked
    QTest::addColumn<int>("copies");        // arriving this many times in one burst
    QTest::addColumn<QStringList>("shown"); // messages
    QTest::addColumn<bool>("concluded");    // table emptied, searched again, dialog closed
    QTest::addColumn<bool>("waitRuns");     // the wait for the acknowledgement goes on
    const QStringList none;
    const QStringList problem{NetworkProblem};
    QTest::newRow("idle") << false << false << true << true << 1 << none << false << false;
    QTest::newRow("waiting, another device's")
        << true << false << false << true << 1 << none << false << true;
    QTest::newRow("waiting, ours agrees")
        << true << false << true << true << 1 << none << true << false;
    QTest::newRow("waiting, ours disagrees")
        << true << false << true << false << 1 << problem << false << false;
    QTest::newRow("waiting, ours agrees twice")
        << true << false << true << true << 2 << none << true << false;
    QTest::newRow("waiting, ours disagrees twice")
        << true << false << true << false << 2 << problem << false << false;
    QTest::newRow("after the time-out, ours agrees")
        << true << true << true << true << 1 << problem << false << false;
}

// One request, one verdict: only our device's first answer to an outstanding request counts;
// everything else passes silently and leaves the wait as it was.
void TestResponses::onlyTheAwaitedAcknowledgementCounts()
{
    QFETCH(bool, requested);
    QFETCH(bool, timedOut);
    QFETCH(bool, ours);
    QFETCH(bool, agrees);
    QFETCH(int, copies);
    QFETCH(QStringList, shown);
    QFETCH(bool, concluded);
    QFETCH(bool, waitRuns);
    MainWindow &w = *m_window;
    ParameterDialog dialog;
    w.SetParameterDialog(&dialog);
    Push(SearchReply({0, 0, 0, 0}, "dev1"));
    QTRY_COMPARE(Count(Parts(w).IPListBox), 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    EnterSettings(dialog);
    if (requested)
        dialog.OKButton->click();
    if (timedOut)
        w.Session().EndWaitNow();
    const std::size_t sentBefore = m_fakes->socketOps.Sent().size();

    m_fakes->socketOps.PushDatagrams(std::vector<std::vector<std::uint8_t>>(
                                         static_cast<std::size_t>(copies),
                                         Acknowledgement(ours ? OurDevice : AnotherDevice, agrees)),
                                     {DeviceAddress, DiscoveryPort});
    QTRY_COMPARE(m_fakes->socketOps.QueuedCount(), std::size_t{0});
    QTest::qWait(100);
    QStringList texts;
    for (const ShownMessage &message : m_messages->Messages())
        texts.append(message.text);
    QCOMPARE(texts, shown);
    QCOMPARE(m_fakes->socketOps.Sent().size() - sentBefore, std::size_t{concluded ? 1U : 0U});
    QCOMPARE(Count(Parts(w).IPListBox), concluded ? 0 : 1);
    QCOMPARE(dialog.isVisible(), !concluded);
    QCOMPARE(w.Session().Waiting() != CommissioningSession::Wait::Nothing &&
                 FullWait(w.Session().WaitLeft(), 6000) &&
                 w.Session().Waiting() == CommissioningSession::Wait::Acknowledgement,
             waitRuns);
    if (concluded) {
        QVERIFY(m_fakes->socketOps.Sent().back().bytes == EncodeSearchRequest());
        QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::SearchReplies);
    }
}

void TestResponses::cancelledRequestIsNotReportedOverAnotherDialog_data()
{
    QTest::addColumn<QString>("answer");     // what our device does about the cancelled request
    QTest::addColumn<bool>("searchedAgain"); // the table emptied and searched again
    QTest::newRow("agrees") << "agrees" << true;
    // It took something, just not what was asked: the fresh search shows what.
    QTest::newRow("disagrees") << "disagrees" << true;
    // Its row still says 0.0.0.0, which is the truth as far as anyone knows.
    QTest::newRow("times out") << "silent" << false;
}

// OK for our device, Cancel, another device's dialog open: our device's verdict or silence is
// shown nowhere and leaves the open dialog alone.
void TestResponses::cancelledRequestIsNotReportedOverAnotherDialog()
{
    QFETCH(QString, answer);
    QFETCH(bool, searchedAgain);
    MainWindow &w = *m_window;
    ParameterDialog dialog;
    w.SetParameterDialog(&dialog);
    Push(SearchReply({0, 0, 0, 0}, "dev1"));
    QTRY_COMPARE(Count(Parts(w).IPListBox), 1);
    EnterSettings(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.OKButton->click();
    dialog.CancelButton->click();
    QVERIFY(!dialog.isVisible());
    OpenForAnotherDevice(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    const std::size_t sentBefore = m_fakes->socketOps.Sent().size();

    if (answer == QLatin1String("silent")) {
        w.Session().EndWaitNow();
    } else {
        Push(Acknowledgement(OurDevice, answer == QLatin1String("agrees")));
        QTRY_COMPARE(m_fakes->socketOps.QueuedCount(), std::size_t{0});
        QTest::qWait(100);
    }

    QVERIFY(m_messages->Messages().isEmpty());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.MACAddrEdit->text(), QStringLiteral("02:5A:4B:00:00:02"));
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(m_fakes->socketOps.Sent().size() - sentBefore, std::size_t{searchedAgain ? 1U : 0U});
    QCOMPARE(Count(Parts(w).IPListBox), searchedAgain ? 0 : 1);
}

// Two requests outstanding (the first one's dialog cancelled): the timer serves the earlier
// deadline, then turns to the later one, whose silence the open dialog reports.
void TestResponses::eachRequestKeepsItsOwnDeadline()
{
    MainWindow &w = *m_window;
    ParameterDialog dialog;
    w.SetParameterDialog(&dialog);
    EnterSettings(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.OKButton->click();
    QVERIFY(FullWait(w.Session().WaitLeft(), 6000));
    dialog.CancelButton->click();
    OpenForAnotherDevice(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(300);
    for (QLineEdit *field : {dialog.IP1Edit, dialog.IP2Edit, dialog.IP3Edit, dialog.IP4Edit})
        field->setText(QStringLiteral("10"));
    dialog.IP2Edit->setText(QStringLiteral("9"));
    dialog.IP3Edit->setText(QStringLiteral("0"));
    dialog.OKButton->click();
    QCOMPARE(m_fakes->socketOps.Sent().size(), std::size_t{2});
    QVERIFY(m_messages->Messages().isEmpty());
    // The first request's countdown runs on.
    QVERIFY(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    QVERIFY(FullWait(w.Session().WaitLeft(), 6000));

    // The first deadline: the cancelled request ends quietly, the timer turns to the second.
    w.Session().EndWaitNow();
    QVERIFY(m_messages->Messages().isEmpty());
    QVERIFY(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::Acknowledgement);
    QVERIFY2(w.Session().WaitLeft() > 0 && w.Session().WaitLeft() <= 6000,
             qPrintable(QString::number(w.Session().WaitLeft())));
    QCOMPARE(dialog.cursor().shape(), Qt::WaitCursor);

    // An answer of the first device now counts no more; the second's silence is reported.
    Push(Acknowledgement(OurDevice));
    QTRY_COMPARE(m_fakes->socketOps.QueuedCount(), std::size_t{0});
    QTest::qWait(100);
    QCOMPARE(m_fakes->socketOps.Sent().size(), std::size_t{2});
    w.Session().EndWaitNow();
    QCOMPARE(m_messages->Titles(), QStringList{"Error"});
    QCOMPARE(m_messages->Messages().front().text, NetworkProblem);
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::Nothing);
    QVERIFY(dialog.isVisible());
}

// While a message box of the receive path is open, the program takes no more datagrams than its
// backlog holds; the rest stay with the socket until the box is closed.
void TestResponses::boxHoldsBackAtMostTheBacklog()
{
    MainWindow &w = *m_window;
    ParameterDialog dialog;
    w.SetParameterDialog(&dialog);
    EnterSettings(dialog);
    dialog.OKButton->click();
    constexpr int Flood = ReceiveWorker::MaxBacklog + 3000;
    std::size_t leftWhileOpen = 0;
    int rowsWhileOpen = -1;
    m_messages->OnShow([&](const ShownMessage &) {
        std::vector<std::vector<std::uint8_t>> replies;
        for (int k = 0; k < Flood; ++k)
            replies.push_back(SearchReply(
                {10, 9, static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k)}, "d",
                static_cast<std::uint8_t>(k)));
        m_fakes->socketOps.PushDatagrams(std::move(replies), {DeviceAddress, DiscoveryPort});
        // The box holds the GUI thread without taking anything: no event is processed here.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_fakes->socketOps.QueuedCount() > std::size_t{Flood - ReceiveWorker::MaxBacklog} &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        leftWhileOpen = m_fakes->socketOps.QueuedCount();
        rowsWhileOpen = Count(Parts(w).IPListBox);
    });
    Push(Acknowledgement(OurDevice, false));
    QTRY_COMPARE(m_messages->Messages().size(), 1);
    QCOMPARE(leftWhileOpen, std::size_t{Flood - ReceiveWorker::MaxBacklog});
    QCOMPARE(rowsWhileOpen, 0);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(w).IPListBox), Flood, 20000);
    QCOMPARE(m_fakes->socketOps.QueuedCount(), std::size_t{0});
}

// The whole round: Edit opens the dialog for an unconfigured device, the device acknowledges
// what the dialog holds, the table is emptied and searched again, the dialog closes, and Edit
// ends by selecting row 0 of what the new search brought.
void TestResponses::acknowledgementDuringEdit()
{
    MainWindow &w = *m_window;
    ParameterDialog dialog;
    w.SetParameterDialog(&dialog);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QList<QLineEdit *> fields{dialog.IP1Edit,     dialog.IP2Edit,     dialog.IP3Edit,
                                    dialog.IP4Edit,     dialog.SubNetEdit1, dialog.SubNetEdit2,
                                    dialog.SubNetEdit3, dialog.SubNetEdit4};
    const QStringList values{"10", "9", "0", "7", "255", "255", "255", "0"};
    for (int k = 0; k < fields.size(); ++k)
        fields[k]->setText(values[k]);
    Push(SearchReply({192, 168, 1, 9}, "other", 0x01));
    Push(SearchReply({0, 0, 0, 0}, "dev1", 0x16));
    QTRY_COMPARE(Count(Parts(w).IPListBox), 2);
    Parts(w).IPListBox->setFocus();
    Parts(w).IPListBox->setCurrentIndex(CellIndex(Parts(w).IPListBox, 1));
    QVERIFY(Parts(w).EditButton->isEnabled());

    bool gaveUp = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (QApplication::activeModalWidget() != &dialog)
            return;
        poll.stop();
        QCOMPARE(dialog.MACAddrEdit->text(), QStringLiteral("00:0A:95:9D:68:16"));
        QCOMPARE(dialog.HostNameEdit->text(), QStringLiteral("dev1"));
        dialog.OKButton->click();
        // The device takes the settings and answers, and the new search's reply follows at
        // once: both are waiting when the receiver wakes, so the reply is in the table before
        // the dialog's modal loop returns to Edit.
        m_fakes->socketOps.PushDatagrams({DeviceAnswer('A', {0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16},
                                                       {10, 9, 0, 7}, {255, 255, 255, 0}, "dev1"),
                                          SearchReply({10, 9, 0, 7}, "dev1", 0x16)},
                                         {DeviceAddress, DiscoveryPort});
    });
    poll.start(10);
    QTimer::singleShot(5000, &dialog, [&] {
        gaveUp = true;
        dialog.reject();
    });
    QTest::mouseClick(Parts(w).EditButton, Qt::LeftButton);
    QVERIFY2(!gaveUp, "the agreeing acknowledgement did not close the dialog");
    QVERIFY(!dialog.isVisible());
    QVERIFY(m_messages->Messages().isEmpty());
    QCOMPARE(Column(Parts(w).IPListBox), QStringList{"10.9.0.7"});
    QCOMPARE(CurrentRow(Parts(w).IPListBox), 0);
    QVERIFY(IsSelected(Parts(w).IPListBox, 0));
    QVERIFY(IsSelected(Parts(w).HostNameListBox, 0));
    QCOMPARE(m_fakes->socketOps.Sent().size(), std::size_t{2}); // the request, the fresh search
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::Nothing);
}

void TestResponses::receiveFailureEndsReceiving()
{
    MainWindow &w = *m_window;
    m_fakes->socketOps.PushFailure(EIO);
    QTRY_COMPARE(m_messages->Messages().size(), 1);
    QCOMPARE(m_messages->Messages().front().text, NetworkProblem);
    QCOMPARE(m_messages->Messages().front().title, QStringLiteral("Error"));
    QTRY_VERIFY(!w.IsReceiving());

    // Nothing takes datagrams any more: a reply is lost and the search times out.
    Parts(w).SearchButton->click();
    Push(SearchReply({10, 9, 0, 2}, "lost"));
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->Messages().size(), 2, 3000);
    QCOMPARE(m_messages->Messages().back().text, NoDevices);
    QCOMPARE(Count(Parts(w).IPListBox), 0);
}

void TestResponses::stopAtExitWhileSearching()
{
    MainWindow &w = *m_window;
    Parts(w).SearchButton->click();
    QVERIFY(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    QVERIFY(w.IsReceiving());
    w.close();
    QVERIFY(!w.IsReceiving());
    QVERIFY(m_fakes->socketOps.Stopped());
    QVERIFY(m_fakes->socketOps.Closed());
    const QStringList calls = m_fakes->socketOps.CallNames();
    QVERIFY(calls.lastIndexOf("StopReceiving") < calls.lastIndexOf("Close"));
    m_window.reset();
    QTest::qWait(1800);
    QVERIFY(m_messages->Messages().isEmpty());
}

QTEST_MAIN(TestResponses)
#include "tst_responses.moc"
