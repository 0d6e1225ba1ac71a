#include "app/devices/devicetable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "app/devices/devicelistaccessible.h"
#include "app/devices/devicelistexport.h"
#include "app/devices/devicemodel.h"

namespace zendrika {
namespace {

constexpr int ColumnWidth = 150;

constexpr std::array<DeviceSortKey, 4> ColumnKeys = {DeviceSortKey::Address, DeviceSortKey::Mac,
                                                     DeviceSortKey::Mask, DeviceSortKey::HostName};

class ChangeGuard
{
public:
    explicit ChangeGuard(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~ChangeGuard() { m_flag = m_old; }
    ChangeGuard(const ChangeGuard &) = delete;
    ChangeGuard &operator=(const ChangeGuard &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

// Whether that row, and nothing else, is selected.
bool OnlyRowSelected(const QItemSelectionModel *selection, int row)
{
    const QItemSelection chosen = selection->selection();
    return !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [row](const auto &range) {
        return range.top() == row && range.bottom() == row;
    });
}

// A column of the table, one of four views over the same rows and selection. Several rows may be
// chosen (Shift and Ctrl with the mouse and the keys), but the table never ends up with none:
// Ctrl+click or Ctrl+Space on the only row chosen keeps it, and a press below the rows only takes
// the focus. A double click anywhere in the list, also below the rows, opens the current device,
// and so do Return and Enter on the current row; Copy (Ctrl+C) copies the whole current row, not
// only this column's cell.
class DeviceList final : public QListView
{
    // A class of its own, so that accessibility asks for this list's interface before Qt's.
    Q_OBJECT

public:
    DeviceList(std::function<void()> doubleClicked, std::function<void(int)> copyRow,
               std::function<void()> currentMoved, QWidget *parent)
        : QListView(parent), m_doubleClicked(std::move(doubleClicked)),
          m_copyRow(std::move(copyRow)), m_currentMoved(std::move(currentMoved))
    {
        ExposeOwnColumn(this);
    }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
        if (index.isValid() && OnlyRowSelected(selectionModel(), index.row()) &&
            (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))) {
            flags &= ~QItemSelectionModel::SelectionFlags(QItemSelectionModel::Deselect |
                                                          QItemSelectionModel::Toggle);
            flags |= QItemSelectionModel::ClearAndSelect;
        }
        return flags;
    }

    // The four lists share one current index, which may sit in another list's column; keys and
    // the focus frame work on this list's own column.
    void focusInEvent(QFocusEvent *event) override
    {
        TakeCurrent();
        QListView::focusInEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressedBelowRows = !indexAt(event->position().toPoint()).isValid();
        if (!m_pressedBelowRows) {
            QListView::mousePressEvent(event);
            return;
        }
        // QAbstractItemView also turns a double click below the rows into such a press.
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_pressedBelowRows)
            event->accept();
        else
            QListView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_pressedBelowRows)
            event->accept();
        else
            QListView::mouseReleaseEvent(event);
        m_pressedBelowRows = false;
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QListView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            m_doubleClicked();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        TakeCurrent();
        const QModelIndex current = currentIndex();
        // Return and Enter open the current device, as a double click does; the row the focus
        // frame is on (as after Tab into the list) is chosen first if it was not.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (current.isValid()) {
                if (!selectionModel()->isRowSelected(current.row()))
                    selectionModel()->select(current, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
                m_doubleClicked();
            }
            event->accept();
            return;
        }
        if (!event->matches(QKeySequence::Copy)) {
            // Ctrl with an arrow key moves the current row alone, changing no selection; the
            // other lists follow it all the same.
            QListView::keyPressEvent(event);
            if (currentIndex().row() != current.row())
                m_currentMoved();
            return;
        }
        if (current.isValid() && selectionModel()->isRowSelected(current.row()))
            m_copyRow(current.row());
        event->accept();
    }

private:
    void TakeCurrent()
    {
        const QModelIndex current = currentIndex();
        if (current.isValid() && current.column() != modelColumn())
            selectionModel()->setCurrentIndex(current.siblingAtColumn(modelColumn()),
                                              QItemSelectionModel::NoUpdate);
    }

    std::function<void()> m_doubleClicked;
    std::function<void(int)> m_copyRow;
    std::function<void()> m_currentMoved;
    bool m_pressedBelowRows = false;
};

} // namespace

