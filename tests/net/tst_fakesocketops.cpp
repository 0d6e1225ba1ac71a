// The scripted socket layer other tests build on: its scripted failures, its record of calls and
// sends, and its blocking receive queue with the stop that wakes it.

#include <QtTest>

#include <chrono>
#include <future>
#include <thread>

#include "support/net/fakesocketops.h"

using namespace zendrika;
using zendrika::test::FakeSocketOps;
using namespace std::chrono_literals;

// These tests pin down how the fake behaves, so that a failure in a test built on it can be blamed
// on the code under test. Failures are switched on per operation, calls and sends are read back in
// order, and receives take from a queue that the test fills. The threaded tests wait until the
// other thread is receiving before they push or stop, because otherwise the wake-up would not be
// exercised.
class TestFakeSocketOps : public QObject
{
    Q_OBJECT

private slots:
    void scriptedFailures_data();
    void scriptedFailures();
    void recordsCallsAndSends();
    void receiveQueue();
    void sendsOutOfAdapters();
    void waitForDatagram();
    void stopWakesABlockedReceive();
};

void TestFakeSocketOps::scriptedFailures_data()
{
    QTest::addColumn<QString>("failing");

    // These names are compared as text in scriptedFailures(), so the two lists have to match. The
    // "none" row is the control in which all the operations succeed.
    for (const char *operation : {"none", "Startup", "Open", "EnableBroadcast", "BindAny", "SendTo",
                                  "HostName", "ResolveName"})
        QTest::newRow(operation) << operation;
}

void TestFakeSocketOps::scriptedFailures()
{
    QFETCH(QString, failing);
    FakeSocketOps ops;
    // Each switch is set explicitly, to false as well as true, so a row also proves that a failure
    // in one operation does not spread to the others.
    ops.FailStartup(failing == "Startup");
    ops.FailOpen(failing == "Open");
    ops.FailBroadcast(failing == "EnableBroadcast");
    ops.FailBind(failing == "BindAny");
    ops.FailSend(failing == "SendTo");
    ops.FailHostName(failing == "HostName");
    ops.FailResolve(failing == "ResolveName");

    char name[60];
    const std::uint8_t byte = 1;
    QCOMPARE(ops.Startup(), failing != "Startup");
    QCOMPARE(ops.HostName(name, sizeof name) == 0, failing != "HostName");
    QCOMPARE(ops.ResolveName("zkpc"), failing != "ResolveName");
    const SocketHandle socket = ops.OpenDatagramSocket();
    QCOMPARE(socket != InvalidSocket, failing != "Open");
    // In the "Open" row the handle is InvalidSocket, yet this call and those after it are expected
    // to succeed: the fake answers from its switches, not from the handle.
    QCOMPARE(ops.EnableBroadcast(socket), failing != "EnableBroadcast");
    QCOMPARE(ops.BindAny(socket, 24776), failing != "BindAny");
    QCOMPARE(ops.SendTo(socket, &byte, 1, {LimitedBroadcast, 24776}), failing != "SendTo");
}

void TestFakeSocketOps::recordsCallsAndSends()
{
    FakeSocketOps ops;
    ops.SetHostName(std::string(60, 'h'));

    char name[60];
    QCOMPARE(ops.HostName(name, sizeof name), -1); // 60 characters leave no room for the NUL
    ops.SetHostName("bench");
    QCOMPARE(ops.HostName(name, sizeof name), 0);
    QCOMPARE(QString::fromLatin1(name), QStringLiteral("bench"));

    const SocketHandle socket = ops.OpenDatagramSocket();
    const std::uint8_t request[] = {0xAA, 0xBB, 0xCC};
    QVERIFY(ops.SendTo(socket, request, sizeof request, {LimitedBroadcast, 24776}));
    // Without an argument the switch turns on. The send that follows is refused but still
    // recorded, with its failed mark set, so tests can see attempts as well as successes.
    ops.FailSend();
    QVERIFY(!ops.SendTo(socket, request, 1, {{10, 9, 0, 2}, 5000}));
    ops.Close(socket);

    // Calls are listed whether they succeeded or not, hence HostName twice. Setting up the fake,
    // as with SetHostName and FailSend, leaves no entry.
    QCOMPARE(ops.CallNames(),
             QStringList({"HostName", "HostName", "Open", "SendTo", "SendTo", "Close"}));
    QCOMPARE(ops.CallCount("SendTo"), std::size_t{2});
    const auto sent = ops.Sent();
    QCOMPARE(sent.size(), std::size_t{2});
    QCOMPARE(sent[0].bytes, (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC}));
    QCOMPARE(sent[0].to.address, LimitedBroadcast);
    QCOMPARE(sent[0].to.port, std::uint16_t{24776});
    QVERIFY(!sent[0].failed);
    QVERIFY(sent[1].failed);
    QVERIFY(ops.Closed());
}

