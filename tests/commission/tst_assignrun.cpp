// Sending a plan to many devices at once: the limit on outstanding requests, each device's
// verdict from its own first acknowledgement, no answer at its deadline, Stop, and no device
// ever asked twice. The exchange is the real one; time is supplied.

#include <QtTest>

#include <set>

#include "commission/assignrun.h"
#include "protocol/textforms.h"
#include "support/host/fakeinterfacesource.h"

using namespace zendrika;
using zendrika::test::FakeInterfaceSource;

namespace {

constexpr InterfaceIndex Lab0 = 3;
constexpr InterfaceIndex Lab1 = 4;
const ExchangeClock::time_point Start{};
constexpr auto Wait = std::chrono::seconds(6);

MacAddress Mac(int serial)
{
    return {0x02,
            0x5A,
            0x4B,
            0x00,
            static_cast<std::uint8_t>(serial >> 8),
            static_cast<std::uint8_t>(serial)};
}

// `devices` unconfigured devices behind lab0 (the last `onLab1` behind lab1), from 10.9.0.10 on.
AssignRequest Cabinet(int devices, int onLab1 = 0)
{
    AssignRequest request;
    request.adapters = {FakeInterfaceSource::Adapter(Lab0, "lab0", "10.9.0.1", 24),
                        FakeInterfaceSource::Adapter(Lab1, "lab1", "10.9.1.1", 23)};
    for (int i = 1; i <= devices; ++i) {
        ListedDevice device;
        device.record.mac = Mac(i);
        device.record.hostName = "new";
        device.adapter = i > devices - onLab1 ? Lab1 : Lab0;
        request.devices.push_back(device);
    }
    request.first = {10, 9, 0, 10};
    request.mask = {255, 255, 254, 0};
    request.namePattern = "lab{n}";
    return request;
}

// What the device with this row of the plan echoes when it stores what it was sent.
DecodedDatagram Echo(const AssignPlan &plan, std::size_t index)
{
    const PlannedDevice &device = plan.devices.at(index);
    DecodedDatagram datagram;
    datagram.kind = DatagramKind::Acknowledgement;
    datagram.record.mac = device.device.record.mac;
    datagram.record.address = device.address;
    datagram.record.mask = device.mask;
    datagram.record.hostName = device.hostName;
    return datagram;
}

// Sends whatever the run hands out at `now`, and returns the indexes sent.
std::vector<std::size_t> SendAll(AssignRun &run, ExchangeClock::time_point now)
{
    std::vector<std::size_t> sent;
    for (const AssignSend &send : run.NextToSend()) {
        run.Sent(send.index, now);
        sent.push_back(send.index);
    }
    return sent;
}

} // namespace

class TestAssignRun : public QObject
{
    Q_OBJECT
private slots:
    void keepsSixteenOutstanding();
    void verdicts_data();
    void verdicts();
    void stopWaitsOnlyForWhatIsOutstanding();
    void givingUpLeavesNoVerdict();
    void sendFailureMakesRoom();
    void noDeviceAskedTwice();
    void planNotReadySendsNothing();
};

void TestAssignRun::keepsSixteenOutstanding()
{
    const AssignRequest request = Cabinet(40, 4);
    const AssignPlan plan = PlanAssignment(request);
    QVERIFY(plan.Ready());
    CommissioningExchange exchange;
    AssignRun run(exchange, plan, request, Wait);
    QCOMPARE(run.Total(), std::size_t{40});

    std::vector<AssignSend> first = run.NextToSend();
    QCOMPARE(first.size(), AssignRun::DefaultOutstanding);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // In plan order, each with the plan's fields, out of its own device's adapter.
        QCOMPARE(first[i].index, i);
        QCOMPARE(first[i].adapter, Lab0);
        QCOMPARE(first[i].fields.macText, DeviceMacText(Mac(int(i) + 1)));
        QCOMPARE(first[i].fields.hostName, "lab" + std::to_string(i + 1));
        QCOMPARE(first[i].fields.address[3], std::to_string(10 + i));
        run.Sent(first[i].index, Start);
    }
    QVERIFY(run.NextToSend().empty());
    QCOMPARE(exchange.Outstanding(), std::size_t{16});

    // Answers in any order each free one place, for the next device in line.
    QCOMPARE(run.Take(exchange.Take(Echo(plan, 9), Lab0)), std::optional<std::size_t>(9));
    QCOMPARE(run.Take(exchange.Take(Echo(plan, 2), Lab0)), std::optional<std::size_t>(2));
    const std::vector<std::size_t> next = SendAll(run, Start + std::chrono::milliseconds(80));
    QCOMPARE(next, (std::vector<std::size_t>{16, 17}));
    QCOMPARE(run.Outstanding(), std::size_t{16});
    QCOMPARE(run.Finished(), std::size_t{2});

    // Everyone answers: the run ends with every device configured, the lab1 ones out of lab1.
    std::set<InterfaceIndex> adapters;
    while (!run.Done()) {
        for (const AssignSend &send : run.NextToSend()) {
            adapters.insert(send.adapter);
            run.Sent(send.index, Start);
        }
        for (std::size_t i = 0; i < plan.devices.size(); ++i)
            run.Take(exchange.Take(Echo(plan, i), plan.devices[i].device.adapter));
    }
    QCOMPARE(adapters, (std::set<InterfaceIndex>{Lab0, Lab1}));
    for (const AssignResult &result : run.Results())
        QCOMPARE(result.outcome, AssignOutcome::Configured);
    QCOMPARE(exchange.Outstanding(), std::size_t{0});
}

