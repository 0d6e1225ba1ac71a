// The entry point: creates the three windows in their order and runs the event loop. Everything
// the program does starts in the main window's construction and its handlers.

#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/about.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/parameterform.h"
#include "app/platformsources.h"
#include "app/terminationsignal.h"
#include "version/version.h"

namespace {

int Run()
{
    using namespace zendrika;
    const PlatformSources sources = MakePlatformSources();

    // Taken from before the windows exist: a signal while a start-up failure's box is open
    // closes the box, and the failed start-up then ends the program as always.
    std::unique_ptr<TKestrova> kestrova;
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::Raised, [&kestrova] {
        if (kestrova)
            kestrova->EndFromSignal();
        else
            DismissApplicationMessageBoxes();
    });

    kestrova = std::make_unique<TKestrova>(Platform{
        sources.socketOps.get(), sources.adapters.get(), sources.osKeys.get(),
        sources.interfaces.get(), sources.addressChanges.get(), sources.addressProber.get()});
    auto parameters = std::make_unique<TParameters>();
    kestrova->SetParameterDialog(parameters.get());
    auto about = std::make_unique<TAboutForm>();
    kestrova->SetAboutBox(about.get());

    kestrova->show();
    QApplication::exec();

    // Closing the window has done this already, unless the loop was left another way.
    kestrova->Shutdown();
    return 0;
}

QStringList Arguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // The name only: a display name would be appended to every window's caption on X11
    // ("About - Zendrika"), while each window carries its own caption. With the organisation,
    // it also names the remembered choices: ~/.config/Zendrika/Zendrika.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("Zendrika"));
    QCoreApplication::setApplicationName(QStringLiteral("Zendrika"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZENDRIKA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Finds the network devices that answer on UDP port 24776, gives an "
                       "unconfigured device an address, mask and host name, and opens a "
                       "configured device's web page."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();

    // --help and --version are answered before QApplication exists: it needs a display, and a
    // terminal or a package check asks without one. Qt's own options (-platform, -style) are
    // unknown to this first look; QApplication takes them out below, before the strict check.
    parser.parse(Arguments(argc, argv));
    if (parser.isSet(versionOption)) {
        std::printf("Zendrika %s\n%s\n", ZENDRIKA_VERSION, ZENDRIKA_LICENSE_NOTICE);
        return 0;
    }
    if (parser.isSet(helpOption)) {
        QCoreApplication core(argc, argv);
        parser.showHelp(0);
    }

    QApplication application(argc, argv);
    parser.process(application);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s: unexpected argument '%s'\n", argv[0],
                     qPrintable(parser.positionalArguments().constFirst()));
        return 1;
    }
    try {
        return Run();
    } catch (const std::exception &error) {
        zendrika::ApplicationMessageBox(QString::fromLocal8Bit(error.what()),
                                        QStringLiteral("Zendrika"));
    } catch (...) {
        zendrika::ApplicationMessageBox(QString(), QStringLiteral("Zendrika"));
    }
    return 0;
}
