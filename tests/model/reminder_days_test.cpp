// The reminders' rules by identity, given to the agenda by row.
#include "reminder_days.h"

#include <gtest/gtest.h>

#include "day_rule_makers.h"
#include "time_of_day.h"

namespace {

TEST(ReminderDays, ByRowFollowsEachReminderWhereverItsRowGoes)
{
    ReminderTable table;
    table.setRowText(1, "9:00,a,");
    table.setRowText(2, "8:00,b,");
    table.setRowText(3, "7:00,c,");
    ReminderDays days;
    EXPECT_TRUE(days.byRow(table).empty()) << "no rule: the agenda is given none";

    const DayRule mondays = Weekly(weekdayBit(Weekday::Monday));
    const DayRule off = Off();
    days.setRule(table.idAt(1), mondays);
    days.setRule(table.idAt(3), off);
    // A rule of a reminder no longer in the table is no row's.
    days.setRule(table.idAt(3) + 100, Weekly(0));
    table.sortByTime(TimeLocale{});
    ASSERT_EQ(table.cell(1, ReminderTable::CommentCell), "c");
    EXPECT_EQ(days.byRow(table), (std::vector<DayRule>{off, DayRule(), mondays}));
}

}  // namespace
