// The commissioning report as the window writes it: the PDF a customer is handed holds every
// device commissioned and the summary, a host name full of markup stays text in the preview, the
// HTML file and the PDF, and a long report runs over pages with the acts' header on each. The
// PDF is read back with poppler's pdftotext, as a person reads the printout.
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "app/dialogs/commissioningreport.h"
#include "app/platform/savefiledialog.h"
#include "support/app/memorysettings.h"
#include "support/app/messageboxrecorder.h"
#include "support/app/named.h"
#include "support/app/pdftext.h"
#include "support/app/savefilepath.h"
#include "support/app/typing.h"

using namespace zendrika;
using namespace zendrika::test;

namespace {

// The tests hand made-up acts and a fixed machine description to the report dialog, save through
// its button or its save methods, and check what was written. Each act is derived from a number,
// so a test can work out the texts it must find for any row. The dialog takes its acts through a
// callback, and the path it saves to is set beforehand on a SaveFilePath. Most PDF checks search
// extracted text, so the patterns have to allow for column spacing.
record::Act Act(int n, std::optional<std::string> verdict, const std::string &name = {})
{
    record::Act act;
    char time[32];
    // The number counts seconds from 08:00:00, with the minutes wrapping after an hour: 240 gives
    // 08:04:00.
    std::snprintf(time, sizeof time, "2027-01-04T08:%02d:%02d.000Z", n / 60 % 60, n % 60);
    act.time = time;
    act.mac = {
        0x02, 0x5A, 0x4B, 0x00, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
    act.address = {10, 9, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
    act.mask = {255, 255, 0, 0};
    act.hostName = name.empty() ? "press-" + std::to_string(n) : name;
    act.check = "free";
    act.verdict = std::move(verdict);
    return act;
}

ReportHeader Machine()
{
    ReportHeader machine;
    machine.pc = "laptop-7";
    machine.os = "Debian GNU/Linux 12 (bookworm)";
    machine.adapters = {
        {"02-00-00-00-00-01", "10.9.0.1", "255.255.0.0", "0.0.0.0", "lab0", "Static IP"}};
    return machine;
}

} // namespace

class TestCommissioningReport : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<MemorySettings>();
    }
    // Resetting here destroys the old settings before init() builds new ones; assignment alone
    // would construct the new object while the old one still existed.
    void cleanup() { m_settings.reset(); }
    void pdfHoldsEveryDeviceAndTheSummary();
    void markupInANameStaysText();
    void longReportRepeatsTheHeaderOnEveryPage();
    void unwritableFileIsSaid();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MemorySettings> m_settings; // the folder saved to, kept from the user's
};

void TestCommissioningReport::pdfHoldsEveryDeviceAndTheSummary()
{
    // The dialog's callback captures this list by reference, so it is declared first and outlives
    // the dialog.
    std::vector<record::Act> acts;
    for (int n = 1; n <= 6; ++n)
        acts.push_back(Act(n, "configured"));
    acts.push_back(Act(7, "conflict with 02:99:00:00:00:01"));
    acts.push_back(Act(8, "refused: has the address 10.9.0.8"));
    acts.push_back(Act(9, "no answer"));
    // An act with no verdict at all counts as not answering, which together with act 9 makes the 2
    // expected in the summary.
    acts.push_back(Act(10, std::nullopt));
    CommissioningReportDialog dialog([&acts] { return acts; }, Machine());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Named<QLineEdit>(&dialog, "Title")->setFocus();
    TypeText(dialog.windowHandle(), QStringLiteral("Press shop, cabinet 3"));
    QLineEdit *technician = Named<QLineEdit>(&dialog, "Technician");
    QVERIFY(!technician->text().isEmpty()); // the system user
    technician->setFocus();
    // The field already holds a name, so it is selected for the typing to replace it rather than
    // add to it.
    technician->selectAll();
    TypeText(dialog.windowHandle(), QStringLiteral("Ada Lovelace"));

    SaveFilePath asker;
    asker.path = m_dir->filePath("report.pdf");
    MessageBoxRecorder messages;
    QTest::mouseClick(Named<QPushButton>(&dialog, "Save as PDF"), Qt::LeftButton);
    QCOMPARE(messages.Titles(), QStringList{});
    const QString text = PdfText(asker.path);
    QVERIFY2(text.contains("Commissioning Report"), qPrintable(text));
    for (const char *fact : {"Press shop, cabinet 3", "Ada Lovelace", "laptop-7", "lab0",
                             "Debian GNU/Linux 12 (bookworm)"})
        QVERIFY2(text.contains(fact), fact);
    for (int n = 1; n <= 6; ++n) {
        // The number is printed in decimal although MAC bytes are hexadecimal; the two agree here
        // because it stays below 10.
        QVERIFY2(text.contains(QStringLiteral("02:5A:4B:00:00:%1").arg(n, 2, 10, QChar('0'))),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("10.9.0.%1 ").arg(n)));
        QVERIFY(text.contains(QStringLiteral("press-%1").arg(n)));
    }
    // The line break after the count makes the match exact: an expected 1 is not satisfied by 10
    // or 12.
    const auto summary = [&text](const char *line, int count) {
        return text.contains(
            QRegularExpression(QStringLiteral("%1\\s+%2\\n").arg(line).arg(count)));
    };
    QVERIFY2(summary("Devices commissioned", 6), qPrintable(text));
    QVERIFY(summary("Conflicts", 1));
    QVERIFY(summary("Refused", 1));
    QVERIFY(summary("Not answering", 2));
}

