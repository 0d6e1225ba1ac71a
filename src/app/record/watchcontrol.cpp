/*
 * Paces the watch with a single-shot timer that each tick starts again. Turning the action on
 * ticks at once; a tick either asks for a round and waits the full interval, or, while the busy
 * callback answers true, looks again after half a second. The interval is kept in the settings
 * store.
 */
#include "app/record/watchcontrol.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <algorithm>

#include "app/platform/settingsstore.h"

namespace zendrika {
namespace {

const QString IntervalKey = QStringLiteral("watch/interval");

} // namespace

WatchControl::WatchControl(QMenu *menu, std::function<bool()> busy, QWidget *window)
    : QObject(window), m_window(window), m_busy(std::move(busy))
{
    bool known = false;
    const int remembered = RememberedValue(IntervalKey).toInt(&known);
    // Missing or non-numeric text gives the default; a number out of range is clamped, so a stored
    // 1 becomes 2.
    m_seconds = known ? std::clamp(remembered, MinimumSeconds, MaximumSeconds) : DefaultSeconds;
    menu->addSeparator();
    m_watch = menu->addAction(tr("&Watch"));
    m_watch->setCheckable(true);
    m_interval = menu->addAction(QString());
    ShowInterval();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WatchControl::Tick);
    connect(m_watch, &QAction::toggled, this, [this](bool on) {
        // Stopped first, so that no pending tick outlives switching off; listeners then hear
        // Toggled before the first RoundDue.
        m_timer.stop();
        emit Toggled(on);
        if (on)
            Tick();
    });
    connect(m_interval, &QAction::triggered, this, &WatchControl::AskInterval);
}

bool WatchControl::Watching() const
{
    return m_watch->isChecked();
}

void WatchControl::SetIntervalSeconds(int seconds)
{
    m_seconds = std::clamp(seconds, MinimumSeconds, MaximumSeconds);
    Remember(IntervalKey, QString::number(m_seconds));
    ShowInterval();
    // A running countdown starts over: going from 3600 to 10, the next tick comes 10 s from now.
    if (Watching() && m_timer.isActive())
        m_timer.start(m_seconds * 1000);
}

void WatchControl::ShowInterval()
{
    //: The item that sets how often Watch searches; %n is its interval in seconds.
    m_interval->setText(tr("Watch &Interval (%n s)...", nullptr, m_seconds));
}

void WatchControl::Tick()
{
    if (!Watching())
        return;
    // A round never races commissioning: it waits until nothing is open or awaited.
    if (m_busy && m_busy()) {
        m_timer.start(BusyRetryMilliseconds);
        return;
    }
    // Started before the signal, so that a slot turning Watch off also stops this wait.
    m_timer.start(m_seconds * 1000);
    emit RoundDue();
}

void WatchControl::AskInterval()
{
    bool ok = false;
    const int seconds =
        QInputDialog::getInt(m_window, tr("Watch Interval"), tr("Search every (seconds):"),
                             m_seconds, MinimumSeconds, MaximumSeconds, 1, &ok);
    if (ok)
        SetIntervalSeconds(seconds);
}

} // namespace zendrika
