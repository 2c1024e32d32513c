/*
 * Checks the worked-out Japanese holidays of 2000 to 2099 in two ways: against tables of known
 * days and against rules that must hold in each year. The code under test is reached by three
 * routes, the list for one year, the day-by-day questions to a JapaneseHolidays object and the two
 * equinox functions, and the tests set these against each other as well as against the tables. The
 * published years are compared entry by entry, the rule changes day by day. The century-wide tests
 * need no table: they walk the calendar and work out from weekdays and neighbouring days what each
 * day off must rest on.
 */
#include "japanese_holidays.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using K = HolidayKind;

// One row of a table: a date and the kind expected on it. K::None as the kind says that the date
// must be an ordinary day, which is how kRuleChanges shows a holiday leaving its old date:
// 2003/7/20 is None while 2003/7/21 is MarineDay.
struct Day {
    int year, month, day;
    HolidayKind kind;
};

// Both tables reach the calendar's own date type through here, so a row with an impossible date
// would be a mistake in the table and not in the rules.
CalendarDate DateOf(const Day &day) { return CalendarDate::fromYmd(day.year, day.month, day.day); }

// Text for failure messages and for comparing dates in YearsAsPublished. Month and day are not
// padded, so the first of January 2019 reads 2019-1-1; the dashes still keep different dates
// apart, but the text does not sort by date.
std::string Describe(CalendarDate date)
{
    return std::to_string(date.year()) + '-' + std::to_string(date.month()) + '-' + std::to_string(date.day());
}

