/*
 * Turns a due reminder into the self-contained Ring its pop-up uses, decoding the Shift-JIS texts
 * on the way.
 */
#include "program/ring.h"

#include "text/shift_jis_text.h"

Ring Ring::of(const DueRing &due)
{
    Ring ring;
    // Epoch milliseconds become local time here, matching the wall clock.
    ring.moment = QDateTime::fromMSecsSinceEpoch(due.momentMs);
    ring.reminder = due.reminder;
    ring.reminderTime = FromShiftJis(due.reminderTime);
    ring.comment = ShownStartOf(due.comment);
    ring.autoCloseSeconds = due.autoCloseSeconds;
    ring.beep = due.beep;
    return ring;
}
