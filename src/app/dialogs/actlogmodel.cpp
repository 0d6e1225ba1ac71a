#include "app/dialogs/actlogmodel.h"

#include <QDateTime>
#include <QIODevice>
#include <sstream>

#include "commission/actwords.h"
#include "commission/listwriters.h"

namespace zendrika {

ActLogModel::ActLogModel(ActReader reader, QStringList titles, QObject *parent)
    : QAbstractTableModel(parent), m_reader(std::move(reader)), m_titles(std::move(titles))
{}

int ActLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ActLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(ActsHeading().keys.size());
}

namespace {

constexpr int TimeColumn = 0;
constexpr int SourceColumn = 3;

// The record's time (UTC, to the millisecond) as the reader's clock shows it, to the second;
// a text that is no time stays as it is.
QString LocalTime(const QString &recorded)
{
    const QDateTime time = QDateTime::fromString(recorded, Qt::ISODateWithMs);
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : recorded;
}

} // namespace

QString ActLogModel::SourceText(const QString &face)
{
    if (face == QLatin1String("window"))
        return tr("window");
    if (face == QLatin1String("configure-several"))
        return tr("Configure Several");
    if (face.isEmpty())
        return face;
    //: %1 is the command, as typed: set, batch or assign.
    return tr("command line (%1)").arg(face);
}

QVariant ActLogModel::data(const QModelIndex &index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() ||
        index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QString recorded = QString::fromStdString(
        m_rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())]);
    // The view speaks the reader's clock and language; the tooltip and the files keep the
    // record's own time and words.
    if (index.column() != TimeColumn && index.column() != SourceColumn)
        return role == Qt::DisplayRole ? QVariant(recorded) : QVariant();
    if (role == Qt::ToolTipRole)
        return recorded;
    return index.column() == TimeColumn ? LocalTime(recorded) : SourceText(recorded);
}

QVariant ActLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_titles.size())
        return m_titles.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ActLogModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void ActLogModel::fetchMore(const QModelIndex &parent)
{
    // A view asks for more from within the signals of a reset or an insert: that change is
    // not over yet, and the next page follows it.
    if (!canFetchMore(parent) || m_changing)
        return;
    m_changing = true;
    // A filter that keeps few acts reads on until it has a page or the record ends: a view
    // asks again only when rows came.
    std::vector<std::vector<std::string>> page;
    std::vector<std::string> cells;
    const bool read = m_reader && m_reader(m_lastRead, [&](const record::Act &act) {
                          m_lastRead = act.id;
                          ActCells(act, cells);
                          if (Keeps(cells))
                              page.push_back(cells);
                          return page.size() < static_cast<std::size_t>(PageRows);
                      });
    m_atEnd = !read || page.size() < static_cast<std::size_t>(PageRows);
    if (!page.empty()) {
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.size()) - 1);
        for (auto &row : page)
            m_rows.push_back(std::move(row));
        endInsertRows();
    }
    m_changing = false;
}

void ActLogModel::SetFilter(const QString &text)
{
    m_filter = text;
    Reload();
}

void ActLogModel::Reload()
{
    m_changing = true;
    beginResetModel();
    m_rows.clear();
    m_lastRead.reset();
    m_atEnd = false;
    endResetModel();
    m_changing = false;
    fetchMore(QModelIndex());
}

bool ActLogModel::Keeps(const std::vector<std::string> &cells) const
{
    if (m_filter.isEmpty())
        return true;
    for (const std::string &cell : cells) {
        if (QString::fromStdString(cell).contains(m_filter, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool ActLogModel::WriteCsv(QIODevice &file) const
{
    // The command line's own writer, emptied into the file as it fills.
    std::ostringstream out;
    ListStream stream(ActsHeading(), ListFormat::Csv, out);
    bool written = true;
    const auto flush = [&] {
        const std::string text = out.str();
        written = written && file.write(text.data(), static_cast<qint64>(text.size())) ==
                                 static_cast<qint64>(text.size());
        out.str(std::string());
        return written;
    };
    std::vector<std::string> cells;
    const bool read = m_reader && m_reader(std::nullopt, [&](const record::Act &act) {
                          ActCells(act, cells);
                          if (Keeps(cells))
                              stream.Row(cells);
                          return out.tellp() < (1 << 16) || flush();
                      });
    stream.Finish();
    return flush() && read;
}

} // namespace zendrika
