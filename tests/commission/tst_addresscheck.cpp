// Whether an address may be given to a device, and the next free ones, over a scripted wire: the
// laptop of a commissioning technician (uplink wan0, lab0 to the devices, lab1 without IPv4, a
// point-to-point /31), two listed devices, the devices' host and a squatter answering ARP, and an
// address the wire could not be asked about.

#include <QtTest>

#include "commission/addresscheck.h"
#include "support/host/fakeaddressprober.h"
#include "support/host/fakeinterfacesource.h"

using namespace zendrika;
using zendrika::test::FakeAddressProber;
using zendrika::test::FakeInterfaceSource;

// QFETCH and the table's columns need both enums as meta-types. They are declared before the
// anonymous namespace opens, as the macro works at global scope only.
Q_DECLARE_METATYPE(zendrika::AddressUse)
Q_DECLARE_METATYPE(zendrika::CannotCheckReason)

namespace {

// The loopback takes index 1 in Laptop(). The rows use 0 and 9 for adapters that are not there, so
// keep both free.
constexpr InterfaceIndex Wan0 = 2;
constexpr InterfaceIndex Lab0 = 3;
constexpr InterfaceIndex Lab1 = 4;
constexpr InterfaceIndex Link31 = 5;

const MacAddress Unconfigured{0x02, 0x5A, 0x4B, 0x00, 0x00, 0x01};
const MacAddress Node2{0x02, 0x5A, 0x4B, 0x00, 0x00, 0x02};
const MacAddress Node3{0x02, 0x5A, 0x4B, 0x00, 0x00, 0x03};
// Not among the listed devices, so an answer from it can only be reported as found on the wire,
// without a host name.
const MacAddress Squatter{0x1E, 0x5E, 0x3B, 0x12, 0x7C, 0x34};

// Expects four decimal parts, as every literal here has. The text is not checked: a part that is
// no number becomes 0, and fewer than four parts would read past the list.
Ipv4Address Ip(const QString &text)
{
    const QStringList octets = text.split('.');
    Ipv4Address address{};
    for (int i = 0; i < 4; ++i)
        address[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(octets[i].toUInt());
    return address;
}

// The way back from Ip(), so that failures show readable addresses instead of bytes.
QString Text(const Ipv4Address &address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address[0])
        .arg(address[1])
        .arg(address[2])
        .arg(address[3]);
}

// A device as the search lists it, seen on lab0 with a /24 mask.
ListedDevice Device(const MacAddress &mac, const char *address, const char *name)
{
    ListedDevice device;
    device.record.mac = mac;
    device.record.address = Ip(QString::fromLatin1(address));
    device.record.mask = {255, 255, 255, 0};
    device.record.hostName = name;
    device.adapter = Lab0;
    return device;
}

AddressCheckContext Laptop(InterfaceIndex adapter)
{
    NetworkInterface lab0 = FakeInterfaceSource::Adapter(Lab0, "lab0", "10.9.0.1");
    AddressCheckContext context;
    // The order matters: the /22 tests reach lab0 as adapters[2] and give it another mask. An
    // adapter put before it would make them change the wrong one.
    context.adapters = {FakeInterfaceSource::Loopback(1),
                        FakeInterfaceSource::Adapter(Wan0, "wan0", "192.168.50.10"), lab0,
                        FakeInterfaceSource::Adapter(Lab1, "lab1"),
                        FakeInterfaceSource::Adapter(Link31, "ptp0", "10.200.0.0", 31)};
    context.adapter = adapter;
    context.devices = {Device(Unconfigured, "0.0.0.0", "node1"),
                       Device(Node2, "10.9.0.102", "node2"), Device(Node3, "10.9.0.103", "node3")};
    context.device = Node3; // the one being given an address
    return context;
}

std::vector<std::uint8_t> MacBytes(const MacAddress &mac)
{
    return {mac.begin(), mac.end()};
}

// The devices' host and the squatter answer ARP; node2 answers for a second address as well;
// node3 answers for the address it holds; the wire could not be asked about 10.9.0.88.
void Script(FakeAddressProber &wire)
{
    wire.Hold(Ip("10.9.0.2"), MacBytes(Squatter));
    wire.Hold(Ip("10.9.0.77"), MacBytes(Squatter));
    // This address is not in the list of devices; the MAC that answers is what leads back to
    // node2.
    wire.Hold(Ip("10.9.0.66"), MacBytes(Node2));
    wire.Hold(Ip("10.9.0.103"), MacBytes(Node3));
    wire.Fail(Ip("10.9.0.88"));
    wire.Fail(Ip("10.9.0.4"));
}

QStringList Texts(const std::vector<Ipv4Address> &addresses)
{
    QStringList texts;
    for (const Ipv4Address &address : addresses)
        texts.append(Text(address));
    return texts;
}

} // namespace

