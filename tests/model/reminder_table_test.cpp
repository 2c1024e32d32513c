/*
 * Exercises the reminder table: a header in row 0, reminders from row 1, three byte-string cells
 * to a row. Tests that need rows build them with TableOf, change the table and read cells back
 * singly or through RowOf. The parameterised suites pair cells with their comma-separated text,
 * malformed text with the cells it yields, changes with their effect on a copy, and typed seconds
 * with the duration cell.
 */
#include "reminder_table.h"

#include <gtest/gtest.h>

namespace {

// Two bytes make up one character, so taking the unit off a cell has to remove both.
const Bytes kSeconds = "\x95\x62";   // 秒
const Bytes kInfinity = "\x81\x87";  // ∞

// Row 0 is the header, so the given rows start at 1. A new table ends at row 1 and setCell grows
// it: three rows given make rowCount() 4.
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

ReminderTable::Row RowOf(const ReminderTable &table, int row)
{
    return {table.cell(row, 0), table.cell(row, 1), table.cell(row, 2)};
}

TEST(ReminderTable, StartsAsTheEmptyTable)
{
    ReminderTable table;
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

TEST_P(RowText, IsWrittenAndReadBack)
{
    const auto &c = GetParam();
    ReminderTable table = TableOf({c.cells});
    EXPECT_EQ(table.rowText(1), c.rowText);
    ReminderTable readBack;
    readBack.setRowText(1, c.rowText);
    EXPECT_EQ(RowOf(readBack, 1), c.cells);
}

// These texts must hold in both directions. A space, comma, quote or control character puts the
// cell in quotes, and an inner quote is doubled. The NUL case passes lengths because a C string
// would stop there: 5 bytes for 8:00 and its comma, 5 for the quoted cell and 1 for the last comma
// make 11.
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
    // Filled first, so that a field missing from the text has to blank its cell; one left alone
    // would still read old.
    ReminderTable table = TableOf({{"old", "old", "old"}});
    table.setRowText(1, c.rowText);
    EXPECT_EQ(RowOf(table, 1), c.cells);
}

// A space ends an unquoted field as a comma does: in 8:00,a b,∞ the b becomes the third cell and ∞
// a fourth field, which is dropped. With no closing quote the last character is lost whole, one
// byte for the c of abc but two for 秒. A NUL outside quotes ends the text, so b and c go unread.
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
    // The count cannot fall below two, so the only reminder's row is blanked rather than removed.
    table.deleteCurrentRow();
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(RowOf(table, 1), (ReminderTable::Row{"", "", ""}));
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

    // Row 2 is now the last one. Once it is gone the current row must step back, or it would point
    // past the end.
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
    // Row 2 is still blank, yet row 3 is added: the reuse of a blank row is for row 1.
    EXPECT_EQ(table.placeNewReminder(), 3);
    EXPECT_EQ(RowOf(table, 3), (ReminderTable::Row{"", "", ""}));
}

TEST(ReminderTable, SortIsStableAndComparesParsedTimes)
{
    // As text 10:00 would come before 9:00; as times 9:00 leads and pm 1:00 follows 12:30. 12:00
    // and 12:00:00 are equal, so A has to stay ahead of C.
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
    // Row 2 was B before the sort and is E after it.
    EXPECT_EQ(table.currentRow(), 2) << "the highlight keeps its row number";
}

TEST(ReminderTable, SortWithAnUnparsableTimeLeavesTheTableAsItWas)
{
    // The bad time comes last and the two rows before it are out of order, so a sort that moved
    // rows before parsing them all would show here.
    ReminderTable table = TableOf({{"12:00", "A", ""}, {"9:00", "B", ""}, {"25:00", "C", ""}});
    try {
        table.sortByTime(TimeLocale{});
        FAIL() << "the sort accepted 25:00";
    } catch (const ConversionError &error) {
        EXPECT_EQ(error.text(), "25:00");
    }
    EXPECT_EQ(table.cell(1, 1), "A");
    EXPECT_EQ(table.cell(2, 1), "B");
    EXPECT_EQ(table.cell(3, 1), "C");
}

