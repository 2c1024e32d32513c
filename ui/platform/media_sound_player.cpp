// The program's sound module (brantel-sound.so): sound files played through Qt Multimedia on
// GStreamer. Built apart from the program and opened at the first sound that needs it.
#include <QAudio>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include "platform/sound_player.h"

namespace {

class MediaSoundPlayer : public SoundPlayer {
public:
    MediaSoundPlayer()
    {
        player_.setAudioOutput(&output_);
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                         [this](QMediaPlayer::Error, const QString &text) { fail(text); });
        QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::InvalidMedia) fail(QStringLiteral("音声として読めないファイルです"));
        });
    }

    void play(const QString &file, int volume, bool repeat, FailureHandler failed) override
    {
        stop();
        failed_ = std::move(failed);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            // Told from the event loop, as every other failure is.
            QTimer::singleShot(0, &player_, [this] { fail(QStringLiteral("音を出す装置がありません")); });
            return;
        }
        output_.setDevice(device);
        output_.setVolume(QAudio::convertVolume(volume / 100.0, QAudio::LogarithmicVolumeScale,
                                                QAudio::LinearVolumeScale));
        player_.setLoops(repeat ? QMediaPlayer::Infinite : 1);
        // Set afresh each time: a file replaced since the last sound is read again.
        player_.setSource(QUrl());
        player_.setSource(QUrl::fromLocalFile(file));
        player_.play();
    }

    void stop() override
    {
        failed_ = nullptr;
        player_.stop();
    }

private:
    void fail(const QString &why)
    {
        // Told once per sound; the player may report the same fault twice.
        if (auto failed = std::exchange(failed_, nullptr)) {
            player_.stop();
            failed(why.isEmpty() ? QStringLiteral("音を鳴らせませんでした") : why);
        }
    }

    QMediaPlayer player_;
    QAudioOutput output_;
    FailureHandler failed_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) SoundPlayer *brantel_make_sound_player()
{
    // Qt 6.4 chooses GStreamer on Linux by itself; a user's own choice of back-end still wins.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
    return new MediaSoundPlayer;
}
