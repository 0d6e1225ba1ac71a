#pragma once
// The window's look at what a run configured (a set from the parameter dialog, a Configure
// Several run), in the wire's time: each device's address is asked on the wire as soon as its
// acknowledgement agrees (Agreed, on the look's own probe threads), Begin is called as the search
// after the run starts and asks what is left, and once that search has had its time the look
// gives up on what is still open, takes the rows the search listed and Judged carries the
// verdicts of the plain rules (VerifyRun). A device that answers on another adapter than it was
// asked on is asked there then, on the address probe worker. Without a prober the search alone
// judges. A new Begin replaces what is waiting but keeps what the wire was asked; Cancel drops
// both. GUI thread only; owned by the commissioning session, the probe worker's owner, which
// must outlive it.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "app/session/addressprobeworker.h"
#include "commission/lookprobe.h"
#include "commission/runverify.h"

namespace zendrika {

class RunCheckWatch : public QObject
{
    Q_OBJECT
public:
    // What the search lists when its time is up, and this PC's adapters as read then.
    using Rows = std::function<std::vector<ListedDevice>()>;
    using Adapters = std::function<std::vector<NetworkInterface>()>;

    // prober and probe may be null (no prober); probe runs over prober.
    RunCheckWatch(AddressProber *prober, AddressProbeWorker *probe, Rows rows, Adapters adapters,
                  int searchWaitMs, QObject *parent = nullptr);
    ~RunCheckWatch() override;

    // A device agreed to its address on that adapter (`adapters`: this PC's, as last read): the
    // wire is asked from now on.
    void Agreed(const AgreedAddress &device, InterfaceIndex adapter,
                const std::vector<NetworkInterface> &adapters);
    // What comes of the run: the devices that agreed. `single`: a set from the dialog.
    void Begin(std::vector<AgreedAddress> agreed, bool single);
    void Cancel();
    bool Waiting() const { return !m_agreed.empty(); }

signals:
    void Judged(const std::vector<zendrika::AgreedAddress> &agreed,
                const std::vector<zendrika::RunVerdict> &verdicts, bool single);

private:
    void SearchDone();
    void TakeLook();
    void TakeChecked(AddressProbeWorker::Ticket ticket, const AddressVerdicts &verdicts);
    void Judge();
    // Forgets the look under way, but not what the wire was asked.
    void Clear();

    AddressProber *m_prober;
    AddressProbeWorker *m_probe;
    Rows m_rows;
    Adapters m_adapters;
    QTimer m_searchTime;
    QTimer m_settling; // polls the given-up look until its probes have ended
    std::unique_ptr<LookProbe> m_look;
    std::vector<AgreedAddress> m_agreed;
    bool m_single = false;
    std::vector<ListedDevice> m_searched;
    std::set<AddressProbeWorker::Ticket> m_tickets;
    std::vector<ProbeAnswer> m_answers;
};

} // namespace zendrika
