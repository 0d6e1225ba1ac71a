#include "cli/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>

#include "host/windowsadaptersource.h"
#include "host/windowsaddressprober.h"
#include "host/windowsinterfacesource.h"
#include "host/windowsregistrykeysource.h"
#include "net/winsocksocketops.h"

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

} // namespace

CliPlatform MakePlatform()
{
    CliPlatform platform;
    platform.socketOps = std::make_unique<WinsockSocketOps>();
    platform.adapterSource = std::make_unique<WindowsAdapterSource>();
    platform.interfaceSource = std::make_unique<WindowsInterfaceSource>();
    platform.osKeys = std::make_unique<WindowsRegistryKeySource>();
    platform.addressProber = std::make_unique<WindowsAddressProber>();
    platform.outputIsTerminal = IsConsole(STD_OUTPUT_HANDLE);
    platform.errorIsTerminal = IsConsole(STD_ERROR_HANDLE);
    if (platform.outputIsTerminal || platform.errorIsTerminal) {
        // The program writes UTF-8 (host names, adapter descriptions); a console shows it
        // rightly only in the UTF-8 code page. The console's own is put back at exit, since the
        // console outlives the program.
        g_consoleCodePage = ::GetConsoleOutputCP();
        if (g_consoleCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
            std::atexit(RestoreConsoleCodePage);
    }
    return platform;
}

} // namespace zendrika::cli