// The holidays of 2019–2027 as the Cabinet Office published them (国民の祝日について), every day
// of each year: the emperor's accession in 2019, the Olympic moves of 2020 and 2021, and each
// 振替休日 and 国民の休日 they brought.
const Day kPublished[] = {
    {2019, 1, 1, K::NewYearsDay},
    {2019, 1, 14, K::ComingOfAgeDay},
    {2019, 2, 11, K::NationalFoundationDay},
    {2019, 3, 21, K::VernalEquinoxDay},
    {2019, 4, 29, K::ShowaDay},
    {2019, 4, 30, K::CitizensHoliday},
    {2019, 5, 1, K::EnthronementDay},
    {2019, 5, 2, K::CitizensHoliday},
    {2019, 5, 3, K::ConstitutionDay},
    {2019, 5, 4, K::GreeneryDay},
    {2019, 5, 5, K::ChildrensDay},
    {2019, 5, 6, K::SubstituteHoliday},
    {2019, 7, 15, K::MarineDay},
    {2019, 8, 11, K::MountainDay},
    {2019, 8, 12, K::SubstituteHoliday},
    {2019, 9, 16, K::RespectForTheAgedDay},
    {2019, 9, 23, K::AutumnalEquinoxDay},
    {2019, 10, 14, K::HealthAndSportsDay},
    {2019, 10, 22, K::EnthronementCeremonyDay},
    {2019, 11, 3, K::CultureDay},
    {2019, 11, 4, K::SubstituteHoliday},
    {2019, 11, 23, K::LaborThanksgivingDay},

    {2020, 1, 1, K::NewYearsDay},
    {2020, 1, 13, K::ComingOfAgeDay},
    {2020, 2, 11, K::NationalFoundationDay},
    {2020, 2, 23, K::EmperorsBirthday},
    {2020, 2, 24, K::SubstituteHoliday},
    {2020, 3, 20, K::VernalEquinoxDay},
    {2020, 4, 29, K::ShowaDay},
    {2020, 5, 3, K::ConstitutionDay},
    {2020, 5, 4, K::GreeneryDay},
    {2020, 5, 5, K::ChildrensDay},
    {2020, 5, 6, K::SubstituteHoliday},
    {2020, 7, 23, K::MarineDay},
    {2020, 7, 24, K::SportsDay},
    {2020, 8, 10, K::MountainDay},
    {2020, 9, 21, K::RespectForTheAgedDay},
    {2020, 9, 22, K::AutumnalEquinoxDay},
    {2020, 11, 3, K::CultureDay},
    {2020, 11, 23, K::LaborThanksgivingDay},

    {2021, 1, 1, K::NewYearsDay},
    {2021, 1, 11, K::ComingOfAgeDay},
    {2021, 2, 11, K::NationalFoundationDay},
    {2021, 2, 23, K::EmperorsBirthday},
    {2021, 3, 20, K::VernalEquinoxDay},
    {2021, 4, 29, K::ShowaDay},
    {2021, 5, 3, K::ConstitutionDay},
    {2021, 5, 4, K::GreeneryDay},
    {2021, 5, 5, K::ChildrensDay},
    {2021, 7, 22, K::MarineDay},
    {2021, 7, 23, K::SportsDay},
    {2021, 8, 8, K::MountainDay},
    {2021, 8, 9, K::SubstituteHoliday},
    {2021, 9, 20, K::RespectForTheAgedDay},
    {2021, 9, 23, K::AutumnalEquinoxDay},
    {2021, 11, 3, K::CultureDay},
    {2021, 11, 23, K::LaborThanksgivingDay},

    {2022, 1, 1, K::NewYearsDay},
    {2022, 1, 10, K::ComingOfAgeDay},
    {2022, 2, 11, K::NationalFoundationDay},
    {2022, 2, 23, K::EmperorsBirthday},
    {2022, 3, 21, K::VernalEquinoxDay},
    {2022, 4, 29, K::ShowaDay},
    {2022, 5, 3, K::ConstitutionDay},
    {2022, 5, 4, K::GreeneryDay},
    {2022, 5, 5, K::ChildrensDay},
    {2022, 7, 18, K::MarineDay},
    {2022, 8, 11, K::MountainDay},
    {2022, 9, 19, K::RespectForTheAgedDay},
    {2022, 9, 23, K::AutumnalEquinoxDay},
    {2022, 10, 10, K::SportsDay},
    {2022, 11, 3, K::CultureDay},
    {2022, 11, 23, K::LaborThanksgivingDay},

    {2023, 1, 1, K::NewYearsDay},
    {2023, 1, 2, K::SubstituteHoliday},
    {2023, 1, 9, K::ComingOfAgeDay},
    {2023, 2, 11, K::NationalFoundationDay},
    {2023, 2, 23, K::EmperorsBirthday},
    {2023, 3, 21, K::VernalEquinoxDay},
    {2023, 4, 29, K::ShowaDay},
    {2023, 5, 3, K::ConstitutionDay},
    {2023, 5, 4, K::GreeneryDay},
    {2023, 5, 5, K::ChildrensDay},
    {2023, 7, 17, K::MarineDay},
    {2023, 8, 11, K::MountainDay},
    {2023, 9, 18, K::RespectForTheAgedDay},
    {2023, 9, 23, K::AutumnalEquinoxDay},
    {2023, 10, 9, K::SportsDay},
    {2023, 11, 3, K::CultureDay},
    {2023, 11, 23, K::LaborThanksgivingDay},

    {2024, 1, 1, K::NewYearsDay},
    {2024, 1, 8, K::ComingOfAgeDay},
    {2024, 2, 11, K::NationalFoundationDay},
    {2024, 2, 12, K::SubstituteHoliday},
    {2024, 2, 23, K::EmperorsBirthday},
    {2024, 3, 20, K::VernalEquinoxDay},
    {2024, 4, 29, K::ShowaDay},
    {2024, 5, 3, K::ConstitutionDay},
    {2024, 5, 4, K::GreeneryDay},
    {2024, 5, 5, K::ChildrensDay},
    {2024, 5, 6, K::SubstituteHoliday},
    {2024, 7, 15, K::MarineDay},
    {2024, 8, 11, K::MountainDay},
    {2024, 8, 12, K::SubstituteHoliday},
    {2024, 9, 16, K::RespectForTheAgedDay},
    {2024, 9, 22, K::AutumnalEquinoxDay},
    {2024, 9, 23, K::SubstituteHoliday},
    {2024, 10, 14, K::SportsDay},
    {2024, 11, 3, K::CultureDay},
    {2024, 11, 4, K::SubstituteHoliday},
    {2024, 11, 23, K::LaborThanksgivingDay},

    {2025, 1, 1, K::NewYearsDay},
    {2025, 1, 13, K::ComingOfAgeDay},
    {2025, 2, 11, K::NationalFoundationDay},
    {2025, 2, 23, K::EmperorsBirthday},
    {2025, 2, 24, K::SubstituteHoliday},
    {2025, 3, 20, K::VernalEquinoxDay},
    {2025, 4, 29, K::ShowaDay},
    {2025, 5, 3, K::ConstitutionDay},
    {2025, 5, 4, K::GreeneryDay},
    {2025, 5, 5, K::ChildrensDay},
    {2025, 5, 6, K::SubstituteHoliday},
    {2025, 7, 21, K::MarineDay},
    {2025, 8, 11, K::MountainDay},
    {2025, 9, 15, K::RespectForTheAgedDay},
    {2025, 9, 23, K::AutumnalEquinoxDay},
    {2025, 10, 13, K::SportsDay},
    {2025, 11, 3, K::CultureDay},
    {2025, 11, 23, K::LaborThanksgivingDay},
    {2025, 11, 24, K::SubstituteHoliday},

    {2026, 1, 1, K::NewYearsDay},
    {2026, 1, 12, K::ComingOfAgeDay},
    {2026, 2, 11, K::NationalFoundationDay},
    {2026, 2, 23, K::EmperorsBirthday},
    {2026, 3, 20, K::VernalEquinoxDay},
    {2026, 4, 29, K::ShowaDay},
    {2026, 5, 3, K::ConstitutionDay},
    {2026, 5, 4, K::GreeneryDay},
    {2026, 5, 5, K::ChildrensDay},
    {2026, 5, 6, K::SubstituteHoliday},
    {2026, 7, 20, K::MarineDay},
    {2026, 8, 11, K::MountainDay},
    {2026, 9, 21, K::RespectForTheAgedDay},
    {2026, 9, 22, K::CitizensHoliday},
    {2026, 9, 23, K::AutumnalEquinoxDay},
    {2026, 10, 12, K::SportsDay},
    {2026, 11, 3, K::CultureDay},
    {2026, 11, 23, K::LaborThanksgivingDay},

    {2027, 1, 1, K::NewYearsDay},
    {2027, 1, 11, K::ComingOfAgeDay},
    {2027, 2, 11, K::NationalFoundationDay},
    {2027, 2, 23, K::EmperorsBirthday},
    {2027, 3, 21, K::VernalEquinoxDay},
    {2027, 3, 22, K::SubstituteHoliday},
    {2027, 4, 29, K::ShowaDay},
    {2027, 5, 3, K::ConstitutionDay},
    {2027, 5, 4, K::GreeneryDay},
    {2027, 5, 5, K::ChildrensDay},
    {2027, 7, 19, K::MarineDay},
    {2027, 8, 11, K::MountainDay},
    {2027, 9, 20, K::RespectForTheAgedDay},
    {2027, 9, 23, K::AutumnalEquinoxDay},
    {2027, 10, 11, K::SportsDay},
    {2027, 11, 3, K::CultureDay},
    {2027, 11, 23, K::LaborThanksgivingDay},
};

