#include "app/window/adapterselector.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QWheelEvent>

namespace zendrika {

namespace {

// The keys that open a combo box's list on the desktops the program runs on. They only open the
// list; the selection changes when the user picks an entry in it.
bool IsOpenListKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_Down && modifiers == Qt::AltModifier);
}

} // namespace

AdapterSelector::AdapterSelector(QWidget *parent) : QComboBox(parent)
{
    // The wheel changes nothing here, so it must not take focus either.
    setFocusPolicy(Qt::StrongFocus);
    // Without this, committed input-method text would still run the combo box's item search.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void AdapterSelector::SetDropDown(bool dropDown)
{
    m_dropDown = dropDown;
    update();
}

void AdapterSelector::showPopup()
{
    if (m_dropDown)
        QComboBox::showPopup();
}

void AdapterSelector::keyPressEvent(QKeyEvent *event)
{
    // Tab and Shift+Tab never get here: QWidget::event moves the focus before this is called.
    if (m_dropDown && IsOpenListKey(*event)) {
        showPopup();
        event->accept();
        return;
    }
    NoChange2(event);
}

void AdapterSelector::inputMethodEvent(QInputMethodEvent *event)
{
    NoChange(event);
}

void AdapterSelector::wheelEvent(QWheelEvent *event)
{
    // Left unaccepted so that the window around the box can still scroll.
    event->ignore();
}

void AdapterSelector::paintEvent(QPaintEvent *event)
{
    if (m_dropDown) {
        QComboBox::paintEvent(event);
        return;
    }
    // A box that cannot be opened looks like a read-only edit holding the selected text: no
    // arrow promising a list (Fusion draws one even when the option leaves it out).
    QStylePainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    painter.drawPrimitive(QStyle::PE_PanelLineEdit, frame);

    const QRect text =
        style()->subElementRect(QStyle::SE_LineEditContents, &frame, this).adjusted(2, 0, -2, 0);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, text.width()));
}

void AdapterSelector::NoChange(QInputMethodEvent *event)
{
    event->accept();
}

void AdapterSelector::NoChange2(QKeyEvent *event)
{
    event->accept();
}

} // namespace zendrika
