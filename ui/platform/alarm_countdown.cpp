#include "alarm_countdown.h"

// Placeholder countdown on a precise QTimer; it does not yet follow wall-clock changes.
AlarmCountdown::AlarmCountdown(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        const qint64 left = QDateTime::currentDateTime().msecsTo(deadline_);
        if (left > 0) {
            timer_.start(static_cast<int>(left));
            return;
        }
        emit timeout();
    });
}

AlarmCountdown::~AlarmCountdown() = default;

void AlarmCountdown::start(const QDateTime &deadline)
{
    deadline_ = deadline;
    timer_.start(static_cast<int>(std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(deadline))));
}

void AlarmCountdown::stop()
{
    timer_.stop();
    deadline_ = QDateTime();
}

bool AlarmCountdown::isActive() const { return timer_.isActive(); }
