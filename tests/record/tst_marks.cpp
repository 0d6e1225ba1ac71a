// The marks a search gets from the record, and a watch's events over its rounds.

#include <QTest>

#include "record/marks.h"

using namespace zendrika::record;

namespace {

// `last` ends the MAC and so tells devices apart; `host` ends the address. The rest is the same
// for each device, so a test changes just the setting it is about.
Sighting Device(std::uint8_t last, std::uint8_t host, const char *name = "node")
{
    Sighting device;
    device.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, last};
    device.address = {10, 9, 0, host};
    device.mask = {255, 255, 255, 0};
    device.hostName = name;
    device.adapter = "lab0";
    return device;
}

// Wraps a sighting as a record entry with fixed times and a count of 3, so that what the record
// holds differs from what is heard only where a test says so.
KnownDevice Known(const Sighting &device)
{
    return KnownDevice{device, "2027-01-01T08:00:00.000Z", "2027-01-01T09:00:00.000Z", 3};
}

// "new 1, changed 2 (was 10.9.0.5), missing 3" for one round's events.
QString Text(const std::vector<WatchEvent> &events)
{
    // Keeps the order of the events, so the expected texts also fix the order. No events give an
    // empty text.
    QStringList parts;
    for (const WatchEvent &event : events) {
        QString part = QString("%1 %2").arg(WatchEventName(event.kind)).arg(event.device.mac[5]);
        // Only the last octet of the old address is printed; the fixed start matches what Device()
        // gives.
        if (event.was) {
            part += QString(" (was 10.9.0.%1)").arg(event.was->address[3]);
        }
        parts << part;
    }
    return parts.join(", ");
}

} // namespace

// markOfADevice compares one sighting with one record entry. watchRounds feeds a single Presence
// several rounds in turn, because its events depend on what earlier rounds heard.
class MarksTest : public QObject
{
    Q_OBJECT

private slots:
    void markOfADevice_data();
    void markOfADevice();
    void watchRounds_data();
    void watchRounds();
};

void MarksTest::markOfADevice_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("host");     // the recorded address's last octet
    QTest::addColumn<QString>("mask"); // the recorded mask
    QTest::addColumn<QString>("name"); // the recorded name
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<int>("mark");
    // Heard now: 10.9.0.5/24 "node" on lab0.
    QTest::newRow("never recorded") << false << 5 << ""
                                    << ""
                                    << "" << int(Mark::New);
    QTest::newRow("as recorded") << true << 5 << "255.255.255.0"
                                 << "node"
                                 << "lab0" << int(Mark::Neither);
    // The adapter says where the device was heard and is not one of its settings, so a difference
    // there alone is no change.
    QTest::newRow("other adapter, same settings") << true << 5 << "255.255.255.0"
                                                  << "node"
                                                  << "lab1" << int(Mark::Neither);
    QTest::newRow("re-addressed") << true << 9 << "255.255.255.0"
                                  << "node"
                                  << "lab0" << int(Mark::Changed);
    QTest::newRow("other mask") << true << 5 << "255.255.0.0"
                                << "node"
                                << "lab0" << int(Mark::Changed);
    // Names are compared with their case: NODE is not node.
    QTest::newRow("renamed") << true << 5 << "255.255.255.0"
                             << "NODE"
                             << "lab0" << int(Mark::Changed);
}

void MarksTest::markOfADevice()
{
    QFETCH(bool, known);
    QFETCH(int, host);
    QFETCH(QString, mask);
    QFETCH(QString, name);
    QFETCH(QString, adapter);
    QFETCH(int, mark);
    const Sighting now = Device(1, 5);
    KnownDevice recorded = Known(Device(1, static_cast<std::uint8_t>(host)));
    // Only this one other mask is translated. A row with any further mask needs a branch here, or
    // the entry keeps Device()'s 255.255.255.0.
    if (mask == "255.255.0.0") {
        recorded.last.mask = {255, 255, 0, 0};
    }
    recorded.last.hostName = name.toStdString();
    recorded.last.adapter = adapter.toStdString();
    // A null entry stands for a device the record does not know; the row's other columns then play
    // no part. The enum is compared as int, as the table holds it.
    QCOMPARE(int(MarkOf(known ? &recorded : nullptr, now)), mark);
}

