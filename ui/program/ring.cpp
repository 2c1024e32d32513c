#include "program/ring.h"

#include "alarm_texts.h"
#include "text/shift_jis_text.h"

Ring Ring::of(const Agenda &agenda, bool beep, const AgendaRing &due, const QDateTime &moment)
{
    Ring ring;
    ring.moment = moment;
    ring.reminder = due.reminder;
    const int row = due.row;
    if (row < 1 || agenda.rows().idAt(row) != due.reminder) return ring;
    if (const auto time = agenda.times()[static_cast<std::size_t>(row - 1)]) {
        ring.reminderTime = FromShiftJis(reminderTimeText(*time));
    }
    const ReminderTable &rows = agenda.rows();
    ring.comment = ShownStartOf(rows.cell(row, ReminderTable::CommentCell));
    ring.autoCloseSeconds = ReminderTable::autoCloseSecondsOf(rows.cell(row, ReminderTable::DurationCell));
    ring.beep = beep;
    return ring;
}
