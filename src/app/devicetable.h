#pragma once
// The device table: four index-aligned lists (address, MAC, mask, host name) under one fixed
// column header, row i of each describing the same device. The rows live in the lists; every
// change made here (append, empty, select) happens in one step on the GUI thread, so the lists
// always have the same length when a handler looks at them. GUI thread only; a child of the
// main window.

#include <QFrame>
#include <QString>
#include <initializer_list>

#include "net/socketops.h"
#include "protocol/datagram.h"

class QHeaderView;
class QListWidget;
class QScrollArea;
class QStandardItemModel;

namespace zendrika {

class DeviceTable : public QFrame
{
    Q_OBJECT
public:
    explicit DeviceTable(QWidget *parent = nullptr);

    // More rows than any broadcast domain holds devices; a full table takes no further row until
    // it is emptied.
    static constexpr int MaxRows = 65536;

    // A search reply's device as a row: MAC as colon-separated pairs, dotted address and mask,
    // the host name as the single-byte characters the device sent. The row keeps the adapter the
    // reply came in on; its name, when known, is the row's tooltip and accessible description
    // ("on lab0"). False, and nothing appended, when the table is full.
    bool AppendRow(const DeviceRecord &device, InterfaceIndex adapter = 0,
                   const QString &adapterName = QString());
    // The adapter row's reply came in on; 0 when not known or there is no such row.
    InterfaceIndex RowAdapter(int row) const;
    bool AppendRow(const QString &mac, const QString &address, const QString &mask,
                   const QString &hostName, InterfaceIndex adapter = 0,
                   const QString &adapterName = QString());
    // Empties the address, MAC, mask and host-name lists, in that order.
    void Clear();
    // Selects the row in each list given, in that order; a list without that row stays as it is.
    void SelectRow(int row, std::initializer_list<QListWidget *> lists);
    // The row selected in the list that holds the window's focus, copied to the other three.
    void CopyFocusedSelection();

    QHeaderView *HeaderControl1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QListWidget *IPListBox = nullptr;
    QListWidget *MACListBox = nullptr;
    QListWidget *SubNetListBox = nullptr;
    QListWidget *HostNameListBox = nullptr;

signals:
    // The user changed or pressed the selection of a list; never raised by the changes above.
    void UserSelectionChanged();
    // A double click with the left button anywhere in one of the lists.
    void RowDoubleClicked();

private:
    QListWidget *MakeList(const QString &header, int left);
    void ProgrammaticSelect(QListWidget *list, int row);

    QStandardItemModel *m_headerModel = nullptr;
    // Set while this class changes the lists itself: QListWidget reports those changes through
    // the same signals as the user's.
    bool m_changing = false;
};

} // namespace zendrika
