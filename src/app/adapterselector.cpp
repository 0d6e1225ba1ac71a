// Placeholder until the PC panel is built.
#include "app/adapterselector.h"

namespace zendrika {

AdapterSelector::AdapterSelector(QWidget *parent) : QComboBox(parent) {}

void AdapterSelector::SetDropDown(bool dropDown) { m_dropDown = dropDown; }

void AdapterSelector::showPopup()
{
    if (m_dropDown)
        QComboBox::showPopup();
}

} // namespace zendrika
