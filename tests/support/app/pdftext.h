#pragma once
// A PDF read back as a person reads it: its text page by page (poppler's pdftotext, laid out as
// printed) and its page count (pdfinfo). Empty on any failure, which the caller's checks show.

#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace zendrika::test {

enum class PdfReading
{
    AsPrinted, // in columns as on the page
    AsDrawn    // in the order drawn: a table cell's lines stay together
};

// The text of pages first to last (all when 0).
inline QString PdfText(const QString &pdf, int first = 0, int last = 0,
                       PdfReading reading = PdfReading::AsPrinted)
{
    QStringList arguments{reading == PdfReading::AsPrinted ? QStringLiteral("-layout")
                                                           : QStringLiteral("-raw")};
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
                  << QString::number(last);
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PdfPages(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return 0;
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
            .match(QString::fromUtf8(process.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

} // namespace zendrika::test
