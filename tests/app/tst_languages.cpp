// The window in each of its languages as a technician sees it on a desktop (an X display, the
// fonts the window asks for): the main window, the parameter dialog, Configure Several, the
// No-devices message and the About box, each with every caption whole and no accelerator twice.
// Run on Xvfb with the xcb platform (tests/support/xvfb-run.sh); the windows over the fakes.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/dialogs/about.h"
#include "app/dialogs/configureseveral.h"
#include "app/dialogs/octetfield.h"
#include "app/dialogs/parameterform.h"
#include "app/look/language.h"
#include "app/look/plantexts.h"
#include "app/look/statustext.h"
#include "app/look/texts.h"
#include "app/session/commissioningsession.h"
#include "app/window/mainwindow.h"
#include "commission/exchange.h"
#include "mainwindowfixture.h"
#include "support/app/captions.h"
#include "support/app/mainwindowparts.h"
#include "support/app/memorysettings.h"
#include "support/app/messageboxrecorder.h"
#include "support/host/fakeinterfacesource.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// Every caption of the shown window whole and every accelerator once.
void CheckWindow(QWidget *window)
{
    // A window has to be laid out and on screen before its captions can be measured. A failed
    // check here leaves just this helper, not the test that called it, so a test that checks
    // several windows goes on to the next one.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    int captions = 0;
    const QStringList cut = CutCaptions(window, &captions);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    // A window in which no caption was found would pass the check for cut ones without having been
    // tested, so at least one is required.
    QVERIFY2(captions > 0, qPrintable(window->objectName()));
    const QStringList twice = DuplicateAccelerators(window);
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QLatin1Char('\n'))));
}

// Address and mask of zeros make the device unconfigured. The serial is written as the last digit
// of the MAC text after a fixed 0, so it has to be a single digit: 1 gives 02:5A:4B:00:00:01.
ListedDevice Unconfigured(std::uint8_t serial)
{
    ListedDevice device = Listed(QStringLiteral("02:5A:4B:00:00:0%1").arg(serial),
                                 QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0"),
                                 QStringLiteral("new%1").arg(serial), Fakes::EthernetIndex);
    return device;
}

// A cabinet of three unconfigured devices behind eth0, as Configure Several opens for them.
ConfigureSeveralInputs ThreeUnconfigured()
{
    ConfigureSeveralInputs cabinet;
    // The adapter has the same index as the one the devices are listed on, which ties each device
    // to eth0 and its address 10.9.0.1.
    cabinet.adapters = {FakeInterfaceSource::Adapter(Fakes::EthernetIndex, "eth0", "10.9.0.1")};
    for (std::uint8_t serial = 1; serial <= 3; ++serial)
        cabinet.devices.push_back(Unconfigured(serial));
    // The devices to configure are also the whole list here, so no other listed device takes an
    // address.
    cabinet.listed = cabinet.devices;
    return cabinet;
}

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void languageChosen_data();
    void languageChosen();
    void countedTexts_data();
    void countedTexts();
    void everyWindowWhole_data();
    void everyWindowWhole();
    void noDevicesMessageWhole_data();
    void noDevicesMessageWhole();
    void startupFailureInTheLanguage();
    void commissioningTextsInTheLanguage_data();
    void commissioningTextsInTheLanguage();

private:
    std::unique_ptr<MemorySettings> m_settings;
};

void TestLanguages::init()
{
    m_settings = std::make_unique<MemorySettings>();
}

void TestLanguages::cleanup()
{
    // The language applies to the whole process, so it is put back for the test that follows, also
    // after one that failed halfway.
    UseLanguage(Language::English);
    m_settings.reset();
}

