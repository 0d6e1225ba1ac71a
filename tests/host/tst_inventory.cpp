// The inventory's decisions over scripted sources: the host-name steps, the answers of the list
// query, the walk bounded by the interface count, the rows and AdapterFound.

#include <QtTest>

#include "host/inventory.h"
#include "support/host/fakeadaptersource.h"
#include "support/host/fakehostnamesource.h"
#include "support/net/fakesocketops.h"

using namespace zendrika;
using zendrika::test::FakeAdapterSource;
using zendrika::test::FakeHostNameSource;

// Runs RunInventory over fake sources whose answers are set per case, then checks both the result
// and how far the fakes were called. Control passes from the host name to the interface count, the
// sizing query, the listing call and the walk over the records, and a failure at one step must
// leave the later ones untouched while keeping what was already learned. The cases share no state,
// since each test function builds its own fakes. The metatype declaration lets InventoryFailure
// travel through the data tables as a column.
Q_DECLARE_METATYPE(zendrika::InventoryFailure)

namespace {

// Turns the inventory's std::string into a QString, so that a failed comparison prints both texts.
QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

// Keeps the order of the rows, so comparing the returned list checks sequence and number as well
// as content.
QStringList Addresses(const InventoryResult &result)
{
    QStringList addresses;
    for (const AdapterRow &row : result.adapters)
        addresses.append(Text(row.ipAddress));
    return addresses;
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row
// of that table.
class TestInventory : public QObject
{
    Q_OBJECT

private slots:
    void hostName_data();
    void hostName();
    void hostNameOverSocketLayer();
    void listSizing_data();
    void listSizing();
    void walk_data();
    void walk();
    void rowTexts_data();
    void rowTexts();
};

// The boundary is the 60-byte buffer: 59 characters plus the NUL fill it exactly, while 60
// characters would need 61 bytes. The name counts as known only when it was both read and
// resolved.
void TestInventory::hostName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("failHostName");
    QTest::addColumn<bool>("failResolve");
    QTest::addColumn<InventoryFailure>("failure");
    QTest::addColumn<bool>("known");

    QTest::newRow("ordinary") << "zkpc" << false << false << InventoryFailure::None << true;
    QTest::newRow("59 characters fit with the NUL")
        << QString(59, 'a') << false << false << InventoryFailure::None << true;
    QTest::newRow("60 characters do not fit")
        << QString(60, 'a') << false << false << InventoryFailure::HostName << false;
    QTest::newRow("query fails") << "zkpc" << true << false << InventoryFailure::HostName << false;
    QTest::newRow("name does not resolve")
        << "zkpc" << false << true << InventoryFailure::HostNameResolution << false;
}

// One adapter record is always on offer, so a failure in a row can only come from the host-name
// steps.
void TestInventory::hostName()
{
    QFETCH(QString, name);
    QFETCH(bool, failHostName);
    QFETCH(bool, failResolve);
    QFETCH(InventoryFailure, failure);
    QFETCH(bool, known);

    FakeHostNameSource hostNames;
    hostNames.name = name.toStdString();
    hostNames.failHostName = failHostName;
    hostNames.failResolve = failResolve;
    FakeAdapterSource adapters;
    adapters.records = {FakeAdapterSource::Record("10.0.0.5")};

    const InventoryResult result = RunInventory(hostNames, adapters);

    // The source must be handed exactly 60 bytes, already cleared.
    QCOMPARE(hostNames.givenSize, std::size_t{60});
    QVERIFY(hostNames.givenZeroed);
    QCOMPARE(result.failed, failure != InventoryFailure::None);
    QCOMPARE(result.failure, failure);
    QCOMPARE(result.hostNameKnown, known);
    // The success rows end here; everything after this block holds for host-name failures only.
    if (failure == InventoryFailure::None) {
        QCOMPARE(Text(result.hostName), name);
        QCOMPARE(Text(hostNames.resolved), name);
        return;
    }
    // A name that was read but did not resolve is not handed out either.
    QVERIFY(result.hostName.empty());
    // A host-name failure ends the inventory before the adapters are asked about.
    QCOMPARE(adapters.countCalls + adapters.sizeCalls + adapters.listCalls, 0);
    // Resolving is tried only after the name was read: once in the row where it fails, not at all
    // when the query fails or the name is too long.
    QCOMPARE(hostNames.resolveCalls, failure == InventoryFailure::HostNameResolution ? 1 : 0);
}

// Repeats the host-name outcomes with the real SocketHostNameSource over fake socket calls, which
// shows that its errors arrive as the same InventoryFailure values.
void TestInventory::hostNameOverSocketLayer()
{
    test::FakeSocketOps ops;
    SocketHostNameSource hostNames(ops);
    FakeAdapterSource adapters;
    adapters.records = {FakeAdapterSource::Record("10.0.0.5")};

    ops.SetHostName("bench-pc");
    InventoryResult result = RunInventory(hostNames, adapters);
    QVERIFY(!result.failed);
    QCOMPARE(Text(result.hostName), QStringLiteral("bench-pc"));
    // The order matters, because the name that is resolved is the one just read.
    QCOMPARE(ops.CallNames(), QStringList({"HostName", "ResolveName"}));

    // Linux allows 64-character host names; the 60-byte buffer does not hold them.
    ops.SetHostName(std::string(64, 'h'));
    // 64 characters and the NUL need 65 bytes, so this ends as a failed name query and not as a
    // shortened name.
    result = RunInventory(hostNames, adapters);
    QCOMPARE(result.failure, InventoryFailure::HostName);

    // The short name is put back first; with the long one still set, the run would stop before it
    // reached the resolve step.
    ops.SetHostName("bench-pc");
    ops.FailResolve();
    result = RunInventory(hostNames, adapters);
    QCOMPARE(result.failure, InventoryFailure::HostNameResolution);
}

// The sizing query is expected to fail with 111, which is the one answer that leads on to the
// listing call. Success (0) is therefore an error here, and codes without a meaning of their own,
// such as 31, end as AdapterQuery.
void TestInventory::listSizing_data()
{
    QTest::addColumn<quint32>("answer");
    QTest::addColumn<InventoryFailure>("failure"); // None: the list is fetched and walked

    QTest::newRow("232 no data") << 232u << InventoryFailure::NoAdapterData;
    QTest::newRow("50 not supported") << 50u << InventoryFailure::NotSupported;
    QTest::newRow("111 buffer overflow goes on") << 111u << InventoryFailure::None;
    QTest::newRow("0 is a failure too") << 0u << InventoryFailure::AdapterQuery;
    QTest::newRow("31 general failure") << 31u << InventoryFailure::AdapterQuery;
}

// A count of 4 makes dropDownSelectors true, and the flag must survive even when the sizing query
// fails, so it has to be set before that query.
void TestInventory::listSizing()
{
    QFETCH(quint32, answer);
    QFETCH(InventoryFailure, failure);

    FakeHostNameSource hostNames;
    FakeAdapterSource adapters;
    adapters.count = 4;
    adapters.sizeAnswer = answer;
    adapters.records = {FakeAdapterSource::Record("10.0.0.5")};

    const InventoryResult result = RunInventory(hostNames, adapters);

    QCOMPARE(result.failed, failure != InventoryFailure::None);
    QCOMPARE(result.failure, failure);
    // What was learned before the failure is kept.
    QVERIFY(result.hostNameKnown);
    QVERIFY(result.dropDownSelectors);
    const bool walked = failure == InventoryFailure::None;
    QCOMPARE(adapters.listCalls, walked ? 1 : 0);
    // The count of 4 would allow three rows, but only one record exists, so the end of the list
    // stops the walk first.
    QCOMPARE(result.adapters.size(), walked ? std::size_t{1} : std::size_t{0});
}

// The walk visits at most count - 1 records, so a count of 3 reaches two of three. The selectors
// become drop-downs only for counts above 2, and an adapter is found when a visited row has an
// address text other than 0.0.0.0.
void TestInventory::walk_data()
{
    QTest::addColumn<quint32>("count");
    QTest::addColumn<quint32>("listAnswer");
    QTest::addColumn<QStringList>("records"); // one address text per record
    QTest::addColumn<QStringList>("visited"); // the address texts of the rows
    QTest::addColumn<bool>("dropDown");
    QTest::addColumn<bool>("found");

    const QStringList two{"10.0.0.5", "10.0.1.5"};
    const QStringList three{"10.0.0.5", "10.0.1.5", "10.0.2.5"};

    QTest::newRow("count 1 visits nothing") << 1u << 0u << two << QStringList{} << false << false;
    QTest::newRow("count 2, one record")
        << 2u << 0u << QStringList{"10.0.0.5"} << QStringList{"10.0.0.5"} << false << true;
    QTest::newRow("count 3, three records: the third is left")
        << 3u << 0u << three << QStringList{"10.0.0.5", "10.0.1.5"} << true << true;
    QTest::newRow("count far above the list") << 1000u << 0u << two << two << true << true;
    // The bound is unsigned: 0 - 1 becomes 4294967295, so the list's own end is what stops the
    // walk. The drop-down flag looks at the count itself and stays false.
    QTest::newRow("count 0 wraps round: the whole list")
        << 0u << 0u << three << three << false << true;
    QTest::newRow("no records") << 0u << 0u << QStringList{} << QStringList{} << false << false;
    QTest::newRow("all 0.0.0.0: rows kept, nothing found")
        << 3u << 0u << QStringList{"0.0.0.0", "0.0.0.0"} << QStringList{"0.0.0.0", "0.0.0.0"}
        << true << false;
    QTest::newRow("0.0.0.0 first, then a real one")
        << 3u << 0u << QStringList{"0.0.0.0", "192.168.1.20"}
        << QStringList{"0.0.0.0", "192.168.1.20"} << true << true;
    QTest::newRow("a real address beyond the bound does not count")
        << 2u << 0u << QStringList{"0.0.0.0", "192.168.1.20"} << QStringList{"0.0.0.0"} << false
        << false;
    QTest::newRow("empty address text counts as found")
        << 2u << 0u << QStringList{""} << QStringList{""} << false << true;
    // The two records are on offer, yet a non-zero answer means that they must not be used. The
    // drop-down flag is still true because the count of 3 was known before.
    QTest::newRow("listing call fails: no walk")
        << 3u << 122u << two << QStringList{} << true << false;
}

// Covers both ways to end without rows, an empty walk and a failed listing call; either must be
// reported as NoValidAdapter.
void TestInventory::walk()
{
    QFETCH(quint32, count);
    QFETCH(quint32, listAnswer);
    QFETCH(QStringList, records);
    QFETCH(QStringList, visited);
    QFETCH(bool, dropDown);
    QFETCH(bool, found);

    FakeHostNameSource hostNames;
    FakeAdapterSource adapters;
    adapters.count = count;
    adapters.listAnswer = listAnswer;
    for (const QString &address : records)
        adapters.records.push_back(FakeAdapterSource::Record(address.toStdString()));

    const InventoryResult result = RunInventory(hostNames, adapters);

    QCOMPARE(Addresses(result), visited);
    QCOMPARE(result.dropDownSelectors, dropDown);
    QCOMPARE(result.adapterFound, found);
    // In these cases the host name and the sizing query succeed, so failure and finding an adapter
    // are exact opposites.
    QCOMPARE(result.failed, !found);
    if (!found) {
        QCOMPARE(result.failure, InventoryFailure::NoValidAdapter);
    }
    QVERIFY(result.hostNameKnown);
}

// The MAC text is built from the first six octets whatever addressLength says, and any non-zero
// dhcpEnabled reads as DHCP, not just 1.
void TestInventory::rowTexts_data()
{
    QTest::addColumn<QByteArray>("octets"); // all eight bytes of the record's address
    QTest::addColumn<quint32>("addressLength");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<quint32>("dhcp");
    QTest::addColumn<QString>("type");

    QTest::newRow("leading zeros, upper case") << QByteArray::fromHex("000a959d68160000") << 6u
                                               << "00-0A-95-9D-68-16" << 0u << "Static IP";
    QTest::newRow("255 is FF") << QByteArray::fromHex("ffffffffffffeeee") << 6u
                               << "FF-FF-FF-FF-FF-FF" << 1u << "DHCP";
    QTest::newRow("length below 6 still gives six octets")
        << QByteArray::fromHex("0102030405060708") << 0u << "01-02-03-04-05-06" << 2u << "DHCP";
    // The trailing 11 and 22 must not show up in the text, although the length claims that they
    // belong to the address.
    QTest::newRow("length 8: the last two octets unused")
        << QByteArray::fromHex("a0b0c0d0e0f01122") << 8u << "A0-B0-C0-D0-E0-F0" << 0xFFFFFFFFu
        << "DHCP";
}

// The fields that are not in the table are fixed and must come through unchanged.
void TestInventory::rowTexts()
{
    QFETCH(QByteArray, octets);
    QFETCH(quint32, addressLength);
    QFETCH(QString, mac);
    QFETCH(quint32, dhcp);
    QFETCH(QString, type);

    AdapterRecord record;
    // Copies as many bytes as the record's address holds, so a row with fewer octets than that
    // would be read past its end.
    std::memcpy(record.address.data(), octets.constData(), record.address.size());
    record.addressLength = addressLength;
    record.dhcpEnabled = dhcp;
    record.ipAddress = "192.168.1.20";
    record.ipMask = "255.255.0.0";
    record.gateway = "192.168.1.1";
    record.description = "eth0 (Gigabit Adapter)";

    FakeHostNameSource hostNames;
    FakeAdapterSource adapters;
    adapters.records = {record};
    const InventoryResult result = RunInventory(hostNames, adapters);

    QCOMPARE(result.adapters.size(), std::size_t{1});
    const AdapterRow &row = result.adapters.front();
    QCOMPARE(Text(row.macText), mac);
    QCOMPARE(Text(row.addressType), type);
    QCOMPARE(Text(row.ipAddress), QStringLiteral("192.168.1.20"));
    QCOMPARE(Text(row.ipMask), QStringLiteral("255.255.0.0"));
    QCOMPARE(Text(row.gateway), QStringLiteral("192.168.1.1"));
    QCOMPARE(Text(row.description), QStringLiteral("eth0 (Gigabit Adapter)"));
}

// No application object is needed, as nothing here uses an event loop.
QTEST_APPLESS_MAIN(TestInventory)
#include "tst_inventory.moc"
