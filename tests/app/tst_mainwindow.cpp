// The main window's own handlers on real widgets: the device table's selection rule, Edit and
// double click, Search, the About box, the layout, the names, the tab chain and the focus rule.

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <optional>

#include "app/devices/devicetable.h"
#include "app/dialogs/about.h"
#include "app/dialogs/configureseveral.h"
#include "app/dialogs/parameterform.h"
#include "app/session/commissioningsession.h"
#include "app/window/mainwindow.h"
#include "app/window/pcpanel.h"
#include "app/window/program.h"
#include "mainwindowfixture.h"
#include "record/record.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/memorysettings.h"
#include "support/app/messageboxrecorder.h"

using namespace zendrika;
using namespace zendrika::test;

// Catches what would go to the desktop's browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were opened. The recorder lives as long as the test object, so
    // init() empties this list before each run; a test can then compare the whole list and catch
    // an address that was opened twice.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name, which init() passes as the string "open", so it has
    // to stay a slot taking a QUrl. A rename that misses the string still compiles.
    void open(const QUrl &url) { urls.append(url); }
};

namespace {

// The data functions run before init() has built a window, so their rows carry object names, and
// the test turns a name into a list here. An unknown name gives null.
QListView *ListByName(MainWindow &window, const QString &name)
{
    return window.findChild<QListView *>(name);
}

// The order is the column order from left to right. layoutAndFrame() and
// tableTakesWhatTheWindowGrows() index the result by column, so changing the order here breaks
// their geometry checks.
QList<QListView *> Lists(MainWindow &window)
{
    return {Parts(window).IPListBox, Parts(window).MACListBox, Parts(window).SubNetListBox,
            Parts(window).HostNameListBox};
}

// Adds one row per address after the rows already there. The row number is worked into the other
// cells: row 3 gets the MAC address 00:0A:95:9D:68:03 and the host name dev-3, which lets a test
// tell which row it was served. The mask keeps the last MAC byte at two hex digits, so row 256 has
// the same MAC address as row 0.
void Fill(MainWindow &window, const QStringList &addresses)
{
    for (int row = 0; row < addresses.size(); ++row)
        Parts(window).Table->AppendRow(Listed(
            QStringLiteral("00:0A:95:9D:68:%1").arg(row & 0xFF, 2, 16, QChar('0')), addresses[row],
            QStringLiteral("255.255.255.0"), QStringLiteral("dev-%1").arg(row)));
}

// Row numbers start at 0 and the last part of the address at 1, so row 6 holds 10.0.1.7. Tests
// that check the opened address rely on this offset.
QStringList Addresses(int count)
{
    QStringList addresses;
    for (int row = 0; row < count; ++row)
        addresses.append(QStringLiteral("10.0.1.%1").arg(row + 1));
    return addresses;
}

// Mouse input goes to the window, as a desktop delivers it: press, release and, for a double
// click, the second press turned into a double click by the application.
QPoint InWindow(QListView *list, QPoint inViewport)
{
    return list->viewport()->mapTo(list->window(), inViewport);
}

// The position is worked out at the time of the call, so take it after the rows are in place and
// the window has its final size.
QPoint RowCentre(QListView *list, int row)
{
    return InWindow(list, RowRect(list, row).center());
}

// Probes the point 10 pixels in from the left and 10 up from the bottom of the list. If a row
// reaches that far the result is a null point, which the caller has to check before clicking.
QPoint BelowTheRows(QListView *list)
{
    const QPoint below(10, list->viewport()->height() - 10);
    return list->indexAt(below).isValid() ? QPoint() : InWindow(list, below);
}

// Needs a window that has been shown: windowHandle() is null until the native window exists, which
// is why the tests call ShowAndActivate() first.
void ClickRow(QListView *list, int row)
{
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, {}, RowCentre(list, row));
}

void DoubleClickAt(QListView *list, QPoint inWindow, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseDClick(list->window()->windowHandle(), button, {}, inWindow);
}

// The row selected in all four lists, or -1 when they differ or a list has more than one.
int CommonSelectedRow(MainWindow &window)
{
    // -2 means that no list has been looked at yet. It has to differ from -1, the answer for
    // disagreement. With rows 3, 3, 2 the first list sets 3, the second agrees and the third ends
    // the loop with -1.
    int common = -2;
    for (QListView *list : Lists(window)) {
        const QList<int> selected = SelectedRows(list);
        if (selected.size() != 1)
            return -1;
        const int row = selected.front();
        if (common != -2 && row != common)
            return -1;
        common = row;
    }
    return common;
}

// The rows selected in each of the four lists, when all four agree; empty otherwise.
QList<int> CommonSelectedRows(MainWindow &window)
{
    // The optional tells "no list seen yet" from "a list with nothing selected". Without it, an
    // empty first list followed by a list with row 1 selected would count as agreement.
    std::optional<QList<int>> common;
    for (QListView *list : Lists(window)) {
        QList<int> rows;
        // Walking the rows from the top gives them in ascending order, so neither the comparison
        // between lists nor the one in a test depends on the order in which rows were picked.
        for (int row = 0; row < Count(list); ++row) {
            if (IsSelected(list, row))
                rows.append(row);
        }
        if (common && *common != rows)
            return {};
        common = rows;
    }
    // Four lists with no selection and four that disagree both come out empty, so a comparison
    // with this result proves agreement only when the expected rows are not empty.
    return common.value_or(QList<int>());
}

// Runs the callback once the widget is the application's modal widget, then closes it.
class ModalWatcher
{
public:
    // Create the watcher before the action that opens the dialog. The tests read shown right after
    // the click or key, so the dialog has to open and close inside that call, and only a timer
    // that is already running can act in the meantime.
    ModalWatcher(QDialog *dialog, std::function<void()> whileShown)
    {
        m_timer.setInterval(10);
        // The connection needs no receiver object: the timer that sends the signal is a member, so
        // the lambda, which uses this, cannot be called after the watcher is gone.
        QObject::connect(&m_timer, &QTimer::timeout, [this, dialog, whileShown] {
            if (QApplication::activeModalWidget() != dialog)
                return;
            // Stopped before the callback runs, so a callback that processes events cannot be
            // entered again and each watcher acts once at most.
            m_timer.stop();
            shown = true;
            whileShown();
            // Closes the dialog as the user's cancelling would, so that the call which opened it
            // can return to the test.
            dialog->reject();
        });
        m_timer.start();
    }
    // Stays false when the dialog never became the active modal widget. Tests that expect no
    // dialog can use a watcher too: if one did open, it would be closed rather than hold up the
    // run.
    bool shown = false;

private:
    QTimer m_timer;
};

} // namespace

