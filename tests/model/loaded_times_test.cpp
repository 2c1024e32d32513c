#include <gtest/gtest.h>

#include "loaded_times.h"

// The compact form must give back the very times the parse made: the scheduler and the pop-up
// compare and print them, and a time a hair off would ring a millisecond early or show the
// minute before.
TEST(LoadedTimes, GiveBackEachParsedTimeExactly)
{
    const TimeLocale locale;
    const char *const texts[] = {"0:00", "0:00:00.001", "8:30", "12:00:30.5", "23:59:59.999", "PM 3:00"};
    LoadedTimes times;
    std::vector<TimeOfDay> parsed;
    for (const char *text : texts) {
        const std::optional<TimeOfDay> time = tryParseTime(text, locale);
        ASSERT_TRUE(time) << text;
        parsed.push_back(*time);
        times.push_back(time);
    }
    times.push_back(std::nullopt);

    ASSERT_EQ(times.size(), std::size(texts) + 1);
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        ASSERT_TRUE(times[i].has_value()) << texts[i];
        EXPECT_EQ(*times[i], parsed[i]) << texts[i];  // the same double, not a near one
        EXPECT_EQ(times.millisecondsAt(i), timeOfDayToMilliseconds(parsed[i])) << texts[i];
    }
    // A row whose time did not parse stays apart from midnight.
    EXPECT_FALSE(times[parsed.size()].has_value());
    EXPECT_FALSE(times.millisecondsAt(parsed.size()).has_value());
    EXPECT_NE(times, LoadedTimes({parsed[0], parsed[1], parsed[2], parsed[3], parsed[4], parsed[5], 0.0}));
}
