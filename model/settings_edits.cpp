/*
 * Applies what the add and edit dialogs return, and the direct changes to a reminder, to one set
 * of settings. An open call gives the dialog its starting state, and the matching finish call
 * takes the entry back. Reminders are named by identity throughout, because a sort changes row
 * numbers. Day rules are kept apart from the table under the same identity, so adding, editing and
 * deleting must each update both.
 */
#include "settings_edits.h"

#include <string>

CommentList SettingsEdits::openAdd() { return openCommentList(settings_.history, settings_.historyCount); }

ReminderId SettingsEdits::finishAdd(const ReminderEntry &entry, const TimeLocale &locale)
{
    // Called before the accepted test, so the comment list is closed for a cancelled dialog as
    // well.
    const std::optional<Bytes> comment = closeCommentList(entry.list, entry.accepted, entry.choice, settings_.history,
                                                          settings_.historyCount);
    if (!entry.accepted) return 0;
    ReminderTable &table = settings_.table;
    const int row = table.placeNewReminder();
    // Taken before the sort, after which `row` may be another reminder's.
    const ReminderId added = table.idAt(row);
    table.setCell(row, ReminderTable::TimeCell, entry.timeText);
    if (comment) table.setCell(row, ReminderTable::CommentCell, *comment);
    table.setCell(row, ReminderTable::DurationCell, ReminderTable::durationCellFor(entry.secondsText));
    settings_.days.setRule(added, entry.rule);
    table.sortByTime(locale);
    return added;
}

bool SettingsEdits::canEdit(ReminderId reminder) const
{
    // An unknown identity gives row 0, which the test below refuses. Any one filled cell is
    // enough, so a reminder without a time can still be edited.
    const ReminderTable &table = settings_.table;
    const int row = table.rowOf(reminder);
    // The blank row of an empty table holds no reminder to edit.
    return row > 0 &&
           (!table.cell(row, ReminderTable::TimeCell).empty() || !table.cell(row, ReminderTable::CommentCell).empty() ||
            !table.cell(row, ReminderTable::DurationCell).empty());
}

std::optional<SettingsEdits::EditSession> SettingsEdits::openEdit(ReminderId reminder) const
{
    if (!canEdit(reminder)) return std::nullopt;
    const ReminderTable &table = settings_.table;
    const int row = table.rowOf(reminder);
    EditSession session;
    session.reminder = reminder;
    session.original = {table.cell(row, ReminderTable::TimeCell), table.cell(row, ReminderTable::CommentCell),
                        table.cell(row, ReminderTable::DurationCell)};
    // The defaults an empty history offers count as history only once the user changes something.
    session.openedCount = settings_.historyCount;
    session.opened = openCommentList(settings_.history, session.openedCount);
    session.rule = settings_.days.ruleOf(reminder);
    return session;
}

void SettingsEdits::finishEdit(const EditSession &session, const ReminderEntry &entry, const TimeLocale &locale)
{
    // A different number of items than at opening shows that entries were deleted in the dialog.
    const bool entriesDeleted = entry.list.itemCount != session.opened.itemCount;
    std::optional<Bytes> comment = session.original[ReminderTable::CommentCell];
    if (entry.commentChanged || entriesDeleted) {
        // The list was opened with the session's count, so closing it must start from that count
        // too. With only deletions, the accepted flag passed on is false and the reminder keeps
        // its original comment.
        settings_.historyCount = session.openedCount;
        const std::optional<Bytes> chosen = closeCommentList(entry.list, entry.accepted && entry.commentChanged,
                                                             entry.choice, settings_.history, settings_.historyCount);
        if (entry.commentChanged) comment = chosen;
    }
    // Deletions from the history have been handled above, even when the edit is cancelled.
    if (!entry.accepted) return;
    ReminderTable &table = settings_.table;
    const int row = table.rowOf(session.reminder);
    // The reminder may have left the table since the dialog opened; writing on would overwrite the
    // header, row 0.
    if (row == 0) return;
    if (entry.timeChanged) table.setCell(row, ReminderTable::TimeCell, entry.timeText);
    table.setCell(row, ReminderTable::CommentCell, comment.value_or(Bytes()));
    // An untouched duration is not rebuilt: a handwritten "abc秒" would otherwise turn into "∞".
    if (entry.secondsChanged)
        table.setCell(row, ReminderTable::DurationCell, ReminderTable::durationCellFor(entry.secondsText));
    settings_.days.setRule(session.reminder, entry.rule);
    // The sort moves rows, not the current row: the edited one is current wherever it goes.
    table.sortByTime(locale);
    table.setCurrentRow(table.rowOf(session.reminder));
}

void SettingsEdits::makeOffsetPositive(std::int32_t offset)
{
    if (offset >= 0) return;
    settings_.direction = OffsetDirection::Before;
    // Widened before negating, since the lowest 32-bit value has no positive counterpart. An
    // offset of -5 becomes Before with "5".
    settings_.offsetText = std::to_string(-static_cast<std::int64_t>(offset));
}

void SettingsEdits::deleteCurrentReminder()
{
    // The rule goes first, while the current row still tells the identity.
    settings_.days.forget(settings_.table.idAt(settings_.table.currentRow()));
    settings_.table.deleteCurrentRow();
}

bool SettingsEdits::toggleOff(ReminderId reminder)
{
    if (!canEdit(reminder)) return false;
    // Works on a copy, as ruleOf may return the every-day rule shared by all reminders without
    // one. setRule then drops the entry if the result is every day again.
    DayRule rule = settings_.days.ruleOf(reminder);
    rule.setOff(!rule.isOff());
    settings_.days.setRule(reminder, rule);
    return true;
}

bool SettingsEdits::toggleSkipNext(ReminderId reminder, CalendarDate firstOpenDay, const JapaneseHolidays &holidays)
{
    if (!canEdit(reminder)) return false;
    DayRule rule = settings_.days.ruleOf(reminder);
    if (rule.skipHolds(firstOpenDay)) {
        rule.setSkippedDay(std::nullopt);
    } else if (!rule.skipNext(firstOpenDay, holidays, settings_.days.daysOff)) {
        // Only the local copy was touched, so the stored rule stays as it was.
        return false;
    }
    settings_.days.setRule(reminder, rule);
    return true;
}
