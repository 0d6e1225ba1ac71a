// The list a commissioning run over many devices leaves: one row per device, whatever became of
// it, in the columns mac, ip, mask, name and result that scripts read.

#include <QtTest>

#include "commission/assignresults.h"
#include "support/host/fakeinterfacesource.h"

using namespace zendrika;
using zendrika::test::FakeInterfaceSource;

namespace {

// The serial is both the last MAC byte and an offset into the address, so serial 1 gives
// 192.168.1.10. An empty name is replaced by "lab" plus the serial, so a row without a name has to
// clear hostName afterwards.
AssignResult Result(std::uint8_t serial, AssignOutcome outcome, std::string name = {})
{
    AssignResult result;
    result.mac = {0x00, 0x0A, 0x95, 0x9D, 0x68, serial};
    result.address = Ipv4Address{192, 168, 1, static_cast<std::uint8_t>(9 + serial)};
    result.mask = Ipv4Address{255, 255, 255, 0};
    result.hostName = name.empty() ? "lab" + std::to_string(serial) : name;
    result.outcome = outcome;
    return result;
}

} // namespace

class TestAssignResults : public QObject
{
    Q_OBJECT

private slots:
    void everyOutcomeAsCsv();
    void aPlanBeforeSending();
};

void TestAssignResults::everyOutcomeAsCsv()
{
    AssignResult disagrees = Result(4, AssignOutcome::Disagrees);
    // The echo differs from the row in address and name. The comma and quotes it brings into the
    // result column make the writer quote that field and double the inner quotes.
    disagrees.echo = DeviceRecord{disagrees.mac, {0, 0, 0, 0}, {255, 255, 255, 0}, "lab4, old"};
    AssignResult leftOut = Result(6, AssignOutcome::LeftOut, "");
    leftOut.address.reset();
    leftOut.mask.reset();
    // Needed because passing "" to Result still yields "lab6".
    leftOut.hostName.clear();
    leftOut.reason = "its adapter lab2 has no IPv4 address";

    // The literal is split because a hex escape takes every hex digit after it, and the "c" of
    // "che" would be read as part of it. The lone byte FC is Latin-1, and the CSV must carry it as
    // UTF-8, C3 BC.
    const std::string latin1Name = "k\xFC"
                                   "che";
    const std::vector<AssignResult> results = {Result(1, AssignOutcome::Configured, latin1Name),
                                               Result(2, AssignOutcome::InUseSkipped),
                                               Result(3, AssignOutcome::NoAnswer),
                                               disagrees,
                                               Result(5, AssignOutcome::NotSent),
                                               leftOut};

    // Rows keep the order of the input, and the last one also ends in CRLF. An unset address or
    // mask leaves an empty field, so the columns stay aligned.
    QCOMPARE(WriteCsv(AssignResultsList(results)),
             "mac,ip,mask,name,result\r\n"
             "00:0A:95:9D:68:01,192.168.1.10,255.255.255.0,k\xC3\xBC"
             "che,configured\r\n"
             "00:0A:95:9D:68:02,192.168.1.11,255.255.255.0,lab2,\"in use, skipped\"\r\n"
             "00:0A:95:9D:68:03,192.168.1.12,255.255.255.0,lab3,no answer\r\n"
             "00:0A:95:9D:68:04,192.168.1.13,255.255.255.0,lab4,"
             "\"disagrees: 0.0.0.0 255.255.255.0 \"\"lab4, old\"\"\"\r\n"
             "00:0A:95:9D:68:05,192.168.1.14,255.255.255.0,lab5,not sent\r\n"
             "00:0A:95:9D:68:06,,,,left out: its adapter lab2 has no IPv4 address\r\n");
}

void TestAssignResults::aPlanBeforeSending()
{
    AssignRequest request;
    request.adapters = {FakeInterfaceSource::Adapter(3, "lab0", "192.168.1.1", 24)};
    request.first = {192, 168, 1, 10};
    request.mask = {255, 255, 255, 0};
    request.namePattern = "io{n:02}";
    ListedDevice device;
    device.adapter = 3;
    device.record.mac = {0x00, 0x0A, 0x95, 0x9D, 0x68, 0x01};
    request.devices = {device, device};

    const TextList list = AssignResultsList(PlanResults(PlanAssignment(request), request));
    QCOMPARE(list.keys, (std::vector<std::string>{"mac", "ip", "mask", "name", "result"}));
    // Only the number of titles is checked, so their wording can change without failing here.
    QCOMPARE(list.titles.size(), list.keys.size());
    const std::vector<std::vector<std::string>> expected = {
        {"00:0A:95:9D:68:01", "192.168.1.10", "255.255.255.0", "io01", "planned"},
        {"00:0A:95:9D:68:01", "", "", "", "left out: it is listed twice"}};
    QCOMPARE(list.rows, expected);
}

QTEST_APPLESS_MAIN(TestAssignResults)
#include "tst_assignresults.moc"
