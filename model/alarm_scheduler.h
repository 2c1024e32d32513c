#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "loaded_times.h"
#include "offset_direction.h"
#include "time_of_day.h"

// A moment must lie more than this far ahead to be rung today: 5.787E-5 of a day, 4 999.968 ms.
// In whole milliseconds that is "at least 5 000 ms ahead".
constexpr std::int64_t kAlarmMarginMilliseconds = 5'000;

// The pending alarm chosen by a reload. alarmRow 0 means nothing is pending.
struct AlarmSchedule {
    int alarmRow = 0;           // table row, 1-based
    std::int64_t delayMs = 0;   // from "now" to the alarm, within one day plus the margin
    int daysAhead = 0;          // local calendar days from today: 0 today, 1 tomorrow, ...
    std::int64_t momentMs = 0;  // the alarm's local time of day, in ms since midnight
};

// Chooses the next alarm. Each row whose time parsed rings once a day at its time shifted by the
// offset (minutes, before or after the time as `direction` says), taken modulo one day; the
// next alarm is the soonest such moment at least the margin after `nowMs` (milliseconds since
// local midnight), today or else tomorrow. Among equal moments the lowest row wins.
AlarmSchedule scheduleNextAlarm(const LoadedTimes &loadedTimes, std::int32_t offsetMinutes, OffsetDirection direction,
                                std::int64_t nowMs);
