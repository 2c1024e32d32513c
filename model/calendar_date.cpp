/*
 * Turns the day count a CalendarDate holds back into year, month, day and weekday, and checks
 * numbers meant to become a date. The year, month and day getters each run the whole conversion,
 * as no civil date is stored. fromYmd checks nothing, so unchecked numbers need isValidDate first.
 */
#include "calendar_date.h"

namespace {

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse of daysFromCivil (Howard Hinnant's civil_from_days).
Civil civilFromDays(std::int64_t days)
{
    // Day 0 becomes 0000-03-01, so that a leap day falls at the end of its year. 1970-01-01 is
    // then 719468: era 4, year 369 of it, day 306, month index 10, hence January 1970.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int CalendarDate::year() const { return civilFromDays(days_).year; }

int CalendarDate::month() const { return civilFromDays(days_).month; }

int CalendarDate::day() const { return civilFromDays(days_).day; }

Weekday CalendarDate::weekday() const
{
    // 1970-01-01 was a Thursday.
    const std::int64_t fromMonday = ((days_ + 3) % 7 + 7) % 7;
    // 0 to 6 before 1970 too, where % alone can be negative: day -4 gives -1, then 6, a Sunday.
    return static_cast<Weekday>(fromMonday);
}

int daysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year)) return 29;
    return kDays[month - 1];
}

bool isValidDate(int year, int month, int day)
{
    // The month test must come first: daysInMonth indexes its table by month without a check.
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}
