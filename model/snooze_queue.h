#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "reminder_table.h"
#include "sjis.h"

// Reminders put off from their pop-up, each to ring once more at its own later moment. `Reminder`
// is whatever the program rings (its texts, display time and beep); the queue keeps it whole,
// with the time cell and comment it was made from, by which an Apply knows it again.
// Moments are on the same millisecond timeline as Pause.
template <typename Reminder>
class SnoozeQueue {
public:
    struct Snoozed {
        std::int64_t dueMs;
        Bytes timeCell;
        Bytes comment;
        Reminder reminder;
    };

    // Puts `reminder` off until `dueMs`. Snoozes due at the same moment ring in the order made.
    void snooze(std::int64_t dueMs, Bytes timeCell, Bytes comment, Reminder reminder)
    {
        const auto place = std::upper_bound(snoozed_.begin(), snoozed_.end(), dueMs,
                                            [](std::int64_t due, const Snoozed &s) { return due < s.dueMs; });
        snoozed_.insert(place, Snoozed{dueMs, std::move(timeCell), std::move(comment), std::move(reminder)});
    }

    // The moment the countdown waits for, when a snooze is pending.
    std::optional<std::int64_t> nextDueMs() const
    {
        if (snoozed_.empty()) return std::nullopt;
        return snoozed_.front().dueMs;
    }

    // The snooze due first, when one is pending.
    const Snoozed *next() const { return snoozed_.empty() ? nullptr : &snoozed_.front(); }

    // Takes out every snooze due at or before `untilMs`, oldest first: each rings once only.
    std::vector<Snoozed> takeDue(std::int64_t untilMs)
    {
        const auto end = std::find_if(snoozed_.begin(), snoozed_.end(),
                                      [untilMs](const Snoozed &s) { return s.dueMs > untilMs; });
        std::vector<Snoozed> due(std::make_move_iterator(snoozed_.begin()), std::make_move_iterator(end));
        snoozed_.erase(snoozed_.begin(), end);
        return due;
    }

    // After an Apply: a snooze rings only while a row of `table` still has its time cell and its
    // comment, byte for byte; the others are dropped. Rows may have moved, or changed their
    // display time; what the user set the reminder for is its time and its words.
    void keepThoseIn(const ReminderTable &table)
    {
        snoozed_.erase(
            std::remove_if(snoozed_.begin(), snoozed_.end(), [&table](const Snoozed &s) { return !holds(table, s); }),
            snoozed_.end());
    }

    void clear() { snoozed_.clear(); }
    bool empty() const { return snoozed_.empty(); }
    std::size_t size() const { return snoozed_.size(); }

private:
    static bool holds(const ReminderTable &table, const Snoozed &s)
    {
        for (int row = 1; row < table.rowCount(); ++row) {
            if (table.cell(row, ReminderTable::TimeCell) == s.timeCell &&
                table.cell(row, ReminderTable::CommentCell) == s.comment)
                return true;
        }
        return false;
    }

    std::vector<Snoozed> snoozed_;  // by due moment
};
