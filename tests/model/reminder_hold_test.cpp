/*
 * Feeds a ReminderHold sequences of switch changes and checks, after each one, both the change it
 * reports and whether it now holds. The two inputs, the option and the desktop's quiet state, may
 * arrive in either order, and the hold lasts while both are on. Separate cases check the tray tip,
 * where heldTipText puts a line about held reminders into a text that is already made.
 */
#include "reminder_hold.h"

#include <gtest/gtest.h>

namespace {

using Change = ReminderHold::Change;

const Bytes kHeld =
    "\x92\xCA\x92\x6D\x92\xE2\x8E\x7E\x92\x86\x82\xCC\x82\xBD\x82\xDF\x95\xDB\x97\xAF\x92\x86";  // 通知停止中のため保留中
const Bytes kMeeting = "\x89\xEF\x8B\x63";                                                       // 会議

// One step: which side changes, to what, and what the hold then does.
struct Step {
    enum Side { Option, Desktop } side;
    bool on;
    Change change;
    bool holds;
};

// The steps of a case run on one ReminderHold, so each starts from the state the previous ones
// left. The name is a sentence for the failure message and has spaces, which a test name may not;
// the suites below therefore name their tests by index.
struct HoldCase {
    const char *name;
    std::vector<Step> steps;
};

// GoogleTest finds this by the argument's type and prints the name, where it would otherwise dump
// the bytes of the struct.
void PrintTo(const HoldCase &c, std::ostream *os) { *os << c.name; }

class ReminderHoldTest : public testing::TestWithParam<HoldCase> {};

TEST_P(ReminderHoldTest, HoldsWhileTheOptionAndTheDesktopSayQuiet)
{
    ReminderHold hold;
    // Before either side has spoken, nothing is held.
    EXPECT_FALSE(hold.holds());
    int index = 0;
    for (const Step &step : GetParam().steps) {
        // Both setters return a Change, which tells of a transition and not of the state. Turning
        // the desktop's switch on a second time gives None although the hold goes on, so holds()
        // is checked separately.
        const Change change = step.side == Step::Option ? hold.setOption(step.on) : hold.setDesktopQuiet(step.on);
        EXPECT_EQ(change, step.change) << "step " << index;
        EXPECT_EQ(hold.holds(), step.holds) << "step " << index;
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReminderHoldTest,
    testing::Values(HoldCase{"the desktop's switch alone holds nothing: the option is off by default",
                             {{Step::Desktop, true, Change::None, false}, {Step::Desktop, false, Change::None, false}}},
                    HoldCase{"option on, then the desktop's switch on and off",
                             {{Step::Option, true, Change::None, false},
                              {Step::Desktop, true, Change::Began, true},
                              {Step::Desktop, false, Change::Ended, false}}},
                    HoldCase{"option turned on while the desktop is quiet holds at once",
                             {{Step::Desktop, true, Change::None, false}, {Step::Option, true, Change::Began, true}}},
                    HoldCase{"option turned off during the hold ends it",
                             {{Step::Option, true, Change::None, false},
                              {Step::Desktop, true, Change::Began, true},
                              {Step::Option, false, Change::Ended, false},
                              {Step::Desktop, false, Change::None, false}}},
                    HoldCase{"the same word twice changes nothing",
                             {{Step::Option, true, Change::None, false},
                              {Step::Desktop, true, Change::Began, true},
                              {Step::Desktop, true, Change::None, true},
                              {Step::Option, true, Change::None, true}}}),
    [](const testing::TestParamInfo<HoldCase> &info) { return "case" + std::to_string(info.index); });

// The held count is passed in beside the tip: zero still gives the notice, but without a number in
// brackets.
struct HeldTipCase {
    const char *name;
    Bytes tip;
    std::size_t held;
    Bytes expected;
};

void PrintTo(const HeldTipCase &c, std::ostream *os) { *os << c.name; }

class HeldTipTest : public testing::TestWithParam<HeldTipCase> {};

TEST_P(HeldTipTest, SaysRemindersAreHeldUnderTheTitle)
{
    EXPECT_EQ(heldTipText(GetParam().tip, GetParam().held), GetParam().expected);
}

// The tip as trayTipText makes it with a reminder armed.
const Bytes kNextMeeting = "Brantel\n\x8E\x9F: 9:05 " + kMeeting;

// The notice goes directly after the first line, not at the end. In the case with two held, the
// line for the 9:05 reminder moves down to third place and stays otherwise unchanged.
INSTANTIATE_TEST_SUITE_P(
    Tips, HeldTipTest,
    testing::Values(HeldTipCase{"nothing held yet, nothing armed", "Brantel", 0, "Brantel\n" + kHeld},
                    HeldTipCase{"two held, the next reminder still told", kNextMeeting, 2,
                                "Brantel\n" + kHeld + " (2\x8C\x8F)\n\x8E\x9F: 9:05 " + kMeeting},
                    HeldTipCase{"one held", "Brantel", 1, "Brantel\n" + kHeld + " (1\x8C\x8F)"}),
    [](const testing::TestParamInfo<HeldTipCase> &info) { return "case" + std::to_string(info.index); });

}  // namespace
