// The list a commissioning run over many devices leaves: one row per device, whatever became of
// it, in the columns mac, ip, mask, name and result that people read, and in JSON with the
// outcome's word that scripts read.

#include <QtTest>

#include <set>

#include <nlohmann/json.hpp>

#include "commission/assignresults.h"
#include "support/host/fakeinterfacesource.h"

using namespace zendrika;
using zendrika::test::FakeInterfaceSource;

namespace {

// Builds a row whose MAC ends in the serial and whose address ends in 9 + serial, so serial 1
// gives 00:0A:95:9D:68:01 and 192.168.1.10. The expected texts below rely on this arithmetic. An
// empty name is replaced by "lab" and the serial, so a test that needs a nameless row has to clear
// hostName afterwards.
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

// Qt Test runs each private slot as a test function of its own, so the tests share no state and
// may be reordered.
class TestAssignResults : public QObject
{
    Q_OBJECT

private slots:
    void everyOutcomeAsCsv();
    void aPlanBeforeSending();
    void everyOutcomeHasItsOwnWord();
    void conflictNamesTheOtherHolder();
};

// The whole CSV is compared as one text, so row order, CRLF line ends, empty fields and quoting
// all count.
void TestAssignResults::everyOutcomeAsCsv()
{
    AssignResult disagrees = Result(4, AssignOutcome::Disagrees);
    // The echoed name holds a comma on purpose. The list puts the name in quotes within the
    // result, and CSV then quotes the whole field and doubles those inner quotes, which gives
    // ""lab4, old"" in the expected text.
    disagrees.echo = DeviceRecord{disagrees.mac, {0, 0, 0, 0}, {255, 255, 255, 0}, "lab4, old"};
    AssignResult leftOut = Result(6, AssignOutcome::LeftOut, "");
    leftOut.address.reset();
    leftOut.mask.reset();
    // Result() has turned the empty name into "lab6", so without this line the name column would
    // not come out empty.
    leftOut.hostName.clear();
    leftOut.reason = "its adapter lab2 has no IPv4 address";

    // The byte FC is ü in Latin-1, and the CSV is expected to hold it as UTF-8, C3 BC. The literal
    // is split because a hex escape takes in every hex digit that follows: unsplit, the c of "che"
    // would become part of the escape.
    const std::string latin1Name = "k\xFC"
                                   "che";
    const std::vector<AssignResult> results = {Result(1, AssignOutcome::Configured, latin1Name),
                                               Result(2, AssignOutcome::InUseSkipped),
                                               Result(3, AssignOutcome::NoAnswer),
                                               disagrees,
                                               Result(5, AssignOutcome::NotSent),
                                               leftOut};

    // Only fields with a comma or a quote are quoted: "in use, skipped" is, while "no answer" with
    // its blank is not.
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
    // The number is padded to two digits, so the first device is named io01.
    request.namePattern = "io{n:02}";
    ListedDevice device;
    device.adapter = 3;
    device.record.mac = {0x00, 0x0A, 0x95, 0x9D, 0x68, 0x01};
    request.devices = {device, device};

    const TextList list = AssignResultsList(PlanResults(PlanAssignment(request), request));
    QCOMPARE(WriteCsv(list), "mac,ip,mask,name,result\r\n"
                             "00:0A:95:9D:68:01,192.168.1.10,255.255.255.0,io01,planned\r\n"
                             "00:0A:95:9D:68:01,,,,left out: it is listed twice\r\n");
    // JSON: the word apart from why, and what is absent as null.
    const auto json = nlohmann::json::parse(WriteJson(list));
    // Both sides are parsed and dumped again, so layout and key order make no difference and a
    // failure shows two comparable texts. A missing name stays an empty string, unlike the address
    // and mask.
    QCOMPARE(json.dump(), nlohmann::json::parse(R"([
        {"mac": "00:0A:95:9D:68:01", "ip": "192.168.1.10", "mask": "255.255.255.0",
         "name": "io01", "result": "planned", "outcome": "planned", "reason": null,
         "conflict_with": null},
        {"mac": "00:0A:95:9D:68:01", "ip": null, "mask": null, "name": "",
         "result": "left out: it is listed twice", "outcome": "left-out",
         "reason": "it is listed twice", "conflict_with": null}])")
                              .dump());
}

void TestAssignResults::everyOutcomeHasItsOwnWord()
{
    // Small letters in groups joined by single hyphens: "left-out" matches, "left out" does not.
    const QRegularExpression word("^[a-z]+(-[a-z]+)*$");
    std::set<std::string> words;
    for (const AssignOutcome outcome :
         {AssignOutcome::Planned, AssignOutcome::LeftOut, AssignOutcome::Configured,
          AssignOutcome::InUseSkipped, AssignOutcome::NoAnswer, AssignOutcome::Disagrees,
          AssignOutcome::NotSent, AssignOutcome::SendFailed, AssignOutcome::NotChecked,
          AssignOutcome::AmbiguousMac, AssignOutcome::Interrupted, AssignOutcome::ConflictWith,
          AssignOutcome::ChangedSince}) {
        const std::string text = AssignOutcomeWord(outcome);
        QVERIFY2(word.match(QString::fromStdString(text)).hasMatch(), text.c_str());
        // insert() reports false for a word already in the set, so two outcomes sharing a word
        // fail here, with that word as the message.
        QVERIFY2(words.insert(text).second, text.c_str());
    }
    // A plan row's refusals share the outcomes' words where they mean the same.
    QCOMPARE(RowCheckWord(RowCheck::NotChecked), AssignOutcomeWord(AssignOutcome::NotChecked));
    QCOMPARE(RowCheckWord(RowCheck::AmbiguousMac), AssignOutcomeWord(AssignOutcome::AmbiguousMac));
    // These refusals all give the same word, so they are compared directly and kept out of the set
    // of unique words.
    for (const RowCheck check :
         {RowCheck::AlreadyConfigured, RowCheck::AddressTwice, RowCheck::NotHostAddress,
          RowCheck::OffAdapterSubnet, RowCheck::InUse}) {
        QCOMPARE(RowCheckWord(check), std::string("refused"));
    }
    // The set still holds the outcomes' words, so these two must differ from them as well as from
    // each other.
    for (const RowCheck check : {RowCheck::Invalid, RowCheck::NotFound}) {
        QVERIFY(words.insert(RowCheckWord(check)).second);
    }
    QCOMPARE(RowCheckWord(RowCheck::Ready), std::string());
}

void TestAssignResults::conflictNamesTheOtherHolder()
{
    AssignResult conflict = Result(1, AssignOutcome::ConflictWith);
    // Only the other holder's MAC is set, not a reason: the list has to derive the result text,
    // conflict_with and the reason from it.
    conflict.other = {0x02, 0x5A, 0x4B, 0x00, 0x00, 0x03};
    const TextList list = AssignResultsList({conflict});
    QCOMPARE(WriteCsv(list), "mac,ip,mask,name,result\r\n"
                             "00:0A:95:9D:68:01,192.168.1.10,255.255.255.0,lab1,"
                             "conflict with 02:5A:4B:00:00:03\r\n");
    const auto row = nlohmann::json::parse(WriteJson(list)).at(0);
    QCOMPARE(row.at("outcome").get<std::string>(), std::string("conflict"));
    QCOMPARE(row.at("conflict_with").get<std::string>(), std::string("02:5A:4B:00:00:03"));
    QCOMPARE(row.at("reason").get<std::string>(),
             std::string("02:5A:4B:00:00:03 holds the address too"));
}

QTEST_APPLESS_MAIN(TestAssignResults)
#include "tst_assignresults.moc"
