// The PC information panel as a user meets it: real widgets, real key, mouse and wheel events.
#include <QtTest>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>
#include <optional>

#include "app/window/adapterfield.h"
#include "app/window/adapterselector.h"
#include "app/window/pcpanel.h"

using zendrika::AdapterField;
using zendrika::AdapterRow;
using zendrika::AdapterSelector;
using zendrika::InventoryResult;
using zendrika::PcInformationPanel;

namespace {

// Each row starts every text with a character no other row's text in the same box starts with,
// so that search-as-you-type, were it let through, would visibly move the selection.
const AdapterRow Rows[] = {
    {"00-0A-95-9D-68-16", "10.0.0.5", "255.0.0.0", "10.0.0.1", "Ethernet adapter", "Static IP"},
    {"A4-5E-60-E8-01-02", "192.168.1.20", "128.0.0.0", "192.168.1.1", "Wireless adapter", "DHCP"},
    {"C8-00-00-00-00-03", "0.0.0.0", "0.0.0.0", "0.0.0.0", "Bluetooth device", "Static IP"},
};

// Builds the result a panel is filled from, taking the first entries of Rows in order. The count
// must lie between 0 and 3, because Rows has three entries and the loop does not check the bound.
// The host name and both found flags are the same for every count, so tests differ only in the
// number of adapters and in whether the selectors drop down.
InventoryResult Inventory(int adapters, bool dropDown)
{
    InventoryResult inventory;
    inventory.hostNameKnown = true;
    inventory.hostName = "bench-pc";
    inventory.dropDownSelectors = dropDown;
    inventory.adapterFound = true;
    for (int i = 0; i < adapters; ++i)
        inventory.adapters.push_back(Rows[i]);
    return inventory;
}

// The texts expected on screen when the given row is selected. Their order has to stay in step
// with Columns, because the tests compare this list with Shown position by position and
// typingChangesNothing indexes both with the same number.
QStringList RowTexts(int row)
{
    const AdapterRow &r = Rows[row];
    return {QString::fromStdString(r.macText),     QString::fromStdString(r.ipAddress),
            QString::fromStdString(r.ipMask),      QString::fromStdString(r.gateway),
            QString::fromStdString(r.description), QString::fromStdString(r.addressType)};
}

// The six columns of the adapter table in the order of RowTexts.
QList<QWidget *> Columns(const PcInformationPanel &panel)
{
    return {panel.MACComboBox,     panel.IPComboBox,      panel.SubnetComboBox,
            panel.GatewayComboBox, panel.AdapterComboBox, panel.DHCPComboBox};
}

// The two that pick an adapter, and the four that only show one.
QList<AdapterSelector *> Selectors(const PcInformationPanel &panel)
{
    // Both are combo boxes, so tests can watch their activated signal and their popup.
    return {panel.IPComboBox, panel.AdapterComboBox};
}

QList<AdapterField *> Fields(const PcInformationPanel &panel)
{
    return {panel.MACComboBox, panel.SubnetComboBox, panel.GatewayComboBox, panel.DHCPComboBox};
}

// Reads what the user sees now, in the order of Columns, so that one comparison with RowTexts(n)
// proves that all six columns stand on adapter n.
QStringList Shown(const PcInformationPanel &panel)
{
    QStringList texts;
    for (const QWidget *column : Columns(panel)) {
        // The columns are of two kinds: selectors are combo boxes and the rest are line edits. The
        // else branch uses its cast unchecked, so a column of a third kind must get a branch of
        // its own here.
        if (const auto *box = qobject_cast<const QComboBox *>(column))
            texts << box->currentText();
        else
            texts << qobject_cast<const QLineEdit *>(column)->text();
    }
    return texts;
}

// The popup has no state of its own to ask for; its list view is visible exactly while the popup
// is on screen.
bool PopupVisible(const QComboBox *box)
{
    return box->view()->isVisible();
}

// A main window stand-in holding the panel where the main window puts it.
struct Window
{
    // Owns the panel through Qt's parent link, so the raw pointer below needs no delete and is
    // valid as long as this Window lives.
    QWidget top;
    PcInformationPanel *panel = nullptr;

