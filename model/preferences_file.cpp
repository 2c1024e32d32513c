#include "preferences_file.h"

#include <optional>

#include "file_replacement.h"
#include "regular_file.h"

void PreferencesFile::load()
{
    std::optional<std::string> bytes;
    try {
        // Half a file would lose the rest at the next save: a read error part-way fails it all.
        bytes = readRegularFile(path_, PartReadError::FailsTheReading);
    } catch (const FileError &) {
        read_ = PreferencesText();
        unreadable_ = true;
        throw;
    }
    read_ = bytes ? readPreferences(*bytes) : PreferencesText();
    unreadable_ = false;
}

void PreferencesFile::save(const Preferences &preferences)
{
    if (unreadable_) throw FileError(103);
    if (preferences == read_.preferences) return;
    const std::string text = writePreferences(read_, preferences);
    replaceFileContents(path_, text);
    read_ = readPreferences(text);
}
