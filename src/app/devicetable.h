#pragma once
// The device table: the devices of the current search as records (with the adapter each answered
// on), rendered into four index-aligned lists (address, MAC, mask, host name) under one fixed
// column header, row i of each describing record i. Whatever reads a device (Edit, Copy, Save
// List) reads the record, never a list's text. Every change made here (append, empty, select)
// happens in one step on the GUI thread, so the records and the lists always have the same
// length when a handler looks at them. GUI thread only; a child of the main window.

#include <QFrame>
#include <QString>
#include <initializer_list>
#include <vector>

#include "commission/exchange.h"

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
    static constexpr int MaxRows = static_cast<int>(MaxListedDevices);

    // A device as a row: MAC as colon-separated pairs, dotted address and mask, the host name as
    // the single-byte characters the device sent. The adapter's name, when known, is the row's
    // tooltip and accessible description ("on lab0"). False, and nothing appended, when the
    // table is full.
    bool AppendRow(const ListedDevice &device, const QString &adapterName = QString());
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // The device of that row; nullptr when there is no such row.
    const ListedDevice *Row(int row) const;
    const std::vector<ListedDevice> &Rows() const { return m_rows; }
    // Empties the records and the address, MAC, mask and host-name lists, in that order.
    void Clear();
    // Draws every row of that device as warned (dark red text) and appends the warning to the
    // row's tooltip and accessible description; an empty warning takes the mark off. Clear()
    // drops every mark.
    void MarkDevice(const MacAddress &mac, const QString &warning);
    // Selects the row in each list given, in that order; a list without that row stays as it is.
    void SelectRow(int row, std::initializer_list<QListWidget *> lists);
    // The rows selected in the list that holds the window's focus, and its current row, copied
    // to the other three.
    void CopyFocusedSelection();
    // The rows selected, in their order.
    std::vector<int> SelectedRows() const;
    // The row the keyboard and the last click are on, when it is selected; -1 otherwise.
    int CurrentRow() const;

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

    std::vector<ListedDevice> m_rows;
    QStandardItemModel *m_headerModel = nullptr;
    // Set while this class changes the lists itself: QListWidget reports those changes through
    // the same signals as the user's.
    bool m_changing = false;
};

} // namespace zendrika
