#pragma once

#include <cstdint>
#include <optional>

#include "comment_history.h"
#include "day_rule.h"
#include "japanese_holidays.h"
#include "offset_direction.h"
#include "reminder_id.h"
#include "settings_format.h"

// What the add or edit dialog holds as it closes.
struct ReminderEntry {
    bool accepted = false;
    CommentList list;      // the dialog's comment list, entries deleted in it gone
    CommentChoice choice;  // what the comment field held
    Bytes timeText;
    Bytes secondsText;
    // For an edit: which fields the user changed; a field left alone keeps the row's cell.
    bool timeChanged = false;
    bool commentChanged = false;
    bool secondsChanged = false;
    // The days the reminder rings on, as the dialog's group "鳴らす日" left them.
    DayRule rule;
};

// The settings as the user edits them, from the last load until Apply or Cancel: the table, the
// offset, before or after, the beep and the comment history, with the commands that change them
// (the settings page's controls, the add, the edit, the delete and the sort). The windows show
// settings() and send commands; only a load writes the settings whole (loadInto()).
class SettingsEdits {
public:
    SettingsEdits() = default;
    explicit SettingsEdits(Settings settings) : settings_(std::move(settings)) {}

    const Settings &settings() const { return settings_; }
    // For the load alone, which reads Timer.ini over the settings (settings_file.h).
    Settings &loadInto() { return settings_; }

    void setOffsetText(Bytes text) { settings_.offsetText = std::move(text); }
    void setDirection(OffsetDirection direction) { settings_.direction = direction; }
    void setBeep(bool on) { settings_.beepOnAlarm = on; }
    // The row the delete works on; see ReminderTable::setCurrentRow.
    void setCurrentRow(int row) { settings_.table.setCurrentRow(row); }
    // Deletes the current row, and its reminder's rule with it.
    void deleteCurrentReminder();

    // The add: the comment list the dialog offers (an empty history offers the two default
    // comments and counts them as history at once). Then, as the dialog closes, accepted or not,
    // the history as the list left it; when accepted, the new reminder in the table's last row and
    // the table sorted, the reminder with the entry's rule. Its identity, or 0 when not accepted. A row whose time does
    // not parse makes the sort throw ConversionError; the new row and the history change then stand, unsorted.
    CommentList openAdd();
    ReminderId finishAdd(const ReminderEntry &entry, const TimeLocale &locale);

    // The edit of the reminder `reminder`: what the dialog shows. Nothing when the table does not
    // hold it, or holds it only as the blank row of an empty table.
    struct EditSession {
        ReminderId reminder = 0;
        ReminderTable::Row original;
        CommentList opened;
        std::int32_t openedCount = 0;  // the history count the list opened with
        DayRule rule;                  // the reminder's days
    };
    std::optional<EditSession> openEdit(ReminderId reminder) const;
    bool canEdit(ReminderId reminder) const;
    // On OK the row takes what the dialog holds, its reminder the entry's rule, and the table is sorted again, the
    // edited row current. A changed comment (typed or picked) and deleted entries reach the history as an add's do;
    // otherwise the history stays exactly as it was, the two default comments not counted into an empty one. The sort
    // throws as the add's does, the row then standing unsorted.
    void finishEdit(const EditSession &session, const ReminderEntry &entry, const TimeLocale &locale);

    // The row's menu: "鳴らさない" turns the reminder off, or on again; "次回は鳴らさない" skips its
    // next ring from `firstOpenDay` (DayRule::firstOpenDay), or undoes a skip that holds. False when
    // there is nothing to skip (the reminder never rings again) or no such reminder.
    bool toggleOff(ReminderId reminder);
    bool toggleSkipNext(ReminderId reminder, CalendarDate firstOpenDay, const JapaneseHolidays &holidays);

    // The offset of a checked offset field: a negative one turns into its magnitude before.
    void makeOffsetPositive(std::int32_t offset);

private:
    Settings settings_;
};
