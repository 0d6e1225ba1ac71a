#pragma once
// Watch's word to a technician who is not looking: after each watched round, a desktop
// notification for the devices that are new, changed, not answering or back, one per kind and
// adapter (commission/watchtells.h: "12 new devices on lab0"), naming the devices and their
// addresses; clicking it asks for the window with the first of them selected. View > Notify
// While Watching turns it off and on, remembered between runs (on at first). The notifier is
// made when there is first something to tell, so a window that never watches never reaches for
// the desktop's bus. GUI thread; the action belongs to the menu, the notifier to the window the
// factory makes it for.

#include <QObject>
#include <functional>
#include <vector>

#include "commission/exchange.h"
#include "record/marks.h"

class QAction;
class QMenu;

namespace zendrika {

class DesktopNotifier;

class WatchNotices final : public QObject
{
    Q_OBJECT
public:
    static constexpr int LinesShown = 5; // devices named in one notification

    using NotifierFactory = std::function<DesktopNotifier *()>;

    // The action is appended to `menu`.
    WatchNotices(QMenu *menu, NotifierFactory makeNotifier, QObject *parent);

    bool Enabled() const;
    QAction *NotifyAction() const { return m_action; }
    // A watched round's events.
    void Tell(const std::vector<record::WatchEvent> &events);

signals:
    // A notification was clicked: the device it named first.
    void DeviceAsked(const MacAddress &mac);

private:
    NotifierFactory m_makeNotifier;
    DesktopNotifier *m_notifier = nullptr;
    QAction *m_action = nullptr;
};

} // namespace zendrika
