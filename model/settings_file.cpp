#include "settings_file.h"

#include "file_replacement.h"
#include "regular_file.h"

LoadResult loadSettingsFile(const std::string &path, Settings &state, const TimeLocale &locale)
{
    // Only a regular file is read (readRegularFile); a missing one is a failure here, since the
    // caller asked for settings that should be there.
    const std::optional<std::string> bytes = readRegularFile(path);
    if (!bytes) throw FileError(103);
    return readSettings(*bytes, state, locale);
}

void saveSettingsFile(const std::string &path, const Settings &state)
{
    replaceFileContents(path, writeSettings(state));
}