class TestAddressCheck : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data();
    void verdict();
    void onlyWhatTheWireCanTellIsProbed();
    void nextFree_data();
    void nextFree();
    void unsearchable_data();
    void unsearchable();
    void aFullSubnetIsNeverFree();
    void roundsMoveOnWhenOneFindsTooFew();
    void aLargeCountInOneRound();
};

void TestAddressCheck::verdict_data()
{
    QTest::addColumn<uint>("adapter");
    QTest::addColumn<QString>("address");
    QTest::addColumn<AddressUse>("use");
    QTest::addColumn<CannotCheckReason>("reason");
    QTest::addColumn<QString>("holder"); // MAC and host name

    const auto none = CannotCheckReason::None;
    QTest::newRow("free") << uint(Lab0) << "10.9.0.50" << AddressUse::Free << none << "";
    // The holder ends in a space because the test joins MAC and host name with one, and a device
    // that is not listed has no name.
    QTest::newRow("a squatter on the wire")
        << uint(Lab0) << "10.9.0.77" << AddressUse::OnTheWire << none << "1E:5E:3B:12:7C:34 ";
    QTest::newRow("this PC on the device's adapter")
        << uint(Lab0) << "10.9.0.1" << AddressUse::ThisPc << none << "";
    // Found among all the PC's adapters before the subnet is looked at; otherwise the answer would
    // be that it lies outside lab0's subnet.
    QTest::newRow("this PC on another adapter")
        << uint(Lab0) << "192.168.50.10" << AddressUse::ThisPc << none << "";
    QTest::newRow("a listed device") << uint(Lab0) << "10.9.0.102" << AddressUse::ListedDevice
                                     << none << "02:5A:4B:00:00:02 node2";
    QTest::newRow("a listed device answering ARP for another address")
        << uint(Lab0) << "10.9.0.66" << AddressUse::ListedDevice << none
        << "02:5A:4B:00:00:02 node2";
    // Node3 is both listed with this address and answering for it on the wire, and it is still
    // free for node3 itself.
    QTest::newRow("the device's own address")
        << uint(Lab0) << "10.9.0.103" << AddressUse::Free << none << "";
    QTest::newRow("network address")
        << uint(Lab0) << "10.9.0.0" << AddressUse::Invalid << none << "";
    QTest::newRow("broadcast address")
        << uint(Lab0) << "10.9.0.255" << AddressUse::Invalid << none << "";
    QTest::newRow("no address at all")
        << uint(Lab0) << "0.0.0.0" << AddressUse::Invalid << none << "";
    // Outside lab0's subnet as well, but an address that no device can have is called invalid
    // first.
    QTest::newRow("multicast") << uint(Lab0) << "224.0.0.1" << AddressUse::Invalid << none << "";
    QTest::newRow("a /31 has no network or broadcast address")
        << uint(Link31) << "10.200.0.1" << AddressUse::Free << none << "";
    QTest::newRow("outside the adapter's subnet")
        << uint(Lab0) << "10.50.0.5" << AddressUse::CannotCheck << CannotCheckReason::OutsideSubnet
        << "";
    // Another adapter could reach it, but the check asks on the device's adapter and does not
    // change over to wan0.
    QTest::newRow("on the uplink's subnet, asked on lab0")
        << uint(Lab0) << "192.168.50.20" << AddressUse::CannotCheck
        << CannotCheckReason::OutsideSubnet << "";
    QTest::newRow("adapter without IPv4")
        << uint(Lab1) << "10.30.0.5" << AddressUse::CannotCheck << CannotCheckReason::NoIpv4 << "";
    QTest::newRow("adapter not known") << uint(0) << "10.9.0.50" << AddressUse::CannotCheck
                                       << CannotCheckReason::AdapterUnknown << "";
    // Index 9 stands for an adapter that was known when chosen and is no longer in the list; it
    // gets the same reason as index 0.
    QTest::newRow("adapter gone") << uint(9) << "10.9.0.50" << AddressUse::CannotCheck
                                  << CannotCheckReason::AdapterUnknown << "";
    // A failed probe is kept apart from silence: no answer means free, while a question that could
    // not be asked says nothing about the address.
    QTest::newRow("the probe failed") << uint(Lab0) << "10.9.0.88" << AddressUse::CannotCheck
                                      << CannotCheckReason::ProbeFailed << "";
}

