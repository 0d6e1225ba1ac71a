// The details of "No devices found.": the adapters searched with their addresses, the sends that
// failed with the system's reason, and the usual causes, over a technician's laptop.

#include <QtTest>

#include "commission/nodevicesreport.h"
#include "host/noanswercauses.h"
#include "support/host/fakeinterfacesource.h"

using namespace zendrika;
using zendrika::test::FakeInterfaceSource;

// Qt Test stores table columns by meta-type, so addColumn and QFETCH need these vectors declared.
// The macro has to stand at global scope, ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(std::vector<NetworkInterface>)
Q_DECLARE_METATYPE(std::vector<AdapterSendFailure>)

namespace {

// QCOMPARE on two string lists names the first index where they differ, so a failure points at the
// line of the report that is wrong.
QStringList Lines(const std::vector<std::string> &lines)
{
    QStringList list;
    for (const std::string &line : lines)
        list << QString::fromStdString(line);
    return list;
}

// lo, wan0, lab0, lab1 without an address, lab2 with its cable pulled.
std::vector<NetworkInterface> Laptop()
{
    // lab2 has an address but is down, and the expected reports leave it out, as they do the
    // loopback. lab1 is the opposite case: up without an address, and listed.
    NetworkInterface pulled = FakeInterfaceSource::Adapter(5, "lab2", "10.10.0.1");
    pulled.up = false;
    return {FakeInterfaceSource::Loopback(1),
            FakeInterfaceSource::Adapter(2, "wan0", "192.168.50.10"),
            FakeInterfaceSource::Adapter(3, "lab0", "10.9.0.1"),
            FakeInterfaceSource::Adapter(4, "lab1"), pulled};
}

} // namespace

class TestNoDevicesReport : public QObject
{
    Q_OBJECT

private slots:
    void namesTheAdaptersAndFailures_data();
    void namesTheAdaptersAndFailures();
    void endsWithTheUsualCauses();
};

void TestNoDevicesReport::namesTheAdaptersAndFailures_data()
{
    QTest::addColumn<std::vector<NetworkInterface>>("adapters");
    QTest::addColumn<std::vector<AdapterSendFailure>>("failures");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("every send went out")
        << Laptop() << std::vector<AdapterSendFailure>{}
        << QStringList{"Searched out of:", "    wan0  192.168.50.10", "    lab0  10.9.0.1",
                       "    lab1  no IPv4 address"};

    // lab0 moves from the first group to the second, with the system's reason after its name; an
    // adapter is never in both.
    QTest::newRow("one send failed")
        << Laptop() << std::vector<AdapterSendFailure>{{"lab0", "Network is unreachable"}}
        << QStringList{"Searched out of:", "    wan0  192.168.50.10", "    lab1  no IPv4 address",
                       "Could not be sent out of:", "    lab0: Network is unreachable"};

    // Both addresses belong on the adapter's one line, parted by a comma, in the order they are
    // held.
    NetworkInterface twoAddresses = FakeInterfaceSource::Adapter(3, "lab0", "10.9.0.1");
    twoAddresses.ipv4.push_back({{172, 16, 0, 1}, {255, 255, 0, 0}});
    QTest::newRow("an adapter with two addresses")
        << std::vector<NetworkInterface>{twoAddresses} << std::vector<AdapterSendFailure>{}
        << QStringList{"Searched out of:", "    lab0  10.9.0.1, 172.16.0.1"};

    // With lab0 the one adapter and its send failed, nothing is left for the first group, so a
    // sentence takes the place of its heading.
    QTest::newRow("every send failed")
        << std::vector<NetworkInterface>{FakeInterfaceSource::Adapter(3, "lab0", "10.9.0.1")}
        << std::vector<AdapterSendFailure>{{"lab0", "No buffer space available"}}
        << QStringList{"The search went out of no adapter.",
                       "Could not be sent out of:", "    lab0: No buffer space available"};

    // Nothing failed here, because nothing could be tried: the loopback does not count and lab0 is
    // down. The report then adds the hint about the cable.
    NetworkInterface down = FakeInterfaceSource::Adapter(3, "lab0", "10.9.0.1");
    down.up = false;
    QTest::newRow("no adapter up")
        << std::vector<NetworkInterface>{FakeInterfaceSource::Loopback(1), down}
        << std::vector<AdapterSendFailure>{}
        << QStringList{"The search went out of no adapter.",
                       "No adapter is up and able to broadcast.  Check that the cable to the "
                       "devices is plugged in."};

    // An empty adapter list means that reading them failed, which is a different message from
    // having read them and found none up.
    QTest::newRow("adapters unreadable")
        << std::vector<NetworkInterface>{} << std::vector<AdapterSendFailure>{}
        << QStringList{"The adapters could not be read: the search went out by the routing "
                       "table."};
}

void TestNoDevicesReport::namesTheAdaptersAndFailures()
{
    QFETCH(std::vector<NetworkInterface>, adapters);
    QFETCH(std::vector<AdapterSendFailure>, failures);
    QFETCH(QStringList, expected);
    // The causes are taken from their own function, so a change to their wording leaves this test
    // alone; it checks that they follow the details, complete and last.
    const QStringList causes = Lines(UsualCausesOfNoAnswer());
    QCOMPARE(Lines(NoDevicesDetails(adapters, failures)), expected + causes);
}

void TestNoDevicesReport::endsWithTheUsualCauses()
{
    // The commands name the profiles data/firewall installs: ufw's [Zendrika] and firewalld's
    // zendrika.xml. Each command on a line of its own, so that it can be copied as it stands.
    const QStringList causes = Lines(UsualCausesOfNoAnswer());
    // contains compares whole entries, so the command must be alone on its line behind four
    // blanks.
    QVERIFY(causes.contains("    sudo ufw allow Zendrika"));
    QVERIFY(causes.contains("    sudo firewall-cmd --add-service=zendrika"));
    // filter matches parts of a line, so a size of 1 means that exactly one line mentions it.
    QCOMPARE(causes.filter("UDP port 24776").size(), 1);
    QCOMPARE(causes.filter("another cable").size(), 1);
}

QTEST_GUILESS_MAIN(TestNoDevicesReport)
#include "tst_nodevicesreport.moc"
