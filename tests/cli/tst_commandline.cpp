// The command line as a script writes it: every mistake stops with a message naming it and the
// usage exit code before anything is sent, and what is accepted is read exactly.
#include <QtTest>

#include <string>
#include <vector>

#include "cli/commandline.h"

using namespace zendrika;
using namespace zendrika::cli;

namespace {

ParsedCommandLine Parse(const QStringList &arguments)
{
    std::vector<std::string> storage{"zendrika-cli"};
    for (const QString &argument : arguments)
        storage.push_back(argument.toStdString());
    std::vector<const char *> argv;
    for (const std::string &argument : storage)
        argv.push_back(argument.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void refusesBadCommandLine_data();
    void refusesBadCommandLine();
    void readsSet_data();
    void readsSet();
    void readsSearchAndBatch();
    void helpAndVersion();
};

void TestCommandLine::refusesBadCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString mac = QStringLiteral("02:5A:4B:00:00:01");
    const QString ip = QStringLiteral("10.9.0.50");
    const QString mask = QStringLiteral("255.255.255.0");
    QTest::newRow("no command") << QStringList{} << "name a command";
    QTest::newRow("unknown command") << QStringList{"serach"} << "unknown command \"serach\"";
    QTest::newRow("unknown option") << QStringList{"search", "--timeout", "2"} << "--timeout";
    QTest::newRow("unknown format") << QStringList{"search", "--format", "xml"} << "xml";
    QTest::newRow("wait zero") << QStringList{"search", "--wait", "0"} << "--wait";
    QTest::newRow("wait not a number") << QStringList{"search", "--wait", "1.5s"} << "--wait";
    QTest::newRow("wait too long") << QStringList{"search", "--wait", "1e9"} << "--wait";
    QTest::newRow("adapter without name") << QStringList{"search", "--adapter"} << "--adapter";
    QTest::newRow("set without mask") << QStringList{"set", mac, ip} << "MASK";
    QTest::newRow("set with extra field") << QStringList{"set", mac, ip, mask, "n", "x"} << "x";
    QTest::newRow("MAC of five pairs") << QStringList{"set", "02:5A:4B:00:01", ip, mask} << "MAC";
    QTest::newRow("MAC with mixed separators")
        << QStringList{"set", "02:5A-4B:00:00:01", ip, mask} << "MAC";
    QTest::newRow("MAC not hex") << QStringList{"set", "02:5G:4B:00:00:01", ip, mask} << "MAC";
    QTest::newRow("address octet 256") << QStringList{"set", mac, "10.9.0.256", mask} << "IP";
    QTest::newRow("address of three octets") << QStringList{"set", mac, "10.9.0", mask} << "IP";
    QTest::newRow("address of five octets") << QStringList{"set", mac, "10.9.0.1.2", mask} << "IP";
    QTest::newRow("address with sign") << QStringList{"set", mac, "10.9.+0.1", mask} << "IP";
    QTest::newRow("mask not contiguous")
        << QStringList{"set", mac, ip, "255.0.255.0"} << "not contiguous";
    QTest::newRow("mask with a hole in the last octet")
        << QStringList{"set", mac, ip, "255.255.255.253"} << "not contiguous";
    QTest::newRow("name with a control character")
        << QStringList{"set", mac, ip, mask, "cam\t1"} << "control character";
    QTest::newRow("name with a C1 control")
        << QStringList{"set", mac, ip, mask, QString(QChar(0x9B))} << "control character";
    QTest::newRow("name beyond Latin-1")
        << QStringList{"set", mac, ip, mask, QString::fromUtf8("cam\u20AC")} << "Latin-1";
    QTest::newRow("name of 231 characters")
        << QStringList{"set", mac, ip, mask, QString(231, QChar(0xE9))} << "230";
    QTest::newRow("batch without file") << QStringList{"batch"} << "FILE";
    QTest::newRow("adapters with an argument") << QStringList{"adapters", "lab0"} << "lab0";
    QTest::newRow("reconfigure on search")
        << QStringList{"search", "--reconfigure"} << "--reconfigure";
}

void TestCommandLine::refusesBadCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ParsedCommandLine parsed = Parse(arguments);
    QCOMPARE(parsed.exitCode, std::optional<int>(ExitUsage));
    const QString error = QString::fromStdString(parsed.error);
    QVERIFY2(error.startsWith(QStringLiteral("zendrika-cli: ")), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(parsed.output.empty());
}

void TestCommandLine::readsSet_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("hostName"); // Latin-1; empty with hasName false: keep the name
    QTest::addColumn<bool>("hasName");
    QTest::addColumn<QString>("adapter");
    const QString ip = QStringLiteral("10.9.0.50");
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
    QTest::newRow("empty name") << QStringList{"set", "02:5A:4B:00:00:01", ip, "255.255.255.0", ""}
                                << QByteArray() << true << QString();
}

