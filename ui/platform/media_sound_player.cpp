// The program's sound module (brantel-sound.so): sound files played through Qt Multimedia on
// GStreamer. Built apart from the program and opened at the first sound that needs it.
//
// The file is decoded into memory first and then played from there, over and over when it is
// to keep ringing: Qt 6.4's media player on GStreamer falls silent after a few rounds of a loop,
// and a sound fed from memory starts each round without a gap and stops at once.
#include <QAudio>
#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <QUrl>
#include <cstring>
#include <memory>

#include "platform/sound_player.h"

namespace {

// The most of a file that is kept to play: an alarm sound is seconds long, and a song chosen as
// one need not cost the memory of all of it.
constexpr int kMostSeconds = 30;

// Decoded samples, read from the start again at their end while they are to repeat.
class Samples : public QIODevice {
public:
    Samples(const QByteArray &data, bool repeat) : data_(data), repeat_(repeat) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return repeat_ ? (qint64(1) << 30) : data_.size() - position_; }

protected:
    qint64 readData(char *out, qint64 most) override
    {
        qint64 done = 0;
        while (done < most && !data_.isEmpty()) {
            if (position_ == data_.size()) {
                if (!repeat_) break;
                position_ = 0;
            }
            const qint64 part = std::min(most - done, qint64(data_.size()) - position_);
            std::memcpy(out + done, data_.constData() + position_, std::size_t(part));
            done += part;
            position_ += part;
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray data_;
    const bool repeat_;
    qint64 position_ = 0;
};

class MediaSoundPlayer : public SoundPlayer {
public:
    MediaSoundPlayer()
    {
        QObject::connect(&decoder_, &QAudioDecoder::bufferReady, &decoder_, [this] { takeBuffer(); });
        QObject::connect(&decoder_, &QAudioDecoder::finished, &decoder_, [this] { decoded(); });
        QObject::connect(&decoder_, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &decoder_,
                         [this](QAudioDecoder::Error) {
                             const QString why = decoder_.errorString();
                             fail(why.isEmpty() ? QStringLiteral("音声として読めないファイルです") : why);
                         });
    }

    void play(const QString &file, int volume, bool repeat, FailureHandler failed) override
    {
        stop();
        failed_ = std::move(failed);
        repeat_ = repeat;
        volume_ = volume;
        device_ = QMediaDevices::defaultAudioOutput();
        if (device_.isNull()) {
            // Told from the event loop, as every other failure is.
            QTimer::singleShot(0, &decoder_, [this] { fail(QStringLiteral("音を出す装置がありません")); });
            return;
        }
        format_ = device_.preferredFormat();
        format_.setSampleFormat(QAudioFormat::Int16);
        // The same file, unchanged, on the same output plays from what was decoded last time.
        const QFileInfo info(file);
        const QString key = info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) +
                            QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
                            QLatin1Char('|') + QString::number(format_.sampleRate()) + QLatin1Char('|') +
                            QString::number(format_.channelCount());
        if (key == decodedKey_ && !decoded_.isEmpty()) {
            startSink();
            return;
        }
        decodedKey_ = key;
        decoded_.clear();
        decoder_.setAudioFormat(format_);
        decoder_.setSource(QUrl::fromLocalFile(file));
        decoder_.start();
    }

    void stop() override
    {
        failed_ = nullptr;
        decoder_.stop();
        if (sink_) {
            sink_->stop();
            sink_.reset();
        }
        samples_.reset();
    }

private:
    void takeBuffer()
    {
        const QAudioBuffer buffer = decoder_.read();
        if (!buffer.isValid()) return;
        decoded_.append(buffer.constData<char>(), buffer.byteCount());
        if (decoded_.size() >= format_.bytesForDuration(qint64(kMostSeconds) * 1000 * 1000)) {
            decoder_.stop();
            decoded();
        }
    }

    void decoded()
    {
        if (!failed_ || sink_) return;
        if (decoded_.isEmpty()) {
            fail(QStringLiteral("音声として読めないファイルです"));
            return;
        }
        startSink();
    }

    void startSink()
    {
        samples_ = std::make_unique<Samples>(decoded_, repeat_);
        samples_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device_, format_);
        sink_->setVolume(
            QAudio::convertVolume(volume_ / 100.0, QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale));
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, &decoder_, [this](QAudio::State state) {
            if (!sink_) return;
            if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
                fail(QStringLiteral("音を出せませんでした"));
            } else if (state == QAudio::IdleState && !repeat_) {
                // Played to its end.
                QTimer::singleShot(0, &decoder_, [this] { stop(); });
            }
        });
        sink_->start(samples_.get());
        if (sink_->error() != QAudio::NoError) fail(QStringLiteral("音を出せませんでした"));
    }

    void fail(const QString &why)
    {
        // Told once per sound; a fault may be reported twice.
        if (auto failed = std::exchange(failed_, nullptr)) {
            stop();
            decodedKey_.clear();
            failed(why);
        }
    }

    QAudioDecoder decoder_;
    QAudioDevice device_;
    QAudioFormat format_;
    QByteArray decoded_;
    QString decodedKey_;
    std::unique_ptr<Samples> samples_;
    std::unique_ptr<QAudioSink> sink_;
    FailureHandler failed_;
    bool repeat_ = false;
    int volume_ = 100;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) SoundPlayer *brantel_make_sound_player()
{
    // Qt 6.4 chooses GStreamer on Linux by itself; a user's own choice of back-end still wins.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
    return new MediaSoundPlayer;
}
