#include "agenda.h"

#include <algorithm>

namespace {

// How many days after the first candidate the generator looks for one that the reminder's days
// allow: a week of weekdays with a run of holidays and days off is found well within it, and a rule
// that allows no day in this long counts as never ringing. A dated rule is not stepped to.
constexpr int kHorizonDays = 400;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

void Agenda::setReminders(ReminderTable rows, LoadedTimes times, std::int32_t offsetMinutes, OffsetDirection direction,
                          std::vector<DayRule> rules, DaysOff daysOff)
{
    rows_ = std::move(rows);
    times_ = std::move(times);
    rules_ = std::move(rules);
    daysOff_ = std::move(daysOff);
    if (!rules_.empty() && !holidays_) holidays_ = std::make_shared<JapaneseHolidays>();
    // What the user put off is the reminder with its time and its words: edited or gone, it is not
    // put off any more.
    snoozes_.erase(std::remove_if(snoozes_.begin(), snoozes_.end(),
                                  [this](const Snooze &snoozed) {
                                      const int row = rows_.rowOf(snoozed.reminder);
                                      return row == 0 || rows_.cell(row, ReminderTable::TimeCell) != snoozed.timeCell ||
                                             rows_.cell(row, ReminderTable::CommentCell) != snoozed.comment;
                                  }),
                   snoozes_.end());
    shiftMs_ = (direction == OffsetDirection::Before ? -1 : 1) * std::int64_t{offsetMinutes} * 60'000;
    loaded_ = true;
}

bool Agenda::ringsOn(std::size_t index, CalendarDate day) const
{
    const DayRule *rule = ruleAt(index);
    return !rule || rule->ringsOn(day, *holidays_, daysOff_);
}

void Agenda::snooze(ReminderId reminder, std::int64_t dueMs)
{
    const int row = rows_.rowOf(reminder);
    if (row == 0) return;
    const auto place = std::upper_bound(snoozes_.begin(), snoozes_.end(), dueMs,
                                        [](std::int64_t due, const Snooze &s) { return due < s.dueMs; });
    snoozes_.insert(place, Snooze{dueMs, reminder, rows_.cell(row, ReminderTable::TimeCell),
                                  rows_.cell(row, ReminderTable::CommentCell)});
}

AgendaRing Agenda::ringOf(const Snooze &snoozed, const LocalTimeZone &zone) const
{
    const LocalMoment popup = zone.localAt(snoozed.dueMs);
    const int row = rows_.rowOf(snoozed.reminder);
    const std::int64_t time = times_.millisecondsAt(static_cast<std::size_t>(row - 1)).value_or(0);
    return AgendaRing{snoozed.reminder, Occurrence{LocalMoment{popup.date, time}, popup}, snoozed.dueMs, true, row};
}

std::optional<Occurrence> Agenda::occurrenceAfter(std::size_t index, const LocalMoment &after) const
{
    const std::optional<std::int64_t> time = times_.millisecondsAt(index);
    if (!time) return std::nullopt;
    // The pop-up's distance from the set day's midnight: before midnight for an offset before
    // that reaches into the previous day, past the day's end for one after that reaches the next.
    const std::int64_t popupFromSetDay = *time + shiftMs_;
    const std::int64_t daysMoved = floorDiv(popupFromSetDay, kMillisecondsPerDay);
    const std::int64_t popupOfDay = popupFromSetDay - daysMoved * kMillisecondsPerDay;
    // A pop-up at `after` itself has rung already: the first one comes later that day, or the next.
    const CalendarDate firstPopupDay = popupOfDay > after.ms ? after.date : after.date.plusDays(1);
    const CalendarDate firstSetDay = firstPopupDay.plusDays(-daysMoved);
    if (const DayRule *rule = ruleAt(index)) {
        if (rule->isOff()) return std::nullopt;
        // A dated rule has one candidate, however far ahead.
        if (rule->date()) {
            const CalendarDate setDay = *rule->date();
            if (setDay < firstSetDay || !ringsOn(index, setDay)) return std::nullopt;
            return Occurrence{LocalMoment{setDay, *time}, LocalMoment::at(setDay, popupFromSetDay)};
        }
    }
    for (int day = 0; day < kHorizonDays; ++day) {
        const CalendarDate setDay = firstSetDay.plusDays(day);
        if (!ringsOn(index, setDay)) continue;
        return Occurrence{LocalMoment{setDay, *time}, LocalMoment::at(setDay, popupFromSetDay)};
    }
    return std::nullopt;
}

std::optional<AgendaRing> Agenda::nextRing(const LocalTimeZone &zone) const
{
    if (!loaded_) return std::nullopt;
    const LocalMoment after = zone.localAt(accountedUntilMs_);
    std::optional<std::size_t> nextIndex;
    std::optional<Occurrence> next;
    for (std::size_t i = 0; i < times_.size(); ++i) {
        const std::optional<Occurrence> occurrence = occurrenceAfter(i, after);
        if (!occurrence) continue;
        if (!next || occurrence->popup < next->popup) {
            next = occurrence;
            nextIndex = i;
        }
    }
    std::optional<AgendaRing> snoozed;
    if (!snoozes_.empty()) snoozed = ringOf(snoozes_.front(), zone);
    if (!next) return snoozed;
    const int row = static_cast<int>(*nextIndex) + 1;
    const AgendaRing ring{rows_.idAt(row), *next, zone.instantOf(next->popup), false, row};
    // A reminder put off comes first only when it is due before the row.
    return snoozed && snoozed->instantMs < ring.instantMs ? snoozed : ring;
}

Bytes Agenda::tipText(const LocalTimeZone &zone, bool counting) const
{
    std::optional<std::int64_t> pauseEndMs;
    if (pause_) pauseEndMs = zone.localAt(pause_->endMs()).ms;
    std::optional<NextReminder> next;
    if (counting) {
        // The next ring, or the reminder put off at the moment it comes again.
        if (const std::optional<AgendaRing> ring = nextRing(zone)) {
            next = NextReminder{rows_.cell(ring->row, ReminderTable::TimeCell),
                                rows_.cell(ring->row, ReminderTable::CommentCell), ring->when.set.ms,
                                ring->when.popup.ms, std::nullopt};
            // A pop-up on another day than today names the day the reminder's time belongs to.
            if (ring->when.popup.date != zone.localAt(accountedUntilMs_).date) next->day = ring->when.set.date;
        }
    }
    return trayTipText(next, pauseEndMs);
}

Agenda::Accounting Agenda::accountUntil(std::int64_t untilMs, const LocalTimeZone &zone)
{
    Accounting accounting;
    if (!loaded_) {
        accountedUntilMs_ = untilMs;
        return accounting;
    }
    if (untilMs < accountedUntilMs_) {
        // The clock was set back. By a correction's worth, what has just rung does not ring
        // again; further, the moments passed over come again.
        if (accountedUntilMs_ - untilMs <= kClockCorrectionMs) return accounting;
        accountedUntilMs_ = untilMs;
        accounting.clockSetBackTo = untilMs;
        return accounting;
    }
    // Nothing older than the late limit is owed, however long the span: after a sleep of days only
    // the last of it counts. The span is open at its start: a moment just at the limit still rings,
    // as isStillOwed() has it.
    const std::int64_t fromMs = std::max(accountedUntilMs_, untilMs - kLateLimitMs - 1);
    const LocalMoment from = zone.localAt(fromMs);
    const LocalMoment until = zone.localAt(untilMs);
    for (std::size_t i = 0; i < times_.size(); ++i) {
        for (std::optional<Occurrence> o = occurrenceAfter(i, from); o && o->popup <= until;
             o = occurrenceAfter(i, o->popup)) {
            const std::int64_t instant = zone.instantOf(o->popup);
            // The local moments bound the span as the wall clock shows it; a daylight-saving change
            // inside it may put a moment's instant outside.
            if (instant <= fromMs || instant > untilMs) continue;
            // The user asked for quiet: a ring inside the pause is accounted for, and never rings.
            if (silences(instant)) continue;
            const int row = static_cast<int>(i) + 1;
            accounting.owed.push_back(AgendaRing{rows_.idAt(row), *o, instant, false, row});
        }
    }
    // Rows were visited in order, so a stable sort keeps equal moments in row order.
    // The snoozes due join them, each after the rows of its moment: they are in due order already.
    const auto due = std::find_if(snoozes_.begin(), snoozes_.end(),
                                  [untilMs](const Snooze &s) { return s.dueMs > untilMs; });
    for (auto s = snoozes_.begin(); s != due; ++s) {
        if (!silences(s->dueMs)) accounting.owed.push_back(ringOf(*s, zone));
    }
    snoozes_.erase(snoozes_.begin(), due);
    std::stable_sort(accounting.owed.begin(), accounting.owed.end(),
                     [](const AgendaRing &a, const AgendaRing &b) { return a.instantMs < b.instantMs; });
    accountedUntilMs_ = untilMs;
    return accounting;
}
