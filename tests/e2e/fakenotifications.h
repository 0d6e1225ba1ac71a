#pragma once
// A stand-in for the desktop's notification daemon: the freedesktop Notifications service on a
// session bus of the test's own (dbus-daemon, started here), on a connection of its own, so
// that the program under test reaches it over the bus as it reaches a real one. It keeps what
// it was asked to show and can say a notification was clicked. GUI thread of the test.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include "e2e/atspisession.h"

namespace zendrika::test {

struct ShownNotification
{
    uint id = 0;
    QString appName;
    QString summary;
    QString body;
    QStringList actions;
};

class FakeNotifications final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Starts the bus and points this process's session bus at it; false when it could not.
    bool Start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() ||
            !m_dir.isValid())
            return false;
        const QString address = m_daemon.StartAndRead(
            QStringLiteral("dbus-daemon --session --nofork --nopidfile --print-address=3"),
            m_dir.filePath(QStringLiteral("bus")), QProcessEnvironment::systemEnvironment());
        if (address.isEmpty())
            return false;
        // Read when the program first asks for the session bus, after this.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("fake-notifications")));
        return m_bus->isConnected() &&
               m_bus->registerService(QStringLiteral("org.freedesktop.Notifications")) &&
               m_bus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                     QDBusConnection::ExportAllSlots);
    }
    ~FakeNotifications() override
    {
        if (m_bus)
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
    }

    // The user clicks the notification's body: its default action.
    void Click(uint id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        m_bus->send(signal);
    }

    QList<ShownNotification> shown;

public slots:
    QStringList GetCapabilities() { return {"actions", "body", "body-markup"}; }
    uint Notify(const QString &appName, uint, const QString &, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &, int)
    {
        shown << ShownNotification{++m_last, appName, summary, body, actions};
        return m_last;
    }
    void CloseNotification(uint) {}
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }

private:
    QTemporaryDir m_dir;
    Background m_daemon;
    std::unique_ptr<QDBusConnection> m_bus;
    uint m_last = 0;
};

} // namespace zendrika::test
