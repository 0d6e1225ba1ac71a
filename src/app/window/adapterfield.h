#pragma once
// One read-only field of the adapter table: it holds one text per adapter and shows the one of the
// adapter chosen in the panel's selectors, as a read-only line edit (a screen reader announces
// text, not a list to pick from). GUI thread only.

#include <QLineEdit>
#include <QStringList>

class QInputMethodEvent;

namespace zendrika {

class AdapterField : public QLineEdit
{
    Q_OBJECT
public:
    explicit AdapterField(QWidget *parent = nullptr);

    void addItem(const QString &text);
    void clear();
    int count() const { return static_cast<int>(m_items.size()); }
    QString itemText(int index) const { return m_items.value(index); }
    // -1 shows nothing; an index the field does not have shows nothing either.
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    QString currentText() const { return text(); }

protected:
    // A read-only line edit still takes an input method's committed text.
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    QStringList m_items;
    int m_current = -1;
};

} // namespace zendrika
