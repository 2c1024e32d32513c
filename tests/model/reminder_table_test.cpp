/*
 * Checks ReminderTable, which keeps reminders as rows of three byte-string cells below a header
 * row, and the text form of those rows. Rows are numbered from 1 because row 0 is the header, and
 * copies share their rows until one side changes. Each data row also has an identity that stays
 * with it through edits and sorting, and carryIdsFrom passes identities on to a freshly loaded
 * table. The duration tests cover the static conversions between typed seconds, the cell text and
 * the auto-close time.
 */
#include "reminder_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Being Bytes and not bare literals, these can be joined to a literal with +, as in "60" +
// kSeconds.
const Bytes kSeconds = "\x95\x62";   // 秒
const Bytes kInfinity = "\x81\x87";  // ∞

// Starts at row 1 to leave the header alone. No row count is set first: setCell makes the table
// grow when it writes beyond the last row, so three rows of cells give a rowCount of 4.
ReminderTable TableOf(std::initializer_list<ReminderTable::Row> rows)
{
    ReminderTable table;
    int row = 1;
    for (const auto &cells : rows) {
        for (int c = 0; c < ReminderTable::kCellCount; ++c) table.setCell(row, c, cells[static_cast<std::size_t>(c)]);
        ++row;
    }
    return table;
}

// Gathers the three cells into one value, so that a test can compare a whole row at once and a
// failure shows all of it.
ReminderTable::Row RowOf(const ReminderTable &table, int row)
{
    return {table.cell(row, 0), table.cell(row, 1), table.cell(row, 2)};
}

TEST(ReminderTable, StartsAsTheEmptyTable)
{
    ReminderTable table;
    // The count includes the header, so an empty table has two rows: the header and one blank row.
    // This is why holdsReminders is asked separately and cannot be worked out from the count.
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_FALSE(table.holdsReminders());
    EXPECT_EQ(table.cell(0, ReminderTable::TimeCell), "\x8E\x9E\x8D\x8F");  // 時刻
    EXPECT_EQ(table.cell(5, ReminderTable::CommentCell), "") << "cells beyond the rows read empty";
    table.setRowCount(0);
    EXPECT_EQ(table.rowCount(), 2) << "never fewer than the header and one row";
}

struct RowTextCase {
    const char *name;
    ReminderTable::Row cells;
    Bytes rowText;
};

class RowText : public testing::TestWithParam<RowTextCase> {};

// Checks both directions against the same text, and the reading goes into a second table so that
// no cell of the first can pass for one that was read.
TEST_P(RowText, IsWrittenAndReadBack)
{
    const auto &c = GetParam();
    ReminderTable table = TableOf({c.cells});
    EXPECT_EQ(table.rowText(1), c.rowText);
    ReminderTable readBack;
    readBack.setRowText(1, c.rowText);
    EXPECT_EQ(RowOf(readBack, 1), c.cells);
}

// A space, comma, quote or control character makes a field quoted, and quotes inside are doubled:
// say "hi" becomes "say ""hi""". The NUL cases give their lengths, 3 and 11 bytes, because a
// literal would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cells, RowText,
    testing::Values(
        RowTextCase{"EmptyComment", {"12:00", "", "60" + kSeconds}, "12:00,,60" + kSeconds},
        RowTextCase{"Blank", {"", "", ""}, ",,"},
        RowTextCase{"SpaceIsQuoted", {"8:00", "a b", kInfinity}, "8:00,\"a b\"," + kInfinity},
        RowTextCase{"QuoteIsDoubled", {"8:00", "say \"hi\"", "5" + kSeconds}, "8:00,\"say \"\"hi\"\"\",5" + kSeconds},
        RowTextCase{"CommaIsQuoted", {"8:00", "a,b", ""}, "8:00,\"a,b\","},
        RowTextCase{"ControlCharacterIsQuoted", {"8:00", "a\tb", ""}, "8:00,\"a\tb\","},
        // 表 is 0x95 0x5C: its second byte is a backslash, and must pass untouched.
        RowTextCase{"DoubleByteText", {"7:30", "\x95\x5C\x8E\xA6", ""}, "7:30,\x95\x5C\x8E\xA6,"},
        RowTextCase{"NulInsideQuotes", {"8:00", Bytes("a\0b", 3), ""}, Bytes("8:00,\"a\0b\",", 11)}),
    [](const testing::TestParamInfo<RowTextCase> &info) { return info.param.name; });

