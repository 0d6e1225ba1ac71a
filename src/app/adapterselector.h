#pragma once
// One selector of the adapter table: a combo box that no key can change, and that opens its list
// only when it is a drop-down list. GUI thread only.

#include <QComboBox>

namespace zendrika {

class AdapterSelector : public QComboBox
{
    Q_OBJECT
public:
    explicit AdapterSelector(QWidget *parent = nullptr);

    bool IsDropDown() const { return m_dropDown; }
    void SetDropDown(bool dropDown);

    void showPopup() override;

private:
    bool m_dropDown = false;
};

} // namespace zendrika
