#pragma once
// The device table's rows and the order and filter they are shown in. DeviceModel holds the
// devices of the current search in their order of arrival, with the adapter each answered on and
// any warning on it, as four columns (address, MAC, mask, host name); cell texts are made when a
// view asks, so a full table costs little more than its records. DeviceShownRows sorts and
// filters them for the views by the rules in commission/devicesort.h and devicefilter.h. Both
// GUI thread only; owned by the device table.

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "commission/devicefilter.h"
#include "commission/devicesort.h"
#include "commission/exchange.h"

namespace zendrika {

// The window language's words the filter takes for the devices that report 0.0.0.0, beside
// "unconfigured"; the first is the one the filter field names.
QStringList UnconfiguredFilterWords();

class DeviceModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        AddressColumn,
        MacColumn,
        MaskColumn,
        HostNameColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // What the site record says of a row's device: RecordMarkRole holds a record::Mark as int
    // (new, changed or neither), MissingRole whether it stopped answering while watched.
    enum Role
    {
        RecordMarkRole = Qt::UserRole + 1,
        MissingRole
    };

    // Display: the cell's text. Tooltip and accessible description: "on lab0", the row's
    // warning and what the record says, one a line. Foreground: dark red while the device is
    // marked, grey while it does not answer. Font: bold for a device new to the record.
    QVariant data(const QModelIndex &index, int role) const override;

    void Append(const ListedDevice &device, const QString &adapterName);
    // Drops every row and every mark.
    void Clear();
    // Marks every row of that device, now and arriving later, until Clear or an empty warning.
    void Mark(const MacAddress &mac, const QString &warning);

    // What the record says of that device, with the tooltip line that explains it ("first seen
    // ...", "was 10.9.0.5 until ..."); Neither takes it off. Kept until Clear.
    void SetRecordMark(const MacAddress &mac, int mark, const QString &why);
    // Greys every row of that device, with "not answering since ..." as its line; an empty text
    // shows it normally again.
    void SetMissing(const MacAddress &mac, const QString &since);
    // The first row of that device, or -1.
    int RowOf(const MacAddress &mac) const;
    // The row takes what the device answers now (a watch keeps rows between rounds).
    void Replace(int row, const ListedDevice &device, const QString &adapterName);
    // Drops every row of those devices and what is marked on them (a watch forgot them).
    void Forget(const std::vector<MacAddress> &macs);
    // How many devices carry that mark, and how many do not answer.
    std::size_t CountMarked(int mark) const;
    std::size_t CountMissing() const { return m_missing.size(); }

    const std::vector<ListedDevice> &Devices() const { return m_devices; }
    const ListedDevice &Device(int row) const { return m_devices[static_cast<std::size_t>(row)]; }
    // HostNameSortKey of the row's name, made as it arrived.
    const std::string &NameKey(int row) const { return m_nameKeys[static_cast<std::size_t>(row)]; }

private:
    QString Where(int row) const;
    QString Text(int row, int column) const;
    std::uint16_t AdapterOf(const QString &adapterName);
    void RowsChanged(const MacAddress &mac, const QList<int> &roles);

    struct RecordMark
    {
        int mark = 0;
        QString why;
    };

    std::vector<ListedDevice> m_devices;
    // Per row an index into m_adapterNames: a search reaches a handful of adapters.
    std::vector<std::uint16_t> m_adapterOf;
    std::vector<std::string> m_nameKeys;
    QStringList m_adapterNames;
    std::map<MacAddress, QString> m_marks;
    std::map<MacAddress, RecordMark> m_recordMarks;
    std::map<MacAddress, QString> m_missing;
    // The rows of each MAC and the devices with each record mark, kept as rows arrive and marks
    // change: a mark is set for every row listed, so neither may cost a walk over the table.
    std::map<MacAddress, std::vector<int>> m_rowsOf;
    std::map<int, std::size_t> m_markCounts;
};

class DeviceShownRows final : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit DeviceShownRows(DeviceModel *devices, QObject *parent = nullptr);

    // Arrival shows the devices as they came; any other key sorts by it, Qt::DescendingOrder
    // reversed. Equal keys keep their order of arrival.
    void SortBy(DeviceSortKey key, Qt::SortOrder order);
    DeviceSortKey Key() const { return m_key; }
    // The filter field's text.
    void Filter(const QString &typed);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const DeviceModel *m_devices;
    DeviceSortKey m_key = DeviceSortKey::Arrival;
    DeviceFilter m_filter;
};

} // namespace zendrika
