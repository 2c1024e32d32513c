#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

class LocalZoneWatch;
class QSocketNotifier;

// The alarm countdown: counts down to one wall-clock moment and then fires once.
// - It counts only between start() and stop() (or its own timeout): a stopped countdown never fires.
// - start() always begins a fresh countdown, replacing any pending one.
// - timeout() is emitted on the thread that owns the object, the user-interface thread.
// It never fires before the deadline by the wall clock. On Linux it waits on a kernel timer of the
// wall clock, so time spent asleep counts and a deadline passed during sleep fires on waking.
// While it waits it wakes for nothing else than the deadline, a clock set or a zone change.
class AlarmCountdown : public QObject {
    Q_OBJECT
public:
    enum class Timing {
        // A timer of the wall clock in the kernel (Linux's timerfd); the portable timer where the
        // system has none.
        WallClock,
        // A precise event-loop timer, checked against the wall clock when it runs out. It counts
        // the time the process runs, so it is late by any time spent asleep.
        Portable,
    };

    explicit AlarmCountdown(QObject *parent = nullptr);
    // Tests choose the timing and the files that name the local time zone; a countdown to an
    // instant that no zone change moves names none.
    AlarmCountdown(Timing timing, const QStringList &zoneFiles, QObject *parent = nullptr);
    ~AlarmCountdown() override;

    // An invalid deadline stops the countdown. A deadline already passed fires at once, from the
    // event loop.
    void start(const QDateTime &deadline);
    void stop();
    bool isActive() const { return active_; }
    QDateTime deadline() const { return deadline_; }
    Timing timing() const { return timerFd_ >= 0 ? Timing::WallClock : Timing::Portable; }

    // Where the reminder's moment lies: `momentMs` after local midnight, `daysAhead` local
    // calendar days after `now`'s date. Counting calendar days rather than 24-hour spans keeps
    // the alarm at its wall-clock moment across a daylight-saving change; a moment that the
    // change skips comes at the same distance after midnight as the clock then shows.
    static QDateTime deadlineFor(const QDateTime &now, int daysAhead, qint64 momentMs);

signals:
    void timeout();
    // The wall clock was set or the local time zone changed while a countdown was pending:
    // the owner should choose the alarm again with the new "now". Until it does, the countdown
    // stays pending for the same moment.
    void clockChanged();

protected:
    // The kernel reported that the wall clock was set (by hand, by time synchronisation, or on
    // waking from sleep). Tests call this in place of a real clock set, which they must never make.
    void onWallClockSet();

private:
    void arm();
    void disarm();
    void fire();
    void onTimerReadable();
    void armPortable();
    void onPortableTimeout();

    QDateTime deadline_;
    qint64 deadlineMs_ = 0;  // the deadline in milliseconds since the epoch
    bool active_ = false;
    int timerFd_ = -1;
    QSocketNotifier *timerNotifier_ = nullptr;
    QTimer portableTimer_;
    LocalZoneWatch *zoneWatch_ = nullptr;
};
