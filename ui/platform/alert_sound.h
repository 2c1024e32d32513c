#pragma once

// The system's alert sound, played once when a reminder pops up with the beep setting on.
// The window holds it through this interface so that tests can see whether it was asked for.
class AlertSound {
public:
    virtual ~AlertSound() = default;
    virtual void play();
};
