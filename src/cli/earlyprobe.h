#pragma once
// Probes candidate addresses on a thread of its own while the search still collects answers, so
// that the search's wait and the probe's overlap instead of adding up. The wire's answers are
// kept raw: they are judged once the search is over, against every device it listed, so that a
// device that answers late still holds its address. Owned by one command on its main thread;
// Finish (or the destructor) joins the probing thread.

#include <map>
#include <thread>
#include <vector>

#include "commission/assignplan.h"
#include "host/addressprober.h"

namespace zendrika::cli {

class EarlyProbe
{
public:
    // No prober: nothing is probed, and Finish has no answers.
    explicit EarlyProbe(AddressProber *prober) : m_prober(prober) {}
    ~EarlyProbe();
    EarlyProbe(const EarlyProbe &) = delete;
    EarlyProbe &operator=(const EarlyProbe &) = delete;

    // Begins probing the targets, each adapter's in one Probe, one adapter after the other. At
    // most once.
    void Start(const std::vector<ProbeTarget> &targets);
    // Waits for the probe to end; every target's answer.
    std::map<ProbeTarget, ProbeAnswer> Finish();

private:
    AddressProber *m_prober;
    std::map<InterfaceIndex, std::vector<Ipv4Address>> m_targets;
    std::map<ProbeTarget, ProbeAnswer> m_answers; // written by the thread until it is joined
    std::thread m_thread;
};

} // namespace zendrika::cli
