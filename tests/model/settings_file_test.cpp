#include "settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Fixture(const std::string &name) { return ReadBytes(fs::path(BRANTEL_FIXTURES) / name); }

// What the window held before the load, so each case shows what a load leaves alone.
SettingsState PreviousState()
{
    SettingsState state;
    state.offsetText = "99";
    state.directionIndex = 0;
    state.beepChecked = true;
    state.history = {"old"};
    state.historyCount = 1;
    state.table.setRowText(1, "1:00,previous,");
    return state;
}

std::vector<Bytes> RowTexts(const ReminderTable &table)
{
    std::vector<Bytes> rows;
    for (int row = 1; row < table.rowCount(); ++row) rows.push_back(table.rowText(row));
    return rows;
}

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

struct LoadCase {
    const char *name;
    const char *fixture;
    Bytes offsetText;
    int directionIndex;
    bool beep;
    std::int32_t offsetMinutes;
    std::int32_t historyCount;
    std::vector<Bytes> history;  // the entries in use
    std::vector<Bytes> rows;
    std::vector<std::optional<std::int64_t>> loadedTimes;
};

class LoadSettings : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettings, AppliesTheFileByItsLineRules)
{
    const LoadCase &c = GetParam();
    SettingsState state = PreviousState();
    const LoadResult result = readSettings(Fixture(c.fixture), state, TimeLocale{});
    EXPECT_EQ(state.offsetText, c.offsetText);
    EXPECT_EQ(state.directionIndex, c.directionIndex);
    EXPECT_EQ(state.beepChecked, c.beep);
    EXPECT_EQ(result.beepOnAlarm, c.beep);
    EXPECT_EQ(result.offsetMinutes, c.offsetMinutes);
    EXPECT_EQ(state.historyCount, c.historyCount);
    const std::size_t inUse = static_cast<std::size_t>(std::max(c.historyCount, 0));
    ASSERT_GE(state.history.size(), inUse);
    EXPECT_EQ(std::vector<Bytes>(state.history.begin(), state.history.begin() + static_cast<long>(inUse)), c.history);
    EXPECT_EQ(RowTexts(state.table), c.rows);
    EXPECT_EQ(LoadedMilliseconds(result), c.loadedTimes);
}

const Bytes kTrain = "\x93\x64\x8E\xD4\x82\xCC\x8E\x9E\x8A\xD4";       // 電車の時間
const Bytes kLastTrain = "\x8F\x49\x93\x64\x82\xCC\x8E\x9E\x8A\xD4";   // 終電の時間
const Bytes kMeeting = "\x89\xEF\x8B\x63";                              // 会議