struct ReadCase {
    const char *name;
    Bytes rowText;
    ReminderTable::Row cells;
};

class setRowText : public testing::TestWithParam<ReadCase> {};

TEST_P(setRowText, ReadsMalformedTextByTheFieldRules)
{
    const auto &c = GetParam();
    // The row is filled beforehand so that a field absent from the text must be cleared. With
    // "12:00" alone, an "old" left in the other two cells would show.
    ReminderTable table = TableOf({{"old", "old", "old"}});
    table.setRowText(1, c.rowText);
    EXPECT_EQ(RowOf(table, 1), c.cells);
}

// In "8:00,a b" the space ends the second field, so b becomes the third and the infinity sign a
// fourth, which is dropped. An unclosed quote costs the last character: "abc gives ab, and a
// double-byte character goes as a whole, so that no half of it stays behind.
INSTANTIATE_TEST_SUITE_P(
    Texts, setRowText,
    testing::Values(ReadCase{"SpaceEndsUnquotedField", "8:00,a b," + kInfinity, {"8:00", "a", "b"}},
                    ReadCase{"TwoCommas", ",,", {"", "", ""}}, ReadCase{"Empty", "", {"", "", ""}},
                    ReadCase{"TimeAlone", "12:00", {"12:00", "", ""}},
                    ReadCase{"LeadingBlanksSkipped", "  \t9:00, x ,y", {"9:00", "x", "y"}},
                    ReadCase{"FourthFieldDropped", "1,2,3,4", {"1", "2", "3"}},
                    ReadCase{"UnclosedQuoteLosesLastCharacter", "9:00,\"abc", {"9:00", "ab", ""}},
                    ReadCase{"UnclosedQuoteLosesWholeDoubleByteCharacter", "9:00,\"a" + kSeconds, {"9:00", "a", ""}},
                    ReadCase{"NulOutsideQuotesEndsTheText", Bytes("9:00,a\0b,c", 10), {"9:00", "a", ""}}),
    [](const testing::TestParamInfo<ReadCase> &info) { return info.param.name; });

TEST(ReminderTable, DeletingTheOnlyReminderLeavesTheEmptyTable)
{
    ReminderTable table = TableOf({{"9:00", "a", "60" + kSeconds}});
    table.deleteCurrentRow();
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(RowOf(table, 1), (ReminderTable::Row{"", "", ""}));
    // The blank row left by the delete is filled again. Appending here would leave an empty row
    // above the new reminder.
    EXPECT_EQ(table.placeNewReminder(), 1) << "the next add goes into row 1";
    EXPECT_EQ(table.rowCount(), 2);
}

TEST(ReminderTable, DeletingMovesTheLaterRowsUp)
{
    ReminderTable table = TableOf({{"7:00", "a", ""}, {"8:00", "b", ""}, {"9:00", "c", ""}});
    table.setCurrentRow(1);
    table.deleteCurrentRow();
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.cell(1, 1), "b");
    EXPECT_EQ(table.cell(2, 1), "c");

    // Row 2 is now the last, so the current row would point past the end after this delete and has
    // to move up to 1.
    table.setCurrentRow(2);
    table.deleteCurrentRow();
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.currentRow(), 1) << "the new last row becomes current";
    EXPECT_EQ(table.cell(1, 1), "b");
}

