// A German technician's round end to end: the program under LANG=de_DE.UTF-8 (as CTest starts
// this test) picks German from the system, searches and configures the simulator's unconfigured
// device through the German window and dialog, with real sockets between the "pc" and "dev"
// namespaces, the address checked on the wire, and real keys and clicks.

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include "app/dialogs/parameterform.h"
#include "app/look/language.h"
#include "app/window/mainwindow.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "support/app/dialogdriver.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/typing.h"

using namespace zendrika;
using namespace zendrika::test;

class TestGermanWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void searchAndConfigureInGerman();
};

void TestGermanWindow::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private network namespaces of tests/support/netns-run.sh");
    // As the program's start does it: the system's languages, here from LANG.
    const QStringList system = QLocale::system().uiLanguages();
    QCOMPARE(PreferredLanguage(system), Language::German);
    UseLanguage(PreferredLanguage(system));
}

void TestGermanWindow::cleanupTestCase()
{
    UseLanguage(Language::English);
}

void TestGermanWindow::searchAndConfigureInGerman()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "3", "--unconfigured", "1", "--on-set", "adopt"});
    if (QTest::currentTestFailed())
        return;
    MessageBoxRecorder messages;
    RealProgram program(true);
    MainWindow &window = *program.window;
    ParameterDialog &dialog = *program.parameters;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(Parts(window).SearchButton->text(), QStringLiteral("Suchen"));
    QTest::mouseClick(Parts(window).SearchButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(window).IPListBox), 3, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(Parts(window).StatusText->text(),
                              QStringLiteral("3 Geräte an 1 Adapter, 1 nicht konfiguriert"), 5000);
    QCOMPARE(Text(Parts(window).IPListBox, 0), QStringLiteral("0.0.0.0"));

    bool driven = false;
    WhenDialogShows(dialog, [&] {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Parameter ändern"));
        QWindow *keys = dialog.windowHandle();
        QVERIFY(keys != nullptr);
        TypeText(keys, QStringLiteral("10.9.0.50"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("255.255.255.0"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("dev50"));
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        // The address is checked on the wire, the request sent, the device's acknowledgement
        // closes the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 8000);
        driven = true;
    });
    ClickRow(Parts(window).IPListBox, 0, true);
    QVERIFY(driven);
    QCOMPARE(messages.Titles(), QStringList{});
    // The new search after the verdict lists the device with its new address.
    QTRY_VERIFY_WITH_TIMEOUT(TableRows(window).contains(QStringLiteral(
                                 "10.9.0.50 | 02:5A:4B:00:00:01 | 255.255.255.0 | dev50")),
                             5000);
    QTRY_COMPARE_WITH_TIMEOUT(Parts(window).StatusText->text(),
                              QStringLiteral("3 Geräte an 1 Adapter, 0 nicht konfiguriert"), 5000);
    QCOMPARE(messages.Titles(), QStringList{});
}

QTEST_MAIN(TestGermanWindow)
#include "tst_german_e2e.moc"
