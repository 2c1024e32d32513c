#include "settings_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "time_of_day.h"

namespace {

// Edits of 9:00 a, 12:00 b, 12:00 b (twins) and 18:00 c, with a history of "a" and "b".
SettingsEdits Edits()
{
    Settings settings;
    settings.table.setRowCount(5);
    settings.table.setRowText(1, "9:00,a,");
    settings.table.setRowText(2, "12:00,b,");
    settings.table.setRowText(3, "12:00,b,");
    settings.table.setRowText(4, "18:00,c,");
    settings.history = {"a", "b"};
    settings.historyCount = 2;
    return SettingsEdits(settings);
}

std::vector<std::string> RowsOf(const ReminderTable &table)
{
    std::vector<std::string> rows;
    for (int r = 1; r < table.rowCount(); ++r) rows.push_back(table.rowText(r));
    return rows;
}

// What the dialog held as it closed: OK or Cancel, a typed comment or an entry picked.
ReminderEntry Typed(bool accepted, Bytes time, Bytes comment, Bytes seconds, const CommentList &list)
{
    ReminderEntry entry;
    entry.accepted = accepted;
    entry.list = list;
    entry.choice = {std::nullopt, std::move(comment)};
    entry.timeText = std::move(time);
    entry.secondsText = std::move(seconds);
    return entry;
}

struct FlowCase {
    const char *name;
    // Runs the flow on the edits; gives the identity the edit or add worked on (0 for none).
    std::function<ReminderId(SettingsEdits &)> flow;
    std::vector<std::string> rows;
    std::vector<Bytes> history;  // the history's entries in use
    int currentRow;              // where the worked-on reminder is current (0: not checked)
};
void PrintTo(const FlowCase &c, std::ostream *os) { *os << c.name; }

class SettingsEditsFlowTest : public testing::TestWithParam<FlowCase> {};

// Every reminder the flow did not remove keeps its identity, wherever the sort put it; the one it
// worked on is current.
TEST_P(SettingsEditsFlowTest, LeavesTheTableTheHistoryAndEachIdentity)
{
    const FlowCase &c = GetParam();
    SettingsEdits edits = Edits();
    const ReminderTable before = edits.settings().table;
    const ReminderId worked = c.flow(edits);
    const Settings &after = edits.settings();
    EXPECT_EQ(RowsOf(after.table), c.rows);
    EXPECT_EQ(std::vector<Bytes>(after.history.begin(), after.history.begin() + std::max(after.historyCount, 0)),
              c.history);
    for (int r = 1; r < before.rowCount(); ++r) {
        const int now = after.table.rowOf(before.idAt(r));
        if (now > 0 && before.idAt(r) != worked) {
            EXPECT_EQ(after.table.rowText(now), before.rowText(r)) << "row " << r;
        }
    }
    if (c.currentRow > 0) {
        EXPECT_EQ(after.table.rowOf(worked), c.currentRow);
        EXPECT_EQ(after.table.currentRow(), c.currentRow);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flows, SettingsEditsFlowTest,
    testing::Values(FlowCase{"AddSortsTheNewReminderInAndKeepsATypedComment",
                             [](SettingsEdits &e) {
                                 const CommentList list = e.openAdd();
                                 return e.finishAdd(Typed(true, "10:00", "tea", "5", list), TimeLocale());
                             },
                             {"9:00,a,", "10:00,tea,5\x95\x62", "12:00,b,", "12:00,b,", "18:00,c,"},
                             {"a", "b", "tea"},
                             0},
                    FlowCase{"AddOfAPickedEntryLeavesTheHistory",
                             [](SettingsEdits &e) {
                                 ReminderEntry entry = Typed(true, "7:00", "", "", e.openAdd());
                                 entry.choice.pickedEntry = 1;
                                 return e.finishAdd(entry, TimeLocale());
                             },
                             {"7:00,b,\x81\x87", "9:00,a,", "12:00,b,", "12:00,b,", "18:00,c,"},
                             {"a", "b"},
                             0},
                    FlowCase{"CancelledAddKeepsTheTableButNotTheDeletedEntries",
                             [](SettingsEdits &e) {
                                 CommentList list = e.openAdd();
                                 deleteCommentEntry(list, 0);
                                 return e.finishAdd(Typed(false, "10:00", "tea", "", list), TimeLocale());
                             },
                             {"9:00,a,", "12:00,b,", "12:00,b,", "18:00,c,"},
                             {"b"},
                             0},
                    // The second of the twins moved to the morning: that very row is current, not its twin.
                    FlowCase{"EditOfATwinKeepsThatRowCurrent",
                             [](SettingsEdits &e) {
                                 const ReminderId twin = e.settings().table.idAt(3);
                                 const auto session = e.openEdit(twin);
                                 if (!session) return ReminderId{0};
                                 ReminderEntry entry = Typed(true, "8:00", "", "", session->opened);
                                 entry.timeChanged = true;
                                 e.finishEdit(*session, entry, TimeLocale());
                                 return twin;
                             },
                             {"8:00,b,", "9:00,a,", "12:00,b,", "18:00,c,"},
                             {"a", "b"},
                             1},
                    FlowCase{"EditOfTheCommentReachesTheHistory",
                             [](SettingsEdits &e) {
                                 const ReminderId c = e.settings().table.idAt(4);
                                 const auto session = e.openEdit(c);
                                 if (!session) return ReminderId{0};
                                 ReminderEntry entry = Typed(true, "", "dinner", "", session->opened);
                                 entry.commentChanged = true;
                                 e.finishEdit(*session, entry, TimeLocale());
                                 return c;
                             },
                             {"9:00,a,", "12:00,b,", "12:00,b,", "18:00,dinner,"},
                             {"a", "b", "dinner"},
                             4},
                    FlowCase{"CancelledEditKeepsTheRow",
                             [](SettingsEdits &e) {
                                 const ReminderId a = e.settings().table.idAt(1);
                                 const auto session = e.openEdit(a);
                                 if (!session) return ReminderId{0};
                                 ReminderEntry entry = Typed(false, "23:00", "x", "", session->opened);
                                 entry.timeChanged = entry.commentChanged = true;
                                 e.finishEdit(*session, entry, TimeLocale());
                                 return ReminderId{0};
                             },
                             {"9:00,a,", "12:00,b,", "12:00,b,", "18:00,c,"},
                             {"a", "b"},
                             0},
                    FlowCase{"DeleteTakesTheCurrentReminderOnly",
                             [](SettingsEdits &e) {
                                 e.setCurrentRow(2);
                                 e.deleteCurrentReminder();
                                 return ReminderId{0};
                             },
                             {"9:00,a,", "12:00,b,", "18:00,c,"},
                             {"a", "b"},
                             0}),
    [](const testing::TestParamInfo<FlowCase> &info) { return info.param.name; });

TEST(SettingsEdits, AnAddThatMeetsAnUnparsableRowStandsUnsorted)
{
    SettingsEdits edits = Edits();
    Settings settings = edits.settings();
    settings.table.setRowText(2, "noon,b,");
    edits = SettingsEdits(settings);
    const CommentList list = edits.openAdd();
    EXPECT_THROW(edits.finishAdd(Typed(true, "10:00", "tea", "", list), TimeLocale()), ConversionError);
    EXPECT_EQ(RowsOf(edits.settings().table),
              (std::vector<std::string>{"9:00,a,", "noon,b,", "12:00,b,", "18:00,c,", "10:00,tea,\x81\x87"}));
    EXPECT_EQ(edits.settings().historyCount, 3);
}

// The edit flow never opens on what is no reminder: the blank row of the empty table, a row gone.
TEST(SettingsEdits, OpensAnEditOnlyOnAReminderItHolds)
{
    SettingsEdits empty;
    EXPECT_FALSE(empty.canEdit(empty.settings().table.idAt(1)));
    EXPECT_FALSE(empty.openEdit(empty.settings().table.idAt(1)));
    SettingsEdits edits = Edits();
    const ReminderId a = edits.settings().table.idAt(1);
    EXPECT_TRUE(edits.canEdit(a));
    edits.setCurrentRow(1);
    edits.deleteCurrentReminder();
    EXPECT_FALSE(edits.openEdit(a));
}

// An empty history offers the two default comments to an edit, and counts them only once the
// user changes something.
TEST(SettingsEdits, AnEditLeavesAnEmptyHistoryEmpty)
{
    Settings settings;
    settings.table.setRowText(1, "9:00,a,");
    SettingsEdits edits(settings);
    const auto session = edits.openEdit(edits.settings().table.idAt(1));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->opened.entries.size(), 2u);
    ReminderEntry entry = Typed(true, "10:00", "", "", session->opened);
    entry.timeChanged = true;
    edits.finishEdit(*session, entry, TimeLocale());
    EXPECT_EQ(edits.settings().historyCount, 0);
    EXPECT_EQ(RowsOf(edits.settings().table), std::vector<std::string>{"10:00,a,"});
}

TEST(SettingsEdits, ACheckedNegativeOffsetBecomesItsMagnitudeBefore)
{
    SettingsEdits edits;
    edits.setDirection(OffsetDirection::After);
    edits.setOffsetText("-15");
    edits.makeOffsetPositive(-15);
    EXPECT_EQ(edits.settings().offsetText, "15");
    EXPECT_EQ(edits.settings().direction, OffsetDirection::Before);
    edits.setDirection(OffsetDirection::After);
    edits.makeOffsetPositive(15);
    EXPECT_EQ(edits.settings().direction, OffsetDirection::After);
}

}  // namespace

