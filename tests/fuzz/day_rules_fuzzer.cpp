// Any bytes as the day rules file: the reading must not fail; written back for the rows it names,
// it must read again to the same rules, the same kept lines and the same lines told, and write
// back byte for byte; a foreign file must come back unchanged, and no file must be asked for only
// when nothing was read and nothing kept. The same bytes as a row's text, with a rule, must find
// their rule again through the file.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "day_rules_file.h"
#include "fuzz_check.h"

namespace {

// Enough twins to show the matching, few enough to keep each input quick.
constexpr int kMostRows = 2000;

using RuleMap = std::map<std::pair<Bytes, int>, DayRule>;

RuleMap RulesOf(const DayRulesReading &reading)
{
    RuleMap rules;
    for (const DayRuleLine &line : reading.rules)
        FUZZ_CHECK(rules.emplace(std::make_pair(line.rowText, line.occurrence), line.rule).second);
    return rules;
}

std::vector<std::string> ToldTexts(const DayRulesReading &reading)
{
    std::vector<std::string> texts;
    for (const UnreadableLine &line : reading.unreadable) texts.push_back(line.text);
    return texts;
}

// Any bytes as a row's text (Timer.ini's rows may hold any byte but a line end) come back to
// their own rule, whatever label is written with them.
void CheckAnyRowText(const std::string &bytes)
{
    DayRule rule;
    rule.setWeekdays(static_cast<WeekdaySet>(bytes.size() % 127 + 1) & kEveryWeekday);
    rule.setOff(bytes.size() % 2 == 0);
    rule.setSkippedDay(CalendarDate::fromYmd(2027, 1, 1).plusDays(static_cast<std::int64_t>(bytes.size() % 1000)));
    const std::vector<RowRule> rows = {{bytes, DayRule(), ""}, {bytes, rule, bytes}, {"8:00,,1", rule, bytes}};
    const std::optional<std::string> written = writeDayRules(rows, DayRulesReading{});
    FUZZ_CHECK(written.has_value());
    const DayRulesReading reading = readDayRules(*written);
    FUZZ_CHECK(reading.unreadable.empty() && reading.kept.empty());
    FUZZ_CHECK(rulesForRows(reading, {bytes, bytes, "8:00,,1"}) == (std::vector<DayRule>{DayRule(), rule, rule}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string file(reinterpret_cast<const char *>(data), size);
    if (!file.empty()) CheckAnyRowText(file);
    const DayRulesReading first = readDayRules(file);
    const RuleMap firstRules = RulesOf(first);
    for (const DayRuleLine &line : first.rules) {
        FUZZ_CHECK(!line.rule.isEveryDay());
        FUZZ_CHECK(line.occurrence >= 1);
    }

    // The rows the file names: each text as many times as its highest place, in the order the
    // texts first come, each labelled with its own bytes (which may hold "#" and line ends).
    std::map<Bytes, int> twins;
    std::vector<Bytes> order;
    long long rowCount = 0;
    for (const DayRuleLine &line : first.rules) {
        int &most = twins[line.rowText];
        if (most == 0) order.push_back(line.rowText);
        if (line.occurrence > most) {
            rowCount += line.occurrence - most;
            most = line.occurrence;
        }
    }
    if (rowCount > kMostRows) return 0;
    std::vector<RowRule> rows;
    std::vector<Bytes> rowTexts;
    for (const Bytes &text : order) {
        for (int occurrence = 1; occurrence <= twins[text]; ++occurrence) {
            const auto found = firstRules.find(std::make_pair(text, occurrence));
            rows.push_back({text, found == firstRules.end() ? DayRule() : found->second, text});
            rowTexts.push_back(text);
        }
    }
    const std::vector<DayRule> matched = rulesForRows(first, rowTexts);
    for (std::size_t row = 0; row < rows.size(); ++row) FUZZ_CHECK(matched[row] == rows[row].rule);

    const std::optional<std::string> written = writeDayRules(rows, first);
    if (first.foreign) {
        FUZZ_CHECK(first.rules.empty() && first.unreadable.size() == 1);
        FUZZ_CHECK(written == file);
        return 0;
    }
    if (!written) {
        FUZZ_CHECK(first.rules.empty() && first.kept.empty());
        return 0;
    }
    const DayRulesReading second = readDayRules(*written);
    FUZZ_CHECK(!second.foreign);
    FUZZ_CHECK(RulesOf(second) == firstRules);
    FUZZ_CHECK(second.kept == first.kept);
    FUZZ_CHECK(ToldTexts(second) == ToldTexts(first));
    FUZZ_CHECK(rulesForRows(second, rowTexts) == matched);
    FUZZ_CHECK(writeDayRules(rows, second) == written);
    return 0;
}
