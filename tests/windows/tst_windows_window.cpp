// The window on Windows, the whole program as a user starts it (the platform's own sources over
// Winsock, IP Helper and the registry), driven through its widgets with real mouse and key events
// under Wine inside the private test networks. Which functions run on which network is chosen by
// tests/windows/CMakeLists.txt: the PC panel, the captions and the unanswered search on the
// one-adapter network, the search and the configuration on the three-adapter laptop.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSysInfo>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <cstdio>
#include <functional>

#include <windows.h>

#include "app/look/language.h"
#include "app/window/mainwindow.h"
#include "app/window/program.h"
#include "net/winsocksocketops.h"
#include "record/record.h"
#include "record/recordplace.h"
#include "support/app/captions.h"
#include "support/app/listcells.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/typing.h"
#include "testnetwork.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

template <typename T> T *Named(const QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QString::fromLatin1(name));
    if (widget == nullptr)
        QTest::qFail(qPrintable(QStringLiteral("no widget named %1").arg(QLatin1String(name))),
                     __FILE__, __LINE__);
    return widget;
}

QString Shown(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    return {};
}

// The device table's rows, "address | MAC | mask | host name", read from its four lists.
QStringList Rows(const QWidget *window)
{
    QStringList rows;
    const auto *ip = window->findChild<QListView *>(QStringLiteral("IPListBox"));
    const auto *mac = window->findChild<QListView *>(QStringLiteral("MACListBox"));
    const auto *mask = window->findChild<QListView *>(QStringLiteral("SubNetListBox"));
    const auto *name = window->findChild<QListView *>(QStringLiteral("HostNameListBox"));
    if (!ip || !mac || !mask || !name)
        return rows;
    for (int row = 0; row < Count(ip) && row < Count(mac) && row < Count(mask) && row < Count(name);
         ++row) {
        rows << QStringList{Text(ip, row), Text(mac, row), Text(mask, row), Text(name, row)}.join(
            QStringLiteral(" | "));
    }
    return rows;
}

// Runs `drive` once a modal window shows (a dialog's or a message box's own loop); closes it
// should `drive` stop early on a failure.
void WhenModalShows(std::function<void(QWidget *)> drive)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, drive] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        drive(modal);
        if (modal->isVisible() && QTest::currentTestFailed())
            modal->close();
    });
    poll->start();
}

void Search(QWidget *window)
{
    QTest::mouseClick(Named<QPushButton>(window, "Button1"), Qt::LeftButton);
}

} // namespace

class TestWindowsWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void pcPanelShowsWhatWindowsReports();
    void noDevicesFound();
    void everyDeviceOnceWithItsAdapter();
    void configureTheDeviceBehindLab0();
    void logOffEndsTheProgramCleanly();

private:
    // Every box the program shows is recorded; cleanup fails on any the test did not take.
    std::unique_ptr<MessageBoxRecorder> m_messages;
    std::unique_ptr<Program> m_program;
    QWidget *m_window = nullptr;
};

void TestWindowsWindow::init()
{
    m_messages = std::make_unique<MessageBoxRecorder>();
    m_program = std::make_unique<Program>();
    m_window = m_program->Window();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestWindowsWindow::cleanup()
{
    // Closing joins the receive worker and frees the port for the next test.
    m_window->close();
    m_program.reset();
    m_window = nullptr;
    const QStringList titles = m_messages->Titles();
    m_messages.reset();
    QVERIFY2(titles.isEmpty(), qPrintable(titles.join(QStringLiteral(", "))));
}

namespace {

// Whether this process could take the devices' port, which the program holds exclusively while it
// runs.
bool PortFree()
{
    WinsockSocketOps sockets;
    if (!sockets.Startup())
        return false;
    const SocketHandle socket = sockets.OpenDatagramSocket();
    if (socket == InvalidSocket)
        return false;
    const bool bound = sockets.BindAny(socket, 24776);
    sockets.Close(socket);
    return bound;
}

} // namespace

void TestWindowsWindow::captionsShowWhole_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("search");  // the Search button's caption: the translation is in
    QTest::addColumn<QString>("details"); // Qt's own, built into the program for Windows
    QTest::newRow("en") << Language::English << "Search"
                        << "Show Details...";
    QTest::newRow("de") << Language::German << "Suchen"
                        << "Details einblenden...";
    QTest::newRow("fr") << Language::French << "Rechercher"
                        << "Montrer les détails...";
}

