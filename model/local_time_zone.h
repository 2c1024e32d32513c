#pragma once

#include <cstdint>

#include "local_moment.h"

// The local time zone's rules, which the model asks but does not hold: the program's zone comes
// from the system (ui/platform/system_time_zone), and the model's tests bring zones of their own.
// Instants are milliseconds since the epoch, the wall clock's timeline.
class LocalTimeZone {
public:
    virtual ~LocalTimeZone() = default;
    // What the local wall clock shows at `instantMs`.
    virtual LocalMoment localAt(std::int64_t instantMs) const = 0;
    // The instant the wall clock shows `moment`; a moment that daylight saving skips comes at the
    // first instant whose wall-clock time is not before it, as the clock jumps past it.
    virtual std::int64_t instantOf(const LocalMoment &moment) const = 0;
};
