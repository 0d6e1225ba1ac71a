// Byte layouts of the four datagrams, the decoder's loose acceptance test, and what the decoder
// makes of short, long and oddly terminated answers. Every decode runs on an exactly sized heap
// copy, so a read past the received bytes shows under the address sanitizer as well.

#include <QTest>

#include "protocol/datagram.h"
#include "protocol/textforms.h"
#include "support/bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace zendrika;
using zendrika::test::ToQByteArray;

// Lets RequestKind serve as a column type in the classifyRequest table. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace, and before the
// first use of the type.
Q_DECLARE_METATYPE(RequestKind)

namespace {

// The size is passed explicitly, so the copy does not depend on a terminator behind the
// characters.
QByteArray Magic()
{
    return QByteArray(ProtocolMagic.data(), static_cast<qsizetype>(ProtocolMagic.size()));
}

// A datagram with a device record: header, MAC, address, mask, host-name field, and the length
// byte as given (so tests can make it disagree with the bytes that follow).
QByteArray Record(const QByteArray &head, char letter, int lengthByte, const QByteArray &mac,
                  const QByteArray &address, const QByteArray &mask, const QByteArray &field)
{
    QByteArray bytes = head;
    bytes += letter;
    // Only the low eight bits survive the cast: 200 becomes 0xC8. A caller whose field is too long
    // for one byte has to pass the length it wants.
    bytes += static_cast<char>(lengthByte);
    bytes += QByteArray::fromHex(mac) + QByteArray::fromHex(address) + QByteArray::fromHex(mask);
    bytes += field;
    return bytes;
}

// A record with fixed MAC, address and mask, so rows differ only in letter, field and length byte.
// A negative lengthByte means the true size: 24 fixed bytes plus the field, so "node1" with its
// terminator gives 24 + 6 = 30.
QByteArray Reply(char letter, const QByteArray &field, int lengthByte = -1)
{
    return Record(Magic(), letter,
                  lengthByte < 0 ? 24 + static_cast<int>(field.size()) : lengthByte, "000A959D6816",
                  "C0A80114", "FFFFFF00", field);
}

// Here size is the number of bytes treated as received. It may be smaller than the datagram but
// never larger, because the copy reads that many bytes from it. Zero works too: the array is then
// empty but still has a pointer that can be deleted.
DecodedDatagram DecodeExact(const QByteArray &datagram, qsizetype size)
{
    // Exactly sized: no terminator or spare capacity behind the last received byte.
    auto *copy = new std::uint8_t[static_cast<std::size_t>(size)];
    std::copy_n(datagram.constData(), size, copy);
    DecodedDatagram decoded = DecodeDatagram(copy, static_cast<std::size_t>(size));
    // The result is used after this point, so nothing in it may refer to the buffer.
    delete[] copy;
    return decoded;
}

// Passing the size keeps zero bytes inside a name and leaves high bytes unchanged.
std::string Std(const QByteArray &bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for a slot X from X_data. Expected
// bytes are spelled out here on the encoding side, and handmade records are fed to the decoder;
// the echo and device-answer tests then join both directions. The layout assumed throughout is
// magic at offsets 0 to 7, letter at 8, length byte at 9, MAC at 10, address at 16, mask at 20 and
// host name from 24.
class TestDatagram : public QObject
{
    Q_OBJECT

private slots:
    void searchRequest();
    void setRequest_data();
    void setRequest();
    void setRequestNameLimit_data();
    void setRequestNameLimit();
    void decode_data();
    void decode();
    void acknowledgementEchoesSetRequest_data();
    void acknowledgementEchoesSetRequest();
    void deviceAnswers_data();
    void deviceAnswers();
    void classifyRequest_data();
    void classifyRequest();
};

void TestDatagram::searchRequest()
{
    // The byte after the letter is the total length, 0x0a = 10: eight magic characters, the letter
    // and the length byte itself.
    QCOMPARE(ToQByteArray(EncodeSearchRequest()), Magic() + "q\x0a");
    QCOMPARE(EncodeSearchRequest().size(), SearchRequestLength);
}

void TestDatagram::setRequest_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QStringList>("address");
    QTest::addColumn<QStringList>("mask");
    QTest::addColumn<QByteArray>("hostName");
    QTest::addColumn<QByteArray>("expected");

    const QStringList ip{"192", "168", "1", "50"};
    const QStringList m24{"255", "255", "255", "0"};
    const QByteArray tail = QByteArray::fromHex("C0A80132FFFFFF00");
    // Builds the expected request for rows that share address and mask. The length is 24 fixed
    // bytes plus the name plus one terminator, hence 25 + name size: "dev1" gives 29, or 0x1D.
    auto body = [&](const char *macHex, const QByteArray &name) {
        return Magic() + 's' + static_cast<char>(25 + name.size()) + QByteArray::fromHex(macHex) +
               tail + name + QByteArray(1, '\0');
    };

    QTest::newRow("with host name, 29 bytes")
        << "00:0A:95:9D:68:16" << ip << m24 << QByteArray("dev1")
        << Magic() + QByteArray::fromHex("731D000A959D6816C0A80132FFFFFF00") + "dev1" +
               QByteArray(1, '\0');
    // The last 00 of the hex text is the name's terminator, not part of the mask; even an empty
    // name sends it.
    QTest::newRow("empty host name, 25 bytes")
        << "00:0A:95:9D:68:16" << ip << m24 << QByteArray()
        << Magic() + QByteArray::fromHex("7319000A959D6816C0A80132FFFFFF0000");
    QTest::newRow("lower-case MAC")
        << "00:0a:95:9d:68:16" << ip << m24 << QByteArray("dev1") << body("000A959D6816", "dev1");
    QTest::newRow("dash separators")
        << "00-0A-95-9D-68-16" << ip << m24 << QByteArray("dev1") << body("000A959D6816", "dev1");
    // Separators are skipped by position, whatever character they are; only the pairs between them
    // count.
    QTest::newRow("any separators")
        << "00 0A.95/9D_68!16" << ip << m24 << QByteArray("x") << body("000A959D6816", "x");
    // A pair must be hex digits throughout: "G1", "-1" and " 5" each become 00 instead of a
    // partial value. The octet texts are read more leniently, as the sign and blank rows further
    // down show.
    QTest::newRow("bad pairs give zero")
        << "ZZ:0A:G1:-1: 5:16" << ip << m24 << QByteArray("x") << body("000A00000016", "x");
    // The last pair has only one character left, and a lone "A" reads as 0x0A.
    QTest::newRow("short text, single A")
        << "00:0A:95:9D:68:A" << ip << m24 << QByteArray("x") << body("000A959D680A", "x");
    // Pairs beyond the end of the text become zero, so "FF:7" gives FF 07 and four zero bytes.
    QTest::newRow("text ends early")
        << "FF:7" << ip << m24 << QByteArray("x") << body("FF0700000000", "x");
    QTest::newRow("empty MAC text")
        << "" << ip << m24 << QByteArray("x") << body("000000000000", "x");
    // Six pairs and five separators make 17 characters; the "77:88" behind them must not shift or
    // overwrite anything.
    QTest::newRow("long MAC text ignored past 17")
        << "00:0A:95:9D:68:16:77:88" << ip << m24 << QByteArray("x") << body("000A959D6816", "x");

    const QByteArray name("n");
    // Counterpart of body for rows that vary address and mask. The name is fixed at one letter, so
    // the length is 24 + 1 + 1 = 26.
    auto octets = [&](const char *ipHex, const char *maskHex) {
        return Magic() + 's' + static_cast<char>(26) + QByteArray::fromHex("000A959D6816") +
               QByteArray::fromHex(ipHex) + QByteArray::fromHex(maskHex) + name +
               QByteArray(1, '\0');
    };
    const QString mac = "00:0A:95:9D:68:16";
    QTest::newRow("class A") << mac << QStringList{"10", "0", "0", "5"}
                             << QStringList{"255", "0", "0", "0"} << name
                             << octets("0A000005", "FF000000");
    // An octet text that is not a number as a whole counts as zero: "1x" gives 0, not 1.
    QTest::newRow("empty and non-numeric octets")
        << mac << QStringList{"", "abc", " ", "1x"} << QStringList{"255", "", "abc", "0"} << name
        << octets("00000000", "FF000000");
    // Values out of range wrap instead of being refused: 256 is 0x100 and leaves 00, 511 is 0x1FF
    // and leaves FF, -1 leaves FF. Both "$" and "0x" introduce hex, while "010" is decimal ten
    // (0A), not octal eight.
    QTest::newRow("low 8 bits, signs, hex, leading zero")
        << mac << QStringList{"256", "-1", "$C0", "010"} << QStringList{"511", "+7", "0x0f", " 9"}
        << name << octets("00FFC00A", "FF070F09");
    // Name bytes go out without any text conversion; two of them make the length 25 + 2 = 27.
    QTest::newRow("raw high bytes in name")
        << mac << QStringList{"1", "2", "3", "4"} << QStringList{"5", "6", "7", "8"}
        << QByteArray("\xe9\xff")
        << Magic() + 's' + static_cast<char>(27) +
               QByteArray::fromHex("000A959D68160102030405060708") + "\xe9\xff" +
               QByteArray(1, '\0');
}

void TestDatagram::setRequest()
{
    QFETCH(QString, mac);
    QFETCH(QStringList, address);
    QFETCH(QStringList, mask);
    QFETCH(QByteArray, hostName);
    QFETCH(QByteArray, expected);

    SetRequestTexts texts;
    texts.macText = mac.toStdString();
    // Every row has to supply exactly four texts for the address and four for the mask.
    for (std::size_t i = 0; i < 4; ++i) {
        texts.address[i] = address.at(static_cast<qsizetype>(i)).toStdString();
        texts.mask[i] = mask.at(static_cast<qsizetype>(i)).toStdString();
    }
    texts.hostName = Std(hostName);
    const QByteArray encoded = ToQByteArray(EncodeSetRequest(texts));
    // Compared as spaced hex so that a failure prints readable bytes, including the zeros.
    QCOMPARE(encoded.toHex(' '), expected.toHex(' '));
    // The length byte must equal the real size. It goes through an unsigned type first, since a
    // plain char may be signed and would turn lengths above 127 negative.
    QCOMPARE(static_cast<int>(static_cast<std::uint8_t>(encoded.at(9))), encoded.size());
}

// The length byte holds at most 255, and 25 bytes are needed besides the name, which leaves 230. A
// name of 231 would need 256, so the encoder returns an empty result instead of a wrapped length.
void TestDatagram::setRequestNameLimit_data()
{
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("expectedSize");

    QTest::newRow("229") << 229 << 254;
    QTest::newRow("230 fills the length byte") << 230 << 255;
    QTest::newRow("231 refused") << 231 << 0;
    QTest::newRow("1000 refused") << 1000 << 0;
}

void TestDatagram::setRequestNameLimit()
{
    QFETCH(int, nameLength);
    QFETCH(int, expectedSize);

    SetRequestTexts texts;
    texts.macText = "00:0A:95:9D:68:16";
    texts.hostName.assign(static_cast<std::size_t>(nameLength), 'h');
    const Bytes encoded = EncodeSetRequest(texts);
    QCOMPARE(static_cast<int>(encoded.size()), expectedSize);
    if (expectedSize > 0) {
        QCOMPARE(static_cast<int>(encoded[9]), expectedSize);
        QCOMPARE(encoded.back(), std::uint8_t{0});
        // The byte before the terminator is still a name letter, so the name was not shortened to
        // fit.
        QCOMPARE(encoded[encoded.size() - 2], std::uint8_t{'h'});
    }
}

// In these rows the name ends at the smaller of the length byte and the received count. A reply's
// name is also cut at its first zero; an acknowledgement instead loses the last byte of its field.
// Qt Test stores a bare string literal as QString, so values for the byte columns are wrapped in
// QByteArray.
void TestDatagram::decode_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("received"); // bytes handed to the decoder; -1: all of them
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QByteArray>("hostName");

