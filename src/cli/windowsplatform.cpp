#include "cli/platform.h"

#include <windows.h>

#include <io.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/commandline.h"

namespace zendrika::cli {

namespace {

// A console, not a file or a pipe: only a console answers GetConsoleMode.
bool IsConsole(DWORD stream)
{
    DWORD mode = 0;
    const HANDLE handle = ::GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode) != 0;
}

UINT g_consoleCodePage = 0;

void RestoreConsoleCodePage()
{
    ::SetConsoleOutputCP(g_consoleCodePage);
}

std::atomic<int> g_events{0};
std::atomic<int> g_exitCode{0};

// Runs on a thread the console starts for the event. Ctrl+C and Ctrl+Break count as SIGINT; a
// closing console or a logoff as SIGTERM (the system ends the process soon after this returns,
// so the rows may not all be printed then).
BOOL WINAPI CountConsoleEvent(DWORD event)
{
    int none = 0;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        g_exitCode.compare_exchange_strong(none, ExitInterrupted);
        break;
    default:
        g_exitCode.compare_exchange_strong(none, ExitTerminated);
        break;
    }
    g_events.fetch_add(1);
    return TRUE;
}

class ConsoleInterruption : public Interruption
{
public:
    void Catch() override { ::SetConsoleCtrlHandler(CountConsoleEvent, TRUE); }
    int Count() const override { return g_events.load(); }
    int ExitCode() const override { return g_exitCode.load(); }
};

// Standard output through the C run-time's descriptor 1, which turns "\n" into "\r\n" as the
// stream did before.
class DescriptorOutput : public OutputSink
{
public:
    bool Write(const char *data, std::size_t size, std::string &error) override
    {
        while (size > 0) {
            const unsigned int part = size > 65536 ? 65536u : static_cast<unsigned int>(size);
            const int n = ::_write(1, data, part);
            if (n <= 0) {
                error = std::strerror(n < 0 ? errno : EIO);
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    // A closed pipe is only seen when written to.
    bool ReaderGone() const override { return false; }
};

} // namespace

CliPlatform MakePlatform()
{
    CliPlatform platform;
    // The window's sources, without the address-change listener a command never reads.
    static_cast<PlatformSources &>(platform) = MakePlatformSources(false);
    platform.outputIsTerminal = IsConsole(STD_OUTPUT_HANDLE);
    platform.errorIsTerminal = IsConsole(STD_ERROR_HANDLE);
    platform.interruption = std::make_unique<ConsoleInterruption>();
    platform.output = std::make_unique<DescriptorOutput>();
    if (platform.outputIsTerminal || platform.errorIsTerminal) {
        // The program writes UTF-8 (host names, adapter descriptions); a console shows it
        // rightly only in the UTF-8 code page. The console's own is put back at exit, since the
        // console outlives the program.
        g_consoleCodePage = ::GetConsoleOutputCP();
        if (g_consoleCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
            std::atexit(RestoreConsoleCodePage);
    }
    platform.children = MakeChildProcesses();
    return platform;
}

} // namespace zendrika::cli
