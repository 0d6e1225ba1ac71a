// The configure sender over a scripted socket: the bytes, destination and adapter of the set
// request, the response timer armed only once the request has gone out, and a failed send (or a
// device whose adapter has gone) reported once with the timer left as it was.

#include <QTest>

#include "app/configureworker.h"
#include "app/responsetimer.h"
#include "support/app/messageboxrecorder.h"
#include "support/host/fakeinterfacesource.h"
#include "support/net/fakesocketops.h"

using namespace zendrika;
using namespace zendrika::test;

Q_DECLARE_METATYPE(SetRequestTexts)
Q_DECLARE_METATYPE(Bytes)

namespace {

SetRequestTexts Fields(std::array<std::string, 4> address, std::array<std::string, 4> mask,
                       std::string hostName)
{
    SetRequestTexts fields;
    fields.macText = "00:0A:95:9D:68:16";
    fields.address = std::move(address);
    fields.mask = std::move(mask);
    fields.hostName = std::move(hostName);
    return fields;
}

Bytes Header(std::uint8_t length)
{
    return {'K', 'e',    's',  't',  'r',  'o',  'v',  'a',
            's', length, 0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16};
}

// A laptop: the uplink wan0 (index 2) and the cable to the devices, lab0 (index 3).
const std::vector<NetworkInterface> Adapters{
    FakeInterfaceSource::Loopback(1), FakeInterfaceSource::Adapter(2, "wan0", "192.168.50.10"),
    FakeInterfaceSource::Adapter(3, "lab0", "192.168.1.1")};
constexpr InterfaceIndex Lab0 = 3;

Bytes operator+(Bytes left, const Bytes &right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

} // namespace

class TestConfigureWorker : public QObject
{
    Q_OBJECT

private slots:
    void sendsTheSetRequest_data();
    void sendsTheSetRequest();
    void armsTheTimerAfterTheSend_data();
    void armsTheTimerAfterTheSend();
    void failedRequestIsReportedOnce_data();
    void failedRequestIsReportedOnce();
    void failedSendLeavesAnEarlierCountdownRunning_data();
    void failedSendLeavesAnEarlierCountdownRunning();
};

void TestConfigureWorker::sendsTheSetRequest_data()
{
    QTest::addColumn<SetRequestTexts>("fields");
    QTest::addColumn<Bytes>("expected");

    QTest::newRow("dev1") << Fields({"192", "168", "1", "50"}, {"255", "255", "255", "0"}, "dev1")
                          << Header(29) + Bytes{192, 168, 1, 50, 255, 255, 255, 0} +
                                 Bytes{'d', 'e', 'v', '1', 0};
    QTest::newRow("empty name") << Fields({"192", "168", "1", "50"}, {"255", "255", "255", "0"}, "")
                                << Header(25) + Bytes{192, 168, 1, 50, 255, 255, 255, 0, 0};
    QTest::newRow("class A") << Fields({"10", "0", "0", "5"}, {"255", "0", "0", "0"}, "")
                             << Header(25) + Bytes{10, 0, 0, 5, 255, 0, 0, 0, 0};
    QTest::newRow("empty and pasted texts")
        << Fields({"", "abc", "010", "$1F"}, {"255", " 255", "0x80", "-1"}, "x")
        << Header(26) + Bytes{0, 0, 10, 31, 255, 255, 128, 255, 'x', 0};
}

void TestConfigureWorker::sendsTheSetRequest()
{
    QFETCH(SetRequestTexts, fields);
    QFETCH(Bytes, expected);
    FakeSocketOps ops;
    ResponseTimer timer;
    timer.SetTag(TagNoDevices);
    MessageBoxRecorder messages;

    ConfigureWorker(ops, FakeSocketOps::Handle, timer).Run(fields, Adapters, Lab0);

    // Out of the device's adapter only.
    const std::vector<SentDatagram> sent = ops.Sent();
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(sent.front().via, Lab0);
    QCOMPARE(sent.front().bytes, expected);
    QCOMPARE(sent.front().to.address, LimitedBroadcast);
    QCOMPARE(sent.front().to.port, DiscoveryPort);
    QVERIFY(messages.Messages().isEmpty());
    QVERIFY(timer.Enabled());
    QCOMPARE(timer.Interval(), 6000);
    // Whatever the last writer left.
    QCOMPARE(timer.Tag(), TagNoDevices);
}

void TestConfigureWorker::armsTheTimerAfterTheSend_data()
{
    QTest::addColumn<bool>("earlierCountdown");

    QTest::newRow("timer at rest") << false;
    // A search's shorter countdown still runs when OK is pressed.
    QTest::newRow("search countdown running") << true;
}

void TestConfigureWorker::armsTheTimerAfterTheSend()
{
    // Nothing of the timer changes until the request has gone out.
    QFETCH(bool, earlierCountdown);
    FakeSocketOps ops;
    ResponseTimer timer;
    timer.SetInterval(1500);
    timer.SetEnabled(earlierCountdown);
    MessageBoxRecorder messages;
    bool enabledAtSend = !earlierCountdown;
    int intervalAtSend = 0;
    ops.OnSend([&](const SentDatagram &) {
        enabledAtSend = timer.Enabled();
        intervalAtSend = timer.Interval();
    });

    ConfigureWorker(ops, FakeSocketOps::Handle, timer)
        .Run(Fields({"192", "168", "1", "50"}, {"255", "255", "255", "0"}, "dev1"), Adapters, Lab0);

    QCOMPARE(ops.CallCount("SendToVia"), std::size_t{1});
    QCOMPARE(enabledAtSend, earlierCountdown);
    QCOMPARE(intervalAtSend, 1500);
    QVERIFY(timer.Enabled());
    QCOMPARE(timer.Interval(), 6000);
    QVERIFY(messages.Messages().isEmpty());
}

void TestConfigureWorker::failedRequestIsReportedOnce_data()
{
    QTest::addColumn<bool>("failSend");
    QTest::addColumn<std::size_t>("nameLength");
    QTest::addColumn<InterfaceIndex>("deviceAdapter");
    QTest::addColumn<std::size_t>("attempts");

    QTest::newRow("send fails") << true << std::size_t{4} << Lab0 << std::size_t{1};
    // A name longer than the length byte can state is never sent.
    QTest::newRow("name too long to encode")
        << false << MaxHostNameBytes + 1 << Lab0 << std::size_t{0};
    // A USB adapter pulled out since the search: nothing goes out of another one instead.
    QTest::newRow("the device's adapter has gone")
        << false << std::size_t{4} << InterfaceIndex{9} << std::size_t{0};
}

void TestConfigureWorker::failedRequestIsReportedOnce()
{
    QFETCH(bool, failSend);
    QFETCH(std::size_t, nameLength);
    QFETCH(InterfaceIndex, deviceAdapter);
    QFETCH(std::size_t, attempts);
    FakeSocketOps ops;
    ops.FailSend(failSend);
    ResponseTimer timer;
    MessageBoxRecorder messages;
    bool armedAtMessage = true;
    messages.OnShow([&](const ShownMessage &) { armedAtMessage = timer.Enabled(); });

    ConfigureWorker(ops, FakeSocketOps::Handle, timer)
        .Run(Fields({"192", "168", "1", "50"}, {"255", "255", "255", "0"},
                    std::string(nameLength, 'n')),
             Adapters, deviceAdapter);

    QCOMPARE(ops.Sent().size(), attempts);
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(messages.Messages().front().text, QString("Network problem.  Please try again."));
    QCOMPARE(messages.Messages().front().title, QString("Error"));
    QCOMPARE(messages.Messages().front().buttons, MessageButtons::Ok);
    // Nothing went out, so no time-out is to follow, not even while the box is shown.
    QVERIFY(!armedAtMessage);
    QVERIFY(!timer.Enabled());
}

void TestConfigureWorker::failedSendLeavesAnEarlierCountdownRunning_data()
{
    QTest::addColumn<bool>("earlierSetRequest"); // else a search's countdown runs
    QTest::addColumn<int>("earlierInterval");

    QTest::newRow("an earlier set request's") << true << 6000;
    QTest::newRow("a search's") << false << 1500;
}

void TestConfigureWorker::failedSendLeavesAnEarlierCountdownRunning()
{
    // OK pressed again while an earlier request waits: the send fails, and the earlier
    // countdown goes on as it was, its length unchanged, to end that wait.
    QFETCH(bool, earlierSetRequest);
    QFETCH(int, earlierInterval);
    FakeSocketOps ops;
    ResponseTimer timer;
    MessageBoxRecorder messages;
    ConfigureWorker worker(ops, FakeSocketOps::Handle, timer);
    const SetRequestTexts fields =
        Fields({"192", "168", "1", "50"}, {"255", "255", "255", "0"}, "dev1");
    if (earlierSetRequest) {
        worker.Run(fields, Adapters, Lab0);
    } else {
        timer.SetInterval(earlierInterval);
        timer.SetEnabled(true);
    }
    QVERIFY(timer.Enabled());
    QCOMPARE(timer.Interval(), earlierInterval);
    bool enabledAtMessage = false;
    int intervalAtMessage = 0;
    messages.OnShow([&](const ShownMessage &) {
        enabledAtMessage = timer.Enabled();
        intervalAtMessage = timer.Interval();
    });

    ops.FailSend();
    worker.Run(fields, Adapters, Lab0);

    QCOMPARE(messages.Titles(), QStringList({"Error"}));
    QVERIFY(enabledAtMessage);
    QCOMPARE(intervalAtMessage, earlierInterval);
    QVERIFY(timer.Enabled());
    QCOMPARE(timer.Interval(), earlierInterval);
}

QTEST_MAIN(TestConfigureWorker)
#include "tst_configureworker.moc"
