#include "alert_sound.h"

#include <QApplication>

#include <canberra.h>

AlertSound::~AlertSound()
{
    if (context_) ca_context_destroy(context_);
}

void AlertSound::play()
{
    const bool played = playEventSound([this](const char *eventId) { return playThroughCanberra(eventId); });
    if (!played) ringBell();
}

bool AlertSound::playEventSound(const std::function<EventSoundResult(const char *eventId)> &playEvent)
{
    // Sound themes other than freedesktop's may lack a bell; these stand in for it.
    for (const char *eventId : {"bell", "message", "dialog-warning"}) {
        switch (playEvent(eventId)) {
        case EventSoundResult::Played:
            return true;
        case EventSoundResult::NoSuchSound:
            continue;
        case EventSoundResult::Failed:
            return false;
        }
    }
    return false;
}

void AlertSound::ringBell() { QApplication::beep(); }

AlertSound::EventSoundResult AlertSound::playThroughCanberra(const char *eventId)
{
    if (!context_) {
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            return EventSoundResult::Failed;
        }
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME,
                                QCoreApplication::applicationName().toUtf8().constData(), nullptr);
    }
    // The sound plays on while the program goes on; canberra keeps it cached for the next alarm.
    const int result = ca_context_play(context_, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_EVENT_DESCRIPTION,
                                       "Reminder", CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
    if (result == CA_SUCCESS) return EventSoundResult::Played;
    // The ALSA driver also says "not found" for a missing sound card: then every sound fails the
    // same way and the bell rings after the last.
    if (result == CA_ERROR_NOTFOUND) return EventSoundResult::NoSuchSound;
    return EventSoundResult::Failed;
}
