// Batch files as technicians and spreadsheets write them: the rows that can run are read
// exactly, every other row is reported with the line it starts on, and none stops the rest.
#include <QtTest>

#include <string>

#include "commission/devicelist.h"
#include "commission/listwriters.h"
#include "commission/planfile.h"

using namespace zendrika;

// Two stages are tested. CheckPlanText and PlanTextReader judge a text as a whole and name the
// first line that makes it no plan, the one from a complete string and the other from pieces.
// ReadPlan then turns rows into entries, where a bad row carries its own error and leaves the
// others usable. The device list written by WriteCsv is also read back, which ties the reader to
// the writer's column names and formula marks.
class TestPlanFile : public QObject
{
    Q_OBJECT
private slots:
    void readsFleetFile();
    void reportsBadRows_data();
    void reportsBadRows();
    void readsColumnsByHeader_data();
    void readsColumnsByHeader();
    void repeatsOnlyWhenAllowed();
    void readsBackTheDeviceListWritten();
    void readsEveryLineEnding_data();
    void readsEveryLineEnding();
    void refusesWhatIsNoPlan_data();
    void refusesWhatIsNoPlan();
    void refusesAStreamWithoutEnd_data();
    void refusesAStreamWithoutEnd();
};

void TestPlanFile::readsFleetFile()
{
    // A spreadsheet's export: byte-order mark, header, CRLF, a quoted name holding a comma and
    // doubled quotes; a hand edit's comment, blank lines and blanks.
    const std::string text = "\xEF\xBB\xBF"
                             "mac,ip,mask,name\r\n"
                             "# line 2: press shop\r\n"
                             "02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,press-1\r\n"
                             "\r\n"
                             "  02-5a-4b-00-00-02 , 10.9.0.52 ,255.255.0.0,\"a, \"\"b\"\"\"\r\n"
                             "   \t\r\n"
                             "02:5A:4B:00:00:03,10.9.0.53,255.255.255.128\r\n"
                             "02:5A:4B:00:00:04,10.9.0.54,255.255.255.0,\r\n"
                             "02:5A:4B:00:00:05,10.9.0.55,255.255.255.0,caf\xC3\xA9";
    // The second argument says whether a MAC may be listed more than once; false makes the later
    // row an error.
    const std::vector<PlanEntry> entries = ReadPlan(text, false);
    // The header, the comment, the empty line and the line of blanks and a tab give no entries,
    // which leaves five of the nine lines.
    QCOMPARE(entries.size(), std::size_t{5});
    for (const PlanEntry &entry : entries)
        QVERIFY2(entry.error.empty(), entry.error.c_str());

    // Lines are counted from 1 in the file as it stands, skipped ones included, so that the number
    // matches what an editor shows: header 1, comment 2, this row 3.
    QCOMPARE(entries[0].line, 3);
    QCOMPARE(entries[0].mac, (std::array<std::uint8_t, 6>{0x02, 0x5A, 0x4B, 0, 0, 1}));
    QCOMPARE(entries[0].address, (std::array<std::uint8_t, 4>{10, 9, 0, 51}));
    QCOMPARE(entries[0].hostName, std::string("press-1"));

    // This row has a MAC in lower case with dashes, and blanks around its first two fields; all
    // are accepted. In the quoted name, the comma is text and each doubled quote stands for one.
    QCOMPARE(entries[1].line, 5);
    QCOMPARE(entries[1].mac, (std::array<std::uint8_t, 6>{0x02, 0x5A, 0x4B, 0, 0, 2}));
    QCOMPARE(entries[1].mask, (std::array<std::uint8_t, 4>{255, 255, 0, 0}));
    QCOMPARE(entries[1].hostName, std::string("a, \"b\""));

    QCOMPARE(entries[2].line, 7);
    QVERIFY(!entries[2].hasHostName);
    QCOMPARE(entries[2].mask, (std::array<std::uint8_t, 4>{255, 255, 255, 128}));
    QCOMPARE(entries[3].line, 8);
    QVERIFY(!entries[3].hasHostName); // an empty name keeps the device's own
    QCOMPARE(entries[4].line, 9);
    // The file holds é as the UTF-8 bytes C3 A9, and the entry holds it as the single byte E9.
    QCOMPARE(entries[4].hostName, std::string("caf\xE9")); // sent as Latin-1
}