    const int ignored = static_cast<int>(DatagramKind::Ignored);
    const int reply = static_cast<int>(DatagramKind::SearchReply);
    const int ack = static_cast<int>(DatagramKind::Acknowledgement);
    const QString mac = "00:0A:95:9D:68:16";
    const QString ip = "192.168.1.20";
    const QString m24 = "255.255.255.0";
    const QByteArray z(1, '\0');

    // Search replies.
    QTest::newRow("reply, terminated, length 30")
        << Reply('R', "node1" + z) << -1 << reply << mac << ip << m24 << QByteArray("node1");
    QTest::newRow("reply, unterminated, length 29")
        << Reply('R', "node1") << -1 << reply << mac << ip << m24 << QByteArray("node1");
    QTest::newRow("reply, lower-case r")
        << Reply('r', "node1" + z) << -1 << reply << mac << ip << m24 << QByteArray("node1");
    QTest::newRow("reply, name cut at first zero")
        << Reply('R', "ab" + z + "cd" + z) << -1 << reply << mac << ip << m24 << QByteArray("ab");
    // A length of 24 or less leaves no room for a name, yet MAC, address and mask are still
    // decoded: the record is accepted by what was received, not by what the length byte claims.
    QTest::newRow("reply, length byte 24")
        << Reply('R', "node1", 24) << -1 << reply << mac << ip << m24 << QByteArray();
    QTest::newRow("reply, length byte 3")
        << Reply('R', "node1", 3) << -1 << reply << mac << ip << m24 << QByteArray();
    QTest::newRow("reply, length byte 0")
        << Reply('R', "node1", 0) << -1 << reply << mac << ip << m24 << QByteArray();
    // The length 29 ends the name after 29 - 24 = 5 bytes, although more were received.
    QTest::newRow("reply, bytes past the length byte ignored")
        << Reply('R', "node1trailing", 29) << -1 << reply << mac << ip << m24
        << QByteArray("node1");
    QTest::newRow("reply, length byte beyond received, cut to received")
        << Reply('R', "node1", 200) << -1 << reply << mac << ip << m24 << QByteArray("node1");
    // The length byte says 30 but only 27 bytes count as received, so 27 - 24 = 3 letters remain.
    QTest::newRow("reply, buffer holds more than was received")
        << Reply('R', "node1" + z) << 27 << reply << mac << ip << m24 << QByteArray("nod");
    QTest::newRow("reply, exactly the record, length 255")
        << Reply('R', QByteArray(), 255) << -1 << reply << mac << ip << m24 << QByteArray();
    // All-zero address and mask are ordinary values to the decoder and do not cause the record to
    // be ignored.
    QTest::newRow("reply, unconfigured device")
        << Record(Magic(), 'R', 30, "025A4B000001", "00000000", "00000000", "node1" + z) << -1
        << reply << "02:5A:4B:00:00:01"
        << "0.0.0.0"
        << "0.0.0.0" << QByteArray("node1");
    QTest::newRow("reply, extreme octets")
        << Record(Magic(), 'R', 24, "FF07100FABF0", "FF070A00", "FFFFFFFF", "") << -1 << reply
        << "FF:07:10:0F:AB:F0"
        << "255.7.10.0"
        << "255.255.255.255" << QByteArray();
    {
        // The longest field a length byte can describe: offsets 24 to 254, 231 bytes.
        QByteArray big = Reply('R', QByteArray(800, 'n'), 255);
        QTest::newRow("reply, 1024-byte datagram, field capped at 231")
            << big.leftJustified(1024, 'n') << -1 << reply << mac << ip << m24
            << QByteArray(231, 'n');
    }

