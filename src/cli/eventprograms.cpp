/*
 * Feeds events to child processes through a queue. Add puts an event in m_waiting, StartWaiting
 * moves it to m_running when a slot is free, and Reap removes it once its process has ended.
 * Nothing happens between calls, so time limits and queued starts depend on Pump being called
 * regularly with the current time.
 */
#include "cli/eventprograms.h"

#include <algorithm>

#include "commission/listwriters.h"

namespace zendrika::cli {

namespace {

constexpr const char *Prefix = "zendrika-cli: --exec: ";

std::vector<std::pair<std::string, std::string>> Environment(const EventValues &values)
{
    return {{"ZENDRIKA_EVENT", values.event}, {"ZENDRIKA_MAC", values.mac},
            {"ZENDRIKA_IP", values.ip},       {"ZENDRIKA_MASK", values.mask},
            {"ZENDRIKA_NAME", values.name},   {"ZENDRIKA_ADAPTER", values.adapter},
            {"ZENDRIKA_TIME", values.time}};
}

} // namespace

EventPrograms::EventPrograms(ChildProcesses &children, std::vector<std::string> program,
                             EventProgramLimits limits, std::ostream &err)
    : m_children(children), m_program(std::move(program)), m_limits(limits), m_err(err)
{}

EventPrograms::~EventPrograms()
{
    // Stop empties the queue, so the Pump calls below only reap and start nothing new.
    Stop(true);
    // Killed programs go at once; reaping them is all that is left.
    while (!m_running.empty()) {
        Pump(Clock::now());
    }
}

void EventPrograms::Add(const EventValues &values, const std::string &line, Clock::time_point now)
{
    Reap(now);
    // With the default limits and no program ending, four events run, 64 wait and the 69th is
    // dropped. Drops are only counted here; the next Pump or Stop reports them in one line.
    if (m_waiting.size() >= m_limits.waiting) {
        ++m_dropped;
        return;
    }
    ChildStart start{m_program, Environment(values), line + "\n"};
    m_waiting.emplace_back(values.event + " " + values.mac, std::move(start));
    StartWaiting(now);
}

void EventPrograms::Pump(Clock::time_point now)
{
    Reap(now);
    StartWaiting(now);
    SayDropped();
}

void EventPrograms::Reap(Clock::time_point now)
{
    for (auto it = m_running.begin(); it != m_running.end();) {
        // The end is checked before the limit, so a program that finished late but unnoticed is
        // not reported as killed.
        if (const auto end = m_children.Ended(it->id)) {
            if (!end->success && !it->killed) {
                m_err << Prefix << TerminalSafeText(m_program.front()) << " for " << it->about
                      << ": " << end->how << "\n";
            }
            it = m_running.erase(it);
            continue;
        }
        if (!it->killed && now >= it->deadline) {
            m_children.Kill(it->id);
            // The entry stays, and keeps its slot, until the process is reaped. The flag prevents
            // a second kill and a second message about its failure.
            it->killed = true;
            m_err << Prefix << TerminalSafeText(m_program.front()) << " for " << it->about
                  << ": killed after its time limit of "
                  << std::chrono::duration<double>(m_limits.timeLimit).count() << " s\n";
        }
        ++it;
    }
}

void EventPrograms::Stop(bool killRunning)
{
    if (!m_waiting.empty()) {
        m_err << Prefix << m_waiting.size() << (m_waiting.size() == 1 ? " event" : " events")
              << " not run: the watch ends\n";
        m_waiting.clear();
    }
    SayDropped();
    for (Running &running : m_running) {
        if (killRunning && !running.killed) {
            m_children.Kill(running.id);
            running.killed = true;
        }
    }
}

void EventPrograms::StartWaiting(Clock::time_point now)
{
    while (!m_waiting.empty() && m_running.size() < m_limits.running) {
        auto [about, start] = std::move(m_waiting.front());
        m_waiting.pop_front();
        std::string error;
        const auto id = m_children.Start(start, error);
        if (!id) {
            m_err << Prefix << "could not run " << TerminalSafeText(m_program.front()) << " for "
                  << about << ": " << TerminalSafeText(error) << "\n";
            // A failed start takes no slot, so the loop goes on to the next event.
            continue;
        }
        // The limit runs from the start, not from when the event was queued.
        m_running.push_back({*id, std::move(about), now + m_limits.timeLimit, false});
    }
}

void EventPrograms::SayDropped()
{
    if (m_dropped == 0) {
        return;
    }
    m_err << Prefix << m_dropped << (m_dropped == 1 ? " event" : " events")
          << " dropped: " << m_running.size() << " programs running and " << m_waiting.size()
          << " waiting already\n";
    m_dropped = 0;
}

} // namespace zendrika::cli
