#pragma once

#include <string>

#include "file_error.h"
#include "settings_format.h"

// Reads the Timer.ini at `path` into `state` (readSettings). Throws FileError(103) when it cannot
// be opened or is not a regular file (a folder, a FIFO, a device); then nothing in `state` changes.
LoadResult loadSettingsFile(const std::string &path, Settings &state, const TimeLocale &locale);

// Replaces the Timer.ini at `path` with writeSettings(state) (replaceFileContents). Throws
// FileError on any failure (103 when the file cannot be created or replaced, 101 for a full disk);
// the old file then stays whole and no temporary file is left.
void saveSettingsFile(const std::string &path, const Settings &state);
