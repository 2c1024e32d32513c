#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "day_rule.h"
#include "day_rules_file.h"
#include "days_off.h"
#include "reminder_id.h"
#include "reminder_table.h"

// The days each reminder of a table rings on, by the reminder's identity (never by its row, which
// a sort moves, nor by its text, which an edit changes): only the rules that are not every day are
// held. With them, what the last read of the rules file keeps for the next save (the lines it could
// not read, the user's comments, a file of another version) and the user's days off.
class ReminderDays {
public:
    // The rule of `reminder`: every day unless one was set.
    const DayRule &ruleOf(ReminderId reminder) const;
    // Sets the rule of `reminder`; every day forgets it.
    void setRule(ReminderId reminder, const DayRule &rule);
    void forget(ReminderId reminder) { rules_.erase(reminder); }
    bool anyRule() const { return !rules_.empty(); }
    const std::map<ReminderId, DayRule> &rules() const { return rules_; }

    // Each data row's rule in row order (row n at n - 1), for the reminders' agenda; empty when no
    // reminder has a rule, so that a table without rules costs nothing more.
    std::vector<DayRule> byRow(const ReminderTable &table) const;
    // Takes `rowRules` (row n's at n - 1, rulesForRows) as the rules of the table's reminders.
    void assignByRow(const ReminderTable &table, const std::vector<DayRule> &rowRules);

    // What the table shows after the comment of `reminder`, whose time is `timeMs` after midnight
    // (none when its time does not parse), "now" being `nowMs` after midnight on `today`: its rule's
    // mark (DayRule::markText), empty for every day.
    Bytes markOf(ReminderId reminder, std::optional<std::int64_t> timeMs, CalendarDate today, std::int64_t nowMs) const;

    // What the last read of the rules file keeps for the next save.
    DayRulesReading file;
    // The rules file was there but could not be read: it is never written over.
    bool fileUnreadable = false;
    // The user's own days off (DaysOff.txt), read with the rules.
    DaysOff daysOff;

private:
    std::map<ReminderId, DayRule> rules_;
};
