// zendrika-devicesim: a fleet of simulated devices for demos, end-to-end tests and benchmarks.

#include "simoptions.h"
#include "simulator.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace {

// The signal handler shares this with the main loop; volatile sig_atomic_t is a type that a
// handler may write.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int)
{
    stopRequested = 1;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zendrika::devicesim;

    SimOptions options;
    std::string error;
    // Exit codes tell the cases apart: 0 for help or a requested stop, 2 for bad arguments, 1 when
    // the simulator cannot start.
    switch (ParseOptions(argc, argv, options, error)) {
    case ParseResult::Help:
        std::fputs(UsageText(), stdout);
        return 0;
    case ParseResult::Error:
        std::fprintf(stderr, "zendrika-devicesim: %s\n%s", error.c_str(), UsageText());
        return 2;
    case ParseResult::Run:
        break;
    }

    // Blocked from here on and delivered only inside the main loop's ppoll.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    struct sigaction action
    {
    };
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    // Installed while both signals are blocked, so one that arrives during start-up stays pending
    // and then sets the flag instead of ending the process by default.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    Simulator simulator(options);
    if (!simulator.Start(error)) {
        std::fprintf(stderr, "zendrika-devicesim: %s\n", error.c_str());
        return 1;
    }
    simulator.Run(stopRequested);
    return 0;
}