void TestPlanFile::reportsBadRows_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("badLines");
    QTest::addColumn<QString>("message");
    // A row meant to be good ends in the name "ok", and reportsBadRows counts those endings to
    // know how many rows must come through without an error.
    const QByteArray good = "02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,ok\n";
    const QByteArray good2 = "02:5A:4B:00:00:09,10.9.0.59,255.255.255.0,ok\n";
    QTest::newRow("invalid mask") << QByteArray(good + "02:5A:4B:00:00:02,10.9.0.52,255.0.255.0\n" +
                                                good2)
                                  << QList<int>{2} << "not contiguous";
    QTest::newRow("bad MAC after a comment")
        << QByteArray("# fleet\n" + good + "02:5A:4B:00:00,10.9.0.52,255.255.255.0\n")
        << QList<int>{3} << "MAC";
    QTest::newRow("too few fields") << QByteArray(good + "02:5A:4B:00:00:02,10.9.0.52\n" + good2)
                                    << QList<int>{2} << "found 2 fields";
    QTest::newRow("too many fields")
        << QByteArray(good + "02:5A:4B:00:00:02,10.9.0.52,255.255.255.0,n,extra\n") << QList<int>{2}
        << "found 5 fields";
    QTest::newRow("quoted name with a line end")
        << QByteArray(good + "02:5A:4B:00:00:02,10.9.0.52,255.255.255.0,\"a\nb\"\n" + good2)
        << QList<int>{2} << "control character";
    QTest::newRow("line numbers count a quoted line end")
        << QByteArray("\"02:5A:4B:00:00:02\n\",10.9.0.52,255.255.255.0\n" + good +
                      "02:5A:4B:00:00:02,10.9.0.52,255.255.255.1\n")
        << QList<int>{1, 4} << "";
    QTest::newRow("unclosed quote") << QByteArray(good + "02:5A:4B:00:00:02,1.2.3.4,255.0.0.0,\"x")
                                    << QList<int>{2} << "not closed";
    QTest::newRow("text after a quote")
        << QByteArray(good + "02:5A:4B:00:00:02,\"10.9.0.52\"x,255.255.255.0\n") << QList<int>{2}
        << "follows a quoted field";
    // One character over the 230 that a name may have.
    QTest::newRow("name too long")
        << QByteArray(good + "02:5A:4B:00:00:02,10.9.0.52,255.255.255.0," + QByteArray(231, 'n') +
                      "\n")
        << QList<int>{2} << "230";
    // A request to a group MAC may reach every device.
    QTest::newRow("group and empty MACs")
        << QByteArray(good + "FF:FF:FF:FF:FF:FF,10.9.0.52,255.255.255.0\n" +
                      "01:00:5e:00:00:fb,10.9.0.53,255.255.255.0\n" +
                      "00:00:00:00:00:00,10.9.0.54,255.255.255.0\n")
        << QList<int>{2, 3, 4} << "no device's own";
    // Column names are a header only ahead of the rows. Here they are read as a row, and "mac"
    // fails as a MAC.
    QTest::newRow("header later is a row")
        << QByteArray(good + "mac,ip,mask,name\n") << QList<int>{2} << "MAC";
    // The MAC is compared by value, so dashes and lower case do not hide the repeat. The first
    // listing stays good, and the error names its line.
    QTest::newRow("a MAC listed twice: the later row")
        << QByteArray(good + "02:5A:4B:00:00:02,10.9.0.52,255.255.255.0,ok\n" +
                      "02-5a-4b-00-00-01,10.9.0.61,255.255.255.0\n")
        << QList<int>{3} << "listed on line 1 already";
    QTest::newRow("a row the header's columns do not fit")
        << QByteArray("ip,mac,mask,adapter,name\n"
                      "10.9.0.51,02:5A:4B:00:00:01,255.255.255.0,lab0,ok\n"
                      "10.9.0.52,02:5A:4B:00:00:02,255.255.255.0,lab0,n,x\n"
                      "10.9.0.53,02:5A:4B:00:00:03\n")
        << QList<int>{3, 4} << "the header names 5 columns but the row has";
}

