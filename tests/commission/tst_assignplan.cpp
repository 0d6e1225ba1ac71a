// Planning a cabinet of new devices: addresses from a first one on past everything in use, names
// from a pattern, devices on other adapters left out, and the free-address check in rounds. The
// PC is a technician's laptop: loopback, an uplink, lab0 on the cabinet's 192.168.1.0/24, lab1 on
// 10.0.0.0/16, lab2 without an address and lab3 on a second segment that also uses
// 192.168.1.0/24.

#include <QtTest>

#include <algorithm>
#include <set>

#include "commission/assignplan.h"
#include "protocol/textforms.h"
#include "support/host/fakeaddressprober.h"
#include "support/host/fakeinterfacesource.h"

using namespace zendrika;
using zendrika::test::FakeAddressProber;
using zendrika::test::FakeInterfaceSource;

namespace {

// These indices are the ones Cabinet() gives its adapters; 1 and 2 go to the loopback and the
// uplink there. An index outside 1 to 6, such as the 0 and 42 used below, therefore stands for an
// adapter the PC does not have.
constexpr InterfaceIndex Lab0 = 3;
constexpr InterfaceIndex Lab1 = 4;
constexpr InterfaceIndex Lab2 = 5;
constexpr InterfaceIndex Lab3 = 6;

Ipv4Address Address(const QString &text)
{
    const QStringList parts = text.split('.');
    Ipv4Address octets{};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        octets[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(parts[i].toUInt());
    return octets;
}

QString Text(const Ipv4Address &octets)
{
    return QString::fromStdString(DottedDecimalText(octets));
}

// The serial is the last byte of the MAC, so two devices with one serial are the same device to
// the planner. With no name given the device is called "dev" and the serial in decimal, which
// means an empty name cannot be passed in; tests that need one clear hostName afterwards.
// AnyAddress marks a device still to be configured, and any other address makes the planner leave
// it out.
ListedDevice Device(std::uint8_t serial, InterfaceIndex adapter = Lab0, std::string name = {},
                    Ipv4Address address = AnyAddress)
{
    ListedDevice device;
    device.record.mac = {0x00, 0x0A, 0x95, 0x9D, 0x68, serial};
    device.record.address = address;
    // The mask follows the address, so that an unconfigured device has neither and a configured
    // one has a plausible /24.
    device.record.mask = address == AnyAddress ? AnyAddress : Ipv4Address{255, 255, 255, 0};
    device.record.hostName = name.empty() ? "dev" + std::to_string(serial) : name;
    device.adapter = adapter;
    return device;
}

AssignRequest Cabinet(int devices, const QString &first = "192.168.1.10",
                      const QString &mask = "255.255.255.0")
{
    AssignRequest request;
    request.adapters = {FakeInterfaceSource::Loopback(1),
                        FakeInterfaceSource::Adapter(2, "wan0", "172.16.4.20", 22),
                        FakeInterfaceSource::Adapter(Lab0, "lab0", "192.168.1.1", 24),
                        FakeInterfaceSource::Adapter(Lab1, "lab1", "10.0.0.1", 16),
                        FakeInterfaceSource::Adapter(Lab2, "lab2"),
                        FakeInterfaceSource::Adapter(Lab3, "lab3", "192.168.1.200", 24)};
    // Counting from 1 makes the default names dev1, dev2 and so on. The serial is one byte, so
    // from the 257th device on it would repeat, and the planner would leave those devices out as
    // listed twice.
    for (int i = 1; i <= devices; ++i)
        request.devices.push_back(Device(static_cast<std::uint8_t>(i)));
    request.first = Address(first);
    request.mask = Address(mask);
    return request;
}

// The planned addresses in device order, "-" for a device without one.
QStringList Addresses(const AssignPlan &plan)
{
    QStringList addresses;
    // The placeholder keeps the list as long as plan.devices, so an expected list also shows which
    // device went without, not just how many addresses were given.
    for (const PlannedDevice &device : plan.devices)
        addresses << (device.Planned() ? Text(device.address) : QStringLiteral("-"));
    return addresses;
}

QStringList Names(const AssignPlan &plan)
{
    QStringList names;
    // The explicit length carries a name over byte for byte, one character per byte, so a stray
    // null byte would make the comparison fail and not quietly end the name.
    for (const PlannedDevice &device : plan.devices)
        names << QString::fromLatin1(device.hostName.data(),
                                     static_cast<qsizetype>(device.hostName.size()));
    return names;
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name and the suffix _data, and once
// if there is none. The class has no fields: each test builds its own request and checks, so the
// tests can run in any order or singly.
class TestAssignPlan : public QObject
{
    Q_OBJECT

private slots:
    void addresses_data();
    void addresses();
    void leftOutDevicesTakeNoAddressNorNumber();
    void devicesNoRequestMayReachAreLeftOut();
    void noAddressTwiceAcrossAdaptersOnOneSubnet();
    void names_data();
    void names();
    void refusedNames_data();
    void refusedNames();
    void patternFaults_data();
    void patternFaults();
    void probingInRounds_data();
    void probingInRounds();
    void previewBeforeAnyCheck();
    void checkCandidatesOverTheWire();
    void probeBeforeTheDevicesAreListed();
};

// The number of "-" in the expected list is also used by addresses() for the shortfall in the
// error text, so a row must have one "-" for each device that gets no address.
void TestAssignPlan::addresses_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("inUse");
    QTest::addColumn<QStringList>("onWire");      // lab0's verdicts: in use
    QTest::addColumn<QStringList>("cannotCheck"); // lab0's verdicts: no verdict possible
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("error");

    const auto none = int(PlanError::None);
    QTest::newRow("in order from the first")
        << 3 << "192.168.1.10"
        << "255.255.255.0" << QStringList() << QStringList() << QStringList()
        << QStringList{"192.168.1.10", "192.168.1.11", "192.168.1.12"} << none;
    // Traced from .0: that is the network address, .1 is lab0 on the PC, .2 was found on the wire
    // and .3 is in inUse, so the first device gets .4.
    QTest::newRow("past the PC, the network address and what is in use")
        << 3 << "192.168.1.0"
        << "255.255.255.0" << QStringList{"192.168.1.3"} << QStringList{"192.168.1.2"}
        << QStringList() << QStringList{"192.168.1.4", "192.168.1.5", "192.168.1.6"} << none;
    // The devices are on lab0, yet .200 is skipped because lab3 has it on the PC. An adapter's own
    // address counts as in use for the other adapters as well.
    QTest::newRow("the other segment's PC address is in use too")
        << 2 << "192.168.1.199"
        << "255.255.255.0" << QStringList() << QStringList() << QStringList()
        << QStringList{"192.168.1.199", "192.168.1.201"} << none;
    // Only a verdict that an address is in use rules it out. The unverifiable .10 is still given
    // to the first device, .11 is on the wire, and the second device gets .12.
    QTest::newRow("cannot check is planned anyway")
        << 2 << "192.168.1.10"
        << "255.255.255.0" << QStringList() << QStringList{"192.168.1.11"}
        << QStringList{"192.168.1.10"} << QStringList{"192.168.1.10", "192.168.1.12"} << none;
    // .253 and .254 are the last hosts of the /24. The third device would need .255, the broadcast
    // address, and the plan does not wrap round to look below the first address.
    QTest::newRow("the broadcast address ends the subnet")
        << 3 << "192.168.1.253"
        << "255.255.255.0" << QStringList() << QStringList() << QStringList()
        << QStringList{"192.168.1.253", "192.168.1.254", "-"} << int(PlanError::SubnetRanOut);
    QTest::newRow("a narrower entered subnet ends sooner")
        << 4 << "192.168.1.60"
        << "255.255.255.192" << QStringList() << QStringList() << QStringList()
        << QStringList{"192.168.1.60", "192.168.1.61", "192.168.1.62", "-"}
        << int(PlanError::SubnetRanOut);
    QTest::newRow("a wider entered subnet stays on the adapter's")
        << 3 << "192.168.1.254"
        << "255.255.0.0" << QStringList() << QStringList() << QStringList()
        << QStringList{"192.168.1.254", "-", "-"} << int(PlanError::SubnetRanOut);
    // Both sources of use together exhaust the subnet: .253 is known beforehand, .254 comes from a
    // check, and .255 is the broadcast address.
    QTest::newRow("all in use") << 1 << "192.168.1.253"
                                << "255.255.255.0" << QStringList{"192.168.1.253"}
                                << QStringList{"192.168.1.254"} << QStringList() << QStringList{"-"}
                                << int(PlanError::SubnetRanOut);
    // RFC 3021: a point-to-point /31 has no network or broadcast address, only two hosts.
    QTest::newRow("a /31 holds two hosts")
        << 3 << "192.168.1.10"
        << "255.255.255.254" << QStringList() << QStringList() << QStringList()
        << QStringList{"192.168.1.10", "192.168.1.11", "-"} << int(PlanError::SubnetRanOut);
    // A /32 passes as a mask but has no host to give, so the error is SubnetRanOut and the device
    // stays in the plan without an address; it is not BadMask.
    QTest::newRow("a single address is no subnet")
        << 1 << "192.168.1.10"
        << "255.255.255.255" << QStringList() << QStringList() << QStringList() << QStringList{"-"}
        << int(PlanError::SubnetRanOut);
    for (const char *first : {"0.0.0.9", "127.0.0.2", "224.0.0.9", "255.255.255.255"}) {
        QTest::addRow("first address %s", first)
            << 1 << first << "255.255.255.0" << QStringList() << QStringList() << QStringList()
            << QStringList() << int(PlanError::BadFirstAddress);
    }
    // No network bits at all, and two masks whose one bits are not contiguous. As with a bad first
    // address, the plan comes back without device entries.
    for (const char *mask : {"0.0.0.0", "255.0.255.0", "255.255.255.1"}) {
        QTest::addRow("mask %s", mask)
            << 1 << "192.168.1.10" << mask << QStringList() << QStringList() << QStringList()
            << QStringList() << int(PlanError::BadMask);
    }
}

void TestAssignPlan::addresses()
{
    QFETCH(int, devices);
    QFETCH(QString, first);
    QFETCH(QString, mask);
    QFETCH(QStringList, inUse);
    QFETCH(QStringList, onWire);
    QFETCH(QStringList, cannotCheck);
    QFETCH(QStringList, expected);
    QFETCH(int, error);

    AssignRequest request = Cabinet(devices, first, mask);
    request.namePattern = "io{n}";
    for (const QString &address : inUse)
        request.inUse.insert(Address(address));
    // Verdicts are stored per adapter and address. These are filed under lab0, where Cabinet()
    // puts the devices; under another adapter they would say nothing about lab0's segment.
    CandidateChecks checks;
    for (const QString &address : onWire)
        checks[{Lab0, Address(address)}] = AddressUse::OnTheWire;
    for (const QString &address : cannotCheck)
        checks[{Lab0, Address(address)}] = AddressUse::CannotCheck;

    const AssignPlan plan = PlanAssignment(request, checks);
    QCOMPARE(int(plan.error), error);
    QCOMPARE(Addresses(plan), expected);
    // Ready() and an empty error text must both go with PlanError::None, so a caller can rely on
    // either to decide whether the plan can be sent.
    QCOMPARE(plan.Ready(), error == int(PlanError::None));
    const QString why = QString::fromStdString(DescribePlanError(plan, request));
    QCOMPARE(why.isEmpty(), plan.Ready());
    // In the row that starts at .253 for three devices the text says that no free address is left
    // for 1 of the 3 devices: the count is of those that go without, and the address is the first
    // one entered, not where the search stopped.
    if (plan.error == PlanError::SubnetRanOut) {
        QCOMPARE(why, QString("The subnet runs out: from %1 on, no free address is left for %2 "
                              "of the %3 devices.")
                          .arg(first)
                          .arg(expected.count("-"))
                          .arg(devices));
    }
    // A planned device carries the entered mask, even where it differs from the adapter's, and the
    // verdict on its address if there is one. No verdict is nullopt, which is not the same as
    // CannotCheck. Rows with a bad first address or mask have no entries to loop over.
    for (const PlannedDevice &device : plan.devices) {
        if (device.Planned()) {
            QCOMPARE(device.mask, request.mask);
            const bool unchecked = cannotCheck.contains(Text(device.address));
            QCOMPARE(device.check,
                     unchecked ? std::optional(AddressUse::CannotCheck) : std::nullopt);
        } else {
            QCOMPARE(DescribeLeftOut(device, request), "no free address is left from " +
                                                           DottedDecimalText(request.first) +
                                                           " on for its adapter lab0");
        }
    }
}

// A device that is left out keeps its place in plan.devices with a reason, but uses up neither an
// address nor a counter value, and it does not keep the plan from being ready.
void TestAssignPlan::leftOutDevicesTakeNoAddressNorNumber()
{
    AssignRequest request = Cabinet(0);
    // One device for each reason, in the order of the expected table below. Index 0 is an adapter
    // never determined, 42 one that has since gone; the second Device(1) repeats the first.
    // Devices to be planned stand at both ends, to show that those in between leave no gap.
    request.devices = {Device(1),       Device(2, Lab0, "old", {192, 168, 1, 50}),
                       Device(1),       Device(3, 0),
                       Device(4, 42),   Device(5, Lab2),
                       Device(6, Lab1), Device(7)};
    request.namePattern = "lab{n}";

    const AssignPlan plan = PlanAssignment(request);
    QVERIFY(plan.Ready());
    QCOMPARE(plan.PlannedCount(), std::size_t{2});
    QCOMPARE(Addresses(plan),
             (QStringList{"192.168.1.10", "-", "-", "-", "-", "-", "-", "192.168.1.11"}));
    // The eighth entry is named lab2 and not lab8, because the counter runs over the planned
    // devices and not over the positions in the list.
    QCOMPARE(plan.devices.front().hostName, "lab1");
    QCOMPARE(plan.devices.back().hostName, "lab2");

    const std::vector<std::pair<LeftOut, std::string>> expected = {
        {LeftOut::No, ""},
        {LeftOut::AlreadyConfigured, "it already has the address 192.168.1.50"},
        {LeftOut::ListedTwice, "it is listed twice"},
        {LeftOut::AdapterUnknown, "the adapter it answered on is not known"},
        {LeftOut::AdapterGone, "the adapter it answered on is no longer there"},
        {LeftOut::AdapterWithoutAddress, "its adapter lab2 has no IPv4 address"},
        {LeftOut::FirstAddressOffAdapter,
         "192.168.1.10 is not on the subnet of its adapter lab1 (10.0.0.1/16)"},
        {LeftOut::No, ""}};
    // plan.devices is parallel to request.devices, left-out entries included, so one index serves
    // both. A planned device has an empty reason.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(plan.devices[i].leftOut, expected[i].first);
        QCOMPARE(DescribeLeftOut(plan.devices[i], request), expected[i].second);
    }

    // The same list from lab1's subnet: only the device on lab1 gets an address.
    request.first = {10, 0, 7, 1};
    // Narrower than lab1's own /16. The first address lies on both subnets, which is enough for
    // the device on lab1 to be planned.
    request.mask = {255, 255, 255, 0};
    const AssignPlan other = PlanAssignment(request);
    QVERIFY(other.Ready());
    QCOMPARE(Addresses(other), (QStringList{"-", "-", "-", "-", "-", "-", "10.0.7.1", "-"}));
    // The counter starts again at 1 in every plan; nothing is carried over from the call before.
    QCOMPARE(other.devices[6].hostName, "lab1");

    // Nothing left to configure is a plan that cannot be sent.
    request.first = {172, 20, 0, 1};
    const AssignPlan nothing = PlanAssignment(request);
    QCOMPARE(nothing.error, PlanError::NothingToAssign);
    QCOMPARE(DescribePlanError(nothing, request),
             "No device can be given an address from 172.20.0.1: each is left out.");
    // An empty list leads to the same error as a list with each device left out.
    request.devices.clear();
    QCOMPARE(PlanAssignment(request).error, PlanError::NothingToAssign);
}

void TestAssignPlan::devicesNoRequestMayReachAreLeftOut()
{
    // A set request to a group MAC may reach every device; a device without a name under {name}
    // would be sent an empty one. Each is left out with its reason, and the others are planned.
    AssignRequest request = Cabinet(0);
    request.devices = {Device(1), Device(2), Device(3), Device(4), Device(5, Lab0, "x")};
    // The broadcast MAC also has the group bit set, as has the 01 of the next one, yet it must be
    // reported as broadcast. All zeros has no group bit and needs a check of its own.
    request.devices[1].record.mac = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    request.devices[2].record.mac = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
    request.devices[3].record.mac = {};
    // Cleared after the device is built, because Device() would turn an empty name into dev5.
    request.devices[4].record.hostName.clear();
    request.namePattern = "{name}";

    const AssignPlan plan = PlanAssignment(request);
    QVERIFY(plan.Ready());
    QCOMPARE(Addresses(plan), (QStringList{"192.168.1.10", "-", "-", "-", "-"}));
    const std::vector<std::pair<LeftOut, std::string>> expected = {
        {LeftOut::No, ""},
        {LeftOut::InvalidMac, "invalid MAC: the broadcast address, no device's own"},
        {LeftOut::InvalidMac, "invalid MAC: a multicast address, no device's own"},
        {LeftOut::InvalidMac, "invalid MAC: all zeros, no device's own"},
        {LeftOut::NameEmpty,
         "its name is empty, and the name pattern \"{name}\" gives it no other"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(plan.devices[i].leftOut, expected[i].first);
        QCOMPARE(DescribeLeftOut(plan.devices[i], request), expected[i].second);
    }
    // Another pattern gives the nameless device a name.
    request.namePattern = "{name}{n}";
    // The name part is empty, but the counter is not: as the second planned device it is called
    // "2".
    QCOMPARE(PlanAssignment(request).devices[4].leftOut, LeftOut::No);
}

void TestAssignPlan::noAddressTwiceAcrossAdaptersOnOneSubnet()
{
    // lab0 and lab3 reach two segments that both use 192.168.1.0/24. An address free on one
    // segment may be taken on the other; none is given twice either way.
    AssignRequest request = Cabinet(0);
    request.devices = {Device(1, Lab3), Device(2, Lab0), Device(3, Lab3), Device(4, Lab0)};
    // Traced in device order: on lab3 .10 is held, so device 1 gets .11. Device 2 on lab0 gets
    // .10, since lab3's verdict does not count there. Device 3 takes .12, which only lab0 has a
    // verdict against. For device 4 .10 to .12 are given or in use, so it gets .13.
    CandidateChecks checks;
    checks[{Lab3, {192, 168, 1, 10}}] = AddressUse::OnTheWire;
    checks[{Lab0, {192, 168, 1, 12}}] = AddressUse::ListedDevice;

    const AssignPlan plan = PlanAssignment(request, checks);
    QVERIFY(plan.Ready());
    QCOMPARE(Addresses(plan),
             (QStringList{"192.168.1.11", "192.168.1.10", "192.168.1.12", "192.168.1.13"}));

    // What is still to be checked is asked out of the adapter that will use it.
    const std::vector<ProbeTarget> targets = AddressesToProbe(request, checks, 0);
    const std::vector<ProbeTarget> expected = {{Lab3, {192, 168, 1, 11}},
                                               {Lab0, {192, 168, 1, 10}},
                                               {Lab3, {192, 168, 1, 12}},
                                               {Lab0, {192, 168, 1, 13}}};
    QVERIFY(targets == expected);
}

void TestAssignPlan::names_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("present names") << "{name}" << QStringList{"dev1", "dev2", "dev3"};
    QTest::newRow("counter") << "lab{n}" << QStringList{"lab1", "lab2", "lab3"};
    QTest::newRow("zero-padded") << "io-{n:03}" << QStringList{"io-001", "io-002", "io-003"};
    QTest::newRow("width one") << "{n:01}x" << QStringList{"1x", "2x", "3x"};
    // The last three bytes of the MAC in upper case without separators: 00:0A:95:9D:68:A1 gives
    // 9D68A1.
    QTest::newRow("mac") << "{mac}" << QStringList{"9D68A1", "9D68B2", "9D68C3"};
    QTest::newRow("all together") << "{name}.{n:02}.{mac}"
                                  << QStringList{"dev1.01.9D68A1", "dev2.02.9D68B2",
                                                 "dev3.03.9D68C3"};
}

void TestAssignPlan::names()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);

    AssignRequest request = Cabinet(0);
    // The names are given explicitly because Device() would call serial 0xA1 "dev161". The serials
    // have hex letters so that the case of {mac} is tested too.
    request.devices = {Device(0xA1, Lab0, "dev1"), Device(0xB2, Lab0, "dev2"),
                       Device(0xC3, Lab0, "dev3")};
    request.namePattern = pattern.toStdString();

    const AssignPlan plan = PlanAssignment(request);
    QVERIFY(plan.Ready());
    QCOMPARE(Names(plan), expected);
    // The counter is never cut to the width.
    QCOMPARE(ExpandNamePattern("io-{n:03}", 1234, request.devices.front().record), "io-1234");
}

