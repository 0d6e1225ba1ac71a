// The device table's order and filter on the real window over a fake socket: replies arrive
// through the receive worker, the user clicks captions and rows, uses the View menu by keyboard
// and types into the filter field. The selection follows its device through every sort, every
// arrival and every filter.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>
#include <memory>

#include "app/devices/devicemodel.h"
#include "app/devices/devicetable.h"
#include "app/window/mainwindow.h"
#include "mainwindowfixture.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/modeltesters.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// Clicks below go to the native window, which takes positions relative to itself, so a widget's
// point is translated first.
QPoint InWindow(const QWidget *widget, QPoint at)
{
    return widget->mapTo(widget->window(), at);
}

// The click goes to the window and not straight to the list, so Qt finds the receiving widget as
// it does for a real mouse. The row has to be scrolled into view, or its centre lies outside the
// viewport and the click hits something else.
void ClickRow(QListView *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, modifiers,
                      InWindow(list->viewport(), RowRect(list, row).center()));
}

void ClickCaption(DeviceTable *table, int column)
{
    // sectionViewportPosition allows for horizontal scrolling. The middle of the section is used
    // because a press near its edge can start resizing the column instead of sorting by it.
    QHeaderView *header = table->HeaderControl1;
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->window()->windowHandle(), Qt::LeftButton, {},
                      InWindow(header->viewport(), centre));
}

// The host names as shown, top to bottom.
QStringList ShownNames(MainWindow &window)
{
    return Texts(Parts(window).HostNameListBox);
}

// The host names of the selected rows, as each of the four lists shows them selected; the four
// agree or the list is empty.
QStringList SelectedNames(MainWindow &window)
{
    // The address list gives the rows the other three are compared with. An empty result can mean
    // no selection or a disagreement, so a comparison with actual names is what proves that the
    // four lists agree.
    const QList<int> rows = SelectedRows(Parts(window).IPListBox);
    for (QListView *list :
         {Parts(window).MACListBox, Parts(window).SubNetListBox, Parts(window).HostNameListBox}) {
        if (SelectedRows(list) != rows)
            return {};
    }
    QStringList names;
    for (const int row : rows)
        names.append(Text(Parts(window).HostNameListBox, row));
    return names;
}

QString CurrentName(MainWindow &window)
{
    // A negative row means that no row is current, and gives a null string instead of a lookup.
    const int row = Parts(window).Table->CurrentRow();
    return row < 0 ? QString() : Text(Parts(window).HostNameListBox, row);
}

// Opens View > Sort By with the keyboard and presses the item's mnemonic.
void SortFromMenu(MainWindow &window, Qt::Key item)
{
    // Each step waits for its popup before the next key, since a key pressed too early would reach
    // the wrong widget. QTRY_VERIFY leaves just this helper when it fails; the calling test goes
    // on to its own comparison.
    QTest::keyClick(window.windowHandle(), Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() == Parts(window).ViewMenu);
    QTest::keyClick(Parts(window).ViewMenu, Qt::Key_S);
    // The submenu is recognised as whichever popup is active and is not the View menu itself.
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr &&
                QApplication::activePopupWidget() != Parts(window).ViewMenu);
    QTest::keyClick(QApplication::activePopupWidget(), item);
    // Returns once all popups are closed, so that the caller's next key or click reaches the
    // window again.
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

// The first checked action of the Sort By menu, or null if none is checked. The tests use the
// result without a null check, so they count on one order being checked at all times, the order of
// arrival included.
QAction *CheckedSortItem(MainWindow &window)
{
    const auto *sortBy = window.findChild<QMenu *>(QStringLiteral("SortBy1"));
    for (QAction *action : sortBy->actions()) {
        if (action->isChecked())
            return action;
    }
    return nullptr;
}

} // namespace

class TestDeviceTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionSortsAndReverses_data();
    void captionSortsAndReverses();
    void arrivalsWhileSortedKeepTheSelection();
    void menuSortsByKeyboard();
    void filterShowsWhatItKeeps();
    void selectionSurvivesManyRowsComingBack();
    void markedDeviceIsWarned();
    void forgottenDevicesLeaveTheOthersAsTheyWere();
    void eachListReadsAsItsOwnColumn();