void TestPlanFile::reportsBadRows()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, badLines);
    QFETCH(QString, message);
    QList<int> reported;
    int good = 0;
    for (const PlanEntry &entry : ReadPlan(text.toStdString(), false)) {
        if (entry.error.empty()) {
            ++good;
            continue;
        }
        // The entries come in the order of the file, so the collected line numbers can be compared
        // with the expected list as they are.
        reported << entry.line;
        QVERIFY2(QString::fromStdString(entry.error).contains(message), entry.error.c_str());
    }
    QCOMPARE(reported, badLines);
    // Counting the good rows too makes sure that a bad row neither swallows its neighbours nor
    // takes them out of the result.
    QCOMPARE(good, static_cast<int>(text.count(",ok\n")));
}

void TestPlanFile::readsColumnsByHeader_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("name"); // of the one row; empty: keeps the device's own

    // The address comes before the MAC here, the reverse of the order used without a header, so
    // these rows can only be read by following the header.
    const QByteArray row = "10.9.0.51,02:5A:4B:00:00:01,255.255.255.0";
    // clang-format off
    QTest::newRow("a device list saved as CSV, edited")
        << QByteArray("\xEF\xBB\xBFip,mac,mask,name,adapter\r\n" + row + ",press-1,lab0\r\n") << "press-1";
    QTest::newRow("upper case") << QByteArray("IP,MAC,MASK,NAME\n" + row + ",press-1\n") << "press-1";
    // The titles shown to people are accepted as well as the short keys, and the adapter column is
    // passed over.
    QTest::newRow("the window's column titles")
        << QByteArray("IP Address,MAC Address,Subnet Mask,Host Name,Adapter\n" + row + ",press-1,lab0\n")
        << "press-1";
    QTest::newRow("quoted names, mixed case")
        << QByteArray("\"Ip\",\"Mac\",\"Mask\"\n" + row + "\n") << "";
    QTest::newRow("no name column") << QByteArray("ip,mac,mask,adapter\n" + row + ",lab0\n") << "";
    QTest::newRow("name first, unknown columns between")
        << QByteArray("name,ip,seen,mac,mask\npress-1,10.9.0.51,x,02:5A:4B:00:00:01,255.255.255.0\n")
        << "press-1";
    // A list this program wrote marks formula-like names with a ' that is no part of the name.
    QTest::newRow("a formula name, marked") << QByteArray("ip,mac,mask,name\n" + row + ",'=1+2\n")
                                            << "=1+2";
    // The CSV quotes are taken off first and the mark after them, so a quoted cell loses its ' as
    // well.
    QTest::newRow("a marked name, quoted") << QByteArray("ip,mac,mask,name\n" + row + ",\"'@SUM(1)\"\n")
                                           << "@SUM(1)";
    // Only one ' is the mark. The second is part of the name and must stay: ''-2+3 gives '-2+3.
    QTest::newRow("a marked name that begins with '")
        << QByteArray("ip,mac,mask,name\n" + row + ",''-2+3\n") << "'-2+3";
    QTest::newRow("a ' before other text is the name's")
        << QByteArray("ip,mac,mask,name\n" + row + ",'press-1\n") << "'press-1";
    QTest::newRow("without a header too") << QByteArray("# mac,ip,mask,name\n02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,'+5\n")
                                          << "+5";
    // clang-format on
}

void TestPlanFile::readsColumnsByHeader()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, name);
    const std::vector<PlanEntry> entries = ReadPlan(text.toStdString(), false);
    QCOMPARE(entries.size(), std::size_t{1});
    QVERIFY2(entries[0].error.empty(), entries[0].error.c_str());
    QCOMPARE(entries[0].line, 2);
    QCOMPARE(entries[0].mac, (std::array<std::uint8_t, 6>{0x02, 0x5A, 0x4B, 0, 0, 1}));
    QCOMPARE(entries[0].address, (std::array<std::uint8_t, 4>{10, 9, 0, 51}));
    QCOMPARE(entries[0].mask, (std::array<std::uint8_t, 4>{255, 255, 255, 0}));
    // A missing name column and an empty name both leave hasHostName false, so that the device
    // keeps its own name.
    QCOMPARE(entries[0].hasHostName, !name.isEmpty());
    QCOMPARE(QString::fromStdString(entries[0].hostName), name);
}

