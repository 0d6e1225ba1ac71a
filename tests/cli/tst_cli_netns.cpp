// zendrika-cli end to end: the real program in the "pc" namespace (10.9.0.1/24 on zkpc), the
// device simulator in the "dev" namespace, real broadcasts between them. What a script sees is
// checked: standard output parsed back, standard error's messages, the exit code.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

#include "cli/clirun.h"
#include "e2e/devicesimulator.h"
#include "support/csv.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// The rows of a CSV device list keyed by MAC: ip, mask, name, adapter.
QMap<QString, QStringList> DevicesByMac(const QByteArray &csv)
{
    // A map holds one entry for each MAC, so its size counts distinct devices, and a list that
    // names a device twice gives a smaller number than it has rows.
    QMap<QString, QStringList> devices;
    const QList<QStringList> records = ReadCsv(csv);
    // Record 0 is the heading. The columns are ip, mac, mask, name, adapter: field 1 becomes the
    // key and the other four keep their order, so index 0 of a value is the address, 1 the mask, 2
    // the name and 3 the adapter. A record that does not have five fields is left out, and a case
    // notices it through the map's size or a missing key.
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList &r = records[i];
        if (r.size() == 5)
            devices.insert(r[1], {r[0], r[2], r[3], r[4]});
    }
    return devices;
}

// Host names no device should be able to use against a terminal, one per simulated device, as
// the simulator's names file writes them and as the bytes they stand for.
const QList<QByteArray> &HostileNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order matters: entry i is expected on the device whose MAC ends in i + 1.
    static const QList<QByteArray> names = [] {
        QByteArray c0;
        // Starts at 1 because a zero byte ends the name in a request, as the one built in set()
        // shows. The 31 bytes include line feed and carriage return, which would break a list into
        // extra lines if they were printed as they are.
        for (int c = 1; c < 0x20; ++c)
            c0 += char(c);
        QByteArray high;
        // The counter has to be wider than a byte: an unsigned char could not pass 0xFF and the
        // loop would not end. It gathers 129 bytes, from DEL through the C1 controls to the
        // printable upper half of Latin-1.
        for (int c = 0x7F; c <= 0xFF; ++c)
            high += char(c);
        // In order: markup that must come through as plain text, sequences that clear the screen,
        // set the window title and change the colour, the two byte ranges built above, and a name
        // of 230 characters.
        return QList<QByteArray>{"<b>cam</b>&amp;<script>x</script>",
                                 "\x1b[2J\x1b]0;owned\x07\x1b[31mred", c0, high,
                                 QByteArray(230, 'W')};
    }();
    return names;
}

// A batch file of these lines in the directory; its path, empty when it cannot be written.
QString BatchFile(const QTemporaryDir &dir, const QByteArray &lines)
{
    QFile file(dir.filePath(QStringLiteral("fleet.csv")));
    // A write that fails returns -1 and a short one returns less than the size, so both give the
    // empty path that callers check before they start the program. Opening with WriteOnly also
    // empties a file left by an earlier call on the same directory.
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
        return {};
    // The file is closed as the function returns, which flushes it, so the program started
    // afterwards reads all the lines.
    return file.fileName();
}

// The result column of a batch's CSV output, row by row.
QStringList Results(const QByteArray &csv)
{
    // The columns are line, mac, ip, mask, name, result, so the result is field 5. A shorter
    // record gives an empty string instead of being dropped, which keeps the list as long as the
    // batch's output has rows.
    QStringList results;
    const QList<QStringList> records = ReadCsv(csv);
    for (qsizetype i = 1; i < records.size(); ++i)
        results << records[i].value(5);
    return results;
}

// The command byte follows an eight-byte prefix, so it is at index 8: 'q' for a search, 's' for a
// set. A datagram of eight bytes or fewer has no command and counts as none, which also keeps at()
// inside the array.
int Count(const QList<QByteArray> &datagrams, char command)
{
    int count = 0;
    for (const QByteArray &datagram : datagrams)
        count += datagram.size() > 8 && datagram.at(8) == command ? 1 : 0;
    return count;
}

// One name goes on each line, so a line feed inside a name has to be written as an escape or it
// would start the next device's name. An empty path means the file could not be opened.
QString NamesFile(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("names")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    for (const QByteArray &name : HostileNames()) {
        QByteArray line;
        for (const char c : name) {
            // Plain char may be signed, and 0xFF would then be -1: it would print as a long
            // negative number in hex instead of ff.
            const auto byte = static_cast<unsigned char>(c);
            // Bell (7) becomes "7", is padded to "07" and is written as \x07. The backslash is
            // escaped too, so one that belongs to a name cannot be read as the start of an escape.
            line += byte < 0x20 || byte >= 0x7F || c == '\\'
                        ? "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0')
                        : QByteArray(1, c);
        }
        file.write(line + '\n');
    }
    return file.fileName();
}

} // namespace

// Qt Test runs the private slots in the order they are declared. initTestCase runs once, init runs
// before each case and again before each row of a case with data, and a slot ending in _data fills
// the table for the slot of the same name. A simulator is a local variable of its case, so no
// fleet is carried over to the next one.
class TestCliNetns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // A record of its own for every case: what one case's devices held, the next must not meet
    // as addresses last seen held (nor a later run of the test).
    void init()
    {
        // The new directory is made before the assignment destroys the previous one, whose
        // destructor deletes it from the disk.
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid());
        // A process started from here on inherits this variable, so it has to be set before a case
        // runs the program.
        qputenv("XDG_DATA_HOME", m_data->path().toUtf8());
    }
    void searchHostileNames_data();
    void searchHostileNames();
    void searchFindsNothing();
    void refusesWhenThePortIsTaken();
    void set_data();
    void set();
    void setLeavesConfiguredDevicesAlone();
    void batch();
    void batchReadsCarriageReturnLines();
    void batchJudgesEachRowByItsOwnDevice_data();
    void batchJudgesEachRowByItsOwnDevice();
    void batchListsEachDeviceOnce();
    void batchTakesASavedList();
    void batchRefusesEndlessInput_data();
    void batchRefusesEndlessInput();
    void setRefusesAnAddressInUse_data();
    void setRefusesAnAddressInUse();
    void setSendsUncheckedOrForced_data();
    void setSendsUncheckedOrForced();
    void batchChecksEachRow();
    void batchKeepsSixteenRequestsOutstanding();
    void freeListsOnlyFreeAddresses();
    void adapters();

