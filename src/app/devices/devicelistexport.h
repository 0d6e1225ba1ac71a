#pragma once
// The devices of the table leaving the window: the whole list saved as CSV through the row writer
// the command line uses, and one device as tab-separated text for the clipboard. Works on the
// table's records, not on what its lists show. GUI thread only.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "commission/exchange.h"

class QIODevice;
class QWidget;

namespace zendrika {

// The header and every device: IP address, MAC address, mask and host name, in UTF-8.
QByteArray DeviceListCsv(const std::vector<ListedDevice> &devices);
// The same four fields of one device joined by tabs. A tab or line end in a host name becomes a
// blank, so that the text stays one row of four fields.
QString DeviceRowText(const ListedDevice &device);

// Asks where to save, then writes the whole list or nothing: a path that cannot be written
// gives one message box and leaves any earlier file as it was. True when saved.
bool SaveDeviceList(QWidget *parent, const std::vector<ListedDevice> &devices);
// The same for any CSV text already written: asks under the caption, then writes all or nothing.
bool SaveListFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                  const QByteArray &csv);
// The same for a list written as it is read: `write` fills the file and says whether all of it
// went in; the file replaces an earlier one only then.
bool SaveListFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                  const std::function<bool(QIODevice &)> &write);

} // namespace zendrika