    Window()
    {
        top.resize(634, 486);
        panel = new PcInformationPanel(&top);
        // With the panel's size of 616 by 161 this ends at x = 624 and y = 465, inside the 634 by
        // 486 window, so mouse events reach all of it.
        panel->move(8, 304);
    }
    // Returns false when the window is not exposed or not activated in time. Callers wrap it in
    // QVERIFY themselves, because a QVERIFY in here would leave only this helper and let the test
    // run on.
    bool Show()
    {
        top.show();
        // Keyboard focus is given only inside the active window, so without this the focus checks
        // and the wait for activation could fail where no window manager activates windows.
        QApplication::setActiveWindow(&top);
        return QTest::qWaitForWindowExposed(&top) && QTest::qWaitForWindowActive(&top);
    }
};

} // namespace

// Qt Test runs the private slots one by one, and each test builds its own panel, so none depends
// on the order or the outcome of another. A slot whose name ends in _data only supplies rows to
// the test of the same name.
class TestPcPanel : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void titleAndFonts();
    void controlsFoundByName_data();
    void controlsFoundByName();
    void tabOrder();
    void oneAdapter();
    void pickWithMouse();
    void pickWithKeyboard();
    void programChangesDoNotLink();
    void keysChangeNothing_data();
    void keysChangeNothing();
    void typingChangesNothing();
    void wheelChangesNothing();
    void hostNameAndMemoReadOnly();
    void textsShownAsGiven();
};

void TestPcPanel::layout_data()
{
    // The column names and types must match the QFETCH lines in layout(); a mismatch shows up only
    // when the test runs, not when it compiles.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("label");

    QTest::newRow("HostNameEdit") << "HostNameEdit" << QRect(56, 40, 121, 21) << "HostName";
    QTest::newRow("PCMemo") << "PCMemo" << QRect(216, 52, 185, 37) << "Operating System";
    QTest::newRow("IPComboBox") << "IPComboBox" << QRect(432, 40, 121, 21) << "IP Address";
    QTest::newRow("SubnetComboBox") << "SubnetComboBox" << QRect(432, 80, 121, 21) << "Subnet Mask";
    QTest::newRow("MACComboBox") << "MACComboBox" << QRect(56, 80, 121, 21) << "MAC Address";
    QTest::newRow("DHCPComboBox") << "DHCPComboBox" << QRect(432, 120, 121, 21) << "Address Type";
    QTest::newRow("AdapterComboBox")
        << "AdapterComboBox" << QRect(216, 120, 185, 21) << "Adapter Description";
    QTest::newRow("GatewayComboBox") << "GatewayComboBox" << QRect(56, 120, 121, 21) << "Gateway";
}

void TestPcPanel::layout()
{
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(QString, label);

    PcInformationPanel panel;
    QCOMPARE(panel.size(), QSize(616, 161));
    // Maps the row's name to the member pointer. An unknown name yields a null pointer, which the
    // QVERIFY below turns into a failure instead of a crash.
    const QHash<QString, QWidget *> controls{
        {"HostNameEdit", panel.HostNameEdit},       {"PCMemo", panel.PCMemo},
        {"IPComboBox", panel.IPComboBox},           {"SubnetComboBox", panel.SubnetComboBox},
        {"MACComboBox", panel.MACComboBox},         {"DHCPComboBox", panel.DHCPComboBox},
        {"AdapterComboBox", panel.AdapterComboBox}, {"GatewayComboBox", panel.GatewayComboBox}};
    QWidget *widget = controls.value(control);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->accessibleName(), label);
    // TabFocus is tested as a bit, so a control that also takes focus by click passes; one that
    // takes it by click alone does not.
    QVERIFY(widget->focusPolicy() & Qt::TabFocus);

    // Its label: the one whose buddy it is, centred, standing just above it.
    const QList<QLabel *> labels = panel.findChildren<QLabel *>();
    // Searches by buddy rather than by name, so it proves the link itself, which is what ties a
    // label to its control.
    const auto found = std::find_if(labels.begin(), labels.end(),
                                    [&](const QLabel *l) { return l->buddy() == widget; });
    QVERIFY(found != labels.end());
    const QLabel *buddy = *found;
    QCOMPARE(buddy->text(), label);
    QCOMPARE(buddy->textFormat(), Qt::PlainText);
    QVERIFY(buddy->alignment() & Qt::AlignHCenter);
    QCOMPARE(buddy->geometry().left(), geometry.left());
    QCOMPARE(buddy->width(), geometry.width());
    QVERIFY(buddy->geometry().top() < geometry.top());
    // Together with the check above this leaves a band of 20 pixels: for a control at top 40 the
    // label's top may be anywhere from 20 to 39.
    QVERIFY(buddy->geometry().top() >= geometry.top() - 20);
}

