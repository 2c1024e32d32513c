/*
 * Checks the two texts that show a time: reminderTimeText turns a fraction of a day into hours and
 * minutes, and clockText turns milliseconds since midnight into hours, minutes and seconds. Both
 * pad each number with a space to two places and put a two-byte Shift-JIS unit character after it.
 * For each function a small table shows the format at telling moments. A loop then goes through
 * the whole day, where a rounding slip at a single minute or second would come to light.
 */
#include <gtest/gtest.h>

#include "alarm_texts.h"

namespace {

// Times of day as the parse gives them: milliseconds since midnight over a day's milliseconds.
TimeOfDay At(int h, int m, int s = 0, int ms = 0)
{
    // The double factors keep the division from being done in integers, which would give 0 for any
    // time before midnight. 8:30 is 30'600'000 / 86'400'000, about 0.354, a value that binary
    // floating point cannot hold exactly.
    return (h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms) / 86400000.0;
}

// Stays in whole numbers, as clockText takes them: 14:03:07 is 50'587'000.
std::int64_t MsAt(int h, int m, int s, int ms = 0) { return h * 3600000LL + m * 60000LL + s * 1000LL + ms; }

struct ReminderCase {
    const char *name;
    TimeOfDay time;
    // Raw Shift-JIS bytes. A hex escape takes in all hex digits that follow it, so a literal must
    // be closed and reopened before a number such as 30.
    Bytes expected;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Failures then show the case name instead of a dump of the object's bytes.
void PrintTo(const ReminderCase &c, std::ostream *os) { *os << c.name; }

class ReminderTimeTextTest : public ::testing::TestWithParam<ReminderCase> {};

TEST_P(ReminderTimeTextTest, PadsEachNumberToTwoWithSpaces)
{
    // The time goes in as a fraction, so the hour and minute have to be recovered from an inexact
    // value.
    EXPECT_EQ(reminderTimeText(GetParam().time), GetParam().expected);
}

// 7:07 is minute 427 of the day. If the product came out a hair below that and were simply cut
// off, the text would show minute 6.
INSTANTIATE_TEST_SUITE_P(Examples, ReminderTimeTextTest,
                         ::testing::Values(ReminderCase{"half_past_eight", At(8, 30),
                                                        " 8\x8E\x9E"
                                                        "30\x95\xAA"},
                                           ReminderCase{"noon", At(12, 0),
                                                        "12\x8E\x9E"
                                                        " 0\x95\xAA"},
                                           ReminderCase{"midnight", At(0, 0),
                                                        " 0\x8E\x9E"
                                                        " 0\x95\xAA"},
                                           // Seconds do not show; 59.5 s is still the same minute.
                                           ReminderCase{"seconds_dropped", At(23, 59, 59, 0),
                                                        "23\x8E\x9E"
                                                        "59\x95\xAA"},
                                           // Every minute of the day must come out as itself despite floating point.
                                           ReminderCase{"seven_minutes_past_seven", At(7, 7),
                                                        " 7\x8E\x9E"
                                                        " 7\x95\xAA"},
                                           ReminderCase{"nineteen_fiftynine", At(19, 59),
                                                        "19\x8E\x9E"
                                                        "59\x95\xAA"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(reminderTimeText, EveryMinuteOfTheDayShowsItsOwnHourAndMinute)
{
    // Covers all 1440 minutes.
    for (int h = 0; h < 24; ++h) {
        for (int m = 0; m < 60; ++m) {
            // The text takes 8 bytes, two for each number and two for each unit, plus the
            // terminator.
            char expected[16];
            // Here no split literal is needed, because the percent sign ends the hex escape before
            // it.
            std::snprintf(expected, sizeof expected, "%2d\x8E\x9E%2d\x95\xAA", h, m);
            // ASSERT stops at the first wrong minute, so a general fault does not print a failure
            // for each of the others.
            ASSERT_EQ(reminderTimeText(At(h, m)), Bytes(expected)) << h << ":" << m;
        }
    }
}

struct ClockCase {
    const char *name;
    // Milliseconds since midnight, from 0 to 86'399'999 in these cases.
    std::int64_t ms;
    Bytes expected;
};

// Serves the same purpose as the overload for ReminderCase; each parameter type needs its own.
void PrintTo(const ClockCase &c, std::ostream *os) { *os << c.name; }

class ClockTextTest : public ::testing::TestWithParam<ClockCase> {};

// 999 ms after 14:03:07 must still show 7 seconds, so the clock never runs ahead of the time.
TEST_P(ClockTextTest, TruncatesToTheWholeSecond) { EXPECT_EQ(clockText(GetParam().ms), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Examples, ClockTextTest,
                         ::testing::Values(ClockCase{"afternoon", MsAt(14, 3, 7),
                                                     "14\x8E\x9E"
                                                     " 3\x95\xAA"
                                                     " 7\x95\x62"},
                                           ClockCase{"just_before_the_next_second", MsAt(14, 3, 7, 999),
                                                     "14\x8E\x9E"
                                                     " 3\x95\xAA"
                                                     " 7\x95\x62"},
                                           ClockCase{"ten_to_twelve", MsAt(11, 50, 0),
                                                     "11\x8E\x9E"
                                                     "50\x95\xAA"
                                                     " 0\x95\x62"},
                                           ClockCase{"midnight", 0,
                                                     " 0\x8E\x9E"
                                                     " 0\x95\xAA"
                                                     " 0\x95\x62"},
                                           ClockCase{"last_second_of_the_day", MsAt(23, 59, 59, 999),
                                                     "23\x8E\x9E"
                                                     "59\x95\xAA"
                                                     "59\x95\x62"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Taken in floating point from ms / 86 400 000, the sums land a hair below the boundary for about
// one second in seven (00:00:11 would show 10 s); every second must show as itself.
TEST(clockText, EverySecondBoundaryOfTheDayShowsThatSecond)
{
    for (std::int64_t s = 0; s < 86400; ++s) {
        char expected[24];
        // Second 50'587 gives 50'587 / 3600 = 14, then 843 % 60 = 3, then 50'587 % 60 = 7. The
        // casts are needed because %2d reads an int while s has 64 bits.
        std::snprintf(expected, sizeof expected, "%2d\x8E\x9E%2d\x95\xAA%2d\x95\x62", static_cast<int>(s / 3600),
                      static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
        // A whole second is the exact boundary, where an error of a single millisecond downwards
        // would show the second before.
        ASSERT_EQ(clockText(s * 1000), Bytes(expected)) << s;
    }
}

}  // namespace
