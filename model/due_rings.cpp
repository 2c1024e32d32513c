/*
 * Holds due reminders in a queue sorted by moment, each copied from its row on entry. add puts
 * them in, nextToRing takes them from the front, and both it and stillOwedAt judge lateness by the
 * time passed in.
 */
#include "due_rings.h"

#include <algorithm>

#include "alarm_texts.h"

DueRing DueRing::of(const Agenda &agenda, bool beep, const AgendaRing &ring)
{
    DueRing due;
    due.momentMs = ring.instantMs;
    due.reminder = ring.reminder;
    const ReminderTable &rows = agenda.rows();
    const int row = ring.row;
    // Rows count from 1 but times() from 0, and a row now holding another reminder must not lend
    // its texts.
    if (row < 1 || rows.idAt(row) != ring.reminder) return due;
    if (const auto time = agenda.times()[static_cast<std::size_t>(row - 1)]) due.reminderTime = reminderTimeText(*time);
    due.comment = rows.cell(row, ReminderTable::CommentCell);
    due.autoCloseSeconds = ReminderTable::autoCloseSecondsOf(rows.cell(row, ReminderTable::DurationCell));
    due.beep = beep;
    return due;
}

void DueRings::add(const Agenda::Accounting &accounting, const Agenda &agenda, bool beep)
{
    // Done before the insertions, so rings owed by this same accounting stay; one due exactly at
    // setBackTo stays too.
    if (const std::optional<std::int64_t> setBackTo = accounting.clockSetBackTo) {
        waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                      [&](const DueRing &due) { return due.momentMs > *setBackTo; }),
                       waiting_.end());
    }
    for (const AgendaRing &owed : accounting.owed) {
        // Needs the queue sorted: into 100, 200, 300, a new 200 goes just before 300.
        const auto place = std::upper_bound(
            waiting_.begin(), waiting_.end(), owed.instantMs,
            [](std::int64_t moment, const DueRing &due) { return moment < due.momentMs; });
        waiting_.insert(place, DueRing::of(agenda, beep, owed));
    }
}

std::optional<DueRing> DueRings::nextToRing(std::int64_t nowMs)
{
    while (!waiting_.empty()) {
        DueRing due = std::move(waiting_.front());
        waiting_.pop_front();
        if (Agenda::isStillOwed(due.momentMs, nowMs)) return due;
    }
    return std::nullopt;
}

std::size_t DueRings::stillOwedAt(std::int64_t nowMs) const
{
    // Too-late rings remain queued, so this can be 0 while empty() is false.
    return static_cast<std::size_t>(std::count_if(waiting_.begin(), waiting_.end(), [nowMs](const DueRing &due) {
        return Agenda::isStillOwed(due.momentMs, nowMs);
    }));
}
