/*
 * Writes a date as fixed-width ISO text and reads such text back, refusing what does not name a
 * real day.
 */
#include "date_text.h"

#include <cstdio>

#include "decimal_digits.h"

std::string isoDateText(CalendarDate date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return text;
}

std::optional<CalendarDate> readIsoDate(std::string_view text)
{
    // Length and hyphens are settled first, so that the three substr calls below stay within the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::optional<int> year = readDecimalDigits(text.substr(0, 4));
    const std::optional<int> month = readDecimalDigits(text.substr(5, 2));
    const std::optional<int> day = readDecimalDigits(text.substr(8, 2));
    if (!year || !month || !day || *year < 1000 || !isValidDate(*year, *month, *day)) return std::nullopt;
    return CalendarDate::fromYmd(*year, *month, *day);
}
