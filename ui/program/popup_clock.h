#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>

class Clock;
class SecondTicker;

// The ringing pop-up's clock: the wall clock's time as "14時 3分 7秒", moved on at each second while
// the pop-up is up, and those seconds counted against the reminder's display time. The end of the
// display time is only told (displayTimeOver()): ending the pop-up is the controller's to do.
class PopupClock : public QObject {
    Q_OBJECT
public:
    explicit PopupClock(const Clock &clock, QObject *parent = nullptr);

    // Sets the clock to `now`: the time a pop-up comes up with.
    void setTo(const QDateTime &now);
    // Ticks once a second from the next boundary of the wall clock's seconds until stop(), each
    // tick counted against `displaySeconds` (0 or less: until clicked).
    void start(std::int32_t displaySeconds);
    void stop();
    const QString &text() const { return text_; }

signals:
    // The clock moved on.
    void ticked(const QString &text);
    // The tick after the display time's last second: the pop-up has been up for all of it.
    void displayTimeOver();

private:
    void tick();

    const Clock &clock_;
    SecondTicker *ticker_;
    QString text_;
    std::int32_t displaySeconds_ = 0;
    std::int32_t elapsedTicks_ = 0;
};
