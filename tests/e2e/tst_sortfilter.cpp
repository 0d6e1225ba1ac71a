// A searched fleet sorted and filtered as a user does it: the real program in the PC namespace,
// twelve simulated devices (three unconfigured) on the cable, the View menu by keyboard, the
// captions and rows by mouse, the filter field by typing. The selected device stays selected
// through every order, and a new search lands sorted and filtered.

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app/devices/devicetable.h"
#include "app/window/mainwindow.h"
#include "e2e/devicesimulator.h"
#include "e2e/realprogram.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

QPoint InWindow(const QWidget *widget, QPoint at)
{
    return widget->mapTo(widget->window(), at);
}

void ClickAt(const QWidget *widget, QPoint at, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, modifiers,
                      InWindow(widget, at));
}

void ClickCaption(const MainWindow &window, int column)
{
    const QHeaderView *header = Parts(window).Table->HeaderControl1;
    ClickAt(header->viewport(),
            {header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
             header->height() / 2});
}

void SortFromMenu(MainWindow &window, Qt::Key item)
{
    QTest::keyClick(window.windowHandle(), Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() == Parts(window).ViewMenu);
    QTest::keyClick(Parts(window).ViewMenu, Qt::Key_S);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr &&
                QApplication::activePopupWidget() != Parts(window).ViewMenu);
    QTest::keyClick(QApplication::activePopupWidget(), item);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

QStringList Names(const MainWindow &window)
{
    return Texts(Parts(window).HostNameListBox);
}

QStringList SelectedNames(const MainWindow &window)
{
    QStringList names;
    for (const int row : Parts(window).Table->SelectedRows())
        names.append(Text(Parts(window).HostNameListBox, row));
    return names;
}

QStringList NodeNames(std::initializer_list<int> numbers)
{
    QStringList names;
    for (const int number : numbers)
        names.append(QStringLiteral("node%1").arg(number));
    return names;
}

} // namespace

class TestSortFilter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sortAndFilterAFleet();
};

void TestSortFilter::initTestCase()
{
    if (!InsideTestNamespaces())
        QSKIP("needs the private namespaces of tests/support/netns-run.sh");
}

void TestSortFilter::sortAndFilterAFleet()
{
    DeviceSimulator simulator;
    simulator.Start({"--devices", "12", "--unconfigured", "3"});
    MessageBoxRecorder messages;
    RealProgram program;
    MainWindow &w = *program.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ClickAt(Parts(w).SearchButton, Parts(w).SearchButton->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(Count(Parts(w).IPListBox), 12, 5000);
    ClickAt(Parts(w).HostNameListBox->viewport(),
            RowRect(Parts(w).HostNameListBox, FindRow(Parts(w).HostNameListBox, "node7")).center());
    QCOMPARE(SelectedNames(w), NodeNames({7}));

    // Host names naturally: node2 before node10.
    SortFromMenu(w, Qt::Key_H);
    QCOMPARE(Names(w), NodeNames({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    QCOMPARE(SelectedNames(w), NodeNames({7}));

    // Addresses as numbers, the second click on the caption reversing them; the unconfigured
    // three keep their order of arrival among themselves.
    ClickCaption(w, 0);
    ClickCaption(w, 0);
    QCOMPARE(Text(Parts(w).IPListBox, 0), QStringLiteral("10.9.0.112"));
    QCOMPARE(Text(Parts(w).IPListBox, 8), QStringLiteral("10.9.0.104"));
    const QStringList reversed = Names(w);
    QCOMPARE(reversed.mid(0, 9), NodeNames({12, 11, 10, 9, 8, 7, 6, 5, 4}));
    QCOMPARE(QSet<QString>(reversed.begin() + 9, reversed.end()),
             QSet<QString>({"node1", "node2", "node3"}));
    QCOMPARE(SelectedNames(w), NodeNames({7}));
    QVERIFY(!Parts(w).ShownCount->isVisible());

    // The unconfigured ones only: configured node7 leaves the selection.
    QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Parts(w).FilterEdit, QStringLiteral("Unconfigured"));
    QCOMPARE(Texts(Parts(w).IPListBox), QStringList(3, QStringLiteral("0.0.0.0")));
    QCOMPARE(Parts(w).ShownCount->text(), QStringLiteral("3 of 12 shown"));
    QVERIFY(SelectedNames(w).isEmpty());
    ClickAt(Parts(w).MACListBox->viewport(), RowRect(Parts(w).MACListBox, 0).center());
    QTest::keyClick(w.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(Parts(w).Table->SelectedRows().size(), std::size_t{3});
    QVERIFY(Parts(w).SeveralButton->isEnabled());

    // A subnet, then text; Esc shows every row again.
    QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Parts(w).FilterEdit, QStringLiteral("10.9.0.108/30"));
    QCOMPARE(Names(w), NodeNames({11, 10, 9, 8}));
    QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Parts(w).FilterEdit, QStringLiteral("NODE1"));
    QCOMPARE(Names(w), NodeNames({12, 11, 10, 1}));
    QCOMPARE(Parts(w).ShownCount->text(), QStringLiteral("4 of 12 shown"));

    // A new search lands in the same order and through the same filter.
    ClickAt(Parts(w).SearchButton, Parts(w).SearchButton->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(Parts(w).Table->Rows().size()), 12, 5000);
    QCOMPARE(Names(w), NodeNames({12, 11, 10, 1}));
    QTRY_COMPARE(Parts(w).ShownCount->text(), QStringLiteral("4 of 12 shown"));

    Parts(w).FilterEdit->setFocus();
    QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
    QCOMPARE(Count(Parts(w).IPListBox), 12);
    QVERIFY(!Parts(w).ShownCount->isVisible());
    QCOMPARE(messages.Titles(), QStringList{});
}

QTEST_MAIN(TestSortFilter)
#include "tst_sortfilter.moc"
