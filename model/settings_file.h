#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "reminder_table.h"
#include "time_of_day.h"

// The most comments the add dialog's history keeps.
constexpr int kHistoryCapacity = 50;

// Everything Timer.ini keeps, as the main window holds it between reloads.
struct SettingsState {
    Bytes offsetText = "0";     // the offset field, exactly as typed
    int directionIndex = 0;     // 0: 前 (before), 1: 後 (after)
    bool beepChecked = false;
    std::vector<Bytes> history; // the first historyCount entries are the comment history
    std::int32_t historyCount = 0;  // may be read as 0 or negative; then no entry is in use
    ReminderTable table;
};

// What a load leaves for the scheduling step of the same reload.
struct LoadResult {
    std::int32_t offsetMinutes = 0;  // line 1, or 0 when it is not a whole number
    bool beepOnAlarm = false;
    // One entry per row line read, row 1 first; empty where the row's time does not parse.
    std::vector<std::optional<TimeOfDay>> loadedTimes;
};

// A Timer.ini failure with the code of the report table, e.g. 5 "ファイルへのアクセスが拒否されました",
// 101 "ディスクがいっぱいです", 103 and unknown codes "I/O エラー (%d)".
class FileError : public Failure {
public:
    explicit FileError(int code);
    int code() const { return code_; }
    // The report code for a system error number (errno).
    static int codeForSystemError(int errorNumber);

private:
    int code_;
};

// Applies the bytes of a Timer.ini to `state` by the file's line rules. A setting that a line
// does not give leaves `state` as it was (an offset that is not a non-negative whole number,
// a history count of 0 or below, a file without row lines). Every row line reaches the table.
LoadResult readSettings(const std::string &bytes, SettingsState &state, const TimeLocale &locale);

// The bytes saveSettingsFile writes for `state`: CR LF after every line, the last one included.
std::string writeSettings(const SettingsState &state);

// Reads the file at `path` into `state`. Throws FileError(103) when it cannot be opened or is
// not a regular file (a FIFO, a device); then nothing in `state` changes.
LoadResult loadSettingsFile(const std::string &path, SettingsState &state, const TimeLocale &locale);

// Replaces the file at `path` with writeSettings(state): written to a temporary file beside it,
// synced, then renamed over it, keeping the old file's permission bits. Throws FileError on any
// failure (103 when the file cannot be created or replaced); the old file then stays whole and
// no temporary file is left.
void saveSettingsFile(const std::string &path, const SettingsState &state);