TEST(ReminderTable, PlaceNewReminderAppendsOnceRowOneHoldsAReminder)
{
    ReminderTable table;
    EXPECT_EQ(table.placeNewReminder(), 1);
    table.setCell(1, 0, "9:00");
    EXPECT_EQ(table.placeNewReminder(), 2);
    EXPECT_EQ(table.rowCount(), 3);
    // Row 2 is still blank, yet the next reminder goes to row 3: a blank row is reused only when
    // it is row 1.
    EXPECT_EQ(table.placeNewReminder(), 3);
    EXPECT_EQ(RowOf(table, 3), (ReminderTable::Row{"", "", ""}));
}

TEST(ReminderTable, SortIsStableAndComparesParsedTimes)
{
    // A and C hold the same time in different spellings, so they compare equal and must stay in
    // that order. By time the rows are B 9:00, E 10:00, A and C 12:00, F 12:30 and D 13:00;
    // comparing the text would put 9:00 after 12:30.
    ReminderTable table = TableOf({{"12:00", "A", ""},
                                   {"9:00", "B", ""},
                                   {"12:00:00", "C", ""},
                                   {"pm 1:00", "D", ""},
                                   {"10:00", "E", ""},
                                   {"12:30", "F", ""}});
    table.setCurrentRow(2);
    table.sortByTime(TimeLocale{});
    std::vector<Bytes> comments;
    for (int row = 1; row < table.rowCount(); ++row) comments.push_back(table.cell(row, 1));
    EXPECT_EQ(comments, (std::vector<Bytes>{"B", "E", "A", "C", "F", "D"}));
    EXPECT_EQ(table.currentRow(), 2) << "the highlight keeps its row number";
}

TEST(ReminderTable, SortWithAnUnparsableTimeLeavesTheTableAsItWas)
{
    // The bad time stands last, behind two rows that are out of order. A sort that moved rows
    // before it had parsed every time would already have swapped A and B when it failed.
    ReminderTable table = TableOf({{"12:00", "A", ""}, {"9:00", "B", ""}, {"25:00", "C", ""}});
    try {
        table.sortByTime(TimeLocale{});
        FAIL() << "the sort accepted 25:00";
    } catch (const ConversionError &error) {
        // The error carries the text that did not parse, which is why the test catches it instead
        // of just expecting a throw.
        EXPECT_EQ(error.text(), "25:00");
    }
    EXPECT_EQ(table.cell(1, 1), "A");
    EXPECT_EQ(table.cell(2, 1), "B");
    EXPECT_EQ(table.cell(3, 1), "C");
}

// Each change a table can undergo, made to a copy: the table copied from keeps its rows.
struct CopyChange {
    const char *name;
    // A plain function pointer is enough, as the lambdas in the list capture nothing and get the
    // copy as their argument.
    void (*change)(ReminderTable &);
};

class CopiedTable : public testing::TestWithParam<CopyChange> {};

TEST_P(CopiedTable, ChangesWithoutTheTableItWasCopiedFrom)
{
    // The later time comes first, so that sorting really has something to move. With rows already
    // in order, the sort case could not show that the original keeps its own order.
    const ReminderTable original = TableOf({{"12:00", "b", "1" + kSeconds}, {"8:00", "a", kInfinity}});
    ReminderTable copy = original;
    // Without sharing at the start, the check after the change would pass even if the change had
    // separated nothing.
    ASSERT_TRUE(copy.sharesRowsWith(original));

    GetParam().change(copy);

    EXPECT_FALSE(copy.sharesRowsWith(original));
    EXPECT_EQ(original.rowCount(), 3);
    EXPECT_EQ(RowOf(original, 1), (ReminderTable::Row{"12:00", "b", "1" + kSeconds}));
    EXPECT_EQ(RowOf(original, 2), (ReminderTable::Row{"8:00", "a", kInfinity}));
}