// A refused value of -1 stands for a plan in which every name is accepted.
void TestAssignPlan::refusedNames_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<int>("refused"); // the first device whose name is refused
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("why");

    QTest::newRow("same present names")
        << "{name}" << QStringList{"io", "io", "io"} << 1 << int(NameProblem::Repeated)
        << "The name for 00:0A:95:9D:68:02 is refused: the name \"io\" is planned for "
           "00:0A:95:9D:68:01 as well.";
    // Names that differ only in case clash. The later device is the one refused, and the text
    // names the earlier one that has the name already: "lab1" against "Lab1", while "LAB2" in
    // between is no clash.
    QTest::newRow("case is no difference")
        << "{name}" << QStringList{"Lab1", "LAB2", "lab1"} << 2 << int(NameProblem::Repeated)
        << "The name for 00:0A:95:9D:68:03 is refused: the name \"lab1\" is planned for "
           "00:0A:95:9D:68:01 as well.";
    QTest::newRow("no field that differs")
        << "cabinet" << QStringList{"a", "b", "c"} << 1 << int(NameProblem::Repeated)
        << "The name for 00:0A:95:9D:68:02 is refused: the name \"cabinet\" is planned for "
           "00:0A:95:9D:68:01 as well.";
    QTest::newRow("empty pattern")
        << "" << QStringList{"a", "b", "c"} << 0 << int(NameProblem::Empty)
        << "The name for 00:0A:95:9D:68:01 is refused: the name is "
           "empty.";
    // 227 characters and a counter padded to four make 231 bytes, one above the limit. The next
    // row pads to three and lands on exactly 230.
    QTest::newRow("one byte too long")
        << QString(227, 'x') + "{n:04}" << QStringList{"a", "b", "c"} << 0
        << int(NameProblem::TooLong)
        << "The name for 00:0A:95:9D:68:01 is refused: the name is 231 bytes long; at most 230 "
           "fit.";
    QTest::newRow("the longest that fits")
        << QString(227, 'x') + "{n:03}" << QStringList{"a", "b", "c"} << -1
        << int(NameProblem::None) << "";
    // The length is judged after expansion and per device: "a1" is fine, while 230 characters and
    // the counter 2 make 231 bytes.
    QTest::newRow("too long from a present name")
        << "{name}{n}" << QStringList{"a", QString(230, 'b'), "c"} << 1 << int(NameProblem::TooLong)
        << "The name for 00:0A:95:9D:68:02 is refused: the name is 231 bytes long; at most 230 "
           "fit.";
}

