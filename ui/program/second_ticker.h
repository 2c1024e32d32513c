#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

class Clock;

// The pop-up's clock ticker: ticks once a second, each tick just after a boundary of the wall
// clock's seconds, so that a clock shown at every tick never shows a second twice or skips one.
// The first tick comes at the first boundary after start(), then one per second until stop(). The
// pop-up's clock (popup_clock) counts its display time in these ticks as well.
class SecondTicker : public QObject {
    Q_OBJECT
public:
    explicit SecondTicker(const Clock &clock, QObject *parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return active_; }
    // The wall-clock moment the next tick waits for.
    QDateTime nextTickDue() const { return nextTickDue_; }
    // Ticks when the clock has reached nextTickDue() and arms the following tick; otherwise only
    // waits for the rest. Its own timer calls it; tests call it after moving their clock.
    void tickIfDue();

signals:
    void tick();

private:
    void armFor(const QDateTime &due);

    const Clock &clock_;
    QTimer timer_;
    QDateTime nextTickDue_;
    bool active_ = false;
};
