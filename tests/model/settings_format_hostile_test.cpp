// Timer.ini files that no Apply writes but that a user, another program or a broken disk may
// leave: huge lines, huge tables, random bytes, cut-off quotes, NUL bytes, extreme history
// counts. The load must not crash, must give what the line rules say, and an Apply right after
// must keep everything it loaded. The data is made in memory so the tests stay quick.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "settings_format.h"

namespace {

const Bytes kSeconds = "\x95\x62";        // 秒
const Bytes kTrain = "\x93\x64\x8e\xd4";  // 電車
const Bytes kDen = "\x93\x64";            // 電

const std::string kFixedLines = "15\r\nTrue\r\nFalse\r\n0\r\n";

std::vector<Bytes> CellsOf(const ReminderTable &table, int row)
{
    return {table.cell(row, 0), table.cell(row, 1), table.cell(row, 2)};
}

// An Apply straight after the load must write a file that loads to the same state and writes
// back to the same bytes.
void ExpectSaveKeepsWhatWasLoaded(const Settings &loaded)
{
    const std::string saved = writeSettings(loaded);
    Settings reloaded;
    readSettings(saved, reloaded, TimeLocale{});
    EXPECT_EQ(reloaded.offsetText, loaded.offsetText);
    EXPECT_EQ(reloaded.direction, loaded.direction);
    EXPECT_EQ(reloaded.beepOnAlarm, loaded.beepOnAlarm);
    ASSERT_EQ(reloaded.historyCount, loaded.historyCount);
    for (int i = 0; i < loaded.historyCount; ++i)
        EXPECT_EQ(reloaded.history.at(static_cast<std::size_t>(i)), loaded.history.at(static_cast<std::size_t>(i)));
    ASSERT_EQ(reloaded.table.rowCount(), loaded.table.rowCount());
    for (int row = 1; row < loaded.table.rowCount(); ++row)
        ASSERT_EQ(CellsOf(reloaded.table, row), CellsOf(loaded.table, row)) << "row " << row;
    EXPECT_TRUE(writeSettings(reloaded) == saved);
}

// 100 MB in one line: a comment no one would type, but a file that a broken program may leave.
// EXPECT_TRUE on the comparisons, since a failure message would print 100 MB.
TEST(HostileSettingsFile, HundredMegabyteRowLineLoadsAndSavesWhole)
{
    // Spaces, commas and quotes make the writer quote the field and double its quotes.
    const Bytes unit = kTrain + " ,\"\"x";
    const Bytes escapedUnit = kTrain + " ,\"\"\"\"x";
    const std::size_t units = (100u << 20) / unit.size();
    std::string comment;
    comment.reserve(units * unit.size());
    std::string file;
    file.reserve(units * escapedUnit.size() + 64);
    file += kFixedLines + "12:00,\"";
    for (std::size_t i = 0; i < units; ++i) {
        comment += unit;
        file += escapedUnit;
    }
    file += "\",60" + kSeconds + "\r\n";

    Settings state;
    const LoadResult result = readSettings(file, state, TimeLocale{});

    ASSERT_EQ(state.table.rowCount(), 2);
    EXPECT_EQ(state.table.cell(1, ReminderTable::TimeCell), "12:00");
    EXPECT_TRUE(state.table.cell(1, ReminderTable::CommentCell) == comment);
    EXPECT_EQ(state.table.cell(1, ReminderTable::DurationCell), "60" + kSeconds);
    ASSERT_EQ(result.loadedTimes.size(), 1u);
    EXPECT_EQ(result.loadedTimes[0], 0.5);
    EXPECT_TRUE(writeSettings(state) == file);
}

TEST(HostileSettingsFile, HundredMegabyteFirstLineIsNoOffset)
{
    const std::string file(100u << 20, '9');

    Settings state;
    state.offsetText = "20";
    const LoadResult result = readSettings(file, state, TimeLocale{});

    EXPECT_EQ(state.offsetText, "20");
    EXPECT_EQ(result.offsetMinutes, 0);
    EXPECT_EQ(state.direction, OffsetDirection::After);
    EXPECT_EQ(state.historyCount, 0);
    EXPECT_TRUE(result.loadedTimes.empty());
}

TEST(HostileSettingsFile, MillionRowLinesAllLoadAndSaveBack)
{
    constexpr int kRows = 1'000'000;
    std::string file = kFixedLines;
    file.reserve(kRows * 24u);
    auto timeOf = [](int i) { return (static_cast<std::int64_t>(i) * 86'399 % 86'400) * 1000; };
    for (int i = 0; i < kRows; ++i) {
        const std::int64_t seconds = timeOf(i) / 1000;
        char line[64];
        std::snprintf(line, sizeof line, "%lld:%02lld:%02lld,r%d,%d", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60), i, i % 100 + 1);
        file += line + kSeconds + "\r\n";
    }

