#pragma once
// Real key and mouse input for widget tests. Keys go through the window system path, so each
// press and each release reaches whichever widget holds the focus at that moment, shortcut
// handling and focus moves included, as typed keys do.

#include <QString>
#include <Qt>

class QLineEdit;
class QWindow;

namespace zendrika::test {

// Each character as one press and one release, with the key a keyboard would report for it.
void TypeText(QWindow *window, const QString &text);
void PressKey(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click inside the field behind its last character, or in front of its first.
void ClickBehindText(QLineEdit *field);
void ClickBeforeText(QLineEdit *field);

} // namespace zendrika::test