// Each change a table can undergo, made to a copy: the table copied from keeps its rows.
struct CopyChange {
    const char *name;
    void (*change)(ReminderTable &);
};

class CopiedTable : public testing::TestWithParam<CopyChange> {};

TEST_P(CopiedTable, ChangesWithoutTheTableItWasCopiedFrom)
{
    const ReminderTable original = TableOf({{"12:00", "b", "1" + kSeconds}, {"8:00", "a", kInfinity}});
    ReminderTable copy = original;
    // Without this, a table that never shares its rows would pass the check after the change.
    ASSERT_TRUE(copy.sharesRowsWith(original));

    GetParam().change(copy);

    EXPECT_FALSE(copy.sharesRowsWith(original));
    EXPECT_EQ(original.rowCount(), 3);
    EXPECT_EQ(RowOf(original, 1), (ReminderTable::Row{"12:00", "b", "1" + kSeconds}));
    EXPECT_EQ(RowOf(original, 2), (ReminderTable::Row{"8:00", "a", kInfinity}));
}

// Each change has to alter the rows, because writing what they hold already keeps them shared. The
// original runs 12:00 then 8:00 so that the sort has something to swap.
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
    copy.setCell(0, ReminderTable::TimeCell, original.cell(0, ReminderTable::TimeCell));
    copy.setCurrentRow(1);
    EXPECT_TRUE(copy.sharesRowsWith(original));

    // A change to the table copied from leaves the copy as it was, too.
    original.setCell(1, ReminderTable::CommentCell, "c");
    EXPECT_FALSE(copy.sharesRowsWith(original));
    EXPECT_EQ(copy.cell(1, ReminderTable::CommentCell), "b");
}

// An autoCloseSeconds of 0 goes with the ∞ cell: no automatic close.
struct DurationCase {
    Bytes typed;
    Bytes cell;
    std::int32_t autoCloseSeconds;
};

class DurationCell : public testing::TestWithParam<DurationCase> {};

TEST_P(DurationCell, IsWrittenFromTheTypedSecondsAndReadBack)
{
    const auto &c = GetParam();
    EXPECT_EQ(ReminderTable::durationCellFor(c.typed), c.cell);
    EXPECT_EQ(ReminderTable::autoCloseSecondsOf(c.cell), c.autoCloseSeconds);
    // The edit dialog shows the cell as seconds that give the same cell back.
    EXPECT_EQ(ReminderTable::durationCellFor(ReminderTable::secondsTextFor(c.cell)), c.cell);
}

// The typed text is kept as it is, leading blank included, and the unit is appended. Zero, a
// fraction, a minus sign, a trailing blank or an exponent turns the cell into ∞. That cell makes
// the trip back through empty text, which durationCellFor turns into ∞ again.
INSTANTIATE_TEST_SUITE_P(Seconds, DurationCell,
                         testing::Values(DurationCase{"60", "60" + kSeconds, 60},
                                         DurationCase{" 60", " 60" + kSeconds, 60},
                                         DurationCase{"5", "5" + kSeconds, 5}, DurationCase{"12.5", kInfinity, 0},
                                         DurationCase{"0", kInfinity, 0}, DurationCase{"", kInfinity, 0},
                                         DurationCase{"-3", kInfinity, 0}, DurationCase{"60 ", kInfinity, 0},
                                         DurationCase{"60.0", kInfinity, 0}, DurationCase{"6e1", kInfinity, 0},
                                         DurationCase{"86400", "86400" + kSeconds, 86400}));

// The seconds come back as typed, without the unit, but only when a positive number stands before
// a unit.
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

// autoCloseSecondsOf drops the last character without checking that it is the unit, so 300 becomes
// 30, while secondsTextFor gives empty text for the same cell.
TEST(DurationCell, HandEditedCellsWithoutAUnitStillLoseOnlyTheirLastCharacter)
{
    EXPECT_EQ(ReminderTable::autoCloseSecondsOf("300"), 30);
    EXPECT_EQ(ReminderTable::autoCloseSecondsOf(""), 0);
    EXPECT_EQ(ReminderTable::autoCloseSecondsOf("abc" + kSeconds), 0);
}

}  // namespace
