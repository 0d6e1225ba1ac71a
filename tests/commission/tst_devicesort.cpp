// The device table's sort orders and its filter, each over a small fleet written as the table
// shows it: which rows a key puts first, forwards and reversed, and which rows a typed filter
// keeps.

#include <QStringList>
#include <QTest>
#include <algorithm>
#include <vector>

#include "commission/devicefilter.h"
#include "commission/devicesort.h"

using namespace zendrika;

// Lets the sort key travel through the test table's QVariant columns and QFETCH. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(DeviceSortKey)

namespace {

// "10.9.0.2 00:0A:95:00:00:01 255.255.255.0 node2": address, MAC, mask, host name (may be
// missing, or hold Latin-1 text).
DeviceRecord Record(const QString &row)
{
    // Fields are split at single blanks, so a host name in a fleet row cannot contain one.
    const QStringList parts = row.split(QLatin1Char(' '));
    // The target array's size decides how many parts are read, so one lambda serves the four
    // octets of an address and the six of a MAC. A missing or unreadable part becomes 0 without an
    // error, so a typing slip in a row shows up only as a wrong order or match.
    const auto octets = [](const QString &text, QChar separator, int base, auto &into) {
        const QStringList values = text.split(separator);
        for (std::size_t k = 0; k < into.size(); ++k)
            into[k] = static_cast<std::uint8_t>(
                values.value(static_cast<qsizetype>(k)).toUInt(nullptr, base));
    };
    DeviceRecord record;
    octets(parts.value(0), QLatin1Char('.'), 10, record.address);
    octets(parts.value(1), QLatin1Char(':'), 16, record.mac);
    octets(parts.value(2), QLatin1Char('.'), 10, record.mask);
    // The record holds one Latin-1 byte per character, not UTF-8. A missing name becomes an empty
    // string.
    record.hostName = parts.value(3).toLatin1().toStdString();
    return record;
}

// The positions in the fleet, in the order the key sorts them; stable, as the table sorts.
QList<int> SortedOrder(const QStringList &fleet, DeviceSortKey key, bool reversed)
{
    std::vector<DeviceRecord> records;
    for (const QString &row : fleet)
        records.push_back(Record(row));
    QList<int> order;
    for (int k = 0; k < fleet.size(); ++k)
        order.append(k);
    // Positions are sorted rather than records, so the result can be compared directly with the
    // lists in the test tables.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const DeviceRecord &left = records[static_cast<std::size_t>(a)];
        const DeviceRecord &right = records[static_cast<std::size_t>(b)];
        // Reversing swaps the arguments instead of negating the answer. Negation would make equal
        // rows each come before the other, which breaks the strict ordering std::stable_sort
        // requires; with the swap, equal rows keep their fleet order in both directions.
        return reversed ? SortsBefore(key, right, left) : SortsBefore(key, left, right);
    });
    return order;
}

const QStringList Fleet = {
    QStringLiteral("10.9.0.10 00:0A:95:00:00:10 255.255.255.0 node10"),
    QStringLiteral("10.9.0.9 02:00:00:00:00:01 255.255.0.0 Node9"),
    QStringLiteral("0.0.0.0 00:0A:95:00:00:02 0.0.0.0 node2"),
    QStringLiteral("192.168.1.1 00:0A:95:00:00:0A 255.0.0.0 gateway"),
    QStringLiteral("10.9.0.100 FF:00:00:00:00:00 255.255.255.128 NODE02"),
};

} // namespace

class TestDeviceSort : public QObject
{
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void hostNames_data();
    void hostNames();
    void filter_data();
    void filter();
    void filterInTheWindowsLanguage_data();
    void filterInTheWindowsLanguage();
};