// Compares whole years, so a holiday too many fails just as one missing or of the wrong kind does.
TEST(JapaneseHolidays, YearsAsPublished)
{
    std::map<int, std::vector<Holiday>> published;
    // Grouping keeps the table's order within a year, and the comparison below goes by position.
    // Rows added to kPublished must therefore stand in date order within their year.
    for (const Day &day : kPublished) published[day.year].push_back({DateOf(day), day.kind});
    // 2019 to 2027 are nine years. The count keeps a mistyped year from quietly forming a group of
    // its own, and has to change when a year is added to the table.
    ASSERT_EQ(published.size(), 9u);
    for (const auto &[year, holidays] : published) {
        SCOPED_TRACE(year);
        const std::vector<Holiday> worked = japaneseHolidaysOf(year);
        // A wrong count does not end the test: the entries are still compared, so that the output
        // shows which day is missing or too many.
        EXPECT_EQ(worked.size(), holidays.size());
        // The shorter length bounds the loop because the counts may differ. One missing holiday
        // shifts all those after it, so the first mismatch reported is the one that tells what
        // went wrong.
        for (std::size_t i = 0; i < std::min(worked.size(), holidays.size()); ++i) {
            EXPECT_EQ(Describe(worked[i].date), Describe(holidays[i].date)) << "holiday " << i;
            // Compared as numbers so that a mismatch prints as two integers; the date beside it
            // tells which row was meant.
            EXPECT_EQ(static_cast<int>(worked[i].kind), static_cast<int>(holidays[i].kind))
                << Describe(holidays[i].date);
        }
    }
}

