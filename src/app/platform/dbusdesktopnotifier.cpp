/*
 * Sends notifications over D-Bus and turns a click on one back into the caller's key. The
 * constructor subscribes to the service's two signals and asks for its capabilities; until that
 * answer comes, Show only queues. The answer settles how bodies are written and replays the queue
 * through Show. Each Notify reply brings an id, under which the key is stored for ActionInvoked to
 * look up and NotificationClosed to drop.
 */
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QHash>
#include <QVariantMap>
#include <QWidget>

#include "app/platform/desktopnotifier.h"

namespace zendrika {
namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// The freedesktop Notifications service on the session bus. Every call is asynchronous, so a
// slow or absent service never holds the window; the ids it gives back are kept until the
// notification closes, to tell which one a click belongs to.
class DbusDesktopNotifier final : public DesktopNotifier
{
    Q_OBJECT
public:
    explicit DbusDesktopNotifier(QWidget *window) : DesktopNotifier(window)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        // SLOT matches the slot by its text at run time, so renaming the slot or changing its
        // parameters still compiles but breaks the connection.
        bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                    SLOT(ActionInvoked(uint, QString)));
        bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                    SLOT(NotificationClosed(uint, uint)));
        // Whether the body is read as markup decides how it is escaped.
        auto *watcher = new QDBusPendingCallWatcher(
            bus.asyncCall(QDBusMessage::createMethodCall(Service, Path, Interface,
                                                         QStringLiteral("GetCapabilities"))),
            this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            const QDBusPendingReply<QStringList> reply = *watcher;
            // An error reply counts as no markup, so the queue is still released and bodies go out
            // unescaped.
            m_markup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
            // Must be set before the replay below, or Show would put each entry back in the queue.
            m_knowsMarkup = true;
            watcher->deleteLater();
            // The exchange empties m_waiting first, so the loop runs over its own list and not
            // over a member that Show can append to.
            for (const auto &[summary, body, key] : std::exchange(m_waiting, {}))
                Show(summary, body, key);
        });
    }

    void Show(const QString &summary, const QString &body, const QString &key) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        if (!m_knowsMarkup) {
            m_waiting.push_back({summary, body, key});
            return;
        }
        QDBusMessage notify =
            QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
        const QVariantMap hints{
            {QStringLiteral("desktop-entry"), QStringLiteral("org.zendrika.Zendrika")},
            {QStringLiteral("category"), QStringLiteral("device")}};
        // The order and types follow the Notify call: id 0 asks for a new notification and -1
        // leaves the display time to the service, with the casts fixing the D-Bus integer types.
        // Actions come in pairs of identifier and label, and "default" is what ActionInvoked
        // compares with. With markup, a body "a<b" is sent as "a&lt;b".
        notify << QStringLiteral("Zendrika") << uint(0) << QStringLiteral("zendrika") << summary
               << (m_markup ? body.toHtmlEscaped() : body)
               << QStringList{QStringLiteral("default"), tr("Show")} << hints << int(-1);
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
        // The key is captured by value because the caller's string may be gone when the reply
        // arrives.
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, key] {
            const QDBusPendingReply<uint> reply = *watcher;
            if (!reply.isError())
                m_keys.insert(reply.value(), key);
            watcher->deleteLater();
        });
    }

private slots:
    void ActionInvoked(uint id, const QString &action)
    {
        // An id without a stored key is ignored.
        const auto key = m_keys.constFind(id);
        if (key != m_keys.constEnd() && action == QStringLiteral("default"))
            emit Clicked(*key);
    }
    void NotificationClosed(uint id, uint) { m_keys.remove(id); }

private:
    struct Waiting
    {
        QString summary;
        QString body;
        QString key;
    };
    QHash<uint, QString> m_keys;
    std::vector<Waiting> m_waiting; // shown once the service has said what it reads
    bool m_knowsMarkup = false;
    bool m_markup = false;
};

} // namespace

DesktopNotifier *MakeDesktopNotifier(QWidget *window)
{
    return new DbusDesktopNotifier(window);
}

} // namespace zendrika

#include "dbusdesktopnotifier.moc"
