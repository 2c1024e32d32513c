// The store in front of the program's files: which files it reads and writes, that it holds
// settings only where Timer.ini is a regular file, and the reminders' rules beside Timer.ini: kept
// by identity through a save and a load, never in Timer.ini's bytes, no file while no reminder has
// a rule, what it cannot read told and kept; brantel.conf beside them, its own file. The load's and
// the save's own failures are tested with settings_file, day_rules_file and preferences_file.
#include "settings_store.h"

#include <gtest/gtest.h>

#include "day_rule_makers.h"
#include "file_error.h"
#include "scratch_folder.h"
#include "settings_edits.h"

namespace {

const CalendarDate kToday = CalendarDate::fromYmd(2027, 1, 8);  // a Friday

DayRule WorkingDays()
{
    return Weekly(kEveryWeekday & ~weekdayBit(Weekday::Saturday) & ~weekdayBit(Weekday::Sunday), true);
}

class SettingsStoreOnDisk : public ScratchFolderTest {
protected:
    SettingsStore store() const { return SettingsStore(folder_.string() + "/"); }
    fs::path dayRules() const { return folder_ / "DayRules.txt"; }
    Settings loaded(const ReminderTable &previous = ReminderTable(), LoadResult *result = nullptr) const
    {
        Settings settings;
        LoadResult load = store().load(settings, TimeLocale(), previous);
        if (result) *result = load;
        return settings;
    }
};

TEST_F(SettingsStoreOnDisk, SavesTimerIniInItsFolderAndLoadsItBack)
{
    EXPECT_EQ(store().pathOf(SettingsStore::kTimerIni), timerIni().string());
    EXPECT_FALSE(store().holdsSettings());
    Settings saved;
    saved.offsetText = "15";
    saved.table.setRowText(1, "07:30,tea,60\x95\x62");
    store().save(saved, kToday);
    EXPECT_TRUE(store().holdsSettings());
    EXPECT_EQ(ReadBytes(timerIni()), writeSettings(saved));
    // No reminder has a rule: no rules file.
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});

    Settings loaded;
    const LoadResult load = store().load(loaded, TimeLocale(), ReminderTable());
    EXPECT_EQ(load.offsetMinutes, 15);
    EXPECT_EQ(loaded.table.rowText(1), saved.table.rowText(1));
    EXPECT_FALSE(loaded.days.anyRule());
    EXPECT_TRUE(load.notices.empty());
}

TEST_F(SettingsStoreOnDisk, HoldsNoSettingsWhereTimerIniIsNoRegularFile)
{
    fs::create_directory(timerIni());
    EXPECT_FALSE(store().holdsSettings());
    Settings settings;
    try {
        store().load(settings, TimeLocale(), ReminderTable());
        ADD_FAILURE() << "a folder read as Timer.ini";
    } catch (const FileError &error) {
        EXPECT_EQ(error.code(), 103);
    }
}

// Two twin rows and a third: the rule of the second twin comes back to that reminder, by its
// identity, and Timer.ini holds the very bytes it holds without any rule.
TEST_F(SettingsStoreOnDisk, RulesComeBackToTheirRemindersAndLeaveTimerIniAlone)
{
    Settings saved;
    saved.table.setRowCount(4);
    saved.table.setRowText(1, "9:05,\x89\xEF\x8B\x63,10");
    saved.table.setRowText(2, "9:05,\x89\xEF\x8B\x63,10");
    saved.table.setRowText(3, "17:30,x,60");
    saved.days.setRule(saved.table.idAt(2), WorkingDays());
    store().save(saved, kToday);
    EXPECT_EQ(ReadBytes(timerIni()), writeSettings(saved));
    EXPECT_EQ(Entries(folder_), (std::set<std::string>{"DayRules.txt", "Timer.ini"}));

    const Settings first = loaded(saved.table);
    EXPECT_EQ(first.table.idAt(2), saved.table.idAt(2));
    EXPECT_EQ(first.days.ruleOf(first.table.idAt(2)), WorkingDays());
    EXPECT_TRUE(first.days.ruleOf(first.table.idAt(1)).isEveryDay());
    EXPECT_TRUE(first.days.ruleOf(first.table.idAt(3)).isEveryDay());
    // A start: new identities, the same rows keep the same rules.
    const Settings fresh = loaded();
    EXPECT_EQ(fresh.days.ruleOf(fresh.table.idAt(2)), WorkingDays());
    EXPECT_EQ(fresh.days.rules().size(), 1u);
}

// An edit changes the row's text: the rule goes with the reminder. A delete takes it away, and the
// file with it once no rule is left.
TEST_F(SettingsStoreOnDisk, EditedRowKeepsItsRuleAndDeletedRowsRuleIsDropped)
{
    Settings saved;
    saved.table.setRowText(1, "9:05,a,10");
    saved.days.setRule(saved.table.idAt(1), WorkingDays());
    store().save(saved, kToday);

    SettingsEdits edits(loaded());
    const ReminderId reminder = edits.settings().table.idAt(1);
    const auto session = edits.openEdit(reminder);
    ASSERT_TRUE(session);
    ReminderEntry entry;
    entry.accepted = true;
    entry.timeText = "10:15";
    entry.timeChanged = true;
    entry.rule = session->rule;
    edits.finishEdit(*session, entry, TimeLocale());
    store().save(edits.settings(), kToday);
    const Settings edited = loaded();
    EXPECT_EQ(edited.table.rowText(1), "10:15,a,10");
    EXPECT_EQ(edited.days.ruleOf(edited.table.idAt(1)), WorkingDays());

    SettingsEdits deleting(edited);
    deleting.setCurrentRow(1);
    deleting.deleteCurrentReminder();
    store().save(deleting.settings(), kToday);
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"Timer.ini"});
}