void TestAssignPlan::refusedNames()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, present);
    QFETCH(int, refused);
    QFETCH(int, problem);
    QFETCH(QString, why);

    AssignRequest request = Cabinet(0);
    for (int i = 0; i < present.size(); ++i) {
        ListedDevice device = Device(static_cast<std::uint8_t>(i + 1));
        device.record.hostName = present[i].toStdString();
        request.devices.push_back(device);
    }
    request.namePattern = pattern.toStdString();

    const AssignPlan plan = PlanAssignment(request);
    QCOMPARE(plan.Ready(), refused < 0);
    QCOMPARE(plan.error, refused < 0 ? PlanError::None : PlanError::NameRefused);
    QCOMPARE(QString::fromStdString(DescribePlanError(plan, request)), why);
    // The error text is about the first refused device, so the ones before it must be without a
    // problem. Later ones are not looked at, since a pattern such as the empty one spoils their
    // names as well.
    if (refused >= 0) {
        const PlannedDevice &device = plan.devices[static_cast<std::size_t>(refused)];
        QCOMPARE(int(device.nameProblem), problem);
        for (int i = 0; i < refused; ++i)
            QCOMPARE(plan.devices[static_cast<std::size_t>(i)].nameProblem, NameProblem::None);
    }
}

// Positions count from 0 in PatternError but from 1 in the text for the user: the "{" of "lab{ip}"
// is at 3 and is reported as position 4. Rows with an empty text compare just the kind and
// position.
void TestAssignPlan::patternFaults_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("why");

    const auto unknown = int(PatternError::Kind::UnknownToken);
    QTest::newRow("valid") << "lab-{n:09}-{mac}-{name}-{n}" << int(PatternError::Kind::None) << 0
                           << "";
    QTest::newRow("unknown field")
        << "lab{ip}" << unknown << 3
        << "There is no field \"{ip}\" at position 4 of the name pattern; the fields are {n}, "
           "{n:03}, {mac} and {name}.";
    QTest::newRow("fields are lower case") << "{N}" << unknown << 0 << "";
    // This row and the next two mark the limits of the padded form: a 0, then a single digit from
    // 1 to 9. Anything else between the braces is an unknown field, not a width that is corrected.
    QTest::newRow("padding without zero") << "{n:3}" << unknown << 0 << "";
    QTest::newRow("zero width") << "{n:00}" << unknown << 0 << "";
    QTest::newRow("two-digit width") << "{n:010}" << unknown << 0 << "";
    // Doubled braces are no escape for a literal one; the fault is reported at the outer brace.
    QTest::newRow("nested") << "{{n}}" << unknown << 0 << "";
    QTest::newRow("after a good field") << "{n}{mac" << int(PatternError::Kind::UnclosedBrace) << 3
                                        << "The \"{\" at position 4 of the name pattern has no "
                                           "\"}\".";
    QTest::newRow("closing only") << "lab}" << int(PatternError::Kind::UnexpectedBrace) << 3
                                  << "The \"}\" at position 4 of the name pattern has no \"{\".";
}

