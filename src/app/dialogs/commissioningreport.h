#pragma once
// File > Commissioning Report...: the report a technician hands over (commission/
// handoverreport.h) previewed in the window's language, with its title, technician and period
// to fill in, saved as PDF (laid out on A4 pages, the acts' header repeated on each) or as the
// HTML page itself. Every file is written whole or not at all. Built when first opened, the
// acts read anew at each opening and each change. GUI thread; owned by the window that opens
// it.

#include <QDialog>
#include <functional>
#include <vector>

#include "commission/handoverreport.h"
#include "record/record.h"

class QDateEdit;
class QIODevice;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace zendrika {

// Lays the HTML out on A4 pages and writes them as PDF to `out`; false when it could not be
// written.
bool WriteReportPdf(const QString &html, QIODevice &out);

class CommissioningReportDialog final : public QDialog
{
    Q_OBJECT
public:
    using ActSource = std::function<std::vector<record::Act>()>;

    // `machine`: this PC, its system and adapters, as the window found them.
    CommissioningReportDialog(ActSource acts, ReportHeader machine, QWidget *parent = nullptr);

    // Reads the acts again and shows the report they make.
    void Reload();
    // The report as the preview shows it.
    QString Html() const { return m_html; }
    // Ask where, then write; true when written.
    bool SavePdf();
    bool SaveHtml();

private:
    ReportWords Words() const;
    ReportHeader Header() const;
    void Render();
    bool Save(const QString &caption, const QString &name, const QString &filter,
              const std::function<bool(QIODevice &)> &write);

    ActSource m_acts;
    std::vector<record::Act> m_read;
    ReportHeader m_machine;
    QString m_html;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_technician = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_until = nullptr;
    QTextBrowser *m_preview = nullptr;
    QPushButton *m_pdf = nullptr;
    QPushButton *m_htmlButton = nullptr;
};

} // namespace zendrika