DeviceTable::DeviceTable(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setAccessibleName(tr("Devices"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setGeometry(8, 8, 616, 258);

    m_devices = new DeviceModel(this);
    m_shown = new DeviceShownRows(m_devices, this);
    m_selection = new QItemSelectionModel(m_shown, this);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_changing)
            emit UserSelectionChanged();
    });

    const QStringList headers = {tr("IP Address"), tr("MAC Address"), tr("Subnet Mask"),
                                 tr("Host Name")};
    BuildHeader(headers);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAccessibleName(tr("Device table"));
    ScrollBox1->setGeometry(0, 16, 618, 240);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    content->setFixedSize(4 * ColumnWidth - 1, 238);
    ScrollBox1->setWidget(content);

    IPListBox = MakeList(headers[0], -1, DeviceModel::AddressColumn);
    MACListBox = MakeList(headers[1], 149, DeviceModel::MacColumn);
    SubNetListBox = MakeList(headers[2], 299, DeviceModel::MaskColumn);
    HostNameListBox = MakeList(headers[3], 449, DeviceModel::HostNameColumn);
    IPListBox->setObjectName(QStringLiteral("IPListBox"));
    MACListBox->setObjectName(QStringLiteral("MACListBox"));
    SubNetListBox->setObjectName(QStringLiteral("SubNetListBox"));
    HostNameListBox->setObjectName(QStringLiteral("HostNameListBox"));

    // One scroll position: moving any list's bar moves the other three.
    const std::array<QListView *, 4> lists = {IPListBox, MACListBox, SubNetListBox,
                                              HostNameListBox};
    for (QListView *list : lists) {
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [lists](int value) {
            for (QListView *other : lists)
                other->verticalScrollBar()->setValue(value);
        });
    }
}

void DeviceTable::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // 616 by 258 holds four columns of 150 and 18 rows; more room is shared out to the columns
    // and gives the lists more rows.
    const int column = std::max(ColumnWidth, (width() - 16) / 4);
    HeaderControl1->setGeometry(1, 1, width() - 2, 17);
    for (int section = 0; section < 4; ++section)
        HeaderControl1->resizeSection(section, column);
    ScrollBox1->setGeometry(0, 16, width() + 2, height() - 18);
    ScrollBox1->widget()->setFixedSize(4 * column - 1, height() - 20);
    int left = -1;
    for (QListView *list : {IPListBox, MACListBox, SubNetListBox, HostNameListBox}) {
        list->setGeometry(left, 0, column, height() - 20);
        left += column;
    }
}

void DeviceTable::BuildHeader(const QStringList &headers)
{
    m_headerModel = new QStandardItemModel(0, 4, this);
    for (int column = 0; column < 4; ++column)
        m_headerModel->setHorizontalHeaderItem(column, new QStandardItem(headers[column]));

    HeaderControl1 = new QHeaderView(Qt::Horizontal, this);
    HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
    HeaderControl1->setAccessibleName(tr("Device table columns"));
    HeaderControl1->setModel(m_headerModel);
    HeaderControl1->setGeometry(1, 1, 614, 17);
    HeaderControl1->setDefaultSectionSize(ColumnWidth);
    HeaderControl1->setMinimumSectionSize(ColumnWidth);
    HeaderControl1->setSectionResizeMode(QHeaderView::Fixed);
    // A click on a caption sorts by its column; the View menu does the same by keyboard.
    HeaderControl1->setSectionsClickable(true);
    HeaderControl1->setSortIndicatorShown(false);
    HeaderControl1->setSectionsMovable(false);
    HeaderControl1->setStretchLastSection(false);
    HeaderControl1->setHighlightSections(false);
    HeaderControl1->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    HeaderControl1->setFocusPolicy(Qt::NoFocus);
    for (int column = 0; column < 4; ++column)
        HeaderControl1->resizeSection(column, ColumnWidth);
    connect(HeaderControl1, &QHeaderView::sectionClicked, this, &DeviceTable::CaptionClicked);
}

QListView *DeviceTable::MakeList(const QString &header, int left, int column)
{
    auto *list =
        new DeviceList([this] { emit RowDoubleClicked(); },
                       [this](int row) {
                           if (const ListedDevice *device = Row(row))
                               QGuiApplication::clipboard()->setText(DeviceRowText(*device));
                       },
                       [this] {
                           if (!m_changing)
                               emit UserSelectionChanged();
                       },
                       ScrollBox1->widget());
    list->setGeometry(left, 0, ColumnWidth, 238);
    list->setAccessibleName(header);
    list->setModel(m_shown);
    list->setModelColumn(column);
    list->setSelectionModel(m_selection);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A row chosen in one column is chosen in all four.
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A burst of replies appends hundreds of rows; equal rows spare a measure per row.
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setFocusPolicy(Qt::StrongFocus);
    // A press on the row that is already selected changes nothing but still counts as the
    // user's choice of that row.
    connect(list, &QAbstractItemView::pressed, this, [this] {
        if (!m_changing)
            emit UserSelectionChanged();
    });
    return list;
}

bool DeviceTable::AppendRow(const ListedDevice &device, const QString &adapterName)
{
    if (m_devices->rowCount() >= MaxRows)
        return false;
    {
        const ChangeGuard guard(m_changing);
        m_devices->Append(device, adapterName);
    }
    emit ShownChanged();
    return true;
}