void TestWindowsWindow::captionsShowWhole()
{
    QFETCH(Language, language);
    QFETCH(QString, search);
    QFETCH(QString, details);
    if (language != Language::English) {
        // The program as it starts in that language: every window made after the choice.
        cleanup();
        UseLanguage(language);
        init();
    }
    const auto english = qScopeGuard([] { UseLanguage(Language::English); });
    QCOMPARE(Named<QPushButton>(m_window, "Button1")->text(), search);
    QCOMPARE(QCoreApplication::translate("QMessageBox", "Show Details..."), details);
    // The dialogs are built when first opened: built here, so that their captions count too.
    auto *main = qobject_cast<MainWindow *>(m_window);
    QVERIFY(main != nullptr);
    QVERIFY(main->BuiltParameterDialog() != nullptr && main->BuiltAboutBox() != nullptr);
    int captions = 0;
    for (const QWidget *top : QApplication::topLevelWidgets()) {
        int shown = 0;
        const QStringList cut = CutCaptions(top, &shown);
        captions += shown;
        QVERIFY2(cut.isEmpty(), qPrintable(top->objectName() + QStringLiteral(": ") +
                                           cut.join(QLatin1Char('\n'))));
        const QStringList twice = DuplicateAccelerators(top);
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QLatin1Char('\n'))));
    }
    // The main window's, the dialog's and the About box's.
    QVERIFY2(captions >= 20, qPrintable(QString::number(captions)));
}

void TestWindowsWindow::pcPanelShowsWhatWindowsReports()
{
    // What wine-net.sh gave the PC's one adapter; Wine reports it from the kernel.
    const QWidget *panel = Named<QWidget>(m_window, "PCPanel");
    QVERIFY(panel != nullptr);
    QTRY_COMPARE(Shown(Named<QWidget>(panel, "IPComboBox")), QStringLiteral("10.9.0.1"));
    QCOMPARE(Shown(Named<QWidget>(panel, "SubnetComboBox")), QStringLiteral("255.255.255.0"));
    QCOMPARE(Shown(Named<QWidget>(panel, "GatewayComboBox")), QStringLiteral("10.9.0.254"));
    QCOMPARE(Shown(Named<QWidget>(panel, "MACComboBox")), QStringLiteral("02-7A-00-00-00-10"));
    QCOMPARE(Shown(Named<QWidget>(panel, "AdapterComboBox")), QStringLiteral("lab0"));
    QCOMPARE(Shown(Named<QWidget>(panel, "HostNameEdit")).toLower(),
             QSysInfo::machineHostName().toLower());
    QVERIFY2(Shown(Named<QWidget>(panel, "PCMemo")).contains(QLatin1String("Windows")),
             qPrintable(Shown(Named<QWidget>(panel, "PCMemo"))));
}

void TestWindowsWindow::noDevicesFound()
{
    Search(m_window);
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->Messages().size(), 1, 10000);
    QCOMPARE(m_messages->Messages().constFirst().text,
             QStringLiteral("No devices found.  Please verify setup and try again."));
    m_messages->Clear();
    QCOMPARE(Rows(m_window), QStringList());
}

void TestWindowsWindow::everyDeviceOnceWithItsAdapter()
{
    Search(m_window);
    const auto *ip = Named<QListView>(m_window, "IPListBox");
    const auto *mac = Named<QListView>(m_window, "MACListBox");
    QVERIFY(ip && mac);
    QTRY_COMPARE_WITH_TIMEOUT(Count(ip), 5, 5000);
    // Past the search's wait: nothing more comes, nothing is listed twice, no box says otherwise.
    QTest::qWait(2000);
    const QStringList rows = Rows(m_window);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), 5);
    QMultiMap<QString, QString> adapters;
    // The first line names the adapter; what the record says of a device may follow.
    for (int row = 0; row < Count(mac); ++row)
        adapters.insert(Text(mac, row).left(8), ToolTip(ip, row).section(QLatin1Char('\n'), 0, 0));
    QCOMPARE(adapters.values(QStringLiteral("02:5A:4B")), QStringList(3, "on lab0"));
    QCOMPARE(adapters.values(QStringLiteral("02:5B:4B")), QStringList(2, "on lab1"));
}

