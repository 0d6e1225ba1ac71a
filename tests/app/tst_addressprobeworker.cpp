// The address probe worker over a scripted wire: results come back on the GUI thread with the
// ticket they were asked with, requests run in turn while the window goes on, and a stop in the
// middle of a probe joins without reporting.

#include <QSignalSpy>
#include <QtTest>

#include "app/session/addressprobeworker.h"
#include "support/app/gatedaddressprober.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

constexpr InterfaceIndex Lab0 = 3;

AddressCheckContext Context()
{
    NetworkInterface lab0;
    lab0.index = Lab0;
    lab0.name = "lab0";
    lab0.up = true;
    lab0.broadcast = true;
    lab0.ipv4 = {{{10, 9, 0, 1}, {255, 255, 255, 0}}};
    ListedDevice device;
    device.record.mac = {0x00, 0x0a, 0x95, 0, 0, 0x05};
    device.record.address = {10, 9, 0, 5};
    device.record.mask = {255, 255, 255, 0};
    device.record.hostName = "node5";
    device.adapter = Lab0;
    return {{lab0}, Lab0, {device}, std::nullopt};
}

// The worker emits from its own thread; the relay takes its signals queued, as the window does,
// so the spies record on the test's thread.
class QueuedRelay : public QObject
{
    Q_OBJECT
public:
    explicit QueuedRelay(AddressProbeWorker &worker)
    {
        connect(&worker, &AddressProbeWorker::Checked, this, &QueuedRelay::Checked,
                Qt::QueuedConnection);
        connect(&worker, &AddressProbeWorker::FreeFound, this, &QueuedRelay::FreeFound,
                Qt::QueuedConnection);
    }

signals:
    void Checked(zendrika::AddressProbeWorker::Ticket ticket,
                 const zendrika::AddressVerdicts &verdicts);
    void FreeFound(zendrika::AddressProbeWorker::Ticket ticket,
                   const zendrika::FreeAddressResult &result);
};

} // namespace

class TestAddressProbeWorker : public QObject
{
    Q_OBJECT
private slots:
    void resultsComeBackOnTheGuiThreadInTurn()
    {
        GatedAddressProber wire;
        wire.Script().Hold({10, 9, 0, 50}, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
        AddressProbeWorker worker(wire);
        QueuedRelay relay(worker);
        QSignalSpy checked(&relay, &QueuedRelay::Checked);
        QSignalSpy found(&relay, &QueuedRelay::FreeFound);

        // Queued before the thread runs: both wait for Start and then run in their order.
        const auto check = worker.Check(Context(), {{10, 9, 0, 50}, {10, 9, 0, 60}});
        const auto search = worker.FindFree(Context(), SearchStart::After({10, 9, 0, 3}), 2);
        QVERIFY(check != search);
        wire.Close();
        worker.Start();
        QVERIFY(wire.WaitUntilProbing());
        QCOMPARE(checked.count(), 0); // the window goes on while the wire is asked
        wire.Open();
        QVERIFY(found.wait(5000));

        QCOMPARE(checked.count(), 1);
        QCOMPARE(checked.at(0).at(0).value<AddressProbeWorker::Ticket>(), check);
        const auto verdicts = checked.at(0).at(1).value<AddressVerdicts>();
        QCOMPARE(verdicts.size(), std::size_t{2});
        QCOMPARE(verdicts[0].use, AddressUse::OnTheWire);
        QCOMPARE(verdicts[1].use, AddressUse::Free);

        QCOMPARE(found.at(0).at(0).value<AddressProbeWorker::Ticket>(), search);
        const auto result = found.at(0).at(1).value<FreeAddressResult>();
        // After .3: .4 is free, .5 is the listed device's, .6 free.
        QCOMPARE(result.found, (std::vector<Ipv4Address>{{10, 9, 0, 4}, {10, 9, 0, 6}}));
        QCOMPARE(result.unsearchable, CannotCheckReason::None);
        worker.Stop();
        QVERIFY(!worker.IsRunning());
    }

    void unsearchableAdapterIsReportedNotProbed()
    {
        GatedAddressProber wire;
        AddressProbeWorker worker(wire);
        QueuedRelay relay(worker);
        QSignalSpy found(&relay, &QueuedRelay::FreeFound);
        worker.Start();
        AddressCheckContext context = Context();
        context.adapter = 99;
        worker.FindFree(context, SearchStart{}, 1);
        QVERIFY(found.wait(5000));
        const auto result = found.at(0).at(1).value<FreeAddressResult>();
        QVERIFY(result.found.empty());
        QCOMPARE(result.unsearchable, CannotCheckReason::AdapterUnknown);
        QCOMPARE(wire.CallCount(), std::size_t{0});
    }

    void stopDuringAProbeJoinsAndReportsNothing()
    {
        GatedAddressProber wire;
        AddressProbeWorker worker(wire);
        QueuedRelay relay(worker);
        QSignalSpy checked(&relay, &QueuedRelay::Checked);
        wire.Close();
        worker.Start();
        worker.Check(Context(), {{10, 9, 0, 50}});
        worker.Check(Context(), {{10, 9, 0, 51}}); // queued behind: dropped by the stop
        QVERIFY(wire.WaitUntilProbing());
        // The probe under way is let go only after Stop has begun waiting for it.
        std::thread opener([&wire] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            wire.Open();
        });
        worker.Stop();
        opener.join();
        QVERIFY(!worker.IsRunning());
        QCoreApplication::processEvents();
        QCOMPARE(checked.count(), 0);
        QCOMPARE(wire.CallCount(), std::size_t{1});
    }
};

QTEST_MAIN(TestAddressProbeWorker)
#include "tst_addressprobeworker.moc"
