#pragma once

#include <optional>
#include <string>
#include <vector>

#include "day_rule.h"
#include "file_replacement.h"
#include "sjis.h"
#include "unreadable_line.h"

// The reminders' day rules, kept in a UTF-8 text file of their own beside Timer.ini
// (kDayRulesFileName), so that Timer.ini's bytes never change because of a rule. Only reminders
// whose rule is not every day have a line, and while none has one there is no file. The format
// (the README tells it to users):
//
//     brantel-day-rules 1
//     9:05,%89%EF%8Bc,10 1 days=mon,tue,wed,thu,fri holidays=rest # 9:05,会議,10
//
// The first line that is neither blank nor a comment names the format and its version. Each rule
// line names its row by the row's text in Timer.ini (ReminderTable::rowText) and the row's place
// among the rows of that same text (1 for the first), then gives the rule by fields, each at most
// once, in any order, separated by spaces: "days=" and the weekdays mon tue wed thu fri sat sun
// joined by commas (without it, every day), "holidays=rest" (祝日は休む), "date=2027-01-15"
// (that date instead of weekdays), "off", and "skip=2027-01-04" (that day's ring skipped). A line
// must say at least one thing that is not every day. After "#" comes the reminder as the user
// reads it, written by the program and never read.
//
// The row text is written with its Shift-JIS bytes as they are, except that every byte outside
// "!" to "~", and "%" and "#", is written as "%" and two upper-case hex digits. That keeps the
// match exact and free of any conversion: a row whose bytes are not valid Shift-JIS (Timer.ini may
// hold such bytes) still finds its rule, and no change in a toolkit's reading of a byte pair can
// part a rule from its row. The comment after "#" is there for the eye.
//
// A line that cannot be read is told once, by its number, and written back as it was at the next
// save, as are the user's own comment lines; a rule whose row is gone is dropped at the next save.
// A file of another version, or without its version line, is not read and never written over.
inline const char kDayRulesFileName[] = "DayRules.txt";

// The version line this program writes and reads.
inline const char kDayRulesVersionLine[] = "brantel-day-rules 1";

struct DayRuleLine {
    Bytes rowText;
    int occurrence;  // 1 for the first row of this text
    DayRule rule;
};

struct DayRulesReading {
    // The rules in file order, never two for the same row.
    std::vector<DayRuleLine> rules;
    // The lines to tell the user of: not rule lines, a second line for a row already named, and
    // for a file of another version its version line (or its first line).
    std::vector<UnreadableLine> unreadable;
    // The lines written back at the next save, in file order: the unreadable ones and the user's
    // comment lines, each with its bytes up to its LF (a CR before it included).
    std::vector<std::string> kept;
    // A file of another version, kept whole: the next save leaves it as it is.
    std::optional<std::string> foreign;
};

// Reads the text of a rules file. Never fails: what it cannot read is listed and kept.
DayRulesReading readDayRules(const std::string &text);

// Each row's rule in table order, `rowTexts` being the rows' texts: the rule of the line that
// names the row's text and its place among the rows of that text, every day for a row without one.
std::vector<DayRule> rulesForRows(const DayRulesReading &reading, const std::vector<Bytes> &rowTexts);

// A row as the rules file is written from it.
struct RowRule {
    Bytes rowText;
    DayRule rule;
    // How the user reads the row (UTF-8), written after "#"; may be empty. Line ends in it are
    // written as spaces.
    std::string label;
};

// The rules file's text for `rows` in table order, with what `previous` (the last reading) kept
// after the rule lines: the version line, one line per row whose rule is not every day, then the
// kept lines, each ending in LF. Nothing when no row has a rule and nothing was kept: no file is
// needed then. For a foreign file, that file's text unchanged. A skip whose day has passed is
// written as it is: the caller drops it first (DayRule::dropSpentSkip).
std::optional<std::string> writeDayRules(const std::vector<RowRule> &rows, const DayRulesReading &previous);

// Reads the rules file at `path`; no file there reads as no rules. Throws FileError(103) when the
// file is there but cannot be read or is not a regular file.
DayRulesReading loadDayRulesFile(const std::string &path);

// Writes writeDayRules(rows, previous) to `path` as Timer.ini is written (replaceFileContents:
// whole, replaced by rename, flushed). When no file is needed, a file there is removed, so that its
// rules do not come back, and none is made; a foreign file is left as it is. Throws FileError on a failure, leaving the
// old file whole.
void saveDayRulesFile(const std::string &path, const std::vector<RowRule> &rows, const DayRulesReading &previous,
                      FileSystemCalls &calls = systemFileCalls());
