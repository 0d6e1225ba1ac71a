// The entry point: answers --help and --version, picks the window's language and the record, then
// starts the program (app/program.h) and runs the event loop. Everything the program does starts in
// the main window's construction and its handlers.

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QStringList>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/look/classiclook.h"
#include "app/look/language.h"
#include "app/look/messagebox.h"
#include "app/platform/colourschemesource.h"
#include "app/window/program.h"
#include "version/version.h"

namespace {

int Run(const zendrika::RecordChoice &record)
{
    zendrika::Program program(record);
    zendrika::RestoreWindowGeometry(*program.Window());
    program.Window()->show();
    QApplication::exec();
    zendrika::RememberWindowGeometry(*program.Window());
    program.Shutdown();
    return 0;
}

bool StyleChosen(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        return true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        for (const char *option : {"-style", "--style"}) {
            if (argument == option || argument.startsWith(QByteArray(option) + '='))
                return true;
        }
    }
    return false;
}

QStringList Arguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// --record FILE and --no-record, as the command line takes them.
struct RecordOptions
{
    explicit RecordOptions(QCommandLineParser &parser)
    {
        parser.addOption(file);
        parser.addOption(off);
    }
    // False, said on standard error, when both are given.
    bool Read(const QCommandLineParser &parser, const char *program,
              zendrika::RecordChoice &choice) const
    {
        choice.off = parser.isSet(off);
        if (!parser.isSet(file))
            return true;
        if (choice.off) {
            std::fprintf(stderr, "%s: --record and --no-record exclude each other\n", program);
            return false;
        }
        choice.file = parser.value(file).toStdString();
        return true;
    }

    const QCommandLineOption file{
        QStringLiteral("record"),
        QStringLiteral("Keeps the record of devices seen and set requests sent in <file> "
                       "instead of the default place."),
        QStringLiteral("file")};
    const QCommandLineOption off{QStringLiteral("no-record"),
                                 QStringLiteral("Records neither devices nor set requests.")};
};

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
    const QCommandLineOption languageOption(
        QStringLiteral("lang"),
        QStringLiteral("Shows the window in <language> (de, fr or en) instead of the system's "
                       "language."),
        QStringLiteral("language"));
    parser.addOption(languageOption);
    const RecordOptions recordOptions(parser);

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

    // A style the user names wins over the desktop's colours; QApplication takes -style out.
    const bool styleChosen = StyleChosen(argc, argv);
    QApplication application(argc, argv);
    const std::unique_ptr<zendrika::ColourSchemeSource> colours =
        zendrika::MakeColourSchemeSource();
    zendrika::FollowColourScheme(application, *colours, styleChosen);
    // Docks and task bars match the window to its launcher by this name (the Wayland app id) and,
    // on X11, by the window class the desktop entry names as StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zendrika.Zendrika"));
    zendrika::UseDeferredExtensionIcons();
    parser.process(application);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s: unexpected argument '%s'\n", argv[0],
                     qPrintable(parser.positionalArguments().constFirst()));
        return 1;
    }
    std::optional<zendrika::Language> language =
        zendrika::PreferredLanguage(QLocale::system().uiLanguages());
    if (parser.isSet(languageOption)) {
        language = zendrika::LanguageFromCode(parser.value(languageOption));
        if (!language) {
            std::fprintf(stderr, "%s: --lang takes de, fr or en, not '%s'\n", argv[0],
                         qPrintable(parser.value(languageOption)));
            return 1;
        }
        // Numbers and times as the chosen language writes them, not the system's.
        QLocale::setDefault(QLocale(zendrika::LanguageCode(*language)));
    }
    zendrika::UseLanguage(*language);
    zendrika::RecordChoice record;
    if (!recordOptions.Read(parser, argv[0], record))
        return 1;
    try {
        return Run(record);
    } catch (const std::exception &error) {
        zendrika::ApplicationMessageBox(QString::fromLocal8Bit(error.what()),
                                        QStringLiteral("Zendrika"));
    } catch (...) {
        zendrika::ApplicationMessageBox(QString(), QStringLiteral("Zendrika"));
    }
    return 0;
}
