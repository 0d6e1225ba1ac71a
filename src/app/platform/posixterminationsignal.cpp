#include "app/platform/terminationsignal.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zendrika {
namespace {

constexpr std::array<int, 3> Signals = {SIGTERM, SIGINT, SIGHUP};
// [0] written by the handler, [1] read on the GUI thread.
int g_pipe[2] = {-1, -1};
// The handlers in place before ours, put back when the instance goes.
struct sigaction g_previous[Signals.size()] = {};

} // namespace

TerminationSignal::TerminationSignal(QObject *parent) : QObject(parent)
{
    // A signal handler may do next to nothing; writing one byte to a socket is async-signal-safe
    // and wakes the event loop through the notifier.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::Take);
    struct sigaction action = {};
    action.sa_handler = &TerminationSignal::Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t k = 0; k < Signals.size(); ++k)
        ::sigaction(Signals[k], &action, &g_previous[k]);
}

TerminationSignal::~TerminationSignal()
{
    if (m_notifier == nullptr)
        return;
    for (std::size_t k = 0; k < Signals.size(); ++k)
        ::sigaction(Signals[k], &g_previous[k], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignal::Handler(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // It fails only on a full pipe, whose bytes wake the reader just the same.
    const ssize_t written = ::write(g_pipe[0], &byte, 1);
    static_cast<void>(written);
    errno = savedErrno;
}

void TerminationSignal::Take()
{
    char bytes[16];
    while (::read(g_pipe[1], bytes, sizeof bytes) > 0) {
    }
    emit Raised();
}

} // namespace zendrika
