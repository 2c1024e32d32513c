#include "missed_alarms.h"

#include <algorithm>

#include "alarm_scheduler.h"

std::vector<MissedAlarm> missedAlarms(const LoadedTimes &times, std::int32_t offsetMinutes, OffsetDirection direction,
                                      std::int64_t fromMs, std::int64_t spanMs)
{
    struct Found {
        std::int64_t after;  // how long after `fromMs` the moment comes, 1 ms to a day
        MissedAlarm alarm;
    };
    std::vector<Found> found;
    // Each moment comes a day at most after `fromMs`: a longer span holds each row once.
    if (spanMs <= 0) return {};
    const std::int64_t from = moduloDay(fromMs);
    const std::int64_t shift = offsetShiftMs(offsetMinutes, direction);
    for (std::size_t i = 0; i < times.size(); ++i) {
        const std::optional<std::int64_t> time = times.millisecondsAt(i);
        if (!time) continue;
        const std::int64_t moment = shiftedMomentMs(*time, shift);
        // A moment at `fromMs` itself lies a whole day after it: the span is open at its start.
        std::int64_t after = moment - from;
        if (after <= 0) after += kMillisecondsPerDay;
        if (after <= spanMs) found.push_back({after, {static_cast<int>(i) + 1, moment}});
    }
    // Rows are visited in order, so a stable sort keeps equal moments in row order.
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.after < b.after; });
    std::vector<MissedAlarm> missed;
    missed.reserve(found.size());
    for (const Found &f : found) missed.push_back(f.alarm);
    return missed;
}
