#pragma once

#include <QDateTime>

// "Now" for the program's decisions: the controller and the pop-up's ticker ask it, and tests
// hand them a clock of their own. The alarm countdown (platform/alarm_countdown) reads the system
// clock itself, since it waits on the kernel's.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};