void TestPcPanel::titleAndFonts()
{
    PcInformationPanel panel;
    QCOMPARE(panel.InfoLabel->text(), QStringLiteral("PC Information"));
    QCOMPARE(panel.InfoLabel->geometry(), QRect(241, 8, 136, 21));
    QVERIFY(panel.InfoLabel->alignment() & Qt::AlignHCenter);
    // QFontInfo reports the font that was really matched, not the one asked for, so the accepted
    // names include substitutes found on different systems.
    const QStringList sans{"Microsoft Sans Serif", "MS Sans Serif", "Liberation Sans",
                           "DejaVu Sans"};
    const QStringList serif{"Times New Roman", "Liberation Serif", "DejaVu Serif"};

    for (const QWidget *widget : std::initializer_list<const QWidget *>{
             panel.HostNameEdit, panel.PCMemo, panel.IPComboBox, panel.AdapterLabel}) {
        const QFontInfo info(widget->font());
        QCOMPARE(info.pixelSize(), 11);
        QVERIFY2(sans.contains(info.family()), qPrintable(info.family()));
    }
    const QFontInfo title(panel.InfoLabel->font());
    // The title is set apart by size and family only: 19 pixels and serif against 11 and sans
    // serif, neither bold nor italic.
    QCOMPARE(title.pixelSize(), 19);
    QVERIFY2(serif.contains(title.family()), qPrintable(title.family()));
    QVERIFY(!title.bold());
    QVERIFY(!title.italic());
}

void TestPcPanel::controlsFoundByName_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"InfoLabel", "HostNameLabel", "IPAddressLabel", "OSLabel", "AdapterMACAddressLabel",
          "IPSubnetLabel", "GatewayLabel", "AdapterLabel", "DHCPLabel", "HostNameEdit", "PCMemo",
          "IPComboBox", "SubnetComboBox", "MACComboBox", "DHCPComboBox", "AdapterComboBox",
          "GatewayComboBox"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Ties each object name to the public member of the same name, so that lookup by name and access
// by pointer lead to the same widget.
void TestPcPanel::controlsFoundByName()
{
    QFETCH(QString, name);
    PcInformationPanel panel;
    const QHash<QString, QWidget *> members{
        {"InfoLabel", panel.InfoLabel},
        {"HostNameLabel", panel.HostNameLabel},
        {"IPAddressLabel", panel.IPAddressLabel},
        {"OSLabel", panel.OSLabel},
        {"AdapterMACAddressLabel", panel.AdapterMACAddressLabel},
        {"IPSubnetLabel", panel.IPSubnetLabel},
        {"GatewayLabel", panel.GatewayLabel},
        {"AdapterLabel", panel.AdapterLabel},
        {"DHCPLabel", panel.DHCPLabel},
        {"HostNameEdit", panel.HostNameEdit},
        {"PCMemo", panel.PCMemo},
        {"IPComboBox", panel.IPComboBox},
        {"SubnetComboBox", panel.SubnetComboBox},
        {"MACComboBox", panel.MACComboBox},
        {"DHCPComboBox", panel.DHCPComboBox},
        {"AdapterComboBox", panel.AdapterComboBox},
        {"GatewayComboBox", panel.GatewayComboBox}};
    QWidget *member = members.value(name);
    QVERIFY(member);
    // Comparing whole lists catches three failures at once: no widget of that name, a second
    // widget sharing it, and a name given to the wrong widget. The search covers nested children
    // too.
    QCOMPARE(panel.findChildren<QWidget *>(name), QList<QWidget *>{member});
    QCOMPARE(panel.objectName(), QStringLiteral("PCPanel"));
}

