/*
 * Translates between the model's moments (a day count and milliseconds into the day) and Qt's
 * dates and instants; both directions share one day offset, so the date conversions undo each
 * other.
 */
#include "platform/system_time_zone.h"

#include <QDateTime>

#include "platform/alarm_countdown.h"

namespace {

// The Julian day of 1970-01-01, where the model's calendar counts from.
constexpr qint64 kEpochJulianDay = 2440588;

}  // namespace

QDate SystemTimeZone::toQDate(CalendarDate date)
{
    // Day 0 becomes Julian day 2440588, which is 1970-01-01, and day -1 becomes 1969-12-31.
    return QDate::fromJulianDay(date.daysSinceEpoch() + kEpochJulianDay);
}

CalendarDate SystemTimeZone::fromQDate(const QDate &date)
{
    return CalendarDate::fromDaysSinceEpoch(date.toJulianDay() - kEpochJulianDay);
}

LocalMoment SystemTimeZone::localAt(std::int64_t instantMs) const
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(instantMs);
    return LocalMoment{fromQDate(local.date()), local.time().msecsSinceStartOfDay()};
}

std::int64_t SystemTimeZone::instantOf(const LocalMoment &moment) const
{
    return AlarmCountdown::deadlineFor(toQDate(moment.date).startOfDay(), 0, moment.ms).toMSecsSinceEpoch();
}
