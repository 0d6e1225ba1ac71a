#pragma once
// The window's look at what a run configured (a set from the parameter dialog, a Configure
// Several run), on the search the window makes after it anyway: Begin is called as that search
// starts; once the search has had its time, the rows it listed are taken and the wire is asked
// for every agreed address (on the address probe worker, one check per adapter), and Judged
// carries the verdicts of the plain rules (VerifyRun). Without a prober the search alone judges.
// A new Begin replaces what is waiting; Cancel drops it. GUI thread only; owned by the
// commissioning session, the probe worker's owner, which must outlive it.

#include <QObject>
#include <QTimer>
#include <functional>
#include <set>
#include <vector>

#include "app/session/addressprobeworker.h"
#include "commission/runverify.h"

namespace zendrika {

class RunCheckWatch : public QObject
{
    Q_OBJECT
public:
    // What the search lists when its time is up, and this PC's adapters as read then.
    using Rows = std::function<std::vector<ListedDevice>()>;
    using Adapters = std::function<std::vector<NetworkInterface>()>;

    // probe may be null.
    RunCheckWatch(AddressProbeWorker *probe, Rows rows, Adapters adapters, int searchWaitMs,
                  QObject *parent = nullptr);

    // What comes of the run: the devices that agreed. `single`: a set from the dialog.
    void Begin(std::vector<AgreedAddress> agreed, bool single);
    void Cancel();
    bool Waiting() const { return !m_agreed.empty(); }

signals:
    void Judged(const std::vector<zendrika::AgreedAddress> &agreed,
                const std::vector<zendrika::RunVerdict> &verdicts, bool single);

private:
    void SearchDone();
    void TakeChecked(AddressProbeWorker::Ticket ticket, const AddressVerdicts &verdicts);
    void Judge();

    AddressProbeWorker *m_probe;
    Rows m_rows;
    Adapters m_adapters;
    QTimer m_searchTime;
    std::vector<AgreedAddress> m_agreed;
    bool m_single = false;
    std::vector<ListedDevice> m_searched;
    std::set<AddressProbeWorker::Ticket> m_tickets;
    std::vector<ProbeAnswer> m_answers;
};

} // namespace zendrika