void TestAddressCheck::verdict()
{
    QFETCH(uint, adapter);
    QFETCH(QString, address);
    QFETCH(AddressUse, use);
    QFETCH(CannotCheckReason, reason);
    QFETCH(QString, holder);

    FakeAddressProber wire;
    Script(wire);
    const auto verdicts = CheckAddresses(Laptop(adapter), {Ip(address)}, wire);
    QCOMPARE(verdicts.size(), std::size_t{1});
    const AddressVerdict &verdict = verdicts.front();
    QCOMPARE(Text(verdict.address), address);
    QCOMPARE(verdict.use, use);
    QCOMPARE(verdict.reason, reason);
    if (!holder.isEmpty()) {
        // Two hex digits for each byte with colons between them, so 0x02 becomes "02" and not "2".
        // The upper case matches the texts in the table.
        QString text;
        for (std::size_t i = 0; i < verdict.holder.size(); ++i)
            text += QStringLiteral("%1%2")
                        .arg(i == 0 ? "" : ":")
                        .arg(verdict.holder[i], 2, 16, QLatin1Char('0'))
                        .toUpper();
        QCOMPARE(text + ' ' + QString::fromStdString(verdict.holderName), holder);
    }
    // An invalid or unchecked address is not "in use": InUse() says that a holder was found, and
    // false alone does not mean free.
    QCOMPARE(verdict.InUse(), use == AddressUse::ThisPc || use == AddressUse::ListedDevice ||
                                  use == AddressUse::OnTheWire);
}

void TestAddressCheck::onlyWhatTheWireCanTellIsProbed()
{
    // One round, on the device's adapter, for the addresses nothing else decides, each once.
    FakeAddressProber wire;
    Script(wire);
    const auto verdicts =
        CheckAddresses(Laptop(Lab0),
                       {Ip("10.9.0.1"), Ip("10.9.0.50"), Ip("10.9.0.102"), Ip("10.9.0.255"),
                        Ip("10.50.0.5"), Ip("10.9.0.77"), Ip("10.9.0.50")},
                       wire);
    QCOMPARE(verdicts.size(), std::size_t{7});
    QCOMPARE(wire.Calls().size(), std::size_t{1});
    QCOMPARE(wire.Calls()[0].adapter, Lab0);
    QCOMPARE(Texts(wire.Calls()[0].candidates), (QStringList{"10.9.0.50", "10.9.0.77"}));
    // The repeated address was asked about once, but each place in the request still gets its own
    // verdict, in the order of the request.
    QCOMPARE(verdicts[6].use, AddressUse::Free);

    // Nothing to ask: no round at all.
    FakeAddressProber quiet;
    CheckAddresses(Laptop(Lab1), {Ip("10.30.0.5"), Ip("10.9.0.1")}, quiet);
    QVERIFY(quiet.Calls().empty());
}

