/*
 * Builds the icon's tip as Shift-JIS bytes, a title line and at most one line below it. A running
 * pause is answered first and hides the next reminder; with neither, the title stands alone. Pause
 * ends and pop-up moments are formatted from milliseconds, while the reminder's own time is copied
 * from its table cell.
 */
#include "tray_tip.h"

#include <cstdio>
#include <string>

#include "weekday_name.h"

namespace {

const Bytes kTitle = "Brantel";
const Bytes kNext = "\x8E\x9F: ";                                    // 次:
const Bytes kShownAt = "\x82\xC9\x95\x5C\x8E\xA6";                   // に表示
const Bytes kPaused = "\x88\xEA\x8E\x9E\x92\xE2\x8E\x7E\x92\x86 (";  // 一時停止中 (
const Bytes kUntil = "\x82\xDC\x82\xC5)";                            // まで)
const Bytes kEllipsis = "\x81\x63";                                  // …

// "8:55", or "8:55:30" when the moment has seconds; milliseconds do not show.
Bytes ClockTime(std::int64_t ms)
{
    const std::int64_t seconds = ms / 1000;
    char text[32];
    if (seconds % 60 == 0) {
        // Hours are not wrapped at 24, so 86,400,000 ms comes out as "24:00".
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    }
    return text;
}

// "1/4(月) ".
Bytes DayText(CalendarDate day)
{
    return std::to_string(day.month()) + "/" + std::to_string(day.day()) + "(" + weekdayName(day.weekday()) + ") ";
}

Bytes CutComment(const Bytes &comment)
{
    std::size_t end = 0;
    // `end` counts bytes and moves by whole characters, so the cut never splits a double-byte one:
    // twenty of them end at byte 40.
    for (std::size_t characters = 0; end < comment.size() && characters < kTipCommentCharacters; ++characters)
        end += sjis::charLength(comment, end);
    return end < comment.size() ? comment.substr(0, end) + kEllipsis : comment;
}

}  // namespace

Bytes trayTipText(const std::optional<NextReminder> &next, std::optional<std::int64_t> pauseEndMs)
{
    if (pauseEndMs) {
        // A pause never ends as it starts: an end at midnight is the one that closes its day.
        const std::int64_t end = *pauseEndMs == 0 ? 24 * 3'600'000 : *pauseEndMs;
        return kTitle + "\n" + kPaused + ClockTime(end) + kUntil;
    }
    if (!next) return kTitle;
    Bytes line = kNext;
    if (next->day) line += DayText(*next->day);
    line += next->timeCell;
    if (!next->comment.empty()) line += " " + CutComment(next->comment);
    // At 9:05 with a pop-up ten minutes earlier, 32,700,000 differs from 32,100,000 and "8:55" is
    // added.
    if (next->momentMs != next->timeMs) line += " (" + ClockTime(next->momentMs) + kShownAt + ")";
    return kTitle + "\n" + line;
}