    // Acknowledgements: the field's last byte is the terminator, whatever it is.
    QTest::newRow("ack, terminated")
        << Reply('A', "dev1" + z) << -1 << ack << mac << ip << m24 << QByteArray("dev1");
    // The length here is 28, so the field is "dev1" and its last byte, the "1", is dropped as if
    // it were the terminator.
    QTest::newRow("ack, unterminated loses a letter")
        << Reply('A', "dev1") << -1 << ack << mac << ip << m24 << QByteArray("dev");
    QTest::newRow("ack, lower-case a")
        << Reply('a', "dev1" + z) << -1 << ack << mac << ip << m24 << QByteArray("dev1");
    // The same field in a reply would end at "de"; an acknowledgement keeps zeros within the name.
    QTest::newRow("ack, inner zero kept")
        << Reply('A', "de" + z + "v" + z) << -1 << ack << mac << ip << m24 << ("de" + z + "v");
    // There is no last byte to drop here, so the removal must not run below an empty field.
    QTest::newRow("ack, empty field")
        << Reply('A', "", 24) << -1 << ack << mac << ip << m24 << QByteArray();
    QTest::newRow("ack, only the terminator")
        << Reply('A', z) << -1 << ack << mac << ip << m24 << QByteArray();
    // The length 60 is first cut to the 29 bytes received, and only then is the last byte dropped,
    // which leaves "dev1" whole.
    QTest::newRow("ack, length beyond received drops last received byte")
        << Reply('A', "dev1" + z, 60) << -1 << ack << mac << ip << m24 << QByteArray("dev1");