void TestAddressCheck::nextFree_data()
{
    QTest::addColumn<QString>("start"); // empty: after the adapter's own address
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("after the PC's address, past the devices' host and an unchecked one")
        << QString() << false << 3 << QStringList{"10.9.0.3", "10.9.0.5", "10.9.0.6"};
    QTest::newRow("past a listed device")
        << "10.9.0.100" << false << 3 << QStringList{"10.9.0.101", "10.9.0.103", "10.9.0.104"};
    QTest::newRow("after the squatter") << "10.9.0.77" << false << 1 << QStringList{"10.9.0.78"};
    QTest::newRow("from a free address, itself first")
        << "10.9.0.50" << true << 2 << QStringList{"10.9.0.50", "10.9.0.51"};
    QTest::newRow("from the squatter, inclusive")
        << "10.9.0.77" << true << 1 << QStringList{"10.9.0.78"};
    // After .254 come .255 and .0, which no device can have, then the PC's .1, the held .2, the
    // free .3, the unchecked .4 and the free .5.
    QTest::newRow("round the top of the subnet, never its broadcast or network address")
        << "10.9.0.253" << false << 3 << QStringList{"10.9.0.254", "10.9.0.3", "10.9.0.5"};
    // The start need not be an address a device could have. It only has to lie in the subnet, as
    // it marks where the search begins.
    QTest::newRow("after the broadcast address: from the bottom")
        << "10.9.0.255" << false << 1 << QStringList{"10.9.0.3"};
    // A count of zero is a search that is done from the beginning, not an error.
    QTest::newRow("none asked for") << QString() << false << 0 << QStringList{};
}

void TestAddressCheck::nextFree()
{
    QFETCH(QString, start);
    QFETCH(bool, inclusive);
    QFETCH(int, count);
    QFETCH(QStringList, found);

    FakeAddressProber wire;
    Script(wire);
    // Left as it is, the start means after the adapter's own address, which is what an empty text
    // in the table stands for.
    SearchStart from;
    if (!start.isEmpty())
        from = inclusive ? SearchStart::From(Ip(start)) : SearchStart::After(Ip(start));
    FreeAddressSearch search(Laptop(Lab0), from, static_cast<std::size_t>(count));
    // A search that cannot run says so right after it is made, before any round.
    QCOMPARE(search.Unsearchable(), CannotCheckReason::None);
    RunFreeAddressSearch(search, wire);
    QVERIFY(search.Done());
    QCOMPARE(Texts(search.Found()), found);
    // At most one and not exactly one, because the row that asks for no address need not probe.
    QVERIFY(wire.Calls().size() <= 1); // a /24 in one round
    for (const auto &call : wire.Calls())
        QCOMPARE(call.adapter, Lab0);
}

void TestAddressCheck::unsearchable_data()
{
    QTest::addColumn<uint>("adapter");
    QTest::addColumn<QString>("start");
    QTest::addColumn<CannotCheckReason>("reason");

    // The adapter itself could be searched here; the start alone rules it out, and the search does
    // not fall back to the default start.
    QTest::newRow("start outside the adapter's subnet")
        << uint(Lab0) << "10.50.0.5" << CannotCheckReason::OutsideSubnet;
    QTest::newRow("adapter without IPv4") << uint(Lab1) << QString() << CannotCheckReason::NoIpv4;
    QTest::newRow("adapter not known") << uint(0) << QString() << CannotCheckReason::AdapterUnknown;
}

