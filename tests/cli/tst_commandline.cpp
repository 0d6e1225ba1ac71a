// The command line as a script writes it: every mistake stops with a message naming it and the
// usage exit code before anything is sent, and what is accepted is read exactly.
#include <QtTest>

#include <string>
#include <vector>

#include "cli/commandline.h"

using namespace zendrika;
using namespace zendrika::cli;

namespace {

// Turns argument lists into the argc and argv that ParseCommandLine takes, with "zendrika-cli" as
// argv[0], and checks what comes back without starting a process or sending anything. Each test
// goes through Parse, then looks first at exitCode: a value means the program would stop there,
// with 0 for help and version or the usage code for a mistake, and no value means the invocation
// is filled in and may be read. The larger tests take their cases from a paired _data method,
// whose column names and types must match what the test fetches.
ParsedCommandLine Parse(const QStringList &arguments)
{
    // Owns the bytes that argv points into. toStdString gives UTF-8, so a character such as U+00E9
    // goes in as two bytes, just as a UTF-8 terminal would pass it.
    std::vector<std::string> storage{"zendrika-cli"};
    for (const QString &argument : arguments)
        storage.push_back(argument.toStdString());
    // The pointers are taken in a second loop, once storage is complete: another push_back could
    // reallocate the vector and leave earlier c_str() pointers dangling.
    std::vector<const char *> argv;
    for (const std::string &argument : storage)
        argv.push_back(argument.c_str());
    // argv ends without a null pointer, so the count is what bounds it. Both vectors last until
    // the call returns.
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only fills the
// table for the slot of the same name, which then runs once per row. Renaming one of a pair
// without the other breaks that link.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void refusesBadCommandLine_data();
    void refusesBadCommandLine();
    void readsSet_data();
    void readsSet();
    void readsSearchBatchAndFree();
    void readsAssign();
    void readsExecsProgramWhole();
    void readsTheReportsPeriod_data();
    void readsTheReportsPeriod();
    void readsTheRecordsOptions_data();
    void readsTheRecordsOptions();
    void helpAndVersion();
};

// One row per mistake: the arguments, and a piece of text the error must contain. The piece is
// usually the offending option or value, so that the user can find it in a long command line.
void TestCommandLine::refusesBadCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Well-formed values shared by the rows below, so that a row using them is refused for its one
    // bad part and not for a second mistake.
    const QString mac = QStringLiteral("02:5A:4B:00:00:01");
    const QString ip = QStringLiteral("10.9.0.50");
    const QString mask = QStringLiteral("255.255.255.0");
    QTest::newRow("no command") << QStringList{} << "name a command";
    QTest::newRow("unknown command") << QStringList{"serach"} << "unknown command \"serach\"";
    QTest::newRow("unknown option") << QStringList{"search", "--timeout", "2"} << "--timeout";
    QTest::newRow("unknown format") << QStringList{"search", "--format", "xml"} << "xml";
    QTest::newRow("wait zero") << QStringList{"search", "--wait", "0"} << "--wait";
    // A number followed by other text is refused as a whole, not read as 1.5 with the rest
    // dropped.
    QTest::newRow("wait not a number") << QStringList{"search", "--wait", "1.5s"} << "--wait";
    // This is a valid number in exponent form, so it is the upper bound that refuses it and not
    // the number's syntax.
    QTest::newRow("wait too long") << QStringList{"search", "--wait", "1e9"} << "--wait";
    QTest::newRow("adapter without name") << QStringList{"search", "--adapter"} << "--adapter";
    QTest::newRow("none outstanding")
        << QStringList{"batch", "plan.csv", "--outstanding", "0"} << "--outstanding";
    // With the row above, this holds both ends of the range: 0 and 257 are refused, while
    // readsAssign shows 64 being accepted.
    QTest::newRow("more outstanding than the limit")
        << QStringList{"batch", "plan.csv", "--outstanding", "257"} << "--outstanding";
    QTest::newRow("set without mask") << QStringList{"set", mac, ip} << "MASK";
    // set takes a MAC, an address, a mask and at most one name. Here "n" is the name and "x" is
    // one field too many.
    QTest::newRow("set with extra field") << QStringList{"set", mac, ip, mask, "n", "x"} << "x";
    QTest::newRow("MAC of five pairs") << QStringList{"set", "02:5A:4B:00:01", ip, mask} << "MAC";
    // Colons or dashes may separate the pairs, as readsSet_data shows, but one MAC has to keep to
    // one of them.
    QTest::newRow("MAC with mixed separators")
        << QStringList{"set", "02:5A-4B:00:00:01", ip, mask} << "MAC";
    QTest::newRow("MAC not hex") << QStringList{"set", "02:5G:4B:00:00:01", ip, mask} << "MAC";
    QTest::newRow("address octet 256") << QStringList{"set", mac, "10.9.0.256", mask} << "IP";
    QTest::newRow("address of three octets") << QStringList{"set", mac, "10.9.0", mask} << "IP";
    QTest::newRow("address of five octets") << QStringList{"set", mac, "10.9.0.1.2", mask} << "IP";
    // The sign has its own row because common number parsers take "+0" as 0; an octet here must be
    // digits alone.
    QTest::newRow("address with sign") << QStringList{"set", mac, "10.9.+0.1", mask} << "IP";
    QTest::newRow("mask not contiguous")
        << QStringList{"set", mac, ip, "255.0.255.0"} << "not contiguous";
    // 253 is 11111101 in binary, a zero with a one after it. The break lies inside an octet, so a
    // check that only compared whole octets with 255 and 0 would miss it.
    QTest::newRow("mask with a hole in the last octet")
        << QStringList{"set", mac, ip, "255.255.255.253"} << "not contiguous";
    // The same rule as a plan's mask: a device's mask of 0.0.0.0 is no subnet.
    QTest::newRow("mask of no ones") << QStringList{"set", mac, ip, "0.0.0.0"} << "no subnet";
    QTest::newRow("name with a control character")
        << QStringList{"set", mac, ip, mask, "cam\t1"} << "control character";
    // 0x9B lies in the second control range, 0x80 to 0x9F. It fits in Latin-1, so the Latin-1 rule
    // alone would let it through.
    QTest::newRow("name with a C1 control")
        << QStringList{"set", mac, ip, mask, QString(QChar(0x9B))} << "control character";
    // U+20AC is above 0xFF, the last code point of Latin-1, so the name cannot be written with one
    // byte per character.
    QTest::newRow("name beyond Latin-1")
        << QStringList{"set", mac, ip, mask, QString::fromUtf8("cam\u20AC")} << "Latin-1";
    // One character over the limit that readsSet_data accepts. The limit counts characters: these
    // 231 are 462 bytes of UTF-8, and the accepted 230 are already 460.
    QTest::newRow("name of 231 characters")
        << QStringList{"set", mac, ip, mask, QString(231, QChar(0xE9))} << "230";
    QTest::newRow("batch without file") << QStringList{"batch"} << "FILE";
    QTest::newRow("adapters with an argument") << QStringList{"adapters", "lab0"} << "lab0";
    QTest::newRow("reconfigure on search")
        << QStringList{"search", "--reconfigure"} << "--reconfigure";
    // An assign that lacks nothing but its devices. It is const, so the rows that add to it first
    // copy it with QStringList(range); << would otherwise append to the shared list.
    const QStringList range{"assign", "--from", "10.9.0.20", "--mask", "255.255.255.0"};
    // assign never falls back to a default set of devices: with neither a MAC nor
    // --all-unconfigured it stops, and the message names the option that would select them all.
    QTest::newRow("assign to no device") << range << "--all-unconfigured";
    QTest::newRow("assign to all and to some")
        << (QStringList(range) << "--all-unconfigured" << mac) << "excludes";
    QTest::newRow("assign without first address")
        << QStringList{"assign", "--mask", "255.255.255.0", "--all-unconfigured"} << "--from";
    // A request to a group MAC may reach every device.
    QTest::newRow("set to the broadcast MAC")
        << QStringList{"set", "FF:FF:FF:FF:FF:FF", "10.9.0.50", "255.255.255.0"}
        << "is the broadcast address, no device's own";
    // The lowest bit of the first octet marks a group address: it is set in 01 and clear in the 02
    // of the devices' MACs used here.
    QTest::newRow("assign to a multicast MAC")
        << (QStringList(range) << "01:00:5E:00:00:01") << "is a multicast address";
    // All zeros has the group bit clear, so the multicast rule does not cover it and it needs a
    // refusal of its own.
    QTest::newRow("assign to MAC zero")
        << (QStringList(range) << "00:00:00:00:00:00") << "is all zeros";
    QTest::newRow("assign from a bad address")
        << QStringList{"assign", "--from", "10.9.0", "--mask", "255.255.255.0", mac} << "10.9.0";
    QTest::newRow("assign with a bad mask")
        << QStringList{"assign", "--from", ip, "--mask", "255.0.255.0", mac} << "255.0.255.0";
    // The first MAC is good and the second is cut short: one bad MAC stops the whole command, so
    // no part of the list is carried out.
    QTest::newRow("assign to a bad MAC") << (QStringList(range) << mac << "02:5A") << "02:5A";
    // An option known to one command is still a mistake on another. set accepts --force, as
    // readsSearchBatchAndFree shows, but search must refuse it and not ignore it.
    QTest::newRow("force on search") << QStringList{"search", "--force"} << "--force";
    QTest::newRow("raw CSV on set")
        << QStringList{"set", mac, ip, mask, "--raw-csv"} << "--raw-csv";
    QTest::newRow("free from a bad address") << QStringList{"free", "--from", "10.9.0.256"} << "IP";
    QTest::newRow("free none") << QStringList{"free", "--count", "0"} << "--count";
    QTest::newRow("free a fraction") << QStringList{"free", "--count", "1.5"} << "--count";
    QTest::newRow("record and no record")
        << QStringList{"search", "--record", "r.sqlite", "--no-record"} << "excludes";
    QTest::newRow("record without file") << QStringList{"search", "--record"} << "--record";
    QTest::newRow("log without a record") << QStringList{"log", "--no-record"} << "--no-record";
    QTest::newRow("log since no date") << QStringList{"log", "--since", "yesterday"} << "yesterday";
    // 2027 is not a leap year, so the date has the right shape but names no day.
    // readsTheRecordsOptions_data has the counterpart, 2028-02-29, which is accepted.
    QTest::newRow("log since a day that is none")
        << QStringList{"log", "--since", "2027-02-29"} << "2027-02-29";
    QTest::newRow("log of a bad MAC") << QStringList{"log", "--mac", "02:5A"} << "02:5A";
    // The MAC itself is valid; what is refused is --mac on a command that does not take it.
    QTest::newRow("devices of a MAC") << QStringList{"devices", "--mac", mac} << "--mac";
    QTest::newRow("watch without pause") << QStringList{"watch", "--interval", "0"} << "--interval";
    QTest::newRow("watch as CSV") << QStringList{"watch", "--format", "csv"} << "csv";
    QTest::newRow("watch no rounds") << QStringList{"watch", "--count", "0"} << "--count";
    QTest::newRow("report until no date")
        << QStringList{"report", "--until", "tomorrow"} << "tomorrow";
    // Since 2027-01-03 starts at 00:00:00.000 of that day and until 2027-01-02 ends at
    // 23:59:59.999 of the day before, so the period would end before it begins. The same day for
    // both is accepted, as readsTheReportsPeriod shows.
    QTest::newRow("report backwards")
        << QStringList{"report", "--since", "2027-01-03", "--until", "2027-01-02"} << "before";
    QTest::newRow("report without a record")
        << QStringList{"report", "--no-record"} << "--no-record";
    QTest::newRow("exec without program") << QStringList{"watch", "--exec"} << "--exec";
    QTest::newRow("exec of another command") << QStringList{"search", "--exec", "curl"} << "--exec";
    // --exec-timeout has to stand before --exec, because whatever follows --exec belongs to the
    // program and would not be read as an option of watch.
    QTest::newRow("exec without a time limit")
        << QStringList{"watch", "--exec-timeout", "0", "--exec", "true"} << "--exec-timeout";
}

