// The Timer.ini format from memory: the fixture files are read as bytes and given to the format.
#include "settings_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Binary mode hands CR, LF and Ctrl-Z to the reader as they stand on disk, which the line rule
// cases depend on. A file that cannot be opened gives an empty string and no error, so a wrong
// fixture name shows up only as failed expectations on the values.
std::string ReadBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Fixture(const std::string &name) { return ReadBytes(fs::path(BRANTEL_FIXTURES) / name); }

// What the window held before the load, so each case shows what a load leaves alone.
Settings PreviousState()
{
    Settings state;
    // No fixture has 99 as its offset, so "99" after a load means that the offset line was not
    // taken.
    state.offsetText = "99";
    // Before and a set beep are the opposite of what an empty file gives, so a value that the load
    // forgot to set cannot pass for a loaded one.
    state.direction = OffsetDirection::Before;
    state.beepOnAlarm = true;
    state.history = {"old"};
    state.historyCount = 1;
    state.table.setRowText(1, "1:00,previous,");
    return state;
}

// Row 0 is left out because the reminders start at row 1, while rowCount() counts row 0 too: a
// count of 2 gives one text.
std::vector<Bytes> RowTexts(const ReminderTable &table)
{
    std::vector<Bytes> rows;
    for (int row = 1; row < table.rowCount(); ++row) rows.push_back(table.rowText(row));
    return rows;
}

// The times are fractions of a day, so they are turned into whole milliseconds that compare
// exactly: 9:00 is 0.375 and becomes 32'400'000. A row without a valid time keeps its place as
// nullopt, so entry i still belongs to row i + 1.
std::vector<std::optional<std::int64_t>> LoadedMilliseconds(const LoadResult &result)
{
    std::vector<std::optional<std::int64_t>> times;
    for (const auto &time : result.loadedTimes)
        times.push_back(time ? std::optional<std::int64_t>(timeOfDayToMilliseconds(*time)) : std::nullopt);
    return times;
}

constexpr std::int64_t kHour = 3'600'000;
const Bytes kSeconds = "\x95\x62";   // 秒
const Bytes kInfinity = "\x81\x87";  // ∞
constexpr OffsetDirection kBefore = OffsetDirection::Before;
constexpr OffsetDirection kAfter = OffsetDirection::After;

// One fixture and the full state expected after it is loaded over PreviousState(). A value that
// the file does not change is therefore listed with its previous content, such as the row
// "1:00,previous,".
struct LoadCase {
    const char *name;
    const char *fixture;
    // The field's text and offsetMinutes can differ: a refused text leaves "99" here while the
    // minutes used are -30 or 0.
    Bytes offsetText;
    OffsetDirection direction;
    bool beepOnAlarm;
    std::int32_t offsetMinutes;
    // May be negative, in which case no history lines are read and the list below is empty.
    std::int32_t historyCount;
    std::vector<Bytes> history;  // the entries in use
    std::vector<Bytes> rows;
    // One entry for each row line in the file, not for each row in the table: it is empty when the
    // file has no row lines, even though the previous row stays.
    std::vector<std::optional<std::int64_t>> loadedTimes;
};

class LoadSettings : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettings, AppliesTheFileByItsLineRules)
{
    const LoadCase &c = GetParam();
    Settings state = PreviousState();
    const LoadResult result = readSettings(Fixture(c.fixture), state, TimeLocale{});
    EXPECT_EQ(state.offsetText, c.offsetText);
    EXPECT_EQ(state.direction, c.direction);
    // Direction and beep come back both in the state and in the result, and the two must agree.
    EXPECT_EQ(result.direction, c.direction);
    EXPECT_EQ(state.beepOnAlarm, c.beepOnAlarm);
    EXPECT_EQ(result.beepOnAlarm, c.beepOnAlarm);
    EXPECT_EQ(result.offsetMinutes, c.offsetMinutes);
    EXPECT_EQ(state.historyCount, c.historyCount);
    // The count is raised to 0 before the cast, since -3 as a std::size_t would be a huge number.
    const std::size_t inUse = static_cast<std::size_t>(std::max(c.historyCount, 0));
    // This must stop the test, because the next line would otherwise build a range past the end of
    // the history.
    ASSERT_GE(state.history.size(), inUse);
    // Only the entries in use are compared; the vector may hold more than the count says, as it
    // may when a negative count leaves the old entries in memory.
    EXPECT_EQ(std::vector<Bytes>(state.history.begin(), state.history.begin() + static_cast<long>(inUse)), c.history);
    EXPECT_EQ(RowTexts(state.table), c.rows);
    EXPECT_EQ(LoadedMilliseconds(result), c.loadedTimes);
}

