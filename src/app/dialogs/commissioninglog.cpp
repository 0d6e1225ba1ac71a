#include "app/dialogs/commissioninglog.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <array>

#include "app/devices/devicelistexport.h"
#include "commission/actwords.h"

namespace zendrika {
namespace {

// The columns in the order of ActsList's keys.
constexpr std::array<const char *, 14> Titles = {
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "Time"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "PC"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "User"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "Source"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "Adapter"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "MAC Address"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "IP Before"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "Mask Before"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "Name Before"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "IP Address"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "Subnet Mask"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "Host Name"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "Check"),
    QT_TRANSLATE_NOOP("zendrika::CommissioningLog", "Result"),
};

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

QString CommissioningLog::SourceText(const QString &face)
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

CommissioningLog::CommissioningLog(ActSource acts, QWidget *parent)
    : QDialog(parent), m_acts(std::move(acts))
{
    setWindowTitle(tr("Commissioning Log"));
    setAccessibleName(tr("Commissioning Log"));
    resize(900, 420);
    setSizeGripEnabled(true);
    m_filter = new QLineEdit(this);
    m_filter->setAccessibleName(tr("Filter"));
    m_filter->setPlaceholderText(tr("Filter"));
    m_filter->setClearButtonEnabled(true);
    m_model = new QStandardItemModel(this);
    m_shown = new QSortFilterProxyModel(this);
    m_shown->setSourceModel(m_model);
    m_shown->setFilterKeyColumn(-1);
    m_shown->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_table = new QTableView(this);
    m_table->setAccessibleName(tr("Acts"));
    m_table->setModel(m_shown);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_count = new QLabel(this);
    m_count->setTextFormat(Qt::PlainText);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_save = buttons->addButton(tr("&Save As..."), QDialogButtonBox::ActionRole);
    m_save->setAccessibleName(tr("Save As"));
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(tr("Close"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_count);
    layout->addWidget(buttons);
    connect(m_filter, &QLineEdit::textChanged, this, &CommissioningLog::Filter);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        SaveListFile(this, tr("Save Commissioning Log As"), QStringLiteral("commissioning-log.csv"),
                     ShownCsv());
    });
    Reload();
}

void CommissioningLog::Reload()
{
    m_list = ActsList(m_acts ? m_acts() : std::vector<record::Act>{});
    m_model->clear();
    QStringList headers;
    for (const char *title : Titles)
        headers << tr(title);
    m_model->setHorizontalHeaderLabels(headers);
    for (std::size_t row = 0; row < m_list.rows.size(); ++row) {
        QList<QStandardItem *> cells;
        for (const std::string &cell : m_list.rows[row]) {
            // The view speaks the reader's time and language; the files keep the record's words.
            const QString recorded = QString::fromStdString(cell);
            const int column = static_cast<int>(cells.size());
            auto *item = new QStandardItem(column == TimeColumn     ? LocalTime(recorded)
                                           : column == SourceColumn ? SourceText(recorded)
                                                                    : recorded);
            if (column == TimeColumn || column == SourceColumn)
                item->setToolTip(recorded);
            // The row's place in the list, for writing the rows shown as they are.
            item->setData(static_cast<qulonglong>(row), Qt::UserRole);
            cells << item;
        }
        m_model->appendRow(cells);
    }
    m_table->resizeColumnsToContents();
    WidenToColumns();
    ShowCount();
}

void CommissioningLog::WidenToColumns()
{
    // Wide enough to show every column, Check and Result included, as far as the screen allows;
    // never narrower than the user made it.
    int columns = 0;
    for (int column = 0; column < m_model->columnCount(); ++column)
        columns += m_table->columnWidth(column);
    const int frame = width() - m_table->viewport()->width();
    int wanted = columns + frame + m_table->verticalScrollBar()->sizeHint().width();
    if (const QScreen *shown = screen())
        wanted = std::min(wanted, shown->availableGeometry().width() * 9 / 10);
    if (wanted > width())
        resize(wanted, height());
}

void CommissioningLog::Filter(const QString &typed)
{
    m_shown->setFilterFixedString(typed.trimmed());
    ShowCount();
}

void CommissioningLog::ShowCount()
{
    m_count->setText(tr("%n entry(ies) shown", nullptr, m_shown->rowCount()));
    m_count->setAccessibleName(m_count->text());
}

QByteArray CommissioningLog::ShownCsv() const
{
    TextList shown = m_list;
    shown.rows.clear();
    for (int row = 0; row < m_shown->rowCount(); ++row) {
        const auto at = m_shown->index(row, 0).data(Qt::UserRole).toULongLong();
        shown.rows.push_back(m_list.rows[static_cast<std::size_t>(at)]);
    }
    return QByteArray::fromStdString(WriteCsv(shown));
}

} // namespace zendrika
