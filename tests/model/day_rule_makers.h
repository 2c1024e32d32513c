#pragma once
// Day rules as the tests write them: each maker sets one thing of a rule that rings every day, or
// of the rule it is given.
#include "day_rule.h"

inline DayRule Weekly(WeekdaySet days, bool restsOnHolidays = false)
{
    DayRule rule;
    rule.setWeekdays(days);
    rule.setRestsOnHolidays(restsOnHolidays);
    return rule;
}

inline DayRule Dated(CalendarDate date)
{
    DayRule rule;
    rule.setDate(date);
    return rule;
}

inline DayRule Off(DayRule rule = DayRule())
{
    rule.setOff(true);
    return rule;
}

inline DayRule Skipping(DayRule rule, CalendarDate day)
{
    rule.setSkippedDay(day);
    return rule;
}