// Each entry must alter the rows, as a change that alters nothing may leave them shared.
// setRowCount(2) goes down from 3 and so drops row 2, and deleteCurrentRow removes row 1, the
// current row of a new table.
INSTANTIATE_TEST_SUITE_P(
    EveryChange, CopiedTable,
    testing::Values(CopyChange{"setCell", [](ReminderTable &t) { t.setCell(1, ReminderTable::CommentCell, "x"); }},
                    CopyChange{"setRowText", [](ReminderTable &t) { t.setRowText(2, "9:00,c,"); }},
                    CopyChange{"setRowCount", [](ReminderTable &t) { t.setRowCount(2); }},
                    CopyChange{"placeNewReminder",
                               [](ReminderTable &t) { t.setCell(t.placeNewReminder(), 0, "1:00"); }},
                    CopyChange{"deleteCurrentRow", [](ReminderTable &t) { t.deleteCurrentRow(); }},
                    CopyChange{"sortByTime", [](ReminderTable &t) { t.sortByTime(TimeLocale{}); }}),
    [](const testing::TestParamInfo<CopyChange> &info) { return std::string(info.param.name); });

TEST(CopiedTable, SharesItsRowsUntilOneOfTheTwoChanges)
{
    ReminderTable original = TableOf({{"12:00", "b", kInfinity}});
    ReminderTable copy = original;
    // Writing what a cell holds already is no change.
    copy.setCell(1, ReminderTable::CommentCell, "b");
    // The same holds for the header cell, which is stored with the shared rows.
    copy.setCell(0, ReminderTable::TimeCell, original.cell(0, ReminderTable::TimeCell));
    copy.setCurrentRow(1);
    EXPECT_TRUE(copy.sharesRowsWith(original));

    // A change to the table copied from leaves the copy as it was, too.
    original.setCell(1, ReminderTable::CommentCell, "c");
    EXPECT_FALSE(copy.sharesRowsWith(original));
    EXPECT_EQ(copy.cell(1, ReminderTable::CommentCell), "b");
}

// Zero in autoCloseSeconds means that the pop-up stays until it is clicked, the meaning of the
// infinity cell.
struct DurationCase {
    Bytes typed;
    Bytes cell;
    std::int32_t autoCloseSeconds;
};

class DurationCell : public testing::TestWithParam<DurationCase> {};

// The three conversions must agree: the typed text gives a cell, the cell gives the seconds, and
// the seconds shown for editing give the same cell again. If the last step failed, opening a
// reminder and confirming it unchanged would alter its duration.
TEST_P(DurationCell, IsWrittenFromTheTypedSecondsAndReadBack)
{
    const auto &c = GetParam();
    EXPECT_EQ(ReminderTable::durationCellFor(c.typed), c.cell);
    EXPECT_EQ(ReminderTable::autoCloseSecondsOf(c.cell), c.autoCloseSeconds);
    // The edit dialog shows the cell as seconds that give the same cell back.
    EXPECT_EQ(ReminderTable::durationCellFor(ReminderTable::secondsTextFor(c.cell)), c.cell);
}

// Only a positive whole number keeps its seconds; "12.5", "60.0", "6e1" and "-3" all become
// infinity. Blanks are treated unevenly: " 60" is accepted and its space stays in the cell, while
// "60 " is refused.
INSTANTIATE_TEST_SUITE_P(Seconds, DurationCell,
                         testing::Values(DurationCase{"60", "60" + kSeconds, 60},
                                         DurationCase{" 60", " 60" + kSeconds, 60},
                                         DurationCase{"5", "5" + kSeconds, 5}, DurationCase{"12.5", kInfinity, 0},
                                         DurationCase{"0", kInfinity, 0}, DurationCase{"", kInfinity, 0},
                                         DurationCase{"-3", kInfinity, 0}, DurationCase{"60 ", kInfinity, 0},
                                         DurationCase{"60.0", kInfinity, 0}, DurationCase{"6e1", kInfinity, 0},
                                         DurationCase{"86400", "86400" + kSeconds, 86400}));

