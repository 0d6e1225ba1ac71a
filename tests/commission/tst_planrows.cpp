// Checking a plan's rows before anything is sent: each refusal with its row, one address for two
// devices refusing both, the device's own address, --reconfigure and --force, and the wire's
// answers judged against the devices listed at the end; a range's plan judged as a file's is. The
// PC has lab0 on 192.168.1.0/24 and lab1 on 10.0.0.0/16; a squatter holds 192.168.1.77 on lab0.

#include <QtTest>

#include "commission/planrows.h"
#include "support/host/fakeinterfacesource.h"

using namespace zendrika;
using zendrika::test::FakeInterfaceSource;

namespace {

constexpr InterfaceIndex Lab0 = 3;
constexpr InterfaceIndex Lab1 = 4;
const MacAddress Squatter{0x1E, 0x5E, 0x3B, 0x12, 0x7C, 0x34};

Ipv4Address Address(const QString &text)
{
    const QStringList parts = text.split('.');
    Ipv4Address octets{};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        octets[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(parts[i].toUInt());
    return octets;
}

MacAddress Mac(std::uint8_t serial)
{
    return {0x02, 0x5A, 0x4B, 0x00, 0x00, serial};
}

ListedDevice Device(std::uint8_t serial, const QString &address = "0.0.0.0",
                    InterfaceIndex adapter = Lab0)
{
    ListedDevice device;
    device.record.mac = Mac(serial);
    device.record.address = Address(address);
    device.record.hostName = "node" + std::to_string(serial);
    device.adapter = adapter;
    return device;
}

std::vector<NetworkInterface> Adapters()
{
    return {FakeInterfaceSource::Loopback(1),
            FakeInterfaceSource::Adapter(Lab0, "lab0", "192.168.1.1", 24),
            FakeInterfaceSource::Adapter(Lab1, "lab1", "10.0.0.1", 16)};
}

// Devices 1 to 4 unconfigured on lab0, 5 at 192.168.1.105 on lab0, 6 unconfigured on lab1.
std::vector<ListedDevice> Listed()
{
    return {Device(1),
            Device(2),
            Device(3),
            Device(4),
            Device(5, "192.168.1.105"),
            Device(6, "0.0.0.0", Lab1)};
}

// "serial address [mask]"; a row's line is its place in the list from 2 on (line 1 a header).
std::vector<PlanRow> Rows(const QStringList &lines)
{
    std::vector<PlanRow> rows;
    for (const QString &line : lines) {
        const QStringList fields = line.split(' ');
        PlanRow row;
        row.line = static_cast<int>(rows.size()) + 2;
        if (fields[0] == "bad") {
            row.error = "the mask is not contiguous";
        } else {
            row.mac = Mac(static_cast<std::uint8_t>(fields[0].toUInt()));
            row.address = Address(fields.value(1));
            row.mask = Address(fields.value(2, "255.255.255.0"));
        }
        rows.push_back(row);
    }
    return rows;
}

// The wire: everything probed is free but the squatter's address.
RowProbeAnswers Wire(const std::vector<ProbeTarget> &targets)
{
    RowProbeAnswers answers;
    for (const ProbeTarget &target : targets) {
        ProbeAnswer answer;
        answer.address = target.address;
        answer.kind = ProbeAnswer::Kind::NoAnswer;
        if (target.address == Address("192.168.1.77")) {
            answer.kind = ProbeAnswer::Kind::InUse;
            answer.hardwareAddress.assign(Squatter.begin(), Squatter.end());
        }
        answers[target] = answer;
    }
    return answers;
}

std::vector<CheckedRow> Check(const std::vector<PlanRow> &rows, const RowRules &rules,
                              const std::vector<ListedDevice> &listed = Listed())
{
    const auto targets = RowProbeTargets(rows, listed, Adapters(), rules);
    return CheckRows(rows, listed, Adapters(), Wire(targets), rules);
}

} // namespace

Q_DECLARE_METATYPE(RowCheck)

class TestPlanRows : public QObject
{
    Q_OBJECT

private slots:
    void refusesEachRowWithItsReason_data();
    void refusesEachRowWithItsReason();
    void oneAddressForTwoDevicesRefusesBoth();
    void aDeviceListedAfterTheProbeStillHoldsItsAddress();
    void repeatedRowsRunInWaves();
    void aRangePlanIsJudgedAsAPlanFileIs_data();
    void aRangePlanIsJudgedAsAPlanFileIs();
};

void TestPlanRows::refusesEachRowWithItsReason_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("reconfigure");
    QTest::addColumn<bool>("force");
    QTest::addColumn<RowCheck>("check");
    QTest::addColumn<bool>("sendable");