private:
    // Held as a member so that the directory lasts through the whole case: a local one in init
    // would be deleted before the case began.
    std::unique_ptr<QTemporaryDir> m_data;
};

// A skip here stops the whole class, so on a machine without the namespaces no case sends
// broadcasts into the real network.
void TestCliNetns::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
}

void TestCliNetns::searchHostileNames_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("table") << "table";
    QTest::newRow("csv") << "csv";
    QTest::newRow("json") << "json";
}

// The same five names are read back through each output format. CSV and JSON must return them
// exactly as sent, while the table, meant for a person, must show the control characters as
// escapes.
void TestCliNetns::searchHostileNames()
{
    QFETCH(QString, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString names = NamesFile(dir);
    QVERIFY(!names.isEmpty());
    // Declared after the directory, so it is destroyed first and the names file is still there for
    // as long as the simulator is.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "5", "--unconfigured", "1", "--names", names});
    // A check that fails inside a called function returns from that function alone. The case has
    // to ask for itself, or it would go on without its devices.
    if (QTest::currentTestFailed())
        return;

    const Run run = RunCli({"search", "--wait", "1", "--format", format});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    QVERIFY(run.error.isEmpty());

    QStringList expectedNames;
    // Latin-1 maps each byte to the character of the same number, so 0xFF is expected back as
    // U+00FF and no byte is lost or merged.
    for (const QByteArray &name : HostileNames())
        expectedNames << QString::fromLatin1(name);
    if (format == QLatin1String("csv")) {
        const QMap<QString, QStringList> devices = DevicesByMac(run.output);
        // The third name holds a line feed and a carriage return. If they were not quoted, its row
        // would split and fewer than five complete records would be left.
        QCOMPARE(devices.size(), 5);
        for (int i = 0; i < 5; ++i) {
            const QString mac = QStringLiteral("02:5A:4B:00:00:0%1").arg(i + 1);
            // Device 1 is the unconfigured one and reports zeros for address and mask. The others
            // have addresses ending in 100 plus their number: i = 1 is device 2 at 10.9.0.102.
            const QString ip =
                i == 0 ? QStringLiteral("0.0.0.0") : QStringLiteral("10.9.0.10%1").arg(i + 1);
            const QString mask = i == 0 ? QStringLiteral("0.0.0.0") : "255.255.255.0";
            QCOMPARE(devices.value(mac), (QStringList{ip, mask, expectedNames[i], "zkpc"}));
        }
    } else if (format == QLatin1String("json")) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(run.output, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QStringList seen;
        for (const QJsonValue &value : json.array()) {
            const QJsonObject device = value.toObject();
            QCOMPARE(device.value("adapter").toString(), QStringLiteral("zkpc"));
            // The last digit of the MAC gives the index: 02:5A:4B:00:00:03 gives 3 - 1 = 2. A
            // missing MAC or one that ends in a letter converts to 0 and gives -1, which the range
            // check stops before the list is indexed.
            const int i = device.value("mac").toString().right(1).toInt() - 1;
            QVERIFY(i >= 0 && i < 5);
            QCOMPARE(device.value("name").toString(), expectedNames[i]);
            seen << device.value("mac").toString();
        }
        // The loop checks nothing when the array is empty, so the number of devices is checked as
        // well.
        QCOMPARE(seen.size(), 5);
    } else {
        // Nothing a device sent may reach the terminal raw; every line holds its escaped name.
        const QString text = QString::fromUtf8(run.output);
        // Decoding replaces malformed UTF-8 with U+FFFD, so finding none of them shows that the
        // table is valid UTF-8 even with the upper Latin-1 bytes in a name.
        QVERIFY(!text.contains(QChar(0xFFFD)));
        // Allowed are the line feed, U+0020 to U+007E and everything from U+00A0 up. That leaves
        // out the C0 controls, DEL and the C1 controls, some of which a terminal may obey just as
        // it does an escape sequence.
        for (const QChar c : text)
            QVERIFY2(
                c == '\n' || (c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F)),
                qPrintable(QStringLiteral("U+%1 reached the terminal").arg(c.unicode(), 4, 16)));
        QVERIFY(text.contains(QStringLiteral("\\x1b[2J\\x1b]0;owned\\x07\\x1b[31mred")));
        QVERIFY(text.contains(QStringLiteral("\\x01\\x02\\x03")));
        QVERIFY(text.contains(QStringLiteral("\\x7f\\x80")));
        // The boundary on both sides: 0x9F is the last byte to be escaped, while 0xA0 and 0xA1 are
        // printable and appear as themselves.
        QVERIFY(text.contains(QStringLiteral("\\x9f") + QChar(0xA0) + QChar(0xA1)));
        // The long name must stand in one piece, neither shortened nor wrapped.
        QVERIFY(text.contains(QString(230, 'W')));
        // One line more than there are devices. A line feed let through from the third name would
        // make it seven.
        QCOMPARE(text.count('\n'), 6);
    }
}