// A skip whose day is before today is spent: it is not written again.
TEST_F(SettingsStoreOnDisk, SpentSkipIsNotWritten)
{
    Settings saved;
    saved.table.setRowText(1, "9:05,a,10");
    DayRule rule = WorkingDays();
    rule.setSkippedDay(kToday.plusDays(-1));
    saved.days.setRule(saved.table.idAt(1), rule);
    store().save(saved, kToday);
    const Settings back = loaded();
    EXPECT_EQ(back.days.ruleOf(back.table.idAt(1)), WorkingDays());
}

// Unreadable lines of either file are told with the file's name and the line's number, the rest
// still counts, and the rules file's lines are written back at the next save.
TEST_F(SettingsStoreOnDisk, UnreadableLinesAreToldAndKept)
{
    WriteBytes(timerIni(), "0\r\n0\r\n0\r\n0\r\n9:05,a,10\r\n");
    const std::string badLine = "9:05,a,10 1 days=funday";
    WriteBytes(dayRules(), "brantel-day-rules 1\n9:05,a,10 1 off\n" + badLine + "\n");
    WriteBytes(folder_ / "DaysOff.txt", "2027-01-11\nnot a date\n");
    LoadResult result;
    Settings settings = loaded(ReminderTable(), &result);
    std::vector<Bytes> told;
    for (const LoadResult::Notice &notice : result.notices) told.push_back(notice.text);
    EXPECT_EQ(result.notices[0].what, "DayRules.txt\n" + badLine);
    EXPECT_EQ(told, (std::vector<Bytes>{
                        "DayRules.txt \x82\xcc 3 \x8d\x73\x96\xda\x82\xf0\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82"
                        "\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42",
                        "DaysOff.txt \x82\xcc 2 \x8d\x73\x96\xda\x82\xf0\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82"
                        "\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42",
                    }));
    EXPECT_TRUE(settings.days.ruleOf(settings.table.idAt(1)).isOff());
    EXPECT_TRUE(settings.days.daysOff.contains(CalendarDate::fromYmd(2027, 1, 11)));
    // The user turns the reminder on again: its rule goes, the unreadable line stays.
    settings.days.setRule(settings.table.idAt(1), DayRule());
    store().save(settings, kToday);
    EXPECT_NE(ReadBytes(dayRules()).find(badLine + "\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(dayRules()).find(" off"), std::string::npos);
}

// A rules file that cannot be read is told, every reminder rings every day, and the save leaves it.
TEST_F(SettingsStoreOnDisk, UnreadableRulesFileIsToldAndLeftAsItIs)
{
    WriteBytes(timerIni(), "0\r\n0\r\n0\r\n0\r\n9:05,a,10\r\n");
    fs::create_directory(dayRules());
    LoadResult result;
    Settings settings = loaded(ReminderTable(), &result);
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0].text.rfind("DayRules.txt: ", 0), 0u);
    settings.days.setRule(settings.table.idAt(1), WorkingDays());
    store().save(settings, kToday);
    EXPECT_TRUE(fs::is_directory(dayRules()));
}

// brantel.conf beside Timer.ini, each written by its own save, neither touching the other.
TEST_F(SettingsStoreOnDisk, PreferencesAreTheirOwnFileBesideTimerIni)
{
    const fs::path conf = folder_ / "brantel.conf";
    const std::string timerIniBytes = "0\r\n0\r\n0\r\n0\r\n9:05,a,10\r\n";
    WriteBytes(timerIni(), timerIniBytes);
    WriteBytes(conf, "brantel.conf 1\nfuture=kept\n");
    SettingsStore shared = store();
    shared.loadPreferences();
    Preferences chosen = shared.preferences();
    chosen.sound = AlarmSound::Alarm;
    chosen.volume = 40;
    shared.savePreferences(chosen);
    EXPECT_EQ(ReadBytes(conf), "brantel.conf 1\nfuture=kept\nsound=alarm\nvolume=40\n");
    EXPECT_EQ(ReadBytes(timerIni()), timerIniBytes);
    EXPECT_EQ(shared.preferences(), chosen);
    Settings settings = loaded();
    settings.offsetText = "5";
    shared.save(settings, kToday);
    EXPECT_EQ(ReadBytes(conf), "brantel.conf 1\nfuture=kept\nsound=alarm\nvolume=40\n");
    EXPECT_EQ(Entries(folder_), (std::set<std::string>{"Timer.ini", "brantel.conf"}));
}

// What could not be read is never replaced, and a failed save leaves the old file whole.
TEST_F(SettingsStoreOnDisk, PreferencesNotReadOrNotWrittenLeaveTheFileAsItWas)
{
    const fs::path conf = folder_ / "brantel.conf";
    Preferences louder;
    louder.volume = 90;
    fs::create_directory(conf);
    SettingsStore unreadable = store();
    EXPECT_THROW(unreadable.loadPreferences(), FileError);
    EXPECT_EQ(unreadable.preferences(), Preferences());
    EXPECT_THROW(unreadable.savePreferences(louder), FileError);
    EXPECT_TRUE(fs::is_directory(conf));

    fs::remove(conf);
    WriteBytes(conf, "volume=20\n");
    SettingsStore kept = store();
    kept.loadPreferences();
    const std::string why = makeImmutable(conf);
    if (!why.empty()) GTEST_SKIP() << why;
    EXPECT_THROW(kept.savePreferences(louder), FileError);
    EXPECT_EQ(ReadBytes(conf), "volume=20\n");
    EXPECT_EQ(kept.preferences().volume, 20);
}

}  // namespace