    QTest::newRow("free") << "1 192.168.1.50" << false << false << RowCheck::Ready << true;
    QTest::newRow("read error") << "bad" << false << true << RowCheck::Invalid << false;
    QTest::newRow("not listed") << "9 192.168.1.50" << false << true << RowCheck::NotFound << false;
    QTest::newRow("has an address")
        << "5 192.168.1.50" << false << true << RowCheck::AlreadyConfigured << false;
    QTest::newRow("has an address, --reconfigure")
        << "5 192.168.1.50" << true << false << RowCheck::Ready << true;
    QTest::newRow("its own address, --reconfigure")
        << "5 192.168.1.105" << true << false << RowCheck::Ready << true;
    QTest::newRow("this PC's") << "1 192.168.1.1" << false << false << RowCheck::InUse << false;
    QTest::newRow("a listed device's")
        << "1 192.168.1.105" << false << false << RowCheck::InUse << false;
    QTest::newRow("the squatter's")
        << "1 192.168.1.77" << false << false << RowCheck::InUse << false;
    QTest::newRow("the squatter's, --force")
        << "1 192.168.1.77" << false << true << RowCheck::InUse << true;
    QTest::newRow("the adapter's broadcast")
        << "1 192.168.1.255" << false << false << RowCheck::NotHostAddress << false;
    // On the adapter's /24, but the broadcast address of the /25 its own mask gives.
    QTest::newRow("its own mask's broadcast")
        << "1 192.168.1.127 255.255.255.128" << false << false << RowCheck::NotHostAddress << false;
    QTest::newRow("its own mask's network, --force")
        << "1 192.168.1.128 255.255.255.128" << false << true << RowCheck::NotHostAddress << true;
    // 192.168.1.200/25 would leave the device cut off from lab0's 192.168.1.1.
    QTest::newRow("its own mask leaves out the adapter")
        << "1 192.168.1.200 255.255.255.128" << false << false << RowCheck::OffAdapterSubnet
        << false;
    QTest::newRow("a wider mask holds the adapter")
        << "1 192.168.1.200 255.255.0.0" << false << false << RowCheck::Ready << true;
    QTest::newRow("outside the adapter's subnet")
        << "1 10.0.5.5" << false << false << RowCheck::NotChecked << false;
    QTest::newRow("on the other adapter's subnet, for a device on lab1")
        << "6 10.0.5.5 255.255.0.0" << false << false << RowCheck::Ready << true;
}

void TestPlanRows::refusesEachRowWithItsReason()
{
    QFETCH(QString, row);
    QFETCH(bool, reconfigure);
    QFETCH(bool, force);
    QFETCH(RowCheck, check);
    QFETCH(bool, sendable);

    // The row under test sits on line 3, after a free row, to show each is judged on its own.
    const std::vector<PlanRow> rows = Rows({"2 192.168.1.60", row});
    const std::vector<CheckedRow> checked = Check(rows, RowRules{reconfigure, force});
    QCOMPARE(checked.size(), std::size_t{2});
    QCOMPARE(checked[0].check, RowCheck::Ready);
    QCOMPARE(rows[1].line, 3);
    QCOMPARE(checked[1].check, check);
    QCOMPARE(checked[1].Sendable(), sendable);
    if (check == RowCheck::InUse && row.contains(".77"))
        QCOMPARE(checked[1].verdict.holder, Squatter);
}

void TestPlanRows::oneAddressForTwoDevicesRefusesBoth()
{
    // Lines 2 and 4 give .61 to two devices; line 3 gives device 1 a second row (--reconfigure),
    // and a device's two rows may share an address.
    const std::vector<PlanRow> rows =
        Rows({"1 192.168.1.61", "1 192.168.1.61", "2 192.168.1.61", "3 192.168.1.62"});
    for (const bool force : {false, true}) {
        const std::vector<CheckedRow> checked = Check(rows, RowRules{true, force});
        QCOMPARE(checked[0].check, RowCheck::AddressTwice);
        QCOMPARE(checked[0].otherLine, 4);
        QCOMPARE(checked[1].check, RowCheck::AddressTwice);
        QCOMPARE(checked[2].check, RowCheck::AddressTwice);
        QCOMPARE(checked[2].otherLine, 2);
        QVERIFY(!checked[0].Sendable() && !checked[1].Sendable() && !checked[2].Sendable());
        QCOMPARE(checked[3].check, RowCheck::Ready);
        const std::vector<RowWave> waves = RowWaves(rows, checked);
        QCOMPARE(waves.size(), std::size_t{1});
        QCOMPARE(waves[0].rows, std::vector<std::size_t>{3});
    }
}