void TestLanguages::languageChosen_data()
{
    QTest::addColumn<QStringList>("system"); // the user's languages, most preferred first
    QTest::addColumn<Language>("chosen");
    QTest::newRow("German, Germany") << QStringList{"de-DE", "de"} << Language::German;
    // The underscore form is accepted like the hyphen form, and the region does not matter:
    // Austria gets the same German.
    QTest::newRow("German, Austria, as LANG writes it") << QStringList{"de_AT"} << Language::German;
    QTest::newRow("French, Switzerland") << QStringList{"fr-CH", "fr"} << Language::French;
    // A language the program does not have is passed over, and the next one in the user's list
    // decides.
    QTest::newRow("Italian first, then French")
        << QStringList{"it-IT", "fr-FR"} << Language::French;
    // English counts as a match of its own. It ends the search here and is not just what remains
    // when nothing fits, or German would have been chosen.
    QTest::newRow("English before German") << QStringList{"en-GB", "de-DE"} << Language::English;
    // With no known language in the list, the choice falls back to English; the C locale and an
    // empty list end the same way.
    QTest::newRow("Dutch only") << QStringList{"nl-NL"} << Language::English;
    QTest::newRow("C locale") << QStringList{"C"} << Language::English;
    QTest::newRow("nothing") << QStringList{} << Language::English;
}

void TestLanguages::languageChosen()
{
    QFETCH(QStringList, system);
    QFETCH(Language, chosen);
    QCOMPARE(PreferredLanguage(system), chosen);
    // --lang takes the code in any case and nothing else.
    QCOMPARE(LanguageFromCode(LanguageCode(chosen).toUpper()), std::optional<Language>(chosen));
    QCOMPARE(LanguageFromCode(QStringLiteral("de-DE")), std::nullopt);
}

void TestLanguages::countedTexts_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("many");
    QTest::addColumn<QString>("summary");
    // The French separator is a kind of space that depends on Qt's locale data, so it is asked for
    // instead of typed.
    const QString frenchThousands =
        QStringLiteral("1") + QLocale(QLocale::French).groupSeparator() + QStringLiteral("200");
    QTest::newRow("en") << Language::English << "1 device on 1 adapter, 1 unconfigured"
                        << "1,200 devices on 2 adapters, 0 unconfigured"
                        << "1 of 1,200 devices configured.";
    QTest::newRow("de") << Language::German << "1 Gerät an 1 Adapter, 1 nicht konfiguriert"
                        << "1.200 Geräte an 2 Adaptern, 0 nicht konfiguriert"
                        << "1 von 1.200 Geräten konfiguriert.";
    // The French text puts the unconfigured count after a colon, with a no-break space before it,
    // so the same wording serves for 1 and for 0.
    QTest::newRow("fr") << Language::French
                        << QStringLiteral("1 appareil sur 1 carte réseau, non configurés\u00a0: 1")
                        << frenchThousands + QStringLiteral(" appareils sur 2 cartes réseau, non "
                                                            "configurés\u00a0: 0")
                        << QStringLiteral("1 sur %1 appareils configurés.").arg(frenchThousands);
}

void TestLanguages::countedTexts()
{
    QFETCH(Language, language);
    QFETCH(QString, one);
    QFETCH(QString, many);
    QFETCH(QString, summary);
    UseLanguage(language);
    // Numbers as the window's language writes them (--lang sets the default locale likewise).
    QLocale::setDefault(QLocale(LanguageCode(language)));
    // A failed QCOMPARE returns from the test at once. The guard puts the default locale back on
    // that way out too, so that later tests do not inherit it.
    const auto system = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    // The counts are devices, adapters and unconfigured devices, in this order. The first call
    // needs the singular of each noun, the second needs the plural and a thousands separator.
    QCOMPARE(QString::fromStdString(FoundStatus(1, 1, 1, {})), one);
    QCOMPARE(QString::fromStdString(FoundStatus(1200, 2, 0, {})), many);
    // The 1200 passed to translate selects the plural form and fills in the total; arg(1) then
    // puts in the number configured, which gives "1 of 1,200" in English.
    QCOMPARE(QCoreApplication::translate("Texts", SeveralSummaryText, nullptr, 1200).arg(1),
             summary);
}

void TestLanguages::everyWindowWhole_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("search"); // the Search button's caption: the translation is in
    QTest::addColumn<QString>("mask");   // the parameter dialog's caption
    QTest::newRow("en") << Language::English << "Search"
                        << "SubNet Mask";
    QTest::newRow("de") << Language::German << "Suchen"
                        << "Subnetzmaske";
    QTest::newRow("fr") << Language::French << "Rechercher"
                        << "Masque de sous-réseau";
}