// Qt Test runs each private slot as a test, except init() and cleanup(), which it calls around
// every test and every data row, and the slots ending in _data, which supply the rows. Each row
// therefore starts with a new window, new fakes and an empty table, and no test may count on what
// another left behind.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutAndFrame();
    void tabChainAndNames();
    void tableTakesWhatTheWindowGrows();
    void controlsFoundByName_data();
    void controlsFoundByName();
    void activationFocusesSearch();
    void comingBackFocuses_data();
    void comingBackFocuses();

    void userSelectionCopiesFocusedRow_data();
    void userSelectionCopiesFocusedRow();
    void firstSelectionEnablesEdit_data();
    void firstSelectionEnablesEdit();
    void programSelectionRaisesNothing();
    void clickWhileAnotherWindowIsActive_data();
    void clickWhileAnotherWindowIsActive();
    void selectionCannotBeTakenAway_data();
    void selectionCannotBeTakenAway();
    void severalRowsInAllFour_data();
    void severalRowsInAllFour();
    void configureSeveralOfferedForUnconfiguredRows();
    void tableHoldsAtMostMaxRows();
    void markedDeviceRowsAreWarned();

    void executeWithoutSelectionSelectsFirstRow();
    void executeOnUnconfiguredDeviceShowsDialog_data();
    void executeOnUnconfiguredDeviceShowsDialog();
    void executeOnConfiguredDeviceOpensBrowser_data();
    void executeOnConfiguredDeviceOpensBrowser();
    void editFromInactiveWindowFocusesAddressList();
    void clickBelowTheRows_data();
    void clickBelowTheRows();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();

    void searchEmptiesTableAndSends_data();
    void searchEmptiesTableAndSends();
    void aboutBoxIsOneAndHides();
    void aboutBringsBackAMinimisedBox();

private:
    // Has to come first in any test that sends mouse or key input through the window handle or
    // that checks focus, since both need a shown and active window.
    void ShowAndActivate();

    // Tests read this to check that no message box came up. It is created before the window and
    // released after it, so it covers the window's whole life.
    std::unique_ptr<MessageBoxRecorder> m_messages;
    std::unique_ptr<Fakes> m_fakes;
    // Built on the platform that the fakes hand out, so it must be destroyed before them.
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<ParameterDialog> m_dialog;
    // Held by value because the URL handler keeps a pointer to it; the same object serves every
    // test.
    UrlRecorder m_urls;
};

void TestMainWindow::init()
{
    // A fixed order: the message recorder first, then the fakes, then the window that uses them.
    // cleanup() takes the window, the fakes and the recorder down in the reverse order.
    m_messages = std::make_unique<MessageBoxRecorder>();
    m_fakes = std::make_unique<Fakes>();
    m_window = std::make_unique<MainWindow>(m_fakes->platform());
    m_dialog = std::make_unique<ParameterDialog>();
    // The window is handed a plain pointer; the test keeps ownership, so it can fill in and read
    // the dialog's fields directly.
    m_window->SetParameterDialog(m_dialog.get());
    m_urls.urls.clear();
    // The handler belongs to the whole process and covers the http scheme only. While it is set,
    // openUrl() with an http address ends up in m_urls and no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
}

void TestMainWindow::cleanup()
{
    // Removed first, so the process-wide handler does not outlast the test it was set for.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    m_dialog.reset();
    m_window.reset();
    m_fakes.reset();
    m_messages.reset();
}

void TestMainWindow::ShowAndActivate()
{
    m_window->show();
    // Waits for the window to be on screen before asking for activation; both happen in the window
    // system's own time, not when show() or activateWindow() returns.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestMainWindow::layoutAndFrame()
{
    ShowAndActivate();
    MainWindow &w = *m_window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Zendrika"));
    // The fixed positions below are measured inside this client area, so they don't depend on the
    // height of the menu bar or the window frame.
    QCOMPARE(Parts(w).ClientArea->size(), QSize(634, 486));
    // QRect::bottom() is top plus height minus 1, so adding 1 gives the first pixel row under the
    // menu bar: no gap and no overlap.
    QCOMPARE(Parts(w).ClientArea->geometry().top(), w.menuBar()->geometry().bottom() + 1);
    // It opens at that size and may grow, never shrink below it.
    QCOMPARE(w.minimumSize(), w.size());
    QVERIFY(w.maximumSize().width() > w.width());
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);

    QCOMPARE(Parts(w).Table->geometry(), QRect(8, 8, 616, 258));
    QCOMPARE(Parts(w).SearchButton->geometry(), QRect(176, 272, 75, 25));
    QCOMPARE(Parts(w).EditButton->geometry(), QRect(367, 272, 75, 25));
    QCOMPARE(Parts(w).PCPanel->geometry(), QRect(8, 304, 616, 161));
    // The status bar closes off the client area exactly: 467 + 19 = 486.
    QCOMPARE(Parts(w).StatusBar->geometry(), QRect(0, 467, 634, 19));
    QVERIFY(Parts(w).StatusText->text().isEmpty());
    QCOMPARE(Parts(w).SearchButton->text(), QStringLiteral("Search"));
    QCOMPARE(Parts(w).EditButton->text(), QStringLiteral("Edit"));
    QVERIFY(!Parts(w).EditButton->isEnabled());

    QHeaderView *header = Parts(w).Table->HeaderControl1;
    QCOMPARE(header->count(), 4);
    const QStringList titles{"IP Address", "MAC Address", "Subnet Mask", "Host Name"};
    for (int section = 0; section < 4; ++section) {
        QCOMPARE(header->model()->headerData(section, Qt::Horizontal).toString(), titles[section]);
        QCOMPARE(header->sectionSize(section), 150);
        QCOMPARE(header->sectionResizeMode(section), QHeaderView::Fixed);
    }
    // A caption is pressed to sort by its column; the sections never move or change size.
    QVERIFY(header->sectionsClickable());
    QVERIFY(!header->sectionsMovable());
    // The filter field sits left of Search, clear of the table and the buttons.
    QCOMPARE(Parts(w).FilterEdit->geometry(), QRect(8, 273, 160, 23));
    QVERIFY(!Parts(w).FilterEdit->geometry().intersects(Parts(w).SearchButton->geometry()));

    // The first list starts at -1 and each next one 150 further on: -1, 149, 299, 449. The step is
    // the same as the width of a header section, which keeps lists and captions in line.
    const QList<QRect> places{QRect(-1, 0, 150, 238), QRect(149, 0, 150, 238),
                              QRect(299, 0, 150, 238), QRect(449, 0, 150, 238)};
    for (int column = 0; column < 4; ++column) {
        QListView *list = Lists(w)[column];
        QCOMPARE(list->geometry(), places[column]);
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list->accessibleName(), titles[column]);
        // All four lists sit on the one widget that the scroll box moves, so they scroll together
        // and a device's cells stay on one line.
        QCOMPARE(list->parentWidget(), Parts(w).Table->ScrollBox1->widget());
    }
    QCOMPARE(Parts(w).FileMenu->title().remove('&'), QStringLiteral("File"));
    QCOMPARE(Parts(w).ExitAction->text(), QStringLiteral("E&xit"));
    QCOMPARE(Parts(w).ViewMenu->title().remove('&'), QStringLiteral("View"));
    QCOMPARE(Parts(w).HelpMenu->title().remove('&'), QStringLiteral("Help"));
    QCOMPARE(Parts(w).AboutAction->text(), QStringLiteral("&About"));
    // pixelSize() is -1 for a font set in points, so this also checks that the font is set in
    // pixels. The fixed pixel sizes above depend on that.
    QCOMPARE(w.font().pixelSize(), 11);
}

