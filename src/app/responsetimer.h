#pragma once
// The response timer that turns silence after a request into a message. It keeps the rules the
// senders and the receive worker rely on, which QTimer alone does not: setting the interval it
// already has, or enabling it while it runs, restarts nothing. Tag says what to report.
//
// The main window arms it only after a request has gone out, and the answer the wait is for
// disarms it. That order cannot be overtaken by a fast answer: the receive worker's datagrams
// reach the GUI thread as queued events, handled only after the send returns, so the answer
// still finds the timer armed and stops it. A request that was not sent arms nothing.
// GUI thread only; owned by the main window.

#include <QObject>
#include <QTimer>

namespace zendrika {

// What the wait that runs out was for.
enum class TimerTag
{
    NetworkProblem, // an acknowledgement; also the rest state
    NoDevices       // search replies
};

class ResponseTimer : public QObject
{
    Q_OBJECT
public:
    explicit ResponseTimer(QObject *parent = nullptr);

    int Interval() const { return m_timer.interval(); }
    // A different value restarts a running countdown with the new length; the same value does
    // nothing.
    void SetInterval(int milliseconds);
    bool Enabled() const { return m_timer.isActive(); }
    // Enabling starts a countdown unless one runs; disabling stops it without a report.
    void SetEnabled(bool enabled);
    TimerTag Tag() const { return m_tag; }
    void SetTag(TimerTag tag) { m_tag = tag; }

signals:
    // Repeats every Interval until disabled; the handler disables it first.
    void Expired();

private:
    QTimer m_timer;
    TimerTag m_tag = TimerTag::NetworkProblem;
};

} // namespace zendrika
