#pragma once
// Reading the device table's four lists as a user sees them: the rows each list shows, their
// texts, tooltips and selection, and where a row is on the screen. Each list is one column of a
// model that all four share, with one selection.

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zendrika::test {

inline QModelIndex CellIndex(const QListView *list, int row)
{
    return list->model()->index(row, list->modelColumn());
}

// The rows the list shows.
inline int Count(const QListView *list)
{
    return list->model()->rowCount();
}

inline QString Text(const QListView *list, int row)
{
    return CellIndex(list, row).data(Qt::DisplayRole).toString();
}

inline QStringList Texts(const QListView *list)
{
    QStringList texts;
    for (int row = 0; row < Count(list); ++row)
        texts.append(Text(list, row));
    return texts;
}

inline QString ToolTip(const QListView *list, int row)
{
    return CellIndex(list, row).data(Qt::ToolTipRole).toString();
}

inline QString AccessibleDescription(const QListView *list, int row)
{
    return CellIndex(list, row).data(Qt::AccessibleDescriptionRole).toString();
}

inline bool IsSelected(const QListView *list, int row)
{
    return list->selectionModel()->isSelected(CellIndex(list, row));
}

// The rows selected in this list, in the order shown.
inline QList<int> SelectedRows(const QListView *list)
{
    QList<int> rows;
    for (int row = 0; row < Count(list); ++row) {
        if (IsSelected(list, row))
            rows.append(row);
    }
    return rows;
}

// The row of the current index, -1 without one.
inline int CurrentRow(const QListView *list)
{
    const QModelIndex current = list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// The first row showing that text, -1 when none does.
inline int FindRow(const QListView *list, const QString &text)
{
    for (int row = 0; row < Count(list); ++row) {
        if (Text(list, row) == text)
            return row;
    }
    return -1;
}

// The row's rectangle in the list's viewport.
inline QRect RowRect(const QListView *list, int row)
{
    return list->visualRect(CellIndex(list, row));
}

} // namespace zendrika::test