void TestAddressCheck::unsearchable()
{
    QFETCH(uint, adapter);
    QFETCH(QString, start);
    QFETCH(CannotCheckReason, reason);

    FakeAddressProber wire;
    FreeAddressSearch search(Laptop(adapter),
                             start.isEmpty() ? SearchStart{} : SearchStart::After(Ip(start)), 5);
    QCOMPARE(search.Unsearchable(), reason);
    // Running such a search is allowed: it ends with nothing found and asks the wire nothing.
    RunFreeAddressSearch(search, wire);
    QVERIFY(search.Found().empty());
    QVERIFY(wire.Calls().empty());
}

void TestAddressCheck::aFullSubnetIsNeverFree()
{
    // Every address in use or unchecked: the search ends with nothing, having judged each host
    // address once in one round.
    FakeAddressProber wire;
    // Even hosts are held and odd ones fail, so both ways of not being free are met. The PC's .1
    // and node2's .102 are scripted too, but they are decided before the wire is asked.
    for (unsigned host = 1; host < 255; ++host)
        host % 2 == 0 ? wire.Hold({10, 9, 0, static_cast<std::uint8_t>(host)}, MacBytes(Squatter))
                      : wire.Fail({10, 9, 0, static_cast<std::uint8_t>(host)});
    FreeAddressSearch search(Laptop(Lab0), {}, 10);
    RunFreeAddressSearch(search, wire);
    QVERIFY(search.Found().empty());
    // Hosts 1 to 254, each once. The PC's and node2's addresses count as skipped although they
    // were not probed.
    QCOMPARE(search.Skipped().size(), std::size_t{254});
    QCOMPARE(wire.Calls().size(), std::size_t{1});
    // The PC's address and node2's were never asked about (node3 is the device itself).
    QCOMPARE(wire.Calls()[0].candidates.size(), std::size_t{252});
}

void TestAddressCheck::roundsMoveOnWhenOneFindsTooFew()
{
    // A /22 where the first 300 addresses after the PC's are taken: the first round of 256
    // finds nothing, the second goes on where it stopped.
    AddressCheckContext context = Laptop(Lab0);
    context.adapters[2].ipv4 = {{Ip("10.9.0.1"), MaskOfPrefix(22)}};
    FakeAddressProber wire;
    for (std::uint32_t host = 2; host < 302; ++host)
        wire.Hold({10, 9, static_cast<std::uint8_t>(host >> 8), static_cast<std::uint8_t>(host)},
                  MacBytes(Squatter));
    FreeAddressSearch search(context, {}, 2);
    RunFreeAddressSearch(search, wire);
    QCOMPARE(Texts(search.Found()), (QStringList{"10.9.1.46", "10.9.1.47"}));
    QCOMPARE(wire.Calls().size(), std::size_t{2});
    QCOMPARE(Text(wire.Calls()[1].candidates.front()), QStringLiteral("10.9.1.2"));
}

void TestAddressCheck::aLargeCountInOneRound()
{
    // 1,000 wanted on a /22: one probe of 1,000 candidates (the prober splits it as the
    // neighbour table needs), not four of a /24 each one after the other.
    AddressCheckContext context = Laptop(Lab0);
    context.adapters[2].ipv4 = {{Ip("10.9.0.1"), MaskOfPrefix(22)}};
    // Nothing is scripted, and the fake leaves such addresses unanswered, so all but the PC's and
    // node2's are free: 1,020 of the 1,022 hosts, enough for the count.
    FakeAddressProber wire;
    FreeAddressSearch search(context, {}, 1000);
    RunFreeAddressSearch(search, wire);
    QCOMPARE(search.Found().size(), std::size_t{1000});
    QCOMPARE(wire.Calls().size(), std::size_t{1});
    // From the PC's 10.9.0.1 up, node2's address left out.
    QCOMPARE(Text(search.Found().back()), QStringLiteral("10.9.3.234"));
}

QTEST_APPLESS_MAIN(TestAddressCheck)
#include "tst_addresscheck.moc"