void TestCliNetns::searchFindsNothing()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "0", "--unconfigured", "0"});
    if (QTest::currentTestFailed())
        return;
    Run run = RunCli({"search", "--wait", "0.5", "--format", "json"});
    // Finding nothing has an exit code of its own, 3, so a script can tell it from a refused
    // command line (64) and from a port that is taken (1).
    QCOMPARE(run.exitCode, 3);
    // Then why: the adapter searched with its address, and the usual causes.
    QVERIFY2(run.error.startsWith("No devices found.\nSearched out of:\n    zkpc  10.9.0.1"),
             run.error.constData());
    QVERIFY2(run.error.contains("sudo ufw allow Zendrika"), run.error.constData());
    QCOMPARE(QJsonDocument::fromJson(run.output).array().size(), 0);
    // What went out was one search, from this PC's address.
    QCOMPARE(simulator.Received(), (QList<QByteArray>{ToQByteArray(EncodeSearchRequest())}));

    // The program itself, not only its parser, refuses a wrong command line.
    run = RunCli({"search", "--wait", "soon"});
    QCOMPARE(run.exitCode, 64);
    QVERIFY(run.error.contains("--wait"));
}

void TestCliNetns::refusesWhenThePortIsTaken()
{
    // The window, say, holds the discovery port.
    QUdpSocket window;
    // The socket lives until the end of the function, so the port stays occupied for the whole run
    // of the program.
    QVERIFY(window.bind(QHostAddress::AnyIPv4, DiscoveryPort));
    const Run run = RunCli({"search", "--wait", "0.2"});
    QCOMPARE(run.exitCode, 1);
    // The message has to carry the port number in digits, so that the user can look for the
    // program holding it.
    QVERIFY2(run.error.contains(QByteArray::number(DiscoveryPort)), run.error.constData());
}

void TestCliNetns::set_data()
{
    QTest::addColumn<QString>("onSet");
    QTest::addColumn<QStringList>("simulator"); // further options of the fleet
    // 0 when the acknowledgement matches what was sent, 4 when the device acknowledges something
    // else, 5 when it gives no acknowledgement within the wait.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("addressAfter"); // what a search finds afterwards
    QTest::addColumn<QString>("maskAfter");
    const QStringList plain;
    // Another device's acknowledgement of the same settings comes first, at once.
    const QStringList foreignFirst{"--foreign-ack", "--ack-delay-ms", "300"};
    QTest::newRow("device agrees") << "adopt" << plain << 0 << "10.9.0.50"
                                   << "255.255.255.0";
    // The device takes the address but stores a different mask. The search afterwards must show
    // what it stored, not what it was sent.
    QTest::newRow("device stores another mask") << "wrong-mask" << plain << 4 << "10.9.0.50"
                                                << "255.255.255.255";
    QTest::newRow("device stays silent") << "silent" << plain << 5 << "0.0.0.0"
                                         << "0.0.0.0";
    // The foreign acknowledgement arrives at once and the device's own 300 ms later, still inside
    // the one-second wait. Settling on the first would give the right exit code here by chance,
    // which is why the next two rows exist.
    QTest::newRow("a foreign acknowledgement, then the device agrees")
        << "adopt" << foreignFirst << 0 << "10.9.0.50"
        << "255.255.255.0";
    // The foreign answer repeats the settings as sent, so taking it for the device's would report
    // 0 instead of 4.
    QTest::newRow("a foreign acknowledgement, then the device disagrees")
        << "wrong-mask" << foreignFirst << 4 << "10.9.0.50"
        << "255.255.255.255";
    // With the device silent, the only acknowledgement comes from another device, and the result
    // must still be 5.
    QTest::newRow("a foreign acknowledgement is no answer")
        << "silent" << foreignFirst << 5 << "0.0.0.0"
        << "0.0.0.0";
    // The extra copies must change neither the result nor the number of requests sent.
    QTest::newRow("the device acknowledges three times")
        << "adopt" << QStringList{"--ack-copies", "3"} << 0 << "10.9.0.50"
        << "255.255.255.0";
}

// One set command is followed from three sides: what the program reports, the exact bytes the
// simulator received, and what a new search finds on the device afterwards.
void TestCliNetns::set()
{
    QFETCH(QString, onSet);
    QFETCH(QStringList, simulator);
    QFETCH(int, exitCode);
    QFETCH(QString, addressAfter);
    QFETCH(QString, maskAfter);
    DeviceSimulator fleet;
    fleet.Start(QStringList{"--devices", "3", "--unconfigured", "2", "--on-set", onSet} +
                simulator);
    if (QTest::currentTestFailed())
        return;

    // The MAC is typed in lower case, while the messages and the later search are expected to show
    // it in upper case.
    const Run run =
        RunCli({"set", "02:5a:4b:00:00:02", "10.9.0.50", "255.255.255.0", "dev50", "--wait", "1"});
    QVERIFY2(run.exitCode == exitCode, run.error.constData());
    if (exitCode == 4) {
        QVERIFY(
            run.error.contains("sent:     02:5A:4B:00:00:02  10.9.0.50  255.255.255.0  \"dev50\""));
        QVERIFY(run.error.contains(
            "received: 02:5A:4B:00:00:02  10.9.0.50  255.255.255.255  \"dev50\""));
    } else if (exitCode == 5) {
        QVERIFY(run.error.contains("no acknowledgement"));
    } else {
        QVERIFY(run.error.isEmpty());
        QVERIFY(run.output.contains("10.9.0.50"));
    }
    // The set request went out once, as the window sends it, to the device asked for.
    QByteArray request("Kestrova");
    request += 's';
    // Equal to the length of the whole datagram: 8 bytes of prefix, 1 command, 1 for this byte, 6
    // MAC, 4 address, 4 mask, and 6 for "dev50" with its closing zero. A longer or shorter name in
    // this case would need another value.
    request += char(30);
    request += QByteArray::fromHex("025A4B000002"
                                   "0A090032"
                                   "FFFFFF00") +
               "dev50" + '\0';
    // Compares whole datagrams, so one wrong byte gives a count of 0 and a repeated request gives
    // 2.
    QCOMPARE(fleet.Received().count(request), 1);

    const Run after = RunCli({"search", "--wait", "0.5", "--format", "csv"});
    const QMap<QString, QStringList> devices = DevicesByMac(after.output);
    QCOMPARE(devices.size(), 3);
    QCOMPARE(devices.value("02:5A:4B:00:00:02").mid(0, 2), (QStringList{addressAfter, maskAfter}));
    // Device 1 is unconfigured too and was not named, so it must still be without an address.
    QCOMPARE(devices.value("02:5A:4B:00:00:01")[0], QStringLiteral("0.0.0.0"));
}