TEST(DurationCell, SecondsForTheEditDialog)
{
    EXPECT_EQ(ReminderTable::secondsTextFor("60" + kSeconds), "60");
    EXPECT_EQ(ReminderTable::secondsTextFor(" 60" + kSeconds), " 60");
    EXPECT_EQ(ReminderTable::secondsTextFor(kInfinity), "");
    // Cells the add never writes show no seconds, which reads as until clicked, as they do.
    EXPECT_EQ(ReminderTable::secondsTextFor("300"), "");
    EXPECT_EQ(ReminderTable::secondsTextFor(kSeconds), "");
    EXPECT_EQ(ReminderTable::secondsTextFor("0" + kSeconds), "");
    EXPECT_EQ(ReminderTable::secondsTextFor("abc" + kSeconds), "");
}

TEST(DurationCell, HandEditedCellsWithoutAUnitStillLoseOnlyTheirLastCharacter)
{
    // The last character is taken off as the unit without a look at what it is, so "300" leaves
    // "30". secondsTextFor differs: it wants the real unit and gives no seconds for the same cell.
    EXPECT_EQ(ReminderTable::autoCloseSecondsOf("300"), 30);
    EXPECT_EQ(ReminderTable::autoCloseSecondsOf(""), 0);
    EXPECT_EQ(ReminderTable::autoCloseSecondsOf("abc" + kSeconds), 0);
}

// ---- Each row's identity.

// The identities of the data rows, in row order.
std::vector<ReminderId> IdsOf(const ReminderTable &table)
{
    // The loop starts below the header, whose identity is 0 and would only be noise in the
    // comparisons.
    std::vector<ReminderId> ids;
    for (int r = 1; r < table.rowCount(); ++r) ids.push_back(table.idAt(r));
    return ids;
}

TEST(ReminderTableIdentity, FollowsItsRowThroughSortEditAndDelete)
{
    ReminderTable table = TableOf({{"9:00", "a", ""}, {"8:00", "b", ""}, {"10:00", "c", ""}});
    // Taken before anything moves, since from here on the tests follow these values and not the
    // row numbers.
    const ReminderId a = table.idAt(1), b = table.idAt(2), c = table.idAt(3);
    EXPECT_EQ(table.idAt(0), 0u) << "the header is no reminder";
    EXPECT_EQ(table.idAt(4), 0u);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);

    table.sortByTime(TimeLocale());
    EXPECT_EQ(IdsOf(table), (std::vector<ReminderId>{b, a, c}));
    // After the sort b at 8:00 is first, a at 9:00 second and c at 10:00 third.
    EXPECT_EQ(table.rowOf(a), 2);

    table.setCell(2, ReminderTable::CommentCell, "a, edited");
    // Replacing the whole text of a row counts as an edit as well, even when its time changes.
    table.setRowText(3, "10:30,c,1" + kSeconds);
    EXPECT_EQ(IdsOf(table), (std::vector<ReminderId>{b, a, c})) << "an edit in place keeps the row's identity";

    // Copied before the delete, so that the end of the test can show that neither the delete nor
    // the new row reaches it.
    const ReminderTable copy = table;
    EXPECT_EQ(IdsOf(copy), IdsOf(table));

    table.setCurrentRow(1);
    table.deleteCurrentRow();
    EXPECT_EQ(IdsOf(table), (std::vector<ReminderId>{a, c}));
    // Row 0 is the answer for an identity the table does not hold. It cannot be mistaken for a
    // reminder, because that row is the header.
    EXPECT_EQ(table.rowOf(b), 0);

    const int added = table.placeNewReminder();
    const ReminderId d = table.idAt(added);
    EXPECT_NE(d, 0u);
    EXPECT_NE(d, a);
    EXPECT_NE(d, b) << "an identity is never given twice";
    EXPECT_NE(d, c);
    EXPECT_EQ(IdsOf(copy), (std::vector<ReminderId>{b, a, c})) << "the copy keeps its own rows";
}

