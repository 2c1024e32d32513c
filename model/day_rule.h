#pragma once

#include <cstdint>
#include <optional>

#include "calendar_date.h"
#include "days_off.h"
#include "japanese_holidays.h"
#include "sjis.h"

// The days of the week as a set: bit 0 Monday (月) up to bit 6 Sunday (日).
using WeekdaySet = std::uint8_t;
constexpr WeekdaySet kEveryWeekday = 0x7F;
constexpr WeekdaySet weekdayBit(Weekday day) { return static_cast<WeekdaySet>(1u << static_cast<int>(day)); }

// The days on which one reminder rings: chosen weekdays, or one date instead; "祝日は休む" (not on
// Japan's public holidays nor on the user's own days off); off; and the next ring skipped, once.
// A new reminder's rule rings every day, as every reminder did before rules existed.
//
// How the reminders' one occurrence generator asks it: stepping through a reminder's own days
// (the day its set time belongs to, never the day its pop-up moves to with the offset: a 0:05
// reminder for 月 with its pop-up 10 minutes before pops up on Sunday at 23:55), it asks
// ringsOn(day, holidays, daysOff) once per candidate and nothing else. That one answer holds all of
// the rule:
//  - a dated rule rings on its date alone, so after that date it rings no more (it is "done",
//    which needs no state: isDone tells it from the date);
//  - a skip is held as the day whose ring it skips, fixed when the user asks for it (skipNext), so
//    that the answer for a day never depends on which days were asked before or on whether the
//    program ran at the skipped moment; once that day's moment has passed the skip is spent by
//    itself, and dropSpentSkip forgets it before the rules are saved.
// Where a rule needs to know what is still to come (done, a skip that holds, the mark), the
// caller gives `firstOpenDay`: the reminder's own day of its first moment not yet passed (today
// while its time of day is still ahead, otherwise tomorrow), worked out from "now" and the
// reminder's time without asking the rule.
class DayRule {
public:
    // Every day: the rule of a new reminder.
    DayRule() = default;

    WeekdaySet weekdays() const { return weekdays_; }
    void setWeekdays(WeekdaySet weekdays) { weekdays_ = weekdays & kEveryWeekday; }
    bool restsOnHolidays() const { return restsOnHolidays_; }
    void setRestsOnHolidays(bool rests) { restsOnHolidays_ = rests; }
    // With a date the rule rings on that date whatever its weekdays and whether it is a holiday
    // (the user chose that day); the weekdays and 祝日は休む are kept for when the date is taken
    // away.
    const std::optional<CalendarDate> &date() const { return date_; }
    void setDate(std::optional<CalendarDate> date) { date_ = date; }
    bool isOff() const { return off_; }
    void setOff(bool off) { off_ = off; }
    const std::optional<CalendarDate> &skippedDay() const { return skippedDay_; }
    void setSkippedDay(std::optional<CalendarDate> day) { skippedDay_ = day; }

    // Whether this is the rule of a new reminder (every weekday, no holidays rested, no date, on,
    // no skip): a reminder with it needs no line in the rules file.
    bool isEveryDay() const { return *this == DayRule(); }

    // Whether the reminder rings at its moment on its own day `day`.
    bool ringsOn(CalendarDate day, const JapaneseHolidays &holidays, const DaysOff &daysOff) const;

    // A dated rule whose date is before `firstOpenDay`: its one ring has passed.
    bool isDone(CalendarDate firstOpenDay) const { return date_ && *date_ < firstOpenDay; }
    // Whether a skip is set and its day's moment is still to come ("次回は鳴らさない" is checked).
    bool skipHolds(CalendarDate firstOpenDay) const { return skippedDay_ && *skippedDay_ >= firstOpenDay; }
    // Skips the first of the days from `firstOpenDay` on, within a year, on which the rule rings;
    // returns false and changes nothing when it rings on none of them (off, done, or every day a
    // holiday or day off). Asked again while the skip holds, it skips that same day.
    bool skipNext(CalendarDate firstOpenDay, const JapaneseHolidays &holidays, const DaysOff &daysOff);
    // Forgets a skip whose day's moment has passed.
    void dropSpentSkip(CalendarDate firstOpenDay)
    {
        if (skippedDay_ && !skipHolds(firstOpenDay)) skippedDay_.reset();
    }

    // What the table shows after the row's comment, empty for every day. Parts in this order,
    // joined by "・" inside "〔" "〕":
    //  - the days: for weekdays, runs of three or more as "月〜金", shorter ones listed ("土日",
    //    "月水金", "月〜水金"), nothing for all seven and "なし" for none; for a date, "1/15" (with
    //    its year, "2028/1/15", when that is not the year of `firstOpenDay`), or "済" once done;
    //  - "祝休" for 祝日は休む (weekdays only: a date rings on its day);
    //  - "オフ" when off, otherwise "次回休み" while a skip holds.
    // So "〔月〜金・祝休〕", "〔土日〕", "〔1/15〕", "〔済〕", "〔オフ〕", "〔次回休み〕",
    // "〔月〜金・祝休・次回休み〕".
    Bytes markText(CalendarDate firstOpenDay) const;

    friend bool operator==(const DayRule &a, const DayRule &b)
    {
        return a.weekdays_ == b.weekdays_ && a.restsOnHolidays_ == b.restsOnHolidays_ && a.date_ == b.date_ &&
               a.off_ == b.off_ && a.skippedDay_ == b.skippedDay_;
    }
    friend bool operator!=(const DayRule &a, const DayRule &b) { return !(a == b); }

private:
    WeekdaySet weekdays_ = kEveryWeekday;
    bool restsOnHolidays_ = false;
    std::optional<CalendarDate> date_;
    bool off_ = false;
    std::optional<CalendarDate> skippedDay_;
};

// The dialog's messages when OK cannot take its day rule: no weekday checked and no date, and a
// date whose moment has already passed.
inline const Bytes kNoWeekdayMessage =  // 鳴らす曜日を選んでください。
    "\x96\xC2\x82\xE7\x82\xB7\x97\x6A\x93\xFA\x82\xF0\x91\x49\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
inline const Bytes kPastMomentMessage =  // その日時は過ぎています。
    "\x82\xBB\x82\xCC\x93\xFA\x8E\x9E\x82\xCD\x89\xDF\x82\xAC\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42";

// Whether the reminder's own moment, `timeMs` milliseconds after midnight on `date`, is before
// "now", `nowMs` after midnight on `today` (all local): a dated reminder set there would never ring.
bool momentHasPassed(CalendarDate date, std::int64_t timeMs, CalendarDate today, std::int64_t nowMs);

// The `firstOpenDay` the rule's questions take for a reminder at `timeMs` after midnight, "now"
// being `nowMs` after midnight on `today`: today while today's moment has not passed
// (momentHasPassed), otherwise tomorrow. A caller that counts a ring as passed once its pop-up has
// come (an offset before) gives the day after that ring's own day instead.
CalendarDate firstOpenDay(std::int64_t timeMs, CalendarDate today, std::int64_t nowMs);
