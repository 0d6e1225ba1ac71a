// The receive worker alone over the scripted socket: what it hands over, in what order, and how
// it ends (a failure, or a stop that must not look like one).

#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>

#include "app/session/receiveworker.h"
#include "mainwindowfixture.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

constexpr auto Patience = std::chrono::seconds(5);

// Everything handed over so far, batches flattened in order.
QVector<ReceivedDatagram> Taken(const QSignalSpy &spy)
{
    QVector<ReceivedDatagram> all;
    for (const QList<QVariant> &arguments : spy)
        all += arguments.front().value<ReceivedBatch>();
    return all;
}

bool WaitForTaken(const QSignalSpy &spy, int count)
{
    return QTest::qWaitFor([&] { return Taken(spy).size() >= count; }, 5000);
}

// The program takes the worker's signals queued, and so does this relay. It also counts the
// signals emitted on any thread but the test's: the worker hands its datagrams and its failure
// over under its own lock and emits them on the GUI thread, so Qt never copies them between
// threads behind a lock that a thread checker cannot see.
class QueuedRelay : public QObject
{
    Q_OBJECT
public:
    explicit QueuedRelay(ReceiveWorker &worker)
    {
        connect(&worker, &ReceiveWorker::Received, this, &QueuedRelay::Received,
                Qt::QueuedConnection);
        connect(&worker, &ReceiveWorker::Failed, this, &QueuedRelay::Failed, Qt::QueuedConnection);
        const auto count = [this] {
            if (QThread::currentThread() != thread())
                ++offThread;
        };
        connect(&worker, &ReceiveWorker::Received, this, count, Qt::DirectConnection);
        connect(&worker, &ReceiveWorker::Failed, this, count, Qt::DirectConnection);
    }

    std::atomic<int> offThread{0};

signals:
    void Received(const zendrika::ReceivedBatch &batch);
    void Failed(int error);
};

// The worker over the scripted socket, with spies that record on the test's thread.
struct Rig
{
    FakeSocketOps ops;
    ReceiveWorker worker{ops, FakeSocketOps::Handle};
    QueuedRelay relay{worker};
    QSignalSpy received{&relay, &QueuedRelay::Received};
    QSignalSpy failed{&relay, &QueuedRelay::Failed};
};

} // namespace

class TestReceiveWorker : public QObject
{
    Q_OBJECT
private slots:
    void handsOverInArrivalOrder();
    void dropsOnlyOwnRequests_data();
    void dropsOnlyOwnRequests();
    void ownAddressesArePushedIn();
    void carriesTheArrivalAdapter();
    void overlongDatagramIsDecodedFromItsStart();
    void interruptedReceiveIsRetried();
    void failureEndsTheWorkerOnce();
    void stopIsNotAFailure();
};

void TestReceiveWorker::handsOverInArrivalOrder()
{
    Rig rig;

    // Queued before the start, so the worker drains them in one go.
    rig.ops.PushDatagram(SearchReply({10, 9, 0, 2}, "first"), {DeviceAddress, DiscoveryPort});
    rig.ops.PushDatagram({1, 2, 3}, {DeviceAddress, 4000});
    rig.ops.PushDatagram(SearchReply({0, 0, 0, 0}, "second"), {DeviceAddress, DiscoveryPort});
    rig.ops.PushDatagram(
        DeviceAnswer('A', {1, 2, 3, 4, 5, 6}, {10, 9, 0, 9}, {255, 0, 0, 0}, "ack"),
        {DeviceAddress, DiscoveryPort});
    rig.worker.Start();
    QVERIFY(WaitForTaken(rig.received, 4));

    const QVector<ReceivedDatagram> taken = Taken(rig.received);
    QCOMPARE(taken.size(), 4);
    QCOMPARE(taken[0].datagram.kind, DatagramKind::SearchReply);
    QCOMPARE(taken[0].datagram.record.hostName, std::string("first"));
    QCOMPARE(taken[1].datagram.kind, DatagramKind::Ignored);
    QCOMPARE(taken[2].datagram.kind, DatagramKind::SearchReply);
    QCOMPARE(taken[2].datagram.record.hostName, std::string("second"));
    QCOMPARE(taken[3].datagram.kind, DatagramKind::Acknowledgement);
    QCOMPARE(taken[3].datagram.record.hostName, std::string("ack"));
    QVERIFY(rig.failed.isEmpty());
    QVERIFY(rig.worker.IsRunning());
    QCOMPARE(rig.relay.offThread.load(), 0);
}