void TestPlanFile::repeatsOnlyWhenAllowed()
{
    // A MAC repeated after a row that cannot run is a first listing; allowed repeats all run.
    const std::string text = "02:5A:4B:00:00:01,10.9.0.51,255.0.255.0\n"
                             "02:5A:4B:00:00:01,10.9.0.51,255.255.255.0\n"
                             "02:5A:4B:00:00:01,10.9.0.52,255.255.255.0\n";
    const std::vector<PlanEntry> strict = ReadPlan(text, false);
    QCOMPARE(strict.size(), std::size_t{3});
    QVERIFY(!strict[0].error.empty());
    QVERIFY2(strict[1].error.empty(), strict[1].error.c_str());
    QVERIFY(QString::fromStdString(strict[2].error).contains("line 2"));
    const std::vector<PlanEntry> allowed = ReadPlan(text, true);
    QVERIFY(allowed[1].error.empty() && allowed[2].error.empty());
}

void TestPlanFile::readsBackTheDeviceListWritten()
{
    // The window's Save List and search --format csv, fed back: each name arrives exactly as the
    // device reported it, whatever the writer did to keep a spreadsheet from running it.
    const std::vector<std::string> names{"=HYPERLINK(\"http://x.invalid\")",
                                         "+1",
                                         "-2+3",
                                         "@SUM(1)",
                                         "'=1",
                                         "''@x",
                                         "'press",
                                         "a, \"b\"",
                                         "plain"};
    zendrika::TextList list = zendrika::DeviceListColumns();
    for (std::size_t i = 0; i < names.size(); ++i) {
        zendrika::DeviceRecord device;
        // Each device gets its own MAC, 01 to 09 in the last byte, because ReadPlan is called
        // without repeats allowed and would otherwise report the later rows.
        device.mac = {0x02, 0x5A, 0x4B, 0, 0, static_cast<std::uint8_t>(i + 1)};
        device.address = {10, 9, 0, static_cast<std::uint8_t>(51 + i)};
        device.mask = {255, 255, 255, 0};
        device.hostName = names[i];
        list.rows.push_back(zendrika::DeviceListRow(device, "lab0"));
    }
    // The written list has the address ahead of the MAC, so reading it depends on the header that
    // WriteCsv puts first. The reader drops the one ' the writer added: =HYPERLINK travels as
    // '=HYPERLINK, while 'press travels as it is.
    const std::vector<PlanEntry> entries = ReadPlan(zendrika::WriteCsv(list), false);
    QCOMPARE(entries.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        QVERIFY2(entries[i].error.empty(), entries[i].error.c_str());
        QCOMPARE(entries[i].hostName, names[i]);
    }
}

void TestPlanFile::readsEveryLineEnding_data()
{
    // The line ends after each of the six lines of one file: a comment, a row, a blank line, a
    // row with too few fields, a comment, a row.
    QTest::addColumn<QStringList>("ends");
    QTest::newRow("LF") << QStringList{"\n", "\n", "\n", "\n", "\n", "\n"};
    QTest::newRow("CRLF") << QStringList{"\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n"};
    QTest::newRow("CR, as old spreadsheets export")
        << QStringList{"\r", "\r", "\r", "\r", "\r", "\r"};
    // A last line without an end is still a row.
    QTest::newRow("CR, the last line without an end")
        << QStringList{"\r", "\r", "\r", "\r", "\r", ""};
    // The kinds are mixed within one file, so the reader cannot settle on the first line end it
    // meets. A CRLF must count as one end, or the later line numbers would be too high.
    QTest::newRow("mixed") << QStringList{"\r", "\n", "\r\n", "\r", "\n", "\r\n"};
    QTest::newRow("LF and CR taking turns") << QStringList{"\n", "\r", "\r\n", "\n", "\r", "\n"};
}

