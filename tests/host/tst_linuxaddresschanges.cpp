// The kernel's announcements of IPv4 address changes, on the private laptop namespaces the test
// runs in: addresses given to and taken from lab1 (the adapter without one) wake the waiter; a
// stop ends any wait, before or during it.

#include <QProcess>
#include <QtTest>

#include <chrono>
#include <future>

#include "host/linuxaddresschanges.h"

using namespace zendrika;
using namespace std::chrono_literals;

namespace {

bool Ip(const QStringList &arguments)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    return ip.waitForFinished(10000) && ip.exitStatus() == QProcess::NormalExit &&
           ip.exitCode() == 0;
}

} // namespace

class TestLinuxAddressChanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addressChangesWakeTheWaiter_data();
    void addressChangesWakeTheWaiter();
    void stopEndsTheWait();
};

void TestLinuxAddressChanges::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("ZENDRIKA_UPLINK_NETNS"))
        QSKIP("changes addresses: runs only inside netns-run.sh's laptop namespaces");
}

void TestLinuxAddressChanges::addressChangesWakeTheWaiter_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QStringList>("undo");
    QTest::addColumn<bool>("changeBeforeWaiting");

    const QStringList add{"addr", "add", "10.30.0.1/24", "dev", "lab1"};
    const QStringList del{"addr", "del", "10.30.0.1/24", "dev", "lab1"};
    QTest::newRow("an address given while waiting") << add << del << false;
    QTest::newRow("an address given just before the wait") << add << del << true;
    QTest::newRow("the uplink's address taken")
        << QStringList{"addr", "flush", "dev", "wan0"}
        << QStringList{"addr", "add", "192.168.50.10/24", "dev", "wan0"} << false;
}

void TestLinuxAddressChanges::addressChangesWakeTheWaiter()
{
    QFETCH(QStringList, change);
    QFETCH(QStringList, undo);
    QFETCH(bool, changeBeforeWaiting);

    LinuxAddressChanges changes;
    QVERIFY(changes.Valid());
    if (changeBeforeWaiting)
        QVERIFY(Ip(change));
    std::future<bool> woken =
        std::async(std::launch::async, [&] { return changes.WaitForChange(); });
    if (!changeBeforeWaiting)
        QVERIFY(Ip(change));
    const bool ended = woken.wait_for(10s) == std::future_status::ready;
    if (!ended)
        changes.Stop(); // so that the future can be destroyed
    QVERIFY(ended);
    QVERIFY(woken.get());
    QVERIFY(Ip(undo));
}

void TestLinuxAddressChanges::stopEndsTheWait()
{
    LinuxAddressChanges changes;
    QVERIFY(changes.Valid());
    std::future<bool> woken =
        std::async(std::launch::async, [&] { return changes.WaitForChange(); });
    QVERIFY(woken.wait_for(100ms) == std::future_status::timeout); // nothing changed yet
    changes.Stop();
    QVERIFY(woken.wait_for(10s) == std::future_status::ready);
    QVERIFY(!woken.get());
    // For good: a later wait ends at once, even with a change queued.
    QVERIFY(Ip({"addr", "add", "10.30.0.1/24", "dev", "lab1"}));
    QVERIFY(!changes.WaitForChange());
    QVERIFY(Ip({"addr", "del", "10.30.0.1/24", "dev", "lab1"}));

    LinuxAddressChanges stoppedFirst;
    stoppedFirst.Stop();
    QVERIFY(!stoppedFirst.WaitForChange());
}

QTEST_GUILESS_MAIN(TestLinuxAddressChanges)
#include "tst_linuxaddresschanges.moc"