void TestCliNetns::setLeavesConfiguredDevicesAlone()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "1"});
    if (QTest::currentTestFailed())
        return;
    // Device 3 has 10.9.0.103: refused without --reconfigure, and nothing is sent to it.
    Run run = RunCli({"set", "02:5A:4B:00:00:03", "10.9.0.60", "255.255.255.0"});
    QCOMPARE(run.exitCode, 7);
    QVERIFY2(run.error.contains("--reconfigure"), run.error.constData());
    // The program may search to learn the device's state, but until --reconfigure is given nothing
    // other than searches may have reached the fleet.
    for (const QByteArray &datagram : simulator.Received())
        QCOMPARE(datagram.at(8), 'q');

    // With it, the device is set and keeps its name, which the command line did not give.
    run = RunCli({"set", "02:5A:4B:00:00:03", "10.9.0.60", "255.255.255.0", "--reconfigure"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    // The name in the output can only have come from the device, which shows that leaving it out
    // does not blank it.
    QVERIFY(run.output.contains("\"node3\""));

    // A MAC no device has.
    run = RunCli({"set", "02:5A:4B:00:00:09", "10.9.0.61", "255.255.255.0"});
    QCOMPARE(run.exitCode, 3);
    QVERIFY(run.error.contains("02:5A:4B:00:00:09"));
}

void TestCliNetns::batchRefusesEndlessInput_data()
{
    QTest::addColumn<QString>("command"); // under bash; "$0" is the program
    QTest::addColumn<QString>("said");

    QTest::newRow("/dev/zero") << "\"$0\" batch /dev/zero"
                               << "/dev/zero: line 1 holds a control character";
    // Without a heading or comments, row and line numbers are the same, and 65537 is the first row
    // past the limit of 65536. All the rows repeat one MAC, yet the message to expect is the one
    // about the number of rows.
    QTest::newRow("endless rows")
        << "yes 02:BB:00:00:00:01,10.9.0.141,255.255.255.0 | \"$0\" batch -"
        << "-: line 65537 is row 65537; a plan holds at most 65536 rows; nothing was sent";
    // tr turns the zeros into letters, so neither a control character nor a line end appears, and
    // the length of the line is what stops the reading.
    QTest::newRow("one endless line") << "tr '\\0' a < /dev/zero | \"$0\" batch -"
                                      << "-: line 1 is over 4096 bytes long";
}

void TestCliNetns::batchRefusesEndlessInput()
{
    // Under 128 MB of address space: the input is judged as it is read, never read whole.
    QFETCH(QString, command);
    QFETCH(QString, said);
    DeviceSimulator simulator;
    simulator.Start({"--devices", "2", "--unconfigured", "2"});
    if (QTest::currentTestFailed())
        return;
    QProcess shell;
    // ulimit counts in KiB, so 131072 is 128 MiB. The argument after the command text becomes
    // "$0", which passes the program's path without quoting it into the script. After a pipe, $?
    // is the status of the last command, the program, so the end of yes or tr does not disturb it.
    shell.start("bash", {"-c", "ulimit -v 131072; " + command + "; echo \"exit=$?\"",
                         qEnvironmentVariable("ZENDRIKA_CLI")});
    // The limit of a minute makes a program that goes on reading fail the case instead of hanging
    // the test run.
    QVERIFY(shell.waitForFinished(60000));
    const QByteArray error = shell.readAllStandardError();
    // The whole of standard output is compared, so it also shows that the program printed no
    // result of its own there.
    QCOMPARE(shell.readAllStandardOutput(), QByteArray("exit=66\n"));
    QVERIFY2(error.startsWith("zendrika-cli: " + said.toUtf8()), error.constData());
    // One line and no more: the reading stops at the first fault instead of reporting one for each
    // line that follows.
    QCOMPARE(error.count('\n'), 1);
    QVERIFY(simulator.Received().isEmpty()); // not even searched
}

void TestCliNetns::batchReadsCarriageReturnLines()
{
    // An old spreadsheet's export ends its lines with CR alone: every row after a comment or a
    // blank line still runs, and the lines that are no rows are counted.
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "3"});
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir dir;
    const QString file = BatchFile(dir, "mac,ip,mask,name\r"
                                        "# press shop\r"
                                        "02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,press-1\r"
                                        "\r"
                                        "02:5A:4B:00:00:02,10.9.0.52,255.255.255.0,press-2\r"
                                        "# the last two\r"
                                        "02:5A:4B:00:00:03,10.9.0.53\r"
                                        "02:5A:4B:00:00:03,10.9.0.53,255.255.255.0,press-3\r");
    QVERIFY(!file.isEmpty());
    const Run run = RunCli({"batch", file, "--format", "csv", "--wait", "2"});
    QCOMPARE(run.exitCode, 2);
    const QList<QStringList> results = ReadCsv(run.output);
    // The heading and the four rows. Comments and blank lines give no record, but they still count
    // in the line numbers checked below.
    QCOMPARE(results.size(), 5);
    QCOMPARE(results[1].mid(0, 2), (QStringList{"3", "02:5A:4B:00:00:01"}));
    QCOMPARE(results[1][5], QStringLiteral("configured"));
    QCOMPARE(results[2].mid(0, 2), (QStringList{"5", "02:5A:4B:00:00:02"}));
    QCOMPARE(results[2][5], QStringLiteral("configured"));
    QCOMPARE(results[3][0], QStringLiteral("7"));
    QVERIFY2(results[3][5].startsWith("invalid: "), qPrintable(results[3][5]));
    QCOMPARE(results[4].mid(0, 2), (QStringList{"8", "02:5A:4B:00:00:03"}));
    QCOMPARE(results[4][5], QStringLiteral("configured"));
    // The four counts add up to the file's eight lines, so none was skipped without being
    // mentioned.
    QVERIFY2(run.error.contains("4 rows, 1 header line, 2 comment lines, 1 blank line"),
             run.error.constData());
    QVERIFY2(run.error.contains("1 of 4 rows did not succeed"), run.error.constData());
}