void TestWindowsWindow::configureTheDeviceBehindLab0()
{
    Search(m_window);
    auto *mac = Named<QListView>(m_window, "MACListBox");
    auto *names = Named<QListView>(m_window, "HostNameListBox");
    QVERIFY(mac && names);
    QTRY_VERIFY_WITH_TIMEOUT(FindRow(mac, QStringLiteral("02:5A:4B:00:00:01")) >= 0, 5000);
    QTest::qWait(1000); // every device of the network listed
    const int devices = Count(mac);
    QCOMPARE(Texts(mac).count(QStringLiteral("02:5A:4B:00:00:01")), 1);
    const int row = FindRow(mac, QStringLiteral("02:5A:4B:00:00:01"));
    QVERIFY(Rows(m_window).at(row).startsWith(QLatin1String("0.0.0.0 |")));

    bool driven = false;
    WhenModalShows([&driven](QWidget *dialog) {
        QVERIFY(qobject_cast<QDialog *>(dialog) != nullptr);
        QWindow *keys = dialog->windowHandle();
        QVERIFY(keys != nullptr);
        TypeText(keys, QStringLiteral("10.9.0.50"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("255.255.255.0"));
        PressKey(keys, Qt::Key_Tab);
        TypeText(keys, QStringLiteral("dev50"));
        QPushButton *ok = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("OK"))
                ok = button;
        }
        QVERIFY(ok != nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        // The device agrees: the dialog closes.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 5000);
        driven = true;
    });
    const QPoint at = RowRect(names, row).center();
    QTest::mouseClick(names->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(names->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(driven);
    // Wine's stub probe can check no address: the one question is whether to send it unchecked,
    // and the recorder's Yes sends it.
    QCOMPARE(m_messages->Titles(), QStringList{QStringLiteral("Address Not Checked")});
    m_messages->Clear();
    // Searched again: the device now answers with what it was given, on its adapter.
    QTRY_VERIFY_WITH_TIMEOUT(
        Rows(m_window).contains("10.9.0.50 | 02:5A:4B:00:00:01 | 255.255.255.0 | dev50"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(Count(mac), devices, 5000);
    // Past the new search's wait: the devices it listed stand, and no box says none was found.
    QTest::qWait(2000);
    QCOMPARE(Count(mac), devices);
    // The set is in the record at %LOCALAPPDATA%, as the window's act with its verdict.
    record::RecordOptions options;
    options.path = record::DefaultRecordPath();
    const std::vector<record::Act> acts = record::Record::Open(options)->Acts({});
    QVERIFY(!acts.empty());
    QCOMPARE(acts.front().face, std::string("window"));
    QCOMPARE(acts.front().hostName, std::string("dev50"));
    QVERIFY2(acts.front().check.rfind("not checked", 0) == 0, acts.front().check.c_str());
    QCOMPARE(acts.front().verdict.value_or("none"), std::string("configured"));
}

void TestWindowsWindow::logOffEndsTheProgramCleanly()
{
    QVERIFY(!PortFree());
    const auto window = reinterpret_cast<HWND>(m_window->winId());
    QVERIFY(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != 0);
    SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    // Done by the time the message is answered: Windows may end the process right after it.
    QVERIFY(PortFree());
}

int main(int argc, char **argv)
{
    // Nothing runs unless the private test network is proven first.
    const std::string unproven = zendrika::wintest::ProveTestNetwork();
    if (!unproven.empty()) {
        std::fprintf(stderr, "FAIL: not inside the private test network: %s\n", unproven.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    TestWindowsWindow test;
    // Under Wine, Qt Test's log written to standard output never reaches a pipe: it goes to a
    // file, which is copied to standard output at the end.
    QStringList arguments = QApplication::arguments();
    const QString log = QDir::temp().filePath(
        QStringLiteral("tst_windows_window-%1.txt").arg(QCoreApplication::applicationPid()));
    arguments << QStringLiteral("-o") << log + QStringLiteral(",txt");
    const int status = QTest::qExec(&test, arguments);
    QFile file(log);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
        std::fflush(stdout);
        file.close();
        file.remove();
    }
    return status;
}

#include "tst_windows_window.moc"
