/*
 * Reads the settings text into a Preferences value and writes changed settings back over the same
 * text. readPreferences splits the text into lines, keeps them as they stand and notes which line
 * gave each key its value. writePreferences takes that result, asks ChangedValue which settings
 * differ, and touches only their lines, so unknown keys and stray text survive a save. A value
 * that does not read is passed over, and its setting keeps its default. The recorded line numbers
 * fit only the lines they were read with, so PreferencesFile::save reads its own output back
 * before the next save.
 */
#include "preferences_format.h"

#include <optional>

#include "decimal_digits.h"

namespace {

const std::string kVersionPrefix = "brantel.conf ";
const std::string kByteOrderMark = "\xEF\xBB\xBF";

// These values index both kKeyNames and lineOfKey, so the names must stand in the same order. A
// new key also needs its case in ReadValue and in ChangedValue.
enum Key { SoundKey, SoundFileKey, KeepRingingKey, VolumeKey, HoldKey, PopupScreenKey };
const char *const kKeyNames[PreferencesText::kKeyCount] = {
    "sound", "sound-file", "keep-ringing", "volume", "hold-while-do-not-disturb", "popup-screen"};

std::optional<bool> ReadYesNo(const std::string &value)
{
    if (value == "yes") return true;
    if (value == "no") return false;
    return std::nullopt;
}

const char *YesNo(bool value) { return value ? "yes" : "no"; }

std::optional<int> ReadVolume(const std::string &value)
{
    // The length is checked first, so the number is at most 999 before the range test: "1000"
    // fails here, "101" on the test below.
    if (value.size() > 3) return std::nullopt;
    const std::optional<int> volume = readDecimalDigits(value);
    if (!volume || *volume > Preferences::kFullVolume) return std::nullopt;
    return volume;
}

// Undoes Escape. An unknown escape or a lone backslash at the end rejects the whole value rather
// than yielding a different path.
std::optional<std::string> Unescape(const std::string &value)
{
    std::string path;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // No path holds a NUL, and the line's own end never reaches here.
        if (c == '\0') return std::nullopt;
        if (c != '\\') {
            path += c;
            continue;
        }
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
        case '\\': path += '\\'; break;
        case 'n': path += '\n'; break;
        case 'r': path += '\r'; break;
        default: return std::nullopt;
        }
    }
    return path;
}

// A path may hold line breaks, which would split its line in the file. The backslash is doubled so
// that a real backslash followed by "n" does not come back as a line feed.
std::string Escape(const std::string &path)
{
    std::string value;
    for (const char c : path) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\r': value += "\\r"; break;
        default: value += c;
        }
    }
    return value;
}

std::optional<AlarmSound> ReadSound(const std::string &value)
{
    if (value == "bell") return AlarmSound::Bell;
    if (value == "alarm") return AlarmSound::Alarm;
    if (value == "file") return AlarmSound::File;
    return std::nullopt;
}

std::optional<PopupScreen> ReadPopupScreen(const std::string &value)
{
    if (value == "main") return PopupScreen::Main;
    if (value == "pointer") return PopupScreen::UnderPointer;
    return std::nullopt;
}

// Sets `field` to what was read; false, leaving it, when nothing was.
template <typename T>
bool Take(const std::optional<T> &read, T &field)
{
    if (!read) return false;
    field = *read;
    return true;
}

// Reads `value` as the key's into `preferences`; false when it does not read.
bool ReadValue(int key, const std::string &value, Preferences &preferences)
{
    switch (key) {
    case SoundKey: return Take(ReadSound(value), preferences.sound);
    case SoundFileKey: return Take(Unescape(value), preferences.soundFile);
    case KeepRingingKey: return Take(ReadYesNo(value), preferences.keepRinging);
    case VolumeKey: return Take(ReadVolume(value), preferences.volume);
    case HoldKey: return Take(ReadYesNo(value), preferences.holdWhileDoNotDisturb);
    case PopupScreenKey: return Take(ReadPopupScreen(value), preferences.popupScreen);
    }
    return false;
}

