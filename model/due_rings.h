#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "agenda.h"
#include "reminder_id.h"
#include "sjis.h"

// A reminder that came due, as its pop-up will show it: everything taken from the load in force at
// its moment, so that a row edited, sorted or deleted before Apply, or a reload while it waits its
// turn, changes nothing about what it shows.
struct DueRing {
    std::int64_t momentMs = 0;  // when its pop-up came due
    ReminderId reminder = 0;
    Bytes reminderTime;                 // " 8時30分" (reminderTimeText); empty when the row has no time
    Bytes comment;                      // the row's comment cell
    std::int32_t autoCloseSeconds = 0;  // the display time; 0 or less, until clicked
    bool beep = false;

    // The reminder of `ring` from the load `agenda` holds, due at the ring's instant; `beep` is that
    // load's beep. Only the moment and the identity when the load no longer holds that row.
    static DueRing of(const Agenda &agenda, bool beep, const AgendaRing &ring);
};

// The reminders that came due, on time or late, and wait for their pop-up, oldest first: missed
// while asleep, behind another pop-up, across a clock set forward, or while held. Which of them is
// still worth a pop-up when its turn comes is the agenda's late limit (Agenda::isStillOwed), the
// same limit the agenda's accounting owes by: the limit is the agenda's alone.
class DueRings {
public:
    // Takes in what the agenda's accounting found, from the load `agenda` holds with its `beep`:
    // each owed ring takes its turn by its moment among those waiting, after those of the same
    // moment. A clock set back first drops those due after the instant it was set back to: they
    // come due again at their moment.
    void add(const Agenda::Accounting &accounting, const Agenda &agenda, bool beep);
    // The oldest ring still worth its pop-up at `nowMs`, taken out; those before it that waited
    // past the late limit are dropped on the way. Nothing when none is left.
    std::optional<DueRing> nextToRing(std::int64_t nowMs);
    // How many would still ring at `nowMs`.
    std::size_t stillOwedAt(std::int64_t nowMs) const;
    bool empty() const { return waiting_.empty(); }
    void clear() { waiting_.clear(); }

private:
    std::deque<DueRing> waiting_;
};
