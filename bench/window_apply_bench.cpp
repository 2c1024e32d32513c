// The full Apply-and-reload of the main window ("設定反映") at 10,000 reminders:
// validate the offset, write Timer.ini, read it back, choose the next alarm, refill the grid and
// withdraw. Runs on the offscreen platform; prints the figures and the target, and exits non-zero
// when the target is missed. Cancel (the reload alone) is timed beside it, so that a
// miss shows whether the writing or the reloading costs the time.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "platform/alert_sound.h"
#include "program/clock.h"
#include "program/program_shell.h"
#include "program/reminder_controller.h"
#include "timer_ini_with_rows.h"
#include "windows/main_window.h"
#include "windows/message_box.h"
#include "windows/tray_icon.h"

namespace {

constexpr int kRows = 10'000;
constexpr int kRuns = 15;
constexpr double kTargetMs = 100;

// Ten days ahead of the real clock: an alarm armed by a reload never rings during the run.
class DaysAheadClock : public Clock {
public:
    QDateTime now() const override { return moment_; }

private:
    QDateTime moment_ = QDateTime(QDate::currentDate().addDays(10), QTime(9, 0));
};

class SilentAlertSound : public AlertSound {
public:
    void play() override {}
};

// A notification area that is always there, so that each reload withdraws the window.
class QuietTrayIcon : public TrayIcon {
public:
    bool isAvailable() const override { return true; }
    void add() override { shown_ = true; }
    void remove() override { shown_ = false; }
    bool isShown() const override { return shown_; }

private:
    bool shown_ = false;
};

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Figures {
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Print(const char *what, const Figures &figures)
{
    std::printf("  %-34s median %8.2f ms  min %8.2f ms  max %8.2f ms   (CPU median %8.2f ms)\n", what,
                Median(figures.wallMs), *std::min_element(figures.wallMs.begin(), figures.wallMs.end()),
                *std::max_element(figures.wallMs.begin(), figures.wallMs.end()), Median(figures.cpuMs));
}

// The offscreen platform warns at every raise() and size hint; the figures are what matters here.
void DropWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(DropWarnings);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // A failure would otherwise wait for a click on its box.
    MessageBox::setAnsweringInAdvance(true);

    QTemporaryDir folder;
    const QString exeDir = folder.path() + QLatin1Char('/');
    {
        QFile ini(exeDir + QStringLiteral("Timer.ini"));
        const std::string bytes = TimerIniWithRows(kRows);
        if (!ini.open(QIODevice::WriteOnly) ||
            ini.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(ini.fileName()));
            return 1;
        }
    }

    DaysAheadClock clock;
    SilentAlertSound sound;
    QuietTrayIcon tray;
    SettingsStore store(QFile::encodeName(exeDir).toStdString());
    ReminderController controller(store, clock, sound, tray);
    ProgramShell shell(controller, tray);
    controller.start();
    MainWindow &form = shell.window();
    if (controller.edits().settings().table.rowCount() != kRows + 1) {
        std::fprintf(stderr, "the start-up reload loaded %d rows, not %d\n",
                     controller.edits().settings().table.rowCount() - 1, kRows);
        return 1;
    }

    // Each run starts as a user's would: the window open in its full layout, the grid drawn.
    auto timeFromOpenWindow = [&](const std::function<bool()> &command, Figures &figures) {
        for (int run = 0; run < kRuns; ++run) {
            controller.editSettings();
            QCoreApplication::processEvents();
            QElapsedTimer wall;
            const double cpuStart = ThreadCpuMs();
            wall.start();
            const bool ok = command();
            // What the command left queued (layout, repaint, the hide) is part of its cost.
            QCoreApplication::processEvents();
            const double wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
            const double cpuMs = ThreadCpuMs() - cpuStart;
            if (!ok || form.isVisible() || controller.edits().settings().table.rowCount() != kRows + 1) {
                std::fprintf(stderr, "run %d did not end withdrawn with %d rows\n", run, kRows);
                return false;
            }
            figures.wallMs.push_back(wallMs);
            figures.cpuMs.push_back(cpuMs);
        }
        return true;
    };

    Figures apply;
    Figures cancel;
    if (!timeFromOpenWindow([&] { return form.applySettings(); }, apply)) return 1;
    if (!timeFromOpenWindow(
            [&] {
                form.discardEdits();
                return true;
            },
            cancel)) {
        return 1;
    }

    std::printf("Main window at %d rows, %d runs each (%s platform, Timer.ini in %s)\n", kRows, kRuns,
                qPrintable(QGuiApplication::platformName()), qPrintable(folder.path()));
    Print("Apply and reload", apply);
    Print("Reload alone (Cancel)", cancel);
    const double median = Median(apply.wallMs);
    const bool met = median < kTargetMs;
    std::printf("  %-6s Apply-and-reload in the window at 10,000 rows under %.0f ms (median %.2f ms)\n",
                met ? "PASS" : "MISS", kTargetMs, median);
    return met ? 0 : 2;
}
