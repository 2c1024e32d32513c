#include "days_off.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "date_text.h"
#include "decimal_digits.h"
#include "regular_file.h"
#include "text_lines.h"

namespace {

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

struct MonthDay {
    int month, day;
};

// "MM-DD", two digits each, a day that some year has (02-29 included).
std::optional<MonthDay> ReadMonthDay(std::string_view text)
{
    if (text.size() != 5 || text[2] != '-') return std::nullopt;
    const std::optional<int> month = readDecimalDigits(text.substr(0, 2));
    const std::optional<int> day = readDecimalDigits(text.substr(3, 2));
    // 2000 was a leap year, so its months hold every day a yearly entry may name.
    if (!month || !day || !isValidDate(2000, *month, *day)) return std::nullopt;
    return MonthDay{*month, *day};
}

}  // namespace

bool DaysOff::contains(CalendarDate date) const
{
    if (yearly_.any() && yearly_.test(yearlyIndex(date.month(), date.day()))) return true;
    // The last span that starts on or before the date is the only one that can hold it.
    auto after = std::upper_bound(spans_.begin(), spans_.end(), date,
                                  [](CalendarDate day, const auto &span) { return day < span.first; });
    return after != spans_.begin() && date <= std::prev(after)->second;
}

DaysOffReading readDaysOff(const std::string &text)
{
    DaysOffReading reading;
    DaysOff &daysOff = reading.daysOff;
    for (TextLines lines(text); lines.next();) {
        const std::string_view line = lines.line();
        std::string_view entry = Trimmed(line.substr(0, line.find('#')));
        if (entry.empty()) continue;
        const std::size_t dots = entry.find("..");
        const std::string_view first = Trimmed(entry.substr(0, dots));
        const std::string_view last = dots == std::string_view::npos ? first : Trimmed(entry.substr(dots + 2));

        const std::optional<CalendarDate> firstDate = readIsoDate(first);
        const std::optional<CalendarDate> lastDate = readIsoDate(last);
        const std::optional<MonthDay> firstDay = ReadMonthDay(first);
        const std::optional<MonthDay> lastDay = ReadMonthDay(last);
        if (firstDate && lastDate && *firstDate <= *lastDate) {
            daysOff.spans_.emplace_back(*firstDate, *lastDate);
        } else if (firstDay && lastDay) {
            // Walked through a leap year, which holds every month and day, from the first day on
            // to the last, going round from 12-31 to 01-01 for a span across the new year.
            const CalendarDate newYear = CalendarDate::fromYmd(2000, 1, 1);
            const CalendarDate stop = CalendarDate::fromYmd(2000, lastDay->month, lastDay->day);
            for (CalendarDate day = CalendarDate::fromYmd(2000, firstDay->month, firstDay->day);;) {
                daysOff.yearly_.set(DaysOff::yearlyIndex(day.month(), day.day()));
                if (day == stop) break;
                day = day.plusDays(1);
                if (day.year() != 2000) day = newYear;
            }
        } else {
            reading.unreadable.push_back({lines.number(), std::string(line)});
        }
    }
    auto &spans = daysOff.spans_;
    std::sort(spans.begin(), spans.end());
    // Overlapping or touching spans become one, so that a day's search above finds the span.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (kept > 0 && spans[i].first <= spans[kept - 1].second.plusDays(1)) {
            spans[kept - 1].second = std::max(spans[kept - 1].second, spans[i].second);
        } else {
            spans[kept++] = spans[i];
        }
    }
    spans.resize(kept);
    return reading;
}

DaysOffReading loadDaysOffFile(const std::string &path)
{
    const std::optional<std::string> text = readRegularFile(path);
    return text ? readDaysOff(*text) : DaysOffReading{};
}
