#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loaded_times.h"
#include "offset_direction.h"
#include "reminder_days.h"
#include "reminder_table.h"
#include "time_of_day.h"

// The Timer.ini format, bytes to settings and back. Nothing here touches a file: the load and the
// save of the file itself are in settings_file.h.

// The most comments the add dialog's history keeps.
constexpr int kHistoryCapacity = 50;

// Everything Timer.ini keeps, and the reminders' days kept beside it: what a load reads, what the
// user edits until Apply writes it back. writeSettings writes Timer.ini's part alone.
struct Settings {
    Bytes offsetText = "0";  // the offset field, exactly as typed
    OffsetDirection direction = OffsetDirection::Before;
    bool beepOnAlarm = false;
    std::vector<Bytes> history;     // the first historyCount entries are the comment history
    std::int32_t historyCount = 0;  // may be read as 0 or negative; then no entry is in use
    ReminderTable table;
    // The days each reminder rings on (DayRules.txt and DaysOff.txt), never part of Timer.ini.
    ReminderDays days;
};

// What a load gives the alarms until the next reload: the settings page may edit the state
// meanwhile, but the alarms keep to what was loaded.
struct LoadResult {
    std::int32_t offsetMinutes = 0;  // line 1, or 0 when it is not a whole number
    OffsetDirection direction = OffsetDirection::Before;
    bool beepOnAlarm = false;
    // One entry per row line read, row 1 first; empty where the row's time does not parse.
    LoadedTimes loadedTimes;
    // What the files beside Timer.ini could not give, to tell the user: each unreadable line of
    // the rules and days-off files by file name and line number, and a file that could not be read
    // at all.
    struct Notice {
        Bytes text;        // Shift-JIS, for the error box
        std::string what;  // the file's name and the line's bytes: the same line moved is the same
        friend bool operator==(const Notice &a, const Notice &b) { return a.text == b.text && a.what == b.what; }
    };
    std::vector<Notice> notices;
};

// Applies the bytes of a Timer.ini to `state` by the file's line rules. A setting that a line
// does not give leaves `state` as it was (an offset that is not a non-negative whole number,
// a history count of 0 or below, a file without row lines). Every row line reaches the table.
// Never fails: any bytes are read as some Timer.ini.
LoadResult readSettings(const std::string &bytes, Settings &state, const TimeLocale &locale);

// The bytes of the Timer.ini for `state`: CR LF after every line, the last one included. Never fails.
std::string writeSettings(const Settings &state);
