// The response timer on its own: the rules the senders rely on when they arm it while a wait may
// already be counting. Real timers; the bounds are coarse so that a busy machine passes.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include "app/responsetimer.h"

using namespace zendrika;

class TestResponseTimer : public QObject
{
    Q_OBJECT
private slots:
    void startsIdle();
    void differentIntervalRestartsTheCountdown();
    void sameIntervalAndEnableRestartNothing();
    void disablingReportsNothing();
};

void TestResponseTimer::startsIdle()
{
    ResponseTimer timer;
    QVERIFY(!timer.Enabled());
    QCOMPARE(timer.Interval(), 5000);
    QCOMPARE(timer.Tag(), TimerTag::NetworkProblem);
}

// A set request's wait of 6000 ms, then a search arming for 1500 ms: the countdown starts again
// with the shorter length instead of running on to 6000.
void TestResponseTimer::differentIntervalRestartsTheCountdown()
{
    ResponseTimer timer;
    QSignalSpy expired(&timer, &ResponseTimer::Expired);
    timer.SetInterval(6000);
    timer.SetEnabled(true);
    QTest::qWait(300);
    QCOMPARE(expired.count(), 0);

    QElapsedTimer clock;
    timer.SetInterval(1500);
    clock.start();
    QVERIFY(timer.Enabled());
    QCOMPARE(timer.Interval(), 1500);
    QVERIFY(expired.wait(4000));
    QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
    timer.SetEnabled(false);
}

// A second search 1200 ms into a wait of 2000 ms: the same interval and enabling again leave the
// countdown running, so it ends about 800 ms later, not 2000.
void TestResponseTimer::sameIntervalAndEnableRestartNothing()
{
    ResponseTimer timer;
    QSignalSpy expired(&timer, &ResponseTimer::Expired);
    QElapsedTimer clock;
    timer.SetInterval(2000);
    timer.SetTag(TimerTag::NoDevices);
    timer.SetEnabled(true);
    clock.start();
    QTest::qWait(1200);

    timer.SetInterval(2000);
    timer.SetTag(TimerTag::NoDevices);
    timer.SetEnabled(true);
    // On a slow machine the wait above may already have outlasted the countdown.
    QVERIFY(expired.count() == 1 || expired.wait(1600));
    QVERIFY2(clock.elapsed() >= 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(timer.Tag(), TimerTag::NoDevices);
    timer.SetEnabled(false);
}

void TestResponseTimer::disablingReportsNothing()
{
    ResponseTimer timer;
    QSignalSpy expired(&timer, &ResponseTimer::Expired);
    timer.SetInterval(300);
    timer.SetEnabled(true);
    timer.SetEnabled(false);
    QVERIFY(!timer.Enabled());
    QVERIFY(!expired.wait(800));
    QCOMPARE(expired.count(), 0);
}

QTEST_MAIN(TestResponseTimer)
#include "tst_responsetimer.moc"