    Settings state;
    const LoadResult result = readSettings(file, state, TimeLocale{});

    ASSERT_EQ(state.table.rowCount(), kRows + 1);
    ASSERT_EQ(result.loadedTimes.size(), static_cast<std::size_t>(kRows));
    for (int i : {0, 1, 4'999, 500'000, kRows - 1}) {
        EXPECT_EQ(state.table.cell(i + 1, ReminderTable::CommentCell), "r" + std::to_string(i));
        ASSERT_TRUE(result.loadedTimes[static_cast<std::size_t>(i)].has_value()) << "row " << i + 1;
        EXPECT_EQ(timeOfDayToMilliseconds(*result.loadedTimes[static_cast<std::size_t>(i)]), timeOf(i));
    }
    EXPECT_TRUE(writeSettings(state) == file);
}

// Random bytes, and random lines made of the bytes the reader treats specially, so that the
// line rules and the row text are hit hard. The generator starts from fixed values, so every run
// sees the same files.
TEST(HostileSettingsFile, RandomBytesLoadAndSaveBackUnchanged)
{
    using namespace std::string_literals;
    const std::string special = "\r\n\x1A\",  \x00\x81\x95\x62:0123456789True$-"s;
    std::mt19937 random(20261215u);
    for (int round = 0; round < 400; ++round) {
        const bool fromSpecial = round % 2 == 1;
        std::string file(std::uniform_int_distribution<std::size_t>(0, 4096)(random), '\0');
        for (char &c : file)
            c = fromSpecial ? special[std::uniform_int_distribution<std::size_t>(0, special.size() - 1)(random)]
                            : static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));

        Settings state;
        const LoadResult result = readSettings(file, state, TimeLocale{});
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_LE(state.historyCount, kHistoryCapacity);
        EXPECT_TRUE(result.loadedTimes.empty() ||
                    result.loadedTimes.size() == static_cast<std::size_t>(state.table.rowCount() - 1));
        ExpectSaveKeepsWhatWasLoaded(state);
        if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
}

// A file cut off inside a quoted field (a copy interrupted, a disk full under another editor).
struct CutQuoteCase {
    const char *name;
    std::string lastLine;
    std::vector<Bytes> cells;
    bool timeParses;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CutQuoteCase &c, std::ostream *out) { *out << c.name; }

class CutQuoteTest : public ::testing::TestWithParam<CutQuoteCase> {};

TEST_P(CutQuoteTest, FieldRunsToTheEndLessItsLastCharacter)
{
    const CutQuoteCase &c = GetParam();
    Settings state;
    const LoadResult result = readSettings(kFixedLines + "7:00,a,1" + kSeconds + "\r\n" + c.lastLine, state,
                                           TimeLocale{});

    ASSERT_EQ(state.table.rowCount(), 3);
    EXPECT_EQ(CellsOf(state.table, 2), c.cells);
    ASSERT_EQ(result.loadedTimes.size(), 2u);
    EXPECT_TRUE(result.loadedTimes[0].has_value());
    EXPECT_EQ(result.loadedTimes[1].has_value(), c.timeParses);
    ExpectSaveKeepsWhatWasLoaded(state);
}

INSTANTIATE_TEST_SUITE_P(
    HostileSettingsFile, CutQuoteTest,
    ::testing::Values(CutQuoteCase{"comment_at_end_of_file", "12:00,\"abc", {"12:00", "ab", ""}, true},
                      CutQuoteCase{"comment_before_line_end", "12:00,\"abc\r\n", {"12:00", "ab", ""}, true},
                      CutQuoteCase{"double_byte_last", "12:00,\"" + kTrain, {"12:00", kDen, ""}, true},
                      CutQuoteCase{"quote_alone", "12:00,\"", {"12:00", "", ""}, true},
                      CutQuoteCase{"time_field", "\"12:00", {"12:0", "", ""}, true},
                      CutQuoteCase{"time_field_cut_short", "\"1", {"", "", ""}, false},
                      CutQuoteCase{"duration_field", "12:00,a,\"60" + kSeconds, {"12:00", "a", "60"}, true}),
    [](const auto &info) { return std::string(info.param.name); });

