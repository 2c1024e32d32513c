#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "calendar_date.h"

// Japan's public holidays, worked out from the rules of the public holiday law (国民の祝日に関する
// 法律) as it stood in each year, with the days the special laws of 2019, 2020 and 2021 moved or
// added. The law changes now and then, and the equinox days are known only from an approximation
// valid up to 2099, so the years 2000–2099 are covered; any other day is no holiday.
enum class HolidayKind : std::uint8_t {
    None,
    NewYearsDay,              // 元日, 1/1
    ComingOfAgeDay,           // 成人の日, second Monday of January
    NationalFoundationDay,    // 建国記念の日, 2/11
    EmperorsBirthday,         // 天皇誕生日, 12/23 up to 2018, 2/23 from 2020 (none in 2019)
    VernalEquinoxDay,         // 春分の日
    ShowaDay,                 // 昭和の日, 4/29 from 2007
    GreeneryDay,              // みどりの日, 4/29 up to 2006, 5/4 from 2007
    ConstitutionDay,          // 憲法記念日, 5/3
    ChildrensDay,             // こどもの日, 5/5
    MarineDay,                // 海の日, 7/20 up to 2002, then the third Monday of July
    MountainDay,              // 山の日, 8/11 from 2016
    RespectForTheAgedDay,     // 敬老の日, 9/15 up to 2002, then the third Monday of September
    AutumnalEquinoxDay,       // 秋分の日
    HealthAndSportsDay,       // 体育の日, second Monday of October up to 2019
    SportsDay,                // スポーツの日, second Monday of October from 2020
    CultureDay,               // 文化の日, 11/3
    LaborThanksgivingDay,     // 勤労感謝の日, 11/23
    EnthronementDay,          // 即位の日, 2019-05-01
    EnthronementCeremonyDay,  // 即位礼正殿の儀の行われる日, 2019-10-22
    SubstituteHoliday,        // 振替休日
    CitizensHoliday,          // 国民の休日
};

struct Holiday {
    CalendarDate date;
    HolidayKind kind;
    friend bool operator==(const Holiday &a, const Holiday &b) { return a.date == b.date && a.kind == b.kind; }
};

// The holidays of `year` in date order; empty outside 2000–2099. Worked out afresh at each call.
std::vector<Holiday> japaneseHolidaysOf(int year);

// The day of March (春分の日) and of September (秋分の日) given by the approximation of the
// equinoxes published for 1980–2099; only meaningful for those years.
int vernalEquinoxDay(int year);
int autumnalEquinoxDay(int year);

// The same holidays for a caller that asks day by day (the reminders ask one day at a time as
// they look for the next ring): each year is worked out at its first question and kept, one byte
// per day. Not for use from two threads at once.
class JapaneseHolidays {
public:
    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 2099;

    JapaneseHolidays();
    ~JapaneseHolidays();
    JapaneseHolidays(const JapaneseHolidays &) = delete;
    JapaneseHolidays &operator=(const JapaneseHolidays &) = delete;

    // HolidayKind::None for a day that is no holiday (and for every day outside 2000–2099).
    HolidayKind kindOf(CalendarDate date) const;
    bool isHoliday(CalendarDate date) const { return kindOf(date) != HolidayKind::None; }

private:
    using YearTable = std::array<HolidayKind, 366>;
    const YearTable &tableOf(int year) const;

    mutable std::array<std::unique_ptr<YearTable>, kLastYear - kFirstYear + 1> years_;
};
