/*
 * Groups the targets by adapter, probes them on one thread and hands out the answers after joining
 * it.
 */
#include "cli/earlyprobe.h"

namespace zendrika::cli {

EarlyProbe::~EarlyProbe()
{
    Finish();
}

void EarlyProbe::Start(const std::vector<ProbeTarget> &targets)
{
    if (m_prober == nullptr || m_thread.joinable() || targets.empty()) {
        return;
    }
    for (const ProbeTarget &target : targets) {
        m_targets[target.adapter].push_back(target.address);
    }
    // The grouping is finished before the thread starts; from here until Finish joins it,
    // m_targets and m_answers are the thread's alone.
    m_thread = std::thread([this] {
        for (const auto &[adapter, addresses] : m_targets) {
            for (const ProbeAnswer &answer : m_prober->Probe(adapter, addresses)) {
                m_answers[ProbeTarget{adapter, answer.address}] = answer;
            }
        }
    });
}

std::map<ProbeTarget, ProbeAnswer> EarlyProbe::Finish()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return m_answers;
}

} // namespace zendrika::cli
