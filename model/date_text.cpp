#include "date_text.h"

#include <cstdio>

namespace {

// The number of the `count` digits at `text[start]`, or -1 when one of them is no digit.
int Digits(std::string_view text, std::size_t start, std::size_t count)
{
    int number = 0;
    for (std::size_t i = start; i < start + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

}  // namespace

std::string isoDateText(CalendarDate date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return text;
}

std::optional<CalendarDate> readIsoDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    if (year < 1000 || month < 0 || day < 0 || !isValidDate(year, month, day)) return std::nullopt;
    return CalendarDate::fromYmd(year, month, day);
}
