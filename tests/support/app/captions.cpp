#include "support/app/captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>

namespace zendrika::test {
namespace {

// The text as drawn, without the accelerator's marker ("&&" stays one "&").
QString Shown(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

QChar Accelerator(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        ++i;
    }
    return QChar();
}

// Each line a caption that does not fit in `width` or loses letters.
void Check(const QString &text, const QFont &font, int width, QStringList &cut, int &captions)
{
    if (text.isEmpty())
        return;
    ++captions;
    const QString shown = Shown(text);
    const QString what = QStringLiteral("\"%1\" in %2").arg(shown, QFontInfo(font).family());
    const int needed = QFontMetrics(font).horizontalAdvance(shown);
    if (needed > width)
        cut << QStringLiteral("%1: %2 px wide in %3 px").arg(what).arg(needed).arg(width);
    if (const QString missing = MissingGlyphs(shown, font); !missing.isEmpty())
        cut << QStringLiteral("%1: no glyph for %2").arg(what, missing);
}

int ButtonTextWidth(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

void Duplicates(const QStringList &texts, const QString &where, QStringList &found)
{
    QMap<QChar, QString> seen;
    for (const QString &text : texts) {
        const QChar key = Accelerator(text);
        if (key.isNull())
            continue;
        if (seen.contains(key))
            found << QStringLiteral("%1: \"%2\" and \"%3\" share %4")
                         .arg(where, seen.value(key), text, QString(key));
        else
            seen.insert(key, text);
    }
}

} // namespace

QString MissingGlyphs(const QString &text, const QFont &font)
{
    QString missing;
    for (const QChar character : text) {
        if (character.isSpace())
            continue;
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, QString(character));
        painter.end();
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y) {
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = qGray(image.pixel(x, y)) < 128;
        }
        if (!inked)
            missing += character;
    }
    return missing;
}

QStringList CutCaptions(const QWidget *window, int *captions)
{
    QStringList cut;
    int count = 0;
    // A label that wraps its words grows downwards; only one that cannot wrap can be cut.
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisibleTo(window) && !label->wordWrap())
            Check(label->text(), label->font(), label->contentsRect().width(), cut, count);
    }
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(window))
            Check(button->text(), button->font(), ButtonTextWidth(button), cut, count);
    }
    for (const QHeaderView *header : window->findChildren<QHeaderView *>()) {
        if (!header->isVisibleTo(window))
            continue;
        for (int section = 0; section < header->count(); ++section) {
            const QString text = header->model()
                                     ->headerData(section, header->orientation(), Qt::DisplayRole)
                                     .toString();
            // The header draws its text inside a margin on either side.
            const int margin =
                header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            Check(text, header->font(), header->sectionSize(section) - 2 * margin, cut, count);
        }
    }
    for (const QStatusBar *status : window->findChildren<QStatusBar *>())
        Check(status->currentMessage(), status->font(), status->contentsRect().width(), cut, count);
    if (const auto *main = qobject_cast<const QMainWindow *>(window)) {
        for (const QAction *menu : main->menuBar()->actions()) {
            Check(menu->text(), main->menuBar()->font(), main->menuBar()->width(), cut, count);
            // A menu is as wide as its widest item: only the letters can go missing.
            for (const QAction *action : menu->menu()->actions())
                Check(action->text(), menu->menu()->font(), QWIDGETSIZE_MAX, cut, count);
        }
    }
    if (captions != nullptr)
        *captions = count;
    return cut;
}

QStringList DuplicateAccelerators(const QWidget *window)
{
    QStringList found;
    QStringList controls;
    for (const QLabel *label : window->findChildren<QLabel *>())
        controls << label->text();
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        controls << button->text();
    Duplicates(controls, window->windowTitle(), found);
    if (const auto *main = qobject_cast<const QMainWindow *>(window)) {
        QStringList menus;
        for (const QAction *menu : main->menuBar()->actions()) {
            menus << menu->text();
            QStringList items;
            for (const QAction *action : menu->menu()->actions())
                items << action->text();
            Duplicates(items, Shown(menu->text()), found);
        }
        Duplicates(menus, QStringLiteral("menu bar"), found);
    }
    return found;
}

} // namespace zendrika::test
