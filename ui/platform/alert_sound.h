#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/sound_player.h"

struct ca_context;

// The sound a reminder plays as it pops up with the beep setting on, from its start until stop().
// The controller holds it through this interface so that tests can see whether it was asked for.
//
// The plain bell, the default, is the desktop's own event sound (the freedesktop sound theme's
// bell, through libcanberra), and the X bell only when no sound system takes it, or libcanberra
// is not there. The library is loaded at the first sound, so that a program that never beeps never
// maps it nor the sound system behind it. Every other choice (the theme's alarm sound, a file of
// the user's, a sound that keeps ringing, a lower volume) plays through the sound module
// (sound_player.h), opened only when such a sound is first played. A sound that cannot be played
// is never silence: the bell plays in its place and the failure handler is told why.
class AlertSound {
public:
    struct Choice {
        enum class Kind { Bell, Alarm, File };
        Kind kind = Kind::Bell;
        QString file;  // for Kind::File
        bool repeat = false;
        int volume = 100;  // percent
    };
    using PlayerMaker = std::function<std::unique_ptr<SoundPlayer>()>;

    // `soundLibrary` is the file name libcanberra is loaded by; `makePlayer` makes the player of
    // every sound but the plain bell (by default, from the module beside the program).
    explicit AlertSound(std::string soundLibrary = "libcanberra.so.0", PlayerMaker makePlayer = {});
    AlertSound(const AlertSound &) = delete;
    AlertSound &operator=(const AlertSound &) = delete;
    virtual ~AlertSound();

    void setChoice(const Choice &choice) { choice_ = choice; }
    const Choice &choice() const { return choice_; }
    // Told, after the bell stood in, why a sound could not be played.
    void setFailureHandler(SoundPlayer::FailureHandler handler) { failed_ = std::move(handler); }

    // Opens what the chosen sound plays through, ahead of the ring that will play it: the module
    // takes long to open (seconds on a busy machine), and opened as the pop-up comes up it would
    // hold the pop-up's first moments up. Nothing for the plain bell.
    virtual void prepare();
    // Plays the chosen sound, over and over when it is to keep ringing, until stop().
    virtual void play();
    // Silences whatever play() or preview() started; nothing when nothing plays.
    virtual void stop();
    // Plays `choice` once now (the settings dialog's 試聴), whatever is chosen.
    virtual void preview(const Choice &choice);
    // Where the freedesktop sound theme keeps the sound `eventId`, or empty.
    static QString themeSoundFile(const QString &eventId);

    enum class EventSoundResult { Played, NoSuchSound, Failed };
    // Tries the theme's event sounds best first ("bell", then "message", then "dialog-warning")
    // through `playEvent`, going on to the next only while the theme has no such sound. True
    // when one played; false when none was found or the sound system failed.
    static bool playEventSound(const std::function<EventSoundResult(const char *eventId)> &playEvent);

protected:
    // The X bell. Tests count it.
    virtual void ringBell();

private:
    struct Canberra;  // the library's functions that are used here

    // Whether `choice` plays as the desktop's plain bell, without the module.
    static bool isPlainBell(const Choice &choice, bool repeat);
    void playChoice(const Choice &choice, bool repeat);
    // The desktop's bell, once.
    void playBell();
    // The bell in place of the sound that failed, and word of it.
    void standIn(const QString &why);
    // False when the module cannot be opened, now or at an earlier sound.
    bool makePlayer();

    EventSoundResult playThroughCanberra(const char *eventId);
    // False when the library cannot be loaded, now or at an earlier sound.
    bool loadCanberra();

    const std::string soundLibrary_;
    std::unique_ptr<Canberra> canberra_;
    bool canberraMissing_ = false;
    ca_context *context_ = nullptr;
    Choice choice_;
    PlayerMaker makePlayer_;
    std::unique_ptr<SoundPlayer> player_;
    bool playerMissing_ = false;
    // Counts the sounds started and stopped: the one a player's failure belongs to.
    std::uint64_t sound_ = 0;
    SoundPlayer::FailureHandler failed_;
};