void TestAssignPlan::patternFaults()
{
    QFETCH(QString, pattern);
    QFETCH(int, kind);
    QFETCH(int, position);
    QFETCH(QString, why);

    const PatternError error = CheckNamePattern(pattern.toStdString());
    QCOMPARE(int(error.kind), kind);
    // A valid pattern is done here; position and text have a meaning only with a fault.
    if (kind == int(PatternError::Kind::None))
        return;
    QCOMPARE(int(error.position), position);

    AssignRequest request = Cabinet(2);
    request.namePattern = pattern.toStdString();
    const AssignPlan plan = PlanAssignment(request);
    QCOMPARE(plan.error, PlanError::BadPattern);
    // A bad pattern spoils the names, not the addresses, so a preview can go on showing them while
    // the pattern is being typed.
    QCOMPARE(Addresses(plan), (QStringList{"192.168.1.10", "192.168.1.11"}));
    if (!why.isEmpty())
        QCOMPARE(QString::fromStdString(DescribePlanError(plan, request)), why);
}

void TestAssignPlan::probingInRounds_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<int>("probed");

    // Eight devices from .10 on; .14 is known to be in use, .11, .12, .13 and .19 are found in
    // use on the wire, .20 cannot be checked.
    QTest::newRow("the default margin needs one round") << -1 << 1 << 18;
    // The first round asks for eight, .10 to .18 without .14, and loses three. The second asks for
    // .19 to .21 and loses .19, and the third asks for .22: 8 + 3 + 1 = 12.
    QTest::newRow("no margin needs a round per shortfall") << 0 << 3 << 12;
    // The first round asks for ten, up to .20, and loses four, which leaves six for eight devices.
    // The second asks for the two that are short and a new margin of two, .21 to .24: 10 + 4 = 14.
    QTest::newRow("a small margin") << 2 << 2 << 14;
}

