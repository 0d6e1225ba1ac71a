/*
 * Lets assistive tools read a list view that shows one column of a table model, with each row
 * described by all of its columns. ExposeOwnColumn marks the list and installs a factory; when Qt
 * needs an interface for a marked list, the factory gives an OwnColumnList, which creates a
 * RowItem for a row when first asked. Qt's accessibility registry owns the row items, while the
 * list keeps their ids and deletes them when rows disappear or it is itself destroyed.
 */
#include "app/devices/devicelistaccessible.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QStringList>
#include <QWindow>
#include <map>

namespace zendrika {
namespace {

const char *const OwnColumnProperty = "zendrikaOwnColumn";

// One row of a list: valid while the list shows that row.
class RowItem final : public QAccessibleInterface
{
public:
    // The list is held by a QPointer, which becomes null when the widget is destroyed, so an item
    // still held by then reports itself invalid. The item stands for a position, not a device:
    // after sorting it describes whatever is in that row.
    RowItem(QListView *list, int row) : m_list(list), m_row(row) {}

    bool isValid() const override
    {
        return m_list && m_list->model() != nullptr && m_row < m_list->model()->rowCount();
    }
    // A row has no QObject, which is why the list must register its interface with Qt explicitly.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_list.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    // The name is the cell this list shows, and the description is the whole row. Cells "a" and
    // "b" with an added text of "on eth0" and a warning on the next line read as "a, b, on eth0,
    // warning". Other kinds of text are empty.
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return Index().data(Qt::DisplayRole).toString();
        if (kind != QAccessible::Description)
            return {};
        // The row's cells in the columns' order, then what the row's tooltip adds (the adapter
        // and any warning), so that a reader on one list hears the whole device.
        const QAbstractItemModel *model = m_list->model();
        QStringList row;
        for (int column = 0; column < model->columnCount(); ++column)
            row << model->index(m_row, column).data(Qt::DisplayRole).toString();
        const QString more = Index().data(Qt::AccessibleDescriptionRole).toString();
        if (!more.isEmpty())
            row << more.split(QLatin1Char('\n'));
        return row.join(QStringLiteral(", "));
    }

    QRect rect() const override
    {
        const QListView *list = m_list.data();
        const QWidget *viewport = list != nullptr ? list->viewport() : nullptr;
        if (viewport == nullptr || !isValid())
            return {};
        // visualRect counts from the viewport's corner, whereas accessibility clients expect
        // screen coordinates.
        const QRect cell = list->visualRect(Index());
        return QRect(viewport->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QListView *list = m_list.data();
        const QWidget *viewport = list != nullptr ? list->viewport() : nullptr;
        if (viewport == nullptr || !isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        const QItemSelectionModel *selection = list->selectionModel();
        state.selected = selection != nullptr && selection->isRowSelected(m_row);
        // Needs keyboard focus as well as the current row, so that of several lists side by side
        // only the one in use reports a focused row.
        state.focused = list->hasFocus() && list->currentIndex().row() == m_row;
        // A row counts as visible as soon as part of it lies in the viewport.
        state.invisible = !viewport->rect().intersects(list->visualRect(Index()));
        state.offscreen = state.invisible;
        return state;
    }

private:
    // Takes the column from the view, so lists sharing one model each name their own cell. Without
    // a list or model the index is invalid, and its data is empty.
    QModelIndex Index() const
    {
        const QListView *list = m_list.data();
        const QAbstractItemModel *model = list != nullptr ? list->model() : nullptr;
        return model != nullptr ? model->index(m_row, list->modelColumn()) : QModelIndex();
    }

    QPointer<QListView> m_list;
    int m_row;
};

// The list itself: its rows are its children, nothing else (no scroll bars).
class OwnColumnList final : public QAccessibleWidget
{
public:
    explicit OwnColumnList(QListView *list) : QAccessibleWidget(list, QAccessible::List) {}
    // From row 0 on means every item: Qt would otherwise keep them registered after the list's
    // interface is gone.
    ~OwnColumnList() override { DropRowsPast(0); }

    int childCount() const override
    {
        const int rows = List()->model() != nullptr ? List()->model()->rowCount() : 0;
        // The items of rows the list no longer shows go as soon as the list is read again.
        DropRowsPast(rows);
        return rows;
    }

    // The range check calls childCount, so outdated items are gone before the lookup. An item is
    // made once per row and then reused, which keeps the pointer the same between calls, as
    // indexOfChild requires.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto found = m_rows.find(index);
        if (found == m_rows.end()) {
            const QAccessible::Id id =
                QAccessible::registerAccessibleInterface(new RowItem(List(), index));
            found = m_rows.emplace(index, id).first;
        }
        return QAccessible::accessibleInterface(found->second);
    }

    // Finds only items that child() has already handed out; anything else gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (const auto &[row, id] : m_rows) {
            if (QAccessible::accessibleInterface(id) == child)
                return row;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and indexAt wants viewport ones. Empty space
        // below the last row gives no child.
        const QModelIndex index = List()->indexAt(List()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = List()->currentIndex();
        return List()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    // The cast holds because the constructor accepts nothing but a QListView.
    QListView *List() const { return static_cast<QListView *>(widget()); }

    void DropRowsPast(int rows) const
    {
        for (auto row = m_rows.lower_bound(rows); row != m_rows.end();) {
            QAccessible::deleteAccessibleInterface(row->second);
            // erase returns the following entry, so the loop goes on without touching the removed
            // one.
            row = m_rows.erase(row);
        }
    }

    mutable std::map<int, QAccessible::Id> m_rows;
};

// Qt offers every object to the installed factories. Returning null passes the object on, so
// unmarked widgets and lists keep their usual interface.
QAccessibleInterface *OwnColumnFactory(const QString &, QObject *object)
{
    if (object == nullptr || !object->property(OwnColumnProperty).toBool())
        return nullptr;
    auto *list = qobject_cast<QListView *>(object);
    return list != nullptr ? new OwnColumnList(list) : nullptr;
}

} // namespace

// Call this before anything asks for the list's interface: Qt caches the first one it gets, and
// marking the list later would not replace it.
void ExposeOwnColumn(QListView *list)
{
    // A static is initialised once, so the factory is installed a single time however many lists
    // are marked.
    static const bool installed = [] {
        QAccessible::installFactory(OwnColumnFactory);
        return true;
    }();
    Q_UNUSED(installed);
    list->setProperty(OwnColumnProperty, true);
}

} // namespace zendrika
