// The acknowledgement check: an octet text agrees with the echoed octet by the value it reads as
// a number, or, when it reads as none, by what the set request carried for it; MAC text and host
// name are compared exactly.

#include <QTest>

#include "commission/acknowledgement.h"
#include "protocol/datagram.h"

using namespace zendrika;

// Checks AcknowledgementAgrees, which decides whether a device's echo matches the texts that were
// entered. Entry and Echo build a pair that agrees, and the rows of agreement_data change one side
// or both to reach a single rule. The second test makes its echo from the real encoder and decoder
// instead, so the comparison is also held against what a set request carries. Declaring the two
// structs as metatypes lets them serve as columns of the test tables.
Q_DECLARE_METATYPE(SetRequestTexts)
Q_DECLARE_METATYPE(DeviceRecord)

namespace {

// The entered side of the matching pair, with octets as text. It must stay in step with Echo,
// since many rows change only one of the two and count on the rest agreeing.
SetRequestTexts Entry()
{
    SetRequestTexts fields;
    fields.macText = "00:0A:95:9D:68:16";
    fields.address = {"192", "168", "1", "50"};
    fields.mask = {"255", "255", "255", "0"};
    fields.hostName = "dev1";
    return fields;
}

DeviceRecord Echo()
{
    DeviceRecord record;
    record.mac = {0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16};
    record.address = {192, 168, 1, 50};
    record.mask = {255, 255, 255, 0};
    record.hostName = "dev1";
    return record;
}

// Applies the change to a fresh Entry and returns it, so a row states only what differs and cannot
// affect another row.
template <typename Change> SetRequestTexts EntryWith(Change change)
{
    SetRequestTexts fields = Entry();
    change(fields);
    return fields;
}

template <typename Change> DeviceRecord EchoWith(Change change)
{
    DeviceRecord record = Echo();
    change(record);
    return record;
}

} // namespace

class TestAcknowledgement : public QObject
{
    Q_OBJECT

private slots:
    void agreement_data();
    void agreement();
    void echoOfTheSentRequestAgrees_data();
    void echoOfTheSentRequestAgrees();
};

