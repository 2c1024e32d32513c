#pragma once

#include <functional>
#include <string>

#include "calendar_date.h"
#include "preferences_file.h"
#include "settings_format.h"

// The one way to the program's files in its folder: Timer.ini, and beside it the reminders' day
// rules (DayRules.txt, day_rules_file.h), which the program writes, the user's days off
// (DaysOff.txt, days_off.h), which it only reads, and what the program keeps that Timer.ini does
// not hold (brantel.conf, preferences_file.h). Every file is written whole and replaced by rename
// (file_replacement.h), and a failure is thrown as FileError, the old file left whole.
class SettingsStore {
public:
    static constexpr const char *kTimerIni = "Timer.ini";

    // `folder` is the folder's path as the file system names it, with its trailing separator.
    explicit SettingsStore(std::string folder) : folder_(std::move(folder)), preferences_(pathOf(kPreferencesFileName))
    {}

    const std::string &folder() const { return folder_; }
    std::string pathOf(const char *fileName) const { return folder_ + fileName; }

    // Whether there are settings to load: Timer.ini is there as a regular file.
    bool holdsSettings() const;
    // Reads the files into `settings` (loadSettingsFile): throws FileError(103) when Timer.ini
    // cannot be opened or is not a regular file, and then nothing in `settings` changes. The rows
    // read keep the identities of the unchanged rows of `previous` (ReminderTable::carryIdsFrom),
    // and then take their rules from DayRules.txt; what DayRules.txt and DaysOff.txt could not
    // give is in the result's notices, and the load goes on without it.
    LoadResult load(Settings &settings, const TimeLocale &locale, const ReminderTable &previous) const;
    // Writes `settings` to the files: Timer.ini (saveSettingsFile), then DayRules.txt for the rules
    // (saveDayRulesFile; a skip whose day is before `today` is spent and not written). A rules file
    // that could not be read is left as it is. Throws FileError on a failure, and then the file
    // being written stays as it was (Timer.ini is written first: a failure of the rules file leaves
    // the new Timer.ini and the old rules). `labelOf` gives a row's text as the user reads it (UTF-8),
    // written after a rule for the eye; without it the rules carry none.
    using RowLabel = std::function<std::string(const Bytes &rowText)>;
    void save(const Settings &settings, CalendarDate today, const RowLabel &labelOf = nullptr) const;

    // Reads brantel.conf: a missing file gives the defaults. Throws FileError(103) when it is there
    // but cannot be read, and then the defaults hold and savePreferences() refuses, so that a file
    // never read is never replaced.
    void loadPreferences() { preferences_.load(); }
    const Preferences &preferences() const { return preferences_.preferences(); }
    // Replaces brantel.conf with `preferences`, keeping the lines it does not read; nothing is
    // written while they are the ones loaded. On a FileError the old file and the loaded
    // preferences stay.
    void savePreferences(const Preferences &preferences) { preferences_.save(preferences); }

private:
    std::string folder_;
    PreferencesFile preferences_;
};
