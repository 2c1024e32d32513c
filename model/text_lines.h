#pragma once

#include <string_view>

// The lines of one of the program's own text files, in turn, as each of their readers takes them:
// a UTF-8 byte order mark at the start is none of the first line's, each line ends at its LF (the
// last may have none), and a CR before the LF is no part of the line.
class TextLines {
public:
    explicit TextLines(std::string_view text);

    // Steps to the next line; false when there is none.
    bool next();
    // The line's number, from 1.
    int number() const { return number_; }
    // The line without its CR.
    std::string_view line() const { return line_; }
    // The line's bytes up to its LF, a CR before it included: a line kept is written back so, and
    // reads back as the same line.
    std::string_view whole() const { return whole_; }

private:
    std::string_view rest_;
    std::string_view whole_;
    std::string_view line_;
    int number_ = 0;
};
