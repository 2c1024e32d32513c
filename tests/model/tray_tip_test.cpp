#include "tray_tip.h"

#include <gtest/gtest.h>

namespace {

std::int64_t Ms(int h, int m, int s = 0) { return ((h * 60LL + m) * 60 + s) * 1000; }

const Bytes kMeeting = "\x89\xEF\x8B\x63";  // 会議

struct TipCase {
    const char *name;
    std::optional<NextReminder> next;
    std::optional<std::int64_t> pauseEnd;
    Bytes tip;
};

void PrintTo(const TipCase &c, std::ostream *os) { *os << c.name; }

class TrayTipTest : public testing::TestWithParam<TipCase> {};

TEST_P(TrayTipTest, TellsTheNextReminderUnderTheTitle)
{
    EXPECT_EQ(trayTipText(GetParam().next, GetParam().pauseEnd), GetParam().tip);
}

// 20 characters of 会: the longest comment shown whole.
const Bytes kTwentyKanji = [] {
    Bytes text;
    for (int i = 0; i < 20; ++i) text += "\x89\xEF";
    return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayTipTest,
    testing::Values(
        TipCase{"NothingArmed", std::nullopt, std::nullopt, "Brantel"},
        TipCase{"NextReminder", NextReminder{"9:05", kMeeting, Ms(9, 5), Ms(9, 5), std::nullopt}, std::nullopt,
                "Brantel\n\x8E\x9F: 9:05 \x89\xEF\x8B\x63"},
        // The time as the table has it, not reformatted.
        TipCase{"TimeAsTyped", NextReminder{"PM 3:00", "x", Ms(15, 0), Ms(15, 0), std::nullopt}, std::nullopt,
                "Brantel\n\x8E\x9F: PM 3:00 x"},
        TipCase{"NoComment", NextReminder{"9:05", "", Ms(9, 5), Ms(9, 5), std::nullopt}, std::nullopt,
                "Brantel\n\x8E\x9F: 9:05"},
        // "(8:55に表示)": the offset moves the pop-up ten minutes ahead.
        TipCase{"OffsetMovesIt", NextReminder{"9:05", kMeeting, Ms(9, 5), Ms(8, 55), std::nullopt}, std::nullopt,
                "Brantel\n\x8E\x9F: 9:05 \x89\xEF\x8B\x63 (8:55\x82\xC9\x95\x5C\x8E\xA6)"},
        TipCase{"OffsetMovesItToTheDayBefore", NextReminder{"0:05", "a", Ms(0, 5), Ms(23, 50), std::nullopt},
                std::nullopt, "Brantel\n\x8E\x9F: 0:05 a (23:50\x82\xC9\x95\x5C\x8E\xA6)"},
        TipCase{"MomentWithSeconds", NextReminder{"9:05:30", "a", Ms(9, 5, 30), Ms(9, 15, 30), std::nullopt},
                std::nullopt, "Brantel\n\x8E\x9F: 9:05:30 a (9:15:30\x82\xC9\x95\x5C\x8E\xA6)"},
        TipCase{"LongestWholeComment", NextReminder{"9:05", kTwentyKanji, Ms(9, 5), Ms(9, 5), std::nullopt},
                std::nullopt, "Brantel\n\x8E\x9F: 9:05 " + kTwentyKanji},
        // Cut between characters, never inside a double-byte one, and marked with "…".
        TipCase{"LongCommentCut", NextReminder{"9:05", kTwentyKanji + "\x89\xEF", Ms(9, 5), Ms(9, 5), std::nullopt},
                std::nullopt, "Brantel\n\x8E\x9F: 9:05 " + kTwentyKanji + "\x81\x63"},
        TipCase{
            "LongMixedCommentCut",
            NextReminder{"9:05",
                         "abcdefghij\x89\xEF\x89\xEF\x89\xEF\x89\xEF\x89\xEF\x89\xEF\x89\xEF\x89\xEF\x89\xEF\x89\xEFk",
                         Ms(9, 5), Ms(9, 5), std::nullopt},
            std::nullopt,
            "Brantel\n\x8E\x9F: 9:05 abcdefghij\x89\xEF\x89\xEF\x89\xEF\x89\xEF\x89\xEF\x89\xEF\x89\xEF\x89\xEF\x89\xEF"
            "\x89\xEF\x81\x63"},
        // A next ring on another day than today: its date and weekday before the time.
        TipCase{"OnAnotherDay", NextReminder{"9:05", kMeeting, Ms(9, 5), Ms(9, 5), CalendarDate::fromYmd(2027, 1, 4)},
                std::nullopt, "Brantel\n\x8E\x9F: 1/4(\x8C\x8E) 9:05 \x89\xEF\x8B\x63"},
        TipCase{"OnAnotherDayMovedByTheOffset",
                NextReminder{"0:05", "a", Ms(0, 5), Ms(23, 50), CalendarDate::fromYmd(2027, 12, 26)}, std::nullopt,
                "Brantel\n\x8E\x9F: 12/26(\x93\xFA) 0:05 a (23:50\x82\xC9\x95\x5C\x8E\xA6)"},
        // During a pause the pause is what the user needs to know, armed reminder or not.
        TipCase{"Paused", NextReminder{"9:05", kMeeting, Ms(9, 5), Ms(9, 5), std::nullopt}, Ms(10, 30),
                "Brantel\n\x88\xEA\x8E\x9E\x92\xE2\x8E\x7E\x92\x86 (10:30\x82\xDC\x82\xC5)"},
        TipCase{"PausedWithNothingArmed", std::nullopt, Ms(0, 15),
                "Brantel\n\x88\xEA\x8E\x9E\x92\xE2\x8E\x7E\x92\x86 (0:15\x82\xDC\x82\xC5)"},
        // Until midnight: the end of the day, not its start.
        TipCase{"PausedForTheRestOfTheDay", std::nullopt, 0,
                "Brantel\n\x88\xEA\x8E\x9E\x92\xE2\x8E\x7E\x92\x86 (24:00\x82\xDC\x82\xC5)"}),
    [](const testing::TestParamInfo<TipCase> &info) { return info.param.name; });

}  // namespace
