// The forms in which decoded octets are shown and compared: fixed width for MACs (leading zeros,
// upper case) and no leading zeros for dotted decimals.

#include <QTest>

#include "protocol/textforms.h"

#include <array>
#include <cstdint>
#include <utility>

using Mac = std::array<std::uint8_t, 6>;
using Quad = std::array<std::uint8_t, 4>;
// The aliases are needed here: the macro takes one argument, and the comma inside
// std::array<std::uint8_t, 6> would split it in two. The declarations let the arrays travel
// through test columns and QFETCH.
Q_DECLARE_METATYPE(Mac)
Q_DECLARE_METATYPE(Quad)

class TestTextForms : public QObject
{
    Q_OBJECT

private slots:
    void macForms_data();
    void macForms();
    void dottedDecimal_data();
    void dottedDecimal();
    void hexDigitValue_data();
    void hexDigitValue();
};

// Each row gives one MAC and its three expected texts: colons, no separator, and dashes. The
// columns must be streamed in the order in which they are added.
void TestTextForms::macForms_data()
{
    QTest::addColumn<Mac>("mac");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("bare");
    QTest::addColumn<QString>("adapter");

    // The octets are given in decimal so that the conversion itself is tested: 149 is 9 * 16 + 5,
    // so it shows as 95, and 10 shows as 0A.
    QTest::newRow("typical") << Mac{0, 10, 149, 157, 104, 22} << "00:0A:95:9D:68:16"
                             << "000A959D6816"
                             << "00-0A-95-9D-68-16";
    QTest::newRow("zeros") << Mac{} << "00:00:00:00:00:00"
                           << "000000000000"
                           << "00-00-00-00-00-00";
    // 7 and 15 need a padding zero (07, 0F), while 16 is the smallest octet that fills both digits
    // by itself (10).
    QTest::newRow("extremes") << Mac{255, 7, 16, 15, 0xAB, 0xF0} << "FF:07:10:0F:AB:F0"
                              << "FF07100FABF0"
                              << "FF-07-10-0F-AB-F0";
}

void TestTextForms::macForms()
{
    QFETCH(Mac, mac);
    QFETCH(QString, device);
    QFETCH(QString, bare);
    QFETCH(QString, adapter);
    QCOMPARE(QString::fromStdString(zendrika::DeviceMacText(mac)), device);
    QCOMPARE(QString::fromStdString(zendrika::BareMacText(mac)), bare);
    QCOMPARE(QString::fromStdString(zendrika::AdapterMacText(mac)), adapter);
}

void TestTextForms::dottedDecimal_data()
{
    QTest::addColumn<Quad>("octets");
    QTest::addColumn<QString>("text");

    QTest::newRow("address") << Quad{192, 168, 1, 20} << "192.168.1.20";
    QTest::newRow("mask") << Quad{255, 255, 255, 0} << "255.255.255.0";
    QTest::newRow("unconfigured") << Quad{0, 0, 0, 0} << "0.0.0.0";
    // Octets of one, two and three digits side by side: 7 must stay 7, not become 007.
    QTest::newRow("no leading zeros") << Quad{10, 7, 100, 9} << "10.7.100.9";
}

void TestTextForms::dottedDecimal()
{
    QFETCH(Quad, octets);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(zendrika::DottedDecimalText(octets)), text);
}

// The ends of each digit range and the characters just outside them.
void TestTextForms::hexDigitValue_data()
{
    QTest::addColumn<char>("digit");
    QTest::addColumn<int>("value");

    // In ASCII, '/' and ':' enclose the decimal digits, '@' and 'G' the upper-case ones, '`' and
    // 'g' the lower-case ones. '\xFF' is negative where char is signed, so it also covers a digit
    // used as a number without care for its sign.
    const std::array<std::pair<char, int>, 14> cases{{{'0', 0},
                                                      {'9', 9},
                                                      {'a', 10},
                                                      {'f', 15},
                                                      {'A', 10},
                                                      {'F', 15},
                                                      {'/', -1},
                                                      {':', -1},
                                                      {'`', -1},
                                                      {'g', -1},
                                                      {'@', -1},
                                                      {'G', -1},
                                                      {'\0', -1},
                                                      {'\xFF', -1}}};
    for (const auto &[digit, value] : cases) {
        // Rows are named by character code, since '\0' has no printable name. The cast to unsigned
        // char names the '\xFF' row 255 on every platform, not -1 where char is signed.
        QTest::addRow("%d", static_cast<unsigned char>(digit)) << digit << value;
    }
}

void TestTextForms::hexDigitValue()
{
    QFETCH(char, digit);
    QFETCH(int, value);
    QCOMPARE(zendrika::HexDigitValue(digit), value);
}

QTEST_APPLESS_MAIN(TestTextForms)
#include "tst_textforms.moc"
