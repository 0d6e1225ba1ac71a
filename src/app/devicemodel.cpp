/*
 * Holds the found devices as a table model and presents them sorted and filtered through a proxy.
 * DeviceModel keeps rows in order of arrival in parallel vectors for device, adapter and host name
 * key, with warnings kept apart by MAC address. DeviceShownRows compares and filters on the
 * records themselves, not on the displayed text. Append, Clear and Mark announce their changes,
 * which is how the proxy and its views keep up.
 */
#include "app/devicemodel.h"

#include <QColor>
#include <QCoreApplication>

#include "protocol/textforms.h"

namespace zendrika {

// Translated afresh at each call, so a change of language takes effect at the next filtering. A
// translation "a|b" gives two words, and a stray "|" adds no empty one.
QStringList UnconfiguredFilterWords()
{
    //: Typed into the filter, keeps the devices that report 0.0.0.0; the English word is taken
    //: as well. In small letters, as a technician would type it; several separated by "|", the
    //: first named in the filter's tooltip (the status line's word among them).
    return QCoreApplication::translate("TableControls", "unconfigured")
        .split(QLatin1Char('|'), Qt::SkipEmptyParts);
}
namespace {

const QColor WarnedText(0x8B, 0x00, 0x00);
// Used by DeviceShownRows::Filter: 64 returning rows are still inserted run by run, 65 cause a
// rebuild.
constexpr std::size_t ReturningRowsWorthARebuild = 64;

// The order of arrival belongs to no column and gives -1.
int ColumnOf(DeviceSortKey key)
{
    switch (key) {
    case DeviceSortKey::Address:
        return DeviceModel::AddressColumn;
    case DeviceSortKey::Mac:
        return DeviceModel::MacColumn;
    case DeviceSortKey::Mask:
        return DeviceModel::MaskColumn;
    case DeviceSortKey::HostName:
        return DeviceModel::HostNameColumn;
    case DeviceSortKey::Arrival:
        break;
    }
    return -1;
}

} // namespace

int DeviceModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_devices.size());
}

int DeviceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The row must exist. Every column after the first three gives the host name, whose bytes are read
// as Latin-1: each byte becomes one character and none is rejected.
QString DeviceModel::Text(int row, int column) const
{
    const DeviceRecord &record = Device(row).record;
    switch (column) {
    case AddressColumn:
        return QString::fromStdString(DottedDecimalText(record.address));
    case MacColumn:
        return QString::fromStdString(DeviceMacText(record.mac));
    case MaskColumn:
        return QString::fromStdString(DottedDecimalText(record.mask));
    default:
        return QString::fromLatin1(record.hostName.data(),
                                   static_cast<qsizetype>(record.hostName.size()));
    }
}

// One line for the adapter and one for the warning, either of which may be absent: adapter "eth0"
// with a warning gives "on eth0", a line break, then the warning. With neither, the text is empty
// and data() reports no tooltip.
QString DeviceModel::Where(int row) const
{
    const QString &adapter = m_adapterNames[m_adapterOf[static_cast<std::size_t>(row)]];
    QString where = adapter.isEmpty() ? QString() : tr("on %1").arg(adapter);
    if (!m_marks.empty()) {
        if (const auto mark = m_marks.find(Device(row).record.mac); mark != m_marks.end())
            where += (where.isEmpty() ? QString() : QStringLiteral("\n")) + mark->second;
    }
    return where;
}

QVariant DeviceModel::data(const QModelIndex &index, int role) const
{
    // Turns away indexes that are invalid, out of range, from another model or below a parent, so
    // that Text and Where can use the row unchecked.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), index.column());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const QString where = Where(index.row());
        return where.isEmpty() ? QVariant() : QVariant(where);
    }
    case Qt::ForegroundRole:
        if (!m_marks.empty() && m_marks.count(Device(index.row()).record.mac) != 0)
            return WarnedText;
        return QVariant();
    default:
        return QVariant();
    }
}