// The rules as they changed before 2019, each at the years on both sides of its change, and the
// edges of the years covered.
const Day kRuleChanges[] = {
    {2000, 1, 10, K::ComingOfAgeDay},
    {2000, 1, 15, K::None},
    {2002, 7, 20, K::MarineDay},
    {2003, 7, 20, K::None},
    {2003, 7, 21, K::MarineDay},
    {2002, 9, 15, K::RespectForTheAgedDay},
    {2002, 9, 16, K::SubstituteHoliday},
    {2003, 9, 15, K::RespectForTheAgedDay},
    {2004, 9, 15, K::None},
    {2004, 9, 20, K::RespectForTheAgedDay},
    // Up to 2006 4/29 was みどりの日 and a 5/4 between two holidays was 国民の休日, but not on a
    // Sunday (2003), when the Monday after it was no 振替休日 either.
    {2006, 4, 29, K::GreeneryDay},
    {2006, 5, 4, K::CitizensHoliday},
    {2005, 5, 4, K::CitizensHoliday},
    {2003, 5, 4, K::None},
    {2003, 5, 5, K::ChildrensDay},
    {2003, 5, 6, K::None},
    {2007, 4, 29, K::ShowaDay},
    {2007, 4, 30, K::SubstituteHoliday},
    {2007, 5, 4, K::GreeneryDay},
    // From 2007 a Sunday holiday's day off is the first day after it that is no holiday.
    {2008, 5, 4, K::GreeneryDay},
    {2008, 5, 5, K::ChildrensDay},
    {2008, 5, 6, K::SubstituteHoliday},
    {2009, 5, 6, K::SubstituteHoliday},
    {2009, 9, 22, K::CitizensHoliday},
    {2015, 9, 22, K::CitizensHoliday},
    {2015, 8, 11, K::None},
    {2016, 8, 11, K::MountainDay},
    {2018, 12, 23, K::EmperorsBirthday},
    {2018, 12, 24, K::SubstituteHoliday},
    {2019, 2, 23, K::None},
    {2019, 12, 23, K::None},
    {2018, 2, 23, K::None},
    {2019, 10, 14, K::HealthAndSportsDay},
    {2020, 10, 12, K::None},
    {2021, 10, 11, K::None},
    {2020, 7, 20, K::None},
    {2021, 7, 19, K::None},
    {2020, 8, 11, K::None},
    {2021, 8, 11, K::None},
    {2022, 10, 10, K::SportsDay},
    {2099, 12, 23, K::None},
    {2099, 11, 23, K::LaborThanksgivingDay},
    {1999, 1, 1, K::None},
    {2100, 1, 1, K::None},
    {2000, 1, 1, K::NewYearsDay},
    {2020, 12, 23, K::None},
};

TEST(JapaneseHolidays, RuleChangesOverTheYears)
{
    // One object answers for all the rows, and they jump back and forth between years (2006, 2005,
    // 2003, then 2007), so an answer may not depend on the years being asked in order. The rows
    // for 1999 and 2100 also require that a year outside the range is answered with None.
    const JapaneseHolidays holidays;
    for (const Day &day : kRuleChanges) {
        const CalendarDate date = DateOf(day);
        SCOPED_TRACE(Describe(date));
        EXPECT_EQ(static_cast<int>(holidays.kindOf(date)), static_cast<int>(day.kind));
        // isHoliday must agree with kindOf on both sides: true for 2000/1/10, false for 2000/1/15.
        EXPECT_EQ(holidays.isHoliday(date), day.kind != K::None);
    }
}