void TestPcPanel::tabOrder()
{
    Window window;
    QVERIFY(window.Show());
    PcInformationPanel &panel = *window.panel;
    // Row by row as the panel reads: host name, system, address; MAC, mask; gateway, adapter,
    // address type.
    const QList<QWidget *> order{panel.HostNameEdit,    panel.PCMemo,         panel.IPComboBox,
                                 panel.MACComboBox,     panel.SubnetComboBox, panel.GatewayComboBox,
                                 panel.AdapterComboBox, panel.DHCPComboBox};

    // Gives the walk a fixed start, so that it does not depend on which widget the window focuses
    // when it opens.
    panel.HostNameEdit->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), panel.HostNameEdit);
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The key goes to whatever has focus now, as a real one would. When that is PCMemo, a text
        // edit, the step also proves that Tab moves on rather than being taken as text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order.at(i));
    }
    // The forward walk ended on the last control, index 7, so the way back starts at index 6 and
    // runs down to 0. The index must be signed, or the condition i >= 0 would never end the loop.
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), order.at(i));
    }
}

void TestPcPanel::oneAdapter()
{
    Window window;
    PcInformationPanel &panel = *window.panel;
    // Filled before the window is shown, with selectors that are not to drop down.
    panel.ShowInventory(Inventory(1, false));
    // Shown again, as a second start-up step would: the table is not doubled.
    panel.ShowInventory(Inventory(1, false));
    QVERIFY(window.Show());

    QCOMPARE(panel.HostNameEdit->text(), QStringLiteral("bench-pc"));
    QCOMPARE(Shown(panel), RowTexts(0));
    // The fields that pick nothing are text to a screen reader, not a list.
    for (AdapterField *field : Fields(panel)) {
        // Still one item after two calls to ShowInventory, so the second call replaced the first
        // one's rows instead of adding to them.
        QCOMPARE(field->count(), 1);
        QCOMPARE(field->currentIndex(), 0);
        QVERIFY(field->isReadOnly());
        // Asks for what a screen reader is given, which can differ from what the widget's own
        // properties say; hence the read-only state is checked again here.
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(field);
        QVERIFY(read != nullptr);
        QCOMPARE(read->role(), QAccessible::EditableText);
        QVERIFY(read->state().readOnly);
    }
    for (AdapterSelector *box : Selectors(panel)) {
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->currentIndex(), 0);
        QVERIFY(!box->IsDropDown());

        // Tries the ways to open a list in turn: the direct call, a click, and then Alt+Down, F4
        // and Space. The direct call matters because it does not depend on any event being
        // filtered out.
        box->showPopup();
        QVERIFY(!PopupVisible(box));
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!PopupVisible(box));
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(box, Qt::Key_F4);
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!PopupVisible(box));
    }
    // None of the attempts to open a list may have altered the texts either.
    QCOMPARE(Shown(panel), RowTexts(0));
}

void TestPcPanel::pickWithMouse()
{
    Window window;
    PcInformationPanel &panel = *window.panel;
    panel.ShowInventory(Inventory(2, true));
    QVERIFY(window.Show());
    QVERIFY(panel.IPComboBox->IsDropDown());
    QVERIFY(panel.AdapterComboBox->IsDropDown());
    QVERIFY(panel.SubnetComboBox->isReadOnly());
    QCOMPARE(Shown(panel), RowTexts(0));

    // Second adapter in the address list, then first adapter in the description list.
    for (const auto &[box, row] :
         {std::pair{panel.IPComboBox, 1}, std::pair{panel.AdapterComboBox, 0}}) {
        // activated is emitted for a user's pick and not for setCurrentIndex, so it tells the two
        // apart. A new spy in each pass starts again from zero.
        QSignalSpy picked(box, &QComboBox::activated);
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(PopupVisible(box));
        QAbstractItemView *view = box->view();
        // The popup is a window of its own, so it has to be exposed before mouse events are sent
        // into it.
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        // visualRect answers in viewport coordinates, so the move and the click below go to the
        // viewport and not to the view itself.
        const QPoint item = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseMove(view->viewport(), item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item);
        QTRY_VERIFY(!PopupVisible(box));
        // Exactly one signal per pick: a panel that moved the other boxes in a way that counted as
        // a pick could come back here and raise the count.
        QCOMPARE(picked.count(), 1);
        // The first pass goes from row 0 to row 1 and the second from row 1 back to row 0, so each
        // pick is a real change, and each starts from a different selector.
        QCOMPARE(Shown(panel), RowTexts(row));

        // Whatever is selected, item 0 stays the PC's own address and mask.
        QCOMPARE(panel.IPComboBox->itemText(0), QString::fromStdString(Rows[0].ipAddress));
        // Picking must move the current index and leave the items in place. Code that wrote the
        // picked text over item 0 would pass the check on the shown texts but fail here.
        QCOMPARE(panel.SubnetComboBox->itemText(0), QString::fromStdString(Rows[0].ipMask));
    }
}