void TestReceiveWorker::dropsOnlyOwnRequests_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<bool>("fromThisPc");
    QTest::addColumn<quint16>("port");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("our search request") << 'q' << true << DiscoveryPort << true;
    QTest::newRow("our set request") << 's' << true << DiscoveryPort << true;
    QTest::newRow("search request of another PC") << 'q' << false << DiscoveryPort << false;
    QTest::newRow("from this PC, another port") << 'q' << true << quint16(5000) << false;
    QTest::newRow("reply from this PC") << 'R' << true << DiscoveryPort << false;
}

void TestReceiveWorker::dropsOnlyOwnRequests()
{
    QFETCH(char, letter);
    QFETCH(bool, fromThisPc);
    QFETCH(quint16, port);
    QFETCH(bool, dropped);

    Rig rig;
    rig.worker.SetOwnAddresses({{127, 0, 0, 1}, PcAddress});
    rig.worker.Start();

    std::vector<std::uint8_t> request =
        letter == 'q' ? EncodeSearchRequest() : SearchReply({10, 9, 0, 1}, "pc");
    request[8] = static_cast<std::uint8_t>(letter);
    rig.ops.PushDatagram(request, {fromThisPc ? PcAddress : DeviceAddress, port});
    // A marker behind it shows that the first one has been dealt with.
    rig.ops.PushDatagram(SearchReply({10, 9, 0, 2}, "marker"), {DeviceAddress, DiscoveryPort});
    QVERIFY(WaitForTaken(rig.received, dropped ? 1 : 2));
    QTest::qWait(50);
    const QVector<ReceivedDatagram> taken = Taken(rig.received);
    QCOMPARE(taken.size(), dropped ? 1 : 2);
    QCOMPARE(taken.back().datagram.record.hostName, std::string("marker"));
}

void TestReceiveWorker::ownAddressesArePushedIn()
{
    // The worker never asks the socket layer which addresses are ours (that answer is costly
    // per datagram); it knows them from what it was last given.
    Rig rig;
    rig.worker.Start();
    const Ipv4Address laterAddress{10, 30, 0, 1};
    const auto requestFrom = [&](const Ipv4Address &address, const std::string &marker) {
        rig.ops.PushDatagrams({EncodeSearchRequest(), SearchReply({10, 9, 0, 2}, marker)},
                              {address, DiscoveryPort});
    };
    requestFrom(PcAddress, "nothing pushed yet");
    QVERIFY(WaitForTaken(rig.received, 2));

    rig.worker.SetOwnAddresses({PcAddress});
    requestFrom(PcAddress, "pushed");
    requestFrom(laterAddress, "not yet ours");
    QVERIFY(WaitForTaken(rig.received, 5));
    // An adapter given an address: pushed while the worker runs, effective for what follows.
    rig.worker.SetOwnAddresses({laterAddress, PcAddress});
    requestFrom(laterAddress, "now ours");
    QVERIFY(WaitForTaken(rig.received, 6));
    QTest::qWait(50);

    QStringList kinds;
    for (const ReceivedDatagram &taken : Taken(rig.received))
        kinds << (taken.datagram.kind == DatagramKind::SearchReply
                      ? QString::fromStdString(taken.datagram.record.hostName)
                      : QStringLiteral("request"));
    QCOMPARE(kinds, (QStringList{"request", "nothing pushed yet", "pushed", "request",
                                 "not yet ours", "now ours"}));
}

