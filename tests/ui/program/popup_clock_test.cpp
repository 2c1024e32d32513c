/*
 * Drives a pop-up's clock through its ticks by hand and checks what it shows and when its display
 * time ends. The tests set the fake clock just past the moment the ticker names as due, then call
 * the ticker directly, so no real time passes. Signal spies count the ticks and the word that the
 * time is over.
 */
#include <QSignalSpy>
#include <QTest>

#include "program/clock.h"
#include "program/popup_clock.h"
#include "program/second_ticker.h"

namespace {

// Time stands still until a test assigns moment. It begins partway through second 58, so the first
// tick already shows 59.
class FakeClock : public Clock {
public:
    QDateTime moment = QDateTime(QDate(2026, 3, 10), QTime(11, 59, 58, 400));
    QDateTime now() const override { return moment; }
};

}  // namespace

class PopupClockTest : public QObject {
    Q_OBJECT
private slots:
    void displayTimeEndsAtTheTickAfterItsLastSecond_data();
    void displayTimeEndsAtTheTickAfterItsLastSecond();
    void aStartCountsAnewAndAStopTicksNoMore();
};

// A positive time of n seconds is over at tick n + 1, for example 5 at tick 6. Zero and negative
// times never end by themselves.
void PopupClockTest::displayTimeEndsAtTheTickAfterItsLastSecond_data()
{
    QTest::addColumn<int>("displaySeconds");
    // The tick at which the display time is over; 0: not within the ticks tried.
    QTest::addColumn<int>("overAtTick");
    QTest::newRow("one second") << 1 << 2;
    QTest::newRow("two seconds") << 2 << 3;
    QTest::newRow("five seconds") << 5 << 6;
    QTest::newRow("until clicked") << 0 << 0;
    QTest::newRow("negative: until clicked") << -3 << 0;
}

void PopupClockTest::displayTimeEndsAtTheTickAfterItsLastSecond()
{
    QFETCH(int, displaySeconds);
    QFETCH(int, overAtTick);
    FakeClock clock;
    PopupClock popupClock(clock);
    auto *ticker = popupClock.findChild<SecondTicker *>();
    QVERIFY(ticker);
    QSignalSpy ticked(&popupClock, &PopupClock::ticked);
    QSignalSpy over(&popupClock, &PopupClock::displayTimeOver);
    popupClock.setTo(clock.now());
    QCOMPARE(popupClock.text(), QStringLiteral("11時59分58秒"));
    popupClock.start(displaySeconds);
    // Eight ticks go past the longest row, which ends at 6, so ticks 7 and 8 show that a stopped
    // clock stays silent.
    for (int tick = 1; tick <= 8; ++tick) {
        clock.moment = ticker->nextTickDue().addMSecs(2);
        ticker->tickIfDue();
        // The controller ends the pop-up at the first word of it: no tick after that one.
        const bool ended = overAtTick != 0 && tick >= overAtTick;
        // The ending tick is itself still announced: for one second the count runs 1, 2, 2, 2 and
        // so on.
        QCOMPARE(ticked.count(), ended ? overAtTick : tick);
        QCOMPARE(over.count(), ended ? 1 : 0);
        if (over.count() == 1) popupClock.stop();
    }
    QCOMPARE(ticked.first().first().toString(), QStringLiteral("11時59分59秒"));
    QCOMPARE(popupClock.text(), ticked.last().first().toString());
}

void PopupClockTest::aStartCountsAnewAndAStopTicksNoMore()
{
    FakeClock clock;
    PopupClock popupClock(clock);
    auto *ticker = popupClock.findChild<SecondTicker *>();
    QSignalSpy over(&popupClock, &PopupClock::displayTimeOver);
    auto tick = [&] {
        clock.moment = ticker->nextTickDue().addMSecs(2);
        ticker->tickIfDue();
    };
    popupClock.start(2);
    tick();
    tick();
    // The next pop-up, of one second, comes before the first one's time is up.
    popupClock.start(1);
    // Third tick overall, where the first start's two seconds would have ended. The new start
    // counts this as its tick 1, so its one second is over only at the next.
    tick();
    QCOMPARE(over.count(), 0);
    tick();
    QCOMPARE(over.count(), 1);
    popupClock.stop();
    QVERIFY(!ticker->isActive());
    const QString shown = popupClock.text();
    // Five seconds on, a running ticker would have a tick due; after the stop neither the text nor
    // the count may change.
    clock.moment = clock.moment.addSecs(5);
    ticker->tickIfDue();
    QCOMPARE(popupClock.text(), shown);
    QCOMPARE(over.count(), 1);
}

QTEST_GUILESS_MAIN(PopupClockTest)
#include "popup_clock_test.moc"
