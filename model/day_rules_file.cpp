/*
 * Keeps the reminders' day rules in a text file beside the table and matches them to its rows by
 * content, not by row number. A row is named by its escaped text and its place among rows with the
 * same text. Loading yields the rules plus the lines to be kept; rulesForRows then hands each row
 * its rule. Saving needs that same reading again, because comments and lines that could not be
 * read are carried over from it, and a file in a foreign format is left alone.
 */
#include "day_rules_file.h"

#include <cerrno>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "date_text.h"
#include "decimal_digits.h"
#include "file_error.h"
#include "regular_file.h"
#include "text_lines.h"

namespace {

const char *const kWeekdayNames[7] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
constexpr int kMaxOccurrenceDigits = 7;

// Printable ASCII without the space, so that an escaped row text is one word; '%' starts an escape
// and '#' starts a comment, so both are escaped.
bool KeptAsIs(unsigned char byte) { return byte >= '!' && byte <= '~' && byte != '%' && byte != '#'; }

// Other bytes become '%' and two uppercase hex digits: the Shift-JIS pair 8E 9E is written
// "%8E%9E".
std::string EscapedRowText(const Bytes &rowText)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(rowText.size());
    for (const char c : rowText) {
        // A plain char may be signed, and a negative value would index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (KeptAsIs(byte)) {
            text += c;
        } else {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
    }
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The row text of an escaped one; nothing unless it is exactly as EscapedRowText writes it, so
// that each row has one spelling and two lines for one row are always seen as such.
std::optional<Bytes> UnescapedRowText(std::string_view text)
{
    Bytes rowText;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '%') {
            if (!KeptAsIs(byte)) return std::nullopt;
            rowText += text[i];
            continue;
        }
        // Both digits must be there: "%4" at the end of the text is refused, "%41" gets past this
        // test.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const auto decoded = static_cast<unsigned char>(high * 16 + low);
        // An escape for a byte that needs none is a second spelling: "%41" decodes to 'A', which
        // is written as itself, so it is refused.
        if (KeptAsIs(decoded)) return std::nullopt;
        rowText += static_cast<char>(decoded);
        i += 2;
    }
    return rowText;
}

// The place of a row among rows of equal text, counted from 1, so "0" is refused along with "01".
// The limit of seven digits keeps the number well within an int.
std::optional<int> Occurrence(std::string_view text)
{
    // One spelling for each place: no leading zero.
    if (text.size() > kMaxOccurrenceDigits || (!text.empty() && text[0] == '0')) return std::nullopt;
    return readDecimalDigits(text);
}

// Names may come in any order but not twice. An empty list is the empty set, which RuleText writes
// as "days=" with nothing after it.
std::optional<WeekdaySet> Weekdays(std::string_view list)
{
    WeekdaySet days = 0;
    if (list.empty()) return days;
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        int found = -1;
        for (int day = 0; day < 7; ++day)
            if (name == kWeekdayNames[day]) found = day;
        // A stray comma also ends here, since it leaves an empty name that matches no weekday.
        if (found < 0 || (days & (1u << found))) return std::nullopt;
        days |= static_cast<WeekdaySet>(1u << found);
        if (comma == std::string_view::npos) return days;
        list.remove_prefix(comma + 1);
    }
}

// The words of `text` separated by spaces and tabs.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        start = text.find_first_not_of(" \t", start);
        if (start == std::string_view::npos) return words;
        const std::size_t end = text.find_first_of(" \t", start);
        words.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return words;
        start = end;
    }
}

std::optional<DayRuleLine> RuleLine(std::string_view line)
{
    // Cutting at the first '#' removes the label writeDayRules adds; a '#' of the row text itself
    // is stored as "%23" and cannot be cut here.
    const std::vector<std::string_view> words = Words(line.substr(0, line.find('#')));
    // The row text, its place and at least one field.
    if (words.size() < 3) return std::nullopt;
    std::optional<Bytes> rowText = UnescapedRowText(words[0]);
    const std::optional<int> occurrence = Occurrence(words[1]);
    if (!rowText || !occurrence) return std::nullopt;
    DayRule rule;
    // One flag per field: a field given twice refuses the line, even with equal values.
    bool seen[5] = {};
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1);
        const bool hasValue = equals != std::string_view::npos;
        int field = -1;
        if (name == "days" && hasValue) {
            const std::optional<WeekdaySet> days = Weekdays(value);
            if (!days) return std::nullopt;
            rule.setWeekdays(*days);
            field = 0;
        } else if (name == "holidays" && hasValue && value == "rest") {
            rule.setRestsOnHolidays(true);
            field = 1;
        } else if (name == "date" && hasValue) {
            const std::optional<CalendarDate> date = readIsoDate(value);
            if (!date) return std::nullopt;
            rule.setDate(date);
            field = 2;
        } else if (name == "off" && !hasValue) {
            rule.setOff(true);
            field = 3;
        } else if (name == "skip" && hasValue) {
            const std::optional<CalendarDate> day = readIsoDate(value);
            if (!day) return std::nullopt;
            rule.setSkippedDay(day);
            field = 4;
        }
        // An unknown word, or a known one with a wrong form such as "off=1", leaves field at -1.
        // The whole line is then refused rather than read in part, so that no half-understood rule
        // takes effect.
        if (field < 0 || seen[field]) return std::nullopt;
        seen[field] = true;
    }
    // The program writes no line for every day, so such a line is none of its own.
    if (rule.isEveryDay()) return std::nullopt;
    return DayRuleLine{std::move(*rowText), *occurrence, rule};
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