    // The acceptance test looks for the eight characters before the first zero byte, anywhere.
    QTest::newRow("magic reversed")
        << Record("avortseK", 'R', 30, "000A959D6816", "C0A80114", "FFFFFF00", "node1" + z) << -1
        << reply << mac << ip << m24 << QByteArray("node1");
    // The scan must get from offset 0 to the name at 24, so every byte in between is non-zero,
    // length, address and mask included. The length 41 exceeds the 33 bytes present and is cut to
    // them.
    QTest::newRow("magic only in the host-name field")
        << Record("XXXXXXXX", 'R', 41, "112233445566", "01020304", "05060708", "Kestrova" + z) << -1
        << reply << "11:22:33:44:55:66"
        << "1.2.3.4"
        << "5.6.7.8" << QByteArray("Kestrova");
    // Same record except for the zero in the MAC at offset 11, which ends the scan before it
    // reaches the name.
    QTest::newRow("magic after a zero byte")
        << Record("XXXXXXXX", 'R', 41, "110033445566", "01020304", "05060708", "Kestrova" + z) << -1
        << ignored << QString() << QString() << QString() << QByteArray();
    QTest::newRow("leading zero byte") << (z + Reply('R', "node1" + z).mid(1)) << -1 << ignored
                                       << QString() << QString() << QString() << QByteArray();
    // The explicit size 8 is required: without it the literal would end at its inner zero and the
    // header would be too short.
    QTest::newRow("zero inside the magic")
        << Record(QByteArray("Kes\0rova", 8), 'R', 30, "000A959D6816", "C0A80114", "FFFFFF00",
                  "node1" + z)
        << -1 << ignored << QString() << QString() << QString() << QByteArray();
    QTest::newRow("magic in other case")
        << Record("KESTROVA", 'R', 30, "000A959D6816", "C0A80114", "FFFFFF00", "node1" + z) << -1
        << ignored << QString() << QString() << QString() << QByteArray();
    // The final "a" is missing. The MAC starts with a zero byte at offset 10, so nothing from the
    // later fields can supply it.
    QTest::newRow("magic missing a letter")
        << Record("Kestrovv", 'R', 30, "000A959D6816", "C0A80114", "FFFFFF00", "node1" + z) << -1
        << ignored << QString() << QString() << QString() << QByteArray();

