// The default mask of an address class and the verdict on an entry against this PC's address and
// mask texts.

#include <QTest>

#include "commission/subnet.h"

using namespace zendrika;

using Texts = std::array<std::string, 4>;
// The alias is needed because the macro takes a single argument, and the comma in
// std::array<std::string, 4> would split it in two.
Q_DECLARE_METATYPE(Texts)

class TestSubnet : public QObject
{
    Q_OBJECT
private slots:
    void defaultMask_data();
    void defaultMask();
    void verdict_data();
    void verdict();
};

void TestSubnet::defaultMask_data()
{
    // The input, and also the label of each row. The next two columns are the middle octets of the
    // expected mask; its outer octets are 255 and 0 in every row.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("third");

    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("126") << 126 << 0 << 0;
    // Loopback's 127 belongs to no class here and gets the narrowest mask.
    QTest::newRow("127") << 127 << 255 << 255;
    QTest::newRow("128") << 128 << 255 << 0;
    QTest::newRow("191") << 191 << 255 << 0;
    QTest::newRow("192") << 192 << 255 << 255;
    QTest::newRow("224") << 224 << 255 << 255;
    // The value must be judged as an int: cut down to one byte, 300 would become 44 and get
    // 255.0.0.0.
    QTest::newRow("beyond an octet") << 300 << 255 << 255;
}

void TestSubnet::defaultMask()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, third);

    const std::array<std::uint8_t, 4> expected{255, static_cast<std::uint8_t>(second),
                                               static_cast<std::uint8_t>(third), 0};
    QCOMPARE(DefaultMask(first), expected);
}

void TestSubnet::verdict_data()
{
    // The PC's side is given as whole dotted texts, the entry as four separate octet texts.
    QTest::addColumn<QString>("pcAddress");
    QTest::addColumn<QString>("pcMask");
    QTest::addColumn<Texts>("address");
    QTest::addColumn<Texts>("mask");
    QTest::addColumn<bool>("maskDiffers");
    QTest::addColumn<bool>("subnetDiffers");

    const QString pc = "192.168.1.10";
    const QString pcMask = "255.255.255.0";
    const Texts c = {"255", "255", "255", "0"};
    const Texts b = {"255", "255", "0", "0"};

    // clang-format off
    QTest::newRow("same mask and subnet")
        << pc << pcMask << Texts{"192", "168", "1", "50"} << c << false << false;
    QTest::newRow("other subnet")
        << pc << pcMask << Texts{"10", "0", "0", "5"} << c << false << true;
    // The entered mask applies on both sides: 192.168.0.0 = 192.168.0.0.
    QTest::newRow("other mask, same subnet by it")
        << pc << pcMask << Texts{"192", "168", "7", "9"} << b << true << false;
    QTest::newRow("both differ")
        << pc << pcMask << Texts{"10", "0", "0", "5"} << b << true << true;
    // Masks are compared as text, so "00" differs from "0". The subnet is worked out from numbers,
    // where both are 0, and stays the same.
    QTest::newRow("00 is not 0")
        << pc << pcMask << Texts{"192", "168", "1", "50"} << Texts{"255", "255", "255", "00"}
        << true << false;
    QTest::newRow("PC without an address")
        << "0.0.0.0" << "0.0.0.0" << Texts{"192", "168", "1", "50"} << c << true << true;
    // "192.168.1" is 192, 168, 0 and 1: only the first three dots split it.
    QTest::newRow("PC address with two dots")
        << "192.168.1" << pcMask << Texts{"192", "168", "0", "7"} << c << false << false;
    // The empty text before the first dot counts as 0, so the PC is taken as 0.168.1.10.
    QTest::newRow("PC address with a leading dot")
        << ".168.1.10" << pcMask << Texts{"0", "168", "1", "50"} << c << false << false;
    QTest::newRow("empty PC address")
        << "" << pcMask << Texts{"0", "0", "0", "9"} << c << false << false;
    QTest::newRow("empty and pasted octets count as 0")
        << "10.0.0.1" << "255.0.0.0" << Texts{"10", "", "x", "7"} << Texts{"255", "0", "0", "0"}
        << false << false;
    QTest::newRow("empty mask octets mask nothing")
        << pc << pcMask << Texts{"10", "0", "0", "5"} << Texts{"", "", "", ""} << true << false;
    // clang-format on
}

void TestSubnet::verdict()
{
    QFETCH(QString, pcAddress);
    QFETCH(QString, pcMask);
    QFETCH(Texts, address);
    QFETCH(Texts, mask);
    QFETCH(bool, maskDiffers);
    QFETCH(bool, subnetDiffers);

    const SubnetVerdict verdict =
        JudgeSubnet(pcAddress.toStdString(), pcMask.toStdString(), address, mask);
    // The two flags are checked separately, since either can be set without the other.
    QCOMPARE(verdict.maskDiffers, maskDiffers);
    QCOMPARE(verdict.subnetDiffers, subnetDiffers);
}

// No application object is created; the code under test works on plain strings and needs no event
// loop.
QTEST_APPLESS_MAIN(TestSubnet)
#include "tst_subnet.moc"