bool DeviceTable::RefreshRow(const ListedDevice &device, const QString &adapterName)
{
    const int row = m_devices->RowOf(device.record.mac);
    if (row < 0)
        return AppendRow(device, adapterName);
    {
        const ChangeGuard guard(m_changing);
        m_devices->Replace(row, device, adapterName);
    }
    emit ShownChanged();
    return true;
}

void DeviceTable::ForgetDevices(const std::vector<MacAddress> &macs)
{
    if (macs.empty())
        return;
    {
        const ChangeGuard guard(m_changing);
        m_devices->Forget(macs);
    }
    emit ShownChanged();
}

int DeviceTable::RowCount() const
{
    return m_shown->rowCount();
}

const ListedDevice *DeviceTable::Row(int row) const
{
    if (row < 0 || row >= m_shown->rowCount())
        return nullptr;
    return &m_devices->Device(m_shown->mapToSource(m_shown->index(row, 0)).row());
}

const std::vector<ListedDevice> &DeviceTable::Rows() const
{
    return m_devices->Devices();
}

std::vector<ListedDevice> DeviceTable::ShownRows() const
{
    std::vector<ListedDevice> shown;
    shown.reserve(static_cast<std::size_t>(RowCount()));
    for (int row = 0; row < RowCount(); ++row)
        shown.push_back(*Row(row));
    return shown;
}

void DeviceTable::Clear()
{
    {
        const ChangeGuard guard(m_changing);
        m_selection->clear();
        m_devices->Clear();
    }
    emit ShownChanged();
}

void DeviceTable::SelectRow(int row, std::initializer_list<QListView *> lists)
{
    if (row < 0 || row >= RowCount())
        return;
    const ChangeGuard guard(m_changing);
    for (QListView *list : lists) {
        const QModelIndex index = m_shown->index(row, list->modelColumn());
        m_selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
        list->scrollTo(index);
    }
    // The current index ends in the column of the list holding the focus, which draws it.
    for (QListView *list : {IPListBox, MACListBox, SubNetListBox, HostNameListBox}) {
        if (list->window()->focusWidget() == list)
            m_selection->setCurrentIndex(m_shown->index(row, list->modelColumn()),
                                         QItemSelectionModel::NoUpdate);
    }
}

bool DeviceTable::SelectDevice(const MacAddress &mac)
{
    const int row = Model()->RowOf(mac);
    if (row < 0)
        return false;
    const QModelIndex shown = m_shown->mapFromSource(Model()->index(row, 0));
    if (!shown.isValid())
        return false;
    SelectRow(shown.row(), {IPListBox, MACListBox, SubNetListBox, HostNameListBox});
    emit UserSelectionChanged();
    return true;
}

std::vector<int> DeviceTable::SelectedRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange &range : m_selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int DeviceTable::CurrentRow() const
{
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() && m_selection->isRowSelected(current.row()) ? current.row() : -1;
}

void DeviceTable::MarkDevice(const MacAddress &mac, const QString &warning)
{
    m_devices->Mark(mac, warning);
}

void DeviceTable::SortBy(DeviceSortKey key, Qt::SortOrder order)
{
    m_order = key == DeviceSortKey::Arrival ? Qt::AscendingOrder : order;
    {
        const ChangeGuard guard(m_changing);
        m_shown->SortBy(key, m_order);
    }
    const auto column = std::find(ColumnKeys.begin(), ColumnKeys.end(), key);
    HeaderControl1->setSortIndicatorShown(column != ColumnKeys.end());
    if (column != ColumnKeys.end())
        HeaderControl1->setSortIndicator(static_cast<int>(column - ColumnKeys.begin()), m_order);
    ScrollToCurrent();
    emit SortChanged(key, m_order);
    emit ShownChanged();
}

DeviceSortKey DeviceTable::SortKey() const
{
    return m_shown->Key();
}

Qt::SortOrder DeviceTable::SortOrder() const
{
    return m_order;
}

void DeviceTable::SetFilter(const QString &typed)
{
    {
        const ChangeGuard guard(m_changing);
        m_shown->Filter(typed);
    }
    ScrollToCurrent();
    emit ShownChanged();
}

void DeviceTable::CaptionClicked(int column)
{
    const DeviceSortKey key = ColumnKeys[static_cast<std::size_t>(column)];
    const bool again = key == SortKey() && m_order == Qt::AscendingOrder;
    SortBy(key, again ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DeviceTable::ScrollToCurrent()
{
    const QModelIndex current = m_selection->currentIndex();
    if (current.isValid())
        IPListBox->scrollTo(current.siblingAtColumn(IPListBox->modelColumn()));
}

} // namespace zendrika

#include "devicetable.moc"