const Bytes kTrain = "\x93\x64\x8E\xD4\x82\xCC\x8E\x9E\x8A\xD4";      // 電車の時間
const Bytes kLastTrain = "\x8F\x49\x93\x64\x82\xCC\x8E\x9E\x8A\xD4";  // 終電の時間
const Bytes kMeeting = "\x89\xEF\x8B\x63";                            // 会議

// Both ends are included: Numbered(1, 50) gives the 50 entries "h1" to "h50".
std::vector<Bytes> Numbered(int first, int last)
{
    std::vector<Bytes> entries;
    for (int i = first; i <= last; ++i) entries.push_back("h" + std::to_string(i));
    return entries;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoadSettings,
    testing::Values(
        LoadCase{"WrittenByTheProgram",
                 "written_by_the_program.ini",
                 "15",
                 kBefore,
                 false,
                 15,
                 2,
                 {kTrain, kLastTrain},
                 {"07:30," + kTrain + ",60" + kSeconds, "23:10," + kLastTrain + "," + kInfinity},
                 {7 * kHour + 30 * 60'000, 23 * kHour + 10 * 60'000}},
        LoadCase{"LfOnlyLines",
                 "lf_only_lines.ini",
                 "5",
                 kAfter,
                 true,
                 5,
                 1,
                 {kMeeting},
                 {"9:00," + kMeeting + ",30" + kSeconds, "18:00,\"a b\"," + kInfinity},
                 {9 * kHour, 18 * kHour}},
        LoadCase{"LoneCrIsDropped",
                 "lone_cr_inside_line.ini",
                 "10",
                 kBefore,
                 false,
                 10,
                 0,
                 {},
                 {"9:00,xy,5" + kSeconds},
                 {9 * kHour}},
        LoadCase{"CtrlZCutsTheLine",
                 "ctrl_z_mid_line.ini",
                 "0",
                 kBefore,
                 false,
                 0,
                 0,
                 {},
                 {"9:00,abc,", "10:00,next,"},
                 {9 * kHour, 10 * kHour}},
        LoadCase{"CtrlZStartingARowLineEndsTheTable",
                 "ctrl_z_starts_row_line.ini",
                 "0",
                 kBefore,
                 false,
                 0,
                 0,
                 {},
                 {"9:00,a,", "10:00,b,"},
                 {9 * kHour, 10 * kHour}},
        // 50 are read as history; the 51st history line is read as the first row line.
        LoadCase{"HistoryCount60",
                 "history_count_60.ini",
                 "0",
                 kBefore,
                 false,
                 0,
                 50,
                 Numbered(1, 50),
                 {"h51,,", "h52,,", "h53,,", "h54,,", "h55,,", "h56,,", "h57,,", "h58,,", "h59,,", "h60,,", "9:00,a,"},
                 {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                  std::nullopt, std::nullopt, std::nullopt, 9 * kHour}},
        LoadCase{"NegativeHistoryCountKeepsTheHistory",
                 "history_count_negative.ini",
                 "0",
                 kBefore,
                 false,
                 0,
                 -3,
                 {},
                 {"9:00,a,"},
                 {9 * kHour}},
        // Every row reaches the table, so nothing is lost at the next save; the empty last row does not ring.
        LoadCase{"EmptyLineAfterTheLastRow",
                 "empty_line_after_last_row.ini",
                 "0",
                 kBefore,
                 false,
                 0,
                 0,
                 {},
                 {"9:00,a,", "10:00,b,", ",,"},
                 {9 * kHour, 10 * kHour, std::nullopt}},
        LoadCase{"BadRowKeepsTheRowsAfterIt",
                 "bad_row_in_the_middle.ini",
                 "0",
                 kBefore,
                 false,
                 0,
                 0,
                 {},
                 {"9:00,a,", "25:00,broken,", "10:00,b,"},
                 {9 * kHour, std::nullopt, 10 * kHour}},
        LoadCase{"NoRowLinesKeepsTheTable", "no_row_lines.ini", "30", kAfter, true, 30, 0, {}, {"1:00,previous,"}, {}},
        LoadCase{
            "FewerThanFourLines", "fewer_than_four_lines.ini", "45", kBefore, false, 45, 0, {}, {"1:00,previous,"}, {}},
        LoadCase{
            "EmptyTableAsWritten", "empty_table_as_written.ini", "0", kBefore, false, 0, 0, {}, {",,"}, {std::nullopt}},
        // The field keeps its text, but the offset counts: -30 before means 30 minutes after.
        LoadCase{"NegativeOffset", "offset_negative.ini", "99", kBefore, false, -30, 0, {}, {"12:00,,"}, {12 * kHour}},
        // "true" and "True " are not "True".
        LoadCase{
            "LettersAndWrongCase", "offset_letters.ini", "99", kAfter, false, 0, 0, {}, {"12:00,,"}, {12 * kHour}}),
    [](const testing::TestParamInfo<LoadCase> &info) { return info.param.name; });

