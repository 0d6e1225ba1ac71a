// Batch files as technicians and spreadsheets write them: the rows that can run are read
// exactly, every other row is reported with the line it starts on, and none stops the rest.
#include <QtTest>

#include <string>

#include "cli/batchfile.h"

using namespace zendrika::cli;

// Feeds literal file texts to ReadBatch and compares the entries it returns with the expected
// values and line numbers. One slot takes a single well-formed file and checks decoded fields
// entry by entry. The other is data-driven: Qt Test pairs it with the slot of the same name ending
// in _data and calls it once for each row built there. The slots share no state, so they can run
// singly or in any order.
class TestBatchFile : public QObject
{
    Q_OBJECT
private slots:
    void readsFleetFile();
    void reportsBadRows_data();
    void reportsBadRows();
};

void TestBatchFile::readsFleetFile()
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
    const std::vector<BatchEntry> entries = ReadBatch(text);
    // QCOMPARE returns from the slot on a mismatch, so the indexes 0 to 4 below stay in range.
    QCOMPARE(entries.size(), std::size_t{5});
    for (const BatchEntry &entry : entries)
        QVERIFY2(entry.error.empty(), entry.error.c_str());

    QCOMPARE(entries[0].line, 3);
    QCOMPARE(entries[0].mac, (std::array<std::uint8_t, 6>{0x02, 0x5A, 0x4B, 0, 0, 1}));
    QCOMPARE(entries[0].address, (std::array<std::uint8_t, 4>{10, 9, 0, 51}));
    QCOMPARE(entries[0].hostName, std::string("press-1"));

    // Blanks around a field are dropped, and a MAC may use dashes and lower case.
    QCOMPARE(entries[1].line, 5);
    QCOMPARE(entries[1].mac, (std::array<std::uint8_t, 6>{0x02, 0x5A, 0x4B, 0, 0, 2}));
    QCOMPARE(entries[1].mask, (std::array<std::uint8_t, 4>{255, 255, 0, 0}));
    QCOMPARE(entries[1].hostName, std::string("a, \"b\""));

    QCOMPARE(entries[2].line, 7);
    QVERIFY(!entries[2].hasHostName);
    QCOMPARE(entries[2].mask, (std::array<std::uint8_t, 4>{255, 255, 255, 128}));
    QCOMPARE(entries[3].line, 8);
    QVERIFY(!entries[3].hasHostName); // an empty name keeps the device's own
    // The last row has no line end and must still be read.
    QCOMPARE(entries[4].line, 9);
    QCOMPARE(entries[4].hostName, std::string("caf\xE9")); // sent as Latin-1
}

void TestBatchFile::reportsBadRows_data()
{
    // badLines holds the expected lines in file order; message must be part of every error
    // reported, so an empty one accepts any text.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("badLines");
    QTest::addColumn<QString>("message");
    // Rows repeat this line within one text, so a duplicate MAC or address must not be an error
    // here. Its ending ",ok" is what reportsBadRows counts, so no bad row may end that way.
    const QByteArray good = "02:5A:4B:00:00:01,10.9.0.51,255.255.255.0,ok\n";
    QTest::newRow("invalid mask") << QByteArray(good + "02:5A:4B:00:00:02,10.9.0.52,255.0.255.0\n" +
                                                good)
                                  << QList<int>{2} << "not contiguous";
    QTest::newRow("bad MAC after a comment")
        << QByteArray("# fleet\n" + good + "02:5A:4B:00:00,10.9.0.52,255.255.255.0\n")
        << QList<int>{3} << "MAC";
    QTest::newRow("too few fields") << QByteArray(good + "02:5A:4B:00:00:02,10.9.0.52\n" + good)
                                    << QList<int>{2} << "found 2 fields";
    QTest::newRow("too many fields")
        << QByteArray(good + "02:5A:4B:00:00:02,10.9.0.52,255.255.255.0,n,extra\n") << QList<int>{2}
        << "found 5 fields";
    QTest::newRow("quoted name with a line end")
        << QByteArray(good + "02:5A:4B:00:00:02,10.9.0.52,255.255.255.0,\"a\nb\"\n" + good)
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
    // One byte over the limit of 230.
    QTest::newRow("name too long")
        << QByteArray(good + "02:5A:4B:00:00:02,10.9.0.52,255.255.255.0," + QByteArray(231, 'n') +
                      "\n")
        << QList<int>{2} << "230";
    // A header is skipped only at the top; here "mac" is read as an address and fails.
    QTest::newRow("header later is a row")
        << QByteArray(good + "mac,ip,mask,name\n") << QList<int>{2} << "MAC";
}

void TestBatchFile::reportsBadRows()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, badLines);
    QFETCH(QString, message);
    QList<int> reported;
    int good = 0;
    for (const BatchEntry &entry : ReadBatch(text.toStdString())) {
        if (entry.error.empty()) {
            ++good;
            continue;
        }
        reported << entry.line;
        QVERIFY2(QString::fromStdString(entry.error).contains(message), entry.error.c_str());
    }
    QCOMPARE(reported, badLines);
    // Shows that no bad row swallowed a good neighbour: "invalid mask" has two good rows, so two
    // clean entries are due.
    QCOMPARE(good, static_cast<int>(text.count(",ok\n")));
}

QTEST_GUILESS_MAIN(TestBatchFile)
#include "tst_batchfile.moc"
