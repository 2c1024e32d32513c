/*
 * Builds a Ring by copying values out of a load and its table, turning the Shift-JIS time text
 * into a QString.
 */
#include "program/ring.h"

#include "alarm_texts.h"
#include "text/shift_jis_text.h"

Ring Ring::of(const LoadResult &load, const ReminderTable &loadedRows, int row, const QDateTime &moment)
{
    Ring ring;
    ring.moment = moment;
    ring.row = row;
    // Rows count from 1 but loadedTimes from 0, so row 3 reads index 2 and row 0 must not be
    // passed; without a time, reminderTime stays empty.
    if (const auto time = load.loadedTimes[static_cast<std::size_t>(row - 1)]) {
        ring.reminderTime = FromShiftJis(reminderTimeText(*time));
    }
    ring.comment = ShownStartOf(loadedRows.cell(row, ReminderTable::CommentCell));
    ring.autoCloseSeconds = ReminderTable::autoCloseSecondsOf(loadedRows.cell(row, ReminderTable::DurationCell));
    ring.beep = load.beepOnAlarm;
    return ring;
}
