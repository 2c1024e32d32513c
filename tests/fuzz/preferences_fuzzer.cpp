// Any bytes as the program's own file: the read never fails, a save with nothing changed gives
// the bytes back as they were, and a save with every value changed keeps each line it did not
// rewrite and reads back as what was saved.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "preferences_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string file(reinterpret_cast<const char *>(data), size);
    const PreferencesText read = readPreferences(file);
    FUZZ_CHECK(read.preferences.volume >= 0 && read.preferences.volume <= Preferences::kFullVolume);
    FUZZ_CHECK(writePreferences(read, read.preferences) == file);

    // Every value changed, the path made of the input's first bytes (line breaks and all).
    Preferences changed;
    changed.sound = read.preferences.sound == AlarmSound::File ? AlarmSound::Alarm : AlarmSound::File;
    // No path holds a NUL.
    changed.soundFile = read.preferences.soundFile + file.substr(0, 16) + "x";
    changed.soundFile.erase(std::remove(changed.soundFile.begin(), changed.soundFile.end(), '\0'),
                            changed.soundFile.end());
    changed.keepRinging = !read.preferences.keepRinging;
    changed.volume = read.preferences.volume == 0 ? 1 : read.preferences.volume - 1;
    changed.holdWhileDoNotDisturb = !read.preferences.holdWhileDoNotDisturb;
    changed.popupScreen = read.preferences.popupScreen == PopupScreen::Main ? PopupScreen::UnderPointer
                                                                            : PopupScreen::Main;
    const std::string saved = writePreferences(read, changed);
    const PreferencesText reread = readPreferences(saved);
    FUZZ_CHECK(reread.preferences == changed);
    FUZZ_CHECK(reread.hasVersionLine);
    // Each line that gave no value is in the saved text, in its order.
    std::size_t from = 0;
    for (std::size_t i = 0; i < read.lines.size(); ++i) {
        bool rewritten = false;
        for (const int line : read.lineOfKey) rewritten = rewritten || line == int(i);
        if (rewritten) continue;
        const std::size_t at = saved.find(read.lines[i], from);
        FUZZ_CHECK(at != std::string::npos);
        from = at + read.lines[i].size();
    }
    // Saved once more unchanged, it stays the same.
    FUZZ_CHECK(writePreferences(reread, changed) == saved);
    return 0;
}