void TestPlanFile::readsEveryLineEnding()
{
    QFETCH(QStringList, ends);
    const QStringList lines{"# cabinet 2",
                            "02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,a",
                            "  ",
                            "02:5A:4B:00:00:02,10.9.0.52",
                            "# the last one",
                            "02:5A:4B:00:00:03,10.9.0.53,255.255.255.0,c"};
    std::string text;
    for (int i = 0; i < lines.size(); ++i)
        text += (lines[i] + ends[i]).toStdString();

    // Collects the lines that give no entry. The three entries, two comments and one blank line
    // account for all six lines.
    PlanLines unread;
    const std::vector<PlanEntry> entries = ReadPlan(text, false, &unread);
    QCOMPARE(entries.size(), std::size_t{3});
    QCOMPARE(entries[0].line, 2);
    QVERIFY2(entries[0].error.empty(), entries[0].error.c_str());
    QCOMPARE(entries[0].hostName, std::string("a"));
    QCOMPARE(entries[1].line, 4);
    // The short row stays an entry with an error, and the rows before and after it are read,
    // whichever line ends surround it.
    QVERIFY(QString::fromStdString(entries[1].error).contains("found 2 fields"));
    QCOMPARE(entries[2].line, 6);
    QVERIFY2(entries[2].error.empty(), entries[2].error.c_str());
    QCOMPARE(entries[2].hostName, std::string("c"));
    QCOMPARE(unread.comments, std::size_t{2});
    QCOMPARE(unread.blanks, std::size_t{1});
    QVERIFY(!unread.header);
}

void TestPlanFile::refusesWhatIsNoPlan_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line"); // 0: the text may be read
    QTest::addColumn<QString>("reason");

    const QByteArray row = "02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,press-1\n";
    QTest::newRow("a plan") << "mac,ip,mask\n" + row << 0 << QString();
    QTest::newRow("rows without a header") << row + row << 0 << QString();
    // One typo in a MAC is that row's error, read and reported by ReadPlan.
    QTest::newRow("a row with a bad MAC among good ones")
        << "02:5A:4B:00:00:0G,10.9.0.50,255.255.255.0\n" + row << 0 << QString();
    // The length 8 is needed because the bytes include zeros, at which the array would otherwise
    // stop.
    QTest::newRow("a spreadsheet's binary file")
        << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) << 1 << "no text";
    // One zero byte in otherwise readable text is named as a control character on its own line,
    // unlike the binary file above, which is refused as no text.
    QTest::newRow("a NUL on line 3")
        << row + row + QByteArray("02:5A\0", 6) << 3 << "control character";
    // The limit counts the line without its end: 4097 is refused here, and the next case passes
    // with exactly 4096 and a newline after them.
    QTest::newRow("a line of 4097 bytes") << row + QByteArray(4097, 'x') + "\n"
                                          << 2 << "bytes long; a plan's lines hold at most 4096";
    // A valid row, filled up with blanks to 4096 bytes, so that length is the only thing that
    // could have it refused.
    QTest::newRow("a line of 4096 bytes")
        << row + row.left(row.size() - 1) + QByteArray(4096 - (row.size() - 1), ' ') + "\n"
        << 0 << QString();
    // These names resemble the known columns but match none, so the reason lists all three that a
    // plan must have.
    QTest::newRow("no mac column")
        << QByteArray("address,netmask,hostname\n10.9.0.51,255.255.255.0,press-1\n") << 1
        << "lacks mac, ip, mask";
    // Which of the two is the address nobody can tell.
    QTest::newRow("two ip columns")
        << QByteArray(
               "# plan\nmac,ip,mask,ip\n02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,10.9.0.61\n")
        << 2 << "names the ip column twice (columns 2 and 4)";
    // The key and the title mean the same column, so using both is a repeat although the words
    // differ.
    QTest::newRow("mac by key and by title")
        << QByteArray("MAC Address,ip,mask,mac\n02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,x\n") << 1
        << "names the mac column twice";
    // No value is taken from the adapter column, so a second one leaves nothing undecided and the
    // text may be read.
    QTest::newRow("an unread column twice")
        << QByteArray(
               "mac,ip,mask,adapter,adapter\n02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,a,b\n")
        << 0 << QString();
    QTest::newRow("a header without its mask")
        << QByteArray("mac,ip,name\n10.9.0.51,255.255.255.0,press-1\n") << 1 << "lacks mask";
    QByteArray many = "# a comment line\nmac,ip,mask\n";
    for (int i = 0; i <= 65536; ++i)
        many += row;
    QTest::newRow("65,537 rows") << many << 65539 << "at most 65536 rows";
    // Taking the last row off leaves exactly the 65,536 allowed.
    many.chop(row.size());
    QTest::newRow("65,536 rows") << many << 0 << QString();
    // A quoted name over two lines is one row; a quote in a comment opens nothing.
    many += "# \"a quote\n02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,\"press\n1\"\n";
    QTest::newRow("row 65,537 over two lines") << many << 65540 << "at most 65536 rows";
}

