#pragma once
// The controls around the device table that choose what it shows: the View menu (Sort By and
// the way to the filter), the filter field and the count of rows shown on the status line. Each
// is built over a table and kept in step with it; GUI thread only, parented to the widgets given.

#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QMenu;
class QStatusBar;
class QWidget;

namespace zendrika {

class DeviceTable;

// "View", placed before that menu: "Sort By" with "IP Address", "MAC Address", "Subnet Mask", "Host
// Name" and "Order of Arrival" (radio items that follow the table's order, also when a caption is
// clicked), then "Filter" (Ctrl+F), which puts the focus into the field.
QMenu *AddViewMenu(QMenuBar *bar, QAction *before, DeviceTable *table, QLineEdit *filter);

// The filter field (accessible name "Filter"): the table shows what its text keeps as it is
// typed; Esc empties it.
QLineEdit *AddFilterField(QWidget *parent, DeviceTable *table);

// "2 of 6 shown" at the status line's end while the filter hides rows; hidden otherwise, so the
// line reads as without a filter.
QLabel *AddShownCount(QStatusBar *status, DeviceTable *table);

// The count's text.
QString ShownCountText(int shown, int total);

} // namespace zendrika
