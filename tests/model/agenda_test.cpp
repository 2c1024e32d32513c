#include "agenda.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "agenda_fixture.h"

namespace {

constexpr OffsetDirection kBefore = OffsetDirection::Before;
constexpr OffsetDirection kAfter = OffsetDirection::After;
constexpr std::int64_t kDay = kMillisecondsPerDay;

const TokyoZone kZone;

// Monday 2027-01-04, and the days around it.
const CalendarDate kMonday = CalendarDate::fromYmd(2027, 1, 4);

// `h:m:s` on the day `days` after the Monday.
LocalMoment Local(int days, int h, int m, int s = 0) { return LocalMoment{kMonday.plusDays(days), Ms(h, m, s)}; }
std::int64_t Instant(const LocalMoment &moment) { return kZone.instantOf(moment); }

std::string Show(const LocalMoment &m)
{
    return std::to_string(m.date.month()) + "/" + std::to_string(m.date.day()) + " " +
           std::to_string(m.ms / 3'600'000) + ":" + std::to_string(m.ms / 60'000 % 60) + ":" +
           std::to_string(m.ms / 1000 % 60) + "." + std::to_string(m.ms % 1000);
}

Agenda AgendaOf(const std::vector<std::optional<TimeOfDay>> &times, std::int32_t offset, OffsetDirection direction,
                const LocalMoment &now)
{
    Agenda agenda;
    agenda.setReminders(TableOf(times.size()), times, offset, direction);
    agenda.startAt(Instant(now));
    return agenda;
}

int RowOf(const Agenda &agenda, const AgendaRing &ring) { return agenda.rows().rowOf(ring.reminder); }

// ---- The next ring: reminder times × offset × now → which row, its set day and its pop-up.

struct NextCase {
    const char *name;
    std::vector<std::optional<TimeOfDay>> times;
    std::int32_t offsetMinutes;
    OffsetDirection direction;
    LocalMoment now;
    int row;  // 0: nothing rings
    LocalMoment set;
    LocalMoment popup;
};

void PrintTo(const NextCase &c, std::ostream *os) { *os << c.name; }

class NextRingTest : public testing::TestWithParam<NextCase> {};

TEST_P(NextRingTest, ChoosesTheRowItsDayAndItsPopup)
{
    const auto &c = GetParam();
    const Agenda agenda = AgendaOf(c.times, c.offsetMinutes, c.direction, c.now);
    const std::optional<AgendaRing> next = agenda.nextRing(kZone);
    ASSERT_EQ(next ? RowOf(agenda, *next) : 0, c.row);
    if (!next) return;
    EXPECT_EQ(Show(next->when.set), Show(c.set));
    EXPECT_EQ(Show(next->when.popup), Show(c.popup));
    EXPECT_EQ(next->instantMs, Instant(c.popup));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextRingTest,
    testing::Values(
        NextCase{"NoRows", {}, 0, kBefore, Local(0, 9, 0), 0, {}, {}},
        NextCase{"OnlyUnparsableRows", {std::nullopt, std::nullopt}, 0, kBefore, Local(0, 9, 0), 0, {}, {}},
        NextCase{"LaterToday", {At(12, 0)}, 0, kBefore, Local(0, 9, 0), 1, Local(0, 12, 0), Local(0, 12, 0)},
        NextCase{"PassedRingsTomorrow", {At(8, 0)}, 0, kBefore, Local(0, 23, 0), 1, Local(1, 8, 0), Local(1, 8, 0)},
        // "Now" is the moment up to which every reminder is accounted for: one at it has rung.
        NextCase{
            "AtTheMomentRingsTomorrow", {At(12, 0)}, 0, kBefore, Local(0, 12, 0), 1, Local(1, 12, 0), Local(1, 12, 0)},
        NextCase{"AMillisecondAheadRingsToday",
                 {At(12, 0)},
                 0,
                 kBefore,
                 LocalMoment{kMonday, Ms(12, 0) - 1},
                 1,
                 Local(0, 12, 0),
                 Local(0, 12, 0)},
        NextCase{"EqualMomentsLowestRowWins",
                 {At(8, 30), At(12, 0), At(12, 0)},
                 15,
                 kBefore,
                 Local(0, 9, 0),
                 2,
                 Local(0, 12, 0),
                 Local(0, 11, 45)},
        NextCase{"BadRowIsSkippedNotFatal",
                 {std::nullopt, At(10, 0)},
                 0,
                 kAfter,
                 Local(0, 9, 0),
                 2,
                 Local(0, 10, 0),
                 Local(0, 10, 0)},
        NextCase{
            "UnsortedTomorrow", {At(9, 0), At(7, 0)}, 0, kBefore, Local(0, 22, 0), 2, Local(1, 7, 0), Local(1, 7, 0)},
        // 0:05 ten minutes before pops up at 23:55 of the day before: the reminder belongs to the
        // next day, its pop-up to this one.
        NextCase{"BeforeAcrossMidnightPopsUpTheDayBefore",
                 {At(0, 5)},
                 10,
                 kBefore,
                 Local(0, 13, 0),
                 1,
                 Local(1, 0, 5),
                 Local(0, 23, 55)},
        NextCase{"BeforeAcrossMidnightJustAfterRinging",
                 {At(0, 5)},
                 10,
                 kBefore,
                 Local(0, 23, 56),
                 1,
                 Local(2, 0, 5),
                 Local(1, 23, 55)},
        NextCase{"BeforeAcrossMidnightAfterItsOwnTime",
                 {At(0, 5)},
                 10,
                 kBefore,
                 Local(0, 0, 1),
                 1,
                 Local(1, 0, 5),
                 Local(0, 23, 55)},
        NextCase{"BeforeAcrossMidnightRow2",
                 {At(9, 0), At(0, 5)},
                 10,
                 kBefore,
                 Local(0, 13, 0),
                 2,
                 Local(1, 0, 5),
                 Local(0, 23, 55)},
        // 23:55 ten minutes after pops up at 0:05 of the next day.
        NextCase{
            "AfterIntoTheNextDay", {At(23, 55)}, 10, kAfter, Local(0, 23, 58), 1, Local(0, 23, 55), Local(1, 0, 5)},
        // The pop-up that a 後 offset pushed past midnight still rings after a reload at 0:02.
        NextCase{"AfterFirstPopupAfterMidnight",
                 {At(23, 55)},
                 10,
                 kAfter,
                 Local(0, 0, 2),
                 1,
                 Local(-1, 23, 55),
                 Local(0, 0, 5)},
        NextCase{"AfterWithinTheDay", {At(12, 0)}, 30, kAfter, Local(0, 12, 10), 1, Local(0, 12, 0), Local(0, 12, 30)},
        NextCase{"NegativeOffsetBeforeMeansAfter",
                 {At(12, 0)},
                 -30,
                 kBefore,
                 Local(0, 9, 0),
                 1,
                 Local(0, 12, 0),
                 Local(0, 12, 30)},
        // Three days and an hour before: the pop-up today at 11:00 is for Thursday's reminder.
        NextCase{"OffsetOfSeveralDays",
                 {At(12, 0)},
                 3 * 1440 + 60,
                 kBefore,
                 Local(0, 9, 0),
                 1,
                 Local(3, 12, 0),
                 Local(0, 11, 0)},
        NextCase{"MidnightAtMidnightRingsTomorrow",
                 {At(0, 0)},
                 0,
                 kBefore,
                 Local(0, 0, 0),
                 1,
                 Local(1, 0, 0),
                 Local(1, 0, 0)},
        NextCase{"MidnightJustBeforeIt",
                 {At(0, 0)},
                 0,
                 kBefore,
                 LocalMoment{kMonday, Ms(23, 59, 59) + 500},
                 1,
                 Local(1, 0, 0),
                 Local(1, 0, 0)}),
    [](const testing::TestParamInfo<NextCase> &info) { return info.param.name; });

// The extreme offsets move the pop-up by years: the pop-up still comes within a day of now, and the
// set moment lies exactly the offset away from it.
TEST(AgendaNextRing, PopupIsAlwaysAheadWithinADayAndTheOffsetFromItsSetMoment)
{
    for (std::int32_t offset : {0, 1, 59, 1439, 1440, 1441, 100'000, -100'000, 2'147'483'647, -2'147'483'647 - 1}) {
        for (OffsetDirection direction : {kBefore, kAfter}) {
            for (std::int64_t now = 0; now < kDay; now += 7'777'777) {
                const Agenda agenda = AgendaOf({At(0, 0), At(12, 34, 56)}, offset, direction,
                                               LocalMoment{kMonday, now});
                const std::optional<AgendaRing> next = agenda.nextRing(kZone);
                ASSERT_TRUE(next);
                const std::int64_t ahead = next->when.popup.key() - LocalMoment{kMonday, now}.key();
                EXPECT_GT(ahead, 0);
                EXPECT_LE(ahead, kDay);
                const std::int64_t shift = (direction == kBefore ? -1 : 1) * std::int64_t{offset} * 60'000;
                EXPECT_EQ(next->when.popup.key() - next->when.set.key(), shift);
            }
        }
    }
}

// ---- The rings owed over a span that passed.

using Owed = std::vector<std::tuple<int, std::string, std::int64_t>>;  // row, set moment, pop-up instant

Owed OwedOf(const Agenda &agenda, const Agenda::Accounting &accounting)
{
    Owed owed;
    for (const AgendaRing &ring : accounting.owed)
        owed.emplace_back(RowOf(agenda, ring), Show(ring.when.set), ring.instantMs);
    return owed;
}

std::tuple<int, std::string, std::int64_t> Ring(int row, const LocalMoment &set, const LocalMoment &popup)
{
    return {row, Show(set), Instant(popup)};
}

struct OwedCase {
    const char *name;
    std::vector<std::optional<TimeOfDay>> times;
    std::int32_t offsetMinutes;
    OffsetDirection direction;
    LocalMoment from;
    LocalMoment until;
    Owed owed;
};

void PrintTo(const OwedCase &c, std::ostream *os) { *os << c.name; }

class OwedRingsTest : public testing::TestWithParam<OwedCase> {};

TEST_P(OwedRingsTest, AreTheRingsOfTheSpanOldestFirstWithinTheLateLimit)
{
    const auto &c = GetParam();
    Agenda agenda = AgendaOf(c.times, c.offsetMinutes, c.direction, c.from);
    const Agenda::Accounting accounting = agenda.accountUntil(Instant(c.until), kZone);
    EXPECT_EQ(OwedOf(agenda, accounting), c.owed);
    EXPECT_EQ(agenda.accountedUntil(), Instant(c.until));
}

const std::vector<std::optional<TimeOfDay>> kQuarterHours = {At(12, 0), At(12, 15), At(12, 30)};
// 8:00, 9:30, 10:45 and 23:50.
const std::vector<std::optional<TimeOfDay>> kDayOfReminders = {At(8, 0), At(9, 30), At(10, 45), At(23, 50)};

INSTANTIATE_TEST_SUITE_P(
    Cases, OwedRingsTest,
    testing::Values(
        OwedCase{"NoRows", {}, 0, kBefore, Local(0, 12, 0), Local(0, 13, 0), {}},
        OwedCase{"EmptySpan", kQuarterHours, 0, kBefore, Local(0, 12, 0), Local(0, 12, 0), {}},
        // The span is open at its start: the moment that has just rung is not found again.
        OwedCase{"StartIsOutEndIsIn",
                 kQuarterHours,
                 0,
                 kBefore,
                 Local(0, 12, 0),
                 Local(0, 12, 30),
                 {Ring(2, Local(0, 12, 15), Local(0, 12, 15)), Ring(3, Local(0, 12, 30), Local(0, 12, 30))}},
        OwedCase{"OneMillisecondShort",
                 kQuarterHours,
                 0,
                 kBefore,
                 Local(0, 12, 0),
                 LocalMoment{kMonday, Ms(12, 15) - 1},
                 {}},
        OwedCase{"UnparsedRowsAreSkipped",
                 {std::nullopt, At(12, 15), std::nullopt},
                 0,
                 kBefore,
                 Local(0, 12, 0),
                 Local(0, 13, 0),
                 {Ring(2, Local(0, 12, 15), Local(0, 12, 15))}},
        OwedCase{"AcrossMidnightInTimeOrder",
                 {At(0, 10), At(23, 50)},
                 0,
                 kBefore,
                 Local(0, 23, 40),
                 Local(1, 0, 20),
                 {Ring(2, Local(0, 23, 50), Local(0, 23, 50)), Ring(1, Local(1, 0, 10), Local(1, 0, 10))}},
        // 0:05 ten minutes before pops up at 23:55: the ring belongs to the next day.
        OwedCase{"BeforeAcrossMidnight",
                 {At(0, 5), At(12, 0)},
                 10,
                 kBefore,
                 Local(0, 23, 50),
                 Local(1, 0, 0),
                 {Ring(1, Local(1, 0, 5), Local(0, 23, 55))}},
        // 23:55 ten minutes after pops up at 0:05: the ring belongs to the day before.
        OwedCase{"AfterIntoTheNextDay",
                 {At(23, 55), At(12, 0)},
                 10,
                 kAfter,
                 Local(0, 23, 58),
                 Local(1, 0, 8),
                 {Ring(1, Local(0, 23, 55), Local(1, 0, 5))}},
        OwedCase{"BeforeShiftsEveryRow",
                 kQuarterHours,
                 15,
                 kBefore,
                 Local(0, 11, 40),
                 Local(0, 12, 10),
                 {Ring(1, Local(0, 12, 0), Local(0, 11, 45)), Ring(2, Local(0, 12, 15), Local(0, 12, 0))}},
        OwedCase{"AfterShiftsEveryRow",
                 kQuarterHours,
                 15,
                 kAfter,
                 Local(0, 12, 20),
                 Local(0, 12, 50),
                 {Ring(2, Local(0, 12, 15), Local(0, 12, 30)), Ring(3, Local(0, 12, 30), Local(0, 12, 45))}},
        // Twins: rows with the same time are owed together, in row order, before a later one.
        OwedCase{"TwinsInRowOrder",
                 {At(12, 30), At(12, 0), At(12, 0)},
                 0,
                 kBefore,
                 Local(0, 11, 59),
                 Local(0, 12, 40),
                 {Ring(2, Local(0, 12, 0), Local(0, 12, 0)), Ring(3, Local(0, 12, 0), Local(0, 12, 0)),
                  Ring(1, Local(0, 12, 30), Local(0, 12, 30))}},
        // Sleeps: only what fell in the last hour before waking is owed, on the day it fell.
        OwedCase{"SleepOf30Seconds",
                 kDayOfReminders,
                 0,
                 kBefore,
                 Local(0, 9, 29, 50),
                 Local(0, 9, 30, 20),
                 {Ring(2, Local(0, 9, 30), Local(0, 9, 30))}},
        OwedCase{"SleepOf2Hours",
                 kDayOfReminders,
                 0,
                 kBefore,
                 Local(0, 8, 50),
                 Local(0, 10, 50),
                 {Ring(3, Local(0, 10, 45), Local(0, 10, 45))}},
        OwedCase{"SleepOf25Hours",
                 kDayOfReminders,
                 0,
                 kBefore,
                 Local(0, 10, 0),
                 Local(1, 11, 0),
                 {Ring(3, Local(1, 10, 45), Local(1, 10, 45))}},
        OwedCase{"SleepOf3Days",
                 kDayOfReminders,
                 0,
                 kBefore,
                 Local(0, 10, 0),
                 Local(3, 10, 50),
                 {Ring(3, Local(3, 10, 45), Local(3, 10, 45))}},
        // Waking after midnight from a sleep of days: the ring of the last hour is the day before's.
        OwedCase{"SleepOf3DaysEndingAfterMidnight",
                 kDayOfReminders,
                 0,
                 kBefore,
                 Local(0, 10, 0),
                 Local(3, 0, 30),
                 {Ring(4, Local(2, 23, 50), Local(2, 23, 50))}},
        // A moment just at the late limit still rings; a millisecond older does not.
        OwedCase{"AtTheLateLimit",
                 kDayOfReminders,
                 0,
                 kBefore,
                 Local(0, 6, 0),
                 Local(0, 9, 0),
                 {Ring(1, Local(0, 8, 0), Local(0, 8, 0))}},
        OwedCase{"JustPastTheLateLimit",
                 kDayOfReminders,
                 0,
                 kBefore,
                 Local(0, 6, 0),
                 LocalMoment{kMonday, Ms(9, 0) + 1},
                 {}}),
    [](const testing::TestParamInfo<OwedCase> &info) { return std::string(info.param.name); });

TEST(AgendaLateLimit, ARingOwedRingsForAnHourAfterItsMoment)
{
    const std::int64_t moment = Instant(Local(0, 12, 0));
    EXPECT_TRUE(Agenda::isStillOwed(moment, moment));
    EXPECT_TRUE(Agenda::isStillOwed(moment, moment + Agenda::kLateLimitMs));
    EXPECT_FALSE(Agenda::isStillOwed(moment, moment + Agenda::kLateLimitMs + 1));
    EXPECT_EQ(Agenda::kLateLimitMs, 60 * 60 * 1000);
}

// The pause keeps the rings inside it quiet, but not those at its end; the next ring is still the
// first moment, so that the countdown wakes for it and accounts it for silent.
TEST(AgendaPause, SilencesTheRingsInsideItOnly)
{
    Agenda agenda = AgendaOf({At(11, 45), At(12, 0), At(12, 20)}, 0, kBefore, Local(0, 11, 40));
    agenda.setPause(Pause::starting(PauseLength::HalfHour, Instant(Local(0, 11, 50)), Ms(12, 10)));
    ASSERT_TRUE(agenda.silences(Instant(Local(0, 12, 0))));
    EXPECT_EQ(OwedOf(agenda, agenda.accountUntil(Instant(Local(0, 11, 55)), kZone)),
              (Owed{Ring(1, Local(0, 11, 45), Local(0, 11, 45))}));
    const std::optional<AgendaRing> next = agenda.nextRing(kZone);
    ASSERT_TRUE(next);
    EXPECT_EQ(RowOf(agenda, *next), 2);
    EXPECT_EQ(OwedOf(agenda, agenda.accountUntil(Instant(Local(0, 12, 30)), kZone)),
              (Owed{Ring(3, Local(0, 12, 20), Local(0, 12, 20))}));
    agenda.endPause();
    EXPECT_FALSE(agenda.silences(Instant(Local(0, 12, 0))));
}

// A clock set back by a correction's worth leaves the accounting where it was: what has just rung
// does not ring again. Set back further, the moments passed over come again.
TEST(AgendaClockSetBack, ByACorrectionChangesNothingFurtherRingsAgain)
{
    Agenda agenda = AgendaOf({At(12, 0), At(18, 0)}, 0, kBefore, Local(0, 11, 0));
    ASSERT_EQ(OwedOf(agenda, agenda.accountUntil(Instant(Local(0, 12, 0, 2)), kZone)),
              (Owed{Ring(1, Local(0, 12, 0), Local(0, 12, 0))}));

    const Agenda::Accounting corrected = agenda.accountUntil(Instant(Local(0, 12, 0)), kZone);
    EXPECT_TRUE(corrected.owed.empty());
    EXPECT_FALSE(corrected.clockSetBackTo);
    EXPECT_EQ(agenda.accountedUntil(), Instant(Local(0, 12, 0, 2)));
    EXPECT_EQ(RowOf(agenda, *agenda.nextRing(kZone)), 2);

    const Agenda::Accounting setBack = agenda.accountUntil(Instant(Local(0, 11, 30)), kZone);
    EXPECT_EQ(setBack.clockSetBackTo, Instant(Local(0, 11, 30)));
    EXPECT_TRUE(setBack.owed.empty());
    const std::optional<AgendaRing> next = agenda.nextRing(kZone);
    ASSERT_TRUE(next);
    EXPECT_EQ(RowOf(agenda, *next), 1);
    EXPECT_EQ(Show(next->when.popup), Show(Local(0, 12, 0)));
}

// Before the first load nothing is owed, and the accounting only moves on.
TEST(AgendaWithoutALoad, OwesNothingAndMovesOn)
{
    Agenda agenda;
    agenda.startAt(Instant(Local(0, 9, 0)));
    const Agenda::Accounting accounting = agenda.accountUntil(Instant(Local(0, 8, 0)), kZone);
    EXPECT_TRUE(accounting.owed.empty());
    EXPECT_FALSE(accounting.clockSetBackTo);
    EXPECT_EQ(agenda.accountedUntil(), Instant(Local(0, 8, 0)));
    EXPECT_FALSE(agenda.nextRing(kZone));
}

// ---- Snoozes: the reminder put off, named by its identity.

// 12:00 lunch, 12:05 tea and 18:00 home, no offset, from 11:00.
Agenda LunchTeaHome()
{
    ReminderTable table;
    table.setRowCount(4);
    table.setRowText(1, "12:00,lunch,2\x95\x62");
    table.setRowText(2, "12:05,tea,\x81\x87");
    table.setRowText(3, "18:00,home,\x81\x87");
    Agenda agenda;
    agenda.setReminders(table, {At(12, 0), At(12, 5), At(18, 0)}, 0, kBefore);
    agenda.startAt(Instant(Local(0, 11, 0)));
    return agenda;
}

struct Named {
    std::string comment;
    bool snoozed;
    std::int64_t instantMs;
    bool operator==(const Named &o) const
    {
        return comment == o.comment && snoozed == o.snoozed && instantMs == o.instantMs;
    }
};
void PrintTo(const Named &n, std::ostream *os) { *os << n.comment << (n.snoozed ? " again " : " ") << n.instantMs; }

std::vector<Named> NamesOf(const Agenda &agenda, const std::vector<AgendaRing> &rings)
{
    std::vector<Named> names;
    for (const AgendaRing &ring : rings) {
        names.push_back(
            {agenda.rows().cell(RowOf(agenda, ring), ReminderTable::CommentCell), ring.snoozed, ring.instantMs});
    }
    return names;
}

TEST(AgendaSnooze, EachRingsOnceInTheOrderOfItsMomentAfterTheRowsOfThatMoment)
{
    Agenda agenda = LunchTeaHome();
    const ReminderId lunch = agenda.rows().idAt(1);
    const ReminderId home = agenda.rows().idAt(3);
    const std::int64_t tea = Instant(Local(0, 12, 5));
    ASSERT_EQ(NamesOf(agenda, agenda.accountUntil(Instant(Local(0, 12, 1)), kZone).owed),
              (std::vector<Named>{{"lunch", false, Instant(Local(0, 12, 0))}}));
    agenda.snooze(home, tea + 1000);
    agenda.snooze(lunch, tea);  // at tea's very moment: after tea
    agenda.snooze(home, tea);   // the same moment again: after the one made first
    // Tea comes first, as the row does at a moment it shares with a snooze.
    std::optional<AgendaRing> next = agenda.nextRing(kZone);
    ASSERT_TRUE(next);
    EXPECT_EQ(NamesOf(agenda, {*next}), (std::vector<Named>{{"tea", false, tea}}));

    EXPECT_EQ(NamesOf(agenda, agenda.accountUntil(tea, kZone).owed),
              (std::vector<Named>{{"tea", false, tea}, {"lunch", true, tea}, {"home", true, tea}}));
    next = agenda.nextRing(kZone);
    ASSERT_TRUE(next);
    EXPECT_EQ(NamesOf(agenda, {*next}), (std::vector<Named>{{"home", true, tea + 1000}}));
    // The snooze's set moment is its reminder's time on the day it comes again.
    EXPECT_EQ(Show(next->when.set), Show(Local(0, 18, 0)));
    EXPECT_EQ(NamesOf(agenda, agenda.accountUntil(tea + 1000, kZone).owed),
              (std::vector<Named>{{"home", true, tea + 1000}}));
    // Each once only: next comes the evening's row.
    EXPECT_TRUE(agenda.accountUntil(tea + 2000, kZone).owed.empty());
    EXPECT_EQ(NamesOf(agenda, {*agenda.nextRing(kZone)}),
              (std::vector<Named>{{"home", false, Instant(Local(0, 18, 0))}}));
}

TEST(AgendaSnooze, ComesFirstWhenDueBeforeTheNextRowAndIsSilentInsideAPause)
{
    Agenda agenda = LunchTeaHome();
    ASSERT_TRUE(agenda.accountUntil(Instant(Local(0, 12, 0)), kZone).owed.size() == 1);
    const std::int64_t due = Instant(Local(0, 12, 3));
    agenda.snooze(agenda.rows().idAt(1), due);
    EXPECT_EQ(NamesOf(agenda, {*agenda.nextRing(kZone)}), (std::vector<Named>{{"lunch", true, due}}));

    agenda.setPause(Pause::starting(PauseLength::HalfHour, Instant(Local(0, 12, 1)), Ms(11, 59)));
    EXPECT_TRUE(agenda.accountUntil(Instant(Local(0, 12, 10)), kZone).owed.empty());
    EXPECT_EQ(NamesOf(agenda, {*agenda.nextRing(kZone)}),
              (std::vector<Named>{{"home", false, Instant(Local(0, 18, 0))}}));
}

// A reload keeps the snooze while its reminder, found again by its identity, still has the time
// and the comment it was put off with.
struct KeepCase {
    const char *name;
    void (*change)(ReminderTable &table);  // the edits before the reload; lunch is row 1
    bool kept;
};
void PrintTo(const KeepCase &c, std::ostream *os) { *os << c.name; }

class AgendaSnoozeKeepTest : public testing::TestWithParam<KeepCase> {};

TEST_P(AgendaSnoozeKeepTest, AReloadKeepsItWhileItsReminderIsUnchanged)
{
    Agenda agenda = LunchTeaHome();
    agenda.snooze(agenda.rows().idAt(1), Instant(Local(0, 12, 30)));
    ReminderTable edited = agenda.rows();
    GetParam().change(edited);
    // What a reload reads back: the edited rows as written, their identities carried over.
    ReminderTable reloaded;
    reloaded.setRowCount(edited.rowCount());
    for (int r = 1; r < edited.rowCount(); ++r) reloaded.setRowText(r, edited.rowText(r));
    reloaded.carryIdsFrom(edited);
    agenda.setReminders(reloaded, {At(12, 0), At(12, 5), At(18, 0)}, 0, kBefore);

    const std::vector<AgendaRing> owed = agenda.accountUntil(Instant(Local(0, 12, 30)), kZone).owed;
    const bool snoozeRang = std::any_of(owed.begin(), owed.end(), [](const AgendaRing &r) { return r.snoozed; });
    EXPECT_EQ(snoozeRang, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, AgendaSnoozeKeepTest,
    testing::Values(
        KeepCase{"Unchanged", [](ReminderTable &) {}, true},
        KeepCase{"DisplayTimeChanged", [](ReminderTable &t) { t.setCell(1, ReminderTable::DurationCell, "5\x95\x62"); },
                 true},
        KeepCase{"MovedBySort",
                 [](ReminderTable &t) {
                     t.setCell(2, ReminderTable::TimeCell, "11:00");
                     t.sortByTime(TimeLocale());
                 },
                 true},
        KeepCase{"CommentChanged", [](ReminderTable &t) { t.setCell(1, ReminderTable::CommentCell, "dinner"); }, false},
        KeepCase{"TimeChanged", [](ReminderTable &t) { t.setCell(1, ReminderTable::TimeCell, "12:01"); }, false},
        KeepCase{"Deleted",
                 [](ReminderTable &t) {
                     t.setCurrentRow(1);
                     t.deleteCurrentRow();
                 },
                 false},
        // Another row with lunch's time and comment is another reminder.
        KeepCase{"DeletedWithATwinLeft",
                 [](ReminderTable &t) {
                     const int twin = t.placeNewReminder();
                     t.setRowText(twin, t.rowText(1));
                     t.setCurrentRow(1);
                     t.deleteCurrentRow();
                 },
                 false}),
    [](const testing::TestParamInfo<KeepCase> &info) { return info.param.name; });

// ---- What the icon's tip names: the next ring, the snooze that comes first, the pause.

TEST(AgendaTip, NamesTheNextRingTheSnoozeFirstOrThePause)
{
    Agenda agenda = LunchTeaHome();
    EXPECT_EQ(agenda.tipText(kZone, true), "Brantel\n\x8E\x9F: 12:00 lunch");
    EXPECT_EQ(agenda.tipText(kZone, false), "Brantel") << "no ring named while the countdown waits for none";

    Agenda early;
    ReminderTable table;
    table.setRowText(1, "0:05,late,");
    early.setReminders(table, {At(0, 5)}, 10, kBefore);
    early.startAt(Instant(Local(0, 13, 0)));
    EXPECT_EQ(early.tipText(kZone, true), "Brantel\n\x8E\x9F: 0:05 late (23:55\x82\xC9\x95\x5C\x8E\xA6)");

    ASSERT_EQ(agenda.accountUntil(Instant(Local(0, 12, 1)), kZone).owed.size(), 1u);
    agenda.snooze(agenda.rows().idAt(1), Instant(Local(0, 12, 3)));
    EXPECT_EQ(agenda.tipText(kZone, true), "Brantel\n\x8E\x9F: 12:00 lunch (12:03\x82\xC9\x95\x5C\x8E\xA6)");

    agenda.setPause(Pause::starting(PauseLength::HalfHour, Instant(Local(0, 12, 2)), Ms(11, 58)));
    EXPECT_EQ(agenda.tipText(kZone, true), "Brantel\n\x88\xEA\x8E\x9E\x92\xE2\x8E\x7E\x92\x86 (12:32\x82\xDC\x82\xC5)");
}

}  // namespace
