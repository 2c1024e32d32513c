#include "program/ring.h"

#include "alarm_texts.h"
#include "text/shift_jis_text.h"

Ring Ring::of(const LoadedTimes &times, bool beep, const ReminderTable &loadedRows, int row, const QDateTime &moment)
{
    Ring ring;
    ring.moment = moment;
    ring.row = row;
    if (const auto time = times[static_cast<std::size_t>(row - 1)]) {
        ring.reminderTime = FromShiftJis(reminderTimeText(*time));
    }
    ring.comment = ShownStartOf(loadedRows.cell(row, ReminderTable::CommentCell));
    ring.autoCloseSeconds = ReminderTable::autoCloseSecondsOf(loadedRows.cell(row, ReminderTable::DurationCell));
    ring.beep = beep;
    return ring;
}
