/*
 * Measures the captions of a live window against the room its widgets give them, and looks for
 * accelerators used twice. CutCaptions gathers text, font and available width for each kind of
 * widget and passes them to Check, which counts the caption and appends a line for each fault.
 * DuplicateAccelerators collects raw texts scope by scope and lets Duplicates compare their marked
 * letters. Both walk submenus by recursion, and findings accumulate in lists passed by reference,
 * so their order follows the walk.
 */
#include "support/app/captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

namespace zendrika::test {
namespace {

// The text as drawn, without the accelerator's marker ("&&" stays one "&").
QString Shown(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the marker and takes the character after it, so "Save && &Exit" becomes "Save &
        // Exit". An ampersand at the very end has nothing to mark and is kept.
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
        // Lower case makes "&Open" and "&other" collide on the same key.
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        // Steps over the second half of an "&&" pair; otherwise "&&x" would be read as marking x.
        ++i;
    }
    // The null character means no accelerator, which Duplicates tests for.
    return QChar();
}

// Each line a caption that does not fit in `width` or loses letters.
void Check(const QString &text, const QFont &font, int width, QStringList &cut, int &captions)
{
    // Empty texts, such as those of separators or icon-only buttons, are left out of the count
    // too.
    if (text.isEmpty())
        return;
    ++captions;
    const QString shown = Shown(text);
    const QString what = QStringLiteral("\"%1\" in %2").arg(shown, QFontInfo(font).family());
    const int needed = QFontMetrics(font).horizontalAdvance(shown);
    if (needed > width)
        cut << QStringLiteral("%1: %2 px wide in %3 px").arg(what).arg(needed).arg(width);
    // Independent of the width test, so one caption can add two lines.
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
    // Keeps the first text for each letter. With "&Open", "&Other" and "&Off", two lines result,
    // both naming "&Open" as the partner.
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

// Room for the text of an empty line edit, where its placeholder shows: inside the frame, its
// text margins and the few pixels Qt keeps on either side, less the place of the clear button.
int PlaceholderWidth(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // initFrom fills only the general widget fields, so the frame width is set by hand before the
    // style computes the contents.
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QMargins margins = edit->textMargins();
    // For a contents width of 200 and no text margins this gives 196; a clear button with a 16 px
    // icon then leaves 174.
    int width = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
                margins.left() - margins.right() - 2 * 2;
    if (edit->isClearButtonEnabled())
        width -= edit->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, edit) + 6;
    return width;
}

// A menu's items and those of its submenus (Sort By), each menu as wide as its widest item, so
// only the letters can go missing.
void CheckMenu(const QMenu *menu, QStringList &cut, int &captions)
{
    for (const QAction *action : menu->actions()) {
        // QWIDGETSIZE_MAX is wide enough that the width test does not trigger for a real caption.
        Check(action->text(), menu->font(), QWIDGETSIZE_MAX, cut, captions);
        if (action->menu() != nullptr)
            CheckMenu(action->menu(), cut, captions);
    }
}

// No accelerator twice within the menu, nor within any of its submenus.
void MenuDuplicates(const QMenu *menu, const QString &where, QStringList &found)
{
    QStringList items;
    for (const QAction *action : menu->actions()) {
        items << action->text();
        // A submenu's title competes with its siblings here, while its items are compared only
        // among themselves. The path grows with the depth, as in "View > Sort By".
        if (action->menu() != nullptr)
            MenuDuplicates(action->menu(), where + QStringLiteral(" > ") + Shown(action->text()),
                           found);
    }
    Duplicates(items, where, found);
}

} // namespace

QString MissingGlyphs(const QString &text, const QFont &font)
{
    QString missing;
    for (const QChar character : text) {
        if (character.isSpace())
            continue;
        // A fresh white image for each character keeps the ink of one from hiding the absence of
        // the next.
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, QString(character));
        // Painting must be finished before the pixels are read.
        painter.end();
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y) {
            // Only a pixel darker than mid-grey counts as ink, so faint antialiasing alone does
            // not; the first such pixel ends both loops.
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
        // Visibility is judged relative to the window, so a widget on a hidden page is skipped.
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
            // A section of 100 px with a margin of 4 leaves 92 for the text.
            Check(text, header->font(), header->sectionSize(section) - 2 * margin, cut, count);
        }
    }
    for (const QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        // The placeholder is checked even while the field holds text.
        if (edit->isVisibleTo(window))
            Check(edit->placeholderText(), edit->font(), PlaceholderWidth(edit), cut, count);
    }
    // The cast yields null for a dialog or other plain widget, which has no menu bar to examine.
    if (const auto *main = qobject_cast<const QMainWindow *>(window)) {
        for (const QAction *menu : main->menuBar()->actions()) {
            Check(menu->text(), main->menuBar()->font(), main->menuBar()->width(), cut, count);
            CheckMenu(menu->menu(), cut, count);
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
    // Unlike CutCaptions, hidden labels and buttons take part here as well.
    for (const QLabel *label : window->findChildren<QLabel *>())
        controls << label->text();
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        controls << button->text();
    Duplicates(controls, window->windowTitle(), found);
    if (const auto *main = qobject_cast<const QMainWindow *>(window)) {
        QStringList menus;
        for (const QAction *menu : main->menuBar()->actions()) {
            menus << menu->text();
            MenuDuplicates(menu->menu(), Shown(menu->text()), found);
        }
        // Menu titles are compared apart from the controls, so a letter shared by a menu and a
        // button is not reported.
        Duplicates(menus, QStringLiteral("menu bar"), found);
    }
    return found;
}

} // namespace zendrika::test
