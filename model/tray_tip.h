#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "calendar_date.h"

#include "sjis.h"

// The next reminder as the notification icon's tip tells of it.
struct NextReminder {
    Bytes timeCell;         // as the table has it
    Bytes comment;          // the row's comment cell, whole
    std::int64_t timeMs;    // the row's time, in ms since midnight
    std::int64_t momentMs;  // when its pop-up comes, the offset applied, in ms since midnight
    // The reminder's own day when its pop-up is not today: a rule about days may put it days ahead.
    std::optional<CalendarDate> day;
};

// How much of the comment the tip shows, in characters (a double-byte one counts as one): enough
// to know the reminder by, short enough for a tip that some desktops draw on one line.
constexpr std::size_t kTipCommentCharacters = 20;

// The icon's tip. Its first line is always "Brantel". While a pause runs, the second line is
// "一時停止中 (10:30まで)", from the pause's end in ms since the midnight before it (a pause that ends
// at midnight ends at "24:00"). Otherwise, with a reminder armed, it is "次: 9:05 会議": the time
// cell (after its own day, "1/4(月) ", when the pop-up is not today), then the comment cut to kTipCommentCharacters
// with "…" where cut, then "(8:55に表示)" when the offset moves the moment off the time. With neither, the tip is
// "Brantel" alone.
Bytes trayTipText(const std::optional<NextReminder> &next, std::optional<std::int64_t> pauseEndMs);
