#pragma once

#include <QString>
#include <functional>

// Plays a sound file: what the program's sound module (brantel-sound.so, beside the program)
// offers. The module links Qt Multimedia and GStreamer; it is opened at the first sound that is
// not the desktop's plain bell, so that a program that only ever rings the bell never maps them.
class SoundPlayer {
public:
    using FailureHandler = std::function<void(const QString &why)>;

    virtual ~SoundPlayer() = default;
    // Starts `file` at `volume` percent of its own loudness (as the ear hears it), once or, with
    // `repeat`, over and over until stop(). When it cannot be played (not a sound, no decoder, no
    // sound output), `failed` is called once from the event loop with what went wrong.
    virtual void play(const QString &file, int volume, bool repeat, FailureHandler failed) = 0;
    // Silences the sound now; a failure of the sound stopped is no longer told.
    virtual void stop() = 0;
};

// The module's one entry point, looked up by this name.
extern "C" SoundPlayer *brantel_make_sound_player();
