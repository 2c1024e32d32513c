/*
 * Derives the hold from two switches and reports only its edges, and builds the tip shown
 * meanwhile.
 */
#include "reminder_hold.h"

#include <string>

namespace {

const Bytes kHeld =
    "\x92\xCA\x92\x6D\x92\xE2\x8E\x7E\x92\x86\x82\xCC\x82\xBD\x82\xDF\x95\xDB\x97\xAF\x92\x86";  // 通知停止中のため保留中
const Bytes kCount = "\x8C\x8F)";                                                                // 件)

}  // namespace

ReminderHold::Change ReminderHold::update(bool option, bool desktopQuiet)
{
    // Taken before the fields change: with the option off, a quiet desktop gives None, and turning
    // the option on then gives Began.
    const bool held = holds();
    option_ = option;
    desktopQuiet_ = desktopQuiet;
    if (holds() == held) return Change::None;
    return held ? Change::Ended : Change::Began;
}

Bytes heldTipText(const Bytes &tip, std::size_t heldCount)
{
    Bytes line = kHeld;
    if (heldCount > 0) line += " (" + std::to_string(heldCount) + kCount;
    // The title is the tip's first line.
    const std::size_t titleEnd = tip.find('\n');
    if (titleEnd == Bytes::npos) return tip + "\n" + line;
    // The rest starts with its own line feed, so "T\nx" becomes "T", line, "x".
    return tip.substr(0, titleEnd) + "\n" + line + tip.substr(titleEnd);
}
