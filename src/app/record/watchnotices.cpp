/*
 * Turns the events of a watched round into desktop notifications. Tell groups them, and each group
 * becomes a headline with the count and a body naming the first devices. The first device's MAC
 * travels along as text, the notification's key; a click brings the key back, and it is parsed
 * into the address that DeviceAsked carries. The menu action's check state is the setting itself.
 */
#include "app/record/watchnotices.h"

#include <QAction>
#include <QMenu>

#include "app/platform/desktopnotifier.h"
#include "app/platform/settingsstore.h"
#include "commission/fieldtext.h"
#include "commission/listwriters.h"
#include "commission/watchtells.h"
#include "protocol/textforms.h"

namespace zendrika {
namespace {

const QString NotifyKey = QStringLiteral("watch/notify");

QString Summary(const WatchTell &tell)
{
    // Counts the whole group, including devices the body leaves out.
    const int n = static_cast<int>(tell.events.size());
    const QString adapter = QString::fromStdString(TerminalSafeText(tell.adapter));
    switch (tell.kind) {
    case record::WatchEventKind::New:
        //: A notification while watching; %1 is the adapter, as lab0.
        return WatchNotices::tr("%n new devices on %1", nullptr, n).arg(adapter);
    case record::WatchEventKind::Changed:
        return WatchNotices::tr("%n devices changed on %1", nullptr, n).arg(adapter);
    case record::WatchEventKind::Missing:
        return WatchNotices::tr("%n devices not answering on %1", nullptr, n).arg(adapter);
    // Back and Seen share the return below the switch, so that every path yields a text.
    case record::WatchEventKind::Back:
    case record::WatchEventKind::Seen:
        break;
    }
    return WatchNotices::tr("%n devices back on %1", nullptr, n).arg(adapter);
}

// "node5  10.9.0.105  02:5A:4B:00:00:05", a line per device, the rest counted. A name's
// control characters are shown escaped, so that it stays on its line.
QString Body(const WatchTell &tell)
{
    QStringList lines;
    for (const record::WatchEvent &event : tell.events) {
        if (lines.size() == WatchNotices::LinesShown)
            break;
        const record::Sighting &d = event.device;
        QString line =
            QString::fromStdString(TerminalSafeText(Latin1ToUtf8(d.hostName)) + "  " +
                                   DottedDecimalText(d.address) + "  " + DeviceMacText(d.mac));
        // Only a changed address is spelled out; a device whose mask or name alone changed gets
        // the plain line.
        if (event.was && event.was->address != d.address)
            line += QStringLiteral("  ") + WatchNotices::tr("was %1").arg(QString::fromStdString(
                                               DottedDecimalText(event.was->address)));
        // With an empty host name the line would begin with the two separating spaces.
        lines << line.trimmed();
    }
    // Twelve events fill five lines and leave a rest of 7; five or fewer leave 0 and add no
    // closing line.
    const int rest = static_cast<int>(tell.events.size()) - static_cast<int>(lines.size());
    if (rest > 0)
        lines << WatchNotices::tr("and %n more", nullptr, rest);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

WatchNotices::WatchNotices(QMenu *menu, NotifierFactory makeNotifier, QObject *parent)
    : QObject(parent), m_makeNotifier(std::move(makeNotifier))
{
    m_action = menu->addAction(tr("&Notify While Watching"));
    m_action->setCheckable(true);
    // Anything but a stored "off" counts as on, a missing value included. Set before the connect
    // below, so that restoring the choice does not write it back.
    m_action->setChecked(RememberedValue(NotifyKey) != QStringLiteral("off"));
    connect(m_action, &QAction::toggled, this, [](bool on) {
        Remember(NotifyKey, on ? QStringLiteral("on") : QStringLiteral("off"));
    });
}

bool WatchNotices::Enabled() const
{
    return m_action->isChecked();
}

void WatchNotices::Tell(const std::vector<record::WatchEvent> &events)
{
    const std::vector<WatchTell> tells = GroupTells(events);
    if (!Enabled() || tells.empty())
        return;
    // Made once and kept; connecting in the same branch means a click is not reported once per
    // round.
    if (m_notifier == nullptr && m_makeNotifier) {
        m_notifier = m_makeNotifier();
        connect(m_notifier, &DesktopNotifier::Clicked, this, [this](const QString &key) {
            std::string error;
            // A key that does not parse as a MAC is dropped without a signal.
            if (const auto mac = ReadMac(key.toStdString(), error))
                emit DeviceAsked(*mac);
        });
    }
    if (m_notifier == nullptr)
        return;
    // One notification per group; front() relies on a group holding at least one event.
    for (const WatchTell &tell : tells)
        m_notifier->Show(Summary(tell), Body(tell),
                         QString::fromStdString(DeviceMacText(tell.events.front().device.mac)));
}

} // namespace zendrika