void TestCommandLine::readsSet()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, hostName);
    QFETCH(bool, hasName);
    QFETCH(QString, adapter);
    const ParsedCommandLine parsed = Parse(arguments << "--reconfigure"
                                                     << "--wait"
                                                     << "2.5");
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    const Invocation &invocation = parsed.invocation;
    QCOMPARE(invocation.command, Command::Set);
    QCOMPARE(invocation.mac, (std::array<std::uint8_t, 6>{0x02, 0x5A, 0x4B, 0, 0, 1}));
    QCOMPARE(invocation.address, (std::array<std::uint8_t, 4>{10, 9, 0, 50}));
    QCOMPARE(invocation.mask, (std::array<std::uint8_t, 4>{255, 255, 255, 0}));
    QCOMPARE(invocation.hostName.has_value(), hasName);
    if (hasName)
        QCOMPARE(QByteArray::fromStdString(*invocation.hostName), hostName);
    QCOMPARE(invocation.adapters.empty(), adapter.isEmpty());
    if (!adapter.isEmpty())
        QCOMPARE(QString::fromStdString(invocation.adapters.front()), adapter);
    QVERIFY(invocation.reconfigure);
    QCOMPARE(invocation.waitSeconds, std::optional<double>(2.5));
}

void TestCommandLine::readsSearchAndBatch()
{
    ParsedCommandLine parsed =
        Parse({"search", "--adapter", "lab0", "--format", "json", "--adapter", "lab1"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    QCOMPARE(parsed.invocation.command, Command::Search);
    QCOMPARE(parsed.invocation.adapters, (std::vector<std::string>{"lab0", "lab1"}));
    QCOMPARE(parsed.invocation.format, std::optional<ListFormat>(ListFormat::Json));
    QVERIFY(!parsed.invocation.waitSeconds);

    parsed = Parse({"batch", "fleet.csv", "--format", "csv"});
    QVERIFY2(!parsed.exitCode, parsed.error.c_str());
    QCOMPARE(parsed.invocation.command, Command::Batch);
    QCOMPARE(parsed.invocation.batchFile, std::string("fleet.csv"));
    QCOMPARE(parsed.invocation.format, std::optional<ListFormat>(ListFormat::Csv));
}

void TestCommandLine::helpAndVersion()
{
    ParsedCommandLine parsed = Parse({"--version"});
    QCOMPARE(parsed.exitCode, std::optional<int>(0));
    const QStringList lines = QString::fromStdString(parsed.output).trimmed().split('\n');
    QCOMPARE(lines.value(0),
             QStringLiteral("zendrika-cli ") + QStringLiteral(ZENDRIKA_TEST_VERSION));
    QVERIFY(lines.value(1).startsWith(QStringLiteral("License GPL-3.0-or-later")));

    parsed = Parse({"--help"});
    QCOMPARE(parsed.exitCode, std::optional<int>(0));
    for (const char *command : {"search", "set", "batch", "adapters"})
        QVERIFY(QString::fromStdString(parsed.output).contains(QLatin1String(command)));

    parsed = Parse({"set", "--help"});
    QCOMPARE(parsed.exitCode, std::optional<int>(0));
    QVERIFY(QString::fromStdString(parsed.output).contains(QStringLiteral("--reconfigure")));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