// Needs three adapters, so that two key presses in the list land on the far end: 0 to 2 with Down,
// then 2 to 0 with Up.
void TestPcPanel::pickWithKeyboard()
{
    Window window;
    PcInformationPanel &panel = *window.panel;
    panel.ShowInventory(Inventory(3, true));
    QVERIFY(window.Show());

    // Through the description list: down to the third adapter, then back to the first.
    for (const auto &[moves, row] : {std::pair{Qt::Key_Down, 2}, std::pair{Qt::Key_Up, 0}}) {
        panel.AdapterComboBox->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), panel.AdapterComboBox);
        QTest::keyClick(panel.AdapterComboBox, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(PopupVisible(panel.AdapterComboBox));
        // Opening the list changes nothing yet.
        QCOMPARE(Shown(panel), RowTexts(row == 2 ? 0 : 2));
        QAbstractItemView *view = panel.AdapterComboBox->view();
        // Sent to the list and not to the box, since an open popup is what receives the keys.
        QTest::keyClick(view, moves);
        QTest::keyClick(view, moves);
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!PopupVisible(panel.AdapterComboBox));
        QCOMPARE(Shown(panel), RowTexts(row));
    }

    // F4 opens the address list; Escape closes it without a pick.
    QTest::keyClick(panel.IPComboBox, Qt::Key_F4);
    QTRY_VERIFY(PopupVisible(panel.IPComboBox));
    // Moves the highlight to the second address first, so that Escape has something to discard;
    // the texts must still be those of row 0.
    QTest::keyClick(panel.IPComboBox->view(), Qt::Key_Down);
    QTest::keyClick(panel.IPComboBox->view(), Qt::Key_Escape);
    QTRY_VERIFY(!PopupVisible(panel.IPComboBox));
    QCOMPARE(Shown(panel), RowTexts(0));
}

// Calls setCurrentIndex without the panel's own slots, so nothing carries the change to the other
// boxes. The window is never shown, because no event or focus is involved.
void TestPcPanel::programChangesDoNotLink()
{
    // Only the user's pick links the boxes: indexes set by the program stay where they are put.
    PcInformationPanel panel;
    panel.ShowInventory(Inventory(2, true));
    panel.IPComboBox->setCurrentIndex(1);
    QCOMPARE(panel.AdapterComboBox->currentIndex(), 0);
    panel.AdapterComboBox->setCurrentIndex(1);
    panel.IPComboBox->setCurrentIndex(0);
    // Set to 1 just before, while the address box went back to 0. The two selectors now disagree,
    // which shows that neither follows the other in either direction.
    QCOMPARE(panel.AdapterComboBox->currentIndex(), 1);
    for (const AdapterField *field : Fields(panel))
        QCOMPARE(field->currentIndex(), 0);
}

