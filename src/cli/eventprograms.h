#pragma once
// Runs watch's --exec program once per event: at most a few at once, the others waiting in a
// bounded queue (events beyond it are dropped and counted on standard error), each killed once
// its time limit has passed. A program that cannot start, fails or is killed is said on standard
// error and the watch goes on. The event reaches the program only as values: its environment
// and one JSON line on its standard input, never its arguments. Main thread; the destructor
// kills and reaps whatever still runs.

#include <chrono>
#include <cstddef>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "cli/childprocesses.h"

namespace zendrika::cli {

struct EventProgramLimits
{
    std::size_t running = 4;
    std::size_t waiting = 64;
    std::chrono::milliseconds timeLimit{30000};
};

// One event as the program's environment sees it; UTF-8, terminal escapes and all.
struct EventValues
{
    std::string event; // new, seen, changed, missing, back
    std::string mac;
    std::string ip;
    std::string mask;
    std::string name;
    std::string adapter;
    std::string time;
};

class EventPrograms
{
public:
    using Clock = std::chrono::steady_clock;

    EventPrograms(ChildProcesses &children, std::vector<std::string> program,
                  EventProgramLimits limits, std::ostream &err);
    ~EventPrograms();
    EventPrograms(const EventPrograms &) = delete;
    EventPrograms &operator=(const EventPrograms &) = delete;

    // `line` is the event's JSON line as watch writes it, without its newline.
    void Add(const EventValues &values, const std::string &line, Clock::time_point now);
    // Reaps the programs that ended, kills those past their limit, starts the waiting ones.
    void Pump(Clock::time_point now);
    bool Idle() const { return m_running.empty() && m_waiting.empty(); }
    // At a signal: the waiting ones are not run (said how many); with `killRunning`, those
    // running are killed too.
    void Stop(bool killRunning);

private:
    struct Running
    {
        ChildProcesses::Id id = 0;
        std::string about; // "new 02:5A:4B:00:00:01"
        Clock::time_point deadline;
        bool killed = false;
    };
    void Reap(Clock::time_point now);
    void StartWaiting(Clock::time_point now);
    void SayDropped();

    ChildProcesses &m_children;
    std::vector<std::string> m_program;
    EventProgramLimits m_limits;
    std::ostream &m_err;
    std::deque<std::pair<std::string, ChildStart>> m_waiting; // what it is about, and how to run
    std::vector<Running> m_running;
    std::size_t m_dropped = 0;
};

} // namespace zendrika::cli