void TestCliNetns::batch()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "4", "--unconfigured", "4"});
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("fleet.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("mac,ip,mask,name\n"
               "# line 3, press shop\n"
               "02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,press-1\n"
               "02:5A:4B:00:00:09,10.9.0.59,255.255.255.0,nobody\n"
               "\n"
               "02:5A:4B:00:00:02,10.9.0.52,255.255.0.255,press-2\n"
               "02:5A:4B:00:00:03,10.9.0.53,255.255.255.0,\"press, 3\"\n"
               "02:5A:4B:00:00:04,10.9.0.54,255.255.255.0\n");
    // Closing flushes the text to the disk before the program opens the file.
    file.close();

    const Run run = RunCli({"batch", file.fileName(), "--format", "csv", "--wait", "2"});
    // 2 means that the batch ran but some rows failed. The good rows are carried out all the same,
    // and the result column tells which ones they are.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.error.contains("2 of 5 rows"), run.error.constData());
    const QList<QStringList> results = ReadCsv(run.output);
    QCOMPARE(results.size(), 6);
    QCOMPARE(results[0], (QStringList{"line", "mac", "ip", "mask", "name", "result"}));
    QCOMPARE(results[1], (QStringList{"3", "02:5A:4B:00:00:01", "10.9.0.51", "255.255.255.0",
                                      "press-1", "configured"}));
    QCOMPARE(results[2].mid(0, 2), (QStringList{"4", "02:5A:4B:00:00:09"}));
    QCOMPARE(results[2][5], QStringLiteral("not found"));
    QCOMPARE(results[3][0], QStringLiteral("6"));
    QVERIFY2(results[3][5].contains("not contiguous"), qPrintable(results[3][5]));
    QCOMPARE(results[4], (QStringList{"7", "02:5A:4B:00:00:03", "10.9.0.53", "255.255.255.0",
                                      "press, 3", "configured"}));
    // The file gave no name, so the result shows the one the device already had, not an empty
    // field.
    QCOMPARE(results[5], (QStringList{"8", "02:5A:4B:00:00:04", "10.9.0.54", "255.255.255.0",
                                      "node4", "configured"}));

    // One search for the whole file and one to look at what it configured; nothing was sent for
    // the two bad rows.
    int searches = 0;
    int sets = 0;
    // Adds up both commands in one pass over what the fleet received: 'q' for searches and 's' for
    // sets.
    for (const QByteArray &datagram : simulator.Received()) {
        searches += datagram.at(8) == 'q' ? 1 : 0;
        sets += datagram.at(8) == 's' ? 1 : 0;
    }
    QCOMPARE(searches, 2);
    QCOMPARE(sets, 3);

    const QMap<QString, QStringList> devices =
        DevicesByMac(RunCli({"search", "--wait", "0.5", "--format", "csv"}).output);
    QCOMPARE(devices.value("02:5A:4B:00:00:01")[0], QStringLiteral("10.9.0.51"));
    // Device 2 exists and would have taken a request, so its zero address confirms that the row
    // with the bad mask was not sent.
    QCOMPARE(devices.value("02:5A:4B:00:00:02")[0], QStringLiteral("0.0.0.0"));
    QCOMPARE(devices.value("02:5A:4B:00:00:03")[2], QStringLiteral("press, 3"));
    QCOMPARE(devices.value("02:5A:4B:00:00:04")[0], QStringLiteral("10.9.0.54"));
}

void TestCliNetns::batchJudgesEachRowByItsOwnDevice_data()
{
    QTest::addColumn<QStringList>("simulator"); // further options of the three devices
    QTest::addColumn<QString>("wait");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<int>("exitCode");

    const QString ok = QStringLiteral("configured");
    // The delay is more than half of the wait, so an answer that comes late but in time must still
    // count for its row.
    QTest::newRow("every device answers after 0.9 s")
        << QStringList{"--ack-delay-ms", "900"} << "1.5" << QStringList{ok, ok, ok} << 0;
    // A second copy of one device's acknowledgement must not be taken for the answer to another
    // device's row.
    QTest::newRow("every acknowledgement comes twice")
        << QStringList{"--ack-copies", "2"} << "2" << QStringList{ok, ok, ok} << 0;
    // Device 1 answers 0.5 s after its row gave up, while row 2 waits for device 2.
    QTest::newRow("the first row's device answers after its wait")
        << QStringList{"--ack-delay-ms", "700", "--ack-delay-ms", "1:1500"} << "1"
        << QStringList{"no acknowledgement", ok, ok} << 2;
}

