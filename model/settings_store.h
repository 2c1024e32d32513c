#pragma once

#include <string>

#include "settings_format.h"

// The one way to the program's files in its folder. Today that is Timer.ini alone; a file of the
// program's own goes beside it here: its name below, its part of load() and of save() next to
// Timer.ini's, and nothing else in the program changes. Every file is written whole and replaced
// by rename (file_replacement.h), and a failure is thrown as FileError, the old file left whole.
class SettingsStore {
public:
    static constexpr const char *kTimerIni = "Timer.ini";

    // `folder` is the folder's path as the file system names it, with its trailing separator.
    explicit SettingsStore(std::string folder) : folder_(std::move(folder)) {}

    const std::string &folder() const { return folder_; }
    std::string pathOf(const char *fileName) const { return folder_ + fileName; }

    // Whether there are settings to load: Timer.ini is there as a regular file.
    bool holdsSettings() const;
    // Reads the files into `settings` (loadSettingsFile): throws FileError(103) when Timer.ini
    // cannot be opened or is not a regular file, and then nothing in `settings` changes.
    LoadResult load(Settings &settings, const TimeLocale &locale) const;
    // Writes `settings` to the files (saveSettingsFile): throws FileError on any failure, and then
    // every file stays as it was.
    void save(const Settings &settings) const;

private:
    std::string folder_;
};
