/*
 * Asks the wire about addresses in the background, beside other work. Added targets queue under
 * the mutex; a dispatcher thread gathers them into batches by adapter and gives each batch to
 * ProbeBatch, which stores the answers in a shared map. Finish stops the dispatcher, joins the
 * threads and hands out that map. LookTargets picks what to ask beforehand, and AnswersForLook
 * matches the answers to the devices a search found.
 */
#include "commission/lookprobe.h"

#include <chrono>
#include <system_error>

#include "commission/addresscheck.h"

namespace zendrika {

namespace {

// Acknowledgements of a run come close together: the addresses that arrive this soon after one
// another share one probe, rather than a thread and a neighbour-table reader each.
constexpr std::chrono::milliseconds Gather{50};

} // namespace

LookProbe::~LookProbe()
{
    Finish();
}

void LookProbe::Add(const ProbeTarget &target)
{
    // The insert comes last, so a target refused for want of a prober or after Finish is not
    // recorded, and AnswersForLook can still list it as late.
    if (m_prober == nullptr || m_finished || !m_added.insert(target).second) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queued.push_back(target);
    }
    m_wake.notify_one();
    // If the thread cannot start, the target stays queued and the next new one tries again.
    if (!m_dispatcher.joinable()) {
        try {
            m_dispatcher = std::thread([this] { Dispatch(); });
        } catch (const std::system_error &) {
            // No thread: the look judges by its search alone, as without a prober.
        }
    }
}

void LookProbe::Dispatch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_finishing || !m_queued.empty(); });
        if (m_finishing) {
            return; // what is still queued was added too late to be asked
        }
        // Waiting releases the lock, so Add can go on queueing: targets 20 and 40 ms after the
        // first join its batch, one at 60 ms starts the next. Finishing cuts the wait short, but
        // this batch is still handed on.
        m_wake.wait_for(lock, Gather, [this] { return m_finishing; });
        std::map<InterfaceIndex, std::vector<Ipv4Address>> batch;
        for (const ProbeTarget &target : m_queued) {
            batch[target.adapter].push_back(target.address);
        }
        m_queued.clear();
        // Counted before ProbeBatch can run, here or on its own thread: its closing decrement
        // would otherwise wrap the unsigned count.
        ++m_running;
        try {
            m_probes.emplace_back([this, batch] { ProbeBatch(batch); });
        } catch (const std::system_error &) {
            // ProbeBatch locks m_mutex itself, and a std::mutex its thread already holds must not
            // be locked again.
            lock.unlock();
            ProbeBatch(batch); // fewer threads only take longer
            lock.lock();
        }
    }
}

void LookProbe::ProbeBatch(std::map<InterfaceIndex, std::vector<Ipv4Address>> batch)
{
    for (const auto &[adapter, addresses] : batch) {
        const std::vector<ProbeAnswer> answers =
            m_prober->ProbeUntilGivenUp(adapter, addresses, m_giveUp);
        // Locked only once the probing is over, so that Add never waits for the wire.
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const ProbeAnswer &answer : answers) {
            if (answer.kind != ProbeAnswer::Kind::Failed) {
                m_answers[ProbeTarget{adapter, answer.address}] = answer;
            }
        }
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    --m_running;
}

void LookProbe::GiveUp()
{
    m_giveUp = true;
    {
        // Set under the mutex, or the dispatcher could miss the wake-up between testing its
        // condition and going to sleep.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finishing = true;
    }
    m_wake.notify_one();
}

bool LookProbe::Settled()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_finishing && m_running == 0;
}

std::map<ProbeTarget, ProbeAnswer> LookProbe::Finish()
{
    if (m_finished) {
        return m_answers;
    }
    m_finished = true;
    GiveUp();
    if (m_dispatcher.joinable()) {
        m_dispatcher.join();
    }
    // The dispatcher is gone: nothing adds to the probes any more.
    for (std::thread &probe : m_probes) {
        probe.join();
    }
    m_probes.clear();
    // Needs no lock: the threads that write the map have been joined.
    return m_answers;
}

std::vector<ProbeTarget> LookTargets(const std::vector<AgreedAddress> &agreed,
                                     const std::vector<NetworkInterface> &on,
                                     const std::vector<NetworkInterface> &adapters)
{
    std::vector<ProbeTarget> targets;
    for (const NetworkInterface &adapter : on) {
        const AddressCheckContext context{adapters, adapter.index, {}, std::nullopt};
        for (const AgreedAddress &device : agreed) {
            if (!JudgeWithoutProbe(context, device.address)) {
                targets.push_back(ProbeTarget{adapter.index, device.address});
            }
        }
    }
    return targets;
}

LookAnswers AnswersForLook(const std::vector<AgreedAddress> &agreed,
                           const std::vector<ListedDevice> &searched, const LookProbe &probe,
                           const std::map<ProbeTarget, ProbeAnswer> &probed)
{
    std::map<MacAddress, InterfaceIndex> adapterOf;
    for (const ListedDevice &device : searched) {
        // emplace keeps the first entry, so a MAC listed on two adapters counts for the earlier
        // one.
        adapterOf.emplace(device.record.mac, device.adapter);
    }
    LookAnswers look;
    for (const AgreedAddress &device : agreed) {
        const auto adapter = adapterOf.find(device.mac);
        if (adapter == adapterOf.end()) {
            continue;
        }
        const ProbeTarget target{adapter->second, device.address};
        if (const auto answer = probed.find(target); answer != probed.end()) {
            look.answers.push_back(answer->second);
        } else if (!probe.Added(target)) {
            // An address asked on adapter 3 whose device now answers on 5 goes under late[5];
            // asked on 5 without an answer, it goes nowhere.
            look.late[adapter->second].push_back(device.address);
        }
    }
    return look;
}

} // namespace zendrika
