#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/alert_sound.h"
#include "platform/do_not_disturb_watch.h"
#include "platform/notification_icon.h"
#include "program/clock.h"

// What the program meets outside itself, as tests set it up: the clock, the alert sound, the
// notification area, the program's folder, and files or descriptors that cannot be written or had.

// The day the tests live on. The alarm countdown itself waits on the real clock, so the test's
// "now" lies some days ahead of it: an armed alarm then never rings by itself during a test.
inline QDate TestDay() { return QDate::currentDate().addDays(10); }

// A clock the test sets by hand.
class FakeClock : public Clock {
public:
    QDateTime moment = QDateTime(TestDay(), QTime(9, 0));
    QDateTime now() const override { return moment; }
};

// Counts the beeps asked for instead of sounding them.
class RecordingAlertSound : public AlertSound {
public:
    int prepares = 0;
    int plays = 0;
    int stops = 0;
    QList<Choice> previews;
    void prepare() override { ++prepares; }
    void play() override { ++plays; }
    void stop() override { ++stops; }
    void preview(const Choice &choice) override { previews.append(choice); }
};

// The desktop's do-not-disturb switch, turned by the test: changed() follows as from the desktop.
class FakeDoNotDisturbWatch : public DoNotDisturbWatch {
public:
    void turn(bool on) { setOn(on); }
};

// A notification area the test controls: present or not, and whether the icon is in it. `Icon` is
// the platform's interface, or the program's own icon where a test needs its signals and menu.
template <typename Icon>
class FakeIcon : public Icon {
public:
    bool available = true;
    bool shown = false;
    int adds = 0;
    bool isAvailable() const override { return available; }
    void add() override
    {
        shown = true;
        ++adds;
    }
    void remove() override { shown = false; }
    bool isShown() const override { return shown; }
    QString tip;
    bool dimmed = false;
    void setTip(const QString &text) override { tip = text; }
    QString notice;
    void setNotice(const QString &text) override { notice = text; }
    void setDimmed(bool on) override { dimmed = on; }
};
using FakeNotificationIcon = FakeIcon<NotificationIcon>;

// The program's folder for one test: a fresh temporary directory that holds Timer.ini.
class ProgramFolder {
public:
    QString exeDir() const { return dir_.path() + QLatin1Char('/'); }
    QString iniPath() const { return exeDir() + QStringLiteral("Timer.ini"); }
    bool hasIni() const { return QFileInfo(iniPath()).isFile(); }

    // Copies tests/ui/fixtures/<name> in as Timer.ini.
    bool useFixture(const QString &name) const
    {
        QFile::remove(iniPath());
        return QFile::copy(fixturePath(name), iniPath()) &&
               QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    }
    // Writes `bytes` as Timer.ini, for contents made by the test itself.
    bool writeIni(const QByteArray &bytes) const
    {
        QFile file(iniPath());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QString fixturePath(const QString &name) { return QStringLiteral(BRANTEL_UI_FIXTURES "/") + name; }
    static QByteArray fixtureBytes(const QString &name)
    {
        QFile file(fixturePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing fixture>");
    }
    QByteArray iniBytes() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
};

// Marks a file immutable for the rest of a scope: root ignores permission bits, not this.
class ImmutableFile {
public:
    explicit ImmutableFile(QString path) : path_(std::move(path))
    {
        set_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
    }
    ~ImmutableFile()
    {
        if (set_) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;
    bool isSet() const { return set_; }

private:
    QString path_;
    bool set_ = false;
};

// Lets this process write no regular file beyond `bytes` for the rest of a scope: a disk that
// fills part-way through a write, as write() then stops short and fails with EFBIG. SIGXFSZ,
// which would otherwise end the process, is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        if (sigaction(SIGXFSZ, &ignore, &savedAction_) != 0) return;
        actionSet_ = true;
        if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (set_) setrlimit(RLIMIT_FSIZE, &saved_);
        if (actionSet_) sigaction(SIGXFSZ, &savedAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isSet() const { return set_; }

private:
    struct sigaction savedAction_ {};
    rlimit saved_{};
    bool actionSet_ = false;
    bool set_ = false;
};

// Leaves the process no free file descriptor for its lifetime: root opens any file, so this is
// how an open is made to fail.
class NoFreeDescriptors {
public:
    NoFreeDescriptors()
    {
        if (getrlimit(RLIMIT_NOFILE, &saved_) != 0) return;
        const int lowestFree = dup(0);
        if (lowestFree < 0) return;
        close(lowestFree);
        rlimit exhausted = saved_;
        exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);
        set_ = setrlimit(RLIMIT_NOFILE, &exhausted) == 0;
    }
    ~NoFreeDescriptors()
    {
        if (set_) setrlimit(RLIMIT_NOFILE, &saved_);
    }
    NoFreeDescriptors(const NoFreeDescriptors &) = delete;
    NoFreeDescriptors &operator=(const NoFreeDescriptors &) = delete;
    bool isSet() const { return set_; }

private:
    rlimit saved_{};
    bool set_ = false;
};