void TestCommissioningReport::markupInANameStaysText()
{
    // The name includes a ready-made entity as well as tags: if it were not escaped, &amp; would
    // come back as a bare ampersand and the comparison would fail.
    const std::string hostile = "<b>x</b><script>alert(1)</script>&amp;<img src=a>";
    std::vector<record::Act> acts{Act(1, "configured", hostile)};
    CommissioningReportDialog dialog([&acts] { return acts; }, Machine());
    QVERIFY(Named<QTextBrowser>(&dialog, "Preview")
                ->toPlainText()
                .contains(QString::fromStdString(hostile)));
    SaveFilePath asker;
    asker.path = m_dir->filePath("report.html");
    QVERIFY(dialog.SaveHtml());
    QFile html(asker.path);
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QByteArray page = html.readAll();
    // The bold tag is looked for together with the name's x, so bold markup belonging to the
    // report itself would not fail the check.
    QVERIFY(!page.contains("<b>x") && !page.contains("<script>") && !page.contains("<img"));
    asker.path = m_dir->filePath("report.pdf");
    QVERIFY(dialog.SavePdf());
    // The column may break the name at its blank; the characters stay as they were.
    const auto compact = [](QString text) { return text.remove(QRegularExpression("\\s")); };
    // Whitespace is removed from both the PDF text and the expected name, so a line break inside
    // the column cannot hide a match.
    const QString text = compact(PdfText(asker.path, 0, 0, PdfReading::AsDrawn));
    QVERIFY2(text.contains(compact(QString::fromStdString(hostile))), qPrintable(text));
}

void TestCommissioningReport::longReportRepeatsTheHeaderOnEveryPage()
{
    std::vector<record::Act> acts;
    for (int n = 1; n <= 240; ++n)
        acts.push_back(Act(n, "configured"));
    CommissioningReportDialog dialog([&acts] { return acts; }, Machine());
    SaveFilePath asker;
    asker.path = m_dir->filePath("long.pdf");
    QVERIFY(dialog.SavePdf());
    const int pages = PdfPages(asker.path);
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    // Every page past the first that carries acts begins them under the table's header.
    for (int page = 2; page <= pages; ++page) {
        const QString text = PdfText(asker.path, page, page);
        // A page without any act's MAC, such as one holding only other text, needs no table
        // header.
        if (!text.contains("02:5A:4B:"))
            continue;
        const QRegularExpression header(QStringLiteral(
            "MAC Address\\s+IP Address\\s+Subnet Mask\\s+Host Name\\s+Time\\s+Check\\s+Verdict"));
        // Finding the header is not enough: it must stand before the first MAC on the page, or the
        // rows above it would have no headings.
        const qsizetype at = text.indexOf(header);
        QVERIFY2(at >= 0 && at < text.indexOf("02:5A:4B:"), qPrintable(text));
    }
    const QString all = PdfText(asker.path);
    // The blank after the number stops press-24 from being satisfied by press-240, so a missing
    // row is noticed.
    for (int n = 1; n <= 240; ++n)
        QVERIFY(all.contains(QStringLiteral("press-%1 ").arg(n)));
}

void TestCommissioningReport::unwritableFileIsSaid()
{
    CommissioningReportDialog dialog([] { return std::vector<record::Act>{}; }, Machine());
    SaveFilePath asker;
    // The folder is never created, so the file cannot be opened for writing; the save must return
    // false, show one message and leave no file behind.
    asker.path = m_dir->filePath("no-such-folder/report.pdf");
    MessageBoxRecorder messages;
    QVERIFY(!dialog.SavePdf());
    QCOMPARE(messages.Titles(), QStringList{"Save Report as PDF"});
    QVERIFY(!QFile::exists(asker.path));
}

QTEST_MAIN(TestCommissioningReport)
#include "tst_commissioningreport.moc"