void TestCliNetns::batchJudgesEachRowByItsOwnDevice()
{
    QFETCH(QStringList, simulator);
    QFETCH(QString, wait);
    QFETCH(QStringList, results);
    QFETCH(int, exitCode);
    DeviceSimulator fleet;
    fleet.Start(QStringList{"--devices", "3", "--unconfigured", "3"} + simulator);
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir dir;
    const QString file = BatchFile(dir, "02:5A:4B:00:00:01,10.9.0.51,255.255.255.0\n"
                                        "02:5A:4B:00:00:02,10.9.0.52,255.255.255.0\n"
                                        "02:5A:4B:00:00:03,10.9.0.53,255.255.255.0\n");
    QVERIFY(!file.isEmpty());

    const Run run = RunCli({"batch", file, "--format", "csv", "--wait", wait});
    // The rows are compared before the exit code, so a failure shows which device was judged
    // wrongly.
    QCOMPARE(Results(run.output), results);
    QVERIFY2(run.exitCode == exitCode, run.error.constData());

    // Each device took its own row, the slow one too.
    const QMap<QString, QStringList> devices =
        DevicesByMac(RunCli({"search", "--wait", "0.5", "--format", "csv"}).output);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(devices.value(QStringLiteral("02:5A:4B:00:00:0%1").arg(i)).value(0),
                 QStringLiteral("10.9.0.5%1").arg(i));
}

void TestCliNetns::batchListsEachDeviceOnce()
{
    DeviceSimulator fleet;
    fleet.Start({"--devices", "2", "--unconfigured", "2"});
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir dir;
    // The third row writes the first row's MAC with dashes and in lower case. MACs have to be
    // compared by value, not as text, for the repetition to be noticed.
    const QString file = BatchFile(dir, "02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,first\n"
                                        "02:5A:4B:00:00:02,10.9.0.52,255.255.255.0\n"
                                        "02-5a-4b-00-00-01,10.9.0.61,255.255.255.0,again\n");
    QVERIFY(!file.isEmpty());

    // The repeated row is refused with its line and the earlier one's; nothing is sent for it.
    Run run = RunCli({"batch", file, "--format", "csv", "--wait", "2"});
    QCOMPARE(run.exitCode, 2);
    const QList<QStringList> rows = ReadCsv(run.output);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[3].value(0), QStringLiteral("3"));
    QVERIFY2(rows[3].value(5).startsWith("invalid: the MAC is listed on line 1 already"),
             qPrintable(rows[3].value(5)));
    QCOMPARE((QStringList{rows[1].value(5), rows[2].value(5)}),
             (QStringList{"configured", "configured"}));
    // Three rows but two requests: the repeated one is stopped before sending.
    QCOMPARE(Count(fleet.Received(), 's'), 2);

    // --reconfigure lets the later row give the device its settings.
    run = RunCli({"batch", file, "--format", "csv", "--wait", "2", "--reconfigure"});
    // The first run has already configured both devices, so all three rows need the option now.
    // Rows 1 and 2 give the addresses those same devices hold, which must not count as in use by
    // another.
    QVERIFY2(run.exitCode == 0, run.error.constData());
    QCOMPARE(Results(run.output), (QStringList{"configured", "configured", "configured"}));
    const QMap<QString, QStringList> devices =
        DevicesByMac(RunCli({"search", "--wait", "0.5", "--format", "csv"}).output);
    QCOMPARE(devices.value("02:5A:4B:00:00:01").mid(0, 3),
             (QStringList{"10.9.0.61", "255.255.255.0", "again"}));
}

void TestCliNetns::batchTakesASavedList()
{
    DeviceSimulator fleet;
    fleet.Start({"--devices", "3", "--unconfigured", "2"});
    if (QTest::currentTestFailed())
        return;
    // The technician saves the list, gives the unconfigured devices their addresses in an editor
    // that writes a byte-order mark, and drops the configured one.
    const Run saved = RunCli({"search", "--wait", "1", "--format", "csv"});
    QVERIFY2(saved.exitCode == 0, saved.error.constData());
    QList<QByteArray> lines = saved.output.split('\n');
    // Taking the heading off leaves just device rows for the loop. The mark in front of it and its
    // capital letters must not stop the program from recognising the columns, which stand in
    // another order here than in the other batch files: ip before mac.
    QByteArray edited = "\xEF\xBB\xBF" + lines.takeFirst().toUpper() + '\n';
    int host = 70;
    for (const QByteArray &line : lines) {
        if (line.startsWith("0.0.0.0,"))
            edited += line.mid(8)
                          .replace("0.0.0.0", "255.255.255.0")
                          .prepend("10.9.0." + QByteArray::number(++host) + ',') +
                      '\n';
    }
    QTemporaryDir dir;
    const QString file = BatchFile(dir, edited);
    QVERIFY(!file.isEmpty());

    const Run run = RunCli({"batch", file, "--format", "csv", "--wait", "2"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    // The adapter column, which a batch has no use for, must not make the rows invalid.
    QCOMPARE(Results(run.output), (QStringList{"configured", "configured"}));
    const QMap<QString, QStringList> devices =
        DevicesByMac(RunCli({"search", "--wait", "0.5", "--format", "csv"}).output);
    QCOMPARE(devices.value("02:5A:4B:00:00:01").mid(0, 3),
             (QStringList{"10.9.0.71", "255.255.255.0", "node1"}));
    QCOMPARE(devices.value("02:5A:4B:00:00:02").value(0), QStringLiteral("10.9.0.72"));
}

namespace {

// Lets a case show that a refusal happened before anything was sent: searches and probes may go
// out, but a set request changes a device.
int SetRequests(const DeviceSimulator &simulator)
{
    int sets = 0;
    for (const QByteArray &datagram : simulator.Received())
        sets += datagram.at(8) == 's' ? 1 : 0;
    return sets;
}

} // namespace

void TestCliNetns::setRefusesAnAddressInUse_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("holder"); // as standard error names it

    QTest::newRow("the squatter's") << "10.9.0.77"
                                    << "another host on the network";
    QTest::newRow("the devices' host's") << "10.9.0.2"
                                         << "another host on the network";
    // This PC does not answer its own probe, so the program has to compare with the adapter's
    // address to find this one.
    QTest::newRow("this PC's") << "10.9.0.1"
                               << "already used by this PC";
    // The search has already told who holds this one, so the message can give the MAC and the
    // name.
    QTest::newRow("a listed device's") << "10.9.0.103"
                                       << "already used by 02:5A:4B:00:00:03 (node3)";
    QTest::newRow("the network address") << "10.9.0.0"
                                         << "cannot be a device's address";
    QTest::newRow("the broadcast address") << "10.9.0.255"
                                           << "cannot be a device's address";
    // Unchecked is not free: something may hold it that the check cannot see.
    QTest::newRow("outside the adapter's subnet: cannot check")
        << "10.50.0.5"
        << "could not check whether 10.50.0.5 is free: it is outside zkpc's subnet; nothing was "
           "sent";
    // A mask whose subnet leaves out zkpc's 10.9.0.1: the device could not be reached again.
    for (const char *mask : {"255.255.255.128", "255.255.255.254", "255.255.255.255"})
        QTest::addRow("a mask that cuts it off, %s", mask)
            << QStringLiteral("10.9.0.200 %1").arg(mask)
            << QStringLiteral("the mask %1 puts 10.9.0.200 on a subnet without zkpc's address; "
                              "nothing was sent (--force sends it anyway)")
                   .arg(mask);
}

void TestCliNetns::setRefusesAnAddressInUse()
{
    QFETCH(QString, address);
    QFETCH(QString, holder);
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "2"});
    if (QTest::currentTestFailed())
        return;

    const QStringList fields = address.split(' '); // the address, and a mask when not /24
    const Run run = RunCli(
        {"set", "02:5A:4B:00:00:01", fields[0], fields.value(1, QStringLiteral("255.255.255.0"))});
    // One code, 6, for an address that is taken, impossible or could not be checked. In all these
    // rows nothing was sent, as the last check confirms.
    QCOMPARE(run.exitCode, 6);
    QVERIFY2(run.error.contains(holder.toUtf8()), run.error.constData());
    // The message must name the option that overrides the refusal, in each of the rows.
    QVERIFY(run.error.contains("--force"));
    QVERIFY(run.output.isEmpty());
    QCOMPARE(SetRequests(simulator), 0);
}