private:
    // A search answered by these devices (address, host name, last MAC byte), in this order.
    void Search(const QList<std::tuple<Ipv4Address, std::string, std::uint8_t>> &devices);
    // All replies come from the same sender address and adapter. The devices differ by what the
    // reply's bytes say, and the shared adapter is why every tooltip below reads "on eth0".
    void Push(const std::vector<std::uint8_t> &bytes)
    {
        m_fakes->socketOps.PushDatagram(bytes, {DeviceAddress, DiscoveryPort},
                                        Fakes::EthernetIndex);
    }

    // Members are destroyed in reverse order, which is the order cleanup() resets them in: model
    // testers, window, fakes, recorder. Keep the declarations in this order.
    std::unique_ptr<MessageBoxRecorder> m_messages;
    std::unique_ptr<Fakes> m_fakes;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<ModelTesters> m_models;
};

void TestDeviceTable::init()
{
    // The recorder comes first so that a box opened while the window is being built is caught too,
    // and the fakes come before the window that is built over their platform.
    m_messages = std::make_unique<MessageBoxRecorder>();
    m_fakes = std::make_unique<Fakes>();
    m_window = std::make_unique<MainWindow>(m_fakes->platform());
    // Every arrival, sort, filter and mark below goes through the model and the rows shown.
    DeviceTable *table = Parts(*m_window).Table;
    m_models = std::make_unique<ModelTesters>(
        std::initializer_list<QAbstractItemModel *>{table->Model(), table->IPListBox->model()});
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Shortcuts and focus checks need an active window; an exposed one is not enough for keyboard
    // input.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Gives the receive worker up to five seconds to start listening on the fake socket, before a
    // test searches or pushes a reply.
    QVERIFY(m_fakes->socketOps.WaitForReceiving(std::chrono::seconds(5)));
}

void TestDeviceTable::cleanup()
{
    // No step of a sort or a filter has anything to tell in a box.
    QVERIFY(m_messages->Messages().isEmpty());
    // The testers go before the window whose models they were given, and the window goes before
    // the fakes it runs on.
    m_models.reset();
    m_window.reset();
    m_fakes.reset();
    m_messages.reset();
}

void TestDeviceTable::Search(
    const QList<std::tuple<Ipv4Address, std::string, std::uint8_t>> &devices)
{
    MainWindow &w = *m_window;
    // The click comes before the replies because starting a search empties the table. The wait
    // then compares the count of all listed devices, hidden ones included, with the devices given,
    // so it also holds while a filter is set. Callers give each device its own last MAC byte.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                      InWindow(Parts(w).SearchButton, Parts(w).SearchButton->rect().center()));
    for (const auto &[address, name, mac] : devices)
        Push(SearchReply(address, name, mac));
    QTRY_COMPARE(static_cast<int>(Parts(w).Table->Rows().size()), devices.size());
}

void TestDeviceTable::captionSortsAndReverses_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("forwards");

    // Addresses as numbers, MACs by their bytes, masks alike here, names naturally.
    QTest::newRow("IP Address") << 0 << QStringList{"node9", "Node10", "node100", "unset"};
    // By the last byte: 0x10, 0x11, 0x21, 0x30.
    QTest::newRow("MAC Address") << 1 << QStringList{"node100", "unset", "node9", "Node10"};
    // Digits compare as a number and case is ignored: 9, 10, 100. Plain text order would put
    // "Node10" first for its capital and "node100" before "node9".
    QTest::newRow("Host Name") << 3 << QStringList{"node9", "Node10", "node100", "unset"};
}