void TestPcPanel::keysChangeNothing_data()
{
    // Key and modifiers travel as plain integers and are cast back to their Qt types where
    // keyClick is called.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Up", Qt::Key_Up, {}},
        {"Down", Qt::Key_Down, {}},
        {"Left", Qt::Key_Left, {}},
        {"Right", Qt::Key_Right, {}},
        {"Home", Qt::Key_Home, {}},
        {"End", Qt::Key_End, {}},
        {"PageUp", Qt::Key_PageUp, {}},
        {"PageDown", Qt::Key_PageDown, {}},
        {"Delete", Qt::Key_Delete, {}},
        {"Backspace", Qt::Key_Backspace, {}},
        {"Space", Qt::Key_Space, {}},
        {"Return", Qt::Key_Return, {}},
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
        {"Alt+Up", Qt::Key_Up, Qt::AltModifier},
        {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier},
        {"keypad Up", Qt::Key_Up, Qt::KeypadModifier},
    };
    for (const auto &k : keys)
        QTest::newRow(k.name) << int(k.key) << int(k.modifiers);
}

// Sends one key from the table to each of the six columns in turn. The keys that may open a list,
// Alt+Down and F4, are not in the table; pickWithKeyboard covers them.
void TestPcPanel::keysChangeNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    Window window;
    PcInformationPanel &panel = *window.panel;
    panel.ShowInventory(Inventory(3, true));
    QVERIFY(window.Show());
    // From the middle adapter, so that every one of these keys would move a plain combo box.
    panel.IPComboBox->setCurrentIndex(1);
    // setCurrentIndex moves the address box alone, as programChangesDoNotLink shows. This call
    // brings the other columns to the same row, and the comparison below confirms the starting
    // point.
    panel.IPAddressSelect();
    QCOMPARE(Shown(panel), RowTexts(1));

    for (AdapterSelector *box : Selectors(panel)) {
        QSignalSpy activated(box, &QComboBox::activated);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY2(!PopupVisible(box), qPrintable(box->accessibleName()));
        // Picking the row already selected would leave the texts as they were, so the signal is
        // counted as well.
        QCOMPARE(activated.count(), 0);
        // The number of items is checked too, because a key such as Return or Delete could
        // otherwise add or remove an entry without changing the shown text.
        QCOMPARE(box->count(), 3);
    }
    for (AdapterField *field : Fields(panel)) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(field->count(), 3);
    }
    QCOMPARE(Shown(panel), RowTexts(1));
    QCOMPARE(panel.IPComboBox->itemText(0), QString::fromStdString(Rows[0].ipAddress));
    QCOMPARE(panel.SubnetComboBox->itemText(0), QString::fromStdString(Rows[0].ipMask));
}

void TestPcPanel::typingChangesNothing()
{
    Window window;
    PcInformationPanel &panel = *window.panel;
    panel.ShowInventory(Inventory(3, true));
    QVERIFY(window.Show());
    // Reaches the middle adapter through the description box this time, with AdapterChange
    // carrying the index to the other columns.
    panel.AdapterComboBox->setCurrentIndex(1);
    panel.AdapterChange();

    const QList<QWidget *> columns = Columns(panel);
    for (qsizetype b = 0; b < columns.size(); ++b) {
        QWidget *column = columns.at(b);
        auto *box = qobject_cast<QComboBox *>(column);
        // Only a combo box has the activated signal, so for a line edit this stays empty. It is
        // built in place because a QSignalSpy cannot be copied in.
        std::optional<QSignalSpy> activated;
        if (box != nullptr)
            activated.emplace(box, &QComboBox::activated);
        column->setFocus(Qt::TabFocusReason);
        // The opening characters of the other adapters' texts, typed and composed.
        for (int row : {0, 2}) {
            const QString other = RowTexts(row).at(b);
            // For the description column, standing on "Wireless adapter", this types "Eth" and
            // then "Blu", the openings of the two other rows.
            QTest::keyClicks(column, other.left(3));
            QInputMethodEvent composed;
            // Text from an input method arrives as a commit string and not as key presses, so it
            // takes another way into the widget and has to be tried separately.
            composed.setCommitString(other.left(1));
            QApplication::sendEvent(column, &composed);
        }
        // An empty spy means the column is a line edit and passes here; its text is covered by the
        // comparison after the loop.
        QVERIFY(!activated || activated->count() == 0);
        QVERIFY(box == nullptr || !PopupVisible(box));
    }
    QCOMPARE(Shown(panel), RowTexts(1));
}

