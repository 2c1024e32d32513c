#pragma once

#include <string>

// What the program keeps beside Timer.ini and Timer.ini does not hold: the sound a reminder plays
// with its beep on, whether the pop-up is held back while the desktop says do not disturb, and
// the screen the pop-up comes on. Each default is what the program did before it had this file.
enum class AlarmSound { Bell, Alarm, File };
enum class PopupScreen { Main, UnderPointer };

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
