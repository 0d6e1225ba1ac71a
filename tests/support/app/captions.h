#pragma once
// What a user reads on a window, checked as a technician would look at it: every caption whole
// (labels, buttons, menus and their submenus, the column headers, the placeholders of empty
// fields, the status line) with every letter drawn in the font it is shown in, and no
// accelerator twice within one menu or one window. Each returns what it found wrong, one line
// each, empty when all is well. GUI thread, on shown widgets.

#include <QString>
#include <QStringList>

class QFont;
class QWidget;

namespace zendrika::test {

// The characters other than blanks that leave no ink when drawn in the font: a face that lacks
// a glyph, or draws it empty, loses letters of a caption that its metrics still say fits.
QString MissingGlyphs(const QString &text, const QFont &font);

// Captions of the window and its children that do not fit or lose letters; `captions` counts
// those looked at.
QStringList CutCaptions(const QWidget *window, int *captions = nullptr);

// Accelerators ("&Datei") used twice: among the window's labels and buttons, among its menu
// bar's menus, and within each of its menus and submenus.
QStringList DuplicateAccelerators(const QWidget *window);

} // namespace zendrika::test