void TestDeviceTable::captionSortsAndReverses()
{
    QFETCH(int, column);
    QFETCH(QStringList, forwards);
    MainWindow &w = *m_window;
    // The order of arrival differs from each expected order in the table, so a caption click that
    // did nothing would fail the first comparison after it.
    Search({{{10, 9, 0, 10}, "Node10", 0x30},
            {{10, 9, 0, 100}, "node100", 0x10},
            {{10, 9, 0, 9}, "node9", 0x21},
            {{10, 9, 1, 1}, "unset", 0x11}});
    QCOMPARE(ShownNames(w), (QStringList{"Node10", "node100", "node9", "unset"}));

    ClickCaption(Parts(w).Table, column);
    QCOMPARE(ShownNames(w), forwards);
    QCOMPARE(Parts(w).Table->HeaderControl1->sortIndicatorSection(), column);
    // The menu and the header have to name the same order. The ampersand that marks the menu
    // item's mnemonic is taken out before the captions are compared.
    QCOMPARE(
        CheckedSortItem(w)->text().remove('&'),
        Parts(w).Table->HeaderControl1->model()->headerData(column, Qt::Horizontal).toString());

    QStringList backwards = forwards;
    std::reverse(backwards.begin(), backwards.end());
    // The second click on the same caption reverses, the third returns to forwards. Clicking does
    // not lead back to the order of arrival; that is left to the menu.
    ClickCaption(Parts(w).Table, column);
    QCOMPARE(ShownNames(w), backwards);
    ClickCaption(Parts(w).Table, column);
    QCOMPARE(ShownNames(w), forwards);
}

