/*
 * Asks rules built by the makers on which days they ring, which ring a skip takes, when a skip is
 * spent or a dated rule done, and what mark text they give. Most tests are tables run in a loop,
 * with a trace that names the failing case. Holidays and days off are handed to ringsOn from
 * outside the rule, so the fixture supplies them. The last test needs no rule: it checks how a
 * moment is judged as passed and which day is then the first still open.
 */
#include "day_rule.h"

#include <gtest/gtest.h>

#include "date_text.h"
#include "day_rule_makers.h"
#include "time_of_day.h"

namespace {

CalendarDate D(int year, int month, int day) { return CalendarDate::fromYmd(year, month, day); }

// Monday is bit 0 and Sunday bit 6: 0x1F sets bits 0 to 4, 0x60 bits 5 and 6. The raw sets in
// MarkTexts follow the same order, so 0x15 (bits 0, 2 and 4) is 月水金.
constexpr WeekdaySet kMonToFri = 0x1F;
constexpr WeekdaySet kWeekend = 0x60;

class DayRuleTest : public ::testing::Test {
protected:
    // Built anew for each test and const, so no case can change the calendar that another is
    // judged by.
    const JapaneseHolidays holidays_;
    // A company's new-year days off.
    const DaysOff daysOff_ = readDaysOff("12-29..01-03\n").daysOff;
};

struct RingsCase {
    const char *name;
    DayRule rule;
    // The days of 2027-01-01 (Friday, 元日) to 2027-01-17 (Sunday) on which it rings, by day of
    // the month: 1/2 and 1/3 are days off, 1/11 is 成人の日.
    std::vector<int> ringing;
};

// The whole list is compared, so a missing ring fails as surely as an extra one. 月〜金 alone gives
// 1, 4–8 and 11–15; resting on holidays takes out the 1st and the 11th and leaves 4–8 and 12–15.
TEST_F(DayRuleTest, RingsOnItsOwnDays)
{
    const RingsCase cases[] = {
        {"every day", DayRule(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"月〜金", Weekly(kMonToFri), {1, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15}},
        {"月〜金 rests on holidays and days off", Weekly(kMonToFri, true), {4, 5, 6, 7, 8, 12, 13, 14, 15}},
        {"土日", Weekly(kWeekend), {2, 3, 9, 10, 16, 17}},
        {"土日 rests on holidays and days off", Weekly(kWeekend, true), {9, 10, 16, 17}},
        {"every day resting on holidays", Weekly(kEveryWeekday, true), {4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17}},
        {"月 only", Weekly(weekdayBit(Weekday::Monday)), {4, 11}},
        {"no weekday", Weekly(0), {}},
        // A date rings on its day whatever the weekdays and holidays say.
        {"one date", Dated(D(2027, 1, 16)), {16}},
        {"one date on a holiday, resting on holidays",
         [] {
             // Built by hand because Dated starts from a default rule. The 11th is both a Monday
             // and a holiday on which this weekday rule would rest, so a ring there can only come
             // from the date.
             DayRule rule = Weekly(kMonToFri, true);
             rule.setDate(D(2027, 1, 11));
             return rule;
         }(),
         {11}},
        {"off", Off(Weekly(kMonToFri)), {}},
        {"off with a date", Off(Dated(D(2027, 1, 16))), {}},
        {"skip the 5th", Skipping(Weekly(kMonToFri, true), D(2027, 1, 5)), {4, 6, 7, 8, 12, 13, 14, 15}},
        {"skip of a dated rule's date", Skipping(Dated(D(2027, 1, 16)), D(2027, 1, 16)), {}},
    };
    for (const RingsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in ascending order of day, so the expected lists must be ascending too.
        std::vector<int> ringing;
        for (int day = 1; day <= 17; ++day)
            if (c.rule.ringsOn(D(2027, 1, day), holidays_, daysOff_)) ringing.push_back(day);
        EXPECT_EQ(ringing, c.ringing);
    }
}

// The rule is asked about the reminder's own day: a 0:05 reminder for 月 whose pop-up comes 10
// minutes before shows on Sunday at 23:55, and that ring is Monday's, on a holiday Monday too.
TEST_F(DayRuleTest, JudgesTheRemindersOwnDayNotThePopUpsDay)
{
    const DayRule mondays = Weekly(weekdayBit(Weekday::Monday), true);
    EXPECT_TRUE(mondays.ringsOn(D(2027, 1, 4), holidays_, DaysOff()));
    // With no days off passed in, the Sunday is silent because of its weekday alone; daysOff_
    // would have covered the 3rd as well and hidden a mistake.
    EXPECT_FALSE(mondays.ringsOn(D(2027, 1, 3), holidays_, DaysOff()));
    // 2027-03-22, a Monday, is the 振替休日 of the Sunday equinox.
    EXPECT_FALSE(mondays.ringsOn(D(2027, 3, 22), holidays_, DaysOff()));
    // The Monday after rings again: the holiday silenced one day, not the rule.
    EXPECT_TRUE(mondays.ringsOn(D(2027, 3, 29), holidays_, DaysOff()));
}

struct SkipCase {
    const char *name;
    DayRule rule;
    // The search starts on this day and includes it: a rule for every day asked on the 6th skips
    // the 6th.
    CalendarDate firstOpenDay;
    std::optional<CalendarDate> skipped;  // nothing: no day to skip
};

// 2027-01-09 is a Saturday, so 月〜金 skips Monday the 11th, while the same rule resting on holidays
// passes over that holiday and skips the 12th. Asked on 12-29, inside the days off, the daily rule
// goes on to 01-04, the first day after them that is not a day off.
TEST_F(DayRuleTest, SkipNextTakesTheFirstDayItWouldRing)
{
    const SkipCase cases[] = {
        {"every day, today still open", DayRule(), D(2027, 1, 6), D(2027, 1, 6)},
        {"月〜金 asked on a Saturday", Weekly(kMonToFri), D(2027, 1, 9), D(2027, 1, 11)},
        {"月〜金 resting on holidays skips past 成人の日", Weekly(kMonToFri, true), D(2027, 1, 9), D(2027, 1, 12)},
        {"over the new year's days off", Weekly(kEveryWeekday, true), D(2026, 12, 28), D(2026, 12, 28)},
        {"inside the new year's days off", Weekly(kEveryWeekday, true), D(2026, 12, 29), D(2027, 1, 4)},
        {"a dated rule skips its date", Dated(D(2027, 2, 1)), D(2027, 1, 9), D(2027, 2, 1)},
        {"a done dated rule has nothing to skip", Dated(D(2027, 1, 8)), D(2027, 1, 9), std::nullopt},
        {"an off rule has nothing to skip", Off(DayRule()), D(2027, 1, 9), std::nullopt},
        {"no weekday has nothing to skip", Weekly(0), D(2027, 1, 9), std::nullopt},
        // Asked again while the skip holds, the same day stays skipped, never the one after.
        {"again while it holds", Skipping(Weekly(kMonToFri), D(2027, 1, 11)), D(2027, 1, 9), D(2027, 1, 11)},
        {"again after it was spent", Skipping(Weekly(kMonToFri), D(2027, 1, 11)), D(2027, 1, 12), D(2027, 1, 12)},
    };
    for (const SkipCase &c : cases) {
        SCOPED_TRACE(c.name);
        // skipNext changes the rule it is called on, so it works on a copy and c.rule stays as the
        // state to compare with.
        DayRule rule = c.rule;
        EXPECT_EQ(rule.skipNext(c.firstOpenDay, holidays_, daysOff_), c.skipped.has_value());
        if (!c.skipped) {
            // With nothing to skip, the rule must come back unchanged, not with some skip day set.
            EXPECT_EQ(rule, c.rule);
            continue;
        }
        // Fatal, because the next lines dereference the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(rule.skippedDay().has_value());
        EXPECT_EQ(isoDateText(*rule.skippedDay()), isoDateText(*c.skipped));
        EXPECT_TRUE(rule.skipHolds(c.firstOpenDay));
        EXPECT_FALSE(rule.ringsOn(*c.skipped, holidays_, daysOff_));
        // Only that one ring: the rule without the skip rings there, and the next ringing day
        // after it rings as before.
        DayRule unskipped = rule;
        unskipped.setSkippedDay(std::nullopt);
        EXPECT_TRUE(unskipped.ringsOn(*c.skipped, holidays_, daysOff_));
        // Compares the 29 days after the skipped one with the rule without its skip, silent days
        // included.
        for (CalendarDate day = c.skipped->plusDays(1); day < c.skipped->plusDays(30); day = day.plusDays(1))
            EXPECT_EQ(rule.ringsOn(day, holidays_, daysOff_), unskipped.ringsOn(day, holidays_, daysOff_));
    }
}

// The skipped day itself still counts as held: on the 11th dropSpentSkip leaves the skip alone,
// and on the 12th it clears it. The rule then equals one that never had a skip.
TEST_F(DayRuleTest, ASkipIsSpentOnceItsDayHasPassed)
{
    DayRule rule = Skipping(Weekly(kMonToFri), D(2027, 1, 11));
    EXPECT_TRUE(rule.skipHolds(D(2027, 1, 11)));
    EXPECT_FALSE(rule.skipHolds(D(2027, 1, 12)));
    rule.dropSpentSkip(D(2027, 1, 11));
    EXPECT_EQ(rule.skippedDay(), D(2027, 1, 11));
    rule.dropSpentSkip(D(2027, 1, 12));
    EXPECT_EQ(rule.skippedDay(), std::nullopt);
    EXPECT_EQ(rule, Weekly(kMonToFri));
    DayRule everyDay = Skipping(DayRule(), D(2027, 1, 11));
    // A pending skip is enough to make a rule differ from plain every day, though its weekdays are
    // all set.
    EXPECT_FALSE(everyDay.isEveryDay());
    everyDay.dropSpentSkip(D(2027, 1, 12));
    EXPECT_TRUE(everyDay.isEveryDay());
}

// The date is done from the day after it, not on it. Rules without a date are not done, even when
// asked about 2099.
TEST_F(DayRuleTest, ADatedRuleIsDoneAfterItsDate)
{
    const DayRule rule = Dated(D(2027, 1, 15));
    EXPECT_FALSE(rule.isDone(D(2027, 1, 15)));
    EXPECT_TRUE(rule.isDone(D(2027, 1, 16)));
    EXPECT_FALSE(DayRule().isDone(D(2027, 1, 16)));
    EXPECT_FALSE(Weekly(kMonToFri).isDone(D(2099, 1, 16)));
}

struct MarkCase {
    const char *name;
    DayRule rule;
    const char *mark;  // Shift-JIS bytes
};

// Parts come in the order weekdays or date, 祝休, then オフ or 次回休み. Three or more weekdays in a row
// are joined by 〜, while two stand side by side: 0x17 gives 月〜水金, 0x60 gives 土日. A full week adds
// no weekday part, so a full week that rests on holidays shows 祝休 alone.
TEST_F(DayRuleTest, MarkTexts)
{
    // Both 済 and the skip are judged against this day: a date or skip on the 8th is over, a skip
    // on the 9th still shows. Its year also decides whether a date is written with one, 1/15
    // against 2028/1/15.
    const CalendarDate open = D(2027, 1, 9);
    DayRule dateWithWeekdays = Weekly(kWeekend, true);
    dateWithWeekdays.setDate(D(2027, 1, 15));
    // The date marks are split into several literals because a hex escape takes in every hex digit
    // that follows it: \x6B directly before 1/15 would be read as \x6B1.
    const MarkCase cases[] = {
        {"every day shows nothing", DayRule(), ""},
        {"月〜金・祝休", Weekly(kMonToFri, true), "\x81\x6B\x8C\x8E\x81\x60\x8B\xE0\x81\x45\x8F\x6A\x8B\x78\x81\x6C"},
        {"土日", Weekly(kWeekend), "\x81\x6B\x93\x79\x93\xFA\x81\x6C"},
        {"月水金", Weekly(0x15), "\x81\x6B\x8C\x8E\x90\x85\x8B\xE0\x81\x6C"},
        {"月〜水金", Weekly(0x17), "\x81\x6B\x8C\x8E\x81\x60\x90\x85\x8B\xE0\x81\x6C"},
        {"火〜日", Weekly(0x7E), "\x81\x6B\x89\xCE\x81\x60\x93\xFA\x81\x6C"},
        {"月火・木〜日 as 月火木〜日", Weekly(0x7B), "\x81\x6B\x8C\x8E\x89\xCE\x96\xD8\x81\x60\x93\xFA\x81\x6C"},
        {"日 alone", Weekly(weekdayBit(Weekday::Sunday)), "\x81\x6B\x93\xFA\x81\x6C"},
        {"なし", Weekly(0), "\x81\x6B\x82\xC8\x82\xB5\x81\x6C"},
        {"祝休 alone", Weekly(kEveryWeekday, true), "\x81\x6B\x8F\x6A\x8B\x78\x81\x6C"},
        {"1/15", Dated(D(2027, 1, 15)),
         "\x81\x6B"
         "1/15"
         "\x81\x6C"},
        {"a date shows neither its weekdays nor 祝休", dateWithWeekdays,
         "\x81\x6B"
         "1/15"
         "\x81\x6C"},
        {"a date in another year", Dated(D(2028, 1, 15)),
         "\x81\x6B"
         "2028/1/15"
         "\x81\x6C"},
        {"済", Dated(D(2027, 1, 8)), "\x81\x6B\x8D\xCF\x81\x6C"},
        {"オフ", Off(DayRule()), "\x81\x6B\x83\x49\x83\x74\x81\x6C"},
        {"月〜金・オフ", Off(Weekly(kMonToFri)), "\x81\x6B\x8C\x8E\x81\x60\x8B\xE0\x81\x45\x83\x49\x83\x74\x81\x6C"},
        {"次回休み", Skipping(DayRule(), D(2027, 1, 9)), "\x81\x6B\x8E\x9F\x89\xF1\x8B\x78\x82\xDD\x81\x6C"},
        {"月〜金・祝休・次回休み", Skipping(Weekly(kMonToFri, true), D(2027, 1, 12)),
         "\x81\x6B\x8C\x8E\x81\x60\x8B\xE0\x81\x45\x8F\x6A\x8B\x78\x81\x45\x8E\x9F\x89\xF1\x8B\x78\x82\xDD\x81\x6C"},
        {"a spent skip shows nothing", Skipping(DayRule(), D(2027, 1, 8)), ""},
        {"off hides the skip", Off(Skipping(DayRule(), D(2027, 1, 12))), "\x81\x6B\x83\x49\x83\x74\x81\x6C"},
    };
    for (const MarkCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rule.markText(open), Bytes(c.mark));
    }
}

// A day and the milliseconds since its midnight, set against the same pair for now.
struct MomentCase {
    CalendarDate date;
    std::int64_t timeMs;
    CalendarDate today;
    std::int64_t nowMs;
    bool passed;
};

// The days are compared first and the times only within one day, so the last millisecond of
// 2026-12-31 has passed at 0:00 on 2027-01-01. A moment equal to now has not passed yet.
TEST(DayRuleMoments, AMomentHasPassedOnlyBeforeNow)
{
    // 545 minutes, which is 32,700,000 ms.
    const std::int64_t nineOFive = (9 * 60 + 5) * 60'000;
    const MomentCase cases[] = {
        {D(2027, 1, 15), nineOFive, D(2027, 1, 15), nineOFive - 1, false},
        {D(2027, 1, 15), nineOFive, D(2027, 1, 15), nineOFive, false},
        {D(2027, 1, 15), nineOFive, D(2027, 1, 15), nineOFive + 1, true},
        {D(2027, 1, 14), nineOFive, D(2027, 1, 15), 0, true},
        {D(2027, 1, 16), 0, D(2027, 1, 15), kMillisecondsPerDay - 1, false},
        {D(2026, 12, 31), kMillisecondsPerDay - 1, D(2027, 1, 1), 0, true},
    };
    for (const MomentCase &c : cases) {
        SCOPED_TRACE(isoDateText(c.date) + " " + std::to_string(c.timeMs) + " at " + isoDateText(c.today) + " " +
                     std::to_string(c.nowMs));
        EXPECT_EQ(momentHasPassed(c.date, c.timeMs, c.today, c.nowMs), c.passed);
        // The first day still open is the moment's own day while it has not passed.
        if (c.date == c.today) {
            // firstOpenDay is given no date and takes the time as one of today, so only the cases
            // dated today can be compared with it.
            EXPECT_EQ(firstOpenDay(c.timeMs, c.today, c.nowMs), c.passed ? c.today.plusDays(1) : c.today);
        }
    }
    // The two ends of a day: a time in the last millisecond is still open in that millisecond, and
    // 0:00 is over one millisecond later, which moves the open day across the year's end to
    // 2028-01-01.
    EXPECT_EQ(firstOpenDay(kMillisecondsPerDay - 1, D(2027, 12, 31), kMillisecondsPerDay - 1), D(2027, 12, 31));
    EXPECT_EQ(firstOpenDay(0, D(2027, 12, 31), 1), D(2028, 1, 1));
}

}  // namespace
