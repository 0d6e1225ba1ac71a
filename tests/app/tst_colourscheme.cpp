// The desktop's colour preference as the window follows it: a settings portal of the test's own
// on a private session bus answers Read and sends SettingChanged, as the desktop's portal does;
// the window's source asks it over D-Bus, and the application's style and palette follow.

#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>

#include "app/look/colourscheme.h"
#include "app/platform/colourschemesource.h"

using namespace zendrika;

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal's Settings interface, holding one color-scheme value.
class FakeSettings final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Written by the test while the portal's thread reads them.
    std::atomic<uint> scheme{0};
    std::atomic<int> reads{0};

public slots:
    QDBusVariant Read(const QString &space, const QString &key)
    {
        ++reads;
        if (space != "org.freedesktop.appearance" || key != "color-scheme")
            return QDBusVariant(QString());
        // As the portal answers Read: the value wrapped in a second variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme.load())));
    }
};

} // namespace

class TestColourScheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void followsThePortal();
    void aChosenStyleWins();

private:
    // Sends SettingChanged from the fake portal, as the desktop does when the user switches.
    void Change(const QString &space, const QString &key, uint scheme);

    QProcess m_bus;
    std::unique_ptr<QDBusConnection> m_portal;
    // The window's source asks with a blocking call: the portal answers from a thread of its own.
    QThread m_portalThread;
    FakeSettings m_settings;
    QString m_startStyle;
    QPalette m_startPalette;
};

void TestColourScheme::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("needs dbus-daemon");
    m_bus.start(QStringLiteral("dbus-daemon"),
                {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    QVERIFY(m_bus.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 5000);
    const QString address = QString::fromLatin1(m_bus.readLine().trimmed());
    // The window's source takes the session bus from the environment at its first use.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLatin1());
    m_portal = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address, QStringLiteral("portal")));
    QVERIFY(m_portal->isConnected());
    QVERIFY(m_portal->registerService(Service));
    m_portalThread.start();
    m_settings.moveToThread(&m_portalThread);
    QVERIFY(m_portal->registerObject(Path, &m_settings, QDBusConnection::ExportAllSlots));
    m_startStyle = QApplication::style()->name();
    m_startPalette = QApplication::palette();
}

void TestColourScheme::cleanupTestCase()
{
    if (m_portal) {
        m_portal->unregisterObject(Path);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }
    m_portalThread.quit();
    m_portalThread.wait();
    m_bus.terminate();
    m_bus.waitForFinished(5000);
}

void TestColourScheme::Change(const QString &space, const QString &key, uint scheme)
{
    QDBusMessage changed = QDBusMessage::createSignal(Path, "org.freedesktop.portal.Settings",
                                                      QStringLiteral("SettingChanged"));
    changed << space << key << QVariant::fromValue(QDBusVariant(scheme));
    QVERIFY(m_portal->send(changed));
}

void TestColourScheme::followsThePortal()
{
    m_settings.scheme = 1; // prefers dark
    const std::unique_ptr<ColourSchemeSource> source = MakeColourSchemeSource();
    QCOMPARE(source->Preferred(), ColourScheme::Dark);
    FollowColourScheme(*qApp, *source, false);
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::palette().color(QPalette::Base), DarkPalette().color(QPalette::Base));
    QCOMPARE(QApplication::palette().color(QPalette::Text), DarkPalette().color(QPalette::Text));

    // The user switches the desktop to light: the palette the application started with returns.
    Change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    QTRY_COMPARE(QApplication::palette().color(QPalette::Base),
                 m_startPalette.color(QPalette::Base));
    // Another setting of the portal changes nothing; back to dark does.
    Change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1);
    Change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 1);
    QTest::qWait(200);
    QCOMPARE(QApplication::palette().color(QPalette::Base), m_startPalette.color(QPalette::Base));
    Change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    QTRY_COMPARE(QApplication::palette().color(QPalette::Base),
                 DarkPalette().color(QPalette::Base));
    QApplication::setPalette(m_startPalette);
}

void TestColourScheme::aChosenStyleWins()
{
    QApplication::setStyle(m_startStyle);
    QApplication::setPalette(m_startPalette);
    m_settings.scheme = 1;
    const std::unique_ptr<ColourSchemeSource> source = MakeColourSchemeSource();
    const int reads = m_settings.reads;
    FollowColourScheme(*qApp, *source, true);
    Change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    QTest::qWait(200);
    QCOMPARE(QApplication::style()->name(), m_startStyle);
    QCOMPARE(QApplication::palette().color(QPalette::Base), m_startPalette.color(QPalette::Base));
    QCOMPARE(m_settings.reads.load(), reads); // not even asked
}

QTEST_MAIN(TestColourScheme)
#include "tst_colourscheme.moc"
