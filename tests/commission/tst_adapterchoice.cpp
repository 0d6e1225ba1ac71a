// Which adapters the requests go out of, and sending out of each, over the scripted socket layer
// and adapter list: the laptop of a commissioning technician, with an uplink, cables to the
// devices, an adapter without an address, one with its cable pulled, and loopback.

#include <QtTest>

#include "commission/adapterchoice.h"
#include "support/host/fakeinterfacesource.h"
#include "support/net/fakesocketops.h"

using namespace zendrika;
using zendrika::test::FakeInterfaceSource;
using zendrika::test::FakeSocketOps;

// Checks which adapters a request leaves by and which of the PC's addresses serves as the
// reference for an entered one. Laptop supplies a fixed adapter list, and FakeSocketOps records
// the sends and can be told to fail them, so no real network is touched. The tests pass both to
// the broadcast functions, then compare the recorded calls and the counts in SendOutcome. Adapters
// are identified by index throughout, and index 0 stands for an adapter that is not known.
Q_DECLARE_METATYPE(std::vector<InterfaceIndex>)

namespace {

// lo 1, wan0 2, lab0 3, lab1 4 (no address), lab2 5 (cable pulled), tun0 6 (no broadcast).
std::vector<NetworkInterface> Laptop()
{
    // Has an address like the others and differs by its up flag, so leaving it out of a search
    // proves that the flag is looked at. The tunnel below does the same for the broadcast flag.
    NetworkInterface pulled = FakeInterfaceSource::Adapter(5, "lab2", "10.10.0.1");
    pulled.up = false;
    NetworkInterface tunnel = FakeInterfaceSource::Adapter(6, "tun0", "10.200.0.7", 32);
    tunnel.broadcast = false;
    return {FakeInterfaceSource::Loopback(1),
            FakeInterfaceSource::Adapter(2, "wan0", "192.168.50.10"),
            FakeInterfaceSource::Adapter(3, "lab0", "10.9.0.1"),
            FakeInterfaceSource::Adapter(4, "lab1"),
            pulled,
            tunnel};
}

// Reduces the recorded sends to their adapter indices in the order of sending, so one comparison
// covers which adapters were used, in what order and how often.
std::vector<InterfaceIndex> Vias(const FakeSocketOps &ops)
{
    std::vector<InterfaceIndex> vias;
    for (const auto &sent : ops.Sent())
        vias.push_back(sent.via);
    return vias;
}

} // namespace

class TestAdapterChoice : public QObject
{
    Q_OBJECT

private slots:
    void searchGoesOutOfEveryUsableAdapter();
    void failuresOnSomeAdapters_data();
    void failuresOnSomeAdapters();
    void unreadableListSendsByTheRoutingTable();
    void setRequestOutOfTheDevicesAdapter_data();
    void setRequestOutOfTheDevicesAdapter();
    void subnetReference_data();
    void subnetReference();
};

void TestAdapterChoice::searchGoesOutOfEveryUsableAdapter()
{
    FakeSocketOps ops;
    const Bytes request = EncodeSearchRequest();
    const SendOutcome outcome =
        BroadcastOutOfEveryAdapter(ops, FakeSocketOps::Handle, request, Laptop());
    QCOMPARE(outcome.tried, std::size_t{3});
    QCOMPARE(outcome.succeeded, std::size_t{3});
    QVERIFY(outcome.AnySucceeded());
    // Up, able to broadcast and not loopback, whether or not it has an address.
    QCOMPARE(Vias(ops), (std::vector<InterfaceIndex>{2, 3, 4}));
    // SendToVia names the adapter. A plain SendTo would leave the choice to the routing table, and
    // the requests would not be spread over the three adapters.
    QCOMPARE(ops.CallNames(), QStringList({"SendToVia", "SendToVia", "SendToVia"}));
    for (const auto &sent : ops.Sent()) {
        QCOMPARE(sent.bytes, request);
        // The limited broadcast address depends on no subnet, so the same destination also works
        // for lab1, which has no address of its own.
        QCOMPARE(sent.to.address, LimitedBroadcast);
        QCOMPARE(sent.to.port, DiscoveryPort);
    }
    QCOMPARE(SearchAdapters(Laptop()).size(), std::size_t{3});
}