void TestAcknowledgement::agreement_data()
{
    QTest::addColumn<DeviceRecord>("echo");
    QTest::addColumn<SetRequestTexts>("fields");
    QTest::addColumn<bool>("agrees");

    using F = SetRequestTexts;
    using E = DeviceRecord;
    // clang-format off
    QTest::newRow("exact echo") << Echo() << Entry() << true;
    QTest::newRow("one mask octet differs") << EchoWith([](E &e) { e.mask[2] = 0; }) << Entry() << false;
    QTest::newRow("one address octet differs") << EchoWith([](E &e) { e.address[3] = 51; }) << Entry() << false;
    QTest::newRow("first address octet differs") << EchoWith([](E &e) { e.address[0] = 10; }) << Entry() << false;
    QTest::newRow("one MAC octet differs") << EchoWith([](E &e) { e.mac[5] = 0x17; }) << Entry() << false;
    // Octets compare by the value the text reads as.
    QTest::newRow("010 is 10") << EchoWith([](E &e) { e.address[0] = 10; }) << EntryWith([](F &f) { f.address[0] = "010"; }) << true;
    QTest::newRow("10.0 is 10") << EchoWith([](E &e) { e.address[0] = 10; }) << EntryWith([](F &f) { f.address[0] = "10.0"; }) << true;
    QTest::newRow("1e1 is 10") << EchoWith([](E &e) { e.mask[1] = 10; }) << EntryWith([](F &f) { f.mask[1] = "1e1"; }) << true;
    // 25.5 times 10 is 255, which is the value Echo already has in mask[2]. The fraction
    // disappears only once the exponent is applied, so the text must be read as a whole.
    QTest::newRow("+25.5e1 is 255") << Echo() << EntryWith([](F &f) { f.mask[2] = "+25.5e1"; }) << true;
    QTest::newRow("leading blank: \" 7\" is 7") << EchoWith([](E &e) { e.address[2] = 7; }) << EntryWith([](F &f) { f.address[2] = " 7"; }) << true;
    QTest::newRow("-0 is 0") << Echo() << EntryWith([](F &f) { f.mask[3] = "-0"; }) << true;
    // The value is neither truncated nor rounded before the comparison: 1.5 would become 1 by
    // truncation and then agree with this echo.
    QTest::newRow("1.5 is neither 1 nor 2") << EchoWith([](E &e) { e.address[2] = 1; }) << EntryWith([](F &f) { f.address[2] = "1.5"; }) << false;
    // A value outside the octets agrees with none, whatever its low 8 bits.
    QTest::newRow("256 is not 0") << EchoWith([](E &e) { e.address[3] = 0; }) << EntryWith([](F &f) { f.address[3] = "256"; }) << false;
    // 300 - 256 = 44, so keeping only the low 8 bits would make this pair agree. The next row
    // rules out the other shortcut, limiting the value to 255.
    QTest::newRow("300 is not 44") << EchoWith([](E &e) { e.mask[3] = 44; }) << EntryWith([](F &f) { f.mask[3] = "300"; }) << false;
    QTest::newRow("300 is not 255") << EchoWith([](E &e) { e.mask[3] = 255; }) << EntryWith([](F &f) { f.mask[3] = "300"; }) << false;
    // The low 8 bits of -1 are 255, the value Echo holds in mask[0], so a narrowing cast before
    // the comparison would wrongly agree.
    QTest::newRow("-1 is not 255") << Echo() << EntryWith([](F &f) { f.mask[0] = "-1"; }) << false;
    // Too large for a double, but still written as a number. It must not fall back to the rule for
    // texts that are no number, under which it could agree with 0; compare the inf row further
    // down.
    QTest::newRow("1e999 is a number, and too large") << EchoWith([](E &e) { e.address[1] = 0; }) << EntryWith([](F &f) { f.address[1] = "1e999"; }) << false;
    // A text that does not read as a number compares as what the request carried for it.
    QTest::newRow("hexadecimal $FF was sent as 255") << Echo() << EntryWith([](F &f) { f.mask[0] = "$FF"; }) << true;
    QTest::newRow("hexadecimal 0x1F was sent as 31") << EchoWith([](E &e) { e.address[1] = 31; }) << EntryWith([](F &f) { f.address[1] = "0x1F"; }) << true;
    // $1FF is 511, more than an octet holds, and the request carries 255 for it. Decimal 300 gets
    // no such treatment, because it reads as a number and is judged by its value.
    QTest::newRow("hexadecimal $1FF was sent as 255") << Echo() << EntryWith([](F &f) { f.mask[1] = "$1FF"; }) << true;
    QTest::newRow("hexadecimal $FF is not 0") << EchoWith([](E &e) { e.mask[0] = 0; }) << EntryWith([](F &f) { f.mask[0] = "$FF"; }) << false;
    QTest::newRow("letters are 0") << EchoWith([](E &e) { e.address[2] = 0; }) << EntryWith([](F &f) { f.address[2] = "ab"; }) << true;
    QTest::newRow("empty is 0") << EchoWith([](E &e) { e.mask[1] = 0; }) << EntryWith([](F &f) { f.mask[1] = ""; }) << true;
    QTest::newRow("letters are not 5") << EchoWith([](E &e) { e.address[2] = 5; }) << EntryWith([](F &f) { f.address[2] = "ab"; }) << false;
    // Blanks count differently by side: " 7" reads as 7 in a row above, while "7 " is no number
    // and was sent as 0. A leading tab does not count as a blank either.
    QTest::newRow("trailing blank: \"7 \" is 0") << EchoWith([](E &e) { e.address[2] = 0; }) << EntryWith([](F &f) { f.address[2] = "7 "; }) << true;
    QTest::newRow("leading tab: \"\\t7\" is 0") << EchoWith([](E &e) { e.address[2] = 0; }) << EntryWith([](F &f) { f.address[2] = "\t7"; }) << true;
    QTest::newRow("exponent without digits: 1e is 0") << EchoWith([](E &e) { e.address[2] = 0; }) << EntryWith([](F &f) { f.address[2] = "1e"; }) << true;
    QTest::newRow("a point alone is 0") << EchoWith([](E &e) { e.address[2] = 0; }) << EntryWith([](F &f) { f.address[2] = "."; }) << true;
    QTest::newRow("infinity is no number: inf is 0") << EchoWith([](E &e) { e.address[2] = 0; }) << EntryWith([](F &f) { f.address[2] = "inf"; }) << true;
    // Host names byte for byte.
    QTest::newRow("name cut short") << EchoWith([](E &e) { e.hostName = "dev"; }) << Entry() << false;
    QTest::newRow("name case differs") << EchoWith([](E &e) { e.hostName = "Dev1"; }) << Entry() << false;
    QTest::newRow("empty names") << EchoWith([](E &e) { e.hostName.clear(); }) << EntryWith([](F &f) { f.hostName.clear(); }) << true;
    QTest::newRow("empty echo, name entered") << EchoWith([](E &e) { e.hostName.clear(); }) << Entry() << false;
    QTest::newRow("name echoed, none entered") << Echo() << EntryWith([](F &f) { f.hostName.clear(); }) << false;
    QTest::newRow("Latin-1 name") << EchoWith([](E &e) { e.hostName = "caf\xe9"; }) << EntryWith([](F &f) { f.hostName = "caf\xe9"; }) << true;
    // The length 5 is given explicitly because building the string from the literal alone would
    // stop at the zero byte and yield plain "dev1", which agrees.
    QTest::newRow("zero byte kept in echo") << EchoWith([](E &e) { e.hostName = std::string("dev1\0", 5); }) << Entry() << false;
    // MAC texts: the separators go by position, the digits compare with their case.
    QTest::newRow("lower-case MAC text") << Echo() << EntryWith([](F &f) { f.macText = "00:0a:95:9d:68:16"; }) << false;
    // Only the separators are free. The row above has the same MAC with lower-case digits, and
    // that does not agree.
    QTest::newRow("dashes stand where colons do") << Echo() << EntryWith([](F &f) { f.macText = "00-0A-95-9D-68-16"; }) << true;
    QTest::newRow("MAC text cut short") << Echo() << EntryWith([](F &f) { f.macText = "00:0A:95"; }) << false;
    QTest::newRow("empty MAC text") << Echo() << EntryWith([](F &f) { f.macText.clear(); }) << false;
    // One character beyond the full 17. The text must end where the MAC ends, so comparing only
    // the leading part is not enough.
    QTest::newRow("MAC text with a trailing character") << Echo() << EntryWith([](F &f) { f.macText += ":"; }) << false;
    // clang-format on
}