void TestAssignPlan::probingInRounds()
{
    QFETCH(int, margin);
    QFETCH(int, rounds);
    QFETCH(int, probed);

    AssignRequest request = Cabinet(8);
    request.inUse = {{192, 168, 1, 14}};
    const std::set<Ipv4Address> taken = {
        {192, 168, 1, 11}, {192, 168, 1, 12}, {192, 168, 1, 13}, {192, 168, 1, 19}};
    const Ipv4Address unknowable{192, 168, 1, 20};

    CandidateChecks checks;
    int round = 0;
    // Each round's verdicts go back into the next call, which asks only for what is still open. An
    // empty answer is the end; a planner that kept asking would loop for ever, hence the limit of
    // ten rounds.
    for (;;) {
        const std::vector<ProbeTarget> targets =
            margin < 0 ? AddressesToProbe(request, checks)
                       : AddressesToProbe(request, checks, static_cast<std::size_t>(margin));
        if (targets.empty())
            break;
        QVERIFY2(++round <= 10, "the rounds do not end");
        for (const ProbeTarget &target : targets) {
            QCOMPARE(target.adapter, Lab0);
            QVERIFY2(checks.count(target) == 0, "asked twice for one address");
            QVERIFY(target.address != Ipv4Address({192, 168, 1, 14}));
            // Each address asked for must get a verdict, CannotCheck included. One left without
            // would be asked for again in the next round.
            checks[target] = taken.count(target.address) != 0 ? AddressUse::OnTheWire
                             : target.address == unknowable   ? AddressUse::CannotCheck
                                                              : AddressUse::Free;
        }
    }
    QCOMPARE(round, rounds);
    QCOMPARE(int(checks.size()), probed);

    const AssignPlan plan = PlanAssignment(request, checks);
    QVERIFY(plan.Ready());
    // The margin changes how many rounds and probes it takes, never the result: the same addresses
    // are expected for each row.
    QCOMPARE(Addresses(plan),
             (QStringList{"192.168.1.10", "192.168.1.15", "192.168.1.16", "192.168.1.17",
                          "192.168.1.18", "192.168.1.20", "192.168.1.21", "192.168.1.22"}));
    // Once nothing is left to ask, each planned address has a verdict, and .20 is in the plan with
    // its CannotCheck still visible.
    for (const PlannedDevice &device : plan.devices) {
        QVERIFY(device.check.has_value());
        QCOMPARE(*device.check,
                 device.address == unknowable ? AddressUse::CannotCheck : AddressUse::Free);
    }
}

