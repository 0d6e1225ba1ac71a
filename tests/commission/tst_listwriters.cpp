// The device list through the three writers: a table that no host name can use to drive a
// terminal, CSV that no host name can turn into a spreadsheet formula (or, asked for, carries
// every name exactly) and JSON that carries every name exactly, read back by independent readers;
// and the same lists written row by row as they are read.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commission/devicelist.h"
#include "commission/listwriters.h"
#include "support/csv.h"

using namespace zendrika;
using zendrika::test::ReadCsv;

namespace {

// Both ends are included, so ByteRange(0x01, 0x1F) gives 31 bytes, in rising order.
std::string ByteRange(int from, int to)
{
    std::string text;
    // The counter is an int so that a range ending at 0xFF ends: an 8-bit counter would never
    // exceed 0xFF.
    for (int c = from; c <= to; ++c)
        text += static_cast<char>(c);
    return text;
}

DeviceRecord Device(const std::string &hostName)
{
    DeviceRecord device;
    device.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, 0x07};
    device.address = {10, 9, 0, 107};
    device.mask = {255, 255, 255, 0};
    device.hostName = hostName;
    return device;
}

// The length is passed along, so a zero byte inside the text does not end the copy early.
QByteArray ToBytes(const std::string &text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills a
// table, and its namesake then runs once per table row, taking the columns with QFETCH by the
// names given to addColumn. No state is kept between slots: each test builds its own list.
class TestListWriters : public QObject
{
    Q_OBJECT
private slots:
    void hostileNames_data();
    void hostileNames();
    void tableAlignsByCharacters();
    void terminalSafeText_data();
    void terminalSafeText();
    void csvRecord_data();
    void csvRecord();
    void spreadsheetSafeCells_data();
    void spreadsheetSafeCells();
    void formulaNamesInEveryFormat();
    void streamedJsonIsTheWholeArray_data();
    void streamedJsonIsTheWholeArray();
    void streamedTableWidensWhereARowNeedsIt();
    void streamStopsWhenTheOutputFails();
};

void TestListWriters::hostileNames_data()
{
    QTest::addColumn<QByteArray>("name");      // as the device sent it, Latin-1
    QTest::addColumn<QByteArray>("tableCell"); // what the table shows
    QTest::newRow("markup") << QByteArray("<b>cam</b>&amp;<script>")
                            << QByteArray("<b>cam</b>&amp;<script>");
    // ESC (0x1b) and BEL (0x07) each become four printable characters, and the text between them
    // stays as it was, so the sequence can be read but has no effect.
    QTest::newRow("escape sequences")
        << QByteArray("\x1b[2J\x1b]0;owned\x07ok") << QByteArray("\\x1b[2J\\x1b]0;owned\\x07ok");
    const std::string c0 = ByteRange(0x01, 0x1F);
    std::string c0Escaped;
    // The expected text is built byte by byte, with two lower-case hex digits and a leading zero:
    // 0x0A becomes the four characters \x0a.
    for (int c = 0x01; c <= 0x1F; ++c)
        c0Escaped += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0')).toStdString();
    QTest::newRow("C0 controls") << ToBytes(c0) << ToBytes(c0Escaped);
    std::string high = "\\x7f";
    for (int c = 0x80; c <= 0x9F; ++c)
        high += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0')).toStdString();
    // From 0xA0 up, Latin-1 holds no control characters, so these are shown as themselves, in
    // UTF-8: 0xE9 comes out as the two bytes C3 A9.
    high += QString::fromLatin1(ToBytes(ByteRange(0xA0, 0xFF))).toStdString();
    QTest::newRow("DEL, C1 and Latin-1") << ToBytes(ByteRange(0x7F, 0xFF)) << ToBytes(high);
    // A table has no quoting, so the comma and quotes stay bare; CR and LF are escaped because a
    // raw one would break the row in two.
    QTest::newRow("CSV's own characters")
        << QByteArray("a,\"b\"\r\nc") << QByteArray("a,\"b\"\\x0d\\x0ac");
    // The name here is the five characters a, \, x, 1, b. Its backslash is doubled in the table,
    // so it cannot be mistaken for an escaped ESC byte, which is shown with a single backslash.
    QTest::newRow("backslash stays readable") << QByteArray("a\\x1b") << QByteArray("a\\\\x1b");
    // Each é takes two bytes in UTF-8, so 230 bytes of name become 460 in the cell, and none may
    // be cut.
    const QByteArray longest(230, '\xE9');
    QTest::newRow("230 bytes") << longest << QString::fromLatin1(longest).toUtf8();
}

void TestListWriters::hostileNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, tableCell);

    TextList list = DeviceListColumns();
    list.rows.push_back(DeviceListRow(Device(name.toStdString()), "lab0"));
    const QString expected = QString::fromLatin1(name);

    const QByteArray table = ToBytes(WriteTable(list));
    const QList<QByteArray> lines = table.split('\n');
    // Splitting after the last newline leaves an empty third part. A line end let through from the
    // name would add a fourth.
    QCOMPARE(lines.size(), 3); // heading, row, nothing after the last newline
    QVERIFY(lines[1].contains(tableCell));
    QVERIFY(lines[1].endsWith("  lab0"));
    // Bytes of 0x80 and up cannot be judged here, because valid UTF-8 uses 0x80 to 0xBF as
    // continuation bytes. DEL and the C1 controls are therefore looked for below, once the text is
    // decoded.
    for (const char c : table)
        QVERIFY2(static_cast<unsigned char>(c) >= 0x20 || c == '\n', "a raw control byte");
    const QString tableText = QString::fromUtf8(table);
    QVERIFY(!tableText.contains(QChar(0xFFFD))); // well-formed UTF-8
    for (const QChar c : tableText)
        QVERIFY2(c.unicode() < 0x7F || c.unicode() > 0x9F, "a raw DEL or C1 control");

    const QList<QStringList> csv = ReadCsv(ToBytes(WriteCsv(list)));
    // A CR or LF in the name must stay inside its quoted cell; if it ended the record, there would
    // be more than two.
    QCOMPARE(csv.size(), 2);
    QCOMPARE(csv[0], (QStringList{"ip", "mac", "mask", "name", "adapter"}));
    // No name in the table begins with a formula character, so the default cells carry them
    // without a mark, controls included.
    QCOMPARE(csv[1],
             (QStringList{"10.9.0.107", "02:5A:4B:00:00:07", "255.255.255.0", expected, "lab0"}));

    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(ToBytes(WriteJson(list)), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(json.isArray());
    QCOMPARE(json.array().size(), 1);
    const QJsonObject object = json.array()[0].toObject();
    QCOMPARE(object.value("name").toString(), expected);
    QCOMPARE(object.value("mac").toString(), QStringLiteral("02:5A:4B:00:00:07"));
    QCOMPARE(object.value("adapter").toString(), QStringLiteral("lab0"));
}