void TestMainWindow::tableTakesWhatTheWindowGrows()
{
    ShowAndActivate();
    MainWindow &w = *m_window;
    // Enough rows to let the number on view rise by more than 15 when the window grows. With too
    // few, the check would measure the data and not the height.
    Fill(w, Addresses(80));
    const QSize first = w.size();
    // Counts the rows that lie wholly inside the first list's viewport; a row cut off by the edge
    // does not count. It is called again after each resize and reads the geometry afresh.
    const auto rowsShown = [&w] {
        QListView *list = Parts(w).IPListBox;
        int rows = 0;
        for (int row = 0; row < Count(list); ++row) {
            // A list shows a single column of its model, so the index has to name that column for
            // visualRect() to give the rectangle of a visible cell.
            const QRect cell = list->visualRect(list->model()->index(row, list->modelColumn()));
            rows += list->viewport()->rect().contains(cell) ? 1 : 0;
        }
        return rows;
    };
    const int before = rowsShown();
    QVERIFY(before > 0);

    w.resize(first + QSize(400, 300));
    // The new size may take effect only once events have been processed, hence the retrying
    // compare. The client area grows by exactly what the window does: 634 + 400 = 1034 and 486 +
    // 300 = 786. The checks that follow can then compare at once.
    QTRY_COMPARE(Parts(w).ClientArea->size(), QSize(1034, 786));
    // The table takes all of the growth: 616 + 400 = 1016 wide and 258 + 300 = 558 high.
    QCOMPARE(Parts(w).Table->geometry(), QRect(8, 8, 1016, 558));
    QVERIFY2(rowsShown() > before + 15, qPrintable(QString::number(rowsShown())));
    for (int column = 0; column < 4; ++column) {
        // The four columns share the table's width less 16: (1016 - 16) / 4 = 250, as (616 - 16) /
        // 4 = 150 at the first size. List, section and left edge must agree in every column or the
        // captions drift away from their cells.
        QCOMPARE(Lists(w)[column]->width(), 250);
        QCOMPARE(Parts(w).Table->HeaderControl1->sectionSize(column), 250);
        QCOMPARE(Lists(w)[column]->x(), -1 + 250 * column);
    }
    // The buttons and the PC panel stay below the table, the status line at the bottom.
    QCOMPARE(Parts(w).SearchButton->geometry(), QRect(176, 572, 75, 25));
    // The panel moves down by the 300 pixels the table gained, from 304 to 604, but keeps its
    // size.
    QCOMPARE(Parts(w).PCPanel->geometry(), QRect(8, 604, 616, 161));
    // Moves down by 300 as well and, unlike the panel, widens with the window; 767 + 19 = 786
    // again ends at the bottom of the client area.
    QCOMPARE(Parts(w).StatusBar->geometry(), QRect(0, 767, 1034, 19));
    QVERIFY(Parts(w).PCPanel->geometry().top() > Parts(w).Table->geometry().bottom());

    // The size is remembered, and back at the first size everything is where it was.
    MemorySettings settings;
    // Saved while the window is large, so that the restore further down has to bring back a size
    // that differs from the current one.
    RememberWindowGeometry(w);
    w.resize(first);
    QTRY_COMPARE(Parts(w).Table->geometry(), QRect(8, 8, 616, 258));
    QCOMPARE(Lists(w)[0]->geometry(), QRect(-1, 0, 150, 238));
    QCOMPARE(Parts(w).PCPanel->geometry(), QRect(8, 304, 616, 161));
    QCOMPARE(Parts(w).StatusBar->geometry(), QRect(0, 467, 634, 19));
    // The same number of rows as at the start shows that the lists themselves shrank back, not
    // just the frame around them.
    QCOMPARE(rowsShown(), before);
    RestoreWindowGeometry(w);
    QTRY_COMPARE(w.size(), first + QSize(400, 300));
}

// The window is never shown here: the focus chain exists as soon as the widgets do.
void TestMainWindow::tabChainAndNames()
{
    MainWindow &w = *m_window;
    // Search, the filter, then the lists as they stand from left to right, then Edit.
    const QList<QWidget *> expected{
        Parts(w).SearchButton,  Parts(w).FilterEdit,      Parts(w).IPListBox, Parts(w).MACListBox,
        Parts(w).SubNetListBox, Parts(w).HostNameListBox, Parts(w).EditButton};
    QWidget *widget = Parts(w).SearchButton;
    QList<QWidget *> chain{widget};
    // The focus chain is a ring that also holds widgets Tab does not stop at. The loop keeps those
    // in the expected list and passes over the rest. It ends even if an expected control is
    // missing, because Search is met again on each lap and appended again, and the comparison
    // after the loop then fails.
    while (chain.size() < expected.size()) {
        widget = widget->nextInFocusChain();
        // A widget outside the expected list is accepted unless it lies in the table and takes the
        // focus by Tab, since it would then be an extra stop among the lists.
        if (expected.contains(widget))
            chain.append(widget);
        else
            QVERIFY2(!Parts(w).Table->isAncestorOf(widget) ||
                         !(widget->focusPolicy() & Qt::TabFocus),
                     qPrintable(widget->objectName()));
    }
    // The controls were gathered in chain order, so this checks the order and not just that they
    // are there: Edit ahead of the host name list, for example, would fail.
    QCOMPARE(chain, expected);

    // Every control a keyboard user lands on says what it is.
    for (QWidget *control : expected) {
        QVERIFY(control->focusPolicy() & Qt::TabFocus);
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    // The PC panel's controls come before Search.
    bool panelBeforeSearch = false;
    // Walks backwards from Search until it meets a control of the PC panel that Tab can reach. The
    // chain is a ring, so every widget is before Search in some sense; stopping at Edit, the last
    // stop, keeps the walk from going round into the table.
    for (QWidget *before = Parts(w).SearchButton->previousInFocusChain();
         before != Parts(w).SearchButton; before = before->previousInFocusChain()) {
        if (Parts(w).PCPanel->isAncestorOf(before) && (before->focusPolicy() & Qt::TabFocus)) {
            panelBeforeSearch = true;
            break;
        }
        if (before == Parts(w).EditButton)
            break;
    }
    QVERIFY(panelBeforeSearch);
}

void TestMainWindow::controlsFoundByName_data()
{
    QTest::addColumn<bool>("inAbout");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    // The window's name goes into the row's tag because Button1 exists in both windows; "main
    // Button1" and "About Button1" stay apart in the test output.
    const auto row = [](bool inAbout, const char *name, const char *kind) {
        QTest::addRow("%s %s", inAbout ? "About" : "main", name)
            << inAbout << QString::fromLatin1(name) << QByteArray(kind);
    };
    // inherits() compares with the class name in the meta-object, which includes the namespace, so
    // the program's own classes are written out in full.
    row(false, "Panel1", "zendrika::DeviceTable");
    row(false, "HeaderControl1", "QHeaderView");
    row(false, "ScrollBox1", "QScrollArea");
    for (const char *list : {"IPListBox", "MACListBox", "SubNetListBox", "HostNameListBox"})
        row(false, list, "QListView");
    row(false, "FilterEdit", "QLineEdit");
    row(false, "Button1", "QPushButton");
    row(false, "EditButton", "QPushButton");
    row(false, "PCPanel", "zendrika::PcInformationPanel");
    row(false, "StatusBar1", "QStatusBar");
    row(false, "StatusText", "QLabel");
    row(false, "MainMenu1", "QMenuBar");
    row(false, "File1", "QMenu");
    row(false, "Exit1", "QAction");
    row(false, "View1", "QMenu");
    row(false, "SortBy1", "QMenu");
    row(false, "Help1", "QMenu");
    row(false, "About1", "QAction");
    row(true, "StaticText1", "QLabel");
    row(true, "StaticText2", "QLabel");
    row(true, "Button1", "QPushButton");
}

void TestMainWindow::controlsFoundByName()
{
    QFETCH(bool, inAbout);
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    AboutBox about;
    // The two branches of the conditional have unrelated pointer types, so one is cast to QObject
    // and the other converts to match.
    QObject *window = inAbout ? static_cast<QObject *>(&about) : m_window.get();
    const QList<QObject *> found = window->findChildren<QObject *>(name);
    // findChildren() searches the whole tree below the window, so this fails for a name used twice
    // as well as for a missing one.
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.front()->inherits(kind.constData()), found.front()->metaObject()->className());
}

