// The receive worker alone over the scripted socket: what it hands over, in what order, and how
// it ends (a failure, or a stop that must not look like one).

#include <QSignalSpy>
#include <QtTest>

#include "app/receiveworker.h"
#include "kestrovafixture.h"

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

// The worker emits from its own thread. The program takes its signals queued, and so does this
// relay: a spy on the worker itself would record on the worker's thread while the test reads it.
class QueuedRelay : public QObject
{
    Q_OBJECT
public:
    explicit QueuedRelay(ReceiveWorker &worker)
    {
        connect(&worker, &ReceiveWorker::Received, this, &QueuedRelay::Received,
                Qt::QueuedConnection);
        connect(&worker, &ReceiveWorker::Failed, this, &QueuedRelay::Failed, Qt::QueuedConnection);
    }

signals:
    void Received(const zendrika::ReceivedBatch &batch);
    void Failed(int error);
};

} // namespace

class TestReceiveWorker : public QObject
{
    Q_OBJECT
private slots:
    void handsOverInArrivalOrder();
    void dropsOnlyOwnRequests_data();
    void dropsOnlyOwnRequests();
    void overlongDatagramIsDecodedFromItsStart();
    void interruptedReceiveIsRetried();
    void failureEndsTheWorkerOnce();
    void stopIsNotAFailure();
};

void TestReceiveWorker::handsOverInArrivalOrder()
{
    FakeSocketOps ops;
    ReceiveWorker worker(ops, FakeSocketOps::Handle);
    QueuedRelay relay(worker);
    QSignalSpy received(&relay, &QueuedRelay::Received);
    QSignalSpy failed(&relay, &QueuedRelay::Failed);

    // Queued before the start, so the worker drains them in one go.
    ops.PushDatagram(SearchReply({10, 9, 0, 2}, "first"), {DeviceAddress, DiscoveryPort});
    ops.PushDatagram({1, 2, 3}, {DeviceAddress, 4000});
    ops.PushDatagram(SearchReply({0, 0, 0, 0}, "second"), {DeviceAddress, DiscoveryPort});
    ops.PushDatagram(DeviceAnswer('A', {1, 2, 3, 4, 5, 6}, {10, 9, 0, 9}, {255, 0, 0, 0}, "ack"),
                     {DeviceAddress, DiscoveryPort});
    worker.Start();
    QVERIFY(WaitForTaken(received, 4));

    const QVector<ReceivedDatagram> taken = Taken(received);
    QCOMPARE(taken.size(), 4);
    QCOMPARE(taken[0].kind, DatagramKind::SearchReply);
    QCOMPARE(taken[0].record.hostName, std::string("first"));
    QCOMPARE(taken[1].kind, DatagramKind::Ignored);
    QCOMPARE(taken[2].kind, DatagramKind::SearchReply);
    QCOMPARE(taken[2].record.hostName, std::string("second"));
    QCOMPARE(taken[3].kind, DatagramKind::Acknowledgement);
    QCOMPARE(taken[3].record.hostName, std::string("ack"));
    QVERIFY(failed.isEmpty());
    QVERIFY(worker.IsRunning());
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

    FakeSocketOps ops;
    ops.SetLocalAddresses({PcAddress});
    ReceiveWorker worker(ops, FakeSocketOps::Handle);
    QueuedRelay relay(worker);
    QSignalSpy received(&relay, &QueuedRelay::Received);
    worker.Start();

    std::vector<std::uint8_t> request =
        letter == 'q' ? EncodeSearchRequest() : SearchReply({10, 9, 0, 1}, "pc");
    request[8] = static_cast<std::uint8_t>(letter);
    ops.PushDatagram(request, {fromThisPc ? PcAddress : DeviceAddress, port});
    // A marker behind it shows that the first one has been dealt with.
    ops.PushDatagram(SearchReply({10, 9, 0, 2}, "marker"), {DeviceAddress, DiscoveryPort});
    QVERIFY(WaitForTaken(received, dropped ? 1 : 2));
    QTest::qWait(50);
    const QVector<ReceivedDatagram> taken = Taken(received);
    QCOMPARE(taken.size(), dropped ? 1 : 2);
    QCOMPARE(taken.back().record.hostName, std::string("marker"));
}

