#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <signal.h>
#include <sys/resource.h>

#include "clock.h"
#include "main_window.h"
#include "message_box.h"
#include "platform/alert_sound.h"
#include "program_shell.h"
#include "reminder_controller.h"
#include "tray_icon.h"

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
    int plays = 0;
    void play() override { ++plays; }
};

// A notification area the test controls: present or not, and whether the icon is in it.
class FakeTrayIcon : public TrayIcon {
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
};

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

// Everything a window under test needs, with the boxes answered in advance.
struct WindowUnderTest {
    ProgramFolder folder;
    FakeClock clock;
    RecordingAlertSound sound;
    FakeTrayIcon tray;
    std::unique_ptr<ReminderController> controller;
    std::unique_ptr<ProgramShell> shell;
    MainWindow *window = nullptr;

    WindowUnderTest()
    {
        MessageBox::setApplicationTitle(QStringLiteral("Brantel"));
        MessageBox::setAnsweringInAdvance(true);
    }
    ~WindowUnderTest()
    {
        // The window shows the controller's settings: it goes first.
        shell.reset();
        MessageBox::setAnsweringInAdvance(false);
    }

    // Makes the controller and what the program wires to it, without starting.
    void create()
    {
        controller = std::make_unique<ReminderController>(folder.exeDir(), clock, sound, tray);
        shell = std::make_unique<ProgramShell>(*controller, tray);
    }
    // Makes them and runs the program's start-up (the first reload and the first state), then
    // builds the window if the start-up did not need it, for the test to look at.
    MainWindow &start()
    {
        create();
        controller->start();
        window = &shell->window();
        return *window;
    }

    // A control of the window, an object of the controller (its countdown and ticker), or the
    // icon's menu and its items.
    template <typename T>
    T *child(const char *name) const
    {
        if (window) {
            if (T *found = window->findChild<T *>(QLatin1String(name))) return found;
        }
        if (T *found = controller->findChild<T *>(QLatin1String(name))) return found;
        QMenu *menu = shell->trayMenu();
        if (!menu) return nullptr;
        if (menu->objectName() == QLatin1String(name)) return qobject_cast<T *>(menu);
        return menu->findChild<T *>(QLatin1String(name));
    }
};

inline QStringList TextsOf(const QList<MessageBox::Shown> &shown)
{
    QStringList texts;
    for (const auto &box : shown) texts << box.text;
    return texts;
}
