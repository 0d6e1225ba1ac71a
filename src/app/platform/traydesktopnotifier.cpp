#include <QSystemTrayIcon>
#include <QWidget>

#include "app/platform/desktopnotifier.h"

namespace zendrika {
namespace {

// The tray's balloon: an icon of the program's own in the notification area, shown while the
// window lives, its message clicked for the last one shown (a balloon replaces the one before).
class TrayDesktopNotifier final : public DesktopNotifier
{
public:
    explicit TrayDesktopNotifier(QWidget *window)
        : DesktopNotifier(window), m_tray(window->windowIcon(), this)
    {
        m_tray.setToolTip(QStringLiteral("Zendrika"));
        connect(&m_tray, &QSystemTrayIcon::messageClicked, this,
                [this] { emit Clicked(m_lastKey); });
    }

    void Show(const QString &summary, const QString &body, const QString &key) override
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        m_tray.show();
        m_lastKey = key;
        m_tray.showMessage(summary, body, QSystemTrayIcon::Information);
    }

private:
    QSystemTrayIcon m_tray;
    QString m_lastKey;
};

} // namespace

DesktopNotifier *MakeDesktopNotifier(QWidget *window)
{
    return new TrayDesktopNotifier(window);
}

} // namespace zendrika