// Missing lines count as lines without a valid value: no number keeps the offset text but gives 0
// minutes, no "True" gives After and no beep, and the history count becomes 0. The table stays
// because no row line replaces it.
TEST(LoadSettings, EmptyFileChangesOnlyTheFixedSettings)
{
    Settings state = PreviousState();
    const LoadResult result = readSettings("", state, TimeLocale{});
    EXPECT_EQ(state.offsetText, "99");
    EXPECT_EQ(result.offsetMinutes, 0);
    EXPECT_EQ(state.direction, OffsetDirection::After);
    EXPECT_FALSE(state.beepOnAlarm);
    EXPECT_EQ(state.historyCount, 0);
    EXPECT_EQ(RowTexts(state.table), std::vector<Bytes>{"1:00,previous,"});
    EXPECT_TRUE(result.loadedTimes.empty());
}

// Files the program writes, and hand-edited ones with bytes that are not valid Shift-JIS, come
// back byte for byte.
TEST(SaveSettings, LoadThenWriteGivesTheSameBytes)
{
    for (const char *name : {"written_by_the_program.ini", "invalid_shift_jis_comment.ini"}) {
        // A new state for each file, so that no history entry or row of the first can end up in
        // the bytes written for the second.
        Settings state;
        const std::string bytes = Fixture(name);
        readSettings(bytes, state, TimeLocale{});
        EXPECT_EQ(writeSettings(state), bytes) << name;
    }
}

TEST(SaveSettings, WritesTheDefaultsOfAFreshWindow)
{
    // The last line is the single empty row that a fresh table holds. Loading it back gives one
    // row without a time, as the case EmptyTableAsWritten shows.
    EXPECT_EQ(writeSettings(Settings{}), "0\r\nTrue\r\nFalse\r\n0\r\n,,\r\n");
}

TEST(SaveSettings, NegativeHistoryCountIsWrittenWithoutEntries)
{
    Settings state;
    // An entry is present to show that the writer goes by historyCount and not by the size of the
    // vector. The -3 itself is written unchanged, so the next load sees the same count.
    state.history = {"kept in memory"};
    state.historyCount = -3;
    EXPECT_EQ(writeSettings(state), "0\r\nTrue\r\nFalse\r\n-3\r\n,,\r\n");
}

}  // namespace
