/*
 * Finds the next alarm in one pass over the loaded times, with times, shift and clock all brought
 * into one day first.
 */
#include "alarm_scheduler.h"

std::int64_t moduloDay(std::int64_t ms)
{
    const std::int64_t rest = ms % kMillisecondsPerDay;
    // The remainder keeps the sign of `ms`: five minutes before, -300,000, becomes 86,100,000.
    return rest < 0 ? rest + kMillisecondsPerDay : rest;
}

std::int64_t offsetShiftMs(std::int32_t offsetMinutes, OffsetDirection direction)
{
    const std::int64_t sign = direction == OffsetDirection::Before ? -1 : 1;
    return moduloDay(sign * offsetMinutes * 60'000LL);
}

AlarmSchedule scheduleNextAlarm(const LoadedTimes &loadedTimes, std::int32_t offsetMinutes, OffsetDirection direction,
                                std::int64_t nowMs)
{
    AlarmSchedule chosen;
    const std::int64_t shift = offsetShiftMs(offsetMinutes, direction);
    const std::int64_t now = moduloDay(nowMs);
    for (std::size_t i = 0; i < loadedTimes.size(); ++i) {
        const std::optional<std::int64_t> time = loadedTimes.millisecondsAt(i);
        if (!time) continue;
        const std::int64_t moment = shiftedMomentMs(*time, shift);
        std::int64_t delay = moment - now;
        // At 23:50 a 0:10 moment gives -85,200,000, so 1,200,000 after the added day; now plus
        // delay then passes midnight and daysAhead is 1.
        if (delay <= 0) delay += kMillisecondsPerDay;
        // Row 0 marks that nothing is chosen yet; the strict comparison keeps the earlier row on a
        // tie.
        if (chosen.alarmRow == 0 || delay < chosen.delayMs) {
            chosen.alarmRow = static_cast<int>(i) + 1;
            chosen.delayMs = delay;
            chosen.momentMs = moment;
            chosen.daysAhead = static_cast<int>((now + delay) / kMillisecondsPerDay);
        }
    }
    return chosen;
}