void TestAdapterChoice::failuresOnSomeAdapters_data()
{
    QTest::addColumn<std::vector<InterfaceIndex>>("failing");
    QTest::addColumn<int>("succeeded");

    // The indices are wan0 2, lab0 3 and lab1 4 from Laptop. The expected count is three minus the
    // number that fail.
    QTest::newRow("the first of three") << std::vector<InterfaceIndex>{2} << 2;
    QTest::newRow("the last of three") << std::vector<InterfaceIndex>{4} << 2;
    QTest::newRow("two of three") << std::vector<InterfaceIndex>{2, 3} << 1;
    QTest::newRow("all three") << std::vector<InterfaceIndex>{2, 3, 4} << 0;
}

void TestAdapterChoice::failuresOnSomeAdapters()
{
    QFETCH(std::vector<InterfaceIndex>, failing);
    QFETCH(int, succeeded);

    FakeSocketOps ops;
    // Set up before the broadcast, since the fake decides the outcome of a send at the moment it
    // is made.
    for (InterfaceIndex index : failing)
        ops.FailSendVia(index);
    const SendOutcome outcome =
        BroadcastOutOfEveryAdapter(ops, FakeSocketOps::Handle, EncodeSearchRequest(), Laptop());
    // A failure does not stop the sends after it.
    QCOMPARE(Vias(ops), (std::vector<InterfaceIndex>{2, 3, 4}));
    // A failed send counts as tried but not as succeeded. With adapters 2 and 3 failing, tried is
    // 3 and succeeded is 1, and that one is enough for AnySucceeded.
    QCOMPARE(outcome.tried, std::size_t{3});
    QCOMPARE(outcome.succeeded, static_cast<std::size_t>(succeeded));
    QCOMPARE(outcome.AnySucceeded(), succeeded > 0);
}

void TestAdapterChoice::unreadableListSendsByTheRoutingTable()
{
    FakeSocketOps ops;
    // An empty list stands for one that could not be read. The request then goes out once without
    // naming an adapter, so a search is still possible.
    SendOutcome outcome =
        BroadcastOutOfEveryAdapter(ops, FakeSocketOps::Handle, EncodeSearchRequest(), {});
    QCOMPARE(ops.CallNames(), QStringList({"SendTo"}));
    QCOMPARE(outcome.succeeded, std::size_t{1});

    // A list with nothing usable in it is no reason to send anywhere: nothing is tried.
    FakeSocketOps none;
    // This list is not empty, but loopback is its only entry. The fallback above must not apply,
    // and a second fake keeps the earlier send out of the record.
    outcome = BroadcastOutOfEveryAdapter(none, FakeSocketOps::Handle, EncodeSearchRequest(),
                                         {FakeInterfaceSource::Loopback()});
    QVERIFY(none.Sent().empty());
    QCOMPARE(outcome.tried, std::size_t{0});
    QVERIFY(!outcome.AnySucceeded());
}

void TestAdapterChoice::setRequestOutOfTheDevicesAdapter_data()
{
    QTest::addColumn<InterfaceIndex>("answeredOn");
    QTest::addColumn<bool>("failSend");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("lab0") << InterfaceIndex{3} << false << QStringList{"SendToVia"} << true;
    QTest::newRow("lab1, no address of ours")
        << InterfaceIndex{4} << false << QStringList{"SendToVia"} << true;
    QTest::newRow("send fails") << InterfaceIndex{3} << true << QStringList{"SendToVia"} << false;
    // Index 9 is not in Laptop's list. A device last heard on an adapter that has gone gets no
    // request at all; sending by the routing table could reach a different segment. Only index 0
    // in the next row takes that way.
    QTest::newRow("adapter gone") << InterfaceIndex{9} << false << QStringList{} << false;
    QTest::newRow("adapter not known")
        << InterfaceIndex{0} << false << QStringList{"SendTo"} << true;
}