    // Letters other than R/r/A/a, requests included.
    for (const char letter : {'q', 's', 'Q', 'S', 'x', '\0'}) {
        QTest::addRow("letter 0x%02x ignored", letter)
            << Reply(letter, "node1" + z) << -1 << ignored << QString() << QString() << QString()
            << QByteArray();
    }
    QTest::newRow("search request ignored") << Magic() + "q\x0a" << -1 << ignored << QString()
                                            << QString() << QString() << QByteArray();

    // Too short for a record.
    QTest::newRow("23 bytes") << Reply('R', "").left(23) << -1 << ignored << QString() << QString()
                              << QString() << QByteArray();
    QTest::newRow("header only") << Magic() + "R\x1e" << -1 << ignored << QString() << QString()
                                 << QString() << QByteArray();
    QTest::newRow("empty") << QByteArray() << -1 << ignored << QString() << QString() << QString()
                           << QByteArray();
    // The buffer holds a full 30-byte reply, but only the 20 bytes passed on may count, so this is
    // too short as well.
    QTest::newRow("full reply, 20 received") << Reply('R', "node1" + z) << 20 << ignored
                                             << QString() << QString() << QString() << QByteArray();
}

void TestDatagram::decode()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, received);
    QFETCH(int, kind);
    QFETCH(QString, mac);
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QByteArray, hostName);

    const DecodedDatagram decoded =
        DecodeExact(datagram, received < 0 ? datagram.size() : received);
    QCOMPARE(static_cast<int>(decoded.kind), kind);
    // Rows for ignored datagrams leave the text columns empty, and the record is not looked at for
    // them.
    if (decoded.kind == DatagramKind::Ignored) {
        return;
    }
    QCOMPARE(QString::fromStdString(DeviceMacText(decoded.record.mac)), mac);
    QCOMPARE(QString::fromStdString(DottedDecimalText(decoded.record.address)), address);
    QCOMPARE(QString::fromStdString(DottedDecimalText(decoded.record.mask)), mask);
    QCOMPARE(QByteArray::fromStdString(decoded.record.hostName), hostName);
}

void TestDatagram::acknowledgementEchoesSetRequest_data()
{
    QTest::addColumn<QByteArray>("hostName");

    QTest::newRow("typical") << QByteArray("dev1");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("high bytes") << QByteArray("caf\xe9");
    // The longest name a request can carry: the length byte is 255, and dropping the terminator
    // must give back all 230 bytes.
    QTest::newRow("230 bytes") << QByteArray(230, 'x');
}