void TestDeviceSort::order_data()
{
    QTest::addColumn<DeviceSortKey>("key");
    QTest::addColumn<QList<int>>("forwards");
    QTest::addColumn<QList<int>>("reversed");

    // As numbers, not as text: 10.9.0.9 before 10.9.0.10 before 10.9.0.100.
    QTest::newRow("address") << DeviceSortKey::Address << QList<int>{2, 1, 0, 4, 3}
                             << QList<int>{3, 4, 0, 1, 2};
    QTest::newRow("mac bytes") << DeviceSortKey::Mac << QList<int>{2, 3, 0, 1, 4}
                               << QList<int>{4, 1, 0, 3, 2};
    QTest::newRow("mask") << DeviceSortKey::Mask << QList<int>{2, 3, 1, 0, 4}
                          << QList<int>{4, 0, 1, 3, 2};
    // Case is ignored and numbers count by value: gateway, node2, NODE02, Node9, node10. The two
    // names with the value 2 are separated by the leading zero, so the reversed list is an exact
    // mirror.
    QTest::newRow("host name") << DeviceSortKey::HostName << QList<int>{3, 2, 4, 1, 0}
                               << QList<int>{0, 1, 4, 2, 3};
    // No row sorts before another by this key, so the stable sort leaves the fleet order alone,
    // reversed or not.
    QTest::newRow("arrival") << DeviceSortKey::Arrival << QList<int>{0, 1, 2, 3, 4}
                             << QList<int>{0, 1, 2, 3, 4};
}

void TestDeviceSort::order()
{
    QFETCH(DeviceSortKey, key);
    QFETCH(QList<int>, forwards);
    QFETCH(QList<int>, reversed);

    QCOMPARE(SortedOrder(Fleet, key, false), forwards);
    QCOMPARE(SortedOrder(Fleet, key, true), reversed);
}

// The expected value is a sign: -1 when the first name sorts before the second, 0 when they tie, 1
// when it sorts after.
void TestDeviceSort::hostNames_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("expected");

    QTest::newRow("number by value") << "node2"
                                     << "node10" << -1;
    QTest::newRow("case ignored") << "Node2"
                                  << "node10" << -1;
    QTest::newRow("same but case") << "NODE7"
                                   << "node7" << 0;
    QTest::newRow("leading zeros: value") << "node007"
                                          << "node8" << -1;
    QTest::newRow("leading zeros: fewer first") << "node7"
                                                << "node007" << -1;
    QTest::newRow("prefix first") << "node"
                                  << "node1" << -1;
    QTest::newRow("empty first") << ""
                                 << "a" << -1;
    QTest::newRow("digits before letters") << "9lives"
                                           << "alpha" << -1;
    QTest::newRow("later numbers") << "rack1-node12"
                                   << "rack1-node3" << 1;
    // Both numbers exceed the largest 64-bit value, about 1.8 × 10^19, so they cannot be compared
    // by converting them. The second has one digit more and is larger, although its text starts
    // with a smaller digit.
    QTest::newRow("beyond 64 bits") << "n99999999999999999999"
                                    << "n100000000000000000000" << -1;
    // Case folding has to cover accented Latin-1 letters too, not just A to Z.
    QTest::newRow("latin-1 letters") << "\u00c9cole"
                                     << "\u00e9cole" << 0;
    QTest::newRow("digit against a letter") << "a1"
                                            << "ab" << -1;
    QTest::newRow("punctuation against a digit") << "a-"
                                                 << "a0" << -1;
    QTest::newRow("zeros only") << "n0"
                                << "n00" << -1;
    // Both numbers are 0, and the extra zero settles the order at once: n0b comes first although a
    // sorts before b.
    QTest::newRow("zeros decide before what follows") << "n00a"
                                                      << "n0b" << 1;
    // 300 nines against a 1 with 300 zeros, so the shorter run is the smaller number. Runs this
    // long also exceed 255, the most a single byte could hold as a length.
    QTest::newRow("300 digits") << QString("n" + QString(300, '9'))
                                << QString("n1" + QString(300, '0')) << -1;
}

void TestDeviceSort::hostNames()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, expected);

    const std::string a = first.toLatin1().toStdString();
    const std::string b = second.toLatin1().toStdString();
    // Only the sign of a comparison is checked, since its size carries no meaning.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    QCOMPARE(sign(CompareHostNames(a, b)), expected);
    // Swapping the names must flip the sign; a comparison that failed this could not be used for
    // sorting.
    QCOMPARE(sign(CompareHostNames(b, a)), -expected);
    // The table sorts by keys made once per row; they must order as the names do.
    QCOMPARE(sign(HostNameSortKey(a).compare(HostNameSortKey(b))), expected);
    QCOMPARE(sign(HostNameSortKey(b).compare(HostNameSortKey(a))), -expected);
}

