// The Linux adapter source against the real kernel, inside the private namespace the test runs
// in: veth links with known hardware addresses, a permanent and a leased address, a default
// route through a known gateway, and a link without any IPv4 address.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <net/if.h>
#include <sched.h>
#include <sys/utsname.h>
#include <thread>

#include "host/inventory.h"
#include "host/linuxadaptersource.h"
#include "net/posixsocketops.h"

using namespace zendrika;

namespace {

// Sets up veth pairs, addresses and a default route with the ip command, then checks that
// LinuxAdapterSource reports them as the kernel holds them. initTestCase must succeed first,
// because the field, product-name and inventory tests look for its links by name, and nothing
// removes those links between tests. Expected lists come from KernelInterfaces, which asks the C
// library instead of the source under test. The loopback-only test leaves this setup alone by
// working in a namespace of its own. A failing ip command is logged with its error output and
// returned as false, which stops the setup.
bool Ip(const QStringList &arguments)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    // A program that cannot be started also makes the wait return false. The exit status is looked
    // at before the exit code because the code means nothing after a crash.
    if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit ||
        ip.exitCode() != 0) {
        qWarning() << "ip" << arguments << "failed:" << ip.readAllStandardError();
        return false;
    }
    return true;
}

// The kernel's interfaces in index order, by an independent route (the C library's own query).
std::vector<std::pair<unsigned, std::string>> KernelInterfaces()
{
    std::vector<std::pair<unsigned, std::string>> interfaces;
    // The array ends with an entry whose index is 0, and a null result leaves the list empty.
    auto *list = ::if_nameindex();
    for (auto *entry = list; entry != nullptr && entry->if_index != 0; ++entry)
        interfaces.emplace_back(entry->if_index, entry->if_name);
    ::if_freenameindex(list);
    // Pairs compare by their first member, so this sorts by interface index.
    std::sort(interfaces.begin(), interfaces.end());
    return interfaces;
}

QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

// The key is the description up to its first space: "zka (Test Gigabit Adapter)" is filed under
// "zka". A bare name has no space, so find returns npos and substr takes the whole text. Of two
// records with the same name the later one stays.
std::map<std::string, AdapterRecord> ByName(const std::vector<AdapterRecord> &records)
{
    std::map<std::string, AdapterRecord> byName;
    for (const AdapterRecord &record : records)
        byName[record.description.substr(0, record.description.find(' '))] = record;
    return byName;
}

} // namespace

// Qt Test runs the slots in the order of declaration, after initTestCase.
class TestLinuxAdapterSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countsEveryLinkAndListsAllButLoopback();
    void adapterFields_data();
    void adapterFields();
    void productNameFromUdev();
    void onlyLoopbackAnswersNoData();
    void inventoryOverRealSources();
};

// A skip or a failure here keeps all the other tests from running, so none of them touches the
// links of an ordinary machine.
void TestLinuxAdapterSource::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("ZENDRIKA_PC_NETNS"))
        QSKIP("changes links and routes: runs only inside netns-run.sh's private namespace");
    const QList<QStringList> setup{
        {"link", "add", "zka", "type", "veth", "peer", "name", "zkb"},
        {"link", "add", "zkc", "type", "veth", "peer", "name", "zkd"},
        {"link", "set", "dev", "zka", "address", "02:00:00:aa:bb:cc"},
        {"link", "set", "dev", "zkb", "address", "02:00:00:dd:ee:ff"},
        {"link", "set", "dev", "zkc", "address", "02:00:00:11:22:33"},
        {"link", "set", "zka", "up"},
        {"link", "set", "zkb", "up"},
        {"link", "set", "zkc", "up"},
        {"link", "set", "zkd", "up"},
        {"addr", "add", "10.77.0.5/24", "dev", "zka"},
        {"addr", "add", "10.77.0.6/24", "dev", "zka"},
        {"addr", "add", "10.78.0.9/24", "dev", "zkb", "valid_lft", "3600", "preferred_lft", "3600"},
        {"route", "add", "default", "via", "10.78.0.1", "dev", "zkb"},
    };
    for (const QStringList &arguments : setup)
        QVERIFY2(Ip(arguments), qPrintable(arguments.join(' ')));
}

