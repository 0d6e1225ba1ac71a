// The record's word on an address no one answers for: a device the record saw there within its
// days holds it although it is switched off, unless it is the device the row is for, the sighting
// is older, or the wire already said more; --force still sends it.
#include <QtTest>

#include "commission/actwords.h"
#include "commission/planrows.h"
#include "record/recordedholders.h"

using namespace zendrika;

namespace {

constexpr const char *Since = "2027-01-01T00:00:00.000Z";

record::KnownDevice Known(std::uint8_t last, std::uint8_t host, const std::string &seen)
{
    record::KnownDevice device;
    device.last.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, last};
    device.last.address = {10, 9, 0, host};
    device.last.mask = {255, 255, 255, 0};
    device.last.hostName = "press-" + std::to_string(last);
    device.lastSeen = seen;
    return device;
}

} // namespace

class TestRecordedHolders : public QObject
{
    Q_OBJECT
private slots:
    void rowsTheRecordSawHeld_data();
    void rowsTheRecordSawHeld();
};

void TestRecordedHolders::rowsTheRecordSawHeld_data()
{
    QTest::addColumn<int>("holder");   // the last MAC octet of the device seen at .50; 0: none
    QTest::addColumn<QString>("seen"); // when it was seen there last
    QTest::addColumn<int>("before");   // the row's check from the wire (RowCheck)
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("check"); // what it comes to
    QTest::addColumn<bool>("sendable");
    QTest::addColumn<QString>("words"); // LastSeenHeldText, when it comes to that
    QTest::addColumn<bool>("older");    // another device was seen at .50 before the holder

    const int ready = int(RowCheck::Ready);
    const int held = int(RowCheck::LastSeenHeld);
    const QString recent = "2027-01-20T08:15:00.000Z";
    const QString words = "last seen held by 02:5A:4B:00:00:02 (press-2) on 2027-01-20";
    QTest::newRow("free, seen held lately")
        << 2 << recent << ready << false << held << false << words << false;
    QTest::newRow("two seen there: the newer is said")
        << 2 << recent << ready << false << held << false << words << true;
    QTest::newRow("free, seen held lately, --force")
        << 2 << recent << ready << true << held << true << words << false;
    QTest::newRow("not checked, seen held lately")
        << 2 << recent << int(RowCheck::NotChecked) << false << held << false << words << false;
    QTest::newRow("the row's own device was there")
        << 1 << recent << ready << false << ready << true << QString() << false;
    QTest::newRow("seen there before the days")
        << 2 << "2026-12-31T23:59:59.999Z" << ready << false << ready << true << QString() << false;
    QTest::newRow("nobody seen there")
        << 0 << recent << ready << false << ready << true << QString() << false;
    QTest::newRow("the wire says in use: its word stands")
        << 2 << recent << int(RowCheck::InUse) << false << int(RowCheck::InUse) << false
        << QString() << false;
}

void TestRecordedHolders::rowsTheRecordSawHeld()
{
    QFETCH(int, holder);
    QFETCH(QString, seen);
    QFETCH(int, before);
    QFETCH(bool, force);
    QFETCH(int, check);
    QFETCH(bool, sendable);
    QFETCH(QString, words);
    QFETCH(bool, older);
    // Beside the holder, an unconfigured device seen at the same time: 0.0.0.0 is nobody's.
    std::vector<record::KnownDevice> known{Known(7, 0, seen.toStdString())};
    if (older)
        known.push_back(Known(9, 50, "2027-01-02T00:00:00.000Z"));
    if (holder != 0)
        known.push_back(Known(static_cast<std::uint8_t>(holder), 50, seen.toStdString()));
    const record::RecordedHolders holders(known, Since);
    const std::vector<PlanRow> rows{PlanRow{2,
                                            {},
                                            {0x02, 0x5A, 0x4B, 0x00, 0x00, 0x01},
                                            {10, 9, 0, 50},
                                            {255, 255, 255, 0},
                                            false,
                                            {}}};
    std::vector<CheckedRow> checked(1);
    checked[0].check = static_cast<RowCheck>(before);
    checked[0].forced = force && checked[0].check != RowCheck::Ready;
    RowRules rules;
    rules.force = force;
    MarkRecordedHolders(rows, checked, holders, rules);
    QCOMPARE(int(checked[0].check), check);
    QCOMPARE(checked[0].Sendable(), sendable);
    if (!words.isEmpty()) {
        QVERIFY(checked[0].recorded.has_value());
        QCOMPARE(QString::fromStdString(LastSeenHeldText(*checked[0].recorded)), words);
    }
}

QTEST_GUILESS_MAIN(TestRecordedHolders)
#include "tst_recordedholders.moc"
