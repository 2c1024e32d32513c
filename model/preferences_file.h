#pragma once

#include <string>

#include "file_error.h"
#include "preferences_format.h"

// The name of the program's own file beside Timer.ini.
inline const char kPreferencesFileName[] = "brantel.conf";

// The program's own file beside Timer.ini, loaded and saved whole. Without the file the program
// runs on the defaults, and no file is written until a preference differs from what was loaded.
class PreferencesFile {
public:
    explicit PreferencesFile(std::string path) : path_(std::move(path)) {}

    const Preferences &preferences() const { return read_.preferences; }

    // Reads the file; a missing file gives the defaults. Throws FileError(103) when the file is
    // there but cannot be read, or is not a regular file: the defaults then hold, and save() refuses
    // until a load succeeds, so that what the file holds is never replaced unread.
    void load();
    // Replaces the file with `preferences` (writePreferences over the lines last loaded), through
    // replaceFileContents; nothing is written when they are the ones loaded. Throws FileError as
    // replaceFileContents does; the old file then stays whole and the loaded preferences stay.
    void save(const Preferences &preferences);

private:
    std::string path_;
    PreferencesText read_;
    bool unreadable_ = false;
};