// Pins down the deliberate mismatch between the two figures: the count includes loopback, the list
// does not.
void TestLinuxAdapterSource::countsEveryLinkAndListsAllButLoopback()
{
    LinuxAdapterSource source;
    const auto kernel = KernelInterfaces();
    // At least loopback, zkpc and the four veth ends must be there.
    QVERIFY(kernel.size() >= 6);

    QCOMPARE(source.NumberOfInterfaces(), static_cast<std::uint32_t>(kernel.size()));
    // With something to list, the sizing query answers with an overflow, the one answer that lets
    // RunInventory go on to the listing.
    QCOMPARE(source.QueryAdapterListSize(), AdapterErrorBufferOverflow);

    std::vector<AdapterRecord> records;
    QCOMPARE(source.QueryAdapterList(records), AdapterNoError);
    QStringList listed;
    for (const AdapterRecord &record : records)
        listed.append(Text(record.description));
    QStringList expected;
    for (const auto &[index, name] : kernel) {
        if (name != "lo")
            expected.append(Text(name));
    }
    // Index order, loopback left out; the udev database is the host's, so descriptions are the
    // bare names only where no product is known: compare the names.
    for (QString &description : listed)
        description = description.section(' ', 0, 0);
    // Comparing whole lists also checks the order, which RunInventory's rows inherit.
    QCOMPARE(listed, expected);
}

// The lease flag follows from the address lifetime: zkb's address expires after 3600 seconds and
// gives 1, while a permanent address gives 0.
void TestLinuxAdapterSource::adapterFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("mac");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<quint32>("dhcp");

    QTest::newRow("permanent address, first of two")
        << "zka" << QByteArray::fromHex("020000aabbcc") << "10.77.0.5"
        << "255.255.255.0"
        << "0.0.0.0" << 0u;
    QTest::newRow("leased address with the default gateway")
        << "zkb" << QByteArray::fromHex("020000ddeeff") << "10.78.0.9"
        << "255.255.255.0"
        << "10.78.0.1" << 1u;
    // A link without an address is still listed, with zeros in place of the missing texts, so its
    // MAC address stays available.
    QTest::newRow("no IPv4 address") << "zkc" << QByteArray::fromHex("020000112233") << "0.0.0.0"
                                     << "0.0.0.0"
                                     << "0.0.0.0" << 0u;
    // An empty MAC column means that the address is not compared.
    QTest::newRow("the namespace's own link") << "zkpc" << QByteArray() << "10.9.0.1"
                                              << "255.255.255.0"
                                              << "0.0.0.0" << 0u;
}

void TestLinuxAdapterSource::adapterFields()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, mac);
    QFETCH(QString, ip);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(quint32, dhcp);

    LinuxAdapterSource source;
    std::vector<AdapterRecord> records;
    QCOMPARE(source.QueryAdapterList(records), AdapterNoError);
    const auto byName = ByName(records);
    const auto found = byName.find(name.toStdString());
    // Without this check a missing link would lead to reading through the end iterator.
    QVERIFY(found != byName.end());
    const AdapterRecord &record = found->second;

    QCOMPARE(record.addressLength, 6u);
    if (!mac.isEmpty()) // zkpc's address is random
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.address.data()), 6), mac);
    QCOMPARE(Text(record.ipAddress), ip);
    QCOMPARE(Text(record.ipMask), mask);
    QCOMPARE(Text(record.gateway), gateway);
    QCOMPARE(record.dhcpEnabled, dhcp);
}

