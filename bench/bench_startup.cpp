// Where the window's start-up goes: the process's CPU time at each step the entry point takes,
// over the real platform, printed as one line of seconds per step; then what building the
// parameter dialog and the About box costs when each is first opened. Run it where the program
// would start (an adapter with an address, port 24776 free); scripts/bench-startup.sh runs it on
// its private network and prints the medians beside the whole program's figure.

#include <QApplication>
#include <QtTest>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/look/classiclook.h"
#include "app/window/mainwindow.h"
#include "host/platformsources.h"

using namespace zendrika;

namespace {

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    // What the dynamic loader and the static initialisers took before main.
    const double loaded = ProcessCpuSeconds();
    QCoreApplication::setOrganizationName(QStringLiteral("Zendrika"));
    QCoreApplication::setApplicationName(QStringLiteral("Zendrika"));
    QApplication application(argc, argv);
    UseDeferredExtensionIcons();
    const double applicationMade = ProcessCpuSeconds();

    const PlatformSources sources = MakePlatformSources();
    auto kestrova = std::make_unique<MainWindow>(
        Platform{sources.socketOps.get(), sources.adapterSource.get(), sources.osKeys.get(),
                 sources.interfaceSource.get(), sources.addressChanges.get()});
    kestrova->BuildDialogsWhenOpened();
    const double windowMade = ProcessCpuSeconds();

    kestrova->show();
    if (!QTest::qWaitForWindowExposed(kestrova.get())) {
        std::fprintf(stderr, "bench_startup: the window was not shown\n");
        return 1;
    }
    QCoreApplication::processEvents();
    const double shown = ProcessCpuSeconds();

    // Not part of start-up: each is built when first opened.
    kestrova->BuiltParameterDialog();
    const double dialogMade = ProcessCpuSeconds();
    kestrova->BuiltAboutBox();
    const double aboutMade = ProcessCpuSeconds();

    std::printf("loader %.4f application %.4f window %.4f shown %.4f dialog %.4f about %.4f\n",
                loaded, applicationMade - loaded, windowMade - applicationMade, shown - windowMade,
                dialogMade - shown, aboutMade - dialogMade);
    kestrova->Shutdown();
    return 0;
}