void TestReceiveWorker::overlongDatagramIsDecodedFromItsStart()
{
    FakeSocketOps ops;
    ReceiveWorker worker(ops, FakeSocketOps::Handle);
    QueuedRelay relay(worker);
    QSignalSpy received(&relay, &QueuedRelay::Received);
    QSignalSpy failed(&relay, &QueuedRelay::Failed);
    worker.Start();

    std::vector<std::uint8_t> overlong = SearchReply({10, 9, 0, 3}, "big");
    overlong.resize(1500, 0x55);
    ops.PushDatagram(overlong, {DeviceAddress, DiscoveryPort});
    ops.PushDatagram(SearchReply({10, 9, 0, 4}, "after"), {DeviceAddress, DiscoveryPort});
    QVERIFY(WaitForTaken(received, 2));
    const QVector<ReceivedDatagram> taken = Taken(received);
    QCOMPARE(taken[0].kind, DatagramKind::SearchReply);
    QCOMPARE(taken[0].record.hostName, std::string("big"));
    QCOMPARE(taken[1].record.hostName, std::string("after"));
    QVERIFY(failed.isEmpty());
    QVERIFY(worker.IsRunning());
}

void TestReceiveWorker::interruptedReceiveIsRetried()
{
    FakeSocketOps ops;
    ReceiveWorker worker(ops, FakeSocketOps::Handle);
    QueuedRelay relay(worker);
    QSignalSpy received(&relay, &QueuedRelay::Received);
    QSignalSpy failed(&relay, &QueuedRelay::Failed);
    worker.Start();
    QVERIFY(ops.WaitForReceiving(Patience));
    ops.PushInterrupted();
    ops.PushInterrupted();
    ops.PushDatagram(SearchReply({10, 9, 0, 5}, "x"), {DeviceAddress, DiscoveryPort});
    QVERIFY(WaitForTaken(received, 1));
    QVERIFY(failed.isEmpty());
    QVERIFY(worker.IsRunning());
}

void TestReceiveWorker::failureEndsTheWorkerOnce()
{
    FakeSocketOps ops;
    ReceiveWorker worker(ops, FakeSocketOps::Handle);
    QueuedRelay relay(worker);
    QSignalSpy received(&relay, &QueuedRelay::Received);
    QSignalSpy failed(&relay, &QueuedRelay::Failed);
    worker.Start();
    ops.PushDatagram(SearchReply({10, 9, 0, 6}, "before"), {DeviceAddress, DiscoveryPort});
    ops.PushFailure(ENETDOWN);
    ops.PushDatagram(SearchReply({10, 9, 0, 7}, "never"), {DeviceAddress, DiscoveryPort});
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.front().front().toInt(), ENETDOWN);
    QVERIFY(!worker.IsRunning());
    QTest::qWait(100);
    const QVector<ReceivedDatagram> taken = Taken(received);
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken[0].record.hostName, std::string("before"));
    const std::size_t receives = ops.CallCount("ReceiveFrom");
    QTest::qWait(50);
    QCOMPARE(ops.CallCount("ReceiveFrom"), receives);
    worker.Stop(); // joins the ended thread; nothing more is reported
    QCoreApplication::processEvents();
    QCOMPARE(failed.size(), 1);
}

void TestReceiveWorker::stopIsNotAFailure()
{
    FakeSocketOps ops;
    ReceiveWorker worker(ops, FakeSocketOps::Handle);
    QueuedRelay relay(worker);
    QSignalSpy received(&relay, &QueuedRelay::Received);
    QSignalSpy failed(&relay, &QueuedRelay::Failed);
    worker.Start();
    QVERIFY(ops.WaitForReceiving(Patience));
    worker.Stop();
    QVERIFY(ops.Stopped());
    QVERIFY(!worker.IsRunning());
    worker.Stop(); // a second stop is harmless
    QTest::qWait(50);
    QVERIFY(failed.isEmpty());
    QVERIFY(received.isEmpty());
}

QTEST_MAIN(TestReceiveWorker)
#include "tst_receiveworker.moc"
