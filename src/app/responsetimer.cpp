/*
 * The QTimer itself holds the interval and the running state, and the setters consult it before
 * acting, so no second copy can drift from the real countdown.
 */
#include "app/responsetimer.h"

namespace zendrika {

ResponseTimer::ResponseTimer(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(false);
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, &ResponseTimer::Expired);
}

void ResponseTimer::SetInterval(int milliseconds)
{
    // QTimer::setInterval restarts a running timer even for an unchanged value.
    if (milliseconds != m_timer.interval())
        m_timer.setInterval(milliseconds);
}

void ResponseTimer::SetEnabled(bool enabled)
{
    // QTimer::start on an active timer begins the countdown again, so repeated enabling would keep
    // postponing the expiry.
    if (enabled && !m_timer.isActive())
        m_timer.start();
    else if (!enabled)
        m_timer.stop();
}

} // namespace zendrika
