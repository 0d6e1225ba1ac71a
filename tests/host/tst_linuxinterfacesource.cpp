// The live adapter list against the real kernel, on the private three-adapter laptop the test
// runs in (wan0 192.168.50.10/24, lab0 10.9.0.1/24, lab1 without IPv4), with two adapters of its
// own: one switched off, one switched on whose cable leads nowhere (its peer is down).

#include <QProcess>
#include <QtTest>

#include <net/if.h>

#include "host/linuxinterfacesource.h"
#include "protocol/textforms.h"

using namespace zendrika;

namespace {

// Checks LinuxInterfaceSource against links whose state the test sets through the ip command.
// initTestCase creates two veth pairs before any other test, since the table rows look for them by
// name, and its skip outside the private namespaces keeps the rest from running. Each later test
// builds its own source and compares what Interfaces() returns with fixed expectations or with the
// C library's list. The kernel's links are the one state the tests share, so an address added by a
// test is also taken away there.
bool Ip(const QStringList &arguments)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    // The order matters: the exit status and code mean something only once the process has ended,
    // and waitForFinished is also false when ip could not be started.
    if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit ||
        ip.exitCode() != 0) {
        qWarning() << "ip" << arguments << "failed:" << ip.readAllStandardError();
        return false;
    }
    return true;
}

// The result points into the caller's vector and is valid only as long as that vector; null means
// no adapter has the name.
const NetworkInterface *Named(const std::vector<NetworkInterface> &interfaces, const QString &name)
{
    for (const NetworkInterface &adapter : interfaces) {
        if (QString::fromStdString(adapter.name) == name)
            return &adapter;
    }
    return nullptr;
}

QStringList AddressTexts(const NetworkInterface &adapter)
{
    QStringList texts;
    for (const InterfaceAddress &address : adapter.ipv4)
        texts.append(QString::fromStdString(DottedDecimalText(address.address) + "/" +
                                            DottedDecimalText(address.mask)));
    return texts;
}

} // namespace

class TestLinuxInterfaceSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void adapters_data();
    void adapters();
    void everyLinkInIndexOrder();
    void readAnewAtEachCall();
};

void TestLinuxInterfaceSource::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("ZENDRIKA_UPLINK_NETNS"))
        QSKIP("changes links: runs only inside netns-run.sh's laptop namespaces");
    // New veth ends start switched off. zkoff stays so while its peer is raised, and zknocable is
    // raised while zkfar stays down, which leaves it without carrier.
    const QList<QStringList> setup{
        {"link", "add", "zkoff", "type", "veth", "peer", "name", "zkoffpeer"},
        {"link", "add", "zknocable", "type", "veth", "peer", "name", "zkfar"},
        {"addr", "add", "10.40.0.1/16", "dev", "zkoff"},
        {"link", "set", "zkoffpeer", "up"},
        {"link", "set", "zknocable", "up"},
    };
    for (const QStringList &arguments : setup)
        QVERIFY2(Ip(arguments), qPrintable(arguments.join(' ')));
}

void TestLinuxInterfaceSource::adapters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("loopback");
    QTest::addColumn<bool>("broadcast");
    QTest::addColumn<QStringList>("addresses");

    QTest::newRow("loopback") << "lo" << true << true << false
                              << QStringList{"127.0.0.1/255.0.0.0"};
    QTest::newRow("the uplink") << "wan0" << true << false << true
                                << QStringList{"192.168.50.10/255.255.255.0"};
    QTest::newRow("the cable to the devices")
        << "lab0" << true << false << true << QStringList{"10.9.0.1/255.255.255.0"};
    QTest::newRow("no IPv4 address") << "lab1" << true << false << true << QStringList{};
    // An adapter that is down still lists its address; the /16 from the setup comes back as
    // 255.255.0.0.
    QTest::newRow("switched off") << "zkoff" << false << false << true
                                  << QStringList{"10.40.0.1/255.255.0.0"};
    // Being switched on is not enough for up: without a carrier it must be false.
    QTest::newRow("switched on, no carrier")
        << "zknocable" << false << false << true << QStringList{};
}

void TestLinuxInterfaceSource::adapters()
{
    QFETCH(QString, name);
    QFETCH(bool, up);
    QFETCH(bool, loopback);
    QFETCH(bool, broadcast);
    QFETCH(QStringList, addresses);

    LinuxInterfaceSource source;
    const std::vector<NetworkInterface> interfaces = source.Interfaces();
    const NetworkInterface *adapter = Named(interfaces, name);
    QVERIFY(adapter != nullptr);
    QCOMPARE(adapter->index, InterfaceIndex{if_nametoindex(name.toLatin1().constData())});
    QCOMPARE(adapter->up, up);
    QCOMPARE(adapter->loopback, loopback);
    QCOMPARE(adapter->broadcast, broadcast);
    QCOMPARE(AddressTexts(*adapter), addresses);
}

void TestLinuxInterfaceSource::everyLinkInIndexOrder()
{
    // The C library's own list as the independent account of what the kernel has.
    std::vector<std::pair<InterfaceIndex, std::string>> kernel;
    // The array ends with an entry of index 0. The names are copied into strings before the array
    // is freed.
    auto *list = ::if_nameindex();
    for (auto *entry = list; entry != nullptr && entry->if_index != 0; ++entry)
        kernel.emplace_back(entry->if_index, entry->if_name);
    ::if_freenameindex(list);
    // Only the kernel's list is sorted; the source's is compared as it came, so equality also
    // proves its order.
    std::sort(kernel.begin(), kernel.end());

    LinuxInterfaceSource source;
    std::vector<std::pair<InterfaceIndex, std::string>> listed;
    for (const NetworkInterface &adapter : source.Interfaces())
        listed.emplace_back(adapter.index, adapter.name);
    // The laptop's three adapters and the four veth ends make seven even without loopback, so two
    // short lists cannot pass as equal.
    QVERIFY(listed.size() >= 7);
    QVERIFY(listed == kernel);
}

void TestLinuxInterfaceSource::readAnewAtEachCall()
{
    // A technician gives the bare adapter an address after start-up: the next read has it.
    LinuxInterfaceSource source;
    // The temporary vector lives until the end of this statement, long enough for the pointer into
    // it.
    QVERIFY(Named(source.Interfaces(), "lab1")->ipv4.empty());
    QVERIFY(Ip({"addr", "add", "10.30.0.1/24", "dev", "lab1"}));
    // The same source object is asked again: a list kept from the first call would still show lab1
    // without an address.
    const auto after = source.Interfaces();
    QCOMPARE(AddressTexts(*Named(after, "lab1")), QStringList{"10.30.0.1/255.255.255.0"});
    QVERIFY(Ip({"addr", "del", "10.30.0.1/24", "dev", "lab1"}));
}

QTEST_GUILESS_MAIN(TestLinuxInterfaceSource)
#include "tst_linuxinterfacesource.moc"
