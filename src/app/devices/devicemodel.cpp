#include "app/devices/devicemodel.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <algorithm>

#include "app/look/colourscheme.h"
#include "protocol/textforms.h"
#include "record/marks.h"

namespace zendrika {

QStringList UnconfiguredFilterWords()
{
    //: Typed into the filter, keeps the devices that report 0.0.0.0; the English word is taken
    //: as well. In small letters, as a technician would type it; several separated by "|", the
    //: first named in the filter's tooltip (the status line's word among them).
    return QCoreApplication::translate("TableControls", "unconfigured")
        .split(QLatin1Char('|'), Qt::SkipEmptyParts);
}
namespace {

const QColor SilentText(0x80, 0x80, 0x80);
constexpr std::size_t ReturningRowsWorthARebuild = 64;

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
    return parent.isValid() ? 0 : static_cast<int>(m_devices.size());
}

int DeviceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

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

QString DeviceModel::Where(int row) const
{
    const QString &adapter = m_adapterNames[m_adapterOf[static_cast<std::size_t>(row)]];
    QString where = adapter.isEmpty() ? QString() : tr("on %1").arg(adapter);
    const MacAddress &mac = Device(row).record.mac;
    const auto add = [&where](const QString &line) {
        where += (where.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    };
    if (const auto mark = m_marks.find(mac); mark != m_marks.end())
        add(mark->second);
    if (const auto mark = m_recordMarks.find(mac); mark != m_recordMarks.end())
        add(mark->second.why);
    if (const auto missing = m_missing.find(mac); missing != m_missing.end())
        add(missing->second);
    return where;
}

QVariant DeviceModel::data(const QModelIndex &index, int role) const
{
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
            return WarningText();
        if (!m_missing.empty() && m_missing.count(Device(index.row()).record.mac) != 0)
            return SilentText;
        return QVariant();
    case Qt::FontRole:
        if (data(index, RecordMarkRole).toInt() == static_cast<int>(record::Mark::New)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    case RecordMarkRole: {
        const auto mark = m_recordMarks.find(Device(index.row()).record.mac);
        return mark == m_recordMarks.end() ? 0 : mark->second.mark;
    }
    case MissingRole:
        return m_missing.count(Device(index.row()).record.mac) != 0;
    default:
        return QVariant();
    }
}

std::uint16_t DeviceModel::AdapterOf(const QString &adapterName)
{
    qsizetype name = m_adapterNames.indexOf(adapterName);
    if (name < 0) {
        name = m_adapterNames.size();
        m_adapterNames.append(adapterName);
    }
    return static_cast<std::uint16_t>(name);
}

void DeviceModel::Append(const ListedDevice &device, const QString &adapterName)
{
    const std::uint16_t name = AdapterOf(adapterName);
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_devices.push_back(device);
    m_adapterOf.push_back(name);
    m_nameKeys.push_back(HostNameSortKey(device.record.hostName));
    m_rowsOf[device.record.mac].push_back(row);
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
    m_recordMarks.clear();
    m_missing.clear();
    m_rowsOf.clear();
    m_markCounts.clear();
    endResetModel();
}

void DeviceModel::Replace(int row, const ListedDevice &device, const QString &adapterName)
{
    const auto at = static_cast<std::size_t>(row);
    if (const MacAddress &was = m_devices[at].record.mac; was != device.record.mac) {
        std::vector<int> &rows = m_rowsOf[was];
        rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
        if (rows.empty())
            m_rowsOf.erase(was);
        std::vector<int> &now = m_rowsOf[device.record.mac];
        now.insert(std::upper_bound(now.begin(), now.end(), row), row);
    }
    m_devices[at] = device;
    m_adapterOf[at] = AdapterOf(adapterName);
    m_nameKeys[at] = HostNameSortKey(device.record.hostName);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void DeviceModel::Forget(const std::vector<MacAddress> &macs)
{
    std::vector<int> rows;
    for (const MacAddress &mac : macs) {
        if (const auto found = m_rowsOf.find(mac); found != m_rowsOf.end())
            rows.insert(rows.end(), found->second.begin(), found->second.end());
        if (const auto mark = m_recordMarks.find(mac); mark != m_recordMarks.end()) {
            --m_markCounts[mark->second.mark];
            m_recordMarks.erase(mark);
        }
        m_marks.erase(mac);
        m_missing.erase(mac);
    }
    if (rows.empty())
        return;
    std::sort(rows.begin(), rows.end());
    // Runs of neighbouring rows, the last first, so that the rows before a run keep their
    // numbers; the devices forgotten together mostly came together.
    for (std::size_t end = rows.size(); end > 0;) {
        std::size_t first = end - 1;
        while (first > 0 && rows[first - 1] + 1 == rows[first])
            --first;
        const auto from = static_cast<std::ptrdiff_t>(rows[first]);
        const auto to = static_cast<std::ptrdiff_t>(rows[end - 1]) + 1;
        beginRemoveRows(QModelIndex(), rows[first], rows[end - 1]);
        m_devices.erase(m_devices.begin() + from, m_devices.begin() + to);
        m_adapterOf.erase(m_adapterOf.begin() + from, m_adapterOf.begin() + to);
        m_nameKeys.erase(m_nameKeys.begin() + from, m_nameKeys.begin() + to);
        endRemoveRows();
        end = first;
    }
    m_rowsOf.clear();
    for (std::size_t row = 0; row < m_devices.size(); ++row)
        m_rowsOf[m_devices[row].record.mac].push_back(static_cast<int>(row));
}

int DeviceModel::RowOf(const MacAddress &mac) const
{
    const auto rows = m_rowsOf.find(mac);
    return rows != m_rowsOf.end() && !rows->second.empty() ? rows->second.front() : -1;
}

void DeviceModel::SetRecordMark(const MacAddress &mac, int mark, const QString &why)
{
    const auto before = m_recordMarks.find(mac);
    if (before == m_recordMarks.end() && mark == static_cast<int>(record::Mark::Neither))
        return;
    if (before != m_recordMarks.end()) {
        --m_markCounts[before->second.mark];
        m_recordMarks.erase(before);
    }
    if (mark != static_cast<int>(record::Mark::Neither)) {
        m_recordMarks[mac] = RecordMark{mark, why};
        ++m_markCounts[mark];
    }
    RowsChanged(mac,
                {Qt::ToolTipRole, Qt::AccessibleDescriptionRole, Qt::FontRole, RecordMarkRole});
}

void DeviceModel::SetMissing(const MacAddress &mac, const QString &since)
{
    if (since.isEmpty())
        m_missing.erase(mac);
    else
        m_missing[mac] = since;
    RowsChanged(mac,
                {Qt::ToolTipRole, Qt::AccessibleDescriptionRole, Qt::ForegroundRole, MissingRole});
}

std::size_t DeviceModel::CountMarked(int mark) const
{
    const auto count = m_markCounts.find(mark);
    return count != m_markCounts.end() ? count->second : 0;
}

void DeviceModel::RowsChanged(const MacAddress &mac, const QList<int> &roles)
{
    const auto rows = m_rowsOf.find(mac);
    if (rows == m_rowsOf.end())
        return;
    for (const int row : rows->second)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1), roles);
}

void DeviceModel::Mark(const MacAddress &mac, const QString &warning)
{
    if (warning.isEmpty())
        m_marks.erase(mac);
    else
        m_marks[mac] = warning;
    RowsChanged(mac, {Qt::ToolTipRole, Qt::AccessibleDescriptionRole, Qt::ForegroundRole});
}

DeviceShownRows::DeviceShownRows(DeviceModel *devices, QObject *parent)
    : QSortFilterProxyModel(parent), m_devices(devices)
{
    setSourceModel(devices);
    // Rows that arrive while sorted land in their place.
    setDynamicSortFilter(true);
}

void DeviceShownRows::SortBy(DeviceSortKey key, Qt::SortOrder order)
{
    m_key = key;
    // Column -1 restores the source's order, the order of arrival.
    sort(ColumnOf(key), order);
}

void DeviceShownRows::Filter(const QString &typed)
{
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
