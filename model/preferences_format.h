#pragma once

#include <array>
#include <string>
#include <vector>

#include "preferences.h"

// The text of the program's own file beside Timer.ini (UTF-8, one "key=value" a line, LF line
// ends), as read, so that a save gives back every line this program does not understand as it
// was: a line of a newer program's key, one whose value this program cannot read, a comment.
//
//     brantel.conf 1
//     sound=file
//     sound-file=/home/me/ring.ogg
//     keep-ringing=yes
//     volume=60
//     hold-while-do-not-disturb=no
//     popup-screen=pointer
//
// The first line names the format's version. Keys and values are taken exactly as written (no
// spaces trimmed); a key's first line whose value reads is the one that counts. In the sound
// file's path a backslash, a line feed and a carriage return are written "\\", "\n" and "\r".
struct PreferencesText {
    static constexpr int kKeyCount = 6;

    // What the lines gave: each value not given, or not readable, is the default.
    Preferences preferences;
    // The file's lines without their line feeds (a carriage return before one stays).
    std::vector<std::string> lines;
    // For each key, the index in `lines` of the line that gave its value, or -1.
    std::array<int, kKeyCount> lineOfKey{-1, -1, -1, -1, -1, -1};
    bool hasVersionLine = false;
    bool byteOrderMark = false;
    bool endsWithLineFeed = false;
};

// The version this program writes.
constexpr int kPreferencesVersion = 1;

PreferencesText readPreferences(const std::string &text);

// The file's text with `preferences`. Only the lines of the keys whose value differs from what
// `read` gave are written anew (in the place of the line that gave the value, or added at the
// end); every other line stays byte for byte, and with nothing changed the text is `read`'s own.
// A file without a version line gets one first.
std::string writePreferences(const PreferencesText &read, const Preferences &preferences);
