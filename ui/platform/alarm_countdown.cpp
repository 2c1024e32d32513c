#include "platform/alarm_countdown.h"

#include <QSocketNotifier>

#include <algorithm>
#include <climits>

#include "platform/local_zone_watch.h"

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#endif

AlarmCountdown::AlarmCountdown(QObject *parent)
    : AlarmCountdown(Timing::WallClock, LocalZoneWatch::systemZoneFiles(), parent)
{}

AlarmCountdown::AlarmCountdown(Timing timing, const QStringList &zoneFiles, QObject *parent)
    : QObject(parent), zoneWatch_(new LocalZoneWatch(zoneFiles, this))
{
    portableTimer_.setSingleShot(true);
    portableTimer_.setTimerType(Qt::PreciseTimer);
    connect(&portableTimer_, &QTimer::timeout, this, &AlarmCountdown::onPortableTimeout);

#ifdef __linux__
    if (timing == Timing::WallClock) {
        timerFd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (timerFd_ >= 0) {
            timerNotifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
            connect(timerNotifier_, &QSocketNotifier::activated, this, &AlarmCountdown::onTimerReadable);
        } else {
            qWarning("AlarmCountdown: no wall-clock timer (%s); an alarm passed in sleep rings late",
                     std::strerror(errno));
        }
    }
#else
    Q_UNUSED(timing);
#endif

    connect(zoneWatch_, &LocalZoneWatch::zoneChanged, this, [this] {
        if (active_) emit clockChanged();
    });
}

AlarmCountdown::~AlarmCountdown()
{
#ifdef __linux__
    if (timerFd_ >= 0) {
        delete timerNotifier_;
        ::close(timerFd_);
    }
#endif
}

void AlarmCountdown::start(const QDateTime &deadline)
{
    disarm();
    if (!deadline.isValid()) {
        stop();
        return;
    }
    deadline_ = deadline;
    deadlineMs_ = deadline.toMSecsSinceEpoch();
    active_ = true;
    arm();
}

void AlarmCountdown::stop()
{
    disarm();
    active_ = false;
    deadline_ = QDateTime();
}

QDateTime AlarmCountdown::deadlineFor(const QDateTime &now, int daysAhead, qint64 momentMs)
{
    const QDate day = now.date().addDays(daysAhead);
    const QDateTime local(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(momentMs)));
    if (local.isValid()) return local;

    // The clock skips this moment when daylight-saving time begins: ring as it jumps past it,
    // at the first instant whose wall-clock time is not before the moment.
    const auto reached = [&](qint64 instant) {
        const QDateTime wall = QDateTime::fromMSecsSinceEpoch(instant);
        return wall.date() > day || wall.time().msecsSinceStartOfDay() >= momentMs;
    };
    qint64 before = day.startOfDay().toMSecsSinceEpoch();
    qint64 after = before + momentMs;
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        (reached(middle) ? after : before) = middle;
    }
    return QDateTime::fromMSecsSinceEpoch(after);
}

void AlarmCountdown::arm()
{
#ifdef __linux__
    if (timerFd_ >= 0) {
        itimerspec expiry{};
        // A deadline at or before the epoch must still arm the timer (zero would disarm it).
        const qint64 ms = std::max<qint64>(deadlineMs_, 0);
        expiry.it_value.tv_sec = static_cast<time_t>(ms / 1000);
        expiry.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000L;
        if (ms == 0) expiry.it_value.tv_nsec = 1;
        if (timerfd_settime(timerFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr) == 0) return;
        qWarning("AlarmCountdown: cannot arm the wall-clock timer (%s)", std::strerror(errno));
    }
#endif
    armPortable();
}

void AlarmCountdown::disarm()
{
    portableTimer_.stop();
#ifdef __linux__
    if (timerFd_ >= 0) {
        const itimerspec off{};
        timerfd_settime(timerFd_, 0, &off, nullptr);
    }
#endif
}

void AlarmCountdown::fire()
{
    disarm();
    active_ = false;
    emit timeout();
}

void AlarmCountdown::onTimerReadable()
{
#ifdef __linux__
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(timerFd_, &expirations, sizeof expirations);
    if (got == static_cast<ssize_t>(sizeof expirations)) {
        if (active_) fire();
    } else if (got < 0 && errno == ECANCELED) {
        onWallClockSet();
    }
    // EAGAIN: the countdown was stopped or replaced after the kernel woke us; nothing is due.
#endif
}

void AlarmCountdown::onWallClockSet()
{
    if (!active_) return;
    // The kernel reports a clock set in place of an expiry that came with it (a deadline passed
    // while the machine slept): a deadline now behind us is due, not to be chosen again.
    if (QDateTime::currentMSecsSinceEpoch() >= deadlineMs_) {
        fire();
        return;
    }
    // A cancelled timer does not report the next clock set unless armed afresh.
    arm();
    emit clockChanged();
}

// The event-loop timer counts the time the process runs, not the wall clock: when it runs out
// early by the wall clock (the clock was set back, or it drifts from the wall clock), it counts
// the rest. The remainder is taken against a truncated "now" in whole milliseconds, never less
// than the true remainder, so it never fires early.
void AlarmCountdown::armPortable()
{
    const qint64 left = deadlineMs_ - QDateTime::currentMSecsSinceEpoch();
    // A deadline already passed fires from the event loop, never inside start().
    portableTimer_.start(static_cast<int>(std::clamp<qint64>(left, 0, INT_MAX)));
}

void AlarmCountdown::onPortableTimeout()
{
    if (!active_) return;
    if (QDateTime::currentMSecsSinceEpoch() >= deadlineMs_)
        fire();
    else
        armPortable();
}
