// Timer.ini on disk: the load reads the file and the save replaces it, with the failures that
// each reports. The format and the replacement's steps have tests of their own.
#include "settings_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "scratch_folder.h"

namespace {

const Bytes kNotOpenReport = "I/O \x83\x47\x83\x89\x81\x5B (103)";  // I/O エラー (103)
const std::string kOldFile = "15\r\nTrue\r\nFalse\r\n0\r\n07:30,old,60\x95\x62\r\n";

std::vector<Bytes> RowTexts(const ReminderTable &table)
{
    std::vector<Bytes> rows;
    for (int row = 1; row < table.rowCount(); ++row) rows.push_back(table.rowText(row));
    return rows;
}

// What the window held before the load, so each case shows what a failed load leaves alone.
Settings PreviousState()
{
    Settings state;
    state.offsetText = "99";
    state.table.setRowText(1, "1:00,previous,");
    return state;
}

class SettingsFileOnDisk : public ScratchFolderTest {
protected:
    // Loads Timer.ini into PreviousState() and expects 103 with the state unchanged.
    void expectLoadReports103()
    {
        Settings state = PreviousState();
        try {
            loadSettingsFile(timerIni(), state, TimeLocale{});
            ADD_FAILURE() << "no failure reported";
        } catch (const FileError &error) {
            EXPECT_EQ(error.code(), 103);
            EXPECT_EQ(error.message(), kNotOpenReport);
        }
        EXPECT_EQ(state.offsetText, "99");
        EXPECT_EQ(RowTexts(state.table), std::vector<Bytes>{"1:00,previous,"});
    }
};

TEST_F(SettingsFileOnDisk, SaveWritesTheFormatsBytesAndLoadGivesBackEverything)
{
    WriteBytes(timerIni(), kOldFile);
    Settings saved;
    saved.offsetText = "$1E";
    saved.direction = OffsetDirection::After;
    saved.beepOnAlarm = true;
    saved.history = {"a", "b"};
    saved.historyCount = 2;
    saved.table.setRowText(1, "07:30,a,60\x95\x62");
    saved.table.setRowCount(3);
    saved.table.setRowText(2, "23:10,\"b c\",\x81\x87");

    saveSettingsFile(timerIni(), saved);
    EXPECT_EQ(ReadBytes(timerIni()), writeSettings(saved));
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"}) << "no temporary file is left";

    Settings loaded;
    const LoadResult result = loadSettingsFile(timerIni(), loaded, TimeLocale{});
    EXPECT_EQ(loaded.offsetText, "$1E");
    EXPECT_EQ(result.offsetMinutes, 30);
    EXPECT_TRUE(result.beepOnAlarm);
    EXPECT_EQ(loaded.direction, OffsetDirection::After);
    EXPECT_EQ(loaded.historyCount, 2);
    EXPECT_EQ(loaded.history, saved.history);
    EXPECT_EQ(RowTexts(loaded.table), RowTexts(saved.table));
    EXPECT_EQ(result.loadedTimes.size(), 2u);
}

TEST_F(SettingsFileOnDisk, LoadOfAMissingFileOrAFolderReports103AndChangesNothing)
{
    expectLoadReports103();
    ASSERT_TRUE(fs::create_directory(timerIni()));
    expectLoadReports103();
}

// A FIFO would block the reload until some other program wrote to it.
TEST_F(SettingsFileOnDisk, LoadOfAFifoReports103WithoutWaiting)
{
    ASSERT_EQ(::mkfifo(timerIni().c_str(), 0644), 0) << std::strerror(errno);
    EXPECT_EQ(runInChild([] { return true; },
                         [&] {
                             Settings state;
                             loadSettingsFile(timerIni(), state, TimeLocale{});
                         }),
              103);
    EXPECT_TRUE(fs::is_fifo(timerIni()));
}

// The null device reads as an empty file, which would wipe the settings the window holds.
TEST_F(SettingsFileOnDisk, LoadOfADeviceReports103AndChangesNothing)
{
    if (::mknod(timerIni().c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
    expectLoadReports103();
}

// The replacement's failures reach the caller of the save as they are.
TEST_F(SettingsFileOnDisk, SaveThatCannotReplaceTheFileReports103AndKeepsIt)
{
    WriteBytes(timerIni(), kOldFile);
    if (const std::string reason = makeImmutable(timerIni()); !reason.empty()) GTEST_SKIP() << reason;
    try {
        saveSettingsFile(timerIni(), Settings{});
        FAIL() << "no failure reported";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), 103);
        EXPECT_EQ(error.message(), kNotOpenReport);
    }
    EXPECT_EQ(ReadBytes(timerIni()), kOldFile);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

}  // namespace
