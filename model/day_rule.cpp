/*
 * Decides on which days one reminder rings, finds the day a skip falls on, and builds the mark
 * shown after its comment. Both skipNext and outside callers get their answer from ringsOn, so a
 * change to the rule there reaches the skip search as well. What is still to come is judged
 * against a first open day, which the functions at the end work out from the clock.
 */
#include "day_rule.h"

#include <cstdio>
#include <string>

#include "weekday_name.h"

namespace {

const Bytes kRunMark = "\x81\x60";                            // 〜
const Bytes kPartSeparator = "\x81\x45";                      // ・
const Bytes kOpening = "\x81\x6B";                            // 〔
const Bytes kClosing = "\x81\x6C";                            // 〕
const Bytes kNoWeekday = "\x82\xC8\x82\xB5";                  // なし
const Bytes kDone = "\x8D\xCF";                               // 済
const Bytes kRestsOnHolidays = "\x8F\x6A\x8B\x78";            // 祝休
const Bytes kOff = "\x83\x49\x83\x74";                        // オフ
const Bytes kSkipsNext = "\x8E\x9F\x89\xF1\x8B\x78\x82\xDD";  // 次回休み

// How far ahead a skip looks for the ring it skips: a rule that rings on no day of a year (every
// day a day off) has nothing to skip.
constexpr int kSkipSearchDays = 366;

Bytes WeekdaysText(WeekdaySet weekdays)
{
    if (weekdays == kEveryWeekday) return {};
    if (weekdays == 0) return kNoWeekday;
    Bytes text;
    // Each pass takes one unbroken run of days. The set 0x17 (Monday to Wednesday, Friday) gives
    // first 0 and last 2, written with the run mark, then first 4 and last 4, written as a single
    // name. Runs do not wrap from Sunday to Monday.
    for (int first = 0; first < 7;) {
        if (!(weekdays & (1u << first))) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < 7 && (weekdays & (1u << (last + 1)))) ++last;
        if (last - first >= 2) {
            text += weekdayName(static_cast<Weekday>(first)) + kRunMark + weekdayName(static_cast<Weekday>(last));
        } else {
            for (int day = first; day <= last; ++day) text += weekdayName(static_cast<Weekday>(day));
        }
        first = last + 1;
    }
    return text;
}

}  // namespace

bool DayRule::ringsOn(CalendarDate day, const JapaneseHolidays &holidays, const DaysOff &daysOff) const
{
    // The order is the precedence: off and a skip silence even a dated rule, and a date then
    // decides alone, before weekdays and holidays are looked at.
    if (off_ || day == skippedDay_) return false;
    if (date_) return day == *date_;
    if (!(weekdays_ & weekdayBit(day.weekday()))) return false;
    return !restsOnHolidays_ || !(holidays.isHoliday(day) || daysOff.contains(day));
}

bool DayRule::skipNext(CalendarDate firstOpenDay, const JapaneseHolidays &holidays, const DaysOff &daysOff)
{
    // The day held by a skip still to come is the one to find again, so the search sees the rule
    // without it.
    DayRule unskipped = *this;
    unskipped.skippedDay_.reset();
    for (int ahead = 0; ahead < kSkipSearchDays; ++ahead) {
        const CalendarDate day = firstOpenDay.plusDays(ahead);
        if (unskipped.ringsOn(day, holidays, daysOff)) {
            // Replaces any earlier skip, spent or not; when the loop finds no day, the old value
            // stays.
            skippedDay_ = day;
            return true;
        }
    }
    return false;
}

Bytes DayRule::markText(CalendarDate firstOpenDay) const
{
    // Three places are enough: weekdays and holidays give at most two parts, a date one, and off
    // or the skip share the last.
    Bytes parts[3];
    int count = 0;
    auto add = [&](Bytes part) {
        if (!part.empty()) parts[count++] = std::move(part);
    };
    if (date_) {
        if (isDone(firstOpenDay)) {
            add(kDone);
        } else {
            char text[32];
            if (date_->year() == firstOpenDay.year())
                std::snprintf(text, sizeof text, "%d/%d", date_->month(), date_->day());
            else
                std::snprintf(text, sizeof text, "%d/%d/%d", date_->year(), date_->month(), date_->day());
            add(text);
        }
    } else {
        add(WeekdaysText(weekdays_));
        if (restsOnHolidays_) add(kRestsOnHolidays);
    }
    if (off_)
        add(kOff);
    else if (skipHolds(firstOpenDay) && !isDone(firstOpenDay))
        add(kSkipsNext);
    if (count == 0) return {};
    Bytes mark = kOpening;
    for (int i = 0; i < count; ++i) mark += (i > 0 ? kPartSeparator : Bytes()) + parts[i];
    return mark + kClosing;
}

bool momentHasPassed(CalendarDate date, std::int64_t timeMs, CalendarDate today, std::int64_t nowMs)
{
    // A moment equal to now has not passed: at 8:30 sharp an 8:30 reminder still has today as its
    // first open day, and a millisecond later tomorrow.
    return date < today || (date == today && timeMs < nowMs);
}

CalendarDate firstOpenDay(std::int64_t timeMs, CalendarDate today, std::int64_t nowMs)
{
    return momentHasPassed(today, timeMs, today, nowMs) ? today.plusDays(1) : today;
}
