// "Each device once within one search": a reply equal in all four fields to one listed is not
// listed again; a reply differing in any one field is.

#include <QtTest>

#include "commission/seendevices.h"

using namespace zendrika;

class TestSeenDevices : public QObject
{
    Q_OBJECT

private slots:
    void eachDeviceOnce_data();
    void eachDeviceOnce();
    void clearStartsAfresh();
};

namespace {

DeviceRecord Listed()
{
    DeviceRecord record;
    record.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, 0x01};
    record.address = {10, 9, 0, 101};
    record.mask = {255, 255, 255, 0};
    record.hostName = "node1";
    return record;
}

} // namespace

void TestSeenDevices::eachDeviceOnce_data()
{
    QTest::addColumn<int>("field"); // which field differs from the listed reply; -1 none
    QTest::addColumn<bool>("first");

    QTest::newRow("the same reply again (a second adapter on the segment)") << -1 << false;
    QTest::newRow("another MAC") << 0 << true;
    QTest::newRow("another address") << 1 << true;
    QTest::newRow("another mask") << 2 << true;
    QTest::newRow("another host name") << 3 << true;
    QTest::newRow("host name differing only in case") << 4 << true;
}

void TestSeenDevices::eachDeviceOnce()
{
    QFETCH(int, field);
    QFETCH(bool, first);

    SeenDevices seen;
    QVERIFY(seen.FirstTime(Listed()));
    DeviceRecord reply = Listed();
    switch (field) {
    case 0:
        reply.mac[5] = 2;
        break;
    case 1:
        reply.address = {0, 0, 0, 0};
        break;
    case 2:
        reply.mask = {255, 255, 0, 0};
        break;
    case 3:
        reply.hostName = "node1 ";
        break;
    case 4:
        reply.hostName = "NODE1";
        break;
    default:
        break;
    }
    QCOMPARE(seen.FirstTime(reply), first);
    QVERIFY(!seen.FirstTime(reply)); // and never a third time
    QCOMPARE(seen.Size(), std::size_t(first ? 2 : 1));
}

void TestSeenDevices::clearStartsAfresh()
{
    SeenDevices seen;
    QVERIFY(seen.FirstTime(Listed()));
    seen.Clear();
    QVERIFY(seen.FirstTime(Listed()));
}

QTEST_GUILESS_MAIN(TestSeenDevices)
#include "tst_seendevices.moc"
