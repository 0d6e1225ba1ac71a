#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include "app/platform/colourschemesource.h"

namespace zendrika {
namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString SchemeKey = QStringLiteral("color-scheme");

// The portal's value: 1 prefers dark, 2 prefers light, 0 says nothing, which is light. Read
// answers it wrapped in a variant, older portals in two.
ColourScheme SchemeOf(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool number = false;
    const uint scheme = value.toUInt(&number);
    if (!number)
        return ColourScheme::Unknown;
    return scheme == 1 ? ColourScheme::Dark : ColourScheme::Light;
}

// Asks the session bus's settings portal, and hears its SettingChanged.
class PortalColourScheme final : public ColourSchemeSource
{
    Q_OBJECT
public:
    PortalColourScheme()
    {
        // The slot's types are looked up by name: QDBusVariant's must be known before.
        qRegisterMetaType<QDBusVariant>();
        QDBusConnection::sessionBus().connect(
            PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"),
            QStringLiteral("ssv"), this, SLOT(SettingChanged(QString, QString, QDBusVariant)));
    }

    ColourScheme Preferred() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return ColourScheme::Unknown;
        QDBusMessage read = QDBusMessage::createMethodCall(
            PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
        read << AppearanceNamespace << SchemeKey;
        // Asked once, before the window shows; a portal that does not answer soon says nothing.
        const QDBusMessage reply = bus.call(read, QDBus::Block, 500);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return ColourScheme::Unknown;
        return SchemeOf(reply.arguments().constFirst());
    }

private slots:
    void SettingChanged(const QString &space, const QString &key, const QDBusVariant &value)
    {
        if (space != AppearanceNamespace || key != SchemeKey)
            return;
        const ColourScheme scheme = SchemeOf(value.variant());
        if (scheme != ColourScheme::Unknown)
            emit Changed(scheme);
    }
};

} // namespace

std::unique_ptr<ColourSchemeSource> MakeColourSchemeSource()
{
    return std::make_unique<PortalColourScheme>();
}

} // namespace zendrika

#include "portalcolourscheme.moc"
