// What a watch remembers within its bound: the devices heard longest ago are forgotten first,
// never one heard in the current round, and one forgotten is judged afresh when heard again;
// and whom a round reached, so that only those can have missed it.

#include <QtTest>

#include "commission/watchroster.h"

using namespace zendrika;

namespace {

// The number is split over the last two MAC bytes, so each number up to 65535 gives its own MAC:
// 300 ends in 01 2C. The address keeps only the low byte and repeats every 256 devices, so tests
// tell devices apart by MAC.
record::Sighting Device(int number)
{
    record::Sighting device;
    device.mac = {0x02,
                  0x5A,
                  0x4B,
                  0x00,
                  static_cast<std::uint8_t>(number >> 8),
                  static_cast<std::uint8_t>(number)};
    device.address = {10, 9, 0, static_cast<std::uint8_t>(number)};
    device.mask = {255, 255, 255, 0};
    device.hostName = "node" + std::to_string(number);
    // Must match the adapter named in the tests' RoundReach, or the rounds would not count as
    // having asked this device and it could not go missing.
    device.adapter = "lab0";
    return device;
}

// The inverse of Device's split: bytes 01 2C give 1 * 256 + 44 = 300.
QString Numbers(const std::vector<MacAddress> &macs)
{
    QStringList numbers;
    for (const MacAddress &mac : macs)
        numbers << QString::number(mac[4] * 256 + mac[5]);
    return numbers.join(' ');
}

NetworkInterface Adapter(const char *name, bool up)
{
    NetworkInterface adapter;
    // The fourth character picks the index, so lab0 gets 2 and lab1 gets 3, and the two adapters
    // of a reach test stay distinct.
    adapter.index = name[3] == '0' ? 2 : 3;
    adapter.name = name;
    adapter.up = up;
    adapter.broadcast = true;
    return adapter;
}

} // namespace

class TestWatchRoster : public QObject
{
    Q_OBJECT

private slots:
    void boundedRounds_data();
    void boundedRounds();
    void floodNeverDropsADeviceThatAnswersEveryRound();
    void reach_data();
    void reach();
};

void TestWatchRoster::boundedRounds_data()
{
    // Each round: the devices that answer, in order. Per round: the devices forgotten ("-" for
    // one not kept), then after "|" its events as "new 1" / "missing 2" / "back 3".
    QTest::addColumn<int>("capacity");
    // How many devices a newcomer to a full roster pushes out at once; fewer go when fewer are
    // left from earlier rounds.
    QTest::addColumn<int>("room");
    QTest::addColumn<QStringList>("rounds");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QString>("remembered");

    QTest::newRow("within the bound nothing goes")
        << 3 << 1 << QStringList{"1 2 3", "1 2 3"} << QStringList{"| new 1, new 2, new 3", "|"}
        << "1 2 3";
    // Device 1 answers again before 4 arrives, so 2 has become the one heard longest ago. Device
    // 3, just as absent from this round, was heard after 2 and stays.
    QTest::newRow("the longest silent goes first")
        << 3 << 1 << QStringList{"1 2 3", "1 4"}
        << QStringList{"| new 1, new 2, new 3", "2 | new 4"} << "1 3 4";
    QTest::newRow("never one heard in this round")
        << 3 << 1 << QStringList{"1 2 3", "1 2 3 4"} << QStringList{"| new 1, new 2, new 3", "- |"}
        << "1 2 3";
    // Device 5 meets a full roster and pushes out both 1 and 2, which leaves a free place that 6
    // takes without a further loss.
    QTest::newRow("room for several at once, oldest first")
        << 4 << 2 << QStringList{"1 2 3 4", "5 6"}
        << QStringList{"| new 1, new 2, new 3, new 4", "1 2 | new 5, new 6"} << "3 4 5 6";
    // When 4 arrives the roster holds 1, 2 and 3. Room asks for three places, but 3 has already
    // answered in this round, so only 1 and 2 go.
    QTest::newRow("room stops at this round's devices")
        << 3 << 3 << QStringList{"1 2", "2 3", "3 4"}
        << QStringList{"| new 1, new 2", "| new 3", "1 2 | new 4"} << "3 4";
    // One missed round is no event; the second in a row reports 1 missing. Once 3 has pushed it
    // out, its return is "new 1" and not "back 1", because nothing of it is remembered.
    QTest::newRow("missing, then forgotten, then heard afresh")
        << 2 << 1 << QStringList{"1 2", "2", "2", "2 3", "1"}
        << QStringList{"| new 1, new 2", "|", "| missing 1", "1 | new 3", "2 | new 1"} << "3 1";
}

