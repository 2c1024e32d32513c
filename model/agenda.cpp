#include "agenda.h"

#include <algorithm>

namespace {

// How many days after the first candidate the generator looks for one that the reminder's days
// allow. Every day is allowed today, so the first candidate is taken; a rule that allows no day
// in this long then counts as never ringing.
constexpr int kHorizonDays = 400;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

void Agenda::setReminders(LoadedTimes times, std::int32_t offsetMinutes, OffsetDirection direction)
{
    times_ = std::move(times);
    shiftMs_ = (direction == OffsetDirection::Before ? -1 : 1) * std::int64_t{offsetMinutes} * 60'000;
    loaded_ = true;
}

bool Agenda::ringsOn(std::size_t, CalendarDate) const { return true; }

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
    std::optional<AgendaRing> next;
    for (std::size_t i = 0; i < times_.size(); ++i) {
        const std::optional<Occurrence> occurrence = occurrenceAfter(i, after);
        if (!occurrence) continue;
        if (!next || occurrence->popup < next->when.popup) next = AgendaRing{static_cast<int>(i) + 1, *occurrence, 0};
    }
    if (next) next->instantMs = zone.instantOf(next->when.popup);
    return next;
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
        accounting.moved = true;
        return accounting;
    }
    accounting.moved = true;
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
            accounting.owed.push_back(AgendaRing{static_cast<int>(i) + 1, *o, instant});
        }
    }
    // Rows were visited in order, so a stable sort keeps equal moments in row order.
    std::stable_sort(accounting.owed.begin(), accounting.owed.end(),
                     [](const AgendaRing &a, const AgendaRing &b) { return a.instantMs < b.instantMs; });
    accountedUntilMs_ = untilMs;
    return accounting;
}