void TestPlanRows::aDeviceListedAfterTheProbeStillHoldsItsAddress()
{
    // The probe starts while only device 1 has answered; device 5 answers after it, at .105,
    // and does not answer ARP. Its address is still held when the rows are checked.
    const std::vector<PlanRow> rows = Rows({"1 192.168.1.105"});
    const std::vector<ListedDevice> early{Device(1)};
    const auto targets = RowProbeTargets(rows, early, Adapters(), RowRules{});
    QCOMPARE(targets.size(), std::size_t{1});
    const std::vector<CheckedRow> checked =
        CheckRows(rows, Listed(), Adapters(), Wire(targets), RowRules{});
    QCOMPARE(checked[0].check, RowCheck::InUse);
    QCOMPARE(checked[0].verdict.use, AddressUse::ListedDevice);
    QCOMPARE(checked[0].verdict.holder, Mac(5));
}

void TestPlanRows::repeatedRowsRunInWaves()
{
    // --reconfigure: device 1's rows go one after the other, the last one kept; the others
    // each once, at once.
    const std::vector<PlanRow> rows =
        Rows({"1 192.168.1.51", "2 192.168.1.52", "1 192.168.1.61", "3 192.168.1.53"});
    const std::vector<CheckedRow> checked = Check(rows, RowRules{true, false});
    const std::vector<RowWave> waves = RowWaves(rows, checked);
    QCOMPARE(waves.size(), std::size_t{2});
    QCOMPARE(waves[0].rows, (std::vector<std::size_t>{0, 1, 3}));
    QCOMPARE(waves[1].rows, std::vector<std::size_t>{2});
    QVERIFY(waves[0].plan.Ready());
    QCOMPARE(waves[1].plan.devices.at(0).address, Address("192.168.1.61"));
    QCOMPARE(waves[1].plan.devices.at(0).hostName, std::string("node1"));
}

void TestPlanRows::aRangePlanIsJudgedAsAPlanFileIs_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("probed");    // the wire found every address the range chose free
    QTest::addColumn<bool>("ambiguous"); // a second device answers with device 1's MAC
    QTest::addColumn<bool>("force");
    QTest::addColumn<RowCheck>("check"); // device 1's row
    QTest::addColumn<bool>("sendable");

    QTest::newRow("free") << "192.168.1.50"
                          << "255.255.255.0" << true << false << false << RowCheck::Ready << true;
    QTest::newRow("unchecked") << "192.168.1.50"
                               << "255.255.255.0" << false << false << false << RowCheck::NotChecked
                               << false;
    QTest::newRow("unchecked, --force")
        << "192.168.1.50"
        << "255.255.255.0" << false << false << true << RowCheck::NotChecked << true;
    QTest::newRow("ambiguous MAC, --force")
        << "192.168.1.50"
        << "255.255.255.0" << true << true << true << RowCheck::AmbiguousMac << false;
    // The range stays on lab0's /24, but a /25 from .200 on would cut the devices off from
    // 192.168.1.1.
    QTest::newRow("its mask leaves out the adapter")
        << "192.168.1.200"
        << "255.255.255.128" << true << false << false << RowCheck::OffAdapterSubnet << false;
}

void TestPlanRows::aRangePlanIsJudgedAsAPlanFileIs()
{
    QFETCH(QString, first);
    QFETCH(QString, mask);
    QFETCH(bool, probed);
    QFETCH(bool, ambiguous);
    QFETCH(bool, force);
    QFETCH(RowCheck, check);
    QFETCH(bool, sendable);

    AssignRequest request;
    request.devices = {Device(1), Device(2)};
    request.adapters = Adapters();
    request.first = Address(first);
    request.mask = Address(mask);
    std::vector<ListedDevice> listed = Listed();
    if (ambiguous)
        listed.push_back(Device(1, "0.0.0.0", Lab1));
    CandidateChecks checks;
    for (auto targets = AddressesToProbe(request, checks); probed && !targets.empty();
         targets = AddressesToProbe(request, checks)) {
        for (const ProbeTarget &target : targets)
            checks[target] = AddressUse::Free;
    }
    const AssignPlan plan = PlanAssignment(request, checks);
    QVERIFY(plan.Ready());

    const RangeRows range = RangePlanRows(plan);
    QCOMPARE(range.rows.size(), std::size_t{2});
    QCOMPARE(range.rows[1].line, 2);
    QCOMPARE(range.device[1], std::size_t{1});
    QCOMPARE(range.rows[0].address, Address(first));
    const std::vector<CheckedRow> checked =
        CheckRows(range.rows, listed, Adapters(), RangePlanVerdicts(plan), RowRules{false, force});
    QCOMPARE(checked[0].check, check);
    QCOMPARE(checked[0].Sendable(), sendable);
    if (!ambiguous)
        QCOMPARE(checked[1].check, check);
    const std::vector<RowWave> waves = RowWaves(range.rows, checked);
    QCOMPARE(waves.size(), std::size_t{sendable ? 1U : ambiguous ? 1U : 0U});
}

QTEST_APPLESS_MAIN(TestPlanRows)
#include "tst_planrows.moc"