// True for the days that are holidays in their own right, as opposed to the two kinds that exist
// only because of other holidays. It works by exclusion, so a kind added to the enumeration counts
// as named unless it is listed here. The days of the 2019 accession count as named, which is why
// 4/30 and 5/2 of that year lie between two named days.
bool IsNamedDay(HolidayKind kind)
{
    return kind != K::None && kind != K::SubstituteHoliday && kind != K::CitizensHoliday;
}

// Every year of the century against the two rules that make days off from the named ones: each
// 振替休日 ends a run of holidays that began on a Sunday, each 国民の休日 lies between two named
// days, and each Sunday named day has its 振替休日. The day-by-day answers agree with the lists.
TEST(JapaneseHolidays, EveryDayOffFollowsFromTheNamedDays)
{
    const JapaneseHolidays holidays;
    for (int year = JapaneseHolidays::kFirstYear; year <= JapaneseHolidays::kLastYear; ++year) {
        SCOPED_TRACE(year);
        const std::vector<Holiday> list = japaneseHolidaysOf(year);
        // A floor under the list's length, checked before the walk below indexes into it.
        ASSERT_GE(list.size(), 15u);
        // Strictly ascending dates also rule out two entries for one day. The walk below relies on
        // this, as it matches the list with a single index that only moves forward.
        for (std::size_t i = 1; i < list.size(); ++i) ASSERT_LT(list[i - 1].date, list[i].date);
        // The position in the list of the next holiday the walk should meet, and at the end the
        // number it met.
        int inList = 0;
        // Goes on until the date leaves the year, so leap years need no care of their own.
        for (CalendarDate date = CalendarDate::fromYmd(year, 1, 1); date.year() == year; date = date.plusDays(1)) {
            const HolidayKind kind = holidays.kindOf(date);
            if (kind == K::None) continue;
            // Once the walk and the list are out of step, each later comparison would fail too, so
            // the first difference ends the test.
            ASSERT_EQ(list[static_cast<std::size_t>(inList)].date, date);
            ASSERT_EQ(list[static_cast<std::size_t>(inList)].kind, kind);
            ++inList;
            if (kind == K::SubstituteHoliday) {
                // Walks back from the day before, over named days, until a Sunday or a day that is
                // not named. For 2009/5/6 it passes 5/5 and 5/4 and stops at Sunday 5/3.
                CalendarDate start = date.plusDays(-1);
                while (IsNamedDay(holidays.kindOf(start)) && start.weekday() != Weekday::Sunday)
                    start = start.plusDays(-1);
                EXPECT_EQ(start.weekday(), Weekday::Sunday) << Describe(date);
                // The walk can also stop on a Sunday that is no holiday, which the weekday alone
                // would let through.
                EXPECT_TRUE(IsNamedDay(holidays.kindOf(start))) << Describe(date);
            }
            if (kind == K::CitizensHoliday) {
                // The neighbours are asked for by date and not taken from the list, where the
                // entry before may be weeks away. 2026/9/22 passes because 9/21 and 9/23 are both
                // named.
                EXPECT_TRUE(IsNamedDay(holidays.kindOf(date.plusDays(-1)))) << Describe(date);
                EXPECT_TRUE(IsNamedDay(holidays.kindOf(date.plusDays(1)))) << Describe(date);
            }
            if (IsNamedDay(kind) && date.weekday() == Weekday::Sunday) {
                // Looks the other way, from a named Sunday to the first day after it that is not
                // named: from 2008/5/4 over 5/5 to 5/6.
                CalendarDate next = date.plusDays(1);
                while (IsNamedDay(holidays.kindOf(next))) next = next.plusDays(1);
                // Before 2007 the day off could only be the Monday, so for those years it is
                // expected only when the search stopped right there. From 2007 it is expected
                // however long the run of named days is.
                if (year >= 2007 || next == date.plusDays(1)) {
                    EXPECT_EQ(holidays.kindOf(next), K::SubstituteHoliday) << Describe(date);
                }
            }
        }
        // Catches holidays at the end of the list that the walk never met; one missed earlier
        // already shows as a date out of step.
        EXPECT_EQ(static_cast<std::size_t>(inList), list.size());
    }
}