void TestLanguages::everyWindowWhole()
{
    QFETCH(Language, language);
    QFETCH(QString, search);
    QFETCH(QString, mask);
    // Set before the first window is built, so that captions made in the constructors are already
    // in this language.
    UseLanguage(language);

    Fakes fakes;
    MainWindow window(fakes.platform());
    window.show();
    QCOMPARE(Parts(window).SearchButton->text(), search);
    // The longest lines the status line shows, with a MAC address and counts in the hundreds.
    Parts(window).StatusBar->showMessage(QString::fromStdString(FoundStatus(188, 12, 100, {})));
    CheckWindow(&window);
    Parts(window).StatusBar->showMessage(
        QString::fromStdString(WaitingStatus({0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16}, 6)));
    CheckWindow(&window);

    ParameterDialog parameters;
    ParameterDialogInputs inputs;
    inputs.device = Unconfigured(1);
    parameters.Open(inputs);
    parameters.show();
    // One label with the translated mask caption is enough to prove that the dialog is in this
    // language. Without it, uncut English captions would pass CheckWindow unnoticed.
    bool maskShown = false;
    for (const QLabel *label : parameters.findChildren<QLabel *>())
        maskShown = maskShown || label->text() == mask;
    QVERIFY2(maskShown, qPrintable(mask));
    CheckWindow(&parameters);
    parameters.close();

    // The dialog works on the session of the main window, so the window has to outlive it.
    // Declared later in the same scope, the dialog is destroyed first.
    ConfigureSeveralDialog several(window.Session(), nullptr);
    several.Open(ThreeUnconfigured());
    several.show();
    CheckWindow(&several);
    several.close();

    AboutBox about;
    about.show();
    CheckWindow(&about);
}

void TestLanguages::noDevicesMessageWhole_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("details"); // Qt's own text, from Qt's translations
    QTest::newRow("en") << Language::English << "No Device Found"
                        << "Show Details...";
    QTest::newRow("de") << Language::German << "Kein Gerät gefunden"
                        << "Details einblenden...";
    QTest::newRow("fr") << Language::French << "Aucun appareil trouvé"
                        << "Montrer les détails...";
}

void TestLanguages::noDevicesMessageWhole()
{
    QFETCH(Language, language);
    QFETCH(QString, title);
    QFETCH(QString, details);
    UseLanguage(language);

    Fakes fakes;
    MainWindow window(fakes.platform());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The real box, looked at while the search's silence has it open, then answered with OK.
    QString seen;
    // The box opens by itself once the search has found nothing, at a moment the test cannot name.
    // A timer looks for it every 50 milliseconds while events are being processed.
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Not open yet, or not shown yet: the next tick looks again.
        if (box == nullptr || !box->isVisible())
            return;
        // Stopped before the checks, because CheckWindow processes events while it waits, and a
        // further tick would run this function again inside itself.
        poll.stop();
        // Answered also when a check below fails, so that the test goes on.
        const auto answer = qScopeGuard([box] {
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        });
        // Stored before the checks below, so the wait at the end of the test finishes even if one
        // of them fails and leaves the function early.
        seen = box->windowTitle();
        QStringList buttons;
        for (const QAbstractButton *button : box->findChildren<QAbstractButton *>())
            buttons << button->text();
        // The details button has Qt's own caption, so this shows that Qt's translation is loaded
        // besides the program's.
        QVERIFY2(buttons.contains(details), qPrintable(buttons.join(QLatin1String(", "))));
        CheckWindow(box);
    });
    poll.start();
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    // If no box opens within ten seconds, the title seen is still empty and the comparison fails.
    QTRY_COMPARE_WITH_TIMEOUT(seen, title, 10000);
}

void TestLanguages::startupFailureInTheLanguage()
{
    // The start-up's words reach the box translated, though they are made below the window.
    UseLanguage(Language::German);
    // Recorder and failure are both set up before the window is built, since the bind error is
    // reported while the constructor runs.
    MessageBoxRecorder messages;
    Fakes fakes;
    fakes.socketOps.FailBind();
    MainWindow window(fakes.platform());
    // Exactly one box: the failed start is told once.
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(messages.Messages().front().title, QStringLiteral("Bind-Fehler"));
    QCOMPARE(messages.Messages().front().text,
             QStringLiteral("Netzwerkproblem.  Bitte versuchen Sie es erneut."));
}