void TestDeviceSort::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("kept");

    QTest::newRow("nothing typed") << "" << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("blanks only") << "  " << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("host name, any case") << "NODE" << QList<int>{0, 1, 2, 4};
    QTest::newRow("blanks around") << " gate " << QList<int>{3};
    QTest::newRow("part of an address") << "10.9.0.1" << QList<int>{0, 4};
    QTest::newRow("mac in small letters") << "00:0a:95" << QList<int>{0, 2, 3};
    QTest::newRow("mask column") << "255.255.255.128" << QList<int>{4};
    QTest::newRow("no column") << "printer" << QList<int>{};
    // This text would occur in row 0 if its columns were joined with a blank, so it shows that
    // each column is searched by itself.
    QTest::newRow("not across columns") << "10 00:0A" << QList<int>{};
    QTest::newRow("subnet /24") << "10.9.0.0/24" << QList<int>{0, 1, 4};
    QTest::newRow("subnet host bits set") << "10.9.0.13/29" << QList<int>{0, 1};
    QTest::newRow("subnet /32") << "10.9.0.9/32" << QList<int>{1};
    QTest::newRow("subnet /0") << "0.0.0.0/0" << QList<int>{0, 1, 2, 3, 4};
    // 33 is no valid prefix length, so the input is searched for as plain text, which no column
    // contains.
    QTest::newRow("prefix too long is text") << "10.9.0.0/33" << QList<int>{};
    QTest::newRow("unconfigured") << "unconfigured" << QList<int>{2};
    QTest::newRow("Unconfigured, any case") << " Unconfigured" << QList<int>{2};
    // The euro sign does not exist in Latin-1, so no stored host name can match it; the filter
    // must keep nothing rather than drop the character and match "node".
    QTest::newRow("beyond latin-1") << "node\u20ac" << QList<int>{};
}

void TestDeviceSort::filter()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, kept);

    const DeviceFilter filter(typed.toStdString());
    QList<int> actual;
    for (int k = 0; k < Fleet.size(); ++k) {
        if (filter.Keeps(Record(Fleet[k])))
            actual.append(k);
    }
    QCOMPARE(actual, kept);
    QCOMPARE(filter.KeepsAll(), typed.trimmed().isEmpty());
}

// The window passes its language's word for the unconfigured devices; the English one stays.
void TestDeviceSort::filterInTheWindowsLanguage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QList<int>>("kept");

    const QStringList german{"nicht konfiguriert", "unkonfiguriert"};
    const QStringList french{"non configuré", "non configurés"};
    QTest::newRow("German, the status line's words")
        << "nicht konfiguriert" << german << QList<int>{2};
    QTest::newRow("German, the second word") << "unkonfiguriert" << german << QList<int>{2};
    QTest::newRow("German, any case") << " Unkonfiguriert " << german << QList<int>{2};
    QTest::newRow("French") << "non configuré" << french << QList<int>{2};
    QTest::newRow("French, plural") << "non configurés" << french << QList<int>{2};
    // In UTF-8 the accented letter takes two bytes, so folding only ASCII letters would miss this
    // match.
    QTest::newRow("French, capital accent") << "NON CONFIGURÉ" << french << QList<int>{2};
    QTest::newRow("English beside German") << "unconfigured" << german << QList<int>{2};
    QTest::newRow("another language's word is text") << "non configuré" << german << QList<int>{};
    // A state word counts only when typed whole. A part of it is searched for in the columns,
    // where no row has it.
    QTest::newRow("part of a word is text") << "unkonfig" << german << QList<int>{};
    QTest::newRow("nothing typed keeps all") << "" << german << QList<int>{0, 1, 2, 3, 4};
}

void TestDeviceSort::filterInTheWindowsLanguage()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, words);
    QFETCH(QList<int>, kept);

    // The words are handed over in UTF-8, the same encoding as the typed text, unlike the Latin-1
    // host names in the records.
    std::vector<std::string> utf8;
    for (const QString &word : words)
        utf8.push_back(word.toStdString());
    const DeviceFilter filter(typed.toStdString(), utf8);
    QList<int> actual;
    for (int k = 0; k < Fleet.size(); ++k) {
        if (filter.Keeps(Record(Fleet[k])))
            actual.append(k);
    }
    QCOMPARE(actual, kept);
}

QTEST_APPLESS_MAIN(TestDeviceSort)
#include "tst_devicesort.moc"