namespace {

// The days each reminder rings on go with its identity: through the add, the sort, an edit of
// another reminder and a delete of a twin; the row's menu turns it off and skips its next ring, and
// choosing either again undoes it.
TEST(SettingsEditsDays, RulesFollowTheirRemindersThroughTheCommands)
{
    SettingsEdits edits = Edits();
    const ReminderTable &table = edits.settings().table;
    const ReminderId secondTwin = table.idAt(3);
    DayRule weekends;
    weekends.setWeekdays(weekdayBit(Weekday::Saturday) | weekdayBit(Weekday::Sunday));

    ReminderEntry entry = Typed(true, "10:00", "new", "", edits.openAdd());
    entry.rule = weekends;
    const ReminderId added = edits.finishAdd(entry, TimeLocale());
    EXPECT_EQ(table.rowOf(added), 2);
    EXPECT_EQ(edits.settings().days.ruleOf(added), weekends);

    // The first twin deleted: the second keeps being itself, without a rule.
    EXPECT_TRUE(edits.toggleOff(secondTwin));
    edits.setCurrentRow(table.rowOf(secondTwin) - 1);
    edits.deleteCurrentReminder();
    EXPECT_TRUE(edits.settings().days.ruleOf(secondTwin).isOff());
    EXPECT_EQ(edits.settings().days.rules().size(), 2u);

    // Deleting a reminder drops its rule.
    edits.setCurrentRow(table.rowOf(added));
    edits.deleteCurrentReminder();
    EXPECT_EQ(edits.settings().days.rules().size(), 1u);
    EXPECT_TRUE(edits.toggleOff(secondTwin));
    EXPECT_FALSE(edits.settings().days.anyRule());

    const JapaneseHolidays holidays;
    const CalendarDate saturday = CalendarDate::fromYmd(2027, 1, 9);
    const ReminderId last = table.idAt(table.rowCount() - 1);
    EXPECT_TRUE(edits.toggleSkipNext(last, saturday, holidays));
    EXPECT_EQ(edits.settings().days.ruleOf(last).skippedDay(), saturday);
    EXPECT_TRUE(edits.toggleSkipNext(last, saturday, holidays));
    EXPECT_TRUE(edits.settings().days.ruleOf(last).isEveryDay());
    // An off reminder has no next ring to skip.
    edits.toggleOff(last);
    EXPECT_FALSE(edits.toggleSkipNext(last, saturday, holidays));
    EXPECT_FALSE(edits.toggleOff(0));
}

// The edit opens with the reminder's rule and closes with the dialog's.
TEST(SettingsEditsDays, AnEditShowsAndSetsTheRule)
{
    SettingsEdits edits = Edits();
    const ReminderId reminder = edits.settings().table.idAt(4);
    edits.toggleOff(reminder);
    const auto session = edits.openEdit(reminder);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->rule.isOff());
    ReminderEntry entry = Typed(true, "", "", "", session->opened);
    entry.rule = DayRule();
    edits.finishEdit(*session, entry, TimeLocale());
    EXPECT_FALSE(edits.settings().days.anyRule());
}

}  // namespace
