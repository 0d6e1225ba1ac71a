#include "cli/platform.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <poll.h>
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
        // A dropped SSH session or a closed terminal: the run ends as under SIGTERM, its rows
        // printed (where the terminal is gone they cannot be: exit 74, and the record has them).
        ::sigaction(SIGHUP, &action, nullptr);
    }
    int Count() const override { return g_signals.load(); }
    int ExitCode() const override { return g_exitCode.load(); }
};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch these");

class DescriptorOutput : public OutputSink
{
public:
    bool Write(const char *data, std::size_t size, std::string &error) override
    {
        while (size > 0) {
            const ssize_t n = ::write(STDOUT_FILENO, data, size);
            // A signal the command counts interrupts the write (no SA_RESTART): write on.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                error = std::strerror(n < 0 ? errno : EIO);
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    bool ReaderGone() const override
    {
        // A pipe's write end polls POLLERR once its reader has closed, a socket POLLHUP; a file
        // or a terminal neither.
        pollfd fd = {STDOUT_FILENO, 0, 0};
        return ::poll(&fd, 1, 0) == 1 && (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    }
};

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
    platform.output = std::make_unique<DescriptorOutput>();
    // A reader that goes away is an EPIPE to report, not a signal that ends the run before its
    // results are recorded.
    ::signal(SIGPIPE, SIG_IGN);
    return platform;
}

} // namespace zendrika::cli
