// The commissioning exchange: a search round lists each device once with the adapter it answered
// on, only from the adapters asked for and never beyond the table's size; a set request ends with
// its own device's first acknowledgement, judged against the fields it was sent with; deadlines
// are clock values, so nothing here sleeps.

#include <QTest>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commission/exchange.h"
#include "protocol/textforms.h"

using namespace zendrika;
using namespace std::chrono_literals;

namespace {

using Kind = ExchangeEvent::Kind;

// Device n of the tests; variant 1 is the same device answering with another host name.
DeviceRecord Device(int n, int variant = 0)
{
    DeviceRecord record;
    record.mac = {
        0x02, 0x5A, 0x4B, 0x00, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
    record.mask = {255, 255, 255, 0};
    record.hostName = "node" + std::to_string(n) + (variant == 1 ? "-b" : "");
    return record;
}

// What a set request to device n carries; variant v asks for host v of 10.9.0.0/24 and a name
// of its own, so requests to one device with different variants are told apart.
SetRequestTexts Fields(int n, int variant = 0)
{
    SetRequestTexts fields;
    fields.macText = DeviceMacText(Device(n).mac);
    fields.address = {"10", "9", "0", std::to_string(100 + n + variant)};
    fields.mask = {"255", "255", "255", "0"};
    fields.hostName = "lab" + std::to_string(n) + "v" + std::to_string(variant);
    return fields;
}

// The acknowledgement of device n that echoes Fields(n, variant).
DeviceRecord Echo(int n, int variant = 0)
{
    DeviceRecord record = Device(n);
    record.address = {10, 9, 0, static_cast<std::uint8_t>(100 + n + variant)};
    record.hostName = Fields(n, variant).hostName;
    return record;
}

DecodedDatagram Reply(const DeviceRecord &record)
{
    return DecodedDatagram{DatagramKind::SearchReply, record};
}

DecodedDatagram Acknowledgement(const DeviceRecord &record)
{
    return DecodedDatagram{DatagramKind::Acknowledgement, record};
}

const ExchangeClock::time_point T0{};

// A reply (or acknowledgement) of device `device`, `variant` as above, arriving on `adapter`.
struct Arrival
{
    int device;
    int variant;
    InterfaceIndex adapter;
};
using Arrivals = std::vector<Arrival>;
using Adapters = std::set<InterfaceIndex>;

// A request sent to `device` built from Fields(device, variant), due `due` after T0.
struct Sent
{
    int device;
    int variant;
    std::chrono::milliseconds due = 6000ms;
};
using Sents = std::vector<Sent>;
using Kinds = std::vector<Kind>;

} // namespace

Q_DECLARE_METATYPE(Arrivals)
Q_DECLARE_METATYPE(Adapters)
Q_DECLARE_METATYPE(Sents)
Q_DECLARE_METATYPE(Kinds)

class TestExchange : public QObject
{
    Q_OBJECT

private slots:
    void searchRound_data();
    void searchRound();
    void roundOpensAndCloses();
    void macListedTwiceIsAmbiguous();
    void roundIsBoundedByTheTable();
    void roundIsTallied();
    void verdicts_data();
    void verdicts();
    void deadlines_data();
    void deadlines();
    void unconfigured_data();
    void unconfigured();
};

void TestExchange::searchRound_data()
{
    QTest::addColumn<Adapters>("accepted");
    QTest::addColumn<Arrivals>("replies");
    QTest::addColumn<Arrivals>("rows"); // variant 0 and adapter as listed

    // clang-format off
    QTest::newRow("one reply") << Adapters{} << Arrivals{{1, 0, 3}} << Arrivals{{1, 0, 3}};
    QTest::newRow("two adapters on one segment: the first arrival is the row")
        << Adapters{} << Arrivals{{1, 0, 4}, {1, 0, 3}} << Arrivals{{1, 0, 4}};
    QTest::newRow("a device answering twice on one adapter")
        << Adapters{} << Arrivals{{1, 0, 3}, {2, 0, 3}, {1, 0, 3}} << Arrivals{{1, 0, 3}, {2, 0, 3}};
    QTest::newRow("the same MAC with another name is another row")
        << Adapters{} << Arrivals{{1, 0, 3}, {1, 1, 3}} << Arrivals{{1, 0, 3}, {1, 1, 3}};
    QTest::newRow("only the adapter asked for")
        << Adapters{3} << Arrivals{{1, 0, 3}, {2, 0, 4}} << Arrivals{{1, 0, 3}};
    QTest::newRow("a reply first heard on another adapter is still listed from the one asked for")
        << Adapters{3} << Arrivals{{1, 0, 4}, {1, 0, 3}, {1, 0, 4}} << Arrivals{{1, 0, 3}};
    QTest::newRow("several adapters asked for")
        << Adapters{3, 5} << Arrivals{{1, 0, 5}, {2, 0, 4}, {3, 0, 3}} << Arrivals{{1, 0, 5}, {3, 0, 3}};
    QTest::newRow("arrival adapter unknown, no filter") << Adapters{} << Arrivals{{1, 0, 0}} << Arrivals{{1, 0, 0}};
    QTest::newRow("arrival adapter unknown, filter") << Adapters{3} << Arrivals{{1, 0, 0}} << Arrivals{};
    // clang-format on
}

void TestExchange::searchRound()
{
    QFETCH(Adapters, accepted);
    QFETCH(Arrivals, replies);
    QFETCH(Arrivals, rows);

    CommissioningExchange exchange;
    exchange.BeginSearch(accepted);
    std::size_t newRows = 0;
    for (const Arrival &reply : replies) {
        const ExchangeEvent event =
            exchange.Take(Reply(Device(reply.device, reply.variant)), reply.adapter);
        if (event.kind == Kind::NewDevice) {
            // The event carries the row as listed.
            QCOMPARE(event.device.record.hostName, exchange.Devices().back().record.hostName);
            QCOMPARE(event.device.adapter, reply.adapter);
            ++newRows;
        } else {
            QCOMPARE(event.kind, Kind::Nothing);
        }
    }
    QCOMPARE(exchange.Devices().size(), rows.size());
    QCOMPARE(newRows, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DeviceRecord expected = Device(rows[i].device, rows[i].variant);
        QCOMPARE(exchange.Devices()[i].record.mac, expected.mac);
        QCOMPARE(exchange.Devices()[i].record.hostName, expected.hostName);
        QCOMPARE(exchange.Devices()[i].adapter, rows[i].adapter);
    }
}

void TestExchange::macListedTwiceIsAmbiguous()
{
    // Device 1 heard twice (two adapters on one segment) is one row; device 2 answering with two
    // names is two devices with one MAC (a clone), which a set request would reach both of.
    CommissioningExchange exchange;
    exchange.Take(Reply(Device(1)), 3);
    exchange.Take(Reply(Device(1)), 4);
    exchange.Take(Reply(Device(2)), 3);
    exchange.Take(Reply(Device(3)), 3);
    exchange.Take(Reply(Device(2, 1)), 3);
    QCOMPARE(exchange.Devices().size(), std::size_t{4});
    QCOMPARE(AmbiguousMacs(exchange.Devices()), (std::set<MacAddress>{Device(2).mac}));
    QVERIFY(AmbiguousMacs({}).empty());
}

void TestExchange::roundOpensAndCloses()
{
    CommissioningExchange exchange;
    // Before the first search: another PC's search is answered by broadcast, and listed.
    QCOMPARE(exchange.Take(Reply(Device(1)), 3).kind, Kind::NewDevice);

    // A search forgets the last round, so the same device is listed again, and its adapter filter
    // holds for that round only.
    exchange.BeginSearch({4});
    QCOMPARE(exchange.Devices().size(), std::size_t(0));
    QCOMPARE(exchange.Take(Reply(Device(1)), 3).kind, Kind::Nothing);
    QCOMPARE(exchange.Take(Reply(Device(1)), 4).kind, Kind::NewDevice);

    // Closed: a late reply is listed nowhere, and the round's rows stay.
    exchange.EndSearch();
    QVERIFY(!exchange.Searching());
    QCOMPARE(exchange.Take(Reply(Device(2)), 4).kind, Kind::Nothing);
    QCOMPARE(exchange.Devices().size(), std::size_t(1));

    exchange.BeginSearch();
    QVERIFY(exchange.Searching());
    QCOMPARE(exchange.Take(Reply(Device(1)), 3).kind, Kind::NewDevice);
}

void TestExchange::roundIsTallied()
{
    const auto tallyIs = [](const CommissioningExchange &exchange, std::size_t devices,
                            std::size_t adapters, std::size_t unconfigured) {
        const RoundTally tally = exchange.Tally();
        return tally.devices == devices && tally.adapters == adapters &&
               tally.unconfigured == unconfigured;
    };
    DeviceRecord configured = Device(2);
    configured.address = {10, 9, 0, 2};

    CommissioningExchange exchange;
    exchange.BeginSearch({3, 4});
    exchange.Take(Reply(Device(1)), 3);
    exchange.Take(Reply(Device(1)), 4); // a repeat on the second adapter of one segment
    exchange.Take(Reply(configured), 4);
    exchange.Take(Reply(Device(3)), 5); // an adapter not asked for
    exchange.Take(Reply(Device(4)), 3);
    QVERIFY(tallyIs(exchange, 3, 2, 2));
    exchange.EndSearch();
    exchange.Take(Reply(Device(5)), 4);
    QVERIFY(tallyIs(exchange, 3, 2, 2));

    exchange.BeginSearch();
    QVERIFY(tallyIs(exchange, 0, 0, 0));
    exchange.Take(Reply(configured), 3);
    QVERIFY(tallyIs(exchange, 1, 1, 0));
}

void TestExchange::roundIsBoundedByTheTable()
{
    CommissioningExchange exchange;
    exchange.BeginSearch();
    for (std::size_t n = 0; n < MaxListedDevices; ++n) {
        DeviceRecord record = Device(1);
        record.address = {10, static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
                          static_cast<std::uint8_t>(n)};
        if (exchange.Take(Reply(record), 3).kind != Kind::NewDevice)
            QFAIL(qPrintable(QStringLiteral("reply %1 was not listed").arg(n)));
    }
    QVERIFY(exchange.SearchFull());

    // A hostile flood of distinct replies: neither rows nor the memory of what was seen grow.
    for (int n = 1; n <= 1000; ++n)
        QCOMPARE(exchange.Take(Reply(Device(n)), 3).kind, Kind::Nothing);
    QCOMPARE(exchange.Devices().size(), MaxListedDevices);
    QCOMPARE(exchange.Remembered(), MaxListedDevices);

    // Set requests still get their verdict, and the next search starts empty.
    exchange.RequestSent(Fields(7), 3, T0 + 6s);
    QCOMPARE(exchange.Take(Acknowledgement(Echo(7)), 3).kind, Kind::Agrees);
    exchange.BeginSearch();
    QCOMPARE(exchange.Remembered(), std::size_t(0));
    QCOMPARE(exchange.Take(Reply(Device(1)), 3).kind, Kind::NewDevice);
}

void TestExchange::verdicts_data()
{
    QTest::addColumn<Sents>("sent");
    QTest::addColumn<Arrivals>("acknowledgements"); // echoing Fields(device, variant)
    QTest::addColumn<Kinds>("events");
    QTest::addColumn<Sents>("stillAwaited");

    // clang-format off
    QTest::newRow("the device agrees")
        << Sents{{1, 0}} << Arrivals{{1, 0, 3}} << Kinds{Kind::Agrees} << Sents{};
    QTest::newRow("the device disagrees")
        << Sents{{1, 0}} << Arrivals{{1, 1, 3}} << Kinds{Kind::Disagrees} << Sents{};
    QTest::newRow("two adapters on one segment: the second copy is nothing")
        << Sents{{1, 0}} << Arrivals{{1, 0, 3}, {1, 0, 4}} << Kinds{Kind::Agrees, Kind::Nothing} << Sents{};
    QTest::newRow("counted once: a later agreeing answer does not undo a disagreement")
        << Sents{{1, 0}} << Arrivals{{1, 1, 3}, {1, 0, 3}} << Kinds{Kind::Disagrees, Kind::Nothing} << Sents{};
    QTest::newRow("another device's acknowledgement does not end the wait")
        << Sents{{1, 0}} << Arrivals{{2, 0, 3}, {1, 0, 3}} << Kinds{Kind::Nothing, Kind::Agrees} << Sents{};
    QTest::newRow("an acknowledgement nobody awaits")
        << Sents{} << Arrivals{{1, 0, 3}} << Kinds{Kind::Nothing} << Sents{};
    QTest::newRow("several outstanding, answered in any order, each by its own fields")
        << Sents{{1, 0}, {2, 0}, {3, 0}} << Arrivals{{3, 0, 3}, {1, 1, 3}, {2, 0, 4}}
        << Kinds{Kind::Agrees, Kind::Disagrees, Kind::Agrees} << Sents{};
    QTest::newRow("one answered, the others still awaited")
        << Sents{{1, 0}, {2, 0}, {3, 0}} << Arrivals{{2, 0, 3}} << Kinds{Kind::Agrees} << Sents{{1, 0}, {3, 0}};
    QTest::newRow("a request sent again is judged by its new fields")
        << Sents{{1, 0}, {1, 1}} << Arrivals{{1, 0, 3}} << Kinds{Kind::Disagrees} << Sents{};
    QTest::newRow("after a new request, the new fields agree")
        << Sents{{1, 0}, {1, 1}} << Arrivals{{1, 1, 3}} << Kinds{Kind::Agrees} << Sents{};
    // clang-format on
}

void TestExchange::verdicts()
{
    QFETCH(Sents, sent);
    QFETCH(Arrivals, acknowledgements);
    QFETCH(Kinds, events);
    QFETCH(Sents, stillAwaited);

    CommissioningExchange exchange;
    exchange.BeginSearch();
    std::map<int, int> lastVariant;
    for (const Sent &request : sent) {
        exchange.RequestSent(Fields(request.device, request.variant), 3, T0 + request.due);
        lastVariant[request.device] = request.variant;
    }
    QCOMPARE(acknowledgements.size(), events.size());
    for (std::size_t i = 0; i < acknowledgements.size(); ++i) {
        const Arrival &ack = acknowledgements[i];
        const DeviceRecord echo = Echo(ack.device, ack.variant);
        const ExchangeEvent event = exchange.Take(Acknowledgement(echo), ack.adapter);
        QCOMPARE(event.kind, events[i]);
        if (event.kind == Kind::Nothing)
            continue;
        // The verdict names the request it ends, as it was last sent, and what came back.
        const SetRequestTexts asSent = Fields(ack.device, lastVariant[ack.device]);
        QCOMPARE(event.request.fields.macText, asSent.macText);
        QCOMPARE(event.request.fields.hostName, asSent.hostName);
        QCOMPARE(event.device.record.hostName, echo.hostName);
        QCOMPARE(event.device.adapter, ack.adapter);
        QVERIFY(!exchange.Awaits(echo.mac));
    }
    QCOMPARE(exchange.Outstanding(), stillAwaited.size());
    for (const Sent &request : stillAwaited)
        QVERIFY(exchange.Awaits(Device(request.device).mac));
    // Acknowledgements are no rows of the round.
    QCOMPARE(exchange.Devices().size(), std::size_t(0));
}

void TestExchange::deadlines_data()
{
    QTest::addColumn<Sents>("sent");
    QTest::addColumn<Arrivals>("answered"); // agreeing acknowledgements before the clock is read
    QTest::addColumn<int>("nowMs");
    QTest::addColumn<QList<int>>("expired"); // devices, in the order returned
    QTest::addColumn<int>("nextDeadlineMs"); // -1: none left

    const Sents three{{1, 0, 3000ms}, {2, 0, 1000ms}, {3, 0, 2000ms}};
    // clang-format off
    QTest::newRow("none due yet") << three << Arrivals{} << 999 << QList<int>{} << 1000;
    QTest::newRow("due at its deadline") << three << Arrivals{} << 1000 << QList<int>{2} << 2000;
    QTest::newRow("all due, earliest first") << three << Arrivals{} << 5000 << QList<int>{2, 3, 1} << -1;
    QTest::newRow("an answered request never expires") << three << Arrivals{{2, 0, 3}} << 5000 << QList<int>{3, 1} << -1;
    QTest::newRow("nothing outstanding") << Sents{} << Arrivals{} << 5000 << QList<int>{} << -1;
    // clang-format on
}

void TestExchange::deadlines()
{
    QFETCH(Sents, sent);
    QFETCH(Arrivals, answered);
    QFETCH(int, nowMs);
    QFETCH(QList<int>, expired);
    QFETCH(int, nextDeadlineMs);

    CommissioningExchange exchange;
    for (const Sent &request : sent)
        exchange.RequestSent(Fields(request.device, request.variant), 3, T0 + request.due);
    for (const Arrival &ack : answered)
        QCOMPARE(exchange.Take(Acknowledgement(Echo(ack.device)), ack.adapter).kind, Kind::Agrees);

    const std::vector<SentRequest> gone =
        exchange.TakeExpired(T0 + std::chrono::milliseconds(nowMs));
    QCOMPARE(int(gone.size()), expired.size());
    for (int i = 0; i < expired.size(); ++i)
        QCOMPARE(gone[std::size_t(i)].fields.macText, Fields(expired[i]).macText);
    const std::optional<ExchangeClock::time_point> next = exchange.NextDeadline();
    QCOMPARE(next.has_value(), nextDeadlineMs >= 0);
    if (next)
        QCOMPARE(*next, T0 + std::chrono::milliseconds(nextDeadlineMs));

    // A late answer of an expired request is judged by nobody: it cannot end a later request.
    for (int device : expired)
        QCOMPARE(exchange.Take(Acknowledgement(Echo(device)), 3).kind, Kind::Nothing);
}

void TestExchange::unconfigured_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("unconfigured");

    QTest::newRow("0.0.0.0") << 0 << 0 << true;
    QTest::newRow("0.0.0.1") << 0 << 1 << false;
    QTest::newRow("10.0.0.0 holds 0.0.0.0 as text, and has an address") << 10 << 0 << false;
    QTest::newRow("100.0.0.0") << 100 << 0 << false;
}

void TestExchange::unconfigured()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, unconfigured);

    DeviceRecord record = Device(1);
    record.address = {static_cast<std::uint8_t>(first), 0, 0, static_cast<std::uint8_t>(last)};
    QCOMPARE(IsUnconfigured(record), unconfigured);
}

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
