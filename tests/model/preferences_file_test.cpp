// The program's own file on disk: a missing file, a file that cannot be read, and a save that
// cannot replace the file.
#include "preferences_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "scratch_folder.h"

namespace {

class PreferencesFileOnDisk : public ScratchFolderTest {
protected:
    fs::path conf() const { return folder_ / "brantel.conf"; }
};

TEST_F(PreferencesFileOnDisk, NoFileGivesTheDefaultsAndNothingIsWrittenUntilAChange)
{
    PreferencesFile file(conf());
    file.load();
    EXPECT_EQ(file.preferences(), Preferences());
    file.save(Preferences());
    EXPECT_FALSE(fs::exists(conf()));
    Preferences changed;
    changed.sound = AlarmSound::Alarm;
    file.save(changed);
    EXPECT_EQ(ReadBytes(conf()), "brantel.conf 1\nsound=alarm\n");
    EXPECT_EQ(file.preferences(), changed);

    PreferencesFile again(conf());
    again.load();
    EXPECT_EQ(again.preferences(), changed);
}

TEST_F(PreferencesFileOnDisk, ASaveKeepsTheLinesItDoesNotKnow)
{
    WriteBytes(conf(), "brantel.conf 3\nnew-thing=1\nvolume=20\n");
    PreferencesFile file(conf());
    file.load();
    Preferences changed = file.preferences();
    changed.volume = 80;
    file.save(changed);
    EXPECT_EQ(ReadBytes(conf()), "brantel.conf 3\nnew-thing=1\nvolume=80\n");
}

TEST_F(PreferencesFileOnDisk, AFileThatIsNoRegularFileIsReportedAndNeverReplaced)
{
    fs::create_directory(conf());
    PreferencesFile file(conf());
    try {
        file.load();
        ADD_FAILURE() << "no failure reported";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), 103);
    }
    EXPECT_EQ(file.preferences(), Preferences());
    Preferences changed;
    changed.volume = 1;
    EXPECT_THROW(file.save(changed), FileError);
    EXPECT_TRUE(fs::is_directory(conf()));
}

TEST_F(PreferencesFileOnDisk, AFifoIsNeitherWaitedForNorReplaced)
{
    // A rename would replace it: only the refusal after the failed load keeps it.
    ASSERT_EQ(::mkfifo(conf().c_str(), 0600), 0);
    PreferencesFile file(conf());
    EXPECT_THROW(file.load(), FileError);
    Preferences changed;
    changed.volume = 1;
    EXPECT_THROW(file.save(changed), FileError);
    EXPECT_TRUE(fs::is_fifo(conf()));
}

TEST_F(PreferencesFileOnDisk, AReadErrorPartWayFailsTheWholeLoad)
{
    // A regular file whose first read fails (EIO): what little was read must not count, or the next
    // save would lose the rest of the file.
    PreferencesFile file("/proc/self/mem");
    try {
        file.load();
        ADD_FAILURE() << "no failure reported";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), 103);
    }
    EXPECT_EQ(file.preferences(), Preferences());
}

TEST_F(PreferencesFileOnDisk, AFailedSaveLeavesTheOldFileAndWhatWasLoaded)
{
    WriteBytes(conf(), "volume=20\n");
    PreferencesFile file(conf());
    file.load();
    const std::string why = makeImmutable(conf());
    if (!why.empty()) GTEST_SKIP() << why;
    Preferences changed = file.preferences();
    changed.volume = 80;
    EXPECT_THROW(file.save(changed), FileError);
    EXPECT_EQ(ReadBytes(conf()), "volume=20\n");
    EXPECT_EQ(file.preferences().volume, 20);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"brantel.conf"});
}

}  // namespace