void TestPlanFile::refusesWhatIsNoPlan()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, reason);

    const auto problem = CheckPlanText(text.toStdString());
    // Lines count from 1, so 0 can stand for no problem.
    QCOMPARE(problem ? problem->line : 0, line);
    if (problem)
        QVERIFY2(QString::fromStdString(problem->reason).contains(reason), problem->reason.c_str());

    // Read as a stream, in pieces that split lines and line ends, the same line is named.
    PlanTextReader reader;
    std::optional<PlanTextProblem> streamed;
    // Seven bytes at a time, stopping at the first refusal. The last piece is whatever is left,
    // which the min keeps within the text.
    for (qsizetype at = 0; at < text.size() && !streamed; at += 7)
        streamed = reader.Add(
            std::string_view(text.constData() + at,
                             static_cast<std::size_t>(std::min<qsizetype>(7, text.size() - at))));
    // Called only if no piece was refused, to let the reader judge what it can tell only once the
    // text has ended, such as a last line without a line end.
    if (!streamed)
        streamed = reader.Finish();
    QCOMPARE(streamed ? streamed->line : 0, line);
    if (streamed)
        QVERIFY2(QString::fromStdString(streamed->reason).contains(reason),
                 streamed->reason.c_str());
    else
        QCOMPARE(QByteArray::fromStdString(reader.Text()), text);
}

void TestPlanFile::refusesAStreamWithoutEnd_data()
{
    QTest::addColumn<QByteArray>("piece"); // fed again and again
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");

    QTest::newRow("zeros") << QByteArray(4096, '\0') << 1 << "control character";
    // The first piece fills the line to its limit and the second goes over it. The line has not
    // ended, so its full length is unknown and the reason says "over 4096".
    QTest::newRow("one line") << QByteArray(4096, 'a') << 1 << "over 4096 bytes long";
    QTest::newRow("rows") << QByteArray("02:BB:00:00:00:01,10.9.0.141,255.255.255.0\n") << 65537
                          << "at most 65536 rows";
    // Lines that are no rows are bounded by the size.
    QTest::newRow("blank lines") << QByteArray(4096, '\n') << 16 * 1024 * 1024 + 1 << "16 MiB";
    QTest::newRow("comments") << QByteArray("# more\n") << 16 * 1024 * 1024 / 7 + 1 << "16 MiB";
}

void TestPlanFile::refusesAStreamWithoutEnd()
{
    QFETCH(QByteArray, piece);
    QFETCH(int, line);
    QFETCH(QString, reason);
    PlanTextReader reader;
    std::optional<PlanTextProblem> problem;
    std::size_t fed = 0;
    // The bound on the bytes fed ends the loop even if the reader refuses nothing; the check after
    // it then fails the test instead of letting it run on.
    while (!problem && fed <= 2 * MaxPlanBytes) {
        problem =
            reader.Add(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())));
        fed += static_cast<std::size_t>(piece.size());
    }
    QVERIFY(problem);
    QCOMPARE(problem->line, line);
    QVERIFY2(QString::fromStdString(problem->reason).contains(reason), problem->reason.c_str());
    // The reader may not store more than the limit, however much it is fed before it refuses.
    QVERIFY(reader.Text().size() <= MaxPlanBytes);
    QCOMPARE(reader.Add("more")->line, line); // nothing more is taken
}

QTEST_GUILESS_MAIN(TestPlanFile)
#include "tst_planfile.moc"
