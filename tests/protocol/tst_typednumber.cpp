// The number reader behind every octet text: what it takes, and that everything else falls back to
// the default rather than to a partial value.

#include <QTest>

#include "protocol/typednumber.h"

#include <string>

using zendrika::TypedNumberOr;

// Two tables: reads checks TypedNumberOr with a default no readable row expects, and typedOctet
// checks how its kind of number is cut down to one octet.
class TestTypedNumber : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void typedOctet_data();
    void typedOctet();
};

void TestTypedNumber::reads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");

    // -7 as the default marks every case that must fall back.
    QTest::newRow("decimal") << QByteArray("192") << 192;
    // C's own base detection would read this as octal 8.
    QTest::newRow("leading zero is decimal") << QByteArray("010") << 10;
    QTest::newRow("leading blank") << QByteArray(" 7") << 7;
    QTest::newRow("several leading blanks") << QByteArray("   42") << 42;
    QTest::newRow("plus sign") << QByteArray("+5") << 5;
    QTest::newRow("minus sign") << QByteArray("-1") << -1;
    QTest::newRow("dollar hex") << QByteArray("$FF") << 255;
    QTest::newRow("0x hex lower") << QByteArray("0x1f") << 31;
    QTest::newRow("0X hex upper") << QByteArray("0X1F") << 31;
    QTest::newRow("bare x hex") << QByteArray("x10") << 16;
    QTest::newRow("bare X hex") << QByteArray("X10") << 16;
    // The sign comes before the hex prefix and negates the value after it: 0x10 is 16, so -16.
    QTest::newRow("signed hex") << QByteArray("-$10") << -16;
    QTest::newRow("int max") << QByteArray("2147483647") << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the minus would be
    // applied to a wider type.
    QTest::newRow("int min") << QByteArray("-2147483648") << (-2147483647 - 1);
    // Hex may fill all 32 bits and is taken as a bit pattern, so eight F digits give -1, while the
    // decimal 2147483648 further down is refused.
    QTest::newRow("hex full pattern") << QByteArray("$FFFFFFFF") << -1;
    // The limit is on the value, not on the count of digits.
    QTest::newRow("many leading zeros") << QByteArray("0000000000000000000001") << 1;

    QTest::newRow("empty") << QByteArray("") << -7;
    QTest::newRow("blanks only") << QByteArray("   ") << -7;
    QTest::newRow("letters") << QByteArray("abc") << -7;
    QTest::newRow("trailing blank") << QByteArray("7 ") << -7;
    // Blanks are spaces only: other white space is not skipped.
    QTest::newRow("leading tab") << QByteArray("\t42") << -7;
    QTest::newRow("leading tabs and blanks") << QByteArray("\t  42") << -7;
    QTest::newRow("blank, then tab") << QByteArray(" \t42") << -7;
    QTest::newRow("leading line feed") << QByteArray("\n42") << -7;
    QTest::newRow("trailing letter") << QByteArray("12a") << -7;
    QTest::newRow("sign only") << QByteArray("-") << -7;
    QTest::newRow("blank after sign") << QByteArray("- 1") << -7;
    QTest::newRow("two signs") << QByteArray("+-1") << -7;
    QTest::newRow("0x without digits") << QByteArray("0x") << -7;
    QTest::newRow("dollar without digits") << QByteArray("$") << -7;
    QTest::newRow("hex digit in decimal") << QByteArray("1F") << -7;
    QTest::newRow("bad hex digit") << QByteArray("0xG") << -7;
    // After the first 0x only hex digits may follow, and the second x is none.
    QTest::newRow("double prefix") << QByteArray("0x0x1") << -7;
    QTest::newRow("decimal point") << QByteArray("1.5") << -7;
    QTest::newRow("decimal overflow") << QByteArray("2147483648") << -7;
    QTest::newRow("negative overflow") << QByteArray("-2147483649") << -7;
    // This is 2 to the power of 32, one past the largest 32-bit pattern.
    QTest::newRow("hex overflow") << QByteArray("$100000000") << -7;
    QTest::newRow("huge") << QByteArray("99999999999999999999999") << -7;
    // The literal is split because \02 would be read as a single octal escape. The length 3 is
    // given because a plain C string would end at the zero byte and read as a valid 1.
    QTest::newRow("embedded zero byte") << QByteArray("1\0"
                                                      "2",
                                                      3)
                                        << -7;
    // The UTF-8 bytes of the Arabic-Indic digit one: a digit in Unicode, but not one of 0 to 9.
    QTest::newRow("non-ascii digit") << QByteArray("\xd9\xa1") << -7;
}

void TestTypedNumber::reads()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    // Built with its size, so that the zero byte and what follows it reach the reader.
    const std::string s(text.constData(), static_cast<std::size_t>(text.size()));
    QCOMPARE(TypedNumberOr(s, -7), expected);
}

// What a typed octet stands for wherever it is read: the low 8 bits the set request carries.
void TestTypedNumber::typedOctet_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("octet");

    QTest::newRow("plain") << QByteArray("192") << 192;
    QTest::newRow("empty") << QByteArray("") << 0;
    // Text that is no number gives 0. A prefix would be needed for "ab" to count as hex.
    QTest::newRow("pasted letters") << QByteArray("ab") << 0;
    QTest::newRow("hex") << QByteArray("$FF") << 255;
    // 300 - 256 = 44.
    QTest::newRow("past 255 wraps") << QByteArray("300") << 44;
    // The low 8 bits of -1 are all ones.
    QTest::newRow("negative wraps") << QByteArray("-1") << 255;
    QTest::newRow("leading blank") << QByteArray(" 7") << 7;
}

void TestTypedNumber::typedOctet()
{
    QFETCH(QByteArray, text);
    QFETCH(int, octet);
    const std::string s(text.constData(), static_cast<std::size_t>(text.size()));
    // QCOMPARE wants both sides of one type, and int prints as a number where an octet could print
    // as a character.
    QCOMPARE(int{zendrika::TypedOctet(s)}, octet);
}

QTEST_APPLESS_MAIN(TestTypedNumber)
#include "tst_typednumber.moc"