void TestAssignRun::verdicts_data()
{
    // What device 0 sends back, in order, with the time each arrives (ms after its request).
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("echoedMask");

    const int configured = int(AssignOutcome::Configured);
    const int disagrees = int(AssignOutcome::Disagrees);
    const int noAnswer = int(AssignOutcome::NoAnswer);
    QTest::newRow("agrees") << QStringList{"echo@300"} << configured << "";
    QTest::newRow("agrees, then a repeat")
        << QStringList{"echo@300", "echo@310"} << configured << "";
    QTest::newRow("another mask") << QStringList{"mask@200"} << disagrees << "255.255.255.255";
    QTest::newRow("another mask, then what was sent")
        << QStringList{"mask@200", "echo@250"} << disagrees << "255.255.255.255";
    QTest::newRow("silent") << QStringList{} << noAnswer << "";
    QTest::newRow("answers after its wait") << QStringList{"echo@6500"} << noAnswer << "";
    QTest::newRow("another device's answer only") << QStringList{"other@100"} << noAnswer << "";
}

void TestAssignRun::verdicts()
{
    QFETCH(QStringList, answers);
    QFETCH(int, outcome);
    QFETCH(QString, echoedMask);

    // Device 0 of a cabinet of two; device 1 is answered at once and must stay configured.
    const AssignRequest request = Cabinet(2);
    const AssignPlan plan = PlanAssignment(request);
    CommissioningExchange exchange;
    AssignRun run(exchange, plan, request, Wait);
    QCOMPARE(SendAll(run, Start).size(), std::size_t{2});
    QCOMPARE(run.Take(exchange.Take(Echo(plan, 1), Lab0)), std::optional<std::size_t>(1));

    for (const QString &answer : answers) {
        const QStringList parts = answer.split('@');
        const auto at = Start + std::chrono::milliseconds(parts[1].toInt());
        run.Expire(at);
        DecodedDatagram datagram = Echo(plan, 0);
        if (parts[0] == QLatin1String("mask"))
            datagram.record.mask = {255, 255, 255, 255};
        if (parts[0] == QLatin1String("other"))
            datagram = Echo(plan, 1);
        run.Take(exchange.Take(datagram, Lab0));
    }

    run.Expire(Start + Wait);
    QVERIFY(run.Done());
    QCOMPARE(int(run.Results()[0].outcome), outcome);
    QCOMPARE(run.Results()[1].outcome, AssignOutcome::Configured);
    QCOMPARE(run.Results()[0].echo.has_value(), !echoedMask.isEmpty());
    if (!echoedMask.isEmpty())
        QCOMPARE(QString::fromStdString(DottedDecimalText(run.Results()[0].echo->mask)),
                 echoedMask);
    QCOMPARE(exchange.Outstanding(), std::size_t{0});
}

void TestAssignRun::stopWaitsOnlyForWhatIsOutstanding()
{
    const AssignRequest request = Cabinet(20);
    const AssignPlan plan = PlanAssignment(request);
    CommissioningExchange exchange;
    AssignRun run(exchange, plan, request, Wait);
    QCOMPARE(SendAll(run, Start).size(), std::size_t{16});
    run.Take(exchange.Take(Echo(plan, 0), Lab0));

    run.Stop();
    QVERIFY(run.Stopped());
    QVERIFY(run.NextToSend().empty());
    QVERIFY(!run.Done());
    QCOMPARE(run.Outstanding(), std::size_t{15});
    for (std::size_t i = 16; i < 20; ++i)
        QCOMPARE(run.Results()[i].outcome, AssignOutcome::NotSent);

    // The outstanding ones still get their verdicts, then their deadline.
    QCOMPARE(run.Take(exchange.Take(Echo(plan, 5), Lab0)), std::optional<std::size_t>(5));
    QCOMPARE(run.NextDeadline(), std::optional(Start + Wait));
    QVERIFY(run.Expire(Start + Wait - std::chrono::milliseconds(1)).empty());
    QCOMPARE(run.Expire(Start + Wait).size(), std::size_t{14});
    QVERIFY(run.Done());
    QCOMPARE(run.Finished(), std::size_t{20});
    QCOMPARE(run.Results()[5].outcome, AssignOutcome::Configured);
    QCOMPARE(run.Results()[6].outcome, AssignOutcome::NoAnswer);
    QVERIFY(run.NextToSend().empty());
}