void TestListWriters::tableAlignsByCharacters()
{
    // "é" is two bytes of UTF-8 but one column; an escape is four columns.
    TextList list = DeviceListColumns();
    list.rows.push_back(DeviceListRow(Device("caf\xE9"), "lab0"));
    list.rows.push_back(DeviceListRow(Device("x\x1b"), "lab1"));
    list.rows.push_back(DeviceListRow(Device("plain-name"), "wan0"));
    // Decoded before measuring, so that positions count characters. In bytes, the adapter in the
    // "café" row would stand one place further right than in the others.
    const QStringList lines = QString::fromUtf8(ToBytes(WriteTable(list))).split('\n');
    QCOMPARE(lines.size(), 5);
    const qsizetype column = lines[0].indexOf(QStringLiteral("Adapter"));
    // indexOf gives -1 for text it does not find. Without this check, a missing heading and
    // missing adapters would compare as equal.
    QVERIFY(column > 0);
    QCOMPARE(lines[1].indexOf(QStringLiteral("lab0")), column);
    QCOMPARE(lines[2].indexOf(QStringLiteral("lab1")), column);
    QCOMPARE(lines[3].indexOf(QStringLiteral("wan0")), column);
    // "plain-name" is the longest cell at 10 characters, so with the gap of two blanks the 12
    // characters before the adapter are exactly this.
    QCOMPARE(lines[3].mid(column - 12, 12), QStringLiteral("plain-name  "));
}