void MarksTest::watchRounds_data()
{
    // Each round: the devices that answer, as "mac.host" (mac's last octet, address's last
    // octet), all on lab0; the record knows 1 at 10.9.0.11 and 2 at 10.9.0.12 before the first
    // round. A round reaches lab0, unless it starts "!" (it could not leave) or "@lab1" (it left
    // by lab1 only).
    QTest::addColumn<QStringList>("rounds");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("first round: known as recorded, re-addressed and new")
        << QStringList{"1.11 2.20 3.13"} << QStringList{"seen 1, changed 2 (was 10.9.0.12), new 3"};
    // Device 1 misses one round only. Its silence is not reported, and so neither is its return.
    QTest::newRow("one lost answer is no outage")
        << QStringList{"1.11 3.13", "3.13", "1.11 3.13"} << QStringList{"seen 1, new 3", "", ""};
    // Device 1 misses rounds two to four: the second miss in a row reports it, the third adds
    // nothing, and its return is reported once.
    QTest::newRow("two missed rounds are, and it comes back")
        << QStringList{"1.11 3.13", "3.13", "3.13", "3.13", "1.11 3.13", "1.11 3.13"}
        << QStringList{"seen 1, new 3", "", "missing 1", "", "back 1", ""};
    // The record does not know device 3, so the old address .13 can only come from the watch's own
    // earlier round.
    QTest::newRow("back at another address")
        << QStringList{"3.13", "", "", "3.30"}
        << QStringList{"new 3", "", "missing 3", "back 3, changed 3 (was 10.9.0.13)"};
    // The record still says .11 in round three, yet nothing is reported: once heard, a device is
    // compared with its last sighting.
    QTest::newRow("re-addressed between rounds, then steady")
        << QStringList{"1.11", "1.40", "1.40"}
        << QStringList{"seen 1", "changed 1 (was 10.9.0.11)", ""};
    // Devices 1 and 2 are in the record but silent throughout; only a device this watch has heard
    // can go missing.
    QTest::newRow("a known device never heard is never missing")
        << QStringList{"3.13", "3.13", "3.13"} << QStringList{"new 3", "", ""};
    QTest::newRow("heard twice in one round is one device")
        << QStringList{"3.13 3.13"} << QStringList{"new 3"};
    // Three rounds that reached no adapter count for nothing, so round five is device 1's first
    // miss and round six comes in time.
    QTest::newRow("a round that could not leave is no silent round")
        << QStringList{"1.11 3.13", "!", "!", "!", "3.13", "1.11 3.13"}
        << QStringList{"seen 1, new 3", "", "", "", "", ""};
    QTest::newRow("nor one that left by another adapter")
        << QStringList{"3.13", "@lab1", "@lab1", "3.13"} << QStringList{"new 3", "", "", ""};
    // Rounds two and four are the two misses; the "!" between them neither counts nor starts the
    // count again.
    QTest::newRow("an outage counts only the rounds that reached it")
        << QStringList{"3.13", "", "!", ""} << QStringList{"new 3", "", "", "missing 3"};
}

void MarksTest::watchRounds()
{
    QFETCH(QStringList, rounds);
    QFETCH(QStringList, events);
    std::map<Mac, KnownDevice> known;
    for (const Sighting &device : {Device(1, 11), Device(2, 12)}) {
        known.emplace(device.mac, Known(device));
    }
    // Stands in for the record's lookup: it returns entries for the MACs it knows and leaves the
    // others out. It holds `known` by reference, so the map must outlive `presence`, and nothing
    // here updates it between rounds.
    Presence presence([&known](const std::vector<Mac> &macs) {
        std::map<Mac, KnownDevice> found;
        for (const Mac &mac : macs) {
            if (known.count(mac) != 0) {
                found.emplace(mac, known.at(mac));
            }
        }
        return found;
    });
    for (int i = 0; i < rounds.size(); ++i) {
        std::vector<Sighting> answered;
        QStringList items = rounds[i].split(' ', Qt::SkipEmptyParts);
        RoundReach reach{{"lab0"}, false};
        if (!items.isEmpty() && items.front() == "!") {
            reach.adapters.clear();
            // The marker is taken off the list, here and in the branch below, so that the loop
            // after it sees only "mac.host" items.
            items.removeFirst();
        } else if (!items.isEmpty() && items.front().startsWith('@')) {
            reach.adapters = {items.takeFirst().mid(1).toStdString()};
        }
        for (const QString &item : items) {
            // "2.20" becomes the device whose MAC ends in 2, at 10.9.0.20.
            const QStringList parts = item.split('.');
            answered.push_back(Device(static_cast<std::uint8_t>(parts[0].toUInt()),
                                      static_cast<std::uint8_t>(parts[1].toUInt())));
        }
        // The round's index is the last digit of the seconds, so times rise from round to round; a
        // row may have ten rounds at most.
        const std::string time = "2027-01-02T10:00:0" + std::to_string(i) + ".000Z";
        // Each round needs its own entry in `events`, an empty string where nothing is expected.
        QCOMPARE(Text(presence.Round(answered, time, reach)), events[i]);
    }
}

QTEST_GUILESS_MAIN(MarksTest)
#include "tst_marks.moc"
