#include "app/devicetable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStandardItemModel>
#include <array>
#include <functional>
#include <utility>

#include "app/devicelistexport.h"
#include "protocol/textforms.h"

namespace zendrika {
namespace {

// The header sections and the lists share this width, but the left edges given to MakeList are
// written out 150 apart and must be changed with it.
constexpr int ColumnWidth = 150;

// Sets the flag for the length of a scope and puts back the value found, not false, so that an
// inner guard does not end an outer one early.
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

// A column of the table. Several rows may be chosen (Shift and Ctrl with the mouse and the
// keys), but a list never ends up with none: Ctrl+click or Ctrl+Space on the only row chosen keeps
// it, and a press below the rows only takes the focus, which would otherwise leave this list
// without a row while the other three keep theirs. A double click anywhere in the list, also below
// the rows, opens the current device; Copy (Ctrl+C) copies the whole current row, not only this
// column's cell.
class DeviceList final : public QListWidget
{
public:
    DeviceList(std::function<void()> doubleClicked, std::function<void(int)> copyRow,
               std::function<void()> currentMoved, QWidget *parent)
        : QListWidget(parent), m_doubleClicked(std::move(doubleClicked)),
          m_copyRow(std::move(copyRow)), m_currentMoved(std::move(currentMoved))
    {}

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        const bool onlyOne = selected.size() == 1 && selected.front() == index;
        // Ctrl+click gives Toggle, which would clear the last row. With rows 3 and 5 chosen,
        // Ctrl+click on 5 passes unchanged and leaves 3; Ctrl+click on 3 then becomes
        // ClearAndSelect and 3 stays chosen.
        if (index.isValid() && onlyOne &&
            (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))) {
            flags &= ~QItemSelectionModel::SelectionFlags(QItemSelectionModel::Deselect |
                                                          QItemSelectionModel::Toggle);
            flags |= QItemSelectionModel::ClearAndSelect;
        }
        return flags;
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Remembered until the release, so that the moves and the release of a press below the
        // rows are also kept from the base class, which never saw that press.
        m_pressedBelowRows = !indexAt(event->position().toPoint()).isValid();
        if (!m_pressedBelowRows) {
            QListWidget::mousePressEvent(event);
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
            QListWidget::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_pressedBelowRows)
            event->accept();
        else
            QListWidget::mouseReleaseEvent(event);
        m_pressedBelowRows = false;
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QListWidget::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            m_doubleClicked();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (!event->matches(QKeySequence::Copy)) {
            // Ctrl with an arrow key moves the current row alone, changing no selection; the
            // other lists follow it all the same.
            const int before = currentRow();
            QListWidget::keyPressEvent(event);
            // A plain arrow key changes the selection as well, so one key press can be announced
            // twice; a receiver must bear repeated signals.
            if (currentRow() != before)
                m_currentMoved();
            return;
        }
        // Ctrl with an arrow key can leave the current row unselected; nothing is copied then. The
        // base class is called in neither case, as it would copy the single cell.
        if (const QListWidgetItem *item = currentItem(); item != nullptr && item->isSelected())
            m_copyRow(row(item));
        event->accept();
    }

private:
    std::function<void()> m_doubleClicked;
    std::function<void(int)> m_copyRow;
    std::function<void()> m_currentMoved;
    bool m_pressedBelowRows = false;
};

// The list the window's focus belongs to, also while another window of the program is the
// active one: a click into the table then gives the list the focus of its own window only.
bool HoldsWindowFocus(const QListWidget *list)
{
    return list->window()->focusWidget() == list;
}

} // namespace

DeviceTable::DeviceTable(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setAccessibleName(tr("Devices"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setGeometry(8, 8, 616, 258);

    const std::array<QString, 4> headers = {tr("IP Address"), tr("MAC Address"), tr("Subnet Mask"),
                                            tr("Host Name")};
    m_headerModel = new QStandardItemModel(0, 4, this);
    for (int column = 0; column < 4; ++column)
        m_headerModel->setHorizontalHeaderItem(
            column, new QStandardItem(headers[static_cast<std::size_t>(column)]));

    HeaderControl1 = new QHeaderView(Qt::Horizontal, this);
    HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
    HeaderControl1->setAccessibleName(tr("Device table columns"));
    HeaderControl1->setModel(m_headerModel);
    HeaderControl1->setGeometry(1, 1, 614, 17);
    HeaderControl1->setDefaultSectionSize(ColumnWidth);
    HeaderControl1->setMinimumSectionSize(ColumnWidth);
    HeaderControl1->setSectionResizeMode(QHeaderView::Fixed);
    HeaderControl1->setSectionsClickable(false);
    HeaderControl1->setSectionsMovable(false);
    HeaderControl1->setStretchLastSection(false);
    HeaderControl1->setHighlightSections(false);
    HeaderControl1->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    HeaderControl1->setFocusPolicy(Qt::NoFocus);
    for (int column = 0; column < 4; ++column)
        HeaderControl1->resizeSection(column, ColumnWidth);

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

    IPListBox = MakeList(headers[0], -1);
    MACListBox = MakeList(headers[1], 149);
    SubNetListBox = MakeList(headers[2], 299);
    HostNameListBox = MakeList(headers[3], 449);
    IPListBox->setObjectName(QStringLiteral("IPListBox"));
    MACListBox->setObjectName(QStringLiteral("MACListBox"));
    SubNetListBox->setObjectName(QStringLiteral("SubNetListBox"));
    HostNameListBox->setObjectName(QStringLiteral("HostNameListBox"));
}

QListWidget *DeviceTable::MakeList(const QString &header, int left)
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
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A burst of replies appends hundreds of rows; equal rows spare a measure per row.
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setFocusPolicy(Qt::StrongFocus);
    connect(list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_changing)
            emit UserSelectionChanged();
    });
    // A press on the row that is already selected changes nothing but still counts as the
    // user's choice of that row.
    connect(list, &QListWidget::itemPressed, this, [this] {
        if (!m_changing)
            emit UserSelectionChanged();
    });
    return list;
}