void TestFakeSocketOps::receiveQueue()
{
    FakeSocketOps ops;
    std::uint8_t buffer[4];
    // The last argument says whether to wait. With false an empty queue answers NoData at once;
    // with true this call would block, as nothing has been pushed.
    QCOMPARE(ops.ReceiveFrom(FakeSocketOps::Handle, buffer, sizeof buffer, false).status,
             ReceiveStatus::NoData);

    const Ipv4Endpoint device{{10, 9, 0, 2}, 24776};
    ops.PushDatagram({1, 2, 3, 4, 5, 6}, device);
    ops.PushInterrupted();
    ops.PushFailure(ECONNREFUSED);

    // Waiting is allowed from here on, but the three queued items are handed out in the order
    // pushed without blocking. The two bytes that did not fit are dropped with their datagram: the
    // next receive gives the interruption, not 5 and 6.
    ReceiveResult result = ops.ReceiveFrom(FakeSocketOps::Handle, buffer, sizeof buffer, true);
    QCOMPARE(result.status, ReceiveStatus::Datagram);
    QCOMPARE(result.size, std::size_t{4}); // cut to the buffer
    QCOMPARE(buffer[3], std::uint8_t{4});
    QCOMPARE(result.sender.address, device.address);
    QCOMPARE(ops.ReceiveFrom(FakeSocketOps::Handle, buffer, sizeof buffer, true).status,
             ReceiveStatus::Interrupted);
    result = ops.ReceiveFrom(FakeSocketOps::Handle, buffer, sizeof buffer, true);
    QCOMPARE(result.status, ReceiveStatus::Failed);
    QCOMPARE(result.error, ECONNREFUSED);
}

void TestFakeSocketOps::sendsOutOfAdapters()
{
    FakeSocketOps ops;
    // This fails sends out of adapter 3 alone; adapter 2 and the plain SendTo still work. FailSend
    // further down covers adapter 2 too.
    ops.FailSendVia(3);
    const std::uint8_t request[] = {1, 2};
    const Ipv4Endpoint broadcast{LimitedBroadcast, 24776};
    QVERIFY(ops.SendToVia(FakeSocketOps::Handle, request, sizeof request, broadcast, 2));
    QVERIFY(!ops.SendToVia(FakeSocketOps::Handle, request, sizeof request, broadcast, 3));
    QVERIFY(ops.SendTo(FakeSocketOps::Handle, request, sizeof request, broadcast));
    ops.FailSendVia(3, false);
    QVERIFY(ops.SendToVia(FakeSocketOps::Handle, request, sizeof request, broadcast, 3));
    ops.FailSend();
    QVERIFY(!ops.SendToVia(FakeSocketOps::Handle, request, sizeof request, broadcast, 2));

    QCOMPARE(ops.CallNames(),
             QStringList({"SendToVia", "SendToVia", "SendTo", "SendToVia", "SendToVia"}));
    const auto sent = ops.Sent();
    QCOMPARE(sent.size(), std::size_t{5});
    const std::vector<InterfaceIndex> via{sent[0].via, sent[1].via, sent[2].via, sent[3].via,
                                          sent[4].via};
    // A plain SendTo is recorded with adapter 0, the third entry here. Adapter 3 appears twice,
    // failing first and succeeding once its switch is off.
    QCOMPARE(via, (std::vector<InterfaceIndex>{2, 3, 0, 3, 2}));
    const std::vector<bool> failed{sent[0].failed, sent[1].failed, sent[2].failed, sent[3].failed,
                                   sent[4].failed};
    QCOMPARE(failed, (std::vector<bool>{false, true, false, false, true}));

    QVERIFY(ops.EnableArrivalInterface(FakeSocketOps::Handle));
    ops.FailArrivalInterface();
    QVERIFY(!ops.EnableArrivalInterface(FakeSocketOps::Handle));
}

