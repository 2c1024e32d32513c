#include "platform/alert_sound.h"

#include <QApplication>

#include <canberra.h>
#include <dlfcn.h>

// The header gives the functions' types; the library itself is opened only when a sound plays.
struct AlertSound::Canberra {
    decltype(&ca_context_create) createContext = nullptr;
    decltype(&ca_context_change_props) changeProperties = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_destroy) destroyContext = nullptr;
};

namespace {

template <typename Function>
bool Resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

}  // namespace

AlertSound::AlertSound(std::string soundLibrary) : soundLibrary_(std::move(soundLibrary)) {}

AlertSound::~AlertSound()
{
    if (context_) canberra_->destroyContext(context_);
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
        case EventSoundResult::Played: return true;
        case EventSoundResult::NoSuchSound: continue;
        case EventSoundResult::Failed: return false;
        }
    }
    return false;
}

void AlertSound::ringBell() { QApplication::beep(); }

AlertSound::EventSoundResult AlertSound::playThroughCanberra(const char *eventId)
{
    if (!context_) {
        if (!loadCanberra()) return EventSoundResult::Failed;
        if (canberra_->createContext(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            return EventSoundResult::Failed;
        }
        canberra_->changeProperties(context_, CA_PROP_APPLICATION_NAME,
                                    QCoreApplication::applicationName().toUtf8().constData(), nullptr);
    }
    // The sound plays on while the program goes on; canberra keeps it cached for the next alarm.
    const int result = canberra_->play(context_, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_EVENT_DESCRIPTION, "Reminder",
                                       CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
    if (result == CA_SUCCESS) return EventSoundResult::Played;
    // The ALSA driver also says "not found" for a missing sound card: then every sound fails the
    // same way and the bell rings after the last.
    if (result == CA_ERROR_NOTFOUND) return EventSoundResult::NoSuchSound;
    return EventSoundResult::Failed;
}

bool AlertSound::loadCanberra()
{
    if (canberra_) return true;
    if (canberraMissing_) return false;
    void *library = ::dlopen(soundLibrary_.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto canberra = std::make_unique<Canberra>();
    if (library && Resolve(library, "ca_context_create", canberra->createContext) &&
        Resolve(library, "ca_context_change_props", canberra->changeProperties) &&
        Resolve(library, "ca_context_play", canberra->play) &&
        Resolve(library, "ca_context_destroy", canberra->destroyContext)) {
        // Never closed: the sound drivers it loads in turn may keep threads of their own running.
        canberra_ = std::move(canberra);
        return true;
    }
    // Not there, or not the library it claims to be: the bell stands in from now on.
    if (library) ::dlclose(library);
    canberraMissing_ = true;
    return false;
}