std::vector<Bytes> Numbered(int first, int last)
{
    std::vector<Bytes> entries;
    for (int i = first; i <= last; ++i) entries.push_back("h" + std::to_string(i));
    return entries;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoadSettings,
    testing::Values(
        LoadCase{"WrittenByTheProgram", "written_by_the_program.ini", "15", 0, false, 15, 2, {kTrain, kLastTrain},
                 {"07:30," + kTrain + ",60" + kSeconds, "23:10," + kLastTrain + "," + kInfinity},
                 {7 * kHour + 30 * 60'000, 23 * kHour + 10 * 60'000}},
        LoadCase{"LfOnlyLines", "lf_only_lines.ini", "5", 1, true, 5, 1, {kMeeting},
                 {"9:00," + kMeeting + ",30" + kSeconds, "18:00,\"a b\"," + kInfinity}, {9 * kHour, 18 * kHour}},
        LoadCase{"LoneCrIsDropped", "lone_cr_inside_line.ini", "10", 0, false, 10, 0, {},
                 {"9:00,xy,5" + kSeconds}, {9 * kHour}},
        LoadCase{"CtrlZCutsTheLine", "ctrl_z_mid_line.ini", "0", 0, false, 0, 0, {},
                 {"9:00,abc,", "10:00,next,"}, {9 * kHour, 10 * kHour}},
        LoadCase{"CtrlZStartingARowLineEndsTheTable", "ctrl_z_starts_row_line.ini", "0", 0, false, 0, 0, {},
                 {"9:00,a,", "10:00,b,"}, {9 * kHour, 10 * kHour}},
        // 50 are read as history; the 51st history line is read as the first row line.
        LoadCase{"HistoryCount60", "history_count_60.ini", "0", 0, false, 0, 50, Numbered(1, 50),
                 {"h51,,", "h52,,", "h53,,", "h54,,", "h55,,", "h56,,", "h57,,", "h58,,", "h59,,", "h60,,", "9:00,a,"},
                 {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                  std::nullopt, std::nullopt, std::nullopt, 9 * kHour}},
        LoadCase{"NegativeHistoryCountKeepsTheHistory", "history_count_negative.ini", "0", 0, false, 0, -3, {},
                 {"9:00,a,"}, {9 * kHour}},
        // Every row reaches the table, so nothing is lost at the next save; the empty last row does not ring.
        LoadCase{"EmptyLineAfterTheLastRow", "empty_line_after_last_row.ini", "0", 0, false, 0, 0, {},
                 {"9:00,a,", "10:00,b,", ",,"}, {9 * kHour, 10 * kHour, std::nullopt}},
        LoadCase{"BadRowKeepsTheRowsAfterIt", "bad_row_in_the_middle.ini", "0", 0, false, 0, 0, {},
                 {"9:00,a,", "25:00,broken,", "10:00,b,"}, {9 * kHour, std::nullopt, 10 * kHour}},
        LoadCase{"NoRowLinesKeepsTheTable", "no_row_lines.ini", "30", 1, true, 30, 0, {}, {"1:00,previous,"}, {}},
        LoadCase{"FewerThanFourLines", "fewer_than_four_lines.ini", "45", 0, false, 45, 0, {}, {"1:00,previous,"},
                 {}},
        LoadCase{"EmptyTableAsWritten", "empty_table_as_written.ini", "0", 0, false, 0, 0, {}, {",,"},
                 {std::nullopt}},
        // The field keeps its text, but the offset counts: -30 before means 30 minutes after.
        LoadCase{"NegativeOffset", "offset_negative.ini", "99", 0, false, -30, 0, {}, {"12:00,,"}, {12 * kHour}},
        // "true" and "True " are not "True".
        LoadCase{"LettersAndWrongCase", "offset_letters.ini", "99", 1, false, 0, 0, {}, {"12:00,,"}, {12 * kHour}}),
    [](const testing::TestParamInfo<LoadCase> &info) { return info.param.name; });

TEST(LoadSettings, EmptyFileChangesOnlyTheFixedSettings)
{
    SettingsState state = PreviousState();
    const LoadResult result = readSettings("", state, TimeLocale{});
    EXPECT_EQ(state.offsetText, "99");
    EXPECT_EQ(result.offsetMinutes, 0);
    EXPECT_EQ(state.directionIndex, 1);
    EXPECT_FALSE(state.beepChecked);
    EXPECT_EQ(state.historyCount, 0);
    EXPECT_EQ(RowTexts(state.table), std::vector<Bytes>{"1:00,previous,"});
    EXPECT_TRUE(result.loadedTimes.empty());
}

// Files the program writes, and hand-edited ones with bytes that are not valid Shift-JIS, come
// back byte for byte.
TEST(SaveSettings, LoadThenWriteGivesTheSameBytes)
{
    for (const char *name : {"written_by_the_program.ini", "invalid_shift_jis_comment.ini"}) {
        SettingsState state;
        const std::string bytes = Fixture(name);
        readSettings(bytes, state, TimeLocale{});
        EXPECT_EQ(writeSettings(state), bytes) << name;
    }
}

TEST(SaveSettings, WritesTheDefaultsOfAFreshWindow)
{
    EXPECT_EQ(writeSettings(SettingsState{}), "0\r\nTrue\r\nFalse\r\n0\r\n,,\r\n");
}

TEST(SaveSettings, NegativeHistoryCountIsWrittenWithoutEntries)
{
    SettingsState state;
    state.history = {"kept in memory"};
    state.historyCount = -3;
    EXPECT_EQ(writeSettings(state), "0\r\nTrue\r\nFalse\r\n-3\r\n,,\r\n");
}

class SettingsFileOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brantel-settings-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        path_ = folder_ / "Timer.ini";
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
        return names;
    }

    fs::path folder_;
    fs::path path_;
};