bool IsComment(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

// Each field starts with a space, because the text is appended directly to the place number.
// Fields at their default are left out; RuleLine starts from a default rule and so restores them.
std::string RuleText(const DayRule &rule)
{
    std::string text;
    if (rule.weekdays() != kEveryWeekday) {
        text += " days=";
        bool first = true;
        for (int day = 0; day < 7; ++day) {
            if (!(rule.weekdays() & (1u << day))) continue;
            if (!first) text += ',';
            text += kWeekdayNames[day];
            first = false;
        }
    }
    if (rule.restsOnHolidays()) text += " holidays=rest";
    if (rule.date()) text += " date=" + isoDateText(*rule.date());
    if (rule.isOff()) text += " off";
    if (rule.skippedDay()) text += " skip=" + isoDateText(*rule.skippedDay());
    return text;
}

}  // namespace

// Sorts the lines into rules, lines to keep and lines to report. Blank lines are dropped, and
// comments may stand before the version line.
DayRulesReading readDayRules(const std::string &text)
{
    DayRulesReading reading;
    std::set<std::pair<Bytes, int>> named;
    bool versionSeen = false;
    for (TextLines lines(text); lines.next();) {
        const int number = lines.number();
        const std::string_view line = lines.line();
        // A kept line is written back whole (TextLines::whole).
        const std::string_view whole = lines.whole();
        if (IsBlank(line)) continue;
        if (IsComment(line)) {
            reading.kept.emplace_back(whole);
            continue;
        }
        if (!versionSeen) {
            if (line != kDayRulesVersionLine) {
                // Another program's format, or a later one's: nothing in it can be taken for a
                // rule of this one, and nothing of it may be lost.
                DayRulesReading foreign;
                foreign.unreadable.push_back({number, std::string(line)});
                foreign.foreign = text;
                return foreign;
            }
            versionSeen = true;
            continue;
        }
        std::optional<DayRuleLine> rule = RuleLine(line);
        // emplace fails when an earlier line already named this row and place: the first line
        // wins, and the later one is reported and kept like an unreadable one.
        if (rule && named.emplace(rule->rowText, rule->occurrence).second) {
            reading.rules.push_back(std::move(*rule));
        } else {
            reading.unreadable.push_back({number, std::string(line)});
            reading.kept.emplace_back(whole);
        }
    }
    return reading;
}

// Gives one rule per row, in row order; a row without a line gets the default, every day. With
// rows A, B, A the third is looked up as A, place 2. A line that matches no row has no effect.
std::vector<DayRule> rulesForRows(const DayRulesReading &reading, const std::vector<Bytes> &rowTexts)
{
    std::vector<DayRule> rules(rowTexts.size());
    if (reading.rules.empty()) return rules;
    // The pointers lead into reading.rules, which must stay unchanged while the map is used.
    std::map<std::pair<Bytes, int>, const DayRule *> byRow;
    for (const DayRuleLine &line : reading.rules)
        byRow.emplace(std::make_pair(line.rowText, line.occurrence), &line.rule);
    std::map<Bytes, int> seen;
    for (std::size_t row = 0; row < rowTexts.size(); ++row) {
        const int occurrence = ++seen[rowTexts[row]];
        const auto found = byRow.find(std::make_pair(rowTexts[row], occurrence));
        if (found != byRow.end()) rules[row] = *found->second;
    }
    return rules;
}

// Writes the version line, then the rows' rules, then the kept lines. Returns nothing when neither
// rules nor kept lines exist, which saveDayRulesFile takes as the order to remove the file.
std::optional<std::string> writeDayRules(const std::vector<RowRule> &rows, const DayRulesReading &previous)
{
    if (previous.foreign) return previous.foreign;
    std::string text = std::string(kDayRulesVersionLine) + '\n';
    bool any = false;
    std::map<Bytes, int> seen;
    for (const RowRule &row : rows) {
        // Counted before the every-day rows are passed over, as rulesForRows counts all rows. If
        // the first of two equal rows has no rule, the second must still be written as place 2, or
        // its rule would move to the first at the next load.
        const int occurrence = ++seen[row.rowText];
        if (row.rule.isEveryDay()) continue;
        any = true;
        text += EscapedRowText(row.rowText) + ' ' + std::to_string(occurrence) + RuleText(row.rule);
        if (!row.label.empty()) {
            std::string label = row.label;
            // A line break in the label would end the comment, and the rest would be read as a
            // line of its own.
            for (char &c : label)
                if (c == '\n' || c == '\r') c = ' ';
            text += " # " + label;
        }
        text += '\n';
    }
    // Kept lines alone are reason enough for a file, with the version line above them.
    if (!any && previous.kept.empty()) return std::nullopt;
    for (const std::string &line : previous.kept) text += line + '\n';
    return text;
}

DayRulesReading loadDayRulesFile(const std::string &path)
{
    // Read whole or not at all: the lines it keeps are written back at the next save, and a part
    // taken for the whole would lose the rest.
    const std::optional<std::string> text = readRegularFile(path, PartReadError::FailsTheReading);
    return text ? readDayRules(*text) : DayRulesReading{};
}

// Pass the reading that was loaded from this path: with an empty one, the user's comments and
// unreadable lines would be missing from the new contents.
void saveDayRulesFile(const std::string &path, const std::vector<RowRule> &rows, const DayRulesReading &previous,
                      FileSystemCalls &calls)
{
    // A foreign file is another program's: this one never writes over it.
    if (previous.foreign) return;
    const std::optional<std::string> text = writeDayRules(rows, previous);
    if (text) {
        // A file that is already absent counts as removed; another failure of unlink is thrown as
        // a FileError made from errno.
        replaceFileContents(path, *text, calls);
    } else if (calls.unlink(path) != 0 && errno != ENOENT) {
        throw FileError(FileError::codeForSystemError(errno));
    }
}
