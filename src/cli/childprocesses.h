#pragma once
// Starting the program that watch's --exec names, one file per platform
// (posixchildprocesses.cpp, windowschildprocesses.cpp): always by its argument vector, never
// through a shell, with variables added to this process's environment, a few bytes on its
// standard input and its standard output sent to this process's standard error (so that what
// it prints never mixes with the events on standard output). Main thread; whoever starts a
// child kills and reaps it before going (EventPrograms does).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zendrika::cli {

struct ChildStart
{
    std::vector<std::string> arguments; // the program (looked up in PATH) and its arguments
    std::vector<std::pair<std::string, std::string>> environment; // added, replacing any
    std::string input; // the whole of its standard input, then end of file; at most 64 KiB
};

struct ChildEnd
{
    bool success = false; // exit status 0
    std::string how;      // "exit status 3", "killed by signal 9"
};

class ChildProcesses
{
public:
    using Id = std::int64_t;
    virtual ~ChildProcesses() = default;
    // Its id, or nothing with the system's reason in `error`.
    virtual std::optional<Id> Start(const ChildStart &start, std::string &error) = 0;
    // Nothing while it runs; once it has ended, how, and it is reaped (the id is gone).
    virtual std::optional<ChildEnd> Ended(Id id) = 0;
    // Ends it and whatever it started; Ended then tells when it has gone.
    virtual void Kill(Id id) = 0;
};

std::unique_ptr<ChildProcesses> MakeChildProcesses();

} // namespace zendrika::cli
