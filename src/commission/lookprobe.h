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
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "commission/assignplan.h"
#include "commission/runverify.h"
#include "host/addressprober.h"
#include "host/networkinterfaces.h"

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
    // Gives up on what is still open (see above) without waiting: nothing is probed after it.
    void GiveUp();
    // Given up on, and every probe has ended: Finish returns at once.
    bool Settled();
    // Gives up, waits for the probes to end and returns every answer the wire gave: a target
    // without one had no other holder answer.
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
    std::size_t m_running = 0; // probes dispatched and not yet ended
    std::map<ProbeTarget, ProbeAnswer> m_answers;
    std::vector<std::thread> m_probes; // started by the dispatcher, joined by Finish
    std::thread m_dispatcher;
    bool m_finished = false;
};

// The targets a look asks for: each agreed address on every adapter of `on` whose subnet holds it
// and that the rules cannot judge without the wire (`adapters`: all of this PC's).
std::vector<ProbeTarget> LookTargets(const std::vector<AgreedAddress> &agreed,
                                     const std::vector<NetworkInterface> &on,
                                     const std::vector<NetworkInterface> &adapters);

struct LookAnswers
{
    std::vector<ProbeAnswer> answers; // for VerifyRun
    // What the look did not ask on the adapter a device answers on now: to be asked there.
    std::map<InterfaceIndex, std::vector<Ipv4Address>> late;
};

// Each agreed device found again by the look's search is judged by the wire of the adapter it
// answers on now: the look's answer there, none when it was asked there without one, or a late
// probe when it was never asked there. A device not found again has changed since whatever the
// wire says, and needs none.
LookAnswers AnswersForLook(const std::vector<AgreedAddress> &agreed,
                           const std::vector<ListedDevice> &searched, const LookProbe &probe,
                           const std::map<ProbeTarget, ProbeAnswer> &probed);

} // namespace zendrika