void TestReceiveWorker::carriesTheArrivalAdapter()
{
    Rig rig;
    rig.worker.Start();
    QVERIFY(rig.ops.WaitForReceiving(Patience));
    QCOMPARE(rig.ops.CallCount("EnableArrivalInterface"), std::size_t{1});
    rig.ops.PushDatagram(SearchReply({10, 9, 0, 2}, "lab0"), {DeviceAddress, DiscoveryPort}, 3);
    rig.ops.PushDatagram(SearchReply({10, 30, 0, 2}, "lab1"), {{10, 30, 0, 2}, DiscoveryPort}, 4);
    rig.ops.PushDatagram(SearchReply({10, 9, 0, 5}, "unknown"), {DeviceAddress, DiscoveryPort});
    QVERIFY(WaitForTaken(rig.received, 3));
    const auto taken = Taken(rig.received);
    QCOMPARE(taken[0].arrivalInterface, InterfaceIndex{3});
    QCOMPARE(taken[1].arrivalInterface, InterfaceIndex{4});
    QCOMPARE(taken[2].arrivalInterface, InterfaceIndex{0});
}

void TestReceiveWorker::overlongDatagramIsDecodedFromItsStart()
{
    Rig rig;
    rig.worker.Start();

    std::vector<std::uint8_t> overlong = SearchReply({10, 9, 0, 3}, "big");
    overlong.resize(1500, 0x55);
    rig.ops.PushDatagram(overlong, {DeviceAddress, DiscoveryPort});
    rig.ops.PushDatagram(SearchReply({10, 9, 0, 4}, "after"), {DeviceAddress, DiscoveryPort});
    QVERIFY(WaitForTaken(rig.received, 2));
    const QVector<ReceivedDatagram> taken = Taken(rig.received);
    QCOMPARE(taken[0].datagram.kind, DatagramKind::SearchReply);
    QCOMPARE(taken[0].datagram.record.hostName, std::string("big"));
    QCOMPARE(taken[1].datagram.record.hostName, std::string("after"));
    QVERIFY(rig.failed.isEmpty());
    QVERIFY(rig.worker.IsRunning());
}

void TestReceiveWorker::interruptedReceiveIsRetried()
{
    Rig rig;
    rig.worker.Start();
    QVERIFY(rig.ops.WaitForReceiving(Patience));
    rig.ops.PushInterrupted();
    rig.ops.PushInterrupted();
    rig.ops.PushDatagram(SearchReply({10, 9, 0, 5}, "x"), {DeviceAddress, DiscoveryPort});
    QVERIFY(WaitForTaken(rig.received, 1));
    QVERIFY(rig.failed.isEmpty());
    QVERIFY(rig.worker.IsRunning());
}

void TestReceiveWorker::failureEndsTheWorkerOnce()
{
    Rig rig;
    rig.worker.Start();
    rig.ops.PushDatagram(SearchReply({10, 9, 0, 6}, "before"), {DeviceAddress, DiscoveryPort});
    rig.ops.PushFailure(ENETDOWN);
    rig.ops.PushDatagram(SearchReply({10, 9, 0, 7}, "never"), {DeviceAddress, DiscoveryPort});
    QVERIFY(rig.failed.wait(5000));
    QCOMPARE(rig.failed.size(), 1);
    QCOMPARE(rig.failed.front().front().toInt(), ENETDOWN);
    QVERIFY(!rig.worker.IsRunning());
    QTest::qWait(100);
    const QVector<ReceivedDatagram> taken = Taken(rig.received);
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken[0].datagram.record.hostName, std::string("before"));
    const std::size_t receives = rig.ops.CallCount("ReceiveFrom");
    QTest::qWait(50);
    QCOMPARE(rig.ops.CallCount("ReceiveFrom"), receives);
    rig.worker.Stop(); // joins the ended thread; nothing more is reported
    QCoreApplication::processEvents();
    QCOMPARE(rig.failed.size(), 1);
    QCOMPARE(rig.relay.offThread.load(), 0);
}

void TestReceiveWorker::stopIsNotAFailure()
{
    Rig rig;
    rig.worker.Start();
    QVERIFY(rig.ops.WaitForReceiving(Patience));
    rig.worker.Stop();
    QVERIFY(rig.ops.Stopped());
    QVERIFY(!rig.worker.IsRunning());
    rig.worker.Stop(); // a second stop is harmless
    QTest::qWait(50);
    QVERIFY(rig.failed.isEmpty());
    QVERIFY(rig.received.isEmpty());
}

QTEST_MAIN(TestReceiveWorker)
#include "tst_receiveworker.moc"
