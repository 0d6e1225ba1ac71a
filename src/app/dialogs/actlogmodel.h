#pragma once
// The commissioning log's acts as a table model that reads the record a page at a time, newest
// first, as the view scrolls down (canFetchMore/fetchMore): a record of a million acts costs
// what has been looked at, not the whole file. The filter is applied while reading, so that only
// the acts it keeps are fetched, and Save As reads the record again from the start rather than
// writing what was fetched. Times show in the reader's clock to the second and the source in
// the reader's words; the files keep the record's. GUI thread; owned by the dialog that shows it.

#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "record/record.h"

class QIODevice;

namespace zendrika {

class ActLogModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Hands the acts older than `before` (all, without it), newest first, to `each` until it
    // returns false; false when the record could not be read.
    using ActReader = std::function<bool(std::optional<std::int64_t> before,
                                         const std::function<bool(const record::Act &)> &each)>;
    // The acts kept to be shown fetched at a time.
    static constexpr int PageRows = 500;

    ActLogModel(ActReader reader, QStringList titles, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Keeps the acts any of whose cells holds `text`, regardless of case; empty keeps all.
    // Starts again from the newest act, as Reload does.
    void SetFilter(const QString &text);
    void Reload();
    // Whether every act the filter keeps has been fetched.
    bool AllFetched() const { return m_atEnd; }

    // Every act the filter keeps, from the record, as the command line's log writes CSV, into
    // `file`; false when reading or writing failed.
    bool WriteCsv(QIODevice &file) const;

    // The record's word for the face that sent a request, as the view shows it.
    static QString SourceText(const QString &face);

private:
    bool Keeps(const std::vector<std::string> &cells) const;

    ActReader m_reader;
    QStringList m_titles;
    QString m_filter;
    std::vector<std::vector<std::string>> m_rows; // UTF-8 cells in the order of ActsHeading
    std::optional<std::int64_t> m_lastRead;       // the oldest act read so far
    bool m_atEnd = false;
    bool m_changing = false; // inside a reset or an insert
};

} // namespace zendrika