void TestFakeSocketOps::waitForDatagram()
{
    FakeSocketOps ops;
    // A limit of 0 only looks, 20 waits briefly, and -1 below waits without limit.
    QVERIFY(!ops.WaitForDatagram(FakeSocketOps::Handle, 0));
    QVERIFY(!ops.WaitForDatagram(FakeSocketOps::Handle, 20));

    // A datagram pushed while a thread waits wakes it and keeps its arrival adapter.
    std::future<bool> woken = std::async(
        std::launch::async, [&] { return ops.WaitForDatagram(FakeSocketOps::Handle, -1); });
    // Without this the push could come before the wait began, and the test would pass without any
    // thread having been woken.
    QVERIFY(ops.WaitForReceiving(10s));
    ops.PushDatagram({9}, {{10, 9, 0, 2}, 24776}, 4);
    QVERIFY(woken.wait_for(10s) == std::future_status::ready);
    QVERIFY(woken.get());
    std::uint8_t buffer[4];
    // The wait reports the datagram but leaves it in the queue, so a receive that does not block
    // can still take it.
    const ReceiveResult result = ops.ReceiveFrom(FakeSocketOps::Handle, buffer, 4, false);
    QCOMPARE(result.size, std::size_t{1});
    QCOMPARE(result.arrivalInterface, InterfaceIndex{4});

    // A stop ends a wait without limit.
    woken = std::async(std::launch::async,
                       [&] { return ops.WaitForDatagram(FakeSocketOps::Handle, -1); });
    QVERIFY(ops.WaitForReceiving(10s));
    ops.StopReceiving(FakeSocketOps::Handle);
    QVERIFY(woken.wait_for(10s) == std::future_status::ready);
    // A stop gives true with nothing queued, so true means that a receive will not block, not that
    // there are bytes to read.
    QVERIFY(woken.get());
}

void TestFakeSocketOps::stopWakesABlockedReceive()
{
    FakeSocketOps ops;
    // A callback on send, as a device would answer a request.
    ops.OnSend([&](const test::SentDatagram &sent) {
        // The answer is pushed from inside the callback, so the fake has to allow calls back into
        // itself while a send is being reported.
        ops.PushDatagram(sent.bytes, {{10, 9, 0, 2}, 24776});
    });

    std::promise<std::vector<ReceiveResult>> done;
    auto results = done.get_future();
    std::thread receiver([&] {
        std::vector<ReceiveResult> seen;
        std::uint8_t buffer[16];
        // The first receive is meant for the echoed request and the second for the stop.
        for (int i = 0; i < 2; ++i)
            seen.push_back(ops.ReceiveFrom(FakeSocketOps::Handle, buffer, sizeof buffer, true));
        done.set_value(seen);
    });

    QVERIFY(ops.WaitForReceiving(10s));
    const std::uint8_t request[] = {7, 7};
    QVERIFY(ops.SendTo(FakeSocketOps::Handle, request, sizeof request, {LimitedBroadcast, 24776}));
    QVERIFY(ops.WaitForSent(1, 10s));
    QVERIFY(ops.WaitForReceiving(10s)); // the answer was taken; blocked again
    ops.StopReceiving(FakeSocketOps::Handle);
    const bool finished = results.wait_for(10s) == std::future_status::ready;
    if (!finished)
        ops.PushInterrupted(); // so that the thread can be joined whatever happened
    // The join comes before the check because QVERIFY returns on failure, and destroying a thread
    // that is still joinable ends the program.
    receiver.join();
    QVERIFY(finished);

    const auto seen = results.get();
    QCOMPARE(seen[0].size, std::size_t{2});
    // A stop shows up as a datagram of size 0 rather than as a status of its own, so a receive
    // loop has to ask Stopped() to tell it from an empty datagram.
    QCOMPARE(seen[1].status, ReceiveStatus::Datagram);
    QCOMPARE(seen[1].size, std::size_t{0});
    QVERIFY(ops.Stopped());
}

QTEST_GUILESS_MAIN(TestFakeSocketOps)
#include "tst_fakesocketops.moc"