void TestAssignRun::givingUpLeavesNoVerdict()
{
    // A second interruption before the deadlines: the requests went out, so their devices may
    // well have taken them. None is said to have given no answer, and a late acknowledgement is
    // no verdict any more.
    const AssignRequest request = Cabinet(3);
    const AssignPlan plan = PlanAssignment(request);
    CommissioningExchange exchange;
    AssignRun run(exchange, plan, request, Wait);
    QCOMPARE(SendAll(run, Start).size(), std::size_t{3});
    run.Take(exchange.Take(Echo(plan, 0), Lab0));
    run.Stop();
    QCOMPARE(run.GiveUp(), (std::vector<std::size_t>{1, 2}));
    QVERIFY(run.Done());
    QCOMPARE(run.Results()[0].outcome, AssignOutcome::Configured);
    QCOMPARE(run.Results()[1].outcome, AssignOutcome::SentNoVerdict);
    QCOMPARE(AssignOutcomeText(run.Results()[2].outcome), std::string("sent, no verdict"));
    QCOMPARE(run.Take(exchange.Take(Echo(plan, 1), Lab0)), std::nullopt);
    QCOMPARE(run.Results()[1].outcome, AssignOutcome::SentNoVerdict);
}

void TestAssignRun::sendFailureMakesRoom()
{
    const AssignRequest request = Cabinet(3);
    const AssignPlan plan = PlanAssignment(request);
    CommissioningExchange exchange;
    AssignRun run(exchange, plan, request, Wait, 2);
    const std::vector<AssignSend> sends = run.NextToSend();
    QCOMPARE(sends.size(), std::size_t{2});
    run.SendFailed(sends[0].index);
    run.Sent(sends[1].index, Start);
    QCOMPARE(run.Results()[0].outcome, AssignOutcome::SendFailed);
    QVERIFY(!exchange.Awaits(Mac(1)));
    QCOMPARE(SendAll(run, Start), (std::vector<std::size_t>{2}));
    QCOMPARE(AssignOutcomeText(run.Results()[0].outcome), std::string("send failed"));
}

void TestAssignRun::noDeviceAskedTwice()
{
    // The search listed device 2 twice (two adapters on one segment, say), and device 4 answers
    // with a disagreement the first time: it is asked once, with one address, all the same.
    AssignRequest request = Cabinet(4);
    request.devices.insert(request.devices.begin() + 2, request.devices[1]);
    const AssignPlan plan = PlanAssignment(request);
    QVERIFY(plan.Ready());
    CommissioningExchange exchange;
    AssignRun run(exchange, plan, request, Wait, 1);

    std::map<MacAddress, std::set<std::string>> addressesSent;
    int requests = 0;
    for (auto now = Start; !run.Done(); now += std::chrono::seconds(1)) {
        for (const AssignSend &send : run.NextToSend()) {
            ++requests;
            addressesSent[SetRequestMac(send.fields)].insert(send.fields.address[3]);
            run.Sent(send.index, now);
            DecodedDatagram echo = Echo(plan, send.index);
            if (send.index == 4)
                echo.record.hostName = "other";
            run.Take(exchange.Take(echo, Lab0));
        }
        run.Expire(now);
    }
    QCOMPARE(requests, 4);
    QCOMPARE(addressesSent.size(), std::size_t{4});
    for (const auto &[mac, addresses] : addressesSent)
        QCOMPARE(addresses.size(), std::size_t{1});
    QCOMPARE(run.Results()[2].outcome, AssignOutcome::LeftOut);
    QCOMPARE(run.Results()[4].outcome, AssignOutcome::Disagrees);
}

void TestAssignRun::planNotReadySendsNothing()
{
    AssignRequest request = Cabinet(3);
    request.namePattern = "lab"; // three devices named alike
    const AssignPlan plan = PlanAssignment(request);
    QVERIFY(!plan.Ready());
    CommissioningExchange exchange;
    AssignRun run(exchange, plan, request, Wait);
    QVERIFY(run.NextToSend().empty());
    QVERIFY(run.Done());
    for (const AssignResult &result : run.Results())
        QCOMPARE(result.outcome, AssignOutcome::NotSent);
}

QTEST_APPLESS_MAIN(TestAssignRun)
#include "tst_assignrun.moc"