void TestAcknowledgement::agreement()
{
    QFETCH(DeviceRecord, echo);
    QFETCH(SetRequestTexts, fields);
    QFETCH(bool, agrees);

    QCOMPARE(AcknowledgementAgrees(echo, fields), agrees);
}

void TestAcknowledgement::echoOfTheSentRequestAgrees_data()
{
    QTest::addColumn<SetRequestTexts>("fields");

    using F = SetRequestTexts;
    QTest::newRow("typical") << Entry();
    // These texts mix the ways an octet is read. By the rules of agreement_data the address stands
    // for 10, 0, 0, 255 and the mask for 255, 255, 0, 0, so encoder and comparison must reach the
    // same values.
    QTest::newRow("odd octet texts") << EntryWith([](F &f) {
        f.address = {"010", "", "x", "$1FF"};
        f.mask = {" 255", "$FF", "0x0", "\t3"};
    });
    QTest::newRow("empty name") << EntryWith([](F &f) { f.hostName.clear(); });
    // Fills the name up to the limit with a byte above 0x7F, so a cut at the end or a change of
    // character set on the way would show.
    QTest::newRow("longest name") << EntryWith(
        [](F &f) { f.hostName.assign(MaxHostNameBytes, '\xe9'); });
}

void TestAcknowledgement::echoOfTheSentRequestAgrees()
{
    // A device that stores the request as it came and echoes it: the set request with the
    // acknowledgement's letter.
    QFETCH(SetRequestTexts, fields);
    Bytes datagram = EncodeSetRequest(fields);
    // An empty result means there is no request to work with. This has to be checked before the
    // next line writes to index 8.
    QVERIFY(!datagram.empty());
    // The letter at index 8 tells the kinds of datagram apart. The remaining bytes stay as
    // encoded, so the decoder sees an acknowledgement that carries exactly what was sent.
    datagram[8] = 'A';
    const DecodedDatagram echo = DecodeDatagram(datagram);
    QCOMPARE(echo.kind, DatagramKind::Acknowledgement);

    QVERIFY(AcknowledgementAgrees(echo.record, fields));
}

QTEST_MAIN(TestAcknowledgement)
#include "tst_acknowledgement.moc"
