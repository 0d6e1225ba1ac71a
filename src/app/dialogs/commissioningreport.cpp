/*
 * Turns recorded acts into a handover report, previews it as HTML and saves it as HTML or PDF.
 * Reload() fetches the acts and keeps them; Render() builds the whole report anew from those acts,
 * the fields and the machine's data, and runs again whenever a field changes. Both kinds of save
 * render first and then write the HTML the preview shows. They share Save(), which asks for the
 * path, writes the file and reports a failure, and differ only in the writing function they pass
 * to it.
 */
#include "app/dialogs/commissioningreport.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "app/look/messagebox.h"
#include "app/platform/savefiledialog.h"
#include "record/recordplace.h"
#include "record/recordtime.h"

namespace zendrika {

namespace {

// The earliest date the fields offer, which they show as "any": no bound on that side.
const QDate NoBound(2000, 1, 1);

// A QDateEdit shows its special text while its date equals its minimum, so a field that starts at
// NoBound reads "any". That day therefore cannot serve as a bound; the earliest one is the day
// after.
QDateEdit *DateField(QWidget *parent, const QString &name)
{
    auto *field = new QDateEdit(parent);
    field->setAccessibleName(name);
    field->setCalendarPopup(true);
    field->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    field->setMinimumDate(NoBound);
    field->setSpecialValueText(CommissioningReportDialog::tr("any"));
    field->setDate(NoBound);
    return field;
}

// Takes a date and time on this PC's clock and gives the UTC text. Two hours ahead of UTC,
// midnight at the start of the 3rd becomes 22:00:00.000Z on the 2nd.
std::string RecordTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time)
        .toUTC()
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
        .toStdString();
}

// A record time on this PC's clock, as the window shows times.
std::string LocalTime(const std::string &recordTime)
{
    const QDateTime utc =
        QDateTime::fromString(QString::fromStdString(recordTime), Qt::ISODateWithMs);
    // A text that cannot be read as a time is passed on unchanged, so the report still shows what
    // was recorded.
    if (!utc.isValid())
        return recordTime;
    // The closing "t" adds the time zone, so that a printed report tells which clock its times
    // follow.
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t")).toStdString();
}

std::string Text(const QString &text)
{
    return text.toStdString();
}

} // namespace

// The order of steps matters: the page layout and resolution fix the printable area, the document
// is laid out for that device, and the title is known only once the HTML has been parsed.
bool WriteReportPdf(const QString &html, QIODevice &out)
{
    QPdfWriter writer(&out);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Zendrika"));
    QTextDocument document;
    // Laid out at the writer's resolution on the page's printable area, so that print() neither
    // scales nor adds page numbers of its own; a table's <thead> rows come back at the top of
    // each page.
    document.documentLayout()->setPaintDevice(&writer);
    document.setHtml(html);
    // A spacing other than none keeps the shaper from joining "fi" or "fl" into one glyph, which
    // a search or a copy of the PDF's text would not find.
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat spaced;
    spaced.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    spaced.setFontLetterSpacing(0.1); // the least a layout in 64ths of a pixel keeps
    all.mergeCharFormat(spaced);
    // Taken from the HTML's title element, hence after setHtml(), and set before print() writes
    // the document out.
    writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
    // The page in the writer's pixels: A4 less 15 mm on each side leaves 180 by 267 mm, which at
    // 300 dots per inch is about 2126 by 3150.
    document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
    document.print(&writer);
    // print() returns no result. When the device is a QSaveFile, as in Save(), a failed write
    // makes its commit() fail, and the error is reported there.
    return out.isOpen();
}

