// The entry point: creates the three windows in their order and runs the event loop. Everything
// the program does starts in the main window's construction and its handlers.

#include <QApplication>
#include <exception>
#include <memory>

#include "app/about.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/parameterform.h"
#include "app/terminationsignal.h"
#include "host/linuxadaptersource.h"
#include "host/linuxaddresschanges.h"
#include "host/linuxinterfacesource.h"
#include "host/osreleasekeysource.h"
#include "net/posixsocketops.h"

namespace {

int Run()
{
    using namespace zendrika;
    PosixSocketOps socketOps;
    LinuxAdapterSource adapters;
    OsReleaseKeySource osKeys;
    LinuxInterfaceSource interfaces;
    LinuxAddressChanges addressChanges;

    auto kestrova = std::make_unique<TKestrova>(
        Platform{&socketOps, &adapters, &osKeys, &interfaces, &addressChanges});
    auto parameters = std::make_unique<TParameters>(kestrova.get());
    kestrova->SetParameterDialog(parameters.get());
    auto about = std::make_unique<TAboutForm>();
    kestrova->SetAboutBox(about.get());

    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::Raised, kestrova.get(), &QWidget::close);

    kestrova->show();
    QApplication::exec();

    // Closing the window has done this already, unless the loop was left another way.
    kestrova->Shutdown();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The name only: a display name would be appended to every window's caption on X11
    // ("About - Zendrika"), while each window carries its own caption.
    QApplication::setApplicationName(QStringLiteral("Zendrika"));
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
