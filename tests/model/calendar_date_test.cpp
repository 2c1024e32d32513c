#include "calendar_date.h"

#include <gtest/gtest.h>

namespace {

struct KnownDay {
    int year, month, day;
    std::int64_t daysSinceEpoch;
    Weekday weekday;
};

// Days whose number and weekday are known from outside this code: the epoch, leap days on both
// sides of the century rules, and days before the epoch.
const KnownDay kKnownDays[] = {
    {1970, 1, 1, 0, Weekday::Thursday},      {1969, 12, 31, -1, Weekday::Wednesday},
    {2000, 2, 29, 11016, Weekday::Tuesday},  {2000, 3, 1, 11017, Weekday::Wednesday},
    {1900, 3, 1, -25508, Weekday::Thursday}, {2027, 1, 3, 20821, Weekday::Sunday},
    {2024, 2, 29, 19782, Weekday::Thursday}, {2100, 3, 1, 47541, Weekday::Monday},
};

TEST(CalendarDate, KnownDaysBothWays)
{
    for (const KnownDay &known : kKnownDays) {
        SCOPED_TRACE(testing::Message() << known.year << '-' << known.month << '-' << known.day);
        const CalendarDate date = CalendarDate::fromYmd(known.year, known.month, known.day);
        EXPECT_EQ(date.daysSinceEpoch(), known.daysSinceEpoch);
        EXPECT_EQ(date.weekday(), known.weekday);
        const CalendarDate back = CalendarDate::fromDaysSinceEpoch(known.daysSinceEpoch);
        EXPECT_EQ(back.year(), known.year);
        EXPECT_EQ(back.month(), known.month);
        EXPECT_EQ(back.day(), known.day);
    }
}

// Every day of four centuries follows the one before it: the month and year roll over exactly at
// each month's length, and the weekday advances by one.
TEST(CalendarDate, ConsecutiveDaysRollOverAtMonthLengths)
{
    CalendarDate date = CalendarDate::fromYmd(1900, 1, 1);
    const CalendarDate end = CalendarDate::fromYmd(2300, 1, 1);
    while (date < end) {
        const CalendarDate next = date.plusDays(1);
        ASSERT_EQ(next - date, 1);
        if (date.day() == daysInMonth(date.year(), date.month())) {
            ASSERT_EQ(next.day(), 1);
            ASSERT_EQ(next.month(), date.month() == 12 ? 1 : date.month() + 1);
            ASSERT_EQ(next.year(), date.month() == 12 ? date.year() + 1 : date.year());
        } else {
            ASSERT_EQ(next.day(), date.day() + 1);
            ASSERT_EQ(next.month(), date.month());
        }
        ASSERT_EQ(static_cast<int>(next.weekday()), (static_cast<int>(date.weekday()) + 1) % 7);
        ASSERT_EQ(CalendarDate::fromYmd(next.year(), next.month(), next.day()), next);
        date = next;
    }
}

TEST(CalendarDate, ValidDates)
{
    EXPECT_TRUE(isValidDate(2024, 2, 29));
    EXPECT_FALSE(isValidDate(2023, 2, 29));
    EXPECT_FALSE(isValidDate(1900, 2, 29));
    EXPECT_TRUE(isValidDate(2000, 2, 29));
    EXPECT_FALSE(isValidDate(2027, 4, 31));
    EXPECT_FALSE(isValidDate(2027, 13, 1));
    EXPECT_FALSE(isValidDate(2027, 0, 1));
    EXPECT_FALSE(isValidDate(2027, 1, 0));
    EXPECT_TRUE(isValidDate(2027, 12, 31));
}

}  // namespace
