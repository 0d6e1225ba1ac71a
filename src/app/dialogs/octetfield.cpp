#include "app/dialogs/octetfield.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "app/look/messagebox.h"
#include "app/look/texts.h"
#include "protocol/typednumber.h"

namespace zendrika {

namespace {

// Digits of a value as the Right-arrow rule counts them: a leading zero is not one.
int DigitCount(int value)
{
    return value < 10 ? 1 : value < 100 ? 2 : 3;
}

void RefuseCharacter()
{
    ApplicationMessageBox(Translated(InvalidEntryText), Translated(ErrorTitle));
}

bool TypedInLeadingField(OctetField &field, OctetField &next, char32_t c)
{
    if (c >= U'0' && c <= U'9') {
        // A third digit completes the octet; a further one starts the next octet. The value is
        // that of the text before the digit.
        if (OctetValue(field) >= 100 && field.SelLength() != field.text().size()) {
            next.TakeFocus();
            next.setText(QString(QChar(static_cast<char16_t>(c))));
            next.SetSelStart(1);
            return false;
        }
        return true;
    }
    if (c == U'.') {
        next.TakeFocus();
        return false;
    }
    RefuseCharacter();
    return false;
}

bool TypedInLastField(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return true;
    RefuseCharacter();
    return false;
}

void CheckRange(OctetField &field)
{
    if (OctetValue(field) < 256)
        return;
    ApplicationMessageBox(field.text() + Translated(OutOfRangeText), Translated(ErrorTitle));
    // Read again: the text is what stands once the box is closed.
    QString text = field.text();
    if (text.size() >= 3) {
        text.remove(2, 1);
        field.setText(text);
    }
    field.SetSelStart(3);
}

void ReleasedInLeadingField(OctetField &field, OctetField &next, int key)
{
    const int position = field.SelStart();
    if (key == Qt::Key_Right) {
        // Moves on only when the caret already stood at the end of the number at the last
        // Right release or click here: the press that brings it there just records that.
        if (position == DigitCount(OctetValue(field)) && field.Tag() == position)
            next.TakeFocus();
        field.SetTag(position);
    }
    CheckRange(field);
}

} // namespace

int OctetValue(const QLineEdit &field)
{
    return TypedNumberOr(field.text().toLatin1().toStdString(), 0);
}

std::uint8_t FieldOctet(const QLineEdit &field)
{
    return TypedOctet(field.text().toLatin1().toStdString());
}

void ConnectOctetRow(QObject *context, const std::array<OctetField *, 4> &row)
{
    for (std::size_t k = 0; k < 3; ++k) {
        OctetField *field = row[k];
        OctetField *next = row[k + 1];
        field->SetCharacterFilter(
            [field, next](char32_t c) { return TypedInLeadingField(*field, *next, c); });
        QObject::connect(field, &OctetField::KeyReleased, context,
                         [field, next](int key) { ReleasedInLeadingField(*field, *next, key); });
        QObject::connect(field, &OctetField::Clicked, context,
                         [field] { field->SetTag(field->SelStart()); });
    }
    // The fourth field has no click handler: nothing reads its Tag.
    OctetField *last = row[3];
    last->SetCharacterFilter(&TypedInLastField);
    QObject::connect(last, &OctetField::KeyReleased, context, [last] { CheckRange(*last); });
}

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