void TestListWriters::terminalSafeText_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << QByteArray("node-1") << QByteArray("node-1");
    // C2 9B is the one character U+009B and is escaped as such, not as two bytes. The literal is
    // split because a hex escape takes in each hex digit that follows, and the b would become part
    // of it.
    QTest::newRow("C1 as UTF-8") << QByteArray("a\xC2\x9B"
                                               "b")
                                 << QByteArray("a\\x9bb");
    // The euro sign contains the byte 0x82, which is a C1 control only when read as Latin-1; as
    // part of a valid sequence it must stay.
    QTest::newRow("beyond Latin-1 kept")
        << QByteArray("\xE2\x82\xAC") << QByteArray("\xE2\x82\xAC");
    QTest::newRow("stray byte") << QByteArray("a\xFF"
                                              "b")
                                << QByteArray("a\\xffb");
    // These are the first two of the euro sign's three bytes. An incomplete sequence is no
    // character, so each byte is escaped by itself.
    QTest::newRow("cut sequence") << QByteArray("a\xE2\x82") << QByteArray("a\\xe2\\x82");
    // C0 AF spells the slash (0x2F) in two bytes where one is enough, which UTF-8 forbids. It must
    // show as bytes and not as a slash.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QByteArray("\\xc0\\xaf");
    // ED A0 80 would decode to U+D800, half of a UTF-16 pair, which is not valid in UTF-8.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("\\xed\\xa0\\x80");
}

void TestListWriters::terminalSafeText()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, shown);
    QCOMPARE(ToBytes(TerminalSafeText(utf8.toStdString())), shown);
}

void TestListWriters::csvRecord_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("record");
    // An empty field leaves nothing between its commas, and a blank inside a field needs no
    // quotes.
    QTest::newRow("plain") << QStringList{"a", "", "b c"} << QByteArray("a,,b c\r\n");
    QTest::newRow("comma") << QStringList{"a,b"} << QByteArray("\"a,b\"\r\n");
    QTest::newRow("quotes doubled")
        << QStringList{"say \"hi\""} << QByteArray("\"say \"\"hi\"\"\"\r\n");
    // A lone LF or CR is enough to need quotes. It is kept as it is inside them, while the record
    // itself ends in CRLF.
    QTest::newRow("line ends") << QStringList{"a\nb", "c\rd"}
                               << QByteArray("\"a\nb\",\"c\rd\"\r\n");
    QTest::newRow("blanks kept") << QStringList{" a "} << QByteArray(" a \r\n");
}

void TestListWriters::csvRecord()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, record);
    std::vector<std::string> values;
    for (const QString &field : fields)
        values.push_back(field.toStdString());
    QCOMPARE(ToBytes(CsvRecord(values)), record);
}

