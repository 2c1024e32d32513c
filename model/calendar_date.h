#pragma once

#include <cstdint>

// A day of the proleptic Gregorian calendar, without a time zone: the local date a reminder
// belongs to. The standard library of C++17 has no calendar, and turning a local date and time into
// an instant needs the zone's rules, which stay with the platform.
enum class Weekday { Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

class CalendarDate {
public:
    // 1970-01-01.
    constexpr CalendarDate() = default;
    // Any year, month 1–12 and day 1 up to the month's length; nothing else is checked here (see
    // isValidDate).
    static constexpr CalendarDate fromYmd(int year, int month, int day)
    {
        return CalendarDate(daysFromCivil(year, month, day));
    }
    // The day `days` after 1970-01-01 (before it when negative).
    static constexpr CalendarDate fromDaysSinceEpoch(std::int64_t days) { return CalendarDate(days); }

    constexpr std::int64_t daysSinceEpoch() const { return days_; }
    int year() const;
    int month() const;
    int day() const;
    Weekday weekday() const;
    constexpr CalendarDate plusDays(std::int64_t days) const { return CalendarDate(days_ + days); }

    friend constexpr bool operator==(CalendarDate a, CalendarDate b) { return a.days_ == b.days_; }
    friend constexpr bool operator!=(CalendarDate a, CalendarDate b) { return a.days_ != b.days_; }
    friend constexpr bool operator<(CalendarDate a, CalendarDate b) { return a.days_ < b.days_; }
    friend constexpr bool operator<=(CalendarDate a, CalendarDate b) { return a.days_ <= b.days_; }
    friend constexpr bool operator>(CalendarDate a, CalendarDate b) { return a.days_ > b.days_; }
    friend constexpr bool operator>=(CalendarDate a, CalendarDate b) { return a.days_ >= b.days_; }
    friend constexpr std::int64_t operator-(CalendarDate a, CalendarDate b) { return a.days_ - b.days_; }

private:
    explicit constexpr CalendarDate(std::int64_t days) : days_(days) {}

    // Howard Hinnant's days_from_civil: exact over the whole proleptic Gregorian calendar.
    static constexpr std::int64_t daysFromCivil(int year, int month, int day)
    {
        const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
        const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
        const std::int64_t yearOfEra = y - era * 400;
        const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
        const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
        return era * 146097 + dayOfEra - 719468;
    }

    std::int64_t days_ = 0;
};

// Whether `month` is 1–12 and `day` within that month of `year`.
bool isValidDate(int year, int month, int day);
// The days of `month` (1–12) in `year`.
int daysInMonth(int year, int month);
