#include "app/devices/tablecontrols.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <array>
#include <utility>

#include "app/devices/devicemodel.h"
#include "app/devices/devicetable.h"

namespace zendrika {

namespace {

// The controls are built by free functions: their texts share one translation context.
QString Tr(const char *text)
{
    return QCoreApplication::translate("TableControls", text);
}

} // namespace

QMenu *AddViewMenu(QMenuBar *bar, QAction *before, DeviceTable *table, QLineEdit *filter)
{
    auto *view = new QMenu(Tr(QT_TRANSLATE_NOOP("TableControls", "&View")), bar);
    bar->insertMenu(before, view);
    view->setObjectName(QStringLiteral("View1"));
    QMenu *sortBy = view->addMenu(Tr(QT_TRANSLATE_NOOP("TableControls", "&Sort By")));
    sortBy->setObjectName(QStringLiteral("SortBy1"));
    struct Item
    {
        DeviceSortKey key;
        const char *caption;
        const char *name;
    };
    const std::array<Item, 5> items = {{
        {DeviceSortKey::Address, QT_TRANSLATE_NOOP("TableControls", "&IP Address"),
         "SortByAddress1"},
        {DeviceSortKey::Mac, QT_TRANSLATE_NOOP("TableControls", "&MAC Address"), "SortByMac1"},
        {DeviceSortKey::Mask, QT_TRANSLATE_NOOP("TableControls", "&Subnet Mask"), "SortByMask1"},
        {DeviceSortKey::HostName, QT_TRANSLATE_NOOP("TableControls", "&Host Name"),
         "SortByHostName1"},
        {DeviceSortKey::Arrival, QT_TRANSLATE_NOOP("TableControls", "&Order of Arrival"),
         "SortByArrival1"},
    }};
    auto *group = new QActionGroup(sortBy);
    group->setExclusive(true);
    std::array<QAction *, 5> actions{};
    for (std::size_t k = 0; k < items.size(); ++k) {
        const DeviceSortKey key = items[k].key;
        QAction *action = sortBy->addAction(Tr(items[k].caption));
        action->setObjectName(QString::fromLatin1(items[k].name));
        action->setCheckable(true);
        action->setChecked(key == table->SortKey());
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, table,
                         [table, key] { table->SortBy(key, Qt::AscendingOrder); });
        actions[k] = action;
    }
    QObject::connect(table, &DeviceTable::SortChanged, sortBy, [items, actions](DeviceSortKey key) {
        for (std::size_t k = 0; k < items.size(); ++k)
            actions[k]->setChecked(items[k].key == key);
    });
    view->addSeparator();
    QAction *find = view->addAction(Tr(QT_TRANSLATE_NOOP("TableControls", "&Filter")));
    find->setObjectName(QStringLiteral("Filter1"));
    find->setShortcut(QKeySequence::Find);
    QObject::connect(find, &QAction::triggered, filter, [filter] {
        filter->setFocus(Qt::ShortcutFocusReason);
        filter->selectAll();
    });
    return view;
}

QLineEdit *AddFilterField(QWidget *parent, DeviceTable *table)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("FilterEdit"));
    field->setAccessibleName(Tr(QT_TRANSLATE_NOOP("TableControls", "Filter")));
    field->setAccessibleDescription(Tr(QT_TRANSLATE_NOOP(
        "TableControls", "Shows the rows that contain the text, the addresses in a subnet "
                         "such as 10.9.0.0/24, or the unconfigured devices")));
    field->setPlaceholderText(Tr(QT_TRANSLATE_NOOP("TableControls", "Filter (Ctrl+F)")));
    //: %1 is the word for the unconfigured devices.
    field->setToolTip(Tr(QT_TRANSLATE_NOOP("TableControls",
                                           "Text, a subnet such as 10.9.0.0/24, or \"%1\" for the "
                                           "devices that report 0.0.0.0"))
                          .arg(UnconfiguredFilterWords().value(0)));
    field->setClearButtonEnabled(true);
    QObject::connect(field, &QLineEdit::textChanged, table, &DeviceTable::SetFilter);
    auto *clear = new QShortcut(QKeySequence(Qt::Key_Escape), field, field, &QLineEdit::clear,
                                Qt::WidgetShortcut);
    clear->setObjectName(QStringLiteral("FilterClear"));
    return field;
}

QString ShownCountText(int shown, int total)
{
    // Counted in the number shown, which the words agree with ("2 affichés sur 6").
    return QCoreApplication::translate("TableControls", "%Ln of %L1 shown", nullptr, shown)
        .arg(total);
}

QLabel *AddShownCount(QStatusBar *status, DeviceTable *table)
{
    auto *count = new QLabel(status);
    count->setObjectName(QStringLiteral("ShownCount"));
    count->hide();
    status->addPermanentWidget(count);
    QObject::connect(table, &DeviceTable::ShownChanged, count, [table, count] {
        const int total = static_cast<int>(table->Rows().size());
        const int shown = table->RowCount();
        count->setText(ShownCountText(shown, total));
        // As the status text does: a screen reader reads the count as what the label says.
        count->setAccessibleName(count->text());
        count->setVisible(shown != total);
    });
    return count;
}

} // namespace zendrika
