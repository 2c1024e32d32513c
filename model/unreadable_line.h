#pragma once

#include <string>

// A line of one of the program's own text files that it could not read: its number from 1 and its
// bytes as the file held them (without the line end), so the user can be told where it is and the
// line can be written back as it was.
struct UnreadableLine {
    int number;
    std::string text;
    friend bool operator==(const UnreadableLine &a, const UnreadableLine &b)
    {
        return a.number == b.number && a.text == b.text;
    }
};
