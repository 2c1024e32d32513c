#pragma once

#include <functional>
#include <memory>
#include <string>

struct ca_context;

// The system's alert sound, played once when a reminder pops up with the beep setting on.
// The controller holds it through this interface so that tests can see whether it was asked for.
// On a Linux desktop the X bell is silent more often than not, so this plays the desktop's own
// event sound (the freedesktop sound theme's bell, through libcanberra) and rings the X bell only
// when no sound system takes the sound, or libcanberra is not there. The library is loaded at
// the first sound, so that a program that never beeps never maps it nor the sound system behind it.
class AlertSound {
public:
    // `soundLibrary` is the file name libcanberra is loaded by.
    explicit AlertSound(std::string soundLibrary = "libcanberra.so.0");
    AlertSound(const AlertSound &) = delete;
    AlertSound &operator=(const AlertSound &) = delete;
    virtual ~AlertSound();

    virtual void play();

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

    EventSoundResult playThroughCanberra(const char *eventId);
    // False when the library cannot be loaded, now or at an earlier sound.
    bool loadCanberra();

    const std::string soundLibrary_;
    std::unique_ptr<Canberra> canberra_;
    bool canberraMissing_ = false;
    ca_context *context_ = nullptr;
};