void TestListWriters::spreadsheetSafeCells_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("written"); // the CSV record of that one cell
    // The mark is put before the cell's text first and the quoting done after, so the ' stands
    // inside the outer quotes.
    QTest::newRow("equals") << QByteArray("=HYPERLINK(\"http://x.invalid\",\"cam\")")
                            << QByteArray(
                                   "\"'=HYPERLINK(\"\"http://x.invalid\"\",\"\"cam\"\")\"\r\n");
    QTest::newRow("plus") << QByteArray("+1") << QByteArray("'+1\r\n");
    QTest::newRow("minus") << QByteArray("-2+3") << QByteArray("'-2+3\r\n");
    QTest::newRow("at") << QByteArray("@SUM(1)") << QByteArray("'@SUM(1)\r\n");
    QTest::newRow("tab") << QByteArray("\tcam") << QByteArray("'\tcam\r\n");
    // A leading CR needs both treatments: the mark as a formula character and the quotes as a line
    // end. The tab above needs only the mark.
    QTest::newRow("carriage return") << QByteArray("\rcam") << QByteArray("\"'\rcam\"\r\n");
    QTest::newRow("formula character alone") << QByteArray("=") << QByteArray("'=\r\n");
    // A cell that already looks marked gets one more ', so that dropping one on reading gives '=1
    // back and not =1.
    QTest::newRow("quote before a formula character")
        << QByteArray("'=1") << QByteArray("''=1\r\n");
    QTest::newRow("quotes before a formula character")
        << QByteArray("''@x") << QByteArray("'''@x\r\n");
    // No formula character follows the quote, so nothing is added, and the reader must not take
    // this ' for a mark.
    QTest::newRow("quote before text") << QByteArray("'cam") << QByteArray("'cam\r\n");
    QTest::newRow("quote alone") << QByteArray("'") << QByteArray("'\r\n");
    QTest::newRow("formula characters inside")
        << QByteArray("cam=1-2") << QByteArray("cam=1-2\r\n");
    QTest::newRow("blank first") << QByteArray(" =1") << QByteArray(" =1\r\n");
    QTest::newRow("line feed first") << QByteArray("\n=1") << QByteArray("\"\n=1\"\r\n");
    QTest::newRow("address") << QByteArray("10.9.0.1") << QByteArray("10.9.0.1\r\n");
    QTest::newRow("empty") << QByteArray("") << QByteArray("\r\n");
}

void TestListWriters::spreadsheetSafeCells()
{
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, written);
    const std::string text = cell.toStdString();
    QCOMPARE(ToBytes(CsvRecord({text})), written);
    // In Exact mode the parser alone must give the cell back. value() yields an empty default
    // where operator[] would assert on a missing record or cell.
    QCOMPARE(ReadCsv(ToBytes(CsvRecord({text}, CsvCells::Exact))).value(0).value(0),
             QString::fromUtf8(cell));
    // Read back, the mark is dropped again and nothing else: every cell comes back exactly.
    QCOMPARE(ToBytes(SpreadsheetCellText(ReadCsv(written).value(0).value(0).toStdString())), cell);
}

void TestListWriters::formulaNamesInEveryFormat()
{
    TextList list = DeviceListColumns();
    // The adapter begins with a minus, to show that the mark goes on other cells than the name
    // too.
    list.rows.push_back(DeviceListRow(Device("@SUM(1)"), "-lab0"));
    const QStringList safe{"10.9.0.107", "02:5A:4B:00:00:07", "255.255.255.0", "'@SUM(1)",
                           "'-lab0"};
    QCOMPARE(ReadCsv(ToBytes(WriteList(list, ListFormat::Csv))).value(1), safe);
    const QStringList exact{"10.9.0.107", "02:5A:4B:00:00:07", "255.255.255.0", "@SUM(1)", "-lab0"};
    QCOMPARE(ReadCsv(ToBytes(WriteList(list, ListFormat::Csv, CsvCells::Exact))).value(1), exact);
    // The table and JSON are for people and programs, not spreadsheets: exact either way.
    for (const CsvCells cells : {CsvCells::SpreadsheetSafe, CsvCells::Exact}) {
        const QJsonDocument json =
            QJsonDocument::fromJson(ToBytes(WriteList(list, ListFormat::Json, cells)));
        QCOMPARE(json.array().at(0).toObject().value("name").toString(), QStringLiteral("@SUM(1)"));
        const QByteArray table = ToBytes(WriteList(list, ListFormat::Table, cells));
        const QByteArray row = table.split('\n').value(1);
        // Two blanks part the columns and the adapter ends the line, so these checks find the
        // cells unchanged; the last one rules out a mark anywhere in the row.
        QVERIFY(row.contains("  @SUM(1)  ") && row.endsWith("  -lab0") && !row.contains('\''));
    }
}

void TestListWriters::streamedJsonIsTheWholeArray_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArray>("name");
    // Row is not called at all here, and the result must still be a complete document, [] and a
    // newline.
    QTest::newRow("no rows") << 0 << QByteArray();
    QTest::newRow("plain") << 3 << QByteArray("press-1");
    QTest::newRow("quote, backslash, controls") << 2 << QByteArray("a\"b\\c\x01\x1f\x7f\t\n");
    QTest::newRow("no UTF-8") << 2 << QByteArray("caf\xe9\xff\xc3");
    // The length 9 is given because the array would otherwise end at the zero byte, before the x.
    QTest::newRow("UTF-8 and a zero byte") << 1 << QByteArray("M\xc3\xbcller\0x", 9);
}

