/*
 * Packs optional times of day into 32-bit millisecond counts, with -1 standing for a row without a
 * time, and unpacks them again. Both constructors fill the list through push_back, so the packing
 * rule sits in one place.
 */
#include "loaded_times.h"

LoadedTimes::LoadedTimes(std::initializer_list<std::optional<TimeOfDay>> times)
{
    reserve(times.size());
    for (const auto &time : times) push_back(time);
}

LoadedTimes::LoadedTimes(const std::vector<std::optional<TimeOfDay>> &times)
{
    reserve(times.size());
    for (const auto &time : times) push_back(time);
}

void LoadedTimes::push_back(std::optional<TimeOfDay> time)
{
    milliseconds_.push_back(time ? static_cast<std::int32_t>(timeOfDayToMilliseconds(*time)) : kNotATime);
}

std::optional<TimeOfDay> LoadedTimes::operator[](std::size_t index) const
{
    // The index is not checked here: it must be below size().
    const std::int32_t milliseconds = milliseconds_[index];
    if (milliseconds == kNotATime) return std::nullopt;
    // The same division the time parse makes, so the very same double comes back.
    return static_cast<double>(milliseconds) / kMillisecondsPerDay;
}

std::optional<std::int64_t> LoadedTimes::millisecondsAt(std::size_t index) const
{
    const std::int32_t milliseconds = milliseconds_[index];
    if (milliseconds == kNotATime) return std::nullopt;
    return milliseconds;
}