void TestCliNetns::setSendsUncheckedOrForced_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("note"); // on standard error; empty: nothing there
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("verdict"); // on standard output

    // The ordinary case beside the forced ones: a free address gives no message on standard error
    // at all.
    QTest::newRow("free") << QStringList{"10.9.0.50", "255.255.255.0"} << QString() << 0
                          << "configured on zkpc";
    QTest::newRow("outside the adapter's subnet: cannot check, forced")
        << QStringList{"10.50.0.5", "255.255.255.0", "--force"}
        << "could not check whether 10.50.0.5 is free: it is outside zkpc's subnet; sending it "
           "unchecked (--force)"
        << 0 << "configured on zkpc";
    // Sent, and the look afterwards finds the squatter answering for it beside the device.
    QTest::newRow("the squatter's, forced")
        << QStringList{"10.9.0.77", "255.255.255.0", "--force"} << "sending it anyway (--force)"
        << 2 << "conflict with ";
    QTest::newRow("a mask that cuts it off, forced")
        << QStringList{"10.9.0.200", "255.255.255.128", "--force"}
        << "the mask 255.255.255.128 puts 10.9.0.200 on a subnet without zkpc's address; sending "
           "it anyway (--force)"
        << 0 << "configured on zkpc";
    // This PC answers no probe of its own: only its own addresses tell that it holds one.
    QTest::newRow("this PC's, forced")
        << QStringList{"10.9.0.1", "255.255.255.0", "--force"} << "sending it anyway (--force)" << 2
        << "conflict with this PC";
}

void TestCliNetns::setSendsUncheckedOrForced()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, note);
    QFETCH(int, exitCode);
    QFETCH(QString, verdict);
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "2"});
    if (QTest::currentTestFailed())
        return;

    const Run run = RunCli(QStringList{"set", "02:5A:4B:00:00:01"} + arguments);
    // A forced address that turns out to be shared gives 2, not 0, although the device accepted
    // it: a script must be able to see the conflict.
    QVERIFY2(run.exitCode == exitCode, run.error.constData());
    QVERIFY2(run.output.contains(verdict.toUtf8()), run.output.constData());
    if (note.isEmpty())
        QVERIFY2(run.error.isEmpty(), run.error.constData());
    else
        QVERIFY2(run.error.contains(note.toUtf8()), run.error.constData());
    QVERIFY(run.output.contains(arguments[0].toUtf8()));
    // One request in each row, whatever the verdict: a conflict found afterwards leads to no
    // second request.
    QCOMPARE(SetRequests(simulator), 1);
}

void TestCliNetns::batchChecksEachRow()
{
    DeviceSimulator simulator;
    // Devices 1 to 4 are the unconfigured ones, so none of the four rows is refused for want of
    // --reconfigure and the results below come from the address checks.
    simulator.Start({"--devices", "5", "--unconfigured", "4"});
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("fleet.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("mac,ip,mask\n"
               "02:5A:4B:00:00:01,10.9.0.77,255.255.255.0\n"
               "02:5A:4B:00:00:02,10.9.0.61,255.255.255.0\n"
               "02:5A:4B:00:00:03,10.9.0.61,255.255.255.0\n"
               "02:5A:4B:00:00:04,10.50.0.5,255.255.255.0\n");
    file.close();

    const Run run = RunCli({"batch", file.fileName(), "--format", "csv", "--wait", "2"});
    QCOMPARE(run.exitCode, 2);
    const QList<QStringList> results = ReadCsv(run.output);
    QCOMPARE(results.size(), 5);
    QVERIFY2(results[1][5].startsWith("refused: 10.9.0.77 is already used by"),
             qPrintable(results[1][5]));
    // One address for two devices: neither row is sent, whichever came first.
    QCOMPARE(results[2][5], QStringLiteral("refused: line 4 gives 10.9.0.61 as well"));
    // Each of the two rows names the other's line, so the user finds both places whichever message
    // is read first.
    QCOMPARE(results[3][5], QStringLiteral("refused: line 3 gives 10.9.0.61 as well"));
    QCOMPARE(results[4][5], QStringLiteral("not checked: it is outside zkpc's subnet (--force "
                                           "sends it unchecked)"));
    QCOMPARE(SetRequests(simulator), 0);

    // --force sends the squatter's address and the unchecked one, never one address to two.
    const Run forced =
        RunCli({"batch", file.fileName(), "--format", "csv", "--wait", "2", "--force"});
    const QList<QStringList> rows = ReadCsv(forced.output);
    QCOMPARE(rows.size(), 5);
    // Both are still refused: --force overrides what the network says about an address, not a plan
    // that contradicts itself.
    QCOMPARE(rows[2][5], QStringLiteral("refused: line 4 gives 10.9.0.61 as well"));
    QCOMPARE(rows[3][5], QStringLiteral("refused: line 3 gives 10.9.0.61 as well"));
    QVERIFY2(forced.error.contains("line 2: 10.9.0.77 is already used by"),
             forced.error.constData());
    QCOMPARE(SetRequests(simulator), 2);
}

