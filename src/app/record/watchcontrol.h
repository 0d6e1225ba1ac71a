#pragma once
// View > Watch and its interval: while Watch is on, asks for a search round every interval
// (RoundDue), but never while the window is busy with commissioning (a set awaiting its verdict,
// a Configure Several run, any dialog or message open): the round then waits until it is not.
// The interval (2 to 3600 s, 10 by default) is remembered between runs. GUI thread; the actions
// belong to the menu, the timer to this object.

#include <QObject>
#include <QTimer>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace zendrika {

class WatchControl final : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultSeconds = 10;
    static constexpr int MinimumSeconds = 2;
    static constexpr int MaximumSeconds = 3600;
    static constexpr int BusyRetryMilliseconds = 500;

    // `busy` says whether a round must wait now. The actions are appended to `menu`.
    WatchControl(QMenu *menu, std::function<bool()> busy, QWidget *window);

    bool Watching() const;
    int IntervalSeconds() const { return m_seconds; }
    // As the interval item does after its dialog; out of range is brought into it.
    void SetIntervalSeconds(int seconds);
    QAction *WatchAction() const { return m_watch; }
    QAction *IntervalAction() const { return m_interval; }

signals:
    // Watch turned on or off (a first round is due at once when on).
    void Toggled(bool on);
    void RoundDue();

private:
    void Tick();
    void AskInterval();
    void ShowInterval();

    QWidget *m_window;
    std::function<bool()> m_busy;
    QAction *m_watch = nullptr;
    QAction *m_interval = nullptr;
    QTimer m_timer;
    int m_seconds = DefaultSeconds;
};

} // namespace zendrika
