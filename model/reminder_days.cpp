#include "reminder_days.h"

const DayRule &ReminderDays::ruleOf(ReminderId reminder) const
{
    static const DayRule kEveryDay;
    const auto found = rules_.find(reminder);
    return found == rules_.end() ? kEveryDay : found->second;
}

void ReminderDays::setRule(ReminderId reminder, const DayRule &rule)
{
    if (rule.isEveryDay()) {
        rules_.erase(reminder);
    } else {
        rules_[reminder] = rule;
    }
}

std::vector<DayRule> ReminderDays::byRow(const ReminderTable &table) const
{
    std::vector<DayRule> rows;
    if (rules_.empty()) return rows;
    // One look-up in the rules per row: finding each rule's row in the table instead would search
    // the table once per rule, rows times rules on a large table.
    rows.reserve(static_cast<std::size_t>(table.rowCount() - 1));
    for (int row = 1; row < table.rowCount(); ++row) rows.push_back(ruleOf(table.idAt(row)));
    return rows;
}

void ReminderDays::assignByRow(const ReminderTable &table, const std::vector<DayRule> &rowRules)
{
    rules_.clear();
    for (std::size_t i = 0; i < rowRules.size(); ++i) {
        if (!rowRules[i].isEveryDay()) rules_[table.idAt(static_cast<int>(i) + 1)] = rowRules[i];
    }
}

Bytes ReminderDays::markOf(ReminderId reminder, std::optional<std::int64_t> timeMs, CalendarDate today,
                           std::int64_t nowMs) const
{
    const auto found = rules_.find(reminder);
    if (found == rules_.end()) return {};
    return found->second.markText(firstOpenDay(timeMs.value_or(0), today, nowMs));
}
