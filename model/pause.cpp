#include "pause.h"

#include <algorithm>

Pause Pause::starting(PauseLength length, std::int64_t nowMs, std::int64_t msToMidnight)
{
    constexpr std::int64_t kMinute = 60'000;
    std::int64_t span = 0;
    switch (length) {
    case PauseLength::HalfHour: span = 30 * kMinute; break;
    case PauseLength::Hour: span = 60 * kMinute; break;
    // Chosen at midnight itself, the rest of the day is the whole of the new one; the caller's
    // next midnight is then a day away, never now.
    case PauseLength::RestOfDay: span = std::max<std::int64_t>(msToMidnight, 1); break;
    }
    return Pause(nowMs, nowMs + span);
}