void TestCliNetns::batchKeepsSixteenRequestsOutstanding()
{
    // Each device takes a second to acknowledge: one request at a time would take eight.
    DeviceSimulator simulator;
    // The delay has to stay below the three-second wait given to the batch, or the rows would fail
    // instead of showing how long they take together.
    simulator.Start({"--devices", "8", "--unconfigured", "8", "--ack-delay-ms", "1000"});
    if (QTest::currentTestFailed())
        return;
    QByteArray plan;
    for (int i = 1; i <= 8; ++i)
        plan += QStringLiteral("02:5A:4B:00:00:0%1,10.9.0.%2,255.255.255.0\n")
                    .arg(i)
                    .arg(160 + i)
                    .toLatin1();
    QTemporaryDir dir;
    const QString file = BatchFile(dir, plan);
    QVERIFY(!file.isEmpty());

    QElapsedTimer took;
    took.start();
    const Run run = RunCli({"batch", file, "--format", "csv", "--wait", "3"});
    // Read directly after the run, so the time the checks below need is not counted.
    const qint64 sending = took.elapsed();
    QVERIFY2(run.exitCode == 0, run.error.constData());
    QCOMPARE(Results(run.output), QStringList(8, QStringLiteral("configured")));
    // The search, the probe beside it, one acknowledgement wait and the search afterwards:
    // well under the eight seconds the acknowledgements alone would take one after another.
    QVERIFY2(sending < 8000, qPrintable(QString::number(sending)));
}

void TestCliNetns::freeListsOnlyFreeAddresses()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "1"});
    if (QTest::currentTestFailed())
        return;

    // Asked for more than the subnet holds: every free address of the /24, in one probe round.
    Run run = RunCli({"free", "--count", "300", "--format", "csv"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    const QList<QStringList> rows = ReadCsv(run.output);
    QCOMPARE(rows.value(0), (QStringList{"ip", "adapter"}));
    QStringList listed;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QCOMPARE(rows[i].value(1), QStringLiteral("zkpc"));
        listed.append(rows[i].value(0));
    }
    QStringList expected;
    // In order: this PC, the devices' host, the squatter, and devices 2 and 3. Device 1 is
    // unconfigured and holds none.
    const QStringList held{"10.9.0.1", "10.9.0.2", "10.9.0.77", "10.9.0.102", "10.9.0.103"};
    // The loop runs from 3 to 254, which is 252 addresses. Without 77, 102 and 103, 249 remain. 1
    // and 2 lie outside the loop, and so do 0 and 255.
    for (int host = 3; host < 255; ++host) {
        const QString address = QStringLiteral("10.9.0.%1").arg(host);
        if (!held.contains(address))
            expected.append(address);
    }
    // After the PC's own address, round the subnet; never the network or broadcast address.
    QCOMPARE(listed, expected);
    // Looking for free addresses may probe the network but must not change a device.
    QCOMPARE(SetRequests(simulator), 0);

    // From an address on no subnet of the adapter: nothing to list.
    run = RunCli({"free", "--adapter", "zkpc", "--from", "10.50.0.1", "--format", "json"});
    QCOMPARE(run.exitCode, 3);
    // With nothing to list, standard output is still valid JSON, an empty array, and the reason
    // goes to standard error.
    QCOMPARE(run.output.trimmed(), QByteArray("[]"));
    QVERIFY2(run.error.contains("10.50.0.1 is outside zkpc's subnet"), run.error.constData());
}

void TestCliNetns::adapters()
{
    const Run run = RunCli({"adapters", "--format", "json"});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    const QJsonArray adapters = QJsonDocument::fromJson(run.output).array();
    QCOMPARE(adapters.size(), 1); // loopback is no adapter
    const QJsonObject pc = adapters[0].toObject();
    QCOMPARE(pc.value("ip").toString(), QStringLiteral("10.9.0.1"));
    QCOMPARE(pc.value("mask").toString(), QStringLiteral("255.255.255.0"));
    QCOMPARE(pc.value("description").toString(), QStringLiteral("zkpc"));
    QCOMPARE(pc.value("type").toString(), QStringLiteral("Static IP"));
    // The host name and the system differ from one machine to the next, so these two are checked
    // for being present and not for a value.
    QVERIFY(!pc.value("host").toString().isEmpty());
    QVERIFY(!pc.value("os").toString().isEmpty());
}

// Runs the class on a QCoreApplication, so no display is needed. The include after it brings in
// the meta-object code, which has to be compiled here because the class is declared in this source
// and not in a header.
QTEST_GUILESS_MAIN(TestCliNetns)
#include "tst_cli_netns.moc"
