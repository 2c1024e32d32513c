#include "alarm_scheduler.h"

namespace {

std::int64_t ModuloDay(std::int64_t value)
{
    const std::int64_t rest = value % kMillisecondsPerDay;
    return rest < 0 ? rest + kMillisecondsPerDay : rest;
}

}  // namespace

AlarmSchedule scheduleNextAlarm(const LoadedTimes &loadedTimes, std::int32_t offsetMinutes, OffsetDirection direction,
                                std::int64_t nowMs)
{
    AlarmSchedule chosen;
    const std::int64_t sign = direction == OffsetDirection::Before ? -1 : 1;
    const std::int64_t shift = ModuloDay(sign * offsetMinutes * 60'000LL);
    const std::int64_t now = ModuloDay(nowMs);
    for (std::size_t i = 0; i < loadedTimes.size(); ++i) {
        const std::optional<std::int64_t> time = loadedTimes.millisecondsAt(i);
        if (!time) continue;
        const std::int64_t moment = ModuloDay(*time + shift);
        std::int64_t delay = ModuloDay(moment - now);
        if (delay < kAlarmMarginMilliseconds) delay += kMillisecondsPerDay;
        if (chosen.alarmRow == 0 || delay < chosen.delayMs) {
            chosen.alarmRow = static_cast<int>(i) + 1;
            chosen.delayMs = delay;
            chosen.momentMs = moment;
            chosen.daysAhead = static_cast<int>((now + delay) / kMillisecondsPerDay);
        }
    }
    return chosen;
}
