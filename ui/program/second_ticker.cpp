#include "program/second_ticker.h"

#include "program/clock.h"

namespace {

// How long after a second's boundary a tick comes: a timer that fires a hair early must not
// read the clock while it still shows the previous second.
constexpr qint64 kAfterBoundaryMs = 2;

QDateTime NextSecondBoundary(const QDateTime &now)
{
    const QDateTime truncated = now.addMSecs(-now.time().msec());
    return truncated.addSecs(1);
}

}  // namespace

SecondTicker::SecondTicker(const Clock &clock, QObject *parent) : QObject(parent), clock_(clock)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SecondTicker::tickIfDue);
}

void SecondTicker::start()
{
    active_ = true;
    armFor(NextSecondBoundary(clock_.now()));
}

void SecondTicker::stop()
{
    active_ = false;
    timer_.stop();
}

void SecondTicker::tickIfDue()
{
    if (!active_) return;
    const QDateTime now = clock_.now();
    if (now < nextTickDue_) {
        armFor(nextTickDue_);
        return;
    }
    // Armed before the signal: a handler that stops the ticker must have the last word.
    armFor(NextSecondBoundary(now));
    emit tick();
}

void SecondTicker::armFor(const QDateTime &due)
{
    nextTickDue_ = due;
    const qint64 wait = std::max<qint64>(0, clock_.now().msecsTo(due)) + kAfterBoundaryMs;
    timer_.start(static_cast<int>(wait));
}
