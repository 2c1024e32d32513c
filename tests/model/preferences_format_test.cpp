// The text of the program's own file: what each line gives, the lines kept as they were, and what
// a save changes.
#include "preferences_format.h"

#include <gtest/gtest.h>

namespace {

// The writer adds absent keys in this order below a version line, so this text fixes both the
// spelling of each key and its place. A reordering of the keys would fail the comparison even
// though the values still read back.
const std::string kWritten = "brantel.conf 1\n"
                             "sound=file\n"
                             "sound-file=/home/me/ring.ogg\n"
                             "keep-ringing=yes\n"
                             "volume=60\n"
                             "hold-while-do-not-disturb=yes\n"
                             "popup-screen=pointer\n";

// Each field set here must differ from its default: a value equal to the one read gets no line, so
// a preference left alone would be missing from the text compared with kWritten.
Preferences AllChanged()
{
    Preferences p;
    p.sound = AlarmSound::File;
    p.soundFile = "/home/me/ring.ogg";
    p.keepRinging = true;
    p.volume = 60;
    p.holdWhileDoNotDisturb = true;
    p.popupScreen = PopupScreen::UnderPointer;
    return p;
}

TEST(PreferencesFormat, NoTextGivesTheDefaults)
{
    const PreferencesText read = readPreferences("");
    EXPECT_EQ(read.preferences, Preferences());
    EXPECT_EQ(read.preferences.sound, AlarmSound::Bell);
    EXPECT_FALSE(read.preferences.keepRinging);
    EXPECT_EQ(read.preferences.volume, 100);
    EXPECT_FALSE(read.preferences.holdWhileDoNotDisturb);
    EXPECT_EQ(read.preferences.popupScreen, PopupScreen::Main);
    // Saving the defaults over an empty text gives an empty text, without even a version line. The
    // version line comes only with a first real change.
    EXPECT_EQ(writePreferences(read, Preferences()), "");
}

TEST(PreferencesFormat, EveryKeyWrittenFromTheDefaultsAndReadBack)
{
    const std::string text = writePreferences(readPreferences(""), AllChanged());
    EXPECT_EQ(text, kWritten);
    EXPECT_EQ(readPreferences(text).preferences, AllChanged());
}

TEST(PreferencesFormat, OnlyTheChangedKeyIsWrittenAndInItsPlace)
{
    const std::string text = "brantel.conf 1\r\n# mine\r\nvolume=60\r\nsound=alarm\r\nfuture-key=x\r\n";
    const PreferencesText read = readPreferences(text);
    EXPECT_EQ(read.preferences.volume, 60);
    EXPECT_EQ(read.preferences.sound, AlarmSound::Alarm);
    Preferences changed = read.preferences;
    changed.volume = 5;
    // Only the rewritten line ends in a bare line feed. Its neighbours keep their carriage
    // returns, because they are copied and not formed anew.
    EXPECT_EQ(writePreferences(read, changed), "brantel.conf 1\r\n# mine\r\nvolume=5\nsound=alarm\r\nfuture-key=x\r\n");
    changed.popupScreen = PopupScreen::UnderPointer;
    // This write starts again from the text first read and not from the result above, so both
    // volume and popup-screen count as changed. Volume has a line to replace; popup-screen has
    // none and goes to the end.
    EXPECT_EQ(writePreferences(read, changed),
              "brantel.conf 1\r\n# mine\r\nvolume=5\nsound=alarm\r\nfuture-key=x\r\npopup-screen=pointer\n");
}

TEST(PreferencesFormat, PathsWithLineBreaksAndBackslashesSurvive)
{
    Preferences p;
    // The path holds a real backslash, line feed and carriage return. Each is written as a
    // two-character escape, since a raw line feed would split the value over two lines. The equals
    // sign stays bare, as the first one on the line already ended the key.
    p.soundFile = "/a\\b\nc\rd=e";
    const std::string text = writePreferences(readPreferences(""), p);
    EXPECT_EQ(text, "brantel.conf 1\nsound-file=/a\\\\b\\nc\\rd=e\n");
    EXPECT_EQ(readPreferences(text).preferences.soundFile, p.soundFile);
}

// Lines a newer or older program, an editor or a broken disk may leave: each must leave the
// default (or the value of a later readable line) and come back byte for byte when saved.
struct HostileLine {
    const char *what;
    std::string text;
    Preferences expected;
};

// Takes a plain function pointer, which the lambdas in the table convert to because they capture
// nothing. The change is applied to the defaults, so a case names just the field its text should
// set.
Preferences With(void (*change)(Preferences &))
{
    Preferences p;
    change(p);
    return p;
}

TEST(PreferencesFormat, HostileLinesReadAsTheDefaultAndAreKeptAsTheyWere)
{
    // The case with a NUL passes its length, 16 bytes, because a string built from the bare
    // literal would stop at the NUL. In the case with a lone CR, "volume=3" does not start a line
    // of its own, so the volume stays at 100.
    const HostileLine cases[] = {
        {"a newer program's sound", "brantel.conf 7\nsound=chime\n", Preferences()},
        {"volume above full", "volume=101\n", Preferences()},
        {"volume negative", "volume=-1\n", Preferences()},
        {"volume with spaces", "volume= 50\n", Preferences()},
        {"volume too long", "volume=0050\n", Preferences()},
        {"volume in exponent form", "volume=1e2\n", Preferences()},
        {"volume empty", "volume=\n", Preferences()},
        {"yes in capitals", "keep-ringing=YES\n", Preferences()},
        {"key with spaces", "sound = alarm\n", Preferences()},
        {"a NUL in the path", std::string("sound-file=/a\0b\n", 16), Preferences()},
        {"a lone backslash ending the path", "sound-file=/a\\\n", Preferences()},
        {"an escape this program does not know", "sound-file=/a\\t\n", Preferences()},
        {"no equals sign", "sound\n", Preferences()},
        {"the version line not first", "\nbrantel.conf 1\n", Preferences()},
        {"invalid UTF-8 and a lone CR", "\xff\xfe=\x80\rvolume=3\n", Preferences()},
        {"a later readable line counts", "volume=x\nvolume=30\n", With([](Preferences &p) { p.volume = 30; })},
        {"the first readable line counts", "volume=30\nvolume=40\n", With([](Preferences &p) { p.volume = 30; })},
        {"a byte order mark", "\xEF\xBB\xBFsound=alarm\n", With([](Preferences &p) { p.sound = AlarmSound::Alarm; })},
        {"no line feed at the end", "popup-screen=pointer",
         With([](Preferences &p) { p.popupScreen = PopupScreen::UnderPointer; })},
        {"a very long line", "x=" + std::string(1 << 20, 'y') + "\nvolume=7\n",
         With([](Preferences &p) { p.volume = 7; })},
    };
    for (const HostileLine &c : cases) {
        SCOPED_TRACE(c.what);
        const PreferencesText read = readPreferences(c.text);
        EXPECT_EQ(read.preferences, c.expected);
        // With nothing changed the text comes back whole, including a byte order mark in front or
        // a missing line feed at the end.
        EXPECT_EQ(writePreferences(read, read.preferences), c.text);
        // A change elsewhere keeps the line too, and reads back as changed.
        Preferences changed = read.preferences;
        // No case has a line for this key, so the change has to add one and cannot replace the
        // line under test.
        changed.holdWhileDoNotDisturb = true;
        const std::string saved = writePreferences(read, changed);
        std::string kept = c.text;
        // The mark stays at the very front, and a new version line may go between it and the first
        // old line. The old lines are therefore looked for without it.
        if (kept.compare(0, 3, "\xEF\xBB\xBF") == 0) kept.erase(0, 3);
        // A last line without an ending must get one before another line is added:
        // "popup-screen=pointer" would otherwise run together with the new key.
        if (!kept.empty() && kept.back() != '\n') kept += '\n';
        EXPECT_NE(saved.find(kept), std::string::npos);
        EXPECT_EQ(readPreferences(saved).preferences, changed);
    }
}

// The reader skips "chime" and takes the first value it can read, so the line added below it
// decides. The version line keeps its 2, since an existing one is not rewritten.
TEST(PreferencesFormat, AnUnreadableValueIsKeptAndTheNewOneAddedAfterIt)
{
    const PreferencesText read = readPreferences("brantel.conf 2\nsound=chime\n");
    Preferences changed = read.preferences;
    changed.sound = AlarmSound::Alarm;
    const std::string saved = writePreferences(read, changed);
    EXPECT_EQ(saved, "brantel.conf 2\nsound=chime\nsound=alarm\n");
    EXPECT_EQ(readPreferences(saved).preferences.sound, AlarmSound::Alarm);
}

TEST(PreferencesFormat, AFileWithoutAVersionLineGetsOneFirstWhenChanged)
{
    const PreferencesText read = readPreferences("\xEF\xBB\xBF# hand-written\n");
    Preferences changed;
    changed.keepRinging = true;
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows: "\xBF" directly before "brantel" would swallow the "b".
    EXPECT_EQ(writePreferences(read, changed), "\xEF\xBB\xBF"
                                               "brantel.conf 1\n# hand-written\nkeep-ringing=yes\n");
}

}  // namespace
