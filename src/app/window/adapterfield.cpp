#include "app/window/adapterfield.h"

#include <QInputMethodEvent>

namespace zendrika {

AdapterField::AdapterField(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
}

void AdapterField::addItem(const QString &text)
{
    m_items << text;
}

void AdapterField::clear()
{
    m_items.clear();
    setCurrentIndex(-1);
}

void AdapterField::setCurrentIndex(int index)
{
    m_current = index >= 0 && index < count() ? index : -1;
    setText(m_items.value(m_current));
    // The start of a text too long for the box, not its end.
    setCursorPosition(0);
}

void AdapterField::inputMethodEvent(QInputMethodEvent *event)
{
    event->ignore();
}

} // namespace zendrika
