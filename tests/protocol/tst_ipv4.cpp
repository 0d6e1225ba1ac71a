// The address rules every layer shares: the number of an address both ways, which masks are
// subnet masks (0.0.0.0 is none) and which addresses no device can hold.

#include <QTest>

#include "protocol/ipv4.h"

using zendrika::Ipv4Address;
// Qt's data tables store each cell by its meta type, so addColumn<Ipv4Address> and QFETCH rely on
// this declaration. It has to stand outside any namespace.
Q_DECLARE_METATYPE(Ipv4Address)

class TestIpv4 : public QObject
{
    Q_OBJECT

private slots:
    void number_data();
    void number();
    void subnetMask_data();
    void subnetMask();
    void deviceAddress_data();
    void deviceAddress();
};

void TestIpv4::number_data()
{
    QTest::addColumn<Ipv4Address>("address");
    QTest::addColumn<quint32>("number");

    // The octets are the number's bytes from the top: 10 is 0x0A, 9 is 0x09, then 00 and 01.
    QTest::newRow("first octet highest") << Ipv4Address{10, 9, 0, 1} << quint32{0x0A090001};
    QTest::newRow("none") << Ipv4Address{0, 0, 0, 0} << quint32{0};
    QTest::newRow("every bit") << Ipv4Address{255, 255, 255, 255} << quint32{0xFFFFFFFF};
    // 128 in the top octet sets bit 31, which a signed int on the way would turn negative.
    QTest::newRow("high bit, no sign") << Ipv4Address{128, 0, 0, 0} << quint32{0x80000000};
}

// Each row is checked in both directions, so the two functions must undo each other.
void TestIpv4::number()
{
    QFETCH(Ipv4Address, address);
    QFETCH(quint32, number);
    QCOMPARE(zendrika::Ipv4Number(address), number);
    QCOMPARE(zendrika::Ipv4FromNumber(number), address);
}

void TestIpv4::subnetMask_data()
{
    QTest::addColumn<Ipv4Address>("mask");
    QTest::addColumn<bool>("isMask");
    QTest::addColumn<unsigned>("prefix");

    QTest::newRow("/24") << Ipv4Address{255, 255, 255, 0} << true << 24u;
    QTest::newRow("/1") << Ipv4Address{128, 0, 0, 0} << true << 1u;
    // 8 + 8 ones, and 254 adds 7 more: 23.
    QTest::newRow("/23 across octets") << Ipv4Address{255, 255, 254, 0} << true << 23u;
    QTest::newRow("/31, a pair") << Ipv4Address{255, 255, 255, 254} << true << 31u;
    QTest::newRow("/32, one host") << Ipv4Address{255, 255, 255, 255} << true << 32u;
    // A device with this mask would take every address for its own subnet.
    QTest::newRow("0.0.0.0 is no subnet") << Ipv4Address{0, 0, 0, 0} << false << 0u;
    // The prefix counts ones from the top and stops at the first zero, so the third octet adds
    // nothing to the 8.
    QTest::newRow("hole") << Ipv4Address{255, 0, 255, 0} << false << 8u;
    QTest::newRow("one at the end") << Ipv4Address{255, 255, 255, 1} << false << 24u;
    QTest::newRow("zero first") << Ipv4Address{0, 255, 255, 255} << false << 0u;
}

// Rows that are no mask still expect a prefix, so a prefix alone doesn't tell whether the mask is
// valid; IsSubnetMask has to be asked.
void TestIpv4::subnetMask()
{
    QFETCH(Ipv4Address, mask);
    QFETCH(bool, isMask);
    QFETCH(unsigned, prefix);
    QCOMPARE(zendrika::IsSubnetMask(mask), isMask);
    QCOMPARE(zendrika::PrefixLength(mask), prefix);
}

void TestIpv4::deviceAddress_data()
{
    QTest::addColumn<Ipv4Address>("address");
    QTest::addColumn<bool>("canBe");

    QTest::newRow("private") << Ipv4Address{10, 9, 0, 1} << true;
    // This row and the next two stand just outside the refused ranges, 127/8 and 224 upwards, so a
    // limit that is off by one shows.
    QTest::newRow("last below loopback") << Ipv4Address{126, 255, 255, 255} << true;
    QTest::newRow("first past loopback") << Ipv4Address{128, 0, 0, 1} << true;
    QTest::newRow("last below multicast") << Ipv4Address{223, 255, 255, 254} << true;
    QTest::newRow("unconfigured") << Ipv4Address{0, 0, 0, 0} << false;
    // All of 0/8 is refused, not only 0.0.0.0.
    QTest::newRow("0/8") << Ipv4Address{0, 1, 2, 3} << false;
    QTest::newRow("loopback") << Ipv4Address{127, 0, 0, 1} << false;
    QTest::newRow("multicast") << Ipv4Address{224, 0, 0, 1} << false;
    QTest::newRow("reserved") << Ipv4Address{240, 0, 0, 1} << false;
    QTest::newRow("limited broadcast") << Ipv4Address{255, 255, 255, 255} << false;
}

void TestIpv4::deviceAddress()
{
    QFETCH(Ipv4Address, address);
    QFETCH(bool, canBe);
    QCOMPARE(zendrika::CanBeDeviceAddress(address), canBe);
}

QTEST_APPLESS_MAIN(TestIpv4)
#include "tst_ipv4.moc"
