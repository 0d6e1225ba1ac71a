#pragma once
// The desktop's notifications, one file per platform: on Linux the freedesktop Notifications
// service over the session bus (dbusdesktopnotifier.cpp), on Windows the tray's balloon
// (traydesktopnotifier.cpp). The texts are plain: the Linux side escapes the body for a service
// that reads markup, so a host name never becomes markup. A notification the user clicks comes
// back as its key. Nothing waits on the desktop: a missing service costs nothing but the
// notification. GUI thread; owned by the window that shows the notifications.

#include <QObject>
#include <QString>
#include <memory>

class QWidget;

namespace zendrika {

class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Shows one notification; `key` comes back through Clicked when it is clicked.
    virtual void Show(const QString &summary, const QString &body, const QString &key) = 0;

signals:
    void Clicked(const QString &key);
};

// The platform's notifier for `window` (whose icon it shows), a child of it.
DesktopNotifier *MakeDesktopNotifier(QWidget *window);

} // namespace zendrika
