#pragma once

#include <cstdint>

#include "calendar_date.h"
#include "time_of_day.h"

// A moment as the wall clock of the local time zone shows it: a date and the milliseconds since
// that date's midnight. It names no instant: a daylight-saving change may skip or repeat it, and
// only the zone's rules (LocalTimeZone) turn it into one.
struct LocalMoment {
    CalendarDate date;
    std::int64_t ms = 0;  // 0 to a day less one millisecond

    // The moment `ms` after `date`'s midnight, carried into the days before or after it when `ms`
    // lies outside the day.
    static LocalMoment at(CalendarDate date, std::int64_t ms)
    {
        std::int64_t days = ms / kMillisecondsPerDay;
        std::int64_t rest = ms % kMillisecondsPerDay;
        if (rest < 0) {
            rest += kMillisecondsPerDay;
            --days;
        }
        return LocalMoment{date.plusDays(days), rest};
    }
    // Milliseconds since 1970-01-01 00:00 on the local wall clock: the order of local moments.
    std::int64_t key() const { return date.daysSinceEpoch() * kMillisecondsPerDay + ms; }

    friend bool operator==(const LocalMoment &a, const LocalMoment &b) { return a.key() == b.key(); }
    friend bool operator!=(const LocalMoment &a, const LocalMoment &b) { return a.key() != b.key(); }
    friend bool operator<(const LocalMoment &a, const LocalMoment &b) { return a.key() < b.key(); }
    friend bool operator<=(const LocalMoment &a, const LocalMoment &b) { return a.key() <= b.key(); }
    friend bool operator>(const LocalMoment &a, const LocalMoment &b) { return a.key() > b.key(); }
};
