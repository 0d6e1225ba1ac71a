#pragma once
// A window's control found as a screen reader finds it: by its accessible name.

#include <QString>
#include <QWidget>

namespace zendrika::test {

template <typename T> T *Named(QWidget *parent, const QString &name)
{
    for (T *child : parent->findChildren<T *>()) {
        if (child->accessibleName() == name)
            return child;
    }
    return nullptr;
}

} // namespace zendrika::test