void TestMainWindow::activationFocusesSearch()
{
    ShowAndActivate();
    MainWindow &w = *m_window;
    // The focus arrives with the activation, which is handled as an event, so the check has to
    // retry.
    QTRY_VERIFY(Parts(w).SearchButton->hasFocus());

    // Coming back from the About box puts the focus on Search again.
    AboutBox about;
    w.SetAboutBox(&about);
    // Takes the focus off Search first; otherwise the last check would pass without the window
    // having done anything.
    Parts(w).IPListBox->setFocus();
    QVERIFY(Parts(w).IPListBox->hasFocus());
    Parts(w).AboutAction->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    about.OkButton->click();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTRY_VERIFY(Parts(w).SearchButton->hasFocus());
}

void TestMainWindow::comingBackFocuses_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("toSearch");
    // Another window, like the browser Edit opened or a message box, is not one of ours.
    QTest::newRow("another window") << "another window" << false;
    QTest::newRow("About box") << "About box" << true;
    QTest::newRow("parameter dialog") << "parameter dialog" << true;
}

void TestMainWindow::comingBackFocuses()
{
    QFETCH(QString, from);
    QFETCH(bool, toSearch);
    ShowAndActivate();
    MainWindow &w = *m_window;
    QTRY_VERIFY(Parts(w).SearchButton->hasFocus());
    AboutBox about;
    w.SetAboutBox(&about);
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("Elsewhere"));
    Fill(w, {"0.0.0.0", "192.168.1.20"});
    // Gives the focus to a list that is neither Search nor the address list, so the final check
    // can tell "left alone" from "moved by the window".
    ClickRow(Parts(w).MACListBox, 1);
    QVERIFY(Parts(w).MACListBox->hasFocus());

    if (from == QLatin1String("another window")) {
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    } else if (from == QLatin1String("About box")) {
        Parts(w).AboutAction->trigger();
        QVERIFY(QTest::qWaitForWindowActive(&about));
        QTest::mouseClick(about.OkButton, Qt::LeftButton);
        QVERIFY(!about.isVisible());
    } else {
        // The empty callback leaves the watcher with just its other work: noting that the dialog
        // came up and rejecting it.
        ModalWatcher watcher(m_dialog.get(), [] {});
        DoubleClickAt(Parts(w).IPListBox, RowCentre(Parts(w).IPListBox, 0));
        QVERIFY(watcher.shown);
        QVERIFY(!m_dialog->isVisible());
    }
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    if (toSearch) {
        QTRY_VERIFY(Parts(w).SearchButton->hasFocus());
    } else {
        // There is no event to wait for when nothing is meant to happen, so this gives a late move
        // of the focus time to show up before the check.
        QTest::qWait(50);
        QCOMPARE(QApplication::focusWidget(), Parts(w).MACListBox);
    }
}

void TestMainWindow::userSelectionCopiesFocusedRow_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("byKeyboard");
    for (const char *name : {"IPListBox", "MACListBox", "SubNetListBox", "HostNameListBox"}) {
        QTest::addRow("%s click", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s arrow keys", name) << QString::fromLatin1(name) << true;
    }
}

void TestMainWindow::userSelectionCopiesFocusedRow()
{
    QFETCH(QString, list);
    QFETCH(bool, byKeyboard);
    ShowAndActivate();
    MainWindow &w = *m_window;
    Fill(w, Addresses(10));
    // Starts all four lists on row 7, so a list that fails to follow the user is still on 7 at the
    // end, and CommonSelectedRow() then answers -1.
    Parts(w).Table->SelectRow(7, {Parts(w).IPListBox, Parts(w).MACListBox, Parts(w).SubNetListBox,
                                  Parts(w).HostNameListBox});
    QCOMPARE(CommonSelectedRow(w), 7);

    QListView *used = ListByName(w, list);
    QVERIFY(used);
    if (byKeyboard) {
        used->setFocus();
        // Four steps up from row 7 end on row 3, the row the mouse case clicks, so both ways share
        // the checks below. Each step starts from the row the previous one reached.
        for (int step = 0; step < 4; ++step)
            QTest::keyClick(used, Qt::Key_Up);
    } else {
        ClickRow(used, 3);
    }
    QVERIFY(used->hasFocus());
    QCOMPARE(CommonSelectedRow(w), 3);
    QVERIFY(Parts(w).EditButton->isEnabled());
}

