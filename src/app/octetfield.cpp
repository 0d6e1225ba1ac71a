#include "app/octetfield.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace zendrika {

OctetField::OctetField(int maxLength, QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(maxLength);
    setFrame(false);
    // Input methods commit text without a key press, past the character filter; dropped text
    // would do the same. Digits need neither.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
}

int OctetField::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int OctetField::SelLength() const
{
    return hasSelectedText() ? selectionLength() : 0;
}

void OctetField::SetSelStart(int position)
{
    const int length = static_cast<int>(text().size());
    setCursorPosition(position < length ? position : length);
}

void OctetField::TakeFocus()
{
    setFocus(Qt::TabFocusReason);
    // Focus given while the window is inactive sends no focus-in; select here as well.
    selectAll();
}

void OctetField::keyPressEvent(QKeyEvent *event)
{
    const QList<uint> codes = event->text().toUcs4();
    // Ctrl and Ctrl+Shift are shortcuts the field never inserts (Qt's own rule for line edits);
    // what they type is a control character to the filter, like Backspace, Enter and Escape.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shortcut =
        modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    const bool control = codes.isEmpty() || shortcut || codes.front() < 32 || codes.front() == 127;
    if (!control && m_filter) {
        // The filter judges single characters; a key that types several at once counts as one
        // character that is no digit, and is refused as a whole.
        const char32_t character =
            codes.size() == 1 ? static_cast<char32_t>(codes.front()) : U'\uFFFD';
        if (!m_filter(character)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void OctetField::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    // A held key repeats its press but is released once; Qt also reports a release per repeat.
    if (!event->isAutoRepeat())
        emit KeyReleased(event->key());
}

void OctetField::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

} // namespace zendrika
