#include "pause.h"

#include <gtest/gtest.h>

namespace {

std::int64_t Ms(int h, int m, int s = 0) { return ((h * 60LL + m) * 60 + s) * 1000; }

// Any day's midnight on the timeline: the rule must not assume the timeline starts at one.
constexpr std::int64_t kMidnight = 1'797'000'000'000;

struct LengthCase {
    const char *name;
    PauseLength length;
    std::int64_t now;  // since kMidnight
    std::int64_t msToMidnight;
    std::int64_t end;  // since kMidnight
};

void PrintTo(const LengthCase &c, std::ostream *os) { *os << c.name; }

class PauseLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(PauseLengthTest, EndsWhereTheChoiceSays)
{
    const LengthCase &c = GetParam();
    const Pause pause = Pause::starting(c.length, kMidnight + c.now, c.msToMidnight);
    EXPECT_EQ(pause.startMs(), kMidnight + c.now);
    EXPECT_EQ(pause.endMs(), kMidnight + c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, PauseLengthTest,
    testing::Values(LengthCase{"HalfHour", PauseLength::HalfHour, Ms(10, 0), Ms(14, 0), Ms(10, 30)},
                    LengthCase{"Hour", PauseLength::Hour, Ms(10, 0, 15), Ms(13, 59, 45), Ms(11, 0, 15)},
                    // Half an hour and an hour run on past midnight; they do not stop there.
                    LengthCase{"HourAcrossMidnight", PauseLength::Hour, Ms(23, 30), Ms(0, 30), Ms(24, 30)},
                    LengthCase{"RestOfDay", PauseLength::RestOfDay, Ms(22, 15), Ms(1, 45), Ms(24, 0)},
                    // A day that loses an hour to daylight saving: the midnight the caller gives wins.
                    LengthCase{"RestOfAShortDay", PauseLength::RestOfDay, Ms(22, 15), Ms(0, 45), Ms(23, 0)},
                    LengthCase{"RestOfDayAtItsLastMillisecond", PauseLength::RestOfDay, Ms(24, 0) - 1, 1, Ms(24, 0)},
                    // Never a pause that is over as it starts.
                    LengthCase{"RestOfDayGivenNoTimeLeft", PauseLength::RestOfDay, Ms(12, 0), 0, Ms(12, 0) + 1}),
    [](const testing::TestParamInfo<LengthCase> &info) { return info.param.name; });

struct SilenceCase {
    const char *name;
    std::int64_t moment;  // since kMidnight
    bool silenced;
};

void PrintTo(const SilenceCase &c, std::ostream *os) { *os << c.name; }

class PauseSilenceTest : public testing::TestWithParam<SilenceCase> {};

// 10:00 to 10:30.
TEST_P(PauseSilenceTest, SilencesTheMomentsInsideItOnly)
{
    const SilenceCase &c = GetParam();
    const Pause pause = Pause::starting(PauseLength::HalfHour, kMidnight + Ms(10, 0), Ms(14, 0));
    EXPECT_EQ(pause.silences(kMidnight + c.moment), c.silenced);
}

INSTANTIATE_TEST_SUITE_P(Moments, PauseSilenceTest,
                         testing::Values(SilenceCase{"BeforeItStarts", Ms(10, 0) - 1, false},
                                         SilenceCase{"AtItsStart", Ms(10, 0), true},
                                         SilenceCase{"Inside", Ms(10, 15), true},
                                         SilenceCase{"ItsLastMillisecond", Ms(10, 30) - 1, true},
                                         // "Until 10:30": the reminder at 10:30 rings.
                                         SilenceCase{"AtItsEnd", Ms(10, 30), false},
                                         // The same time of day tomorrow is another moment.
                                         SilenceCase{"SameTimeTomorrow", Ms(34, 15), false}),
                         [](const testing::TestParamInfo<SilenceCase> &info) { return info.param.name; });

TEST(PauseTest, IsOverFromItsEnd)
{
    const Pause pause = Pause::starting(PauseLength::Hour, kMidnight, Ms(24, 0));
    EXPECT_FALSE(pause.isOverAt(kMidnight + Ms(1, 0) - 1));
    EXPECT_TRUE(pause.isOverAt(kMidnight + Ms(1, 0)));
}

}  // namespace