void TestMainWindow::firstSelectionEnablesEdit_data()
{
    QTest::addColumn<QString>("list");
    for (const char *name : {"IPListBox", "MACListBox", "SubNetListBox", "HostNameListBox"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMainWindow::firstSelectionEnablesEdit()
{
    QFETCH(QString, list);
    ShowAndActivate();
    MainWindow &w = *m_window;
    Fill(w, Addresses(4));
    QVERIFY(!Parts(w).EditButton->isEnabled());
    // Edit is disabled until the user picks a row; the first click, in whichever list, both
    // enables it and selects the row in the other three.
    ClickRow(ListByName(w, list), 2);
    QVERIFY(Parts(w).EditButton->isEnabled());
    QCOMPARE(CommonSelectedRow(w), 2);

    // Pressing the row that is already selected still counts as a choice: after the dialog's OK
    // has disabled Edit, the user can pick the same row again.
    Parts(w).EditButton->setEnabled(false);
    ClickRow(ListByName(w, list), 2);
    QVERIFY(Parts(w).EditButton->isEnabled());
}

void TestMainWindow::programSelectionRaisesNothing()
{
    ShowAndActivate();
    MainWindow &w = *m_window;
    Fill(w, Addresses(3));
    Parts(w).IPListBox->setFocus();
    // Names the address list alone, so the change seen below, row 0 in all four, can only come
    // from the cancel that follows.
    Parts(w).Table->SelectRow(1, {Parts(w).IPListBox});
    m_dialog->Cancel(); // Cancel: the focus to the address list, row 0 in all four
    // A row selected by the program is not the user's choice, so Edit stays disabled even though
    // all four lists now show a selection.
    QVERIFY(!Parts(w).EditButton->isEnabled());
    QCOMPARE(CommonSelectedRow(w), 0);
    QVERIFY(Parts(w).IPListBox->hasFocus());

    // Emptying leaves no rows and no selection; selecting row 0 of nothing selects nothing.
    Parts(w).Table->Clear();
    // The same cancel with an empty table: it has no row 0 to select, and the lists must stay
    // without a selection.
    m_dialog->Cancel();
    for (QListView *list : Lists(w)) {
        QCOMPARE(Count(list), 0);
        QVERIFY(SelectedRows(list).isEmpty());
    }
    QVERIFY(!Parts(w).EditButton->isEnabled());
}

void TestMainWindow::clickWhileAnotherWindowIsActive_data()
{
    QTest::addColumn<QString>("list");
    for (const char *name : {"IPListBox", "MACListBox", "SubNetListBox", "HostNameListBox"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The About box stays the active window while the user clicks into the table; the click still
// gives the list the focus of the main window, and its row is the one copied.
void TestMainWindow::clickWhileAnotherWindowIsActive()
{
    QFETCH(QString, list);
    ShowAndActivate();
    MainWindow &w = *m_window;
    Fill(w, Addresses(10));
    Parts(w).Table->SelectRow(7, {Parts(w).IPListBox, Parts(w).MACListBox, Parts(w).SubNetListBox,
                                  Parts(w).HostNameListBox});
    QListView *used = ListByName(w, list);
    QVERIFY(used);
    // The focus starts in a different list from the one to be clicked. If the window copied from
    // the list that had the focus before the click, the result would be row 7 and not row 3.
    QListView *before = used == Parts(w).IPListBox ? Parts(w).HostNameListBox : Parts(w).IPListBox;
    before->setFocus();
    QVERIFY(before->hasFocus());

    AboutBox about;
    w.SetAboutBox(&about);
    Parts(w).AboutAction->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    ClickRow(used, 3);
    // Confirms that the click did not activate the main window, which is the condition this test
    // is about.
    QCOMPARE(QApplication::activeWindow(), &about);
    QCOMPARE(CommonSelectedRow(w), 3);
    QVERIFY(Parts(w).EditButton->isEnabled());
}

void TestMainWindow::selectionCannotBeTakenAway_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("byKeyboard");
    for (const char *name : {"IPListBox", "MACListBox", "SubNetListBox", "HostNameListBox"}) {
        QTest::addRow("%s Ctrl+click", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s Ctrl+Space", name) << QString::fromLatin1(name) << true;
    }
}

void TestMainWindow::selectionCannotBeTakenAway()
{
    QFETCH(QString, list);
    QFETCH(bool, byKeyboard);
    ShowAndActivate();
    MainWindow &w = *m_window;
    Fill(w, Addresses(5));
    QListView *used = ListByName(w, list);
    QVERIFY(used);
    ClickRow(used, 2);
    QCOMPARE(CommonSelectedRow(w), 2);

    // In an extended selection both Ctrl+click and Ctrl+Space toggle the current row, which here
    // is the only one selected, so either would normally leave nothing selected.
    if (byKeyboard)
        QTest::keyClick(used, Qt::Key_Space, Qt::ControlModifier);
    else
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                          RowCentre(used, 2));
    // The rule checked: once the user has picked a row, the last selected row cannot be toggled
    // off, so there is still a row for Edit to act on.
    QCOMPARE(CommonSelectedRow(w), 2);

    // The arrow keys still move the row, in all four.
    QTest::keyClick(used, Qt::Key_Down);
    QCOMPARE(CommonSelectedRow(w), 3);
}

void TestMainWindow::severalRowsInAllFour_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("byKeyboard");
    for (const char *name : {"IPListBox", "MACListBox", "SubNetListBox", "HostNameListBox"}) {
        QTest::addRow("%s mouse", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s keys", name) << QString::fromLatin1(name) << true;
    }
}

// Shift extends and Ctrl adds or takes away rows, by mouse or keys, in whichever list the user is
// in; the other three follow, and Edit acts on the row the user was last on.
void TestMainWindow::severalRowsInAllFour()
{
    QFETCH(QString, list);
    QFETCH(bool, byKeyboard);
    ShowAndActivate();
    MainWindow &w = *m_window;
    Fill(w, Addresses(8));
    QListView *used = ListByName(w, list);
    QVERIFY(used);
    ClickRow(used, 1);
    if (byKeyboard) {
        // Shift keeps row 1 as the anchor, so two steps down select 1 to 3.
        QTest::keyClick(used, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(used, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(CommonSelectedRows(w), QList<int>({1, 2, 3}));
        // Ctrl with an arrow key moves the current row without touching the selection: from 3
        // through 4 to 5, where Ctrl+Space then adds row 5.
        QTest::keyClick(used, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(used, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(used, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(CommonSelectedRows(w), QList<int>({1, 2, 3, 5}));
        // Back from 5 to 3; Ctrl+Space on a selected row takes it out and leaves 1, 2 and 5.
        QTest::keyClick(used, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(used, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(used, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(CommonSelectedRows(w), QList<int>({1, 2, 5}));
        // From 3 down to 6, which the next key adds. Row 3 was the current row although it was no
        // longer selected.
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(used, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(used, Qt::Key_Space, Qt::ControlModifier);
    } else {
        // The mouse goes through the same selections as the keys: Shift+click extends from row 1
        // to 3, then Ctrl+click adds 5, takes out 3 and adds 6.
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::ShiftModifier, RowCentre(used, 3));
        QCOMPARE(CommonSelectedRows(w), QList<int>({1, 2, 3}));
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                          RowCentre(used, 5));
        QCOMPARE(CommonSelectedRows(w), QList<int>({1, 2, 3, 5}));
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                          RowCentre(used, 3));
        QCOMPARE(CommonSelectedRows(w), QList<int>({1, 2, 5}));
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                          RowCentre(used, 6));
    }
    QCOMPARE(CommonSelectedRows(w), QList<int>({1, 2, 5, 6}));
    QCOMPARE(Parts(w).Table->SelectedRows(), std::vector<int>({1, 2, 5, 6}));
    // The current row is the last one touched, 6, not the first of the selection.
    QCOMPARE(Parts(w).Table->CurrentRow(), 6);

    Parts(w).EditButton->click();
    // Just one address is opened although four rows are selected: the current row 6, whose address
    // is 10.0.1.7.
    QCOMPARE(m_urls.urls, QList<QUrl>({QUrl(QStringLiteral("http://10.0.1.7"))}));
}

// Configure Several is offered, in the menu and as a button, while the selection holds at least one
// unconfigured device, and opens its dialog for those devices only.
void TestMainWindow::configureSeveralOfferedForUnconfiguredRows()
{
    ShowAndActivate();
    MainWindow &w = *m_window;
    QVERIFY(!Parts(w).SeveralButton->isEnabled());
    QCOMPARE(Parts(w).SeveralButton->text(), QStringLiteral("Configure Several..."));
    QCOMPARE(Parts(w).SeveralButton->accessibleName(), QStringLiteral("Configure Several"));
    Fill(w, {"10.0.1.1", "0.0.0.0", "10.0.1.3", "0.0.0.0"});
    ClickRow(Parts(w).IPListBox, 0);
    QVERIFY(!Parts(w).SeveralButton->isEnabled());
    QVERIFY(!Parts(w).ConfigureSeveralAction->isEnabled());
    // Extends the selection from row 0 to rows 0 and 1. Row 1 is unconfigured, and one such row is
    // enough to enable both the button and the menu item.
    QTest::keyClick(Parts(w).IPListBox, Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(Parts(w).SeveralButton->isEnabled());
    QVERIFY(Parts(w).ConfigureSeveralAction->isEnabled());
    QTest::keyClick(Parts(w).IPListBox, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(Parts(w).IPListBox, Qt::Key_Down, Qt::ShiftModifier);

    // Reached with the keyboard: Tab from Edit, then Space.
    Parts(w).EditButton->setEnabled(true);
    Parts(w).EditButton->setFocus();
    QTest::keyClick(Parts(w).EditButton, Qt::Key_Tab);
    QVERIFY(Parts(w).SeveralButton->hasFocus());
    QTest::keyClick(Parts(w).SeveralButton, Qt::Key_Space);
    // The dialog is looked up among the window's children, as the test has no pointer to it.
    auto *dialog = w.findChild<ConfigureSeveralDialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Configure Several Devices"));
    // All four rows are selected but only the two unconfigured ones are listed.
    QCOMPARE(dialog->PlanTable->rowCount(), 2);
    // Fill() ends each MAC address with the row number, so 01 and 03 show that the plan holds
    // table rows 1 and 3, in table order.
    QCOMPARE(dialog->PlanTable->item(0, 0)->text(), QStringLiteral("00:0A:95:9D:68:01"));
    QCOMPARE(dialog->PlanTable->item(1, 0)->text(), QStringLiteral("00:0A:95:9D:68:03"));
    QTest::mouseClick(dialog->CloseButton, Qt::LeftButton);
    // Closing must also remove the dialog from the window's children, not merely hide it; this may
    // happen a little later, so the check retries.
    QTRY_VERIFY(w.findChild<ConfigureSeveralDialog *>() == nullptr);
}

// A flood of replies cannot grow the table without end; emptying it makes room again.
void TestMainWindow::tableHoldsAtMostMaxRows()
{
    DeviceTable &table = *Parts(*m_window).Table;
    // Stops one short of the limit, so the next row is the last that fits and the one after it the
    // first to be refused.
    Fill(*m_window, Addresses(DeviceTable::MaxRows - 1));
    QVERIFY(table.AppendRow(Listed("02:00:00:00:00:01", "10.0.0.1", "255.0.0.0", "last")));
    // At the limit AppendRow() answers false and leaves the table as it was.
    QVERIFY(!table.AppendRow(Listed("02:00:00:00:00:02", "10.0.0.2", "255.0.0.0", "one too many")));
    QCOMPARE(table.RowCount(), DeviceTable::MaxRows);
    for (QListView *list : Lists(*m_window))
        QCOMPARE(Count(list), DeviceTable::MaxRows);
    // The last place still holds the row that was accepted, so the refused one did not push it
    // out.
    QCOMPARE(Text(Parts(*m_window).HostNameListBox, DeviceTable::MaxRows - 1),
             QStringLiteral("last"));

    table.Clear();
    QVERIFY(table.AppendRow(Listed("02:00:00:00:00:02", "10.0.0.2", "255.0.0.0", "first again")));
    QCOMPARE(Count(Parts(*m_window).IPListBox), 1);
    QCOMPARE(table.RowCount(), 1);
}

void TestMainWindow::markedDeviceRowsAreWarned()
{
    // A device's rows, also one appended after the mark, are warned in every column; its
    // adapter stays in the tooltip, an empty warning and Clear() take the mark off.
    DeviceTable &table = *Parts(*m_window).Table;
    const ListedDevice first = Listed("02:00:00:00:00:01", "0.0.0.0", "0.0.0.0", "a");
    const MacAddress mac = first.record.mac;
    const QString warning = QStringLiteral("Another device answers with this MAC address.");
    // Gives the number of columns in which the row is warned, 4 for a fully marked row and 0 for a
    // plain one. It gives -1 when a cell without red and without the warning has a tooltip other
    // than the adapter line, so 0 also proves that the tooltip is back to normal.
    const auto marked = [&](int row) {
        int warned = 0;
        for (QListView *list : Lists(*m_window)) {
            const QModelIndex cell = CellIndex(list, row);
            const bool red =
                cell.data(Qt::ForegroundRole).value<QBrush>().color() == QColor(0x8B, 0x00, 0x00);
            // The warning has to end the tooltip, as the adapter line comes before it, and the
            // accessible description must say the same, so the mark does not depend on seeing the
            // colour.
            const bool told = ToolTip(list, row).endsWith(warning) &&
                              AccessibleDescription(list, row) == ToolTip(list, row);
            warned += red && told ? 1 : 0;
            if (!red && !told && ToolTip(list, row) != QStringLiteral("on lab0"))
                return -1;
        }
        return warned;
    };
    QVERIFY(table.AppendRow(first, QStringLiteral("lab0")));
    QVERIFY(table.AppendRow(Listed("02:00:00:00:00:02", "10.0.0.2", "255.0.0.0", "b"),
                            QStringLiteral("lab0")));
    table.MarkDevice(mac, warning);
    // The same MAC address as the first row but another IP address and host name: the mark belongs
    // to the device, not to the row it was first seen in.
    QVERIFY(table.AppendRow(Listed("02:00:00:00:00:01", "10.0.0.3", "255.0.0.0", "a clone"),
                            QStringLiteral("lab0")));
    QCOMPARE(marked(0), 4);
    // The device between the two marked rows has another MAC address and must stay plain.
    QCOMPARE(marked(1), 0);
    QCOMPARE(marked(2), 4);
    QCOMPARE(ToolTip(Parts(*m_window).IPListBox, 0), "on lab0\n" + warning);

    // An empty warning takes the mark off both rows of the device, including the one appended
    // later.
    table.MarkDevice(mac, QString());
    QCOMPARE(marked(0), 0);
    QCOMPARE(marked(2), 0);

    // Marked again so that Clear() has something to forget; the same device appended afterwards
    // must come in plain.
    table.MarkDevice(mac, warning);
    table.Clear();
    QVERIFY(table.AppendRow(first, QStringLiteral("lab0")));
    QCOMPARE(marked(0), 0);
}

void TestMainWindow::executeWithoutSelectionSelectsFirstRow()
{
    ShowAndActivate();
    MainWindow &w = *m_window;
    bool dialogShown = false;
    ModalWatcher watcher(m_dialog.get(), [&] { dialogShown = true; });

    w.Edit(); // empty table: nothing to select, nothing opened
    for (QListView *list : Lists(w))
        QVERIFY(SelectedRows(list).isEmpty());

    Fill(w, {"0.0.0.0", "192.168.1.20", "10.0.0.0"});
    w.Edit();
    QCOMPARE(CommonSelectedRow(w), 0);
    QVERIFY(m_urls.urls.isEmpty());
    // Several of the watcher's 10 ms intervals, so a dialog that did open would have been noticed.
    QTest::qWait(50);
    QVERIFY(!dialogShown);
    QVERIFY(m_messages->Messages().isEmpty());
}

void TestMainWindow::executeOnUnconfiguredDeviceShowsDialog_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("how");
    QTest::newRow("0.0.0.0 by Edit") << "0.0.0.0"
                                     << "Edit";
    QTest::newRow("0.0.0.0 by double click") << "0.0.0.0"
                                             << "double click";
    QTest::newRow("0.0.0.0 by Return on the row") << "0.0.0.0"
                                                  << "Return";
    QTest::newRow("0.0.0.0 by the keypad's Enter") << "0.0.0.0"
                                                   << "Enter";
}

void TestMainWindow::executeOnUnconfiguredDeviceShowsDialog()
{
    QFETCH(QString, address);
    QFETCH(QString, how);
    ShowAndActivate();
    MainWindow &w = *m_window;
    // The unconfigured device is in the middle, between two configured ones, so acting on a
    // neighbour would open the browser and not the dialog.
    Fill(w, {"192.168.1.5", address, "192.168.1.7"});
    // Written beforehand, so the check below can tell a field that was left alone from one that
    // was cleared or filled from the row.
    m_dialog->IP1Edit->setText(QStringLiteral("172"));

    QString hostName, mac, ipField;
    QWidget *focusWhileShown = nullptr;
    // The fields are read while the dialog is up, because the watcher rejects it before the test
    // gets control back.
    ModalWatcher watcher(m_dialog.get(), [&] {
        hostName = m_dialog->HostNameEdit->text();
        mac = m_dialog->MACAddrEdit->text();
        ipField = m_dialog->IP1Edit->text();
        // focusWidget() of the window gives the focus within the main window even while the dialog
        // is active; QApplication::focusWidget() looks at the active window.
        focusWhileShown = w.focusWidget();
    });

    if (how == "double click") {
        DoubleClickAt(Parts(w).MACListBox, RowCentre(Parts(w).MACListBox, 1));
    } else if (how != "Edit") {
        ClickRow(Parts(w).MACListBox, 1);
        // Sent to the window and not to a widget, so the key reaches whatever has the focus. The
        // keypad's Enter is a separate key code and carries the keypad modifier.
        QTest::keyClick(w.windowHandle(), how == "Return" ? Qt::Key_Return : Qt::Key_Enter,
                        how == "Return" ? Qt::NoModifier : Qt::KeypadModifier);
    } else {
        ClickRow(Parts(w).IPListBox, 1);
        Parts(w).EditButton->setFocus();
        QTest::keyClick(Parts(w).EditButton, Qt::Key_Space);
    }
    QVERIFY(watcher.shown);
    QCOMPARE(hostName, QStringLiteral("dev-1"));
    QCOMPARE(mac, QStringLiteral("00:0A:95:9D:68:01"));
    QCOMPARE(ipField, QStringLiteral("172")); // the address fields keep what they held
    // Edit hands the focus to the address list; a double click or a key on the row leaves it
    // where it was.
    QCOMPARE(focusWhileShown, how == "Edit" ? Parts(w).IPListBox : Parts(w).MACListBox);
    QVERIFY(m_urls.urls.isEmpty());
    // Once the dialog has been rejected, all four lists are back on row 0.
    QCOMPARE(CommonSelectedRow(w), 0);
}

void TestMainWindow::executeOnConfiguredDeviceOpensBrowser_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("192.168.1.20") << "192.168.1.20";
    // Addresses that end like the unconfigured one are configured all the same.
    QTest::newRow("10.0.0.0") << "10.0.0.0";
    QTest::newRow("100.0.0.0") << "100.0.0.0";
}

void TestMainWindow::executeOnConfiguredDeviceOpensBrowser()
{
    QFETCH(QString, address);
    ShowAndActivate();
    MainWindow &w = *m_window;
    // The row under test is row 1, with an unconfigured device above it: acting on row 0 by
    // mistake would show the dialog.
    Fill(w, {"0.0.0.0", address});
    bool dialogShown = false;
    ModalWatcher watcher(m_dialog.get(), [&] { dialogShown = true; });

    ClickRow(Parts(w).HostNameListBox, 1);
    QTest::mouseClick(Parts(w).EditButton, Qt::LeftButton);
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl(QStringLiteral("http://") + address)});
    // After the address has been opened the selection goes back to the first row in all four
    // lists.
    QCOMPARE(CommonSelectedRow(w), 0);
    QTest::qWait(50);
    QVERIFY(!dialogShown);
    QVERIFY(m_messages->Messages().isEmpty());
}

// Edit clicked while the About box is the active window: the click gives Edit the main window's
// focus, which Edit hands on to the address list as it does when the window is active.
void TestMainWindow::editFromInactiveWindowFocusesAddressList()
{
    ShowAndActivate();
    MainWindow &w = *m_window;
    Fill(w, {"192.168.1.20", "192.168.1.21"});
    // Puts both the row and the focus somewhere other than where they must end up: the row goes
    // from 1 to 0 and the focus from the host name list to the address list.
    ClickRow(Parts(w).HostNameListBox, 1);
    AboutBox about;
    w.SetAboutBox(&about);
    Parts(w).AboutAction->trigger();
    QVERIFY(QTest::qWaitForWindowActive(&about));

    QTest::mouseClick(Parts(w).EditButton, Qt::LeftButton);
    QCOMPARE(QApplication::activeWindow(), &about);
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl(QStringLiteral("http://192.168.1.21"))});
    // Asked of the window itself, since the About box is the active window and the application's
    // focus widget would not be in the main window.
    QCOMPARE(w.focusWidget(), Parts(w).IPListBox);
    QCOMPARE(CommonSelectedRow(w), 0);
}

void TestMainWindow::clickBelowTheRows_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("thenDoubleClick");
    for (const char *name : {"IPListBox", "MACListBox", "SubNetListBox", "HostNameListBox"}) {
        QTest::addRow("%s, then Edit", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s, then double click", name) << QString::fromLatin1(name) << true;
    }
}

// A click below the rows of a list takes the focus but keeps the row the user picked, in all four
// lists; Edit and a double click there act on that row.
void TestMainWindow::clickBelowTheRows()
{
    QFETCH(QString, list);
    QFETCH(bool, thenDoubleClick);
    ShowAndActivate();
    MainWindow &w = *m_window;
    Fill(w, {"0.0.0.0", "192.168.1.20", "192.168.1.21"});
    bool dialogShown = false;
    ModalWatcher watcher(m_dialog.get(), [&] { dialogShown = true; });
    QListView *used = ListByName(w, list);
    QVERIFY(used);
    // The row is picked in a different list from the one clicked below its rows, so the empty
    // click also has to move the focus without losing the row.
    ClickRow(used == Parts(w).HostNameListBox ? Parts(w).IPListBox : Parts(w).HostNameListBox, 1);
    QCOMPARE(CommonSelectedRow(w), 1);
    const QPoint below = BelowTheRows(used);
    // A null point means that the rows reach down to the probe, and the click would land on a row
    // instead of the empty space.
    QVERIFY(!below.isNull());

    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, below);
    QVERIFY(used->hasFocus());
    QCOMPARE(CommonSelectedRow(w), 1);
    if (thenDoubleClick) {
        // Only the left button opens.
        DoubleClickAt(used, below, Qt::RightButton);
        // The right button must neither open the address nor change the selected row; the left
        // double click that follows does open it.
        QVERIFY(m_urls.urls.isEmpty());
        QCOMPARE(CommonSelectedRow(w), 1);
        DoubleClickAt(used, below);
    } else {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                          Parts(w).EditButton->mapTo(&w, Parts(w).EditButton->rect().center()));
    }
    // The address of row 1, the picked row. Exactly one entry shows that the double click opens it
    // only once.
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl(QStringLiteral("http://192.168.1.20"))});
    QCOMPARE(CommonSelectedRow(w), 0);
    QTest::qWait(50);
    QVERIFY(!dialogShown);
}

void TestMainWindow::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<bool>("search");
    QTest::addColumn<int>("key");
    QTest::newRow("Search, Return") << true << int(Qt::Key_Return);
    QTest::newRow("Search, Enter") << true << int(Qt::Key_Enter);
    QTest::newRow("Edit, Return") << false << int(Qt::Key_Return);
    QTest::newRow("Edit, Enter") << false << int(Qt::Key_Enter);
}

void TestMainWindow::enterPressesTheFocusedButton()
{
    QFETCH(bool, search);
    QFETCH(int, key);
    ShowAndActivate();
    MainWindow &w = *m_window;
    // A single configured device makes the two buttons easy to tell apart: Search empties the
    // table and sends, Edit opens one address and sends nothing.
    Fill(w, {"192.168.1.20"});
    ClickRow(Parts(w).IPListBox, 0);
    QPushButton *button = search ? Parts(w).SearchButton : Parts(w).EditButton;
    button->setFocus();
    QVERIFY(button->hasFocus());

    QTest::keyClick(button, static_cast<Qt::Key>(key));
    if (search) {
        QCOMPARE(Count(Parts(w).IPListBox), 0);
        QCOMPARE(m_fakes->socketOps.Sent().size(), std::size_t{1});
        QVERIFY(m_urls.urls.isEmpty());
    } else {
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl(QStringLiteral("http://192.168.1.20"))});
        QCOMPARE(m_fakes->socketOps.Sent().size(), std::size_t{0});
    }
}