// The key's value as it is written, or nullopt while it is as `read` gave it.
std::optional<std::string> ChangedValue(int key, const Preferences &read, const Preferences &now)
{
    // The comparison is with what was read, not with the defaults: going from a stored volume=80
    // back to 100 writes volume=100, while a key absent from the file and still at its default
    // adds no line.
    switch (key) {
    case SoundKey:
        if (now.sound == read.sound) return std::nullopt;
        return now.sound == AlarmSound::Bell ? "bell" : now.sound == AlarmSound::Alarm ? "alarm" : "file";
    case SoundFileKey:
        if (now.soundFile == read.soundFile) return std::nullopt;
        return Escape(now.soundFile);
    case KeepRingingKey:
        if (now.keepRinging == read.keepRinging) return std::nullopt;
        return YesNo(now.keepRinging);
    case VolumeKey:
        if (now.volume == read.volume) return std::nullopt;
        return std::to_string(now.volume);
    case HoldKey:
        if (now.holdWhileDoNotDisturb == read.holdWhileDoNotDisturb) return std::nullopt;
        return YesNo(now.holdWhileDoNotDisturb);
    case PopupScreenKey:
        if (now.popupScreen == read.popupScreen) return std::nullopt;
        return now.popupScreen == PopupScreen::Main ? "main" : "pointer";
    }
    return std::nullopt;
}

}  // namespace

PreferencesText readPreferences(const std::string &text)
{
    PreferencesText read;
    std::size_t start = 0;
    if (text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
        read.byteOrderMark = true;
        start = kByteOrderMark.size();
    }
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            read.lines.push_back(text.substr(start));
            break;
        }
        read.lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // Set anew at each line feed, so the last one decides: "a\nb\n" gives two lines and true,
        // "a\nb" two lines and false.
        read.endsWithLineFeed = start == text.size();
    }
    for (std::size_t i = 0; i < read.lines.size(); ++i) {
        std::string line = read.lines[i];
        // Only this copy loses the carriage return; the stored line keeps it for writing back.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (i == 0 && line.compare(0, kVersionPrefix.size(), kVersionPrefix) == 0) {
            read.hasVersionLine = true;
            continue;
        }
        // The first equals sign splits the line, so a sound file's path may contain others. Spaces
        // are not trimmed: "volume =50" names no key.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        for (int key = 0; key < PreferencesText::kKeyCount; ++key) {
            // The first line that reads wins. One whose value fails leaves the key open for a
            // later line, which is how a value appended by writePreferences takes effect below a
            // bad one.
            if (name != kKeyNames[key] || read.lineOfKey[key] >= 0) continue;
            if (ReadValue(key, line.substr(equals + 1), read.preferences)) read.lineOfKey[key] = int(i);
        }
    }
    return read;
}

std::string writePreferences(const PreferencesText &read, const Preferences &preferences)
{
    std::vector<std::string> lines = read.lines;
    bool changed = false;
    for (int key = 0; key < PreferencesText::kKeyCount; ++key) {
        const auto value = ChangedValue(key, read.preferences, preferences);
        if (!value) continue;
        changed = true;
        const std::string line = std::string(kKeyNames[key]) + '=' + *value;
        if (read.lineOfKey[key] >= 0)
            lines[std::size_t(read.lineOfKey[key])] = line;
        else
            lines.push_back(line);
    }
    // Inserted only after the loop, because lineOfKey counts lines without it.
    if (changed && !read.hasVersionLine)
        lines.insert(lines.begin(), kVersionPrefix + std::to_string(kPreferencesVersion));
    std::string text = read.byteOrderMark ? kByteOrderMark : std::string();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        // The last line ends as it did; one added or changed always ends with a line feed.
        if (i + 1 < lines.size() || read.endsWithLineFeed || changed) text += '\n';
    }
    return text;
}
