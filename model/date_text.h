#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar_date.h"

// Dates in the program's own text files, written as ISO 8601 has them: "2027-12-29", four digits
// of the year, two of the month and two of the day.
std::string isoDateText(CalendarDate date);
// The date `text` names exactly in that form, years 1000–9999; nothing for any other text, a
// month outside 1–12 or a day beyond its month.
std::optional<CalendarDate> readIsoDate(std::string_view text);