void TestPcPanel::wheelChangesNothing()
{
    Window window;
    PcInformationPanel &panel = *window.panel;
    panel.ShowInventory(Inventory(3, true));
    QVERIFY(window.Show());
    // The middle row leaves room both ways, so a turn of the wheel in either direction could move
    // to another adapter.
    panel.IPComboBox->setCurrentIndex(1);
    panel.IPAddressSelect();

    for (QWidget *box : Columns(panel)) {
        // 120 is one notch of an ordinary wheel, in eighths of a degree; the sign gives the
        // direction.
        for (int delta : {120, -120}) {
            const QPointF inside(box->rect().center());
            QWheelEvent wheel(inside, box->mapToGlobal(inside), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
            // Compared after every single event. Checked only after both, a step up followed by a
            // step down would cancel out and go unnoticed.
            QCOMPARE(Shown(panel), RowTexts(1));
        }
    }
}

void TestPcPanel::hostNameAndMemoReadOnly()
{
    Window window;
    PcInformationPanel &panel = *window.panel;
    panel.ShowInventory(Inventory(1, false));
    panel.ShowOperatingSystem({"Debian GNU/Linux 12", "Linux 6.1.0-18-amd64"});
    QVERIFY(window.Show());
    QVERIFY(panel.HostNameEdit->isReadOnly());
    QVERIFY(panel.PCMemo->isReadOnly());
    // Taken before any input, so the final check is against what the panel itself wrote.
    const QString memo = panel.PCMemo->toPlainText();
    // Gives the Paste below something to insert; with an empty clipboard it would prove nothing.
    // This replaces whatever the clipboard held.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));

    for (QWidget *widget : std::initializer_list<QWidget *>{panel.HostNameEdit, panel.PCMemo}) {
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(widget, QStringLiteral("typed"));
        // The cursor is moved before each deletion so that there is a character to lose: End
        // before Backspace, Home before Delete.
        QTest::keyClick(widget, Qt::Key_End);
        QTest::keyClick(widget, Qt::Key_Backspace);
        QTest::keyClick(widget, Qt::Key_Home);
        QTest::keyClick(widget, Qt::Key_Delete);
        QTest::keyClick(widget, Qt::Key_Return);
        QTest::keySequence(widget, QKeySequence::Paste);
        // Cut does nothing without a selection, so everything is selected first.
        QTest::keySequence(widget, QKeySequence::SelectAll);
        QTest::keySequence(widget, QKeySequence::Cut);
    }
    QCOMPARE(panel.HostNameEdit->text(), QStringLiteral("bench-pc"));
    QCOMPARE(panel.PCMemo->toPlainText(), memo);
}

void TestPcPanel::textsShownAsGiven()
{
    PcInformationPanel panel;
    panel.ShowOperatingSystem({"Debian GNU/Linux 12", "Linux 6.1.0-18-amd64"});
    QCOMPARE(panel.PCMemo->toPlainText(),
             QStringLiteral("Debian GNU/Linux 12\nLinux 6.1.0-18-amd64"));
    // Two blocks show that each entry became a line of its own, rather than one long line that
    // wraps.
    QCOMPARE(panel.PCMemo->document()->blockCount(), 2);

    // An empty line stays a line; text that looks like markup is shown as written.
    PcInformationPanel other;
    other.ShowOperatingSystem({"", "<b>Linux</b> 6.1"});
    // The first entry is empty and still counts as a block, so the text begins with a line break
    // and the system's second line stays second.
    QCOMPARE(other.PCMemo->document()->blockCount(), 2);
    QCOMPARE(other.PCMemo->toPlainText(), QStringLiteral("\n<b>Linux</b> 6.1"));

    PcInformationPanel none;
    none.ShowOperatingSystem({});
    QCOMPARE(none.PCMemo->toPlainText(), QString());

    // An unknown host name leaves the edit empty.
    InventoryResult inventory = Inventory(1, false);
    // Only the flag is cleared; hostName still holds "bench-pc". The edit must therefore go by the
    // flag and not by whether the name is empty.
    inventory.hostNameKnown = false;
    none.ShowInventory(inventory);
    QCOMPARE(none.HostNameEdit->text(), QString());
}

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPcPanel)
#include "tst_pcpanel.moc"
