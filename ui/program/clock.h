#pragma once

#include <QDateTime>

// The one place that reads the wall clock. Tests hand the window a clock of their own.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};
