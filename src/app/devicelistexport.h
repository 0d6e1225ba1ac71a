#pragma once
// The device table's rows leaving the window: the whole list saved as CSV through the writer the
// command line uses, and one row as tab-separated text for the clipboard. GUI thread only.

#include <QByteArray>
#include <QString>

class QWidget;

namespace zendrika {

class DeviceTable;

// The header and every row, columns as the table shows them, in UTF-8.
QByteArray DeviceTableCsv(const DeviceTable &table);
// IP address, MAC address, mask and host name of the row, joined by tabs. A tab or line end in
// a host name becomes a blank, so that the text stays one row of four fields.
QString DeviceTableRowText(const DeviceTable &table, int row);

// Asks where to save, then writes the whole list or nothing: a path that cannot be written
// gives one message box and leaves the table and any earlier file as they were. True when saved.
bool SaveDeviceList(QWidget *parent, const DeviceTable &table);

} // namespace zendrika
