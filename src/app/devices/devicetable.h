#pragma once
// The device table: one model of the devices of the current search (with the adapter each
// answered on) shown as four lists side by side (address, MAC, mask, host name) under one column
// header. The lists share one selection and one scroll position, so a row is chosen, and
// scrolled, in all four at once. The rows are shown sorted and filtered as the user chose; row
// numbers here (Row, RowCount, SelectedRows, CurrentRow, SelectRow) count the rows as shown,
// while Rows holds every device in its order of arrival. Whatever reads a device (Edit, Copy,
// Save List) reads its record, never a list's text. GUI thread only; a child of the main window.

#include <QFrame>
#include <QString>
#include <initializer_list>
#include <vector>

#include "commission/devicesort.h"
#include "commission/exchange.h"

class QHeaderView;
class QItemSelectionModel;
class QListView;
class QScrollArea;
class QStandardItemModel;

namespace zendrika {

class DeviceModel;
class DeviceShownRows;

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
    // tooltip and accessible description ("on lab0"). The row lands where the order puts it,
    // and is shown if the filter keeps it. False, and nothing appended, when the table is full.
    bool AppendRow(const ListedDevice &device, const QString &adapterName = QString());
    // A device heard again while the rows are kept between searches: its row takes what it
    // answers now; one not listed yet is appended as above.
    bool RefreshRow(const ListedDevice &device, const QString &adapterName = QString());
    // Drops the rows of those devices (a watch forgot them); the other rows stay selected.
    void ForgetDevices(const std::vector<MacAddress> &macs);
    // The rows as the model holds them, with what the site record says of each.
    DeviceModel *Model() const { return m_devices; }
    // The rows shown.
    int RowCount() const;
    // The device of that row as shown; nullptr when there is no such row.
    const ListedDevice *Row(int row) const;
    // Every device of the search, shown or not, in its order of arrival.
    const std::vector<ListedDevice> &Rows() const;
    // The devices shown, in the order shown.
    std::vector<ListedDevice> ShownRows() const;
    // Empties the table and drops every mark; the order and the filter stay.
    void Clear();
    // Selects that row alone (in all four lists, as they share the selection) and scrolls the
    // lists given to it; nothing happens for a row not shown.
    void SelectRow(int row, std::initializer_list<QListView *> lists);
    // The rows selected, in the order shown.
    std::vector<int> SelectedRows() const;
    // Selects the device's row in every list and shows it; false when no row shows it.
    bool SelectDevice(const MacAddress &mac);
    // The row the keyboard and the last click are on, when it is selected; -1 otherwise.
    int CurrentRow() const;
    // Draws every row of that device as warned (dark red text) and appends the warning to the
    // row's tooltip and accessible description; an empty warning takes the mark off. Clear()
    // drops every mark.
    void MarkDevice(const MacAddress &mac, const QString &warning);

    // Sorts the rows by that key (Arrival: as they came); the selected devices stay selected.
    void SortBy(DeviceSortKey key, Qt::SortOrder order = Qt::AscendingOrder);
    DeviceSortKey SortKey() const;
    Qt::SortOrder SortOrder() const;
    // Shows only the rows the filter field's text keeps (commission/devicefilter.h).
    void SetFilter(const QString &typed);

    QHeaderView *HeaderControl1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QListView *IPListBox = nullptr;
    QListView *MACListBox = nullptr;
    QListView *SubNetListBox = nullptr;
    QListView *HostNameListBox = nullptr;

signals:
    // The user changed or pressed the selection of a list; never raised by the changes above.
    void UserSelectionChanged();
    // A double click with the left button anywhere in one of the lists, or Return or Enter on a
    // selected row.
    void RowDoubleClicked();
    // The order changed, by SortBy or a click on a caption.
    void SortChanged(DeviceSortKey key, Qt::SortOrder order);
    // The rows shown or their number changed: a row arrived, the table was emptied, the filter
    // or the order changed.
    void ShownChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QListView *MakeList(const QString &header, int left, int column);
    void BuildHeader(const QStringList &headers);
    void CaptionClicked(int column);
    void ScrollToCurrent();

    DeviceModel *m_devices = nullptr;
    DeviceShownRows *m_shown = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    QStandardItemModel *m_headerModel = nullptr;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    // Set while this class changes the rows or the selection itself: the selection model reports
    // those changes through the same signals as the user's.
    bool m_changing = false;
};

} // namespace zendrika
