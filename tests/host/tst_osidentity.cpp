// The two operating-system lines, over a key-value source holding prepared keys and values.
#include <QtTest>

#include <map>
#include <optional>
#include <string>

#include "host/osidentity.h"
#include "support/host/fakekeysource.h"

namespace {

using zendrika::test::FakeKeySource;
using Values = FakeKeySource::Values;

// "name=value" entries; a name that is not listed is a missing value. "-" alone: no such key.
std::optional<Values> ToValues(const QStringList &entries)
{
    // Only a list holding just "-" means a missing key. An empty list gives an empty map, a key
    // that exists but has no values.
    if (entries == QStringList{QStringLiteral("-")})
        return std::nullopt;
    Values values;
    for (const QString &entry : entries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // The split is at the first equals sign, so "ProductName=" stores an empty value, which is
        // different from leaving the name out.
        values[entry.left(equals).toStdString()] = entry.mid(equals + 1).toStdString();
    }
    return values;
}

QStringList ToStringList(const std::vector<std::string> &lines)
{
    QStringList list;
    for (const std::string &line : lines)
        list << QString::fromStdString(line);
    return list;
}

} // namespace

// Each row describes the two keys; lines() puts them into a fake source and checks both the
// resulting lines and which keys were opened, in order.
class TestOsIdentity : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
};

void TestOsIdentity::lines_data()
{
    QTest::addColumn<QStringList>("ntKey");
    QTest::addColumn<QStringList>("legacyKey");
    QTest::addColumn<QStringList>("expected");
    // The opens are expected separately because the lines alone cannot show whether the older key
    // was tried: a missing NT key and a missing older key both give no lines.
    QTest::addColumn<QStringList>("expectedOpens");

    const QString nt = QString::fromLatin1(zendrika::NtVersionKey);
    const QString legacy = QString::fromLatin1(zendrika::LegacyVersionKey);
    const QStringList noKey{QStringLiteral("-")};
    const QStringList legacyValues{QStringLiteral("ProductName=Legacy Edition"),
                                   QStringLiteral("VersionNumber=4.10.2222")};

    // The first line joins product and version with a space, the second is the service pack. The
    // older key has values here to show that they are left alone once the NT key has a version.
    QTest::newRow("product, version and service pack")
        << QStringList{"ProductName=Workstation", "CurrentVersion=5.1", "CSDVersion=Service Pack 3"}
        << legacyValues << QStringList{"Workstation 5.1", "Service Pack 3"} << QStringList{nt};
    // A fixed "NT version" takes the place of a missing product name, and the next row expects the
    // same for an empty one.
    QTest::newRow("no product name")
        << QStringList{"CurrentVersion=4.0", "CSDVersion=Service Pack 6"} << noKey
        << QStringList{"NT version 4.0", "Service Pack 6"} << QStringList{nt};
    QTest::newRow("empty product name")
        << QStringList{"ProductName=", "CurrentVersion=4.0", "CSDVersion=SP6"} << noKey
        << QStringList{"NT version 4.0", "SP6"} << QStringList{nt};
    QTest::newRow("empty service pack")
        << QStringList{"ProductName=Server", "CurrentVersion=5.2", "CSDVersion="} << noKey
        << QStringList{"Server 5.2", "No Service Pack"} << QStringList{nt};
    QTest::newRow("missing service pack")
        << QStringList{"ProductName=Server", "CurrentVersion=5.2"} << noKey
        << QStringList{"Server 5.2", "No Service Pack"} << QStringList{nt};
    // Nothing is trimmed: "Server " plus the joining space plus "6.0 " gives two spaces in the
    // middle and one at the end.
    QTest::newRow("values used as read")
        << QStringList{"ProductName=Server ", "CurrentVersion=6.0 ", "CSDVersion= sp "} << noKey
        << QStringList{"Server  6.0 ", " sp "} << QStringList{nt};
    // Without CurrentVersion the NT key's other values are dropped too, so neither "Ignored" may
    // appear in the lines.
    QTest::newRow("no version, older key with values")
        << QStringList{"ProductName=Ignored", "CSDVersion=Ignored"} << legacyValues
        << QStringList{"Legacy Edition", "4.10.2222"} << QStringList{nt, legacy};
    QTest::newRow("empty version, older key with values")
        << QStringList{"CurrentVersion="} << legacyValues
        << QStringList{"Legacy Edition", "4.10.2222"} << QStringList{nt, legacy};
    QTest::newRow("no version, older key without product name")
        << QStringList{} << QStringList{"VersionNumber=4.90.3000"} << QStringList{"", "4.90.3000"}
        << QStringList{nt, legacy};
    // An older key that opens always yields two lines, even if both are empty; the next row, where
    // it cannot be opened, yields none.
    QTest::newRow("no version, older key without values")
        << QStringList{} << QStringList{} << QStringList{"", ""} << QStringList{nt, legacy};
    // The failed attempt on the older key still counts as an open.
    QTest::newRow("no version, no older key") << QStringList{"ProductName=Workstation"} << noKey
                                              << QStringList{} << QStringList{nt, legacy};
    QTest::newRow("no NT key: the older key is not tried")
        << noKey << legacyValues << QStringList{} << QStringList{nt};
}

void TestOsIdentity::lines()
{
    QFETCH(QStringList, ntKey);
    QFETCH(QStringList, legacyKey);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, expectedOpens);

    FakeKeySource source;
    // A missing key is left out of the map altogether; storing an empty one would turn it into a
    // key without values.
    if (const auto values = ToValues(ntKey))
        source.keys[zendrika::NtVersionKey] = *values;
    if (const auto values = ToValues(legacyKey))
        source.keys[zendrika::LegacyVersionKey] = *values;

    QCOMPARE(ToStringList(zendrika::IdentifyOperatingSystem(source)), expected);
    QCOMPARE(source.opened, expectedOpens);
    QCOMPARE(source.misuse, QStringList{});
}

QTEST_APPLESS_MAIN(TestOsIdentity)
#include "tst_osidentity.moc"
