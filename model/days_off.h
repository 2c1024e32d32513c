#pragma once

#include <bitset>
#include <string>
#include <utility>
#include <vector>

#include "calendar_date.h"
#include "unreadable_line.h"

// The user's own days off (a company's 12/29–1/3, a summer week), which count as holidays for a
// reminder that rests on holidays. They come from a plain text file the user writes beside
// Timer.ini (kDaysOffFileName); the program only reads it. One entry per line:
//
//     2027-12-29                 one date
//     12-29                      that day of every year
//     2027-08-10..2027-08-16     the dates from the first to the last, both included
//     12-29..01-03               every year's days from the first to the last, across the new year
//
// Spaces and tabs around an entry and around ".." are allowed; "#" starts a comment up to the end
// of its line; empty lines are ignored. The file may be UTF-8 with or without a byte order mark,
// and its lines may end in LF or CR LF.
inline const char kDaysOffFileName[] = "DaysOff.txt";

struct DaysOffReading;

class DaysOff {
public:
    // No day off: what a missing file gives.
    DaysOff() = default;

    bool contains(CalendarDate date) const;
    bool empty() const { return yearly_.none() && spans_.empty(); }

private:
    friend DaysOffReading readDaysOff(const std::string &text);

    static std::size_t yearlyIndex(int month, int day) { return static_cast<std::size_t>((month - 1) * 31 + day - 1); }

    // The yearly days by month and day (February 29th counts only in leap years, where it exists).
    std::bitset<12 * 31> yearly_;
    // The dated days as spans from the first to the last day, sorted and never overlapping.
    std::vector<std::pair<CalendarDate, CalendarDate>> spans_;
};

struct DaysOffReading {
    DaysOff daysOff;
    // The lines that are none of the forms above, in file order; the rest of the file still counts.
    std::vector<UnreadableLine> unreadable;
};

// Reads the text of a days-off file. Never fails: what it cannot read is listed.
DaysOffReading readDaysOff(const std::string &text);

// Reads the days-off file at `path`; no file there gives no days off. Throws FileError(103) when
// the file is there but cannot be read or is not a regular file.
DaysOffReading loadDaysOffFile(const std::string &path);
