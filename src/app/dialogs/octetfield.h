#pragma once
// One one-octet entry field of the parameter dialog and of Configure Several. It reports what the
// dialog's handlers need in the order the handlers expect it: a typed character before the field
// inserts it (the filter may refuse it), a released key after the field has handled it, and a click
// after the press has placed the caret. It keeps the per-field Tag the handlers remember a caret
// position in. GUI thread only; a child of the dialog.

#include <QLineEdit>
#include <array>
#include <cstdint>
#include <functional>

namespace zendrika {

class OctetField : public QLineEdit
{
    Q_OBJECT
public:
    // Returns true when the field is to take the typed character, false to refuse it.
    using CharacterFilter = std::function<bool(char32_t character)>;

    OctetField(int maxLength, QWidget *parent);

    void SetCharacterFilter(CharacterFilter filter) { m_filter = std::move(filter); }

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The caret position, or where the selection starts while there is one.
    int SelStart() const;
    int SelLength() const;
    // The caret to the position (the end when past it), nothing selected.
    void SetSelStart(int position);
    // The focus as the program gives it: the whole text selected, so the next digit replaces it.
    void TakeFocus();

signals:
    void Clicked();
    void KeyReleased(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    CharacterFilter m_filter;
    int m_tag = 0;
};

// Gives a row of four fields (an address or a mask) the entry's keys: digits only, anything else
// refused with "Not a valid entry."; a dot, or a digit after a full octet, moves on to the next
// field; Right at the end of the number moves on; an octet over 255 is refused and cut. The
// connections belong to `context`.
void ConnectOctetRow(QObject *context, const std::array<OctetField *, 4> &row);

// The field's number as the entry reads it; 0 when empty.
int OctetValue(const QLineEdit &field);
// The octet the field stands for, as a set request would carry it (TypedOctet).
std::uint8_t FieldOctet(const QLineEdit &field);

} // namespace zendrika