TEST_F(SettingsFileOnDisk, SaveThenLoadGivesBackEverything)
{
    SettingsState saved;
    readSettings(Fixture("written_by_the_program.ini"), saved, TimeLocale{});
    saved.offsetText = "$1E";
    saved.beepChecked = true;
    saveSettingsFile(path_, saved);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Timer.ini"}) << "no temporary file is left";

    SettingsState loaded;
    const LoadResult result = loadSettingsFile(path_, loaded, TimeLocale{});
    EXPECT_EQ(loaded.offsetText, "$1E");
    EXPECT_EQ(result.offsetMinutes, 30);
    EXPECT_TRUE(result.beepOnAlarm);
    EXPECT_EQ(loaded.directionIndex, saved.directionIndex);
    EXPECT_EQ(loaded.historyCount, saved.historyCount);
    EXPECT_EQ(loaded.history, saved.history);
    EXPECT_EQ(RowTexts(loaded.table), RowTexts(saved.table));
}

TEST_F(SettingsFileOnDisk, SaveReplacesTheFileAndKeepsItsPermissionBits)
{
    WriteBytes(path_, "old content\r\n");
    ::chmod(path_.c_str(), 0600);
    saveSettingsFile(path_, SettingsState{});
    EXPECT_EQ(ReadBytes(path_), "0\r\nTrue\r\nFalse\r\n0\r\n,,\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(SettingsFileOnDisk, SaveThroughASymbolicLinkWritesTheLinkedFile)
{
    const fs::path real = folder_ / "real.ini";
    WriteBytes(real, "old\r\n");
    fs::create_symlink(real, path_);
    saveSettingsFile(path_, SettingsState{});
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(ReadBytes(real), "0\r\nTrue\r\nFalse\r\n0\r\n,,\r\n");
}

TEST_F(SettingsFileOnDisk, LoadOfAMissingFileOrAFolderReports103AndChangesNothing)
{
    for (bool folder : {false, true}) {
        if (folder) fs::create_directory(path_);
        SettingsState state = PreviousState();
        try {
            loadSettingsFile(path_, state, TimeLocale{});
            ADD_FAILURE() << "no failure reported";
        } catch (const FileError &error) {
            EXPECT_EQ(error.code(), 103);
            EXPECT_EQ(error.message(), "I/O \x83\x47\x83\x89\x81\x5B (103)");  // I/O エラー (103)
        }
        EXPECT_EQ(state.offsetText, "99");
        EXPECT_EQ(RowTexts(state.table), std::vector<Bytes>{"1:00,previous,"});
    }
}

TEST_F(SettingsFileOnDisk, SaveOntoAFolderReports103)
{
    fs::create_directory(path_);
    try {
        saveSettingsFile(path_, SettingsState{});
        FAIL() << "no failure reported";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), 103);
    }
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Timer.ini"});
}

struct ReportCase {
    int code;
    Bytes message;
};

class FailureReport : public testing::TestWithParam<ReportCase> {};

TEST_P(FailureReport, HasTheTextOfItsCode)
{
    EXPECT_EQ(FileError(GetParam().code).message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FailureReport,
    testing::Values(
        ReportCase{2, "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
        ReportCase{5, "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xD6\x82\xCC\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xAA\x8B\x91"
                      "\x94\xDB\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD"},
        ReportCase{101, "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5\x82\xB7"},
        ReportCase{103, "I/O \x83\x47\x83\x89\x81\x5B (103)"}, ReportCase{42, "I/O \x83\x47\x83\x89\x81\x5B (42)"}));

TEST(FailureReport, SystemErrorsMapOntoTheCodes)
{
    EXPECT_EQ(FileError::codeForSystemError(ENOENT), 2);
    EXPECT_EQ(FileError::codeForSystemError(ENOTDIR), 3);
    EXPECT_EQ(FileError::codeForSystemError(EMFILE), 4);
    EXPECT_EQ(FileError::codeForSystemError(EACCES), 5);
    EXPECT_EQ(FileError::codeForSystemError(ENOSPC), 101);
    EXPECT_EQ(FileError::codeForSystemError(EIO), EIO);
}

}  // namespace
