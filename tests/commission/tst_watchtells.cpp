// What a watch round tells: devices merely seen again are no news, and a cabinet that comes up
// at once is one tell per kind and adapter, its devices in the round's order.
#include <QtTest>

#include "commission/watchtells.h"

using namespace zendrika;
using Kind = record::WatchEventKind;

namespace {

record::WatchEvent Event(Kind kind, std::uint8_t n, const std::string &adapter)
{
    record::WatchEvent event;
    event.kind = kind;
    event.device.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, n};
    event.device.adapter = adapter;
    return event;
}

} // namespace

class TestWatchTells : public QObject
{
    Q_OBJECT
private slots:
    void groupsByKindAndAdapter();
};

void TestWatchTells::groupsByKindAndAdapter()
{
    const std::vector<record::WatchEvent> round{
        Event(Kind::New, 1, "lab0"),     Event(Kind::Seen, 2, "lab0"),
        Event(Kind::Missing, 3, "lab0"), Event(Kind::New, 4, "lab1"),
        Event(Kind::New, 5, "lab0"),     Event(Kind::Back, 6, "lab0"),
        Event(Kind::Changed, 7, "lab0"), Event(Kind::New, 8, "lab0")};
    const std::vector<WatchTell> tells = GroupTells(round);
    QCOMPARE(tells.size(), std::size_t(5));
    const auto macs = [](const WatchTell &tell) {
        std::vector<int> last;
        for (const record::WatchEvent &event : tell.events)
            last.push_back(event.device.mac[5]);
        return last;
    };
    QVERIFY(tells[0].kind == Kind::New && tells[0].adapter == "lab0");
    QCOMPARE(macs(tells[0]), (std::vector<int>{1, 5, 8}));
    QVERIFY(tells[1].kind == Kind::Missing && macs(tells[1]) == std::vector<int>{3});
    QVERIFY(tells[2].kind == Kind::New && tells[2].adapter == "lab1");
    QVERIFY(tells[3].kind == Kind::Back && tells[4].kind == Kind::Changed);
    QVERIFY(GroupTells({Event(Kind::Seen, 1, "lab0")}).empty());
}

QTEST_APPLESS_MAIN(TestWatchTells)
#include "tst_watchtells.moc"