// Each distinct adapter name is stored once and rows carry its position in 16 bits, so a second
// device on "eth0" adds no new name.
void DeviceModel::Append(const ListedDevice &device, const QString &adapterName)
{
    qsizetype name = m_adapterNames.indexOf(adapterName);
    if (name < 0) {
        name = m_adapterNames.size();
        m_adapterNames.append(adapterName);
    }
    const int row = rowCount();
    // All three vectors must have grown before endInsertRows, because a sorting proxy reads the
    // new row's record and name key during that call.
    beginInsertRows(QModelIndex(), row, row);
    m_devices.push_back(device);
    m_adapterOf.push_back(static_cast<std::uint16_t>(name));
    m_nameKeys.push_back(HostNameSortKey(device.record.hostName));
    endInsertRows();
}

void DeviceModel::Clear()
{
    beginResetModel();
    m_devices.clear();
    m_adapterOf.clear();
    m_nameKeys.clear();
    m_adapterNames.clear();
    m_marks.clear();
    endResetModel();
}

// Warnings hang on the MAC address, not on a row: all rows with that address change together, and
// a warning set before its device is listed shows once the row arrives. An empty text removes the
// warning.
void DeviceModel::Mark(const MacAddress &mac, const QString &warning)
{
    if (warning.isEmpty())
        m_marks.erase(mac);
    else
        m_marks[mac] = warning;
    for (int row = 0; row < rowCount(); ++row) {
        if (Device(row).record.mac == mac)
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1),
                             {Qt::ToolTipRole, Qt::AccessibleDescriptionRole, Qt::ForegroundRole});
    }
}

// The typed pointer and the proxy's source must be the same model, as source row numbers are used
// directly on m_devices.
DeviceShownRows::DeviceShownRows(DeviceModel *devices, QObject *parent)
    : QSortFilterProxyModel(parent), m_devices(devices)
{
    setSourceModel(devices);
    // Rows that arrive while sorted land in their place.
    setDynamicSortFilter(true);
}

void DeviceShownRows::SortBy(DeviceSortKey key, Qt::SortOrder order)
{
    // Set before sort(), which calls lessThan and so reads the key.
    m_key = key;
    // Column -1 restores the source's order, the order of arrival.
    sort(ColumnOf(key), order);
}

void DeviceShownRows::Filter(const QString &typed)
{
    // The old filter is kept to count the rows that were hidden and now come back. Clearing a
    // filter that hid 200 devices returns 200 rows, more than 64, so everything is rebuilt.
    const DeviceFilter before = m_filter;
    std::vector<std::string> words;
    for (const QString &word : UnconfiguredFilterWords())
        words.push_back(word.toStdString());
    m_filter = DeviceFilter(typed.toStdString(), words);
    // Rows coming back are inserted by the proxy one run at a time, each run costing a pass over
    // every row shown: past a few runs, sorting the whole table afresh is far cheaper. Rows only
    // going away cost one pass in all.
    std::size_t returning = 0;
    for (const ListedDevice &device : m_devices->Devices()) {
        if (!before.Keeps(device.record) && m_filter.Keeps(device.record))
            ++returning;
    }
    if (returning > ReturningRowsWorthARebuild)
        invalidate();
    else
        invalidateRowsFilter();
}

// Both indexes belong to the source model. Host names are compared by the keys made once in
// Append, instead of deriving them again for every comparison.
bool DeviceShownRows::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (m_key == DeviceSortKey::HostName)
        return m_devices->NameKey(left.row()) < m_devices->NameKey(right.row());
    return SortsBefore(m_key, m_devices->Device(left.row()).record,
                       m_devices->Device(right.row()).record);
}

bool DeviceShownRows::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return m_filter.KeepsAll() || m_filter.Keeps(m_devices->Device(sourceRow).record);
}

} // namespace zendrika