void TestDeviceTable::arrivalsWhileSortedKeepTheSelection()
{
    MainWindow &w = *m_window;
    Search({{{10, 9, 0, 10}, "ten", 0x01},
            {{10, 9, 0, 100}, "hundred", 0x02},
            {{10, 9, 0, 9}, "nine", 0x03}});
    ClickCaption(Parts(w).Table, 0);
    QCOMPARE(ShownNames(w), (QStringList{"nine", "ten", "hundred"}));
    ClickRow(Parts(w).MACListBox, 1);
    QCOMPARE(SelectedNames(w), QStringList{"ten"});
    QVERIFY(Parts(w).EditButton->isEnabled());

    // Replies of the same search land in their place; the chosen device stays chosen.
    Push(SearchReply({10, 9, 0, 2}, "two", 0x04));
    Push(SearchReply({10, 9, 0, 50}, "fifty", 0x05));
    // Replies pass through the worker and show up later, hence the wait. Address .2 goes to the
    // top and .50 between .10 and .100, so "ten" moves from row 1 to row 2.
    QTRY_COMPARE(Parts(w).Table->RowCount(), 5);
    QCOMPARE(ShownNames(w), (QStringList{"two", "nine", "ten", "fifty", "hundred"}));
    QCOMPARE(SelectedNames(w), QStringList{"ten"});
    QCOMPARE(CurrentName(w), QStringLiteral("ten"));

    // The keys go on from the device, not from the row number it had.
    QTest::keyClick(w.windowHandle(), Qt::Key_Down);
    QCOMPARE(SelectedNames(w), QStringList{"fifty"});
    // Shift+Up extends the selection from "fifty" back to "ten", which leaves both selected and
    // "ten" current.
    QTest::keyClick(w.windowHandle(), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(SelectedNames(w), (QStringList{"ten", "fifty"}));

    // Reversed, both stay chosen and Edit, Configure Several and Copy act on them.
    ClickCaption(Parts(w).Table, 0);
    QCOMPARE(ShownNames(w), (QStringList{"hundred", "fifty", "ten", "nine", "two"}));
    QCOMPARE(SelectedNames(w), (QStringList{"fifty", "ten"}));
    QCOMPARE(CurrentName(w), QStringLiteral("ten"));
    // Two rows are selected, but the text expected on the clipboard is one line, that of the
    // current device "ten", with its four cells separated by tabs.
    QTest::keyClick(w.windowHandle(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("10.9.0.10\t00:0A:95:9D:68:01\t255.255.255.0\tten"));

    // Back to the order of arrival.
    SortFromMenu(w, Qt::Key_O);
    QCOMPARE(ShownNames(w), (QStringList{"ten", "hundred", "nine", "two", "fifty"}));
    QCOMPARE(SelectedNames(w), (QStringList{"ten", "fifty"}));
    QVERIFY(!Parts(w).Table->HeaderControl1->isSortIndicatorShown());
}

void TestDeviceTable::menuSortsByKeyboard()
{
    MainWindow &w = *m_window;
    // Before any sort the menu already has a checked item, the order of arrival.
    QCOMPARE(CheckedSortItem(w)->text().remove('&'), QStringLiteral("Order of Arrival"));
    // The values make the orders tell apart: names give a10, B1, b2 with case ignored, and the MAC
    // bytes 1, 2, 3 give a10, b2, B1. Row 2 in order of arrival is B1, which is then followed
    // through the sorts.
    Search({{{10, 9, 0, 3}, "b2", 0x02}, {{0, 0, 0, 0}, "a10", 0x01}, {{10, 9, 0, 1}, "B1", 0x03}});
    ClickRow(Parts(w).IPListBox, 2);
    QCOMPARE(SelectedNames(w), QStringList{"B1"});

    SortFromMenu(w, Qt::Key_H);
    QCOMPARE(ShownNames(w), (QStringList{"a10", "B1", "b2"}));
    QCOMPARE(CheckedSortItem(w)->text().remove('&'), QStringLiteral("Host Name"));
    QCOMPARE(SelectedNames(w), QStringList{"B1"});
    SortFromMenu(w, Qt::Key_I);
    QCOMPARE(ShownNames(w), (QStringList{"a10", "B1", "b2"}));
    SortFromMenu(w, Qt::Key_M);
    QCOMPARE(ShownNames(w), (QStringList{"a10", "b2", "B1"}));
    QCOMPARE(Parts(w).Table->HeaderControl1->sortIndicatorSection(), 1);
    QCOMPARE(CheckedSortItem(w)->text().remove('&'), QStringLiteral("MAC Address"));
    QCOMPARE(SelectedNames(w), QStringList{"B1"});
    // A new search keeps the order the user chose.
    Search({{{10, 9, 0, 3}, "b2", 0x02}, {{10, 9, 0, 1}, "B1", 0x03}, {{0, 0, 0, 0}, "a10", 0x01}});
    QCOMPARE(ShownNames(w), (QStringList{"a10", "b2", "B1"}));
}

void TestDeviceTable::filterShowsWhatItKeeps()
{
    MainWindow &w = *m_window;
    Search({{{10, 9, 0, 10}, "lab-a", 0x01},
            {{0, 0, 0, 0}, "fresh", 0x02},
            {{192, 168, 7, 1}, "Lab-b", 0x03},
            {{0, 0, 0, 0}, "spare", 0x04},
            {{10, 9, 0, 77}, "office", 0x05}});
    // The status text is kept to show later that filtering leaves the search's result line alone
    // and reports its count in a label of its own.
    const QString found = Parts(w).StatusText->text();
    QVERIFY(!found.isEmpty());
    QVERIFY(!Parts(w).ShownCount->isVisible());
    ClickRow(Parts(w).IPListBox, 1);
    // Ctrl adds to the selection, so two unconfigured devices and one configured device are chosen
    // before the filter hides all three.
    ClickRow(Parts(w).IPListBox, 3, Qt::ControlModifier);
    ClickRow(Parts(w).IPListBox, 4, Qt::ControlModifier);
    QCOMPARE(SelectedNames(w), (QStringList{"fresh", "spare", "office"}));
    QVERIFY(Parts(w).SeveralButton->isEnabled());

    QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Parts(w).FilterEdit->hasFocus());
    // Upper case typed, lower and mixed case found: the filter ignores case and matches part of a
    // name.
    QTest::keyClicks(Parts(w).FilterEdit, QStringLiteral("LAB"));
    QCOMPARE(ShownNames(w), (QStringList{"lab-a", "Lab-b"}));
    QVERIFY(Parts(w).ShownCount->isVisible());
    QCOMPARE(Parts(w).ShownCount->text(), QStringLiteral("2 of 5 shown"));
    // What the filter hides is no longer chosen: nothing unconfigured is left to configure.
    QVERIFY(SelectedNames(w).isEmpty());
    QVERIFY(!Parts(w).SeveralButton->isEnabled());
    QCOMPARE(Parts(w).StatusText->text(), found);

    // Ctrl+F again selects the text, so typing replaces it.
    QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Parts(w).FilterEdit, QStringLiteral("unconfigured"));
    // None of the cells contains this word. The filter takes it as a question about the device and
    // keeps the two rows whose address is 0.0.0.0.
    QCOMPARE(ShownNames(w), (QStringList{"fresh", "spare"}));
    QCOMPARE(Parts(w).ShownCount->text(), QStringLiteral("2 of 5 shown"));
    ClickRow(Parts(w).HostNameListBox, 1);
    QVERIFY(Parts(w).SeveralButton->isEnabled());
    // ShownRows holds what the filter keeps, two here, while Rows used further down still holds
    // every device.
    QCOMPARE(Parts(w).Table->ShownRows().size(), std::size_t{2});

    QTest::keyClick(Parts(w).FilterEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Parts(w).FilterEdit, QStringLiteral("10.9.0.0/24"));
    QCOMPARE(ShownNames(w), (QStringList{"lab-a", "office"}));
    // Rows arriving now are filtered as they come.
    Push(SearchReply({10, 9, 0, 200}, "late", 0x06));
    Push(SearchReply({10, 9, 5, 1}, "elsewhere", 0x07));
    QTRY_COMPARE(static_cast<int>(Parts(w).Table->Rows().size()), 7);
    QCOMPARE(ShownNames(w), (QStringList{"lab-a", "office", "late"}));
    QCOMPARE(Parts(w).ShownCount->text(), QStringLiteral("3 of 7 shown"));

    // Esc empties the field and shows every row again.
    Parts(w).FilterEdit->setFocus();
    QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
    QVERIFY(Parts(w).FilterEdit->text().isEmpty());
    QCOMPARE(Parts(w).Table->RowCount(), 7);
    QVERIFY(!Parts(w).ShownCount->isVisible());
}

