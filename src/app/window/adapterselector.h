#pragma once
// One selector of the adapter table: a combo box that no key can change, and that opens its list
// only when it is a drop-down list. GUI thread only.

#include <QComboBox>

class QInputMethodEvent;
class QKeyEvent;
class QPaintEvent;
class QWheelEvent;

namespace zendrika {

class AdapterSelector : public QComboBox
{
    Q_OBJECT
public:
    explicit AdapterSelector(QWidget *parent = nullptr);

    bool IsDropDown() const { return m_dropDown; }
    void SetDropDown(bool dropDown);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Typed or composed text never reaches the box: no search-as-you-type jump to another item.
    void NoChange(QInputMethodEvent *event);
    // No key reaches the box: neither arrows, paging, Home/End nor Delete move the selection.
    void NoChange2(QKeyEvent *event);

    bool m_dropDown = false;
};

} // namespace zendrika
