#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "loaded_times.h"
#include "offset_direction.h"
#include "time_of_day.h"

// The pending alarm chosen by a reload. alarmRow 0 means nothing is pending.
struct AlarmSchedule {
    int alarmRow = 0;           // table row, 1-based
    std::int64_t delayMs = 0;   // from "now" to the alarm: more than 0, at most one day
    int daysAhead = 0;          // local calendar days from today: 0 today, 1 tomorrow, ...
    std::int64_t momentMs = 0;  // the alarm's local time of day, in ms since midnight
};

// `ms` brought into one day: 0 to a day less one millisecond.
std::int64_t moduloDay(std::int64_t ms);

// The offset (minutes, before or after the time as `direction` says) as a shift of the time of
// day: 0 to a day less one millisecond.
std::int64_t offsetShiftMs(std::int32_t offsetMinutes, OffsetDirection direction);

// A row's daily moment: its time `timeMs` (milliseconds since midnight) shifted by `shiftMs`
// (offsetShiftMs), within one day. Without a division, for loops over many rows.
inline std::int64_t shiftedMomentMs(std::int64_t timeMs, std::int64_t shiftMs)
{
    const std::int64_t moment = timeMs + shiftMs;
    return moment >= kMillisecondsPerDay ? moment - kMillisecondsPerDay : moment;
}

// Chooses the next alarm. Each row whose time parsed rings once a day at its moment
// (shiftedMomentMs); the next alarm is the soonest such moment after `nowMs` (milliseconds since
// local midnight), today or else tomorrow: a moment at `nowMs` itself is taken for rung already and
// comes again tomorrow. Among equal moments the lowest row wins.
AlarmSchedule scheduleNextAlarm(const LoadedTimes &loadedTimes, std::int32_t offsetMinutes, OffsetDirection direction,
                                std::int64_t nowMs);
