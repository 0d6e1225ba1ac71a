/*
 * Shows recorded acts in a paged table, with a filter field above it and a count below. The model
 * does the reading and filtering; the dialog hands it the typed text and rewrites the count when
 * rows arrive or the model is reset. Typing and Reload() both start again from the newest act, but
 * only Reload() fits the columns and the window to the contents. Saving passes an open file to the
 * model, which also writes the acts not yet scrolled to.
 */
#include "app/dialogs/commissioninglog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <array>

#include "app/devices/devicelistexport.h"

namespace zendrika {
namespace {

// The columns in the order of ActsHeading's keys.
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

} // namespace

CommissioningLog::CommissioningLog(ActLogModel::ActReader acts, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Commissioning Log"));
    setAccessibleName(tr("Commissioning Log"));
    resize(900, 420);
    setSizeGripEnabled(true);
    m_filter = new QLineEdit(this);
    m_filter->setAccessibleName(tr("Filter"));
    m_filter->setPlaceholderText(tr("Filter"));
    m_filter->setClearButtonEnabled(true);
    QStringList headers;
    // The array only marks the titles for translation; they are looked up here, under the class
    // context they were marked with. The model pairs titles and cells by position, so the order
    // must stay.
    for (const char *title : Titles)
        headers << tr(title);
    m_model = new ActLogModel(std::move(acts), headers, this);
    m_table = new QTableView(this);
    m_table->setAccessibleName(tr("Acts"));
    m_table->setModel(m_model);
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
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CommissioningLog::ShowCount);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CommissioningLog::ShowCount);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        SaveListFile(this, tr("Save Commissioning Log As"), QStringLiteral("commissioning-log.csv"),
                     [this](QIODevice &file) { return m_model->WriteCsv(file); });
    });
    Reload();
}

void CommissioningLog::Reload()
{
    m_model->Reload();
    // After the model has read its first page, so that cells count as well as titles, and before
    // WidenToColumns(), which adds up these widths. Filter() leaves the widths alone, so the
    // columns keep still during typing.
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
    // All of the window's width that is not table contents: margins, frames and row header.
    const int frame = width() - m_table->viewport()->width();
    // For example, columns of 1500, a frame of 30 and a scroll bar of 15 ask for 1545. On a screen
    // with 1600 available the limit is 1600 * 9 / 10 = 1440, so a window 900 wide grows to 1440,
    // and one already 1500 wide stays as it is.
    int wanted = columns + frame + m_table->verticalScrollBar()->sizeHint().width();
    if (const QScreen *shown = screen())
        wanted = std::min(wanted, shown->availableGeometry().width() * 9 / 10);
    if (wanted > width())
        resize(wanted, height());
}

void CommissioningLog::Filter(const QString &typed)
{
    // Blanks around the text are dropped, so a field holding only blanks filters nothing; blanks
    // between words count.
    m_model->SetFilter(typed.trimmed());
    // Needed besides the signals: the reset is reported before the first page is read, and a
    // filter that keeps no act inserts no rows. Without this call the label would then go on
    // promising more entries.
    ShowCount();
}

void CommissioningLog::ShowCount()
{
    const int shown = m_model->rowCount();
    m_count->setText(
        m_model->AllFetched()
            ? tr("%n entry(ies) shown", nullptr, shown)
            : tr("%n entry(ies) shown so far, more as the list is scrolled down", nullptr, shown));
    m_count->setAccessibleName(m_count->text());
}

} // namespace zendrika