// The blank row must not inherit the identity of the deleted reminder. Day rules are kept by
// identity, so the next reminder typed into row 1 would otherwise take over the old one's rule.
TEST(ReminderTableIdentity, DeletingTheOnlyReminderLeavesABlankRowOfItsOwn)
{
    ReminderTable table = TableOf({{"9:00", "a", ""}});
    const ReminderId a = table.idAt(1);
    table.deleteCurrentRow();
    EXPECT_NE(table.idAt(1), 0u);
    EXPECT_NE(table.idAt(1), a);
}

struct CarryCase {
    const char *name;
    std::vector<Bytes> reloaded;  // the rows the load read, by comment; the time is 9:00 for all
    // For each, the row of `previous` whose identity it takes (0: a new one). `previous` is
    // x, y, x, z.
    std::vector<int> from;
};
void PrintTo(const CarryCase &c, std::ostream *os) { *os << c.name; }

class CarryIdsTest : public testing::TestWithParam<CarryCase> {};

TEST_P(CarryIdsTest, TheRowsFoundUnchangedKeepTheirIdentity)
{
    const ReminderTable previous = TableOf(
        {{"9:00", "x", ""}, {"9:00", "y", ""}, {"9:00", "x", ""}, {"9:00", "z", ""}});
    const CarryCase &c = GetParam();
    ReminderTable reloaded;
    // One more than the number of reminders, as the count includes the header.
    reloaded.setRowCount(static_cast<int>(c.reloaded.size()) + 1);
    for (std::size_t r = 0; r < c.reloaded.size(); ++r)
        reloaded.setRowText(static_cast<int>(r) + 1, "9:00," + c.reloaded[r] + ",");
    // The identities the new rows had before the carry. A row without a match must end up with
    // neither one of these nor one known to the previous table, so it is looked up in both.
    const std::vector<ReminderId> before = IdsOf(reloaded);
    reloaded.carryIdsFrom(previous);
    for (std::size_t r = 0; r < c.from.size(); ++r) {
        const ReminderId id = reloaded.idAt(static_cast<int>(r) + 1);
        if (c.from[r] > 0) {
            EXPECT_EQ(id, previous.idAt(c.from[r])) << "row " << r + 1;
        } else {
            EXPECT_EQ(previous.rowOf(id), 0) << "row " << r + 1 << " is a new reminder";
            EXPECT_NE(id, 0u);
            EXPECT_EQ(std::count(before.begin(), before.end(), id), 0) << "row " << r + 1 << " got a fresh one";
        }
    }
    EXPECT_EQ(reloaded.rowText(1), "9:00," + c.reloaded[0] + ",") << "only identities change";
}

// Rows are matched by content, and each previous row gives its identity away once. In OneMoreTwin
// the three x rows meet previous x rows at 1 and 3: the first two take them in order and the third
// gets a new identity. In ATwinGone the one x left takes row 1, the earlier twin.
INSTANTIATE_TEST_SUITE_P(Loads, CarryIdsTest,
                         testing::Values(CarryCase{"Unchanged", {"x", "y", "x", "z"}, {1, 2, 3, 4}},
                                         // Equal rows keep their identities in their order.
                                         CarryCase{"Reordered", {"z", "x", "y", "x"}, {4, 1, 2, 3}},
                                         CarryCase{"OneChanged", {"x", "w", "x", "z"}, {1, 0, 3, 4}},
                                         CarryCase{"ATwinGone", {"y", "x", "z"}, {2, 1, 4}},
                                         CarryCase{"OneMoreTwin", {"x", "x", "x", "y", "z"}, {1, 3, 0, 2, 4}}),
                         [](const testing::TestParamInfo<CarryCase> &info) { return info.param.name; });

}  // namespace
