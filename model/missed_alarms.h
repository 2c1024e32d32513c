#pragma once

#include <cstdint>
#include <vector>

#include "loaded_times.h"
#include "offset_direction.h"

// One moment that a row's reminder was due and has not rung.
struct MissedAlarm {
    int row;                // table row, 1-based
    std::int64_t momentMs;  // the moment's local time of day, in ms since midnight
};

// Every moment of the loaded rows (each row's time shifted by the offset, modulo a day: see
// shiftedMomentMs) that lies in the span (fromMs, fromMs + spanMs] of local time of day, oldest
// first, equal moments in row order. `fromMs` is in ms since midnight; the span may cross midnight
// and is at most one day (a longer one counts as one day, so each row comes at most once); an
// empty or negative span holds nothing.
std::vector<MissedAlarm> missedAlarms(const LoadedTimes &times, std::int32_t offsetMinutes, OffsetDirection direction,
                                      std::int64_t fromMs, std::int64_t spanMs);