bool DeviceTable::AppendRow(const ListedDevice &device, const QString &adapterName)
{
    if (RowCount() >= MaxRows)
        return false;
    const ChangeGuard guard(m_changing);
    m_rows.push_back(device);
    const DeviceRecord &record = device.record;
    const QString where = adapterName.isEmpty() ? QString() : tr("on %1").arg(adapterName);
    const std::pair<QListWidget *, QString> cells[] = {
        {MACListBox, QString::fromStdString(DeviceMacText(record.mac))},
        {IPListBox, QString::fromStdString(DottedDecimalText(record.address))},
        {SubNetListBox, QString::fromStdString(DottedDecimalText(record.mask))},
        {HostNameListBox, QString::fromLatin1(record.hostName.data(),
                                              static_cast<qsizetype>(record.hostName.size()))}};
    for (const auto &[list, text] : cells) {
        auto *item = new QListWidgetItem(text);
        if (!where.isEmpty()) {
            item->setToolTip(where);
            item->setData(Qt::AccessibleDescriptionRole, where);
        }
        list->addItem(item);
    }
    return true;
}

// Gives null for a row outside the table, such as the -1 from CurrentRow. The pointer leads into
// m_rows, so it must not be kept across AppendRow or Clear.
const ListedDevice *DeviceTable::Row(int row) const
{
    return row >= 0 && row < RowCount() ? &m_rows[static_cast<std::size_t>(row)] : nullptr;
}

void DeviceTable::Clear()
{
    // Covers the whole sequence: until the last list is emptied the lists differ in length, and a
    // signal in between must not pass for the user's choice.
    const ChangeGuard guard(m_changing);
    m_rows.clear();
    IPListBox->clear();
    MACListBox->clear();
    SubNetListBox->clear();
    HostNameListBox->clear();
}

void DeviceTable::ProgrammaticSelect(QListWidget *list, int row)
{
    if (row < 0 || row >= list->count())
        return;
    const ChangeGuard guard(m_changing);
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(row));
}

// Only the lists named are moved; those left out keep their selection, so choosing the whole row
// needs all four.
void DeviceTable::SelectRow(int row, std::initializer_list<QListWidget *> lists)
{
    for (QListWidget *list : lists)
        ProgrammaticSelect(list, row);
}

void DeviceTable::CopyFocusedSelection()
{
    QListWidget *const lists[] = {IPListBox, MACListBox, SubNetListBox, HostNameListBox};
    QListWidget *focused = nullptr;
    for (QListWidget *list : lists) {
        if (HoldsWindowFocus(list))
            focused = list;
    }
    if (focused == nullptr)
        return;
    const ChangeGuard guard(m_changing);
    const QItemSelection chosen = focused->selectionModel()->selection();
    const int current = focused->currentRow();
    for (QListWidget *list : lists) {
        // In a list of another length the same row number need not mean the same device, so that
        // list is left alone.
        if (list == focused || list->count() != focused->count())
            continue;
        QItemSelection same;
        // A model index belongs to one model, so the ranges are rebuilt by row number: chosen rows
        // 2 to 4 and 7 become the ranges 2-4 and 7-7 in the other list's model.
        for (const QItemSelectionRange &range : chosen)
            same.select(list->model()->index(range.top(), 0),
                        list->model()->index(range.bottom(), 0));
        list->selectionModel()->select(same, QItemSelectionModel::ClearAndSelect);
        // Done after the selection and with NoUpdate, so the current row moves without changing
        // the rows just chosen, even when it is not one of them.
        if (current >= 0) {
            list->selectionModel()->setCurrentIndex(list->model()->index(current, 0),
                                                    QItemSelectionModel::NoUpdate);
            list->scrollToItem(list->item(current));
        }
    }
}

// Reads IPListBox alone, so a selection made in another list counts only once CopyFocusedSelection
// has run. The rows come in ascending order; with none chosen the vector is empty.
std::vector<int> DeviceTable::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < RowCount() && row < IPListBox->count(); ++row) {
        if (IPListBox->item(row)->isSelected())
            rows.push_back(row);
    }
    return rows;
}

// A current row that is not selected counts as none: after Ctrl with an arrow key from chosen row
// 4 to row 5 the result is -1, while SelectedRows still gives 4. With no current row at all the
// item is null, which gives -1 too.
int DeviceTable::CurrentRow() const
{
    const int row = IPListBox->currentRow();
    const QListWidgetItem *item = IPListBox->item(row);
    return item != nullptr && item->isSelected() && row < RowCount() ? row : -1;
}

} // namespace zendrika
