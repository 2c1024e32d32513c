#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "calendar_date.h"
#include "day_rule.h"
#include "days_off.h"
#include "japanese_holidays.h"
#include "loaded_times.h"
#include "local_moment.h"
#include "local_time_zone.h"
#include "offset_direction.h"
#include "pause.h"
#include "reminder_id.h"
#include "reminder_table.h"
#include "sjis.h"
#include "tray_tip.h"

// One moment a reminder rings: the date and time it is set for, and when its pop-up comes.
struct Occurrence {
    LocalMoment set;    // the reminder's own day and time: the day a rule about days judges
    LocalMoment popup;  // the set moment moved by the offset, into the day before or after if need be
};

// A reminder's ring, as the agenda answers it.
struct AgendaRing {
    ReminderId reminder = 0;
    // For a snooze, the set moment is the reminder's time on the day its pop-up comes again.
    Occurrence when;
    std::int64_t instantMs = 0;  // the pop-up's instant
    bool snoozed = false;        // the reminder put off from its pop-up, ringing once more
    // Where the agenda's load holds the reminder, 1-based: the way to its cells while that load is
    // in force, so that a stack of owed rings costs no search each.
    int row = 0;
};

// What rings when. Given the reminders of the load in force (each row's time, the offset and its
// direction), the reminders put off from their pop-up and the pause, it answers the next ring, the rings owed over a
// span that passed (a sleep, a pop-up that stood in the way, a clock set forward) and so what the icon's tip names.
// Every answer comes from one occurrence generator (occurrenceAfter), which asks one question
// about a reminder's day (ringsOn): a rule about days belongs there and nowhere else.
//
// The agenda keeps the moment up to which every ring has been accounted for: owed, rung, or too
// old. "Now" is always a parameter, and local moments become instants through the zone given.
class Agenda {
public:
    // A ring owed rings late only while its moment is at most this old: after a longer sleep (a
    // night, a weekend) a stack of stale pop-ups would help nobody.
    static constexpr std::int64_t kLateLimitMs = 60 * 60 * 1000;
    // A clock set back by at most this much is taken for a correction (a time server's, say): what
    // has just rung does not ring again.
    static constexpr std::int64_t kClockCorrectionMs = 5000;

    // The reminders of a load: `rows` as it read them, row n's time `times[n - 1]`, or none where
    // it did not parse (that row never rings). Until the first load the agenda holds none, and
    // accounting only moves on. A snooze stays while the load holds its reminder with the time
    // and comment it was put off with; the others are dropped. `rules` gives row n's days at n - 1,
    // or is empty when every reminder rings every day; `daysOff` counts for 祝日は休む.
    void setReminders(ReminderTable rows, LoadedTimes times, std::int32_t offsetMinutes, OffsetDirection direction,
                      std::vector<DayRule> rules = {}, DaysOff daysOff = {});
    bool holdsALoad() const { return loaded_; }
    const ReminderTable &rows() const { return rows_; }
    const LoadedTimes &times() const { return times_; }

    // Has `reminder` of the load ring once more at `dueMs` as its own pop-up, regardless of its
    // days. It then counts as any ring owed: in turn after another pop-up, silent inside a pause.
    // Nothing when the load does not hold it. Snoozes due at the same moment ring in the order made.
    void snooze(ReminderId reminder, std::int64_t dueMs);
    void dropSnoozes() { snoozes_.clear(); }

    // Nothing before `nowMs` is owed: the program's start.
    void startAt(std::int64_t nowMs) { accountedUntilMs_ = nowMs; }
    std::int64_t accountedUntil() const { return accountedUntilMs_; }

    // The reminders keep quiet inside `pause`: a ring whose pop-up falls there is never owed.
    void setPause(const Pause &pause) { pause_ = pause; }
    void endPause() { pause_.reset(); }
    const std::optional<Pause> &pause() const { return pause_; }
    bool silences(std::int64_t instantMs) const { return pause_ && pause_->silences(instantMs); }

    // What accountUntil() found.
    struct Accounting {
        // The rings that came due, oldest first, equal moments in row order and then the snoozes;
        // none inside the pause. Each snooze due is owed once.
        std::vector<AgendaRing> owed;
        // Set when the clock was found set back further than a correction: the accounting starts
        // again from this instant, and what was owed after it is owed no more.
        std::optional<std::int64_t> clockSetBackTo;
    };
    // Takes the rings up to `untilMs` into account: those whose pop-up lies after the accounted
    // moment and no older than the late limit are owed. The accounted moment becomes `untilMs`.
    Accounting accountUntil(std::int64_t untilMs, const LocalTimeZone &zone);

    // The first ring after the accounted moment, however close, whatever number of days ahead:
    // a row's or a snooze's, whichever comes first; among equal moments the lowest row, then the
    // snooze. What the icon's tip names. Nothing when no reminder rings.
    std::optional<AgendaRing> nextRing(const LocalTimeZone &zone) const;

    // What the notification icon's tip says (trayTipText): the pause while one runs; else, while
    // `counting` (the countdown waits for the next ring), that ring; else the title alone.
    Bytes tipText(const LocalTimeZone &zone, bool counting) const;

    // Whether a ring whose pop-up was due at `momentMs` still rings at `nowMs` (the late limit).
    static bool isStillOwed(std::int64_t momentMs, std::int64_t nowMs) { return nowMs - momentMs <= kLateLimitMs; }

    // The generator: the first occurrence of the reminder of row `index + 1` whose pop-up comes
    // after `after`. Nothing when the row has no time, or no day within a long horizon lets it ring.
    std::optional<Occurrence> occurrenceAfter(std::size_t index, const LocalMoment &after) const;

private:
    // Whether the reminder of row `index + 1` rings on its set day `day`: its rule is asked here,
    // and only here.
    bool ringsOn(std::size_t index, CalendarDate day) const;
    const DayRule *ruleAt(std::size_t index) const { return index < rules_.size() ? &rules_[index] : nullptr; }

    struct Snooze {
        std::int64_t dueMs;
        ReminderId reminder;
        Bytes timeCell;  // what the reminder was when put off
        Bytes comment;
    };
    AgendaRing ringOf(const Snooze &snoozed, const LocalTimeZone &zone) const;

    ReminderTable rows_;
    LoadedTimes times_;
    std::vector<DayRule> rules_;  // by row, empty when every reminder rings every day
    DaysOff daysOff_;
    // Made at the first load with a rule, and shared by copies: each year is worked out once.
    std::shared_ptr<JapaneseHolidays> holidays_;
    bool loaded_ = false;
    std::vector<Snooze> snoozes_;  // by due moment
    std::int64_t shiftMs_ = 0;     // the offset, signed: before is negative
    std::int64_t accountedUntilMs_ = 0;
    std::optional<Pause> pause_;
};
