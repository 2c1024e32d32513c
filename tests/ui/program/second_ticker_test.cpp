/*
 * Drives a SecondTicker from a clock set by hand and counts its tick signals with a spy. Each case
 * starts the ticker, moves the clock's moment and calls tickIfDue() itself. No event loop runs
 * between those steps, so the counts depend only on the moments set here.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "program/clock.h"
#include "program/second_ticker.h"

namespace {

class FakeClock : public Clock {
public:
    QDateTime moment;
    QDateTime now() const override { return moment; }
};

}  // namespace

class SecondTickerTest : public QObject {
    Q_OBJECT
private slots:
    void tickerWaitsForTheNextSecondBoundary();
    void tickerStoppedNeverTicks();
};

void SecondTickerTest::tickerWaitsForTheNextSecondBoundary()
{
    FakeClock clock;
    clock.moment = QDateTime(QDate(2026, 3, 10), QTime(11, 49, 59, 400));
    SecondTicker ticker(clock);
    QSignalSpy ticks(&ticker, &SecondTicker::tick);
    ticker.start();
    QCOMPARE(ticker.nextTickDue(), QDateTime(QDate(2026, 3, 10), QTime(11, 50, 0)));

    // Two milliseconds before the due time of 11:50:00, so this call must not tick.
    clock.moment = QDateTime(QDate(2026, 3, 10), QTime(11, 49, 59, 998));
    ticker.tickIfDue();
    QCOMPARE(ticks.count(), 0);

    // Late by most of a second: one tick, and the next waits for the following boundary.
    clock.moment = QDateTime(QDate(2026, 3, 10), QTime(11, 50, 0, 900));
    ticker.tickIfDue();
    QCOMPARE(ticks.count(), 1);
    QCOMPARE(ticker.nextTickDue(), QDateTime(QDate(2026, 3, 10), QTime(11, 50, 1)));
    // The clock still reads 11:50:00.900, short of the new due time 11:50:01, so the count stays
    // at 1.
    ticker.tickIfDue();
    QCOMPARE(ticks.count(), 1);
}

void SecondTickerTest::tickerStoppedNeverTicks()
{
    FakeClock clock;
    clock.moment = QDateTime(QDate(2026, 3, 10), QTime(8, 0));
    SecondTicker ticker(clock);
    QSignalSpy ticks(&ticker, &SecondTicker::tick);
    ticker.start();
    ticker.stop();
    // Five second boundaries go by after stop().
    clock.moment = clock.moment.addSecs(5);
    ticker.tickIfDue();
    QCOMPARE(ticks.count(), 0);
    QVERIFY(!ticker.isActive());
}

QTEST_GUILESS_MAIN(SecondTickerTest)
#include "second_ticker_test.moc"