void TestDeviceTable::selectionSurvivesManyRowsComingBack()
{
    MainWindow &w = *m_window;
    // The rows are appended straight to the table, without a search or the socket. The last two
    // MAC bytes hold k in hexadecimal, so each row is a device of its own: k = 153 ends in 00:99.
    for (int k = 0; k < 200; ++k)
        Parts(w).Table->AppendRow(Listed(QStringLiteral("00:0A:95:9D:%1:%2")
                                             .arg(k / 256, 2, 16, QChar('0'))
                                             .arg(k % 256, 2, 16, QChar('0')),
                                         QStringLiteral("10.9.1.%1").arg(k),
                                         QStringLiteral("255.255.255.0"),
                                         QStringLiteral("dev-%1").arg(k)));
    // Sorted naturally by name, "dev-k" stands on row k, which the row numbers further down rely
    // on.
    ClickCaption(Parts(w).Table, 3);
    QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Parts(w).FilterEdit, QStringLiteral("dev-15"));
    // "dev-15" itself and "dev-150" to "dev-159" make eleven.
    QCOMPARE(Parts(w).Table->RowCount(), 11);
    // Under the filter, "dev-153" is on row 4, after dev-15, dev-150, dev-151 and dev-152. Once
    // the filter is emptied it is on row 153, so a selection kept by row number would end on
    // another device.
    ClickRow(Parts(w).MACListBox, FindRow(Parts(w).HostNameListBox, QStringLiteral("dev-153")));
    QCOMPARE(SelectedNames(w), QStringList{"dev-153"});

    // 189 rows come back at once, the table sorted afresh: the device stays chosen and current.
    Parts(w).FilterEdit->setFocus();
    QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
    QCOMPARE(Parts(w).Table->RowCount(), 200);
    QCOMPARE(Text(Parts(w).HostNameListBox, 153), QStringLiteral("dev-153"));
    QCOMPARE(SelectedNames(w), QStringList{"dev-153"});
    QCOMPARE(CurrentName(w), QStringLiteral("dev-153"));
    // The focus is still in the filter field after Esc, so a list has to take it before Down can
    // move the current row.
    Parts(w).MACListBox->setFocus();
    QTest::keyClick(w.windowHandle(), Qt::Key_Down);
    QCOMPARE(SelectedNames(w), QStringList{"dev-154"});
}

