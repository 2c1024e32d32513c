#include "japanese_holidays.h"

namespace {

using Kind = HolidayKind;

// The `n`th Monday of `month`: the Monday holidays (ハッピーマンデー) fall on these.
CalendarDate NthMonday(int year, int month, int n)
{
    const CalendarDate first = CalendarDate::fromYmd(year, month, 1);
    const int toMonday = (7 - static_cast<int>(first.weekday())) % 7;
    return first.plusDays(toMonday + 7 * (n - 1));
}

// The days the law names (国民の祝日) in `year`, in no particular order.
std::vector<Holiday> NamedHolidaysOf(int year)
{
    std::vector<Holiday> named;
    auto add = [&](int month, int day, Kind kind) { named.push_back({CalendarDate::fromYmd(year, month, day), kind}); };
    auto addDate = [&](CalendarDate date, Kind kind) { named.push_back({date, kind}); };

    add(1, 1, Kind::NewYearsDay);
    addDate(NthMonday(year, 1, 2), Kind::ComingOfAgeDay);
    add(2, 11, Kind::NationalFoundationDay);
    // The emperor's birthday moved with the accession of 2019-05-01: the old one had passed its
    // last 12/23 in 2018, and the new one's 2/23 first came in 2020.
    if (year >= 2020) add(2, 23, Kind::EmperorsBirthday);
    add(3, vernalEquinoxDay(year), Kind::VernalEquinoxDay);
    add(4, 29, year >= 2007 ? Kind::ShowaDay : Kind::GreeneryDay);
    add(5, 3, Kind::ConstitutionDay);
    if (year >= 2007) add(5, 4, Kind::GreeneryDay);
    add(5, 5, Kind::ChildrensDay);

    // The Olympic years' special laws moved 海の日, スポーツの日 and 山の日 to the games' days.
    if (year == 2020) {
        add(7, 23, Kind::MarineDay);
        add(7, 24, Kind::SportsDay);
        add(8, 10, Kind::MountainDay);
    } else if (year == 2021) {
        add(7, 22, Kind::MarineDay);
        add(7, 23, Kind::SportsDay);
        add(8, 8, Kind::MountainDay);
    } else {
        if (year >= 2003)
            addDate(NthMonday(year, 7, 3), Kind::MarineDay);
        else
            add(7, 20, Kind::MarineDay);
        if (year >= 2016) add(8, 11, Kind::MountainDay);
        if (year >= 2020)
            addDate(NthMonday(year, 10, 2), Kind::SportsDay);
        else
            addDate(NthMonday(year, 10, 2), Kind::HealthAndSportsDay);
    }
    if (year >= 2003)
        addDate(NthMonday(year, 9, 3), Kind::RespectForTheAgedDay);
    else
        add(9, 15, Kind::RespectForTheAgedDay);
    add(9, autumnalEquinoxDay(year), Kind::AutumnalEquinoxDay);
    add(11, 3, Kind::CultureDay);
    add(11, 23, Kind::LaborThanksgivingDay);
    if (year <= 2018) add(12, 23, Kind::EmperorsBirthday);
    // The accession and its ceremony were holidays of 2019 alone.
    if (year == 2019) {
        add(5, 1, Kind::EnthronementDay);
        add(10, 22, Kind::EnthronementCeremonyDay);
    }
    return named;
}

// The year's holidays as one kind per day of the year (index 0 is January 1st).
std::array<Kind, 366> YearTableOf(int year)
{
    std::array<Kind, 366> table{};
    table.fill(Kind::None);
    const CalendarDate newYear = CalendarDate::fromYmd(year, 1, 1);
    const int days = static_cast<int>(CalendarDate::fromYmd(year + 1, 1, 1) - newYear);
    for (const Holiday &holiday : NamedHolidaysOf(year))
        table[static_cast<std::size_t>(holiday.date - newYear)] = holiday.kind;
    // The rules below look only at the days the law names, never at the holidays they make.
    const std::array<Kind, 366> named = table;
    auto isNamed = [&](int index) { return index >= 0 && index < days && named[index] != Kind::None; };

    // 振替休日: a named day on a Sunday gives a day off. Up to 2006 that was the Monday after it;
    // since 2007 it is the first following day that is no named holiday (a Sunday 5/3 gives 5/6).
    for (int index = 0; index < days; ++index) {
        if (!isNamed(index) || newYear.plusDays(index).weekday() != Weekday::Sunday) continue;
        int substitute = index + 1;
        if (year >= 2007)
            while (isNamed(substitute)) ++substitute;
        if (substitute < days && table[substitute] == Kind::None) table[substitute] = Kind::SubstituteHoliday;
    }
    // 国民の休日: a day between two named days is a day off. Up to 2006 the law left out Sundays,
    // which were days off anyway.
    for (int index = 1; index + 1 < days; ++index) {
        if (table[index] != Kind::None || !isNamed(index - 1) || !isNamed(index + 1)) continue;
        if (year < 2007 && newYear.plusDays(index).weekday() == Weekday::Sunday) continue;
        table[index] = Kind::CitizensHoliday;
    }
    return table;
}

bool Covered(int year) { return year >= JapaneseHolidays::kFirstYear && year <= JapaneseHolidays::kLastYear; }

// The approximation's day: floor(base + 0.242194 × (year − 1980) − floor((year − 1980) / 4)), in
// millionths of a day so that no rounding of floating point can tip a day over.
int EquinoxDay(std::int64_t baseMillionths, int year)
{
    const std::int64_t sinceBase = year - 1980;
    const std::int64_t leapDays = (sinceBase >= 0 ? sinceBase : sinceBase - 3) / 4;
    const std::int64_t millionths = baseMillionths + 242194 * sinceBase - 1000000 * leapDays;
    return static_cast<int>(millionths >= 0 ? millionths / 1000000 : (millionths - 999999) / 1000000);
}

}  // namespace

int vernalEquinoxDay(int year) { return EquinoxDay(20843100, year); }

int autumnalEquinoxDay(int year) { return EquinoxDay(23248800, year); }

std::vector<Holiday> japaneseHolidaysOf(int year)
{
    std::vector<Holiday> holidays;
    if (!Covered(year)) return holidays;
    const std::array<Kind, 366> table = YearTableOf(year);
    const CalendarDate newYear = CalendarDate::fromYmd(year, 1, 1);
    for (std::size_t index = 0; index < table.size(); ++index)
        if (table[index] != Kind::None)
            holidays.push_back({newYear.plusDays(static_cast<std::int64_t>(index)), table[index]});
    return holidays;
}

JapaneseHolidays::JapaneseHolidays() = default;
JapaneseHolidays::~JapaneseHolidays() = default;

const JapaneseHolidays::YearTable &JapaneseHolidays::tableOf(int year) const
{
    std::unique_ptr<YearTable> &table = years_[static_cast<std::size_t>(year - kFirstYear)];
    if (!table) table = std::make_unique<YearTable>(YearTableOf(year));
    return *table;
}

HolidayKind JapaneseHolidays::kindOf(CalendarDate date) const
{
    const int year = date.year();
    if (!Covered(year)) return Kind::None;
    return tableOf(year)[static_cast<std::size_t>(date - CalendarDate::fromYmd(year, 1, 1))];
}