void TestAssignPlan::previewBeforeAnyCheck()
{
    AssignRequest request = Cabinet(3);
    const AssignPlan plan = PlanAssignment(request);
    QVERIFY(plan.Ready());
    QCOMPARE(Addresses(plan), (QStringList{"192.168.1.10", "192.168.1.11", "192.168.1.12"}));
    // Without verdicts the plan is complete and ready, and the missing check is what tells a
    // preview from a checked plan.
    for (const PlannedDevice &device : plan.devices)
        QVERIFY(!device.check.has_value());

    // A plan that cannot be made asks for no checks.
    request.mask = {255, 0, 255, 0};
    QVERIFY(AddressesToProbe(request, {}).empty());
    request = Cabinet(3, "10.9.0.1");
    QVERIFY(AddressesToProbe(request, {}).empty());
}

void TestAssignPlan::checkCandidatesOverTheWire()
{
    // Three devices behind lab0 and one behind lab3, a second segment on the same subnet. A host
    // holds .11 on the wire; a configured device of the search holds .12.
    AssignRequest request = Cabinet(4);
    request.devices[3].adapter = Lab3;
    // The search result is wider than the request: it also holds the camera, which is configured
    // and not to be assigned. Its address is known from this list alone, as it is not put into
    // request.inUse.
    std::vector<ListedDevice> listed = request.devices;
    listed.push_back(Device(9, Lab0, "cam", {192, 168, 1, 12}));
    FakeAddressProber wire;
    wire.Hold({192, 168, 1, 11}, {0x02, 0, 0, 0, 0, 0x11});

    CandidateChecks checks;
    // The result is 1 although two probes go out, so it does not count calls per adapter. The
    // verdicts come back through checks.
    QCOMPARE(CheckCandidates(request, listed, wire, checks), std::size_t{1});
    // One probe per adapter for the whole round, each out of its own adapter, never for what the
    // search already told.
    QCOMPARE(wire.Calls().size(), std::size_t{2});
    std::set<InterfaceIndex> probedOn;
    for (const FakeAddressProber::Call &call : wire.Calls()) {
        probedOn.insert(call.adapter);
        QVERIFY(std::find(call.candidates.begin(), call.candidates.end(),
                          Ipv4Address{192, 168, 1, 12}) == call.candidates.end());
    }
    QCOMPARE(probedOn, (std::set<InterfaceIndex>{Lab0, Lab3}));
    QCOMPARE(checks.at({Lab0, {192, 168, 1, 11}}), AddressUse::OnTheWire);
    QCOMPARE(checks.at({Lab0, {192, 168, 1, 12}}), AddressUse::ListedDevice);

    const AssignPlan plan = PlanAssignment(request, checks);
    QVERIFY(plan.Ready());
    // lab0's devices pass over .11, held on the wire, and .12, the camera's. The device on lab3
    // gets .15, since .13 and .14 are already given on lab0.
    QCOMPARE(Addresses(plan),
             (QStringList{"192.168.1.10", "192.168.1.13", "192.168.1.14", "192.168.1.15"}));
    QVERIFY(AddressesToProbe(request, checks).empty());
}