// Checks one row: the usage exit code, the program's name at the start of the message, and the
// row's text somewhere in it.
void TestCommandLine::refusesBadCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ParsedCommandLine parsed = Parse(arguments);
    QCOMPARE(parsed.exitCode, std::optional<int>(ExitUsage));
    const QString error = QString::fromStdString(parsed.error);
    QVERIFY2(error.startsWith(QStringLiteral("zendrika-cli: ")), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // The message travels in error alone. Text in output as well would mix with the data of a
    // script that reads standard output.
    QVERIFY(parsed.output.empty());
}

// Rows for the options that concern the record: where it is, whether it is kept, and from when it
// is read. An empty record or since stands for an option that was not given.
void TestCommandLine::readsTheRecordsOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The command travels as an int, which a test column holds without further declaration; the
    // test casts the parsed value the same way before comparing.
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("record"); // empty: the default place
    QTest::addColumn<bool>("noRecord");
    QTest::addColumn<QString>("since");
    // --record is accepted ahead of the command's name, and the next row has --no-record after the
    // command's own fields: both places must work.
    QTest::newRow("before the command") << QStringList{"--record", "site.sqlite", "search"}
                                        << int(Command::Search) << "site.sqlite" << false << "";
    QTest::newRow("after the command's own")
        << QStringList{"set", "02:5A:4B:00:00:01", "10.9.0.50", "255.255.255.0", "--no-record"}
        << int(Command::Set) << "" << true << "";
    // A day alone means its first moment, so the whole of that day is included.
    QTest::newRow("log since a day")
        << QStringList{"log", "--since", "2027-01-02", "--record", "r.sqlite"} << int(Command::Log)
        << "r.sqlite" << false << "2027-01-02T00:00:00.000Z";
    // A time given to the minute is completed with zero seconds and milliseconds, and a trailing Z
    // is accepted.
    QTest::newRow("log since a minute, UTC")
        << QStringList{"log", "--since", "2028-02-29T08:30Z"} << int(Command::Log) << "" << false
        << "2028-02-29T08:30:00.000Z";
    // The interval and count given here have no columns; the test compares them with 2.5 and 3
    // itself, so change both places together.
    QTest::newRow("watch") << QStringList{"watch", "--interval", "2.5", "--count", "3"}
                           << int(Command::Watch) << "" << false << "";
    QTest::newRow("devices") << QStringList{"devices", "--format", "json"} << int(Command::Devices)
                             << "" << false << "";
}

