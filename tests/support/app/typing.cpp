/*
 * Turns text into key events sent to a window, and clicks into mouse events sent straight to a
 * field.
 */
#include "support/app/typing.h"

#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace zendrika::test {

namespace {

Qt::Key KeyFor(QChar character)
{
    // The key code ignores case while the event's text keeps it: 'a' gives Key_A (0x41) with the
    // text "a".
    const char16_t code = character.toUpper().unicode();
    if (code == u' ')
        return Qt::Key_Space;
    // Qt's key codes for printable Latin-1 characters are their upper-case code points.
    if (code > 0x20 && code <= 0xFF)
        return static_cast<Qt::Key>(code);
    return Qt::Key_unknown;
}

} // namespace

void TypeText(QWindow *window, const QString &text)
{
    for (QChar character : text)
        QTest::sendKeyEvent(QTest::Click, window, KeyFor(character), QString(character),
                            Qt::NoModifier);
}

void PressKey(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window, key, modifiers);
}

void ClickBehindText(QLineEdit *field)
{
    // Two pixels inside the right edge, so the text must end before that point for the click to
    // land behind it.
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier,
                      QPoint(field->width() - 2, field->height() / 2));
}

void ClickBeforeText(QLineEdit *field)
{
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(1, field->height() / 2));
}

} // namespace zendrika::test