void TestWatchRoster::boundedRounds()
{
    QFETCH(int, capacity);
    QFETCH(int, room);
    QFETCH(QStringList, rounds);
    QFETCH(QStringList, outcomes);
    QFETCH(QString, remembered);

    WatchRoster roster({}, static_cast<std::size_t>(capacity), static_cast<std::size_t>(room));
    const record::RoundReach reach{{"lab0"}, false};
    for (int i = 0; i < rounds.size(); ++i) {
        QStringList forgotten;
        // Devices are heard in the order written, and that order decides who is oldest when places
        // run out.
        for (const QString &number : rounds[i].split(' ', Qt::SkipEmptyParts)) {
            const WatchRoster::Heard heard = roster.Hear(Device(number.toInt()));
            if (!heard.forgotten.empty())
                forgotten << Numbers(heard.forgotten);
            if (!heard.kept)
                forgotten << QStringLiteral("-");
        }
        QStringList events;
        for (const record::WatchEvent &event : roster.EndRound("2027-01-04T05:00:00.000Z", reach))
            events << QStringLiteral("%1 %2")
                          .arg(record::WatchEventName(event.kind))
                          .arg(event.device.mac[5]);
        // Trimming drops the blank beside an empty half: with nothing forgotten the text starts at
        // "|", and with no events it ends there. The expected texts are written that way.
        const QString outcome =
            (forgotten.join(' ') + QStringLiteral(" | ") + events.join(QStringLiteral(", ")))
                .trimmed();
        QCOMPARE(outcome, outcomes[i]);
    }
    QStringList held;
    // Only numbers 0 to 9 are looked up, so rows must use single digits; the size check below
    // catches anything else still held.
    for (int number = 0; number < 10; ++number) {
        if (roster.Remembers(Device(number).mac))
            held << QString::number(number);
    }
    QStringList expected = remembered.split(' ');
    // The lookup finds devices in rising order, while a row may list them otherwise: "3 1" has to
    // become "1 3" before the comparison.
    expected.sort();
    QCOMPARE(held, expected);
    QCOMPARE(roster.Size(), static_cast<std::size_t>(expected.size()));
}

void TestWatchRoster::floodNeverDropsADeviceThatAnswersEveryRound()
{
    // Two real devices among 400 new MACs a round, 50 rounds, within a bound of 1,000: the
    // real ones answer now first, now last in their round.
    WatchRoster roster({}, 1000, 100);
    const record::RoundReach reach{{"lab0"}, false};
    // Starts clear of 1 and 2 and ends at 20009, which still fits the two MAC bytes, so no flood
    // device repeats a MAC.
    int next = 10;
    for (int round = 0; round < 50; ++round) {
        // Alternating the place makes the longest gap for device 1: first in an even round, last
        // in the next, with 800 new MACs and device 2 in between. Making room leaves the 900 heard
        // most recently, so those 801 others cannot push it out.
        if (round % 2 == 0)
            roster.Hear(Device(1));
        for (int i = 0; i < 400; ++i)
            QVERIFY(roster.Hear(Device(next++)).kept);
        roster.Hear(Device(2));
        if (round % 2 == 1)
            roster.Hear(Device(1));
        // Numbers above 2 are flood devices, heard once and free to go missing. Devices 1 and 2
        // may only ever be reported as new.
        for (const record::WatchEvent &event : roster.EndRound("2027-01-04T05:00:00.000Z", reach))
            QVERIFY(Numbers({event.device.mac}).toInt() > 2 ||
                    event.kind == record::WatchEventKind::New);
        QVERIFY(roster.Size() <= 1000);
        QVERIFY(roster.Remembers(Device(1).mac));
        QVERIFY(roster.Remembers(Device(2).mac));
        QVERIFY(!roster.MissingSince(Device(1).mac));
    }
}

void TestWatchRoster::reach_data()
{
    QTest::addColumn<QStringList>("sentVia");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("lab1Up");   // when the wait ended; lab0 stays up
    QTest::addColumn<QString>("asked"); // of devices on lab0, lab1 and an unknown adapter
    QTest::addColumn<bool>("everyone");

    QTest::newRow("left by both") << QStringList{"lab0", "lab1"} << true << true << "lab0 lab1 ?"
                                  << false;
    QTest::newRow("lab1's cable pulled during the wait")
        << QStringList{"lab0", "lab1"} << true << false << "lab0 ?" << false;
    QTest::newRow("left by lab0 only") << QStringList{"lab0"} << true << true << "lab0 ?" << false;
    QTest::newRow("could not leave") << QStringList{} << false << true << "" << false;
    // No adapter is named here either, as in the row above; the sent flag alone turns "nobody was
    // asked" into "everyone was".
    QTest::newRow("by the routing table") << QStringList{} << true << true << "lab0 lab1 ?" << true;
}

void TestWatchRoster::reach()
{
    QFETCH(QStringList, sentVia);
    QFETCH(bool, sent);
    QFETCH(bool, lab1Up);
    QFETCH(QString, asked);
    QFETCH(bool, everyone);

    std::vector<std::string> via;
    for (const QString &name : sentVia)
        via.push_back(name.toStdString());
    // The adapters are passed as they stand when the wait ends, so a request that left by lab1
    // does not count there if lab1 is down by then.
    const record::RoundReach reach =
        ReachOf(via, sent, {Adapter("lab0", true), Adapter("lab1", lab1Up)});
    QCOMPARE(reach.everyone, everyone);
    QStringList found;
    // The empty name stands for a device whose adapter is unknown. The order of this list fixes
    // the order of names in the "asked" column.
    for (const char *adapter : {"lab0", "lab1", ""}) {
        if (reach.Asked(adapter))
            found << (*adapter != '\0' ? QString::fromLatin1(adapter) : QStringLiteral("?"));
    }
    QCOMPARE(found.join(' '), asked);
}

QTEST_GUILESS_MAIN(TestWatchRoster)
#include "tst_watchroster.moc"
