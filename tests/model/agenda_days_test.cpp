// The agenda with the reminders' day rules: which day a reminder rings next, judged by its own day
// and not by its pop-up's, what is owed over days its rule leaves out, and a snooze that rings
// whatever the rule says.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "agenda_fixture.h"
#include "day_rule_makers.h"

namespace {

constexpr OffsetDirection kBefore = OffsetDirection::Before;
constexpr OffsetDirection kAfter = OffsetDirection::After;
constexpr std::int64_t kDay = kMillisecondsPerDay;

const TokyoZone kZone;

// 2027: Friday 1/1 元日, Monday 1/11 成人の日; Saturday 1/9.
CalendarDate Jan(int day) { return CalendarDate::fromYmd(2027, 1, day); }
LocalMoment On(CalendarDate day, int h, int m, int s = 0) { return LocalMoment{day, Ms(h, m, s)}; }

WeekdaySet Days(std::initializer_list<Weekday> days)
{
    WeekdaySet set = 0;
    for (Weekday day : days) set |= weekdayBit(day);
    return set;
}
const WeekdaySet kMonToFri = Days(
    {Weekday::Monday, Weekday::Tuesday, Weekday::Wednesday, Weekday::Thursday, Weekday::Friday});

Agenda AgendaOf(const std::vector<std::optional<TimeOfDay>> &times, std::vector<DayRule> rules, std::int32_t offset,
                OffsetDirection direction, const LocalMoment &now, const std::string &daysOff = {})
{
    Agenda agenda;
    agenda.setReminders(TableOf(times.size()), times, offset, direction, std::move(rules),
                        readDaysOff(daysOff).daysOff);
    agenda.startAt(kZone.instantOf(now));
    return agenda;
}

std::string Show(const LocalMoment &m)
{
    return std::to_string(m.date.month()) + "/" + std::to_string(m.date.day()) + " " +
           std::to_string(m.ms / 3'600'000) + ":" + std::to_string(m.ms / 60'000 % 60);
}

// ---- rule × now × time × offset → the next ring's own day and its pop-up.

struct RuleCase {
    const char *name;
    DayRule rule;
    std::optional<TimeOfDay> time;
    std::int32_t offsetMinutes;
    OffsetDirection direction;
    LocalMoment now;
    std::optional<LocalMoment> set;  // nothing: it never rings
    LocalMoment popup;
    std::string daysOff = {};
};
void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

class RuleNextRingTest : public testing::TestWithParam<RuleCase> {};

TEST_P(RuleNextRingTest, RingsOnTheDayItsRuleAllows)
{
    const RuleCase &c = GetParam();
    const Agenda agenda = AgendaOf({c.time}, {c.rule}, c.offsetMinutes, c.direction, c.now, c.daysOff);
    const std::optional<AgendaRing> next = agenda.nextRing(kZone);
    ASSERT_EQ(next.has_value(), c.set.has_value());
    if (!next) return;
    EXPECT_EQ(Show(next->when.set), Show(*c.set));
    EXPECT_EQ(Show(next->when.popup), Show(c.popup));
    EXPECT_EQ(next->instantMs, kZone.instantOf(c.popup));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuleNextRingTest,
    testing::Values(
        RuleCase{"EveryDayOnSaturday", DayRule(), At(9, 5), 0, kBefore, On(Jan(9), 8, 59, 50), On(Jan(9), 9, 5),
                 On(Jan(9), 9, 5)},
        // 月–金 on a Saturday seconds before its time: Monday, which is 成人の日 ...
        RuleCase{"WorkingDaysOnSaturday", Weekly(kMonToFri), At(9, 5), 0, kBefore, On(Jan(9), 8, 59, 50),
                 On(Jan(11), 9, 5), On(Jan(11), 9, 5)},
        // ... so that with 祝日は休む it is Tuesday.
        RuleCase{"WorkingDaysRestingOnHolidays", Weekly(kMonToFri, true), At(9, 5), 0, kBefore, On(Jan(9), 8, 59, 50),
                 On(Jan(12), 9, 5), On(Jan(12), 9, 5)},
        RuleCase{"HolidayRuleAloneOnANewYearsDay", Weekly(kEveryWeekday, true), At(9, 0), 0, kBefore,
                 On(Jan(1), 8, 0), On(Jan(2), 9, 0), On(Jan(2), 9, 0)},
        // The user's days off count as holidays.
        RuleCase{"DaysOffCountAsHolidays", Weekly(kEveryWeekday, true), At(9, 0), 0, kBefore, On(Jan(4), 10, 0),
                 On(Jan(8), 9, 0), On(Jan(8), 9, 0), "2027-01-05..2027-01-07\n"},
        RuleCase{"DaysOffWithoutTheHolidayRuleRing", Weekly(kEveryWeekday), At(9, 0), 0, kBefore, On(Jan(4), 10, 0),
                 On(Jan(5), 9, 0), On(Jan(5), 9, 0), "2027-01-05..2027-01-07\n"},
        // 月 at 0:05, ten minutes before: Monday's pop-up comes on Sunday at 23:55, and Sunday's
        // own 0:05 (whose pop-up is on Saturday) does not ring.
        RuleCase{"MondayBeforeMidnightPopsUpOnSunday", Weekly(Days({Weekday::Monday})), At(0, 5), 10, kBefore,
                 On(Jan(9), 23, 50), On(Jan(11), 0, 5), On(Jan(10), 23, 55)},
        RuleCase{"MondayPopupPassedRingsNextWeek", Weekly(Days({Weekday::Monday})), At(0, 5), 10, kBefore,
                 On(Jan(10), 23, 56), On(Jan(18), 0, 5), On(Jan(17), 23, 55)},
        // 金 at 23:55, ten minutes after: Friday's pop-up comes on Saturday at 0:05.
        RuleCase{"FridayAfterMidnightPopsUpOnSaturday", Weekly(Days({Weekday::Friday})), At(23, 55), 10, kAfter,
                 On(Jan(9), 0, 1), On(Jan(8), 23, 55), On(Jan(9), 0, 5)},
        RuleCase{"SaturdayAfterMidnightNotOnFriday", Weekly(Days({Weekday::Saturday})), At(23, 55), 10, kAfter,
                 On(Jan(8), 12, 0), On(Jan(9), 23, 55), On(Jan(10), 0, 5)},
        RuleCase{"DatedRingsOnItsDay", Dated(Jan(15)), At(17, 30), 0, kBefore, On(Jan(4), 9, 0), On(Jan(15), 17, 30),
                 On(Jan(15), 17, 30)},
        // A date rings on its day whatever its weekdays and holidays.
        RuleCase{"DatedOnAHolidayRings", [] {
                     DayRule rule = Weekly(Days({Weekday::Friday}), true);
                     rule.setDate(Jan(11));
                     return rule;
                 }(),
                 At(9, 0), 0, kBefore, On(Jan(4), 9, 0), On(Jan(11), 9, 0), On(Jan(11), 9, 0)},
        RuleCase{"DatedFarAheadStillRings", Dated(CalendarDate::fromYmd(2029, 3, 1)), At(9, 0), 0, kBefore,
                 On(Jan(4), 9, 0), On(CalendarDate::fromYmd(2029, 3, 1), 9, 0),
                 On(CalendarDate::fromYmd(2029, 3, 1), 9, 0)},
        RuleCase{"DatedPassedIsDone", Dated(Jan(4)), At(9, 0), 0, kBefore, On(Jan(4), 9, 0), std::nullopt, {}},
        // The dated pop-up before midnight: still to come on the day before.
        RuleCase{"DatedPopupTheDayBefore", Dated(Jan(5)), At(0, 5), 10, kBefore, On(Jan(4), 23, 50), On(Jan(5), 0, 5),
                 On(Jan(4), 23, 55)},
        RuleCase{"DatedPopupTheDayBeforePassed", Dated(Jan(5)), At(0, 5), 10, kBefore, On(Jan(4), 23, 56),
                 std::nullopt, {}},
        RuleCase{"OffNeverRings", Off(), At(9, 0), 0, kBefore, On(Jan(4), 8, 0), std::nullopt, {}},
        RuleCase{"NoWeekdayNeverRings", Weekly(0), At(9, 0), 0, kBefore, On(Jan(4), 8, 0), std::nullopt, {}},
        RuleCase{"SkippedDayIsPassedOver", Skipping(DayRule(), Jan(5)), At(9, 0), 0, kBefore, On(Jan(4), 10, 0),
                 On(Jan(6), 9, 0), On(Jan(6), 9, 0)},
        RuleCase{"SpentSkipChangesNothing", Skipping(DayRule(), Jan(3)), At(9, 0), 0, kBefore, On(Jan(4), 8, 0), On(Jan(4), 9, 0),
                 On(Jan(4), 9, 0)}),
    [](const testing::TestParamInfo<RuleCase> &info) { return info.param.name; });

// ---- owed rings over a span that passed: a moment the rule leaves out is not owed.

struct OwedCase {
    const char *name;
    DayRule rule;
    LocalMoment from;
    LocalMoment until;
    std::vector<std::string> owed;  // the set moments owed, oldest first
};
void PrintTo(const OwedCase &c, std::ostream *os) { *os << c.name; }

class RuleOwedTest : public testing::TestWithParam<OwedCase> {};

TEST_P(RuleOwedTest, OwesOnlyTheMomentsItsRuleAllows)
{
    const OwedCase &c = GetParam();
    // Every half hour from 8:00 to 10:00, each with the same rule.
    const std::vector<std::optional<TimeOfDay>> times{At(8, 0), At(8, 30), At(9, 0), At(9, 30), At(10, 0)};
    Agenda agenda = AgendaOf(times, std::vector<DayRule>(times.size(), c.rule), 0, kBefore, c.from);
    std::vector<std::string> owed;
    for (const AgendaRing &ring : agenda.accountUntil(kZone.instantOf(c.until), kZone).owed)
        owed.push_back(Show(ring.when.set));
    EXPECT_EQ(owed, c.owed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuleOwedTest,
    testing::Values(
        OwedCase{
            "WorkingDaysOnAFriday", Weekly(kMonToFri), On(Jan(8), 8, 45), On(Jan(8), 9, 40), {"1/8 9:0", "1/8 9:30"}},
        OwedCase{"WorkingDaysOnASaturday", Weekly(kMonToFri), On(Jan(9), 8, 45), On(Jan(9), 9, 40), {}},
        OwedCase{"RestingOnTheHolidayMonday", Weekly(kMonToFri, true), On(Jan(11), 8, 45), On(Jan(11), 9, 40), {}},
        // A sleep from Friday evening: into Saturday nothing is owed, into Monday its last hour.
        OwedCase{"SleepIntoSaturday", Weekly(kMonToFri), On(Jan(15), 18, 0), On(Jan(16), 9, 40), {}},
        OwedCase{
            "SleepIntoMonday", Weekly(kMonToFri), On(Jan(15), 18, 0), On(Jan(18), 9, 40), {"1/18 9:0", "1/18 9:30"}},
        OwedCase{"SkippedDayOwesNothing", Skipping(DayRule(), Jan(8)), On(Jan(8), 8, 45), On(Jan(8), 9, 40), {}},
        OwedCase{
            "DatedOwesOnItsDayAlone", Dated(Jan(8)), On(Jan(7), 8, 45), On(Jan(8), 9, 40), {"1/8 9:0", "1/8 9:30"}}),
    [](const testing::TestParamInfo<OwedCase> &info) { return info.param.name; });

// A snooze is what the user asked for from the pop-up: it rings though the rule keeps the
// reminder quiet that day.
TEST(AgendaDays, SnoozeRingsWhateverTheRule)
{
    Agenda agenda = AgendaOf({At(9, 0)}, {Off()}, 0, kBefore, On(Jan(9), 9, 0));
    const ReminderId reminder = agenda.rows().idAt(1);
    const std::int64_t due = kZone.instantOf(On(Jan(9), 9, 5));
    agenda.snooze(reminder, due);
    const std::optional<AgendaRing> next = agenda.nextRing(kZone);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->snoozed);
    EXPECT_EQ(next->instantMs, due);
    const Agenda::Accounting accounting = agenda.accountUntil(due, kZone);
    ASSERT_EQ(accounting.owed.size(), 1u);
    EXPECT_EQ(accounting.owed[0].reminder, reminder);
    EXPECT_FALSE(agenda.nextRing(kZone));
}

// The tip names the day of a next ring that is not today's.
TEST(AgendaDays, TipNamesTheDayOfARingOnAnotherDay)
{
    const Agenda saturday = AgendaOf({At(9, 5)}, {Weekly(kMonToFri)}, 0, kBefore, On(Jan(9), 8, 59, 50));
    // "次: 1/11(月) 9:05": the table's time cell is "1".
    EXPECT_EQ(saturday.tipText(kZone, true), "Brantel\n\x8E\x9F: 1/11(\x8C\x8E) 1");
    const Agenda friday = AgendaOf({At(9, 5)}, {Weekly(kMonToFri)}, 0, kBefore, On(Jan(8), 8, 59, 50));
    EXPECT_EQ(friday.tipText(kZone, true), "Brantel\n\x8E\x9F: 1");
}

}  // namespace