void TestDeviceTable::forgottenDevicesLeaveTheOthersAsTheyWere()
{
    // What a watch does past its bound: the rows of some devices go, runs of them and single
    // ones, while the table is sorted and a row is chosen.
    MainWindow &w = *m_window;
    // The addresses run against the order of arrival, so each device has a different place in the
    // sorted view than in the order it came.
    Search({{{10, 9, 0, 6}, "six", 0x01},
            {{10, 9, 0, 5}, "five", 0x02},
            {{10, 9, 0, 4}, "four", 0x03},
            {{10, 9, 0, 3}, "three", 0x04},
            {{10, 9, 0, 2}, "two", 0x05},
            {{10, 9, 0, 1}, "one", 0x06}});
    // Builds the MAC address of a device from its last byte, with the same first five bytes the
    // searched devices are listed with.
    const auto mac = [](std::uint8_t last) {
        return MacAddress{0x00, 0x0A, 0x95, 0x9D, 0x68, last};
    };
    ClickCaption(Parts(w).Table, 0);
    ClickRow(Parts(w).MACListBox, 2);
    QCOMPARE(SelectedNames(w), QStringList{"three"});
    // The mark is set before the removal, to show that it stays with "one" while rows around it
    // go.
    Parts(w).Table->MarkDevice(mac(0x06), QStringLiteral("Address in use"));
    // Sorted, the rows are one to six. Removing "two" takes a single row, removing "five" and
    // "six" takes a run at the end. The address ending in 0x09 belongs to no listed device and
    // changes nothing.
    Parts(w).Table->ForgetDevices({mac(0x01), mac(0x02), mac(0x05), mac(0x09)});
    QCOMPARE(ShownNames(w), (QStringList{"one", "three", "four"}));
    QCOMPARE(SelectedNames(w), QStringList{"three"});
    QCOMPARE(ToolTip(Parts(w).HostNameListBox, 0), QStringLiteral("on eth0\nAddress in use"));
    DeviceModel *model = Parts(w).Table->Model();
    // A forgotten device is looked up as -1. The remaining ones must still be found under their
    // own MAC address after the rows before them have gone, which the next two checks confirm by
    // name.
    QCOMPARE(model->RowOf(mac(0x01)), -1);
    QCOMPARE(model->Device(model->RowOf(mac(0x04))).record.hostName, std::string("three"));
    QCOMPARE(model->Device(model->RowOf(mac(0x06))).record.hostName, std::string("one"));
}

void TestDeviceTable::markedDeviceIsWarned()
{
    MainWindow &w = *m_window;
    Search({{{10, 9, 0, 10}, "one", 0x01}, {{10, 9, 0, 11}, "two", 0x02}});
    const MacAddress two{0x00, 0x0A, 0x95, 0x9D, 0x68, 0x02};
    Parts(w).Table->MarkDevice(two, QStringLiteral("Address in use"));
    // A mark belongs to the whole device, so each of the four lists must show it in its own cell:
    // below the adapter in the tooltip, in the description for assistive tools, and in the text
    // colour.
    for (QListView *list : {Parts(w).IPListBox, Parts(w).MACListBox, Parts(w).SubNetListBox,
                            Parts(w).HostNameListBox}) {
        QCOMPARE(ToolTip(list, 1), QStringLiteral("on eth0\nAddress in use"));
        QCOMPARE(AccessibleDescription(list, 1), QStringLiteral("on eth0\nAddress in use"));
        QCOMPARE(CellIndex(list, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0x8B, 0, 0));
        QCOMPARE(ToolTip(list, 0), QStringLiteral("on eth0"));
        // An unmarked cell gives no colour at all, which leaves the choice to the view's palette.
        QVERIFY(!CellIndex(list, 0).data(Qt::ForegroundRole).isValid());
    }
    // The mark goes with the device wherever it is sorted to.
    ClickCaption(Parts(w).Table, 0);
    ClickCaption(Parts(w).Table, 0);
    QCOMPARE(Text(Parts(w).HostNameListBox, 0), QStringLiteral("two"));
    QCOMPARE(ToolTip(Parts(w).HostNameListBox, 0), QStringLiteral("on eth0\nAddress in use"));
    // An empty text takes the mark off again, and the tooltip falls back to the adapter alone.
    Parts(w).Table->MarkDevice(two, QString());
    QCOMPARE(ToolTip(Parts(w).HostNameListBox, 0), QStringLiteral("on eth0"));
    Parts(w).Table->MarkDevice(two, QStringLiteral("again"));
    // Clearing the table drops its marks with the rows: the device that answers again with the
    // same MAC address comes back unmarked.
    Parts(w).Table->Clear();
    Search({{{10, 9, 0, 11}, "two", 0x02}});
    QCOMPARE(ToolTip(Parts(w).HostNameListBox, 0), QStringLiteral("on eth0"));
}