// Points the source at a temporary directory in place of the host's udev database, so the product
// names are known in advance.
void TestLinuxAdapterSource::productNameFromUdev()
{
    QTemporaryDir udev;
    QVERIFY(udev.isValid());
    // The database names a network device's file by its interface index, "n" and the number, so
    // the index is looked up at run time.
    auto write = [&](const char *interface, const QByteArray &content) {
        QFile file(udev.filePath(QStringLiteral("n%1").arg(if_nametoindex(interface))));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    // The database name wins although ID_MODEL stands before it in the file.
    QVERIFY(write("zka", "I:1234\nE:ID_MODEL=Not this one\n"
                         "E:ID_MODEL_FROM_DATABASE=Test Gigabit Adapter\n"));
    // With only ID_MODEL present that value is used. The space after "E:" is accepted, the tab
    // inside is dropped and the trailing space is cut, which leaves "UsbStick".
    QVERIFY(write("zkc", "E: ID_MODEL=Usb\tStick \n"));

    LinuxAdapterSource source(udev.path().toStdString());
    std::vector<AdapterRecord> records;
    QCOMPARE(source.QueryAdapterList(records), AdapterNoError);
    const auto byName = ByName(records);
    QCOMPARE(Text(byName.at("zka").description), QStringLiteral("zka (Test Gigabit Adapter)"));
    QCOMPARE(Text(byName.at("zkc").description), QStringLiteral("zkc (UsbStick)"));
    // zkb has no file in the directory, so its description is the bare name without brackets.
    QCOMPARE(Text(byName.at("zkb").description), QStringLiteral("zkb"));
}

void TestLinuxAdapterSource::onlyLoopbackAnswersNoData()
{
    // A thread of its own in a brand-new namespace, which holds nothing but loopback; the
    // sockets the source opens there belong to that namespace.
    std::uint32_t count = 99;
    std::uint32_t sizing = 0;
    std::uint32_t listing = 0;
    std::size_t interfaces = 0;
    bool unshared = false;
    // unshare moves only the calling thread, so the main thread keeps the namespace with the test
    // links. The results leave through captured variables because a Qt Test macro in here would
    // return from the lambda only.
    std::thread thread([&] {
        unshared = ::unshare(CLONE_NEWNET) == 0;
        if (!unshared)
            return;
        interfaces = KernelInterfaces().size();
        LinuxAdapterSource source;
        std::vector<AdapterRecord> records;
        count = source.NumberOfInterfaces();
        sizing = source.QueryAdapterListSize();
        listing = source.QueryAdapterList(records);
    });
    // The captured variables may be read only after the join.
    thread.join();
    if (!unshared)
        QSKIP("cannot make a network namespace");
    if (interfaces != 1)
        QSKIP("this kernel puts fallback tunnel links into every namespace");
    // Loopback still counts as one interface, yet both queries answer that there is no data, since
    // it is never listed.
    QCOMPARE(count, 1u);
    QCOMPARE(sizing, AdapterErrorNoData);
    QCOMPARE(listing, AdapterErrorNoData);
}

// Joins the real host-name source, adapter source and inventory; it needs the links from
// initTestCase, above all the leased zkb.
void TestLinuxAdapterSource::inventoryOverRealSources()
{
    PosixSocketOps ops;
    SocketHostNameSource hostNames(ops);
    LinuxAdapterSource adapters;
    const InventoryResult result = RunInventory(hostNames, adapters);

    utsname names{};
    QCOMPARE(::uname(&names), 0);
    // A name of 60 or more bytes does not fit the inventory's buffer with its NUL. Both conditions
    // depend on the machine, so they skip the test before the result is judged.
    if (std::strlen(names.nodename) >= 60 || !ops.ResolveName(names.nodename))
        QSKIP("this machine's host name is too long or does not resolve");
    QCOMPARE(result.failure, InventoryFailure::None);
    QCOMPARE(Text(result.hostName), QString::fromUtf8(names.nodename));
    QVERIFY(result.adapterFound);
    QVERIFY(result.dropDownSelectors);
    // Loopback is counted but not listed, so the bound of the walk lets every adapter through.
    QCOMPARE(result.adapters.size(), KernelInterfaces().size() - 1);
    bool sawLeased = false;
    for (const AdapterRow &row : result.adapters) {
        // This matches only a bare name, that is, a link for which no product is known.
        if (row.description == "zkb") {
            sawLeased = true;
            QCOMPARE(Text(row.macText), QStringLiteral("02-00-00-DD-EE-FF"));
            QCOMPARE(Text(row.addressType), QStringLiteral("DHCP"));
            QCOMPARE(Text(row.gateway), QStringLiteral("10.78.0.1"));
        }
    }
    // Without this flag the loop would pass even if zkb were not among the rows.
    QVERIFY(sawLeased);
}

// Provides a core application without any display, which is enough for running the ip command.
QTEST_GUILESS_MAIN(TestLinuxAdapterSource)
#include "tst_linuxadaptersource.moc"