// A device that echoes the set request unchanged under the letter "A" gives back exactly what was
// asked for: the decoder's dropped last byte is the request's terminator.
void TestDatagram::acknowledgementEchoesSetRequest()
{
    QFETCH(QByteArray, hostName);

    SetRequestTexts texts;
    // Written in upper case with colons because the decoded MAC is compared with this same text,
    // and that is the form DeviceMacText produces.
    texts.macText = "02:5A:4B:00:01:FF";
    texts.address = {"10", "9", "0", "201"};
    texts.mask = {"255", "255", "0", "0"};
    texts.hostName = Std(hostName);
    Bytes echo = EncodeSetRequest(texts);
    // An empty result means the encoder refused the name; stopping here keeps the write to offset
    // 8 within the buffer.
    QVERIFY(!echo.empty());
    echo[8] = 'A';

    const DecodedDatagram decoded = DecodeDatagram(echo);
    QCOMPARE(decoded.kind, DatagramKind::Acknowledgement);
    QCOMPARE(DeviceMacText(decoded.record.mac), texts.macText);
    QCOMPARE(DottedDecimalText(decoded.record.address), std::string("10.9.0.201"));
    QCOMPARE(DottedDecimalText(decoded.record.mask), std::string("255.255.0.0"));
    QCOMPARE(QByteArray::fromStdString(decoded.record.hostName), hostName);
}

void TestDatagram::deviceAnswers_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("field"); // the host-name field as a device sends it

    const QByteArray z(1, '\0');
    QTest::newRow("name") << QByteArray("node1") << QByteArray("node1") + z;
    QTest::newRow("empty name") << QByteArray() << z;
    QTest::newRow("longest name") << QByteArray(230, 'n') << QByteArray(230, 'n') + z;
    // The length byte could not state more: the name is cut.
    QTest::newRow("name too long") << QByteArray(231, 'n') << QByteArray(230, 'n') + z;
}

void TestDatagram::deviceAnswers()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, field);

    const DeviceRecord device{
        {0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16}, {192, 168, 1, 20}, {255, 255, 255, 0}, Std(name)};
    const int length = 24 + static_cast<int>(field.size());
    QCOMPARE(ToQByteArray(EncodeSearchReply(device)), Reply('R', field, length));
    QCOMPARE(ToQByteArray(EncodeAcknowledgement(device)), Reply('A', field, length));

    // Each reads back as what it describes.
    const DecodedDatagram reply = DecodeDatagram(EncodeSearchReply(device));
    QCOMPARE(reply.kind, DatagramKind::SearchReply);
    // Compared with the field minus its terminator, not with the name, because an overlong name
    // comes back cut.
    QCOMPARE(QByteArray::fromStdString(reply.record.hostName), field.chopped(1));
    const DecodedDatagram acknowledgement = DecodeDatagram(EncodeAcknowledgement(device));
    QCOMPARE(acknowledgement.kind, DatagramKind::Acknowledgement);
    QCOMPARE(QByteArray::fromStdString(acknowledgement.record.hostName), field.chopped(1));
}

// A request is recognised by the magic at offset 0 and a lower-case letter at offset 8. Nothing
// behind the letter is checked: the first row has no length byte at all, and the set row carries
// only zeros.
void TestDatagram::classifyRequest_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<RequestKind>("kind");

    QTest::newRow("search") << Magic() + "q" << RequestKind::Search;
    QTest::newRow("search request") << ToQByteArray(EncodeSearchRequest()) << RequestKind::Search;
    QTest::newRow("set") << Magic() + "s" + QByteArray(20, '\0') << RequestKind::Set;
    QTest::newRow("upper-case letter") << Magic() + "Q" << RequestKind::None;
    QTest::newRow("search reply") << Reply('R', "node1") << RequestKind::None;
    // Eight bytes end just before the letter, so the size has to be checked before offset 8 is
    // read.
    QTest::newRow("magic only") << Magic() << RequestKind::None;
    QTest::newRow("empty") << QByteArray() << RequestKind::None;
    // The decoder's loose test would take these characters anywhere; a request needs them first.
    QTest::newRow("magic shuffled") << QByteArray("aKestrovq") << RequestKind::None;
    QTest::newRow("magic late") << " " + Magic() + "q" << RequestKind::None;
}

void TestDatagram::classifyRequest()
{
    QFETCH(QByteArray, datagram);
    QFETCH(RequestKind, kind);

    // Exactly sized, so a read past the end shows under the sanitizers.
    std::vector<std::uint8_t> exact(datagram.begin(), datagram.end());
    QCOMPARE(ClassifyRequest(exact.data(), exact.size()), kind);
}

// Creates no application object; these tests only transform bytes and need no event loop. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestDatagram)
#include "tst_datagram.moc"