void TestListWriters::streamedJsonIsTheWholeArray()
{
    QFETCH(int, rows);
    QFETCH(QByteArray, name);
    TextList list;
    // A row's cells follow the order of these keys. The cell under a boolean key holds the text
    // "true" or "false" and is written as a JSON boolean, without quotes.
    list.keys = {"name", "ip", "online"};
    list.booleanKeys = {"online"};
    for (int i = 0; i < rows; ++i)
        list.rows.push_back(
            {name.toStdString(), "10.9.0." + std::to_string(i), i % 2 == 0 ? "true" : "false"});
    // What one document of the whole list writes, as the lists were written before they were
    // streamed: the programs that read them see the same bytes.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto &row : list.rows)
        array.push_back({{"name", row[0]}, {"ip", row[1]}, {"online", row[2] == "true"}});
    // Two blanks of indent, non-ASCII characters left as they are, and U+FFFD in place of bytes
    // that are no UTF-8; with the default strict handler, dump would throw on the "no UTF-8" row.
    const std::string whole =
        array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::ostringstream streamed;
    ListStream stream(list, ListFormat::Json, streamed);
    for (const auto &row : list.rows)
        QVERIFY(stream.Row(row));
    QVERIFY(stream.Finish());
    QCOMPARE(ToBytes(streamed.str()), ToBytes(whole));
    QCOMPARE(ToBytes(WriteJson(list)), ToBytes(whole));
}

void TestListWriters::streamedTableWidensWhereARowNeedsIt()
{
    TextList list;
    list.titles = {"Name", "IP"};
    list.rows = {{"a", "10.9.0.1"},
                 {"bb", "10.9.0.2"},
                 {"a-much-longer-name", "10.9.0.3"},
                 {"c", "10.9.0.4"}};
    // tableRows is how many rows the stream may hold back to measure the columns. With 2, the
    // widest of "Name", "a" and "bb" is 4, so the addresses start at column 6; the 18 characters
    // of the third name move them to 20 from there on.
    const auto streamed = [&](std::size_t tableRows) {
        std::ostringstream out;
        ListStream stream(list, ListFormat::Table, out, CsvCells::SpreadsheetSafe, tableRows);
        for (const auto &row : list.rows)
            stream.Row(row);
        stream.Finish();
        // Taken after Finish, because rows held back for measuring may not be written before it.
        return out.str();
    };
    // A list within the rows held is the whole table's.
    QCOMPARE(ToBytes(streamed(4)), ToBytes(WriteTable(list)));
    // Past them, the columns are as wide as the held rows need, and widen from the row that
    // needs more on: no cell is cut and every later row lines up with it.
    QCOMPARE(ToBytes(streamed(2)), QByteArray("Name  IP\n"
                                              "a     10.9.0.1\n"
                                              "bb    10.9.0.2\n"
                                              "a-much-longer-name  10.9.0.3\n"
                                              "c                   10.9.0.4\n"));
}

void TestListWriters::streamStopsWhenTheOutputFails()
{
    TextList list;
    list.keys = {"name"};
    for (const ListFormat format : {ListFormat::Csv, ListFormat::Json, ListFormat::Table}) {
        // A new output for each format, because badbit stays set once it is raised.
        std::ostringstream out;
        // With 0 rows held, the table too has to write each row as it comes, so its second Row
        // meets the failed output like the other formats.
        ListStream stream(list, format, out, CsvCells::SpreadsheetSafe, 0);
        QVERIFY(stream.Row({"press-1"}));
        out.setstate(std::ios::badbit); // as a full disk or a closed pipe leaves it
        QVERIFY(!stream.Row({"press-2"}));
        QVERIFY(!stream.Finish());
    }
}

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestListWriters)
#include "tst_listwriters.moc"