// Through the accessibility interfaces a screen reader's bridge reads: one item per row in each
// list, named by that list's cell and described by the whole row, selected and focused per row.
void TestDeviceTable::eachListReadsAsItsOwnColumn()
{
    MainWindow &w = *m_window;
    Search(
        {{{10, 9, 0, 10}, "one", 0x01}, {{0, 0, 0, 0}, "two", 0x02}, {{10, 9, 0, 12}, "", 0x03}});
    // The third device has no host name. Its place in the description stays as an empty item
    // between two commas, so the parts keep their positions.
    const QStringList rows = {"10.9.0.10, 00:0A:95:9D:68:01, 255.255.255.0, one, on eth0",
                              "0.0.0.0, 00:0A:95:9D:68:02, 255.255.255.0, two, on eth0",
                              "10.9.0.12, 00:0A:95:9D:68:03, 255.255.255.0, , on eth0"};
    const QList<QListView *> lists = {Parts(w).IPListBox, Parts(w).MACListBox,
                                      Parts(w).SubNetListBox, Parts(w).HostNameListBox};
    // One click sets two things the loop tells apart: row 1 becomes selected in all four lists,
    // but the focus is in the MAC list alone.
    ClickRow(Parts(w).MACListBox, 1);
    for (QListView *list : lists) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(list);
        QVERIFY(read != nullptr);
        QCOMPARE(read->role(), QAccessible::List);
        QCOMPARE(read->childCount(), 3);
        for (int row = 0; row < 3; ++row) {
            QAccessibleInterface *item = read->child(row);
            QVERIFY(item != nullptr);
            QCOMPARE(item->role(), QAccessible::ListItem);
            QCOMPARE(item->text(QAccessible::Name), Text(list, row));
            QCOMPARE(item->text(QAccessible::Description), rows[row]);
            // The links have to hold both ways: the item names the list as its parent, and the
            // list finds the item again at the same index.
            QCOMPARE(item->parent(), read);
            QCOMPARE(read->indexOfChild(item), row);
            QCOMPARE(item->state().selected, row == 1);
            QCOMPARE(item->state().focused, row == 1 && list == Parts(w).MACListBox);
        }
        // With three rows, index 3 is the first one past the end and has to give null.
        QVERIFY(read->child(3) == nullptr);
        const QAccessibleInterface *focused = read->focusChild();
        // A list without the keyboard focus reports no focused child, even though its row 1 is
        // selected.
        QCOMPARE(focused != nullptr, list == Parts(w).MACListBox);
    }
    // Fewer rows: the items of the rows gone go with them.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                      InWindow(Parts(w).SearchButton, Parts(w).SearchButton->rect().center()));
    QTRY_COMPARE(Parts(w).Table->RowCount(), 0);
    for (QListView *list : lists)
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->childCount(), 0);
}

QTEST_MAIN(TestDeviceTable)
#include "tst_devicetable.moc"
