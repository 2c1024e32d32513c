// The store in front of the program's files: which file it reads and writes, and that it holds
// settings only where Timer.ini is a regular file. The load's and the save's own failures are
// tested with settings_file.
#include "settings_store.h"

#include <gtest/gtest.h>

#include "file_error.h"
#include "scratch_folder.h"

namespace {

class SettingsStoreOnDisk : public ScratchFolderTest {
protected:
    SettingsStore store() const { return SettingsStore(folder_.string() + "/"); }
};

TEST_F(SettingsStoreOnDisk, SavesTimerIniInItsFolderAndLoadsItBack)
{
    EXPECT_EQ(store().pathOf(SettingsStore::kTimerIni), timerIni().string());
    EXPECT_FALSE(store().holdsSettings());
    Settings saved;
    saved.offsetText = "15";
    saved.table.setRowText(1, "07:30,tea,60\x95\x62");
    store().save(saved);
    EXPECT_TRUE(store().holdsSettings());
    EXPECT_EQ(ReadBytes(timerIni()), writeSettings(saved));
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});

    Settings loaded;
    const LoadResult load = store().load(loaded, TimeLocale());
    EXPECT_EQ(load.offsetMinutes, 15);
    EXPECT_EQ(loaded.table.rowText(1), saved.table.rowText(1));
}

TEST_F(SettingsStoreOnDisk, HoldsNoSettingsWhereTimerIniIsNoRegularFile)
{
    fs::create_directory(timerIni());
    EXPECT_FALSE(store().holdsSettings());
    Settings settings;
    try {
        store().load(settings, TimeLocale());
        ADD_FAILURE() << "a folder read as Timer.ini";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), 103);
    }
}

}  // namespace
