// The address check against the real kernel, as a user without privilege, on the private
// three-adapter laptop: wan0 192.168.50.10/24 (uplink), lab0 10.9.0.1/24 cabled to the devices'
// host 10.9.0.2 and the squatter 10.9.0.77, lab1 without IPv4. The devices the search would list
// are pushed in, as the face hands them over.

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <grp.h>
#include <net/if.h>
#include <unistd.h>

#include "commission/addresscheck.h"
#include "host/linuxaddressprober.h"
#include "host/linuxinterfacesource.h"
#include "protocol/textforms.h"

using namespace zendrika;

// Puts single addresses and two free-address searches to the Linux prober and compares the
// verdicts with what the prepared network namespaces hold. initTestCase() runs first: it skips the
// whole test outside those namespaces, reads the MAC that the verdicts are compared with, and then
// gives up root, so the probes run without privilege. Context() reads the adapters from the kernel
// on each call and adds one listed device by hand.
Q_DECLARE_METATYPE(zendrika::AddressUse)
Q_DECLARE_METATYPE(zendrika::CannotCheckReason)

namespace {

Ipv4Address Ip(const QString &text)
{
    const QStringList octets = text.split('.');
    Ipv4Address address{};
    for (int i = 0; i < 4; ++i)
        address[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(octets[i].toUInt());
    return address;
}

QStringList Texts(const std::vector<Ipv4Address> &addresses)
{
    QStringList texts;
    for (const Ipv4Address &address : addresses)
        texts.append(QString::fromStdString(DottedDecimalText(address)));
    return texts;
}

AddressCheckContext Context(const char *adapter)
{
    LinuxInterfaceSource interfaces;
    AddressCheckContext context;
    context.adapters = interfaces.Interfaces();
    // if_nametoindex() gives 0 for a name that does not exist, so a missing adapter shows up later
    // as a wrong verdict and not as an error here.
    context.adapter = ::if_nametoindex(adapter);
    ListedDevice node;
    node.record.mac = {0x02, 0x5A, 0x4B, 0x00, 0x00, 0x03};
    node.record.address = {10, 9, 0, 3};
    node.record.hostName = "node3";
    node.adapter = context.adapter;
    context.devices = {node};
    return context;
}

} // namespace

class TestAddressCheckNetns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void verdict_data();
    void verdict();
    void nextFreeSkipsWhatIsHeld();

private:
    QString m_squatterMac;
};

void TestAddressCheckNetns::initTestCase()
{
    // The variable counts as empty when it is unset too. QSKIP in initTestCase() skips all the
    // tests of the class, so nothing is probed on an ordinary machine.
    if (qEnvironmentVariableIsEmpty("ZENDRIKA_UPLINK_NETNS"))
        QSKIP("probes a cable: runs only inside netns-run.sh's laptop namespaces");
    QProcess ip;
    // Has to run before the privileges are dropped, since "ip -n" enters another network
    // namespace. With -o each link is printed on a single line.
    ip.start(QStringLiteral("ip"),
             {"-n", qEnvironmentVariable("ZENDRIKA_DEVICE_NETNS"), "-o", "link", "show", "zkdev"});
    QVERIFY(ip.waitForFinished(10000));
    const auto match = QRegularExpression(QStringLiteral("link/ether ([0-9a-f:]{17})"))
                           .match(QString::fromLatin1(ip.readAllStandardOutput()));
    QVERIFY(match.hasMatch());
    // ip prints the MAC in lower case; it is turned to upper case to match the form that
    // DeviceMacText() gives in verdict().
    m_squatterMac = match.captured(1).toUpper();

    // The order is fixed: once setuid() has given up root, the process may no longer change its
    // groups. Each call is verified, so the tests do not go on with privileges left over, and the
    // program has to be started with enough of them.
    QVERIFY(::setgroups(0, nullptr) == 0);
    QVERIFY(::setgid(65534) == 0);
    QVERIFY(::setuid(65534) == 0);
}

void TestAddressCheckNetns::verdict_data()
{
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<QString>("address");
    QTest::addColumn<AddressUse>("use");
    QTest::addColumn<CannotCheckReason>("reason");
    QTest::addColumn<bool>("squatter"); // held by the squatter's card

    const auto none = CannotCheckReason::None;
    QTest::newRow("free") << "lab0"
                          << "10.9.0.50" << AddressUse::Free << none << false;
    QTest::newRow("squatted") << "lab0"
                              << "10.9.0.77" << AddressUse::OnTheWire << none << true;
    // The squatter flag is true here as well: the same card answers for .2 and .77, so both
    // verdicts must carry its MAC.
    QTest::newRow("the devices' host") << "lab0"
                                       << "10.9.0.2" << AddressUse::OnTheWire << none << true;
    QTest::newRow("a listed device") << "lab0"
                                     << "10.9.0.3" << AddressUse::ListedDevice << none << false;
    QTest::newRow("this PC") << "lab0"
                             << "10.9.0.1" << AddressUse::ThisPc << none << false;
    QTest::newRow("this PC's uplink") << "lab0"
                                      << "192.168.50.10" << AddressUse::ThisPc << none << false;
    QTest::newRow("outside every subnet")
        << "lab0"
        << "10.50.0.5" << AddressUse::CannotCheck << CannotCheckReason::OutsideSubnet << false;
    QTest::newRow("adapter without IPv4")
        << "lab1"
        << "10.30.0.2" << AddressUse::CannotCheck << CannotCheckReason::NoIpv4 << false;
    QTest::newRow("broadcast") << "lab0"
                               << "10.9.0.255" << AddressUse::Invalid << none << false;
}

void TestAddressCheckNetns::verdict()
{
    QFETCH(QString, adapter);
    QFETCH(QString, address);
    QFETCH(AddressUse, use);
    QFETCH(CannotCheckReason, reason);
    QFETCH(bool, squatter);

    LinuxAddressProber prober;
    // The Latin-1 copy of the adapter name is a temporary that lives until the end of this
    // statement; Context() uses the pointer only during its call.
    const auto verdicts =
        CheckAddresses(Context(adapter.toLatin1().constData()), {Ip(address)}, prober);
    QCOMPARE(verdicts.size(), std::size_t{1});
    QCOMPARE(verdicts[0].use, use);
    QCOMPARE(verdicts[0].reason, reason);
    // In the other rows the holder is left unchecked, because only the squatter's MAC was read
    // from the system.
    if (squatter)
        QCOMPARE(QString::fromStdString(DeviceMacText(verdicts[0].holder)), m_squatterMac);
}

void TestAddressCheckNetns::nextFreeSkipsWhatIsHeld()
{
    // After the PC's own address: the devices' host (.2) and node3 (.3) are skipped; after .75
    // the squatter (.77) is.
    LinuxAddressProber prober;
    FreeAddressSearch first(Context("lab0"), {}, 2);
    RunFreeAddressSearch(first, prober);
    QCOMPARE(Texts(first.Found()), (QStringList{"10.9.0.4", "10.9.0.5"}));

    // A second search with the same prober: .76 is free, .77 is held and .78 follows, so one taken
    // address in the middle must not end the search.
    FreeAddressSearch later(Context("lab0"), SearchStart::After(Ip("10.9.0.75")), 2);
    RunFreeAddressSearch(later, prober);
    QCOMPARE(Texts(later.Found()), (QStringList{"10.9.0.76", "10.9.0.78"}));
}

// Creates a QCoreApplication, so QProcess has an application object and no display is needed.
QTEST_GUILESS_MAIN(TestAddressCheckNetns)
#include "tst_addresscheck_netns.moc"