void TestMainWindow::searchEmptiesTableAndSends_data()
{
    // Columns are matched by type when fetched, so the Qt key is stored as a plain int and
    // converted back where it is sent.
    QTest::addColumn<int>("key"); // 0: the Search button clicked
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Search clicked") << 0 << 0;
    QTest::newRow("F5") << int(Qt::Key_F5) << 0;
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier);
}

void TestMainWindow::searchEmptiesTableAndSends()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ShowAndActivate();
    MainWindow &w = *m_window;
    Fill(w, Addresses(5));
    ClickRow(Parts(w).IPListBox, 2);
    QVERIFY(Parts(w).EditButton->isEnabled());

    if (key == 0) {
        QTest::mouseClick(Parts(w).SearchButton, Qt::LeftButton);
    } else {
        // From the list, where the user just was; the View menu shows the keys.
        QCOMPARE(QApplication::focusWidget(), Parts(w).IPListBox);
        // Goes to the window while the address list has the focus, so the shortcut has to work
        // from inside a list, which handles keys of its own.
        QTest::keyClick(w.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const QList<QAction *> items = Parts(w).ViewMenu->actions();
        QVERIFY(std::any_of(items.begin(), items.end(), [&](const QAction *item) {
            // Key and modifier are combined into one value, as QKeySequence expects: Ctrl+R is
            // Key_R with the control bit set.
            return item->shortcuts().contains(QKeySequence(key | modifiers));
        }));
    }
    QVERIFY(!Parts(w).EditButton->isEnabled());
    for (QListView *list : Lists(w)) {
        QCOMPARE(Count(list), 0);
        QVERIFY(SelectedRows(list).isEmpty());
    }
    // One search must send exactly one datagram, whether it was started by the button or by a key.
    const std::vector<SentDatagram> sent = m_fakes->socketOps.Sent();
    QCOMPARE(sent.size(), std::size_t{1});
    QVERIFY(sent.front().bytes == EncodeSearchRequest());
    QVERIFY(sent.front().to.address == LimitedBroadcast);
    QCOMPARE(sent.front().to.port, DiscoveryPort);
    QVERIFY(w.Session().Waiting() != CommissioningSession::Wait::Nothing);
    QVERIFY(FullWait(w.Session().WaitLeft(), 1500));
    QCOMPARE(w.Session().Waiting(), CommissioningSession::Wait::SearchReplies);
}