// NUL bytes: the line rules do not stop at them, a quoted field keeps them, and outside quotes
// a NUL ends the row text as it ends a C string.
TEST(HostileSettingsFile, NulBytesAreKeptOrEndTheRowText)
{
    using namespace std::string_literals;
    const std::string file = "1\0"s
                             "5\r\nTrue\0\r\nTrue\r\n2\r\nh\0i\r\n\0\r\n"
                             "12:00,\"a\0b\",60\r\n"
                             "13:00,a\0b,60\r\n"
                             "\0 14:00,x,1\r\n"s;

    Settings state;
    state.offsetText = "20";
    const LoadResult result = readSettings(file, state, TimeLocale{});

    EXPECT_EQ(state.offsetText, "20");
    EXPECT_EQ(result.offsetMinutes, 0);
    EXPECT_EQ(state.direction, OffsetDirection::After);
    EXPECT_TRUE(state.beepOnAlarm);
    ASSERT_EQ(state.historyCount, 2);
    EXPECT_EQ(state.history[0], "h\0i"s);
    EXPECT_EQ(state.history[1], "\0"s);
    ASSERT_EQ(state.table.rowCount(), 4);
    EXPECT_EQ(CellsOf(state.table, 1), (std::vector<Bytes>{"12:00", "a\0b"s, "60"}));
    EXPECT_EQ(CellsOf(state.table, 2), (std::vector<Bytes>{"13:00", "a", ""}));
    EXPECT_EQ(CellsOf(state.table, 3), (std::vector<Bytes>{"", "", ""}));
    ASSERT_EQ(result.loadedTimes.size(), 3u);
    EXPECT_EQ(result.loadedTimes[0], 0.5);
    EXPECT_FALSE(result.loadedTimes[2].has_value());
    ExpectSaveKeepsWhatWasLoaded(state);
    // The quoted NUL goes back quoted, the history's NULs go back as they were.
    EXPECT_NE(writeSettings(state).find("h\0i\r\n\0\r\n12:00,\"a\0b\",60\r\n"s), std::string::npos);
}

TEST(HostileSettingsFile, MegabyteOfNulBytesIsOneEmptyLine)
{
    Settings state;
    const LoadResult result = readSettings(std::string(1u << 20, '\0'), state, TimeLocale{});

    EXPECT_EQ(state.historyCount, 0);
    EXPECT_TRUE(result.loadedTimes.empty());
    ExpectSaveKeepsWhatWasLoaded(state);
}

// History counts at and beyond the ends of the 32-bit range.
struct HistoryCountCase {
    const char *name;
    const char *line;
    std::int32_t count;     // the history count after the load
    const char *savedLine;  // line 4 as the next Apply writes it
};

void PrintTo(const HistoryCountCase &c, std::ostream *out) { *out << c.name; }

class HistoryCountTest : public ::testing::TestWithParam<HistoryCountCase> {};

TEST_P(HistoryCountTest, CountIsCappedOrKeptAndRowsFollow)
{
    const HistoryCountCase &c = GetParam();
    std::string file = "0\r\nTrue\r\nFalse\r\n" + std::string(c.line) + "\r\n";
    for (int i = 0; i < 60; ++i) file += "c" + std::to_string(i) + "\r\n";

    Settings state;
    const LoadResult result = readSettings(file, state, TimeLocale{});

    EXPECT_EQ(state.historyCount, c.count);
    const int historyLines = std::max(c.count, 0);
    EXPECT_EQ(state.history.size(), static_cast<std::size_t>(historyLines));
    if (historyLines > 0) {
        EXPECT_EQ(state.history.back(), "c" + std::to_string(historyLines - 1));
    }
    // Every line after the history is a row.
    ASSERT_EQ(result.loadedTimes.size(), static_cast<std::size_t>(60 - historyLines));
    EXPECT_EQ(state.table.cell(1, ReminderTable::TimeCell), "c" + std::to_string(historyLines));
    const std::string saved = writeSettings(state);
    EXPECT_EQ(saved.substr(0, saved.find("\r\n", 16)), "0\r\nTrue\r\nFalse\r\n" + std::string(c.savedLine));
    ExpectSaveKeepsWhatWasLoaded(state);
}

INSTANTIATE_TEST_SUITE_P(HostileSettingsFile, HistoryCountTest,
                         ::testing::Values(HistoryCountCase{"largest", "2147483647", kHistoryCapacity, "50"},
                                           HistoryCountCase{"largest_in_hex", "$7FFFFFFF", kHistoryCapacity, "50"},
                                           HistoryCountCase{"smallest", "-2147483648", INT32_MIN, "-2147483648"},
                                           HistoryCountCase{"smallest_in_hex", "$80000000", INT32_MIN, "-2147483648"},
                                           HistoryCountCase{"above_largest", "2147483648", 0, "0"},
                                           HistoryCountCase{"below_smallest", "-2147483649", 0, "0"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
