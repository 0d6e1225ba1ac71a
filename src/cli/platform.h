#pragma once
// The platform's implementations the command line runs over: the sources the window runs over too
// (host/platformsources.h, without address changes), and what only a command needs, chosen in one
// place per platform (linuxplatform.cpp, windowsplatform.cpp) so that the commands themselves hold
// no platform code. Owned by main for the program's life.

#include <memory>

#include "cli/childprocesses.h"
#include "cli/output.h"
#include "host/platformsources.h"

namespace zendrika::cli {

// The signals that ask a command to stop (SIGINT, SIGTERM and SIGHUP; a console's Ctrl+C,
// Ctrl+Break and close). Before Catch they end the program at once, as the system does by default;
// from Catch on they are only counted, so that a run can stop sending, wait for what is outstanding
// and print what it came to. Counted from the signal handler (or the console's handler thread) into
// atomics that the command's one thread reads.
class Interruption
{
public:
    virtual ~Interruption() = default;
    virtual void Catch() = 0;
    // How many have arrived since Catch: 1 stops sending, 2 stops waiting too.
    virtual int Count() const = 0;
    // The exit code the first one asks for as shells expect it, 128 + the signal's number (130
    // for SIGINT, 143 for SIGTERM, 129 for SIGHUP); 0 while none has arrived.
    virtual int ExitCode() const = 0;
};

struct CliPlatform : PlatformSources
{
    bool outputIsTerminal = false;              // standard output: decides the default format
    bool errorIsTerminal = false;               // standard error: decides whether progress is shown
    std::unique_ptr<Interruption> interruption; // may be null: nothing interrupts a run
    std::unique_ptr<ChildProcesses> children;   // watch --exec's programs; may be null: none
    // Standard output's descriptor, which main writes the results to through a CheckedOutput;
    // may be null: the stream a command is given is all it knows.
    std::unique_ptr<OutputSink> output;
};

CliPlatform MakePlatform();

} // namespace zendrika::cli
