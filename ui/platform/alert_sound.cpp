#include "platform/alert_sound.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <canberra.h>
#include <dlfcn.h>

#include "platform/library_function.h"

// The header gives the functions' types; the library itself is opened only when a sound plays.
struct AlertSound::Canberra {
    decltype(&ca_context_create) createContext = nullptr;
    decltype(&ca_context_change_props) changeProperties = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_destroy) destroyContext = nullptr;
};

namespace {

// The module beside the program: its own folder, wherever it was installed.
std::unique_ptr<SoundPlayer> LoadSoundModule()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/brantel-sound.so");
    // Never closed: the player it made lives on, and GStreamer keeps threads of its own.
    void *module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return nullptr;
    using Maker = SoundPlayer *(*)();
    const auto make = reinterpret_cast<Maker>(::dlsym(module, "brantel_make_sound_player"));
    return std::unique_ptr<SoundPlayer>(make ? make() : nullptr);
}

}  // namespace

AlertSound::AlertSound(std::string soundLibrary, PlayerMaker makePlayer)
    : soundLibrary_(std::move(soundLibrary)), makePlayer_(makePlayer ? std::move(makePlayer) : LoadSoundModule)
{}

AlertSound::~AlertSound()
{
    player_.reset();
    if (context_) canberra_->destroyContext(context_);
}

bool AlertSound::isPlainBell(const Choice &choice, bool repeat)
{
    return choice.kind == Choice::Kind::Bell && !repeat && choice.volume == 100;
}

void AlertSound::prepare()
{
    if (!isPlainBell(choice_, choice_.repeat)) makePlayer();
}

void AlertSound::play() { playChoice(choice_, choice_.repeat); }

void AlertSound::preview(const Choice &choice) { playChoice(choice, false); }

void AlertSound::stop()
{
    ++sound_;
    if (player_) player_->stop();
}

void AlertSound::playChoice(const Choice &choice, bool repeat)
{
    stop();
    // The default plays as it always did, without the module.
    if (isPlainBell(choice, repeat)) {
        playBell();
        return;
    }
    QString file;
    switch (choice.kind) {
    case Choice::Kind::Bell: file = themeSoundFile(QStringLiteral("bell")); break;
    case Choice::Kind::Alarm: file = themeSoundFile(QStringLiteral("alarm-clock-elapsed")); break;
    case Choice::Kind::File: file = choice.file; break;
    }
    if (file.isEmpty()) {
        standIn(choice.kind == Choice::Kind::File ? QStringLiteral("音声ファイルが選ばれていません")
                                                  : QStringLiteral("サウンドテーマに音が見つかりません"));
        return;
    }
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable()) {
        standIn(QStringLiteral("音声ファイルが見つかりません: %1").arg(file));
        return;
    }
    if (!makePlayer()) {
        standIn(QStringLiteral("音を鳴らす部品 (brantel-sound.so) を読み込めません"));
        return;
    }
    // Word of a sound since stopped, or followed by another, comes too late for a bell.
    player_->play(file, choice.volume, repeat, [this, sound = sound_](const QString &why) {
        if (sound == sound_) standIn(why);
    });
}

void AlertSound::playBell()
{
    const bool played = playEventSound([this](const char *eventId) { return playThroughCanberra(eventId); });
    if (!played) ringBell();
}

void AlertSound::standIn(const QString &why)
{
    playBell();
    if (failed_) failed_(why);
}

bool AlertSound::makePlayer()
{
    if (player_) return true;
    if (playerMissing_) return false;
    player_ = makePlayer_();
    playerMissing_ = !player_;
    return bool(player_);
}

QString AlertSound::themeSoundFile(const QString &eventId)
{
    for (const char *suffix : {".oga", ".ogg", ".wav"}) {
        const QString found = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation,
            QStringLiteral("sounds/freedesktop/stereo/") + eventId + QLatin1String(suffix));
        if (!found.isEmpty()) return found;
    }
    return {};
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