void TestAssignPlan::probeBeforeTheDevicesAreListed()
{
    // The probe begins as the search goes out, for three devices on each adapter searched; lab1
    // and lab2 hold no candidate of 192.168.1.0/24. A configured camera at .12 answers the
    // search only after the probe began, and does not answer ARP.
    AssignRequest request = Cabinet(0);
    const std::vector<NetworkInterface> searched = request.adapters;
    // There are no devices to plan for yet, so the adapters searched and an assumed count of three
    // stand in for them. Loopback and the uplink are passed in too and must yield no target.
    const std::vector<ProbeTarget> early = AddressesToProbeEarly(request, searched, 3);
    std::set<InterfaceIndex> probedOn;
    for (const ProbeTarget &target : early)
        probedOn.insert(target.adapter);
    QCOMPARE(probedOn, (std::set<InterfaceIndex>{Lab0, Lab3}));
    // At this point nothing says that .12 is in use, so it has to be among the addresses probed.
    QVERIFY(std::find(early.begin(), early.end(), ProbeTarget{Lab0, {192, 168, 1, 12}}) !=
            early.end());

    // Nothing is held on this wire, so the camera at .12 does not show up in the probe's answers.
    FakeAddressProber wire;
    std::map<ProbeTarget, ProbeAnswer> answers;
    // Grouped by adapter because a probe goes out of one adapter at a time. The answers are filed
    // under adapter and address, the same key as the checks, since an address can be free on one
    // segment and taken on the other.
    for (const InterfaceIndex adapter : probedOn) {
        std::vector<Ipv4Address> candidates;
        for (const ProbeTarget &target : early)
            if (target.adapter == adapter)
                candidates.push_back(target.address);
        for (const ProbeAnswer &answer : wire.Probe(adapter, candidates))
            answers[{adapter, answer.address}] = answer;
    }

    request = Cabinet(3);
    std::vector<ListedDevice> listed = request.devices;
    listed.push_back(Device(9, Lab0, "cam", {192, 168, 1, 12}));
    request.inUse.clear(); // as the search left it, the camera not known in use beforehand
    CandidateChecks checks;
    // The raw answers are judged only now, with the finished list at hand. The list outweighs the
    // silence on the wire: .12 becomes ListedDevice, which a verdict given during the search could
    // not have known.
    JudgeProbeAnswers(request, listed, answers, checks);
    QCOMPARE(checks.at({Lab0, {192, 168, 1, 12}}), AddressUse::ListedDevice);
    // The probe during the search covered the plan and its margin: nothing more to ask.
    QVERIFY(AddressesToProbe(request, checks).empty());
    const AssignPlan plan = PlanAssignment(request, checks);
    // .12 is passed over for the camera, and the third device gets .13, which the early probe had
    // already covered.
    QCOMPARE(Addresses(plan), (QStringList{"192.168.1.10", "192.168.1.11", "192.168.1.13"}));
}

// The main function is made without an application object, so nothing here may depend on one. The
// generated moc code is included below because the class with Q_OBJECT is defined in this source
// and not in a header.
QTEST_APPLESS_MAIN(TestAssignPlan)
#include "tst_assignplan.moc"