void TestMainWindow::aboutBoxIsOneAndHides()
{
    ShowAndActivate();
    MainWindow &w = *m_window;
    AboutBox about;
    w.SetAboutBox(&about);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QCOMPARE(about.ProductName->text(), QStringLiteral("Zendrika"));
    QCOMPARE(about.VersionText->text(), QStringLiteral("v1.2"));
    QVERIFY(!about.Icon->pixmap().isNull());
    QVERIFY(about.CopyrightText->text().startsWith(QStringLiteral("Copyright \u00A9 ")));
    // The licence as --version names it, linked to its text.
    QCOMPARE(about.LicenseText->accessibleName(), QStringLiteral("License: GPL-3.0-or-later"));
    QVERIFY(
        about.LicenseText->text().contains(QStringLiteral("https://gnu.org/licenses/gpl.html")));
    QVERIFY(about.LicenseText->openExternalLinks());
    // The libraries in use, each with the version the program runs with and its licence.
    const QString libraries = about.Libraries->text();
    // Qt and SQLite are compared with the versions reported at run time, so the text must follow
    // the libraries actually loaded; the other two are matched by major version only, which lets a
    // minor update pass.
    for (const QString &part :
         {QStringLiteral("Qt ") + QString::fromLatin1(qVersion()) + QStringLiteral(" (LGPL-3.0)"),
          QStringLiteral("SQLite ") + QString::fromStdString(record::SqliteVersion()),
          QStringLiteral("CLI11 2."), QStringLiteral("nlohmann-json 3.")})
        QVERIFY2(libraries.contains(part), qPrintable(libraries));
    for (const QLabel *line : {about.ProductName, about.VersionText, about.CopyrightText,
                               about.LicenseText, about.Libraries})
        QVERIFY(line->textInteractionFlags() & Qt::TextSelectableByMouse);

    Parts(w).AboutAction->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    Parts(w).AboutAction->trigger();
    int shown = 0;
    // Counts the visible About boxes among all top-level widgets, so a second one created by the
    // repeated command would be found even though the test has no pointer to it.
    for (QWidget *top : QApplication::topLevelWidgets())
        shown += qobject_cast<AboutBox *>(top) != nullptr && top->isVisible() ? 1 : 0;
    QCOMPARE(shown, 1);
    QVERIFY(!about.isModal());

    QTest::mouseClick(about.OkButton, Qt::LeftButton);
    QVERIFY(!about.isVisible());
    // OK only hides the box; the same object must come up again when the command is used next.
    Parts(w).AboutAction->trigger();
    QVERIFY(about.isVisible());
    QVERIFY(w.isVisible());
}

void TestMainWindow::aboutBringsBackAMinimisedBox()
{
    ShowAndActivate();
    MainWindow &w = *m_window;
    AboutBox about;
    w.SetAboutBox(&about);
    Parts(w).AboutAction->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    about.showMinimized();
    // The minimised state is set by the window system, so it has to be awaited; otherwise the
    // command below might run before there is anything to restore.
    QTRY_VERIFY(about.isMinimized());

    Parts(w).AboutAction->trigger();
    // Checked without retrying: the command itself has to take the box out of the minimised state,
    // since showing a minimised window does not restore it.
    QVERIFY(!about.isMinimized());
    QVERIFY(about.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&about));
}

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// below because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
