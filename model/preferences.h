#pragma once

#include <string>

// What the program keeps beside Timer.ini and Timer.ini does not hold: the sound a reminder plays
// with its beep on, whether the pop-up is held back while the desktop says do not disturb, and
// the screen the pop-up comes on. Each default is what the program did before it had this file.
enum class AlarmSound { Bell, Alarm, File };
// Which screen a reminder's pop-up comes on ("表示する画面").
enum class PopupScreen {
    // "メイン画面": where the window stands, as it always did: the screen the pointer was on when
    // the window was first placed, or wherever the user left it.
    Main,
    // "マウスのある画面": the screen under the pointer as the reminder rings, at the same place
    // from its top left corner.
    UnderPointer,
};

struct Preferences {
    static constexpr int kFullVolume = 100;

    AlarmSound sound = AlarmSound::Bell;
    // The file's path as the file system spells it (bytes, UTF-8 on today's systems). Kept when
    // another sound is chosen, so that choosing the file again finds it.
    std::string soundFile;
    // The sound plays over and over while the pop-up is up.
    bool keepRinging = false;
    // 0 to kFullVolume, in percent of the sound's own loudness.
    int volume = kFullVolume;
    bool holdWhileDoNotDisturb = false;
    PopupScreen popupScreen = PopupScreen::Main;

    bool operator==(const Preferences &other) const
    {
        return sound == other.sound && soundFile == other.soundFile && keepRinging == other.keepRinging &&
               volume == other.volume && holdWhileDoNotDisturb == other.holdWhileDoNotDisturb &&
               popupScreen == other.popupScreen;
    }
    bool operator!=(const Preferences &other) const { return !(*this == other); }
};
