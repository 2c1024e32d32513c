#include "settings_store.h"

#include <sys/stat.h>

#include "settings_file.h"

namespace {

// "DayRules.txt の 3 行目を読めませんでした。"
Bytes unreadableLineNotice(const char *fileName, int number)
{
    return Bytes(fileName) + " \x82\xcc " + std::to_string(number) +
           " \x8d\x73\x96\xda\x82\xf0\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42";
}

// Each line of `fileName` that could not be read, as a notice: the line named by its number for
// the user, and by the file's name and the line's bytes.
void tellUnreadableLines(const char *fileName, const std::vector<UnreadableLine> &lines,
                         std::vector<LoadResult::Notice> &notices)
{
    for (const UnreadableLine &line : lines)
        notices.push_back({unreadableLineNotice(fileName, line.number), Bytes(fileName) + "\n" + line.text});
}

// "DayRules.txt: " and the failure's own text.
Bytes fileNotice(const char *fileName, const Failure &failure) { return Bytes(fileName) + ": " + failure.message(); }

}  // namespace

bool SettingsStore::holdsSettings() const
{
    struct stat info {};
    return ::stat(pathOf(kTimerIni).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

LoadResult SettingsStore::load(Settings &settings, const TimeLocale &locale, const ReminderTable &previous) const
{
    LoadResult result = loadSettingsFile(pathOf(kTimerIni), settings, locale);
    settings.table.carryIdsFrom(previous);
    ReminderDays days;
    try {
        days.file = loadDayRulesFile(pathOf(kDayRulesFileName));
    } catch (const FileError &failure) {
        days.fileUnreadable = true;
        result.notices.push_back({fileNotice(kDayRulesFileName, failure), kDayRulesFileName});
    }
    tellUnreadableLines(kDayRulesFileName, days.file.unreadable, result.notices);
    // Without a rule to match, a table of many rows costs no row text.
    if (!days.file.rules.empty()) {
        std::vector<Bytes> rowTexts;
        rowTexts.reserve(static_cast<std::size_t>(settings.table.rowCount() - 1));
        for (int row = 1; row < settings.table.rowCount(); ++row) rowTexts.push_back(settings.table.rowText(row));
        days.assignByRow(settings.table, rulesForRows(days.file, rowTexts));
    }
    try {
        DaysOffReading daysOff = loadDaysOffFile(pathOf(kDaysOffFileName));
        tellUnreadableLines(kDaysOffFileName, daysOff.unreadable, result.notices);
        days.daysOff = std::move(daysOff.daysOff);
    } catch (const FileError &failure) {
        result.notices.push_back({fileNotice(kDaysOffFileName, failure), kDaysOffFileName});
    }
    settings.days = std::move(days);
    return result;
}

void SettingsStore::save(const Settings &settings, CalendarDate today, const RowLabel &labelOf) const
{
    saveSettingsFile(pathOf(kTimerIni), settings);
    const ReminderDays &days = settings.days;
    if (days.fileUnreadable) return;
    std::vector<RowRule> rows;
    // Without a rule the file needs no row: what it kept is written, or it is removed.
    if (days.anyRule()) {
        const ReminderTable &table = settings.table;
        rows.reserve(static_cast<std::size_t>(table.rowCount() - 1));
        for (int row = 1; row < table.rowCount(); ++row) {
            DayRule rule = days.ruleOf(table.idAt(row));
            rule.dropSpentSkip(today);
            Bytes text = table.rowText(row);
            std::string label = labelOf && !rule.isEveryDay() ? labelOf(text) : std::string();
            rows.push_back(RowRule{std::move(text), rule, std::move(label)});
        }
    }
    saveDayRulesFile(pathOf(kDayRulesFileName), rows, days.file);
}