void TestCommandLine::readsTheRecordsOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, command);
    QFETCH(QString, record);
    QFETCH(bool, noRecord);
    QFETCH(QString, since);
    const ParsedCommandLine parsed = Parse(arguments);
    // An empty exitCode means that parsing succeeded. It is checked first so that a refusal shows
    // the parser's own message and not a puzzling mismatch further down.
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    const Invocation &in = parsed.invocation;
    QCOMPARE(int(in.command), command);
    // value_or makes an absent option and an empty one look alike here, which fits the rows' use
    // of "" for not given.
    QCOMPARE(QString::fromStdString(in.recordFile.value_or("")), record);
    QCOMPARE(in.noRecord, noRecord);
    QCOMPARE(QString::fromStdString(in.since.value_or("")), since);
    // Any further watch row would have to use these same two values or bring columns of its own.
    if (in.command == Command::Watch) {
        QCOMPARE(in.intervalSeconds, 2.5);
        QCOMPARE(in.rounds, std::optional<std::size_t>(3));
    }
}

// Everything after --exec is the program's, its own options and watch's names alike.
void TestCommandLine::readsExecsProgramWhole()
{
    // --count and --exec each appear twice. The first --count sets the rounds to 2; the second,
    // after --exec, is passed on as plain text and must not change them.
    const ParsedCommandLine parsed =
        Parse({"watch", "--count", "2", "--exec-timeout", "5", "--exec", "curl", "-X", "POST",
               "--count", "--exec", "https://chat.example.org/hook"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    QCOMPARE(parsed.invocation.execProgram,
             (std::vector<std::string>{"curl", "-X", "POST", "--count", "--exec",
                                       "https://chat.example.org/hook"}));
    QCOMPARE(parsed.invocation.rounds, std::optional<std::size_t>(2));
    QCOMPARE(parsed.invocation.execTimeLimitSeconds, 5.0);
    // Without --exec the program list is empty, which is how its absence can be told.
    QVERIFY(Parse({"watch"}).invocation.execProgram.empty());
}

// --until names the last moment of what it names: the whole day, minute or second.
void TestCommandLine::readsTheReportsPeriod_data()
{
    // The text given to --until, and the moment it must become.
    QTest::addColumn<QString>("until");
    QTest::addColumn<QString>("time");
    // The end is filled up to the last millisecond: a day gains 23:59:59.999, a minute 59.999
    // seconds, a second .999. Filling with zeros, as --since does, would cut off most of the
    // period named.
    QTest::newRow("a day") << "2027-01-03"
                           << "2027-01-03T23:59:59.999Z";
    QTest::newRow("a minute") << "2027-01-03T08:30"
                              << "2027-01-03T08:30:59.999Z";
    QTest::newRow("a second, UTC") << "2027-01-03T08:30:15Z"
                                   << "2027-01-03T08:30:15.999Z";
}

// Each row varies only --until; the other report options stay fixed, so this also checks that they
// are read correctly alongside it.
void TestCommandLine::readsTheReportsPeriod()
{
    QFETCH(QString, until);
    QFETCH(QString, time);
    const ParsedCommandLine parsed =
        Parse({"report", "--title", "Line 3", "--technician", "ada", "--since", "2027-01-03",
               "--until", until, "--out", "r.html"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    const Invocation &in = parsed.invocation;
    QCOMPARE(int(in.command), int(Command::Report));
    QCOMPARE(QString::fromStdString(in.until.value_or("")), time);
    // --since rounds down where --until rounds up: 2027-01-03 for both covers that day from
    // 00:00:00.000 to 23:59:59.999.
    QCOMPARE(QString::fromStdString(in.since.value_or("")), QString("2027-01-03T00:00:00.000Z"));
    QCOMPARE(in.reportTitle, std::string("Line 3"));
    QCOMPARE(in.technician, std::optional<std::string>("ada"));
    QCOMPARE(in.outFile, std::optional<std::string>("r.html"));
}

// Accepted forms of set, with the name and adapter each should give. The test adds further options
// to every row.
void TestCommandLine::readsSet_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("hostName"); // Latin-1; empty with hasName false: keep the name
    QTest::addColumn<bool>("hasName");
    QTest::addColumn<QString>("adapter");
    const QString ip = QStringLiteral("10.9.0.50");
    // Hex digits may be in either case, even within one MAC: "5a" and "4B" must give the same
    // bytes as the upper-case form in the other rows.
    QTest::newRow("colons, no name") << QStringList{"set", "02:5a:4B:00:00:01", ip, "255.255.255.0"}
                                     << QByteArray() << false << QString();
    QTest::newRow("dashes, name, adapter")
        << QStringList{"set",     "02-5A-4B-00-00-01", ip,    "255.255.255.0",
                       "press-7", "--adapter",         "lab0"}
        << QByteArray("press-7") << true << "lab0";
    // 230 characters of Latin-1 are 460 bytes of UTF-8 on the command line.
    QTest::newRow("230 Latin-1 characters")
        << QStringList{"set", "02:5A:4B:00:00:01", ip, "255.255.255.0", QString(230, QChar(0xE9))}
        << QByteArray(230, '\xE9') << true << QString();
    // An empty name is not the same as no name. hasName is true here, so the name must arrive as
    // present and empty, not as absent.
    QTest::newRow("empty name") << QStringList{"set", "02:5A:4B:00:00:01", ip, "255.255.255.0", ""}
                                << QByteArray() << true << QString();
}

void TestCommandLine::readsSet()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, hostName);
    QFETCH(bool, hasName);
    QFETCH(QString, adapter);
    // The options are appended after the positional fields, so every row also shows that options
    // may follow them. The append changes only the fetched copy, not the table.
    const ParsedCommandLine parsed = Parse(arguments << "--reconfigure"
                                                     << "--wait"
                                                     << "2.5");
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    const Invocation &invocation = parsed.invocation;
    QCOMPARE(invocation.command, Command::Set);
    // The rows write the MAC with colons or dashes and in either case, yet all must give these six
    // bytes.
    QCOMPARE(invocation.mac, (std::array<std::uint8_t, 6>{0x02, 0x5A, 0x4B, 0, 0, 1}));
    QCOMPARE(invocation.address, (std::array<std::uint8_t, 4>{10, 9, 0, 50}));
    QCOMPARE(invocation.mask, (std::array<std::uint8_t, 4>{255, 255, 255, 0}));
    // QCOMPARE leaves the test when it fails, so the dereference below is reached only when a name
    // is really there.
    QCOMPARE(invocation.hostName.has_value(), hasName);
    if (hasName)
        QCOMPARE(QByteArray::fromStdString(*invocation.hostName), hostName);
    // This comparison also guards the call to front(), which is undefined on an empty vector.
    QCOMPARE(invocation.adapters.empty(), adapter.isEmpty());
    if (!adapter.isEmpty())
        QCOMPARE(QString::fromStdString(invocation.adapters.front()), adapter);
    QVERIFY(invocation.reconfigure);
    QCOMPARE(invocation.waitSeconds, std::optional<double>(2.5));
}

void TestCommandLine::readsSearchBatchAndFree()
{
    // --adapter may be repeated, even with another option between: the names add up in the order
    // given and the last does not replace the first.
    ParsedCommandLine parsed =
        Parse({"search", "--adapter", "lab0", "--format", "json", "--adapter", "lab1"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    QCOMPARE(parsed.invocation.command, Command::Search);
    QCOMPARE(parsed.invocation.adapters, (std::vector<std::string>{"lab0", "lab1"}));
    QCOMPARE(parsed.invocation.format, std::optional<ListFormat>(ListFormat::Json));
    // An omitted --wait stays unset and is not filled with a number, so it can be told apart from
    // a value that was typed.
    QVERIFY(!parsed.invocation.waitSeconds);
    // Without an option, CSV cells are SpreadsheetSafe; --raw-csv, parsed next, is what asks for
    // Exact.
    QCOMPARE(parsed.invocation.csvCells, CsvCells::SpreadsheetSafe);

    parsed = Parse({"search", "--raw-csv"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    QCOMPARE(parsed.invocation.csvCells, CsvCells::Exact);

    parsed = Parse({"batch", "fleet.csv", "--format", "csv", "--adapter", "lab1"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    QCOMPARE(parsed.invocation.command, Command::Batch);
    QCOMPARE(parsed.invocation.batchFile, std::string("fleet.csv"));
    QCOMPARE(parsed.invocation.format, std::optional<ListFormat>(ListFormat::Csv));
    QCOMPARE(parsed.invocation.adapters, (std::vector<std::string>{"lab1"}));
    QVERIFY(!parsed.invocation.force);

    parsed = Parse({"free", "--adapter", "lab0", "--from", "10.9.0.50", "--count", "3"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    QCOMPARE(parsed.invocation.command, Command::Free);
    QCOMPARE(parsed.invocation.adapters, (std::vector<std::string>{"lab0"}));
    // An unset optional never equals a value, so this one check covers both that --from was read
    // and that it was read correctly.
    QVERIFY(parsed.invocation.from == (std::array<std::uint8_t, 4>{10, 9, 0, 50}));
    QCOMPARE(parsed.invocation.count, std::size_t{3});

    // free needs no arguments: the starting address stays unset, while the count takes its
    // default.
    parsed = Parse({"free"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    QVERIFY(!parsed.invocation.from);
    QCOMPARE(parsed.invocation.count, DefaultFreeCount);

    parsed = Parse({"set", "02:5A:4B:00:00:01", "10.9.0.77", "255.255.255.0", "--force"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    QVERIFY(parsed.invocation.force);
}

void TestCommandLine::readsAssign()
{
    // Three MACs are given but only two devices: the last is the first again in lower case.
    // Duplicates must therefore be found by the parsed bytes, since the texts differ. --dry-run
    // and --adapter stand before and among the MACs to show that order is free.
    ParsedCommandLine parsed =
        Parse({"assign", "--from", "10.9.0.20", "--mask", "255.255.255.0", "--name", "lab{n:03}",
               "--dry-run", "02:5A:4B:00:00:02", "02-5a-4b-00-00-01", "--adapter", "lab0",
               "02:5a:4b:00:00:02"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    const Invocation &invocation = parsed.invocation;
    QCOMPARE(invocation.command, Command::Assign);
    // The value of --from arrives in address, the same field that holds the single address of a
    // set.
    QCOMPARE(invocation.address, (std::array<std::uint8_t, 4>{10, 9, 0, 20}));
    QCOMPARE(invocation.mask, (std::array<std::uint8_t, 4>{255, 255, 255, 0}));
    // The pattern is kept as typed; {n:03} is not expanded while parsing.
    QCOMPARE(invocation.namePattern, std::string("lab{n:03}"));
    QVERIFY(invocation.dryRun);
    QVERIFY(!invocation.allUnconfigured);
    // The devices in the order given, a MAC named twice once.
    QCOMPARE(invocation.macs, (std::vector<std::array<std::uint8_t, 6>>{
                                  {0x02, 0x5A, 0x4B, 0, 0, 2}, {0x02, 0x5A, 0x4B, 0, 0, 1}}));
    QCOMPARE(invocation.adapters, (std::vector<std::string>{"lab0"}));

    // A pattern is the plan's to judge, after the search: it takes whatever is typed here.
    parsed = Parse({"assign", "--from", "10.9.0.20", "--mask", "255.255.255.0", "--name", "{x",
                    "--all-unconfigured", "--wait", "2", "--outstanding", "64"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    QCOMPARE(parsed.invocation.outstanding, std::optional<std::size_t>(64));
    QVERIFY(parsed.invocation.allUnconfigured);
    QVERIFY(!parsed.invocation.dryRun);
    QCOMPARE(parsed.invocation.namePattern, std::string("{x"));
    QCOMPARE(parsed.invocation.waitSeconds, std::optional<double>(2));
}

// Help and version fill exitCode as a refusal does, but with 0, and their text comes back in
// output.
void TestCommandLine::helpAndVersion()
{
    ParsedCommandLine parsed = Parse({"--version"});
    QCOMPARE(parsed.exitCode, std::optional<int>(0));
    const QStringList lines = QString::fromStdString(parsed.output).trimmed().split('\n');
    // value() gives an empty string for a line that is not there, so shorter output fails the
    // comparison and does not read out of range.
    QCOMPARE(lines.value(0),
             QStringLiteral("zendrika-cli ") + QStringLiteral(ZENDRIKA_TEST_VERSION));
    QVERIFY(lines.value(1).startsWith(QStringLiteral("License GPL-3.0-or-later")));

    parsed = Parse({"--help"});
    QCOMPARE(parsed.exitCode, std::optional<int>(0));
    for (const char *command : {"search", "set", "batch", "assign", "free", "adapters"})
        QVERIFY(QString::fromStdString(parsed.output).contains(QLatin1String(command)));
    // Every exit code a script can meet is named, with what it means.
    const QString help = QString::fromStdString(parsed.output).simplified();
    // The help was simplified first, which turns each run of spaces and line breaks into one
    // space, so a phrase matches even where the help wraps it. The numbers come from the
    // constants: changing an exit code without its help text fails here.
    for (const QString &code :
         {QStringLiteral("%1 success").arg(ExitSuccess),
          QStringLiteral("%1 failure on this PC").arg(ExitFailure),
          QStringLiteral("%1 some batch rows or assign devices not configured").arg(ExitRowsFailed),
          QStringLiteral("set: two devices answer with the MAC"),
          QStringLiteral("%1 device not found").arg(ExitNotFound),
          QStringLiteral("%1 acknowledgement disagrees").arg(ExitDisagrees),
          QStringLiteral("%1 no acknowledgement").arg(ExitNoAnswer),
          QStringLiteral("%1 the address is in use or cannot").arg(ExitInUse),
          QStringLiteral("no plan could be made (assign)"),
          QStringLiteral("%1 the device already has an address").arg(ExitHasAddress),
          QStringLiteral("%1 usage").arg(ExitUsage),
          QStringLiteral("%1 no batch file").arg(ExitNoInput),
          QStringLiteral("%1 interrupted by SIGINT").arg(ExitInterrupted),
          QStringLiteral("%1 interrupted by SIGTERM").arg(ExitTerminated)})
        QVERIFY2(help.contains(code), qPrintable(code));

    // Help wins over the missing fields: set without MAC, address and mask would otherwise be a
    // usage error.
    parsed = Parse({"set", "--help"});
    QCOMPARE(parsed.exitCode, std::optional<int>(0));
    QVERIFY(QString::fromStdString(parsed.output).contains(QStringLiteral("--reconfigure")));

    // The options that assign --help must name; a new one has to be added here by hand to be
    // checked.
    parsed = Parse({"assign", "--help"});
    QCOMPARE(parsed.exitCode, std::optional<int>(0));
    for (const char *option :
         {"--from", "--mask", "--name", "--dry-run", "--force", "--all-unconfigured"})
        QVERIFY(QString::fromStdString(parsed.output).contains(QLatin1String(option)));
}

// The guiless main creates a QCoreApplication, so the test runs on a machine without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