void TestLanguages::commissioningTextsInTheLanguage_data()
{
    // The numbers and the adapter name are the same in all three rows; the wording and its order
    // differ, so the translations must place the values themselves.
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("leftOut");
    QTest::addColumn<QString>("filterWord");
    QTest::addColumn<QString>("conflict"); // a device's mark after the search that follows a set
    QTest::newRow("en") << Language::English
                        << "The subnet runs out: from 10.9.0.253 on, no free address is left for 1 "
                           "of the 3 devices."
                        << "no free address is left from 10.9.0.253 on for its adapter eth0"
                        << "unconfigured"
                        << "conflict with 02:5A:4B:00:00:09";
    QTest::newRow("de") << Language::German
                        << QStringLiteral("Das Subnetz reicht nicht: ab 10.9.0.253 ist für 1 von 3 "
                                          "Geräten keine freie Adresse mehr übrig.")
                        << QStringLiteral("ab 10.9.0.253 ist für seinen Adapter eth0 keine freie "
                                          "Adresse mehr übrig")
                        << "nicht konfiguriert"
                        << "Konflikt mit 02:5A:4B:00:00:09";
    QTest::newRow("fr") << Language::French
                        << QStringLiteral("Le sous-réseau ne suffit pas\u00a0: à partir de "
                                          "10.9.0.253, plus aucune adresse libre pour 1 des 3 "
                                          "appareils.")
                        << QStringLiteral(
                               "plus aucune adresse libre à partir de 10.9.0.253 pour sa "
                               "carte réseau eth0")
                        << QStringLiteral("non configuré")
                        << QStringLiteral("conflit avec 02:5A:4B:00:00:09");
}

// What the commissioning rules say about a plan reaches Configure Several in the window's
// language, and the filter names the language's word for the unconfigured devices.
void TestLanguages::commissioningTextsInTheLanguage()
{
    QFETCH(Language, language);
    QFETCH(QString, summary);
    QFETCH(QString, leftOut);
    QFETCH(QString, filterWord);
    QFETCH(QString, conflict);
    UseLanguage(language);

    Fakes fakes;
    MainWindow window(fakes.platform());
    ConfigureSeveralDialog several(window.Session(), nullptr);
    several.Open(ThreeUnconfigured());
    several.show();
    // Two addresses left before the broadcast, for three devices.
    const QStringList first{"10", "9", "0", "253"};
    const QStringList mask{"255", "255", "255", "0"};
    // Address and mask are entered one octet to a field, the most significant first.
    for (std::size_t k = 0; k < 4; ++k) {
        several.FirstEdits[k]->setText(first[static_cast<qsizetype>(k)]);
        several.MaskEdits[k]->setText(mask[static_cast<qsizetype>(k)]);
    }
    // The plan is made on Preview, and its summary may appear later than the click, hence the wait
    // before the table is read.
    QTest::mouseClick(several.PreviewButton, Qt::LeftButton);
    QTRY_COMPARE(several.Summary->text(), summary);
    // Row 2 is the third device, the one without an address; column 5 holds the reason. The
    // sentence names its adapter, while the summary above counts devices.
    QCOMPARE(several.PlanTable->item(2, 5)->text(), leftOut);
    CheckWindow(&several);
    several.close();

    // Found by its object name, as the filter belongs to the main window and not to the dialog
    // just closed.
    const auto *filter = window.findChild<QLineEdit *>(QStringLiteral("FilterEdit"));
    QVERIFY(filter != nullptr);
    QVERIFY2(filter->toolTip().contains(filterWord), qPrintable(filter->toolTip()));
    // The verdict is filled in by hand, without a set request or a search, because just its
    // wording is tested. The other device's MAC address has to appear in the text unchanged.
    RunVerdict verdict;
    verdict.kind = RunVerdict::Kind::ConflictWith;
    verdict.other = {0x02, 0x5A, 0x4B, 0x00, 0x00, 0x09};
    QCOMPARE(RunVerdictWords(verdict), conflict);
}

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
