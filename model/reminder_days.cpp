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
    rows.resize(static_cast<std::size_t>(table.rowCount() - 1));
    for (const auto &[reminder, rule] : rules_) {
        const int row = table.rowOf(reminder);
        if (row > 0) rows[static_cast<std::size_t>(row - 1)] = rule;
    }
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
