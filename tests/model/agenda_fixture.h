#pragma once
// What the agenda's tests share: a zone without daylight saving, times written h:m:s, and a table
// of plain rows for the reminders' times.
#include <cstdint>
#include <optional>
#include <string>

#include "agenda.h"

// Nine hours ahead of UTC all year, as Japan.
class TokyoZone : public LocalTimeZone {
public:
    static constexpr std::int64_t kAheadMs = 9 * 3'600'000LL;
    LocalMoment localAt(std::int64_t instantMs) const override
    {
        return LocalMoment::at(CalendarDate(), instantMs + kAheadMs);
    }
    std::int64_t instantOf(const LocalMoment &moment) const override { return moment.key() - kAheadMs; }
};

inline std::int64_t Ms(int h, int m, int s = 0) { return ((h * 60LL + m) * 60 + s) * 1000; }
inline std::optional<TimeOfDay> At(int h, int m, int s = 0)
{
    return static_cast<double>(Ms(h, m, s)) / kMillisecondsPerDay;
}

// A table of `count` rows, whose time cells are "1", "2", ... (the agenda reads the times it is
// given, not the cells).
inline ReminderTable TableOf(std::size_t count)
{
    ReminderTable table;
    table.setRowCount(static_cast<int>(count) + 1);
    for (std::size_t r = 1; r <= count; ++r)
        table.setCell(static_cast<int>(r), ReminderTable::TimeCell, std::to_string(r));
    return table;
}