CommissioningReportDialog::CommissioningReportDialog(ActSource acts, ReportHeader machine,
                                                     QWidget *parent)
    : QDialog(parent), m_acts(std::move(acts)), m_machine(std::move(machine))
{
    setWindowTitle(tr("Commissioning Report"));
    setAccessibleName(tr("Commissioning Report"));
    resize(820, 640);
    m_title = new QLineEdit(this);
    m_title->setAccessibleName(tr("Title"));
    m_title->setPlaceholderText(tr("the site or cabinet"));
    // The name of the logged-in user is only a suggestion; the field can be edited.
    m_technician = new QLineEdit(QString::fromStdString(record::OsUserName()), this);
    m_technician->setAccessibleName(tr("Technician"));
    m_from = DateField(this, tr("From"));
    m_until = DateField(this, tr("Until"));
    auto *form = new QFormLayout;
    form->addRow(tr("&Title:"), m_title);
    form->addRow(tr("T&echnician:"), m_technician);
    auto *period = new QHBoxLayout;
    period->addWidget(m_from);
    period->addWidget(m_until);
    period->addStretch(1);
    form->addRow(tr("&Period, from and until:"), period);
    m_preview = new QTextBrowser(this);
    m_preview->setAccessibleName(tr("Preview"));
    // Otherwise a click on a link would make the browser load its target in place of the report.
    m_preview->setOpenLinks(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_pdf = buttons->addButton(tr("Save as &PDF..."), QDialogButtonBox::ActionRole);
    m_pdf->setAccessibleName(tr("Save as PDF"));
    m_htmlButton = buttons->addButton(tr("Save as &HTML..."), QDialogButtonBox::ActionRole);
    m_htmlButton->setAccessibleName(tr("Save as HTML"));
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(tr("Close"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pdf, &QPushButton::clicked, this, &CommissioningReportDialog::SavePdf);
    connect(m_htmlButton, &QPushButton::clicked, this, &CommissioningReportDialog::SaveHtml);
    // Connected after the fields have their first values, so that filling them renders nothing;
    // Reload() below makes the first report.
    for (QLineEdit *field : {m_title, m_technician})
        connect(field, &QLineEdit::textChanged, this, &CommissioningReportDialog::Render);
    for (QDateEdit *field : {m_from, m_until})
        connect(field, &QDateEdit::dateChanged, this, &CommissioningReportDialog::Render);
    Reload();
}

void CommissioningReportDialog::Reload()
{
    // Without a source the report has no acts. Changing a field and saving both work on this copy,
    // so acts recorded later appear only after the next Reload().
    m_read = m_acts ? m_acts() : std::vector<record::Act>{};
    Render();
}

ReportHeader CommissioningReportDialog::Header() const
{
    // Starts from a copy of the machine's data, so one rendering leaves nothing behind for the
    // next. A field at "any" leaves its bound as it was in that data.
    ReportHeader header = m_machine;
    header.title = Text(m_title->text());
    header.technician = Text(m_technician->text());
    if (m_from->date() > NoBound)
        header.since = RecordTime(m_from->date(), QTime(0, 0));
    // Up to the day's last millisecond, so that the same day in both fields spans that whole day.
    if (m_until->date() > NoBound)
        header.until = RecordTime(m_until->date(), QTime(23, 59, 59, 999));
    // The moment of rendering; since each save renders again, a saved report carries the time it
    // was saved, not the time the dialog was opened.
    header.written = record::IsoNow();
    return header;
}

ReportWords CommissioningReportDialog::Words() const
{
    ReportWords w;
    w.heading = Text(tr("Commissioning Report"));
    w.technician = Text(tr("Technician"));
    w.pc = Text(tr("PC"));
    w.os = Text(tr("Operating system"));
    w.adapters = Text(tr("Adapters"));
    w.adapterColumns = {Text(tr("Adapter")), Text(tr("MAC Address")), Text(tr("IP Address")),
                        Text(tr("Subnet Mask"))};
    w.period = Text(tr("Period"));
    // The %1 here and in the next text is left unfilled: the dates are not part of the words but
    // travel in the header.
    w.from = Text(tr("from %1"));
    w.until = Text(tr("until %1"));
    w.always = Text(tr("every act recorded"));
    w.written = Text(tr("Written"));
    w.summary = Text(tr("Summary"));
    w.commissioned = Text(tr("Devices commissioned"));
    w.conflicts = Text(tr("Conflicts"));
    w.refused = Text(tr("Refused"));
    w.notAnswering = Text(tr("Not answering"));
    w.other = Text(tr("Other results"));
    w.acts = Text(tr("Set requests"));
    w.actColumns = {Text(tr("MAC Address")), Text(tr("IP Address")), Text(tr("Subnet Mask")),
                    Text(tr("Host Name")),   Text(tr("Time")),       Text(tr("Check")),
                    Text(tr("Verdict"))};
    w.noActs = Text(tr("No set request was recorded in this period."));
    w.signatures = Text(tr("Handed over"));
    w.customer = Text(tr("Customer"));
    w.date = Text(tr("Date"));
    // The function itself rather than a text, for turning record times into this PC's clock.
    w.time = LocalTime;
    return w;
}

void CommissioningReportDialog::Render()
{
    // The acts are added without looking at their dates; the chosen period goes along in the
    // header.
    HandoverReport report(Header());
    for (const record::Act &act : m_read)
        report.Add(act);
    m_html = QString::fromStdString(report.Html(Words()));
    m_preview->setHtml(m_html);
}

bool CommissioningReportDialog::SavePdf()
{
    Render();
    // A copy, so that the file keeps this rendering even if Render() replaces m_html while the
    // file dialog is open.
    const QString html = m_html;
    return Save(tr("Save Report as PDF"), QStringLiteral("commissioning-report.pdf"),
                tr("PDF files (*.pdf);;All files (*)"),
                [&html](QIODevice &out) { return WriteReportPdf(html, out); });
}

bool CommissioningReportDialog::SaveHtml()
{
    Render();
    const QByteArray bytes = m_html.toUtf8();
    // A short write counts as a failure, as does the -1 that write() returns on an error.
    return Save(tr("Save Report as HTML"), QStringLiteral("commissioning-report.html"),
                tr("HTML files (*.html *.htm);;All files (*)"),
                [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); });
}

bool CommissioningReportDialog::Save(const QString &caption, const QString &name,
                                     const QString &filter,
                                     const std::function<bool(QIODevice &)> &write)
{
    const QString path = AskSaveFileName(this, caption, name, filter);
    // Cancelling returns false without a message, so a caller cannot tell it from a failed save,
    // which has already been shown to the user.
    if (path.isEmpty())
        return false;
    // Written beside the target and renamed over it only when whole.
    QSaveFile file(path);
    // Stops at the first step that fails. If write() returns false, commit() is not reached and
    // the QSaveFile discards its temporary file when it goes out of scope, leaving a report
    // already at that path as it was.
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit()) {
        ApplicationMessageBox(
            tr("The report could not be saved to %1: %2.").arg(path, file.errorString()), caption);
        return false;
    }
    return true;
}

} // namespace zendrika
