/*
 * Checks which alarm moments fall in a span of time, and in which order they come back. Each case
 * gives parsed row times, a shared offset, and a start and length in milliseconds; one
 * parameterized test passes them to missedAlarms and compares the whole result. The cases fix the
 * edges: empty and negative spans, unparsed rows, midnight crossings, equal moments, and spans of
 * a day or more.
 */
#include "missed_alarms.h"

#include <gtest/gtest.h>

namespace {

constexpr OffsetDirection kBefore = OffsetDirection::Before;
constexpr OffsetDirection kAfter = OffsetDirection::After;
constexpr std::int64_t kDay = kMillisecondsPerDay;

// The 60LL makes the sum 64-bit from the first product on. 12:15 gives (12 * 60 + 15) * 60 * 1000
// = 44,100,000.
std::int64_t Ms(int h, int m, int s = 0) { return ((h * 60LL + m) * 60 + s) * 1000; }

// A time of day is held as a fraction of a day, so 12:00 becomes 0.5. The cast comes before the
// division; dividing the integers would turn every time before 24:00 into 0.
std::optional<TimeOfDay> At(int h, int m, int s = 0) { return static_cast<double>(Ms(h, m, s)) / kDay; }

struct MissedCase {
    const char *name;
    // An empty entry is a row whose time did not parse. It yields no alarm but still counts in the
    // numbering of the rows after it.
    std::vector<std::optional<TimeOfDay>> times;
    std::int32_t offsetMinutes;
    OffsetDirection direction;
    // May lie a day or more past midnight; the moments found are the same as for that time of day.
    std::int64_t fromMs;
    // Zero or less finds nothing, and more than a day finds no more than one day does.
    std::int64_t spanMs;
    // Rows count from 1. A moment is a time of day even when the span has run into the next day:
    // 00:10 is expected as Ms(0, 10), not Ms(24, 10).
    std::vector<std::pair<int, std::int64_t>> missed;  // row, moment
};

class MissedAlarmsTest : public testing::TestWithParam<MissedCase> {};

TEST_P(MissedAlarmsTest, FindsTheMomentsOfTheSpanOldestFirst)
{
    const auto &c = GetParam();
    std::vector<std::pair<int, std::int64_t>> missed;
    for (const MissedAlarm &alarm : missedAlarms(c.times, c.offsetMinutes, c.direction, c.fromMs, c.spanMs))
        missed.emplace_back(alarm.row, alarm.momentMs);
    // Comparing the whole vectors checks order and count too, so a row found twice or out of turn
    // fails.
    EXPECT_EQ(missed, c.missed);
}

const std::vector<std::optional<TimeOfDay>> kQuarterHours = {At(12, 0), At(12, 15), At(12, 30)};

// OneMillisecondShort ends at 12:14:59.999, so 12:15 stays out, while 12:00 is out as the start.
// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissedAlarmsTest,
    testing::Values(
        MissedCase{"NoRows", {}, 0, kBefore, Ms(12, 0), Ms(1, 0), {}},
        MissedCase{"EmptySpan", kQuarterHours, 0, kBefore, Ms(12, 0), 0, {}},
        MissedCase{"NegativeSpan", kQuarterHours, 0, kBefore, Ms(12, 20), -Ms(0, 30), {}},
        // The span is open at its start: the moment that has just rung is not found again.
        MissedCase{
            "StartIsOutEndIsIn", kQuarterHours, 0, kBefore, Ms(12, 0), Ms(0, 30), {{2, Ms(12, 15)}, {3, Ms(12, 30)}}},
        MissedCase{"OneMillisecondShort", kQuarterHours, 0, kBefore, Ms(12, 0), Ms(0, 15) - 1, {}},
        MissedCase{"UnparsedRowsAreSkipped",
                   {std::nullopt, At(12, 15), std::nullopt},
                   0,
                   kBefore,
                   Ms(12, 0),
                   Ms(1, 0),
                   {{2, Ms(12, 15)}}},
        MissedCase{"AcrossMidnightInTimeOrder",
                   {At(0, 10), At(23, 50)},
                   0,
                   kBefore,
                   Ms(23, 40),
                   Ms(0, 40),
                   {{2, Ms(23, 50)}, {1, Ms(0, 10)}}},
        MissedCase{"FromGivenAsTheNextDay",
                   {At(0, 10), At(23, 50)},
                   0,
                   kBefore,
                   kDay + Ms(23, 40),
                   Ms(0, 40),
                   {{2, Ms(23, 50)}, {1, Ms(0, 10)}}},
        // 00:05 ten minutes before is 23:55 of the day before.
        MissedCase{
            "OffsetBeforeAcrossMidnight", {At(0, 5), At(12, 0)}, 10, kBefore, Ms(23, 50), Ms(0, 10), {{1, Ms(23, 55)}}},
        // 23:55 ten minutes after is 00:05 of the next day.
        MissedCase{
            "OffsetAfterIntoTheNextDay", {At(23, 55), At(12, 0)}, 10, kAfter, Ms(23, 58), Ms(0, 10), {{1, Ms(0, 5)}}},
        MissedCase{"OffsetBeforeShiftsEveryRow",
                   kQuarterHours,
                   15,
                   kBefore,
                   Ms(11, 40),
                   Ms(0, 30),
                   {{1, Ms(11, 45)}, {2, Ms(12, 0)}}},
        MissedCase{"OffsetAfterShiftsEveryRow",
                   kQuarterHours,
                   15,
                   kAfter,
                   Ms(12, 20),
                   Ms(0, 30),
                   {{2, Ms(12, 30)}, {3, Ms(12, 45)}}},
        MissedCase{"SameMomentInRowOrder",
                   {At(12, 30), At(12, 0), At(12, 0)},
                   0,
                   kBefore,
                   Ms(11, 59),
                   Ms(1, 0),
                   {{2, Ms(12, 0)}, {3, Ms(12, 0)}, {1, Ms(12, 30)}}},
        // A whole day from 12:15: every row once, 12:15 itself last, a day later.
        MissedCase{
            "FullDay", kQuarterHours, 0, kBefore, Ms(12, 15), kDay, {{3, Ms(12, 30)}, {1, Ms(12, 0)}, {2, Ms(12, 15)}}},
        MissedCase{"LongerThanADayCountsAsOne",
                   kQuarterHours,
                   0,
                   kBefore,
                   Ms(12, 15),
                   3 * kDay,
                   {{3, Ms(12, 30)}, {1, Ms(12, 0)}, {2, Ms(12, 15)}}}),
    [](const testing::TestParamInfo<MissedCase> &info) { return std::string(info.param.name); });

}  // namespace
