/*
 * Checks scheduleNextAlarm, which is given the rows' reminder times, an offset with its direction
 * and the current moment, and picks the row that rings next. A table of named cases pins the row,
 * the delay and the day for chosen situations, and a sweep then checks the bounds of the delay
 * over many moments. Both build their inputs from the same helpers, which turn a clock reading
 * into milliseconds since midnight or into a fraction of a day. A row that holds no time is an
 * empty optional, so it keeps its place in the numbering.
 */
#include "alarm_scheduler.h"

#include <gtest/gtest.h>

namespace {

constexpr OffsetDirection kBefore = OffsetDirection::Before;
constexpr OffsetDirection kAfter = OffsetDirection::After;

// The 60LL makes the whole product 64-bit. Ms(9, 0) is 32'400'000.
std::int64_t Ms(int h, int m, int s = 0) { return ((h * 60LL + m) * 60 + s) * 1000; }

// Ms(12, 0) over 86'400'000 gives 0.5. The result is optional so that it can stand beside
// std::nullopt in a list of rows.
std::optional<TimeOfDay> At(int h, int m, int s = 0) { return static_cast<double>(Ms(h, m, s)) / kMillisecondsPerDay; }

struct ScheduleCase {
    // Becomes part of the test's name, so it must be unique and hold no spaces or punctuation.
    const char *name;
    std::vector<std::optional<TimeOfDay>> times;
    // Signed: with Before, -30 moves a 12:00 reminder to 12:30, which is 3 h 30 min after 9:00.
    std::int32_t offsetMinutes;
    OffsetDirection direction;
    std::int64_t now;
    // Counts from 1; 0 means that no row can ring.
    int alarmRow;
    // Runs from now to the alarm. A reminder exactly at now waits a full day, so the value is
    // never 0 when a row is chosen.
    std::int64_t delay;
    // 1 when now plus delay reaches or passes the coming midnight: 23:58 plus 7 minutes is 00:05
    // tomorrow.
    int daysAhead;
};

class ScheduleNextAlarmTest : public testing::TestWithParam<ScheduleCase> {};

TEST_P(ScheduleNextAlarmTest, ChoosesRowAndDelay)
{
    const auto &c = GetParam();
    const AlarmSchedule schedule = scheduleNextAlarm(c.times, c.offsetMinutes, c.direction, c.now);
    EXPECT_EQ(schedule.alarmRow, c.alarmRow);
    // Without a row there is no alarm to time, so the other fields are left unchecked.
    if (c.alarmRow == 0) return;
    EXPECT_EQ(schedule.delayMs, c.delay);
    EXPECT_EQ(schedule.daysAhead, c.daysAhead);
    // The remainder wraps past midnight: 23:00 plus 9 hours is 32 hours, which gives 08:00.
    EXPECT_EQ(schedule.momentMs, (c.now + c.delay) % kMillisecondsPerDay) << "the moment is where the delay ends";
}

// In EqualMomentsLowestRowWins the 15 minutes put row 1 at 08:15, already passed, and rows 2 and 3
// at 11:45, so row 2 wins with 2 h 45 min, or 9'900'000 ms. The extreme offsets reduce to their
// remainder within a day: 2'147'483'647 minutes leave 127, so noon becomes 14:07.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleNextAlarmTest,
    testing::Values(
        ScheduleCase{"NoRows", {}, 0, kBefore, Ms(9, 0), 0, 0, 0},
        ScheduleCase{"OnlyUnparsableRows", {std::nullopt, std::nullopt}, 0, kBefore, Ms(9, 0), 0, 0, 0},
        ScheduleCase{"LaterToday", {At(12, 0)}, 0, kBefore, Ms(9, 0), 1, Ms(3, 0), 0},
        ScheduleCase{"PassedRingsTomorrow", {At(8, 0)}, 0, kBefore, Ms(23, 0), 1, 32'400'000, 1},
        // "Now" is the moment up to which every reminder is accounted for: one at it has rung.
        ScheduleCase{"AtTheMomentRingsTomorrow", {At(12, 0)}, 0, kBefore, Ms(12, 0), 1, kMillisecondsPerDay, 1},
        ScheduleCase{"AMillisecondAheadRingsToday", {At(12, 0)}, 0, kBefore, Ms(12, 0) - 1, 1, 1, 0},
        ScheduleCase{
            "EqualMomentsLowestRowWins", {At(8, 30), At(12, 0), At(12, 0)}, 15, kBefore, Ms(9, 0), 2, 9'900'000, 0},
        ScheduleCase{"BadRowIsSkippedNotFatal", {std::nullopt, At(10, 0)}, 0, kAfter, Ms(9, 0), 2, Ms(1, 0), 0},
        ScheduleCase{"BeforeOffsetAcrossMidnightRow1", {At(0, 5)}, 10, kBefore, Ms(13, 0), 1, Ms(10, 55), 0},
        ScheduleCase{"BeforeOffsetJustAfterRinging", {At(0, 5)}, 10, kBefore, Ms(23, 56), 1, Ms(23, 59), 1},
        // Rows other than the first ring too when their moment crosses midnight.
        ScheduleCase{"BeforeOffsetAcrossMidnightRow2", {At(9, 0), At(0, 5)}, 10, kBefore, Ms(13, 0), 2, Ms(10, 55), 0},
        ScheduleCase{"AfterOffsetIntoNextDay", {At(23, 55)}, 10, kAfter, Ms(23, 58), 1, Ms(0, 7), 1},
        // The moment 00:05 that a 後 offset pushed past midnight still rings after a reload at 00:02.
        ScheduleCase{"AfterOffsetFirstAlarmAfterMidnight", {At(23, 55)}, 10, kAfter, Ms(0, 2), 1, Ms(0, 3), 0},
        // An unsorted file: the soonest moment wins, not row 1.
        ScheduleCase{"UnsortedTomorrow", {At(9, 0), At(7, 0)}, 0, kBefore, Ms(22, 0), 2, Ms(9, 0), 1},
        ScheduleCase{"NegativeOffsetBeforeMeansAfter", {At(12, 0)}, -30, kBefore, Ms(9, 0), 1, Ms(3, 30), 0},
        ScheduleCase{"OffsetOfSeveralDays", {At(12, 0)}, 3 * 1440 + 60, kBefore, Ms(9, 0), 1, Ms(2, 0), 0},
        ScheduleCase{"LargestOffset",
                     {At(12, 0)},
                     2'147'483'647,
                     kAfter,
                     Ms(0, 0),
                     1,
                     (Ms(12, 0) + 2'147'483'647LL * 60'000) % kMillisecondsPerDay,
                     0},
        ScheduleCase{"SmallestOffset",
                     {At(12, 0)},
                     -2'147'483'647 - 1,
                     kBefore,
                     Ms(0, 0),
                     1,
                     (Ms(12, 0) + 2'147'483'648LL * 60'000) % kMillisecondsPerDay,
                     0},
        ScheduleCase{"MidnightAtMidnightRingsTomorrow", {At(0, 0)}, 0, kBefore, Ms(0, 0), 1, kMillisecondsPerDay, 1},
        ScheduleCase{"MidnightJustBeforeIt", {At(0, 0)}, 0, kBefore, Ms(23, 59, 59) + 500, 1, 500, 1}),
    [](const testing::TestParamInfo<ScheduleCase> &info) { return info.param.name; });

TEST(scheduleNextAlarm, DelayIsAlwaysAheadAndWithinADay)
{
    // 1439, 1440 and 1441 lie around one whole day, where a wrong wrap would show.
    for (std::int32_t offset : {0, 1, 59, 1439, 1440, 1441, 100'000, -100'000}) {
        // The uneven step gives twelve moments that, after 0, fall between whole seconds.
        for (std::int64_t now = 0; now < kMillisecondsPerDay; now += 7'777'777) {
            const AlarmSchedule schedule = scheduleNextAlarm({At(0, 0), At(12, 34, 56)}, offset, kBefore, now);
            ASSERT_NE(schedule.alarmRow, 0);
            EXPECT_GT(schedule.delayMs, 0);
            EXPECT_LE(schedule.delayMs, kMillisecondsPerDay);
        }
    }
}

}  // namespace
