#include "app/platform/terminationsignal.h"

#include <QMetaObject>
#include <mutex>
#include <windows.h>

// Windows ends a program in two ways that matter here. A program with windows gets
// WM_QUERYENDSESSION and WM_ENDSESSION at log-off and shut-down, and may be terminated as soon as
// it has answered WM_ENDSESSION: Qt emits aboutToQuit while handling it, on which the program
// shuts down (app/program.cpp), so nothing is needed here. A program attached to a console gets
// console control events (Ctrl+C, Ctrl+Break, the console closed, log-off, shut-down) on a thread
// the system starts: Raised is queued to the GUI thread, and for the last three, after which the
// system ends the process once the handler returns, the handler waits for the instance to go
// (the program shut down) for a bounded time.

namespace zendrika {
namespace {

// Windows gives a console close about five seconds before it ends the process regardless.
constexpr DWORD ConsoleShutdownWaitMs = 4000;

std::mutex g_mutex;
TerminationSignal *g_instance = nullptr; // guarded by g_mutex
HANDLE g_gone = nullptr;                 // set when the instance is destroyed

BOOL WINAPI ConsoleControl(DWORD event)
{
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        if (g_instance == nullptr)
            return FALSE; // the default: the process ends
        TerminationSignal *instance = g_instance;
        QMetaObject::invokeMethod(
            instance, [instance] { emit instance->Raised(); }, Qt::QueuedConnection);
    }
    switch (event) {
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        WaitForSingleObject(g_gone, ConsoleShutdownWaitMs);
        break;
    default:
        break;
    }
    return TRUE;
}

} // namespace

TerminationSignal::TerminationSignal(QObject *parent) : QObject(parent)
{
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        g_instance = this;
    }
    // Made once and never closed: a console handler of an earlier instance may still wait on it.
    if (g_gone == nullptr)
        g_gone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    else
        ResetEvent(g_gone);
    SetConsoleCtrlHandler(&ConsoleControl, TRUE);
}

TerminationSignal::~TerminationSignal()
{
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        g_instance = nullptr;
    }
    SetConsoleCtrlHandler(&ConsoleControl, FALSE);
    if (g_gone != nullptr)
        SetEvent(g_gone);
}

// Not used on Windows: the events above arrive by other paths.
void TerminationSignal::Handler(int) {}

void TerminationSignal::Take()
{
    emit Raised();
}

} // namespace zendrika