// The vernal day is a day of March, the autumnal one a day of September.
struct Equinoxes {
    int year, vernal, autumnal;
};

// The equinox days the approximation gives, as published for these years: the turns of the
// century's first decades, the first 9/22 in 2012, the two 9/22 in a row from 2044 and the
// first 3/19 in 2092, up to the last year it covers; and the years whose day the approximation
// gives within a fiftieth of a day of the next or the previous one (2088's spring equinox lands
// 0.00005 of a day after midnight).
const Equinoxes kEquinoxes[] = {
    {2000, 20, 23}, {2001, 20, 23}, {2002, 21, 23}, {2003, 21, 23}, {2004, 20, 23}, {2011, 21, 23}, {2012, 20, 22},
    {2013, 20, 23}, {2016, 20, 22}, {2019, 21, 23}, {2020, 20, 22}, {2023, 21, 23}, {2024, 20, 22}, {2025, 20, 23},
    {2026, 20, 23}, {2027, 21, 23}, {2031, 21, 23}, {2043, 21, 23}, {2044, 20, 22}, {2045, 20, 22}, {2055, 21, 23},
    {2056, 20, 22}, {2059, 20, 23}, {2091, 20, 23}, {2074, 20, 23}, {2088, 20, 22}, {2041, 20, 23}, {2008, 20, 23},
    {2092, 19, 22}, {2093, 20, 22}, {2095, 20, 23}, {2096, 19, 22}, {2099, 20, 23},
};

TEST(JapaneseHolidays, EquinoxDays)
{
    const JapaneseHolidays holidays;
    for (const Equinoxes &known : kEquinoxes) {
        SCOPED_TRACE(known.year);
        EXPECT_EQ(vernalEquinoxDay(known.year), known.vernal);
        EXPECT_EQ(autumnalEquinoxDay(known.year), known.autumnal);
        // The calendar is asked as well as the functions, since it has to put the day in the right
        // month and under the right kind. A Sunday changes nothing here: 2024/9/22 keeps its own
        // kind and the day off follows on 9/23.
        EXPECT_EQ(holidays.kindOf(CalendarDate::fromYmd(known.year, 3, known.vernal)), K::VernalEquinoxDay);
        EXPECT_EQ(holidays.kindOf(CalendarDate::fromYmd(known.year, 9, known.autumnal)), K::AutumnalEquinoxDay);
    }
}

// Over the whole century the equinoxes stay within their days, and each day of them is the
// holiday of its year.
TEST(JapaneseHolidays, EquinoxDaysOfTheCentury)
{
    for (int year = 2000; year <= 2099; ++year) {
        SCOPED_TRACE(year);
        // Each bound is reached according to the table above: March 19 in 2092 and 21 in 2002,
        // September 22 in 2012 and 23 in 2000.
        EXPECT_GE(vernalEquinoxDay(year), 19);
        EXPECT_LE(vernalEquinoxDay(year), 21);
        EXPECT_GE(autumnalEquinoxDay(year), 22);
        EXPECT_LE(autumnalEquinoxDay(year), 23);
        // Four years on, the same equinox comes at the same day or a day earlier.
        if (year + 4 <= 2099) {
            // Any four years in this range hold exactly one February 29, 1461 days in all,
            // slightly more than four solar years, so the equinox drifts earlier and never later.
            // March 20 in 2088 becomes March 19 in 2092.
            EXPECT_LE(vernalEquinoxDay(year + 4), vernalEquinoxDay(year));
            EXPECT_GE(vernalEquinoxDay(year + 4), vernalEquinoxDay(year) - 1);
            // No lower bound is needed here: with only September 22 and 23 allowed above, the day
            // cannot drop by more than one. In March, 19 to 21 would leave room for a drop of two.
            EXPECT_LE(autumnalEquinoxDay(year + 4), autumnalEquinoxDay(year));
        }
    }
}

}  // namespace
