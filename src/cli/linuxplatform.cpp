#include "cli/platform.h"

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace zendrika::cli {

namespace {

std::atomic<int> g_signals{0};
std::atomic<int> g_exitCode{0};

void CountSignal(int signal)
{
    int none = 0;
    g_exitCode.compare_exchange_strong(none, 128 + signal);
    g_signals.fetch_add(1);
}

class SignalInterruption : public Interruption
{
public:
    void Catch() override
    {
        // Without SA_RESTART, so that a poll() the signal arrives in returns at once.
        struct sigaction action = {};
        action.sa_handler = CountSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    }
    int Count() const override { return g_signals.load(); }
    int ExitCode() const override { return g_exitCode.load(); }
};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch these");

} // namespace

CliPlatform MakePlatform()
{
    CliPlatform platform;
    // The window's sources, without the address-change listener a command never reads.
    static_cast<PlatformSources &>(platform) = MakePlatformSources(false);
    platform.outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    platform.errorIsTerminal = ::isatty(STDERR_FILENO) == 1;
    platform.interruption = std::make_unique<SignalInterruption>();
    platform.children = MakeChildProcesses();
    return platform;
}

} // namespace zendrika::cli