void TestAdapterChoice::setRequestOutOfTheDevicesAdapter()
{
    QFETCH(InterfaceIndex, answeredOn);
    QFETCH(bool, failSend);
    QFETCH(QStringList, calls);
    QFETCH(bool, succeeds);

    FakeSocketOps ops;
    ops.FailSend(failSend);
    const Bytes request{1, 2, 3};
    const SendOutcome outcome =
        BroadcastOutOfAdapter(ops, FakeSocketOps::Handle, request, Laptop(), answeredOn);
    QCOMPARE(ops.CallNames(), calls);
    QCOMPARE(outcome.AnySucceeded(), succeeds);
    // The loop has nothing to check when no send was made; the comparison of call names above
    // covers that case. For the row with index 0 the fake records a via of 0, so the same check
    // holds for SendTo.
    for (const auto &sent : ops.Sent()) {
        QCOMPARE(sent.via, answeredOn);
        QCOMPARE(sent.to.address, LimitedBroadcast);
        QCOMPARE(sent.bytes, request);
    }
}

void TestAdapterChoice::subnetReference_data()
{
    QTest::addColumn<InterfaceIndex>("answeredOn");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");

    QTest::newRow("lab0, not the uplink") << InterfaceIndex{3} << "10.9.0.50" << true << "10.9.0.1"
                                          << "255.255.255.0";
    QTest::newRow("lab0, an entry outside its subnet")
        << InterfaceIndex{3} << "172.16.0.5" << true << "10.9.0.1"
        << "255.255.255.0";
    QTest::newRow("the second address holds the entry")
        << InterfaceIndex{7} << "10.60.1.5" << true << "10.60.1.1"
        << "255.255.0.0";
    QTest::newRow("neither holds it: the first")
        << InterfaceIndex{7} << "10.70.0.5" << true << "10.50.0.1"
        << "255.255.255.0";
    // An adapter without an address is still a known adapter: the result has a value, with zeros
    // for address and mask. Only an adapter that is gone or not known gives no value.
    QTest::newRow("no IPv4 address") << InterfaceIndex{4} << "10.9.0.50" << true << "0.0.0.0"
                                     << "0.0.0.0";
    QTest::newRow("adapter gone") << InterfaceIndex{9} << "10.9.0.50" << false << ""
                                  << "";
    QTest::newRow("adapter not known") << InterfaceIndex{0} << "10.9.0.50" << false << ""
                                       << "";
}

void TestAdapterChoice::subnetReference()
{
    QFETCH(InterfaceIndex, answeredOn);
    QFETCH(QString, entered);
    QFETCH(bool, known);
    QFETCH(QString, address);
    QFETCH(QString, mask);

    std::vector<NetworkInterface> adapters = Laptop();
    NetworkInterface twoAddresses = FakeInterfaceSource::Adapter(7, "lab3", "10.50.0.1");
    twoAddresses.ipv4.push_back(FakeInterfaceSource::Adapter(0, "", "10.60.1.1", 16).ipv4[0]);
    adapters.push_back(twoAddresses);

    const QStringList octets = entered.split('.');
    Ipv4Address enteredAddress{};
    for (int i = 0; i < 4; ++i)
        enteredAddress[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(octets[i].toUInt());

    const auto reference = SubnetReference(adapters, answeredOn, enteredAddress);
    QCOMPARE(reference.has_value(), known);
    // Without a value there is nothing to dereference, and the row's empty address and mask are
    // not compared.
    if (known) {
        QCOMPARE(QString::fromStdString(reference->address), address);
        QCOMPARE(QString::fromStdString(reference->mask), mask);
    }
}

QTEST_GUILESS_MAIN(TestAdapterChoice)
#include "tst_adapterchoice.moc"
