#pragma once
// The wire's part of the look after a run: each agreed address is asked as soon as it is known
// (its device's acknowledgement), beside the run, and the look takes what has answered by the
// end of its search. A holder answers a fresh resolution within milliseconds, so an address still
// unanswered then is one no other holder answered; only a re-check of what the platform knew of
// the address is waited for. Owned by one thread (the command's, the window's GUI thread), which
// alone calls its methods; the probes run on threads of their own, over a prober that takes
// probes on several threads at once. Finish (or the destructor) joins every thread.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "commission/assignplan.h"
#include "host/addressprober.h"

namespace zendrika {

class LookProbe
{
public:
    // No prober: nothing is probed, and Finish has no answers.
    explicit LookProbe(AddressProber *prober) : m_prober(prober) {}
    ~LookProbe();
    LookProbe(const LookProbe &) = delete;
    LookProbe &operator=(const LookProbe &) = delete;

    // The address is asked on that adapter's wire from now on, once however often it is added.
    void Add(const ProbeTarget &target);
    bool Added(const ProbeTarget &target) const { return m_added.count(target) != 0; }
    // Gives up on what is still open (see above), waits for the probes to end and returns every
    // answer the wire gave: a target without one had no other holder answer. Nothing is probed
    // after it.
    std::map<ProbeTarget, ProbeAnswer> Finish();

private:
    void Dispatch();
    void ProbeBatch(std::map<InterfaceIndex, std::vector<Ipv4Address>> batch);

    AddressProber *m_prober;
    std::set<ProbeTarget> m_added; // the owner's thread only
    std::atomic<bool> m_giveUp{false};
    std::mutex m_mutex; // guards what follows
    std::condition_variable m_wake;
    std::vector<ProbeTarget> m_queued; // added, not yet handed to a probe
    bool m_finishing = false;
    std::map<ProbeTarget, ProbeAnswer> m_answers;
    std::vector<std::thread> m_probes; // started by the dispatcher, joined by Finish
    std::thread m_dispatcher;
    bool m_finished = false;
};

} // namespace zendrika
