#include "reminder_controller.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "alarm_texts.h"
#include "clock.h"
#include "platform/alarm_countdown.h"
#include "platform/alert_sound.h"
#include "second_ticker.h"
#include "shift_jis_text.h"
#include "system_time_locale.h"
#include "tray_icon.h"

namespace {

std::int64_t msSinceMidnight(const QDateTime &moment) { return moment.time().msecsSinceStartOfDay(); }

// How long before its moment the pop-up is made ready. Long enough for building the window and
// its fonts on a slow machine; short enough that a reminder edited meanwhile is rarely missed.
constexpr qint64 kPrepareAheadMs = 3000;

}  // namespace

ReminderController::ReminderController(QString folder, const Clock &clock, AlertSound &alertSound,
                                       TrayIcon &trayIcon, QObject *parent)
    : QObject(parent),
      folder_(std::move(folder)),
      clock_(clock),
      alertSound_(alertSound),
      trayIcon_(trayIcon),
      timeLocale_(TimeLocaleOf(QLocale::system())),
      countdown_(new AlarmCountdown(this)),
      ticker_(new SecondTicker(clock, this)),
      preparation_(new QTimer(this))
{
    preparation_->setObjectName(QStringLiteral("alarmPreparation"));
    preparation_->setSingleShot(true);
    connect(preparation_, &QTimer::timeout, this, [this] {
        if (state_ != ProgramState::Ringing && fillAlarmTexts(false)) emit alarmApproaching();
    });
    countdown_->setObjectName(QStringLiteral("alarmCountdown"));
    ticker_->setObjectName(QStringLiteral("popupClockTicker"));
    connect(countdown_, &AlarmCountdown::timeout, this, &ReminderController::ringAlarm);
    // A clock that was set, or a time zone that changed, moves the wall-clock moment of the pending
    // alarm: choose it again from what the last reload loaded.
    connect(countdown_, &AlarmCountdown::clockChanged, this, [this] {
        if (hasLoaded_ && countdown_->isActive()) scheduleAlarm();
    });
    connect(ticker_, &SecondTicker::tick, this, &ReminderController::tick);
}

ReminderController::~ReminderController() = default;

QString ReminderController::settingsPath() const { return folder_ + QStringLiteral("Timer.ini"); }

void ReminderController::start()
{
    const bool found = QFileInfo(settingsPath()).isFile();
    if (reloadSettings()) {
        // No Timer.ini: the full layout, where the first reminders are made.
        if (!found) setState(ProgramState::Editing);
        return;
    }
    // Timer.ini is there but could not be read: without the icon there would be no way back, so
    // the window waits on the task bar.
    setState(ProgramState::OnTaskBar);
}

bool ReminderController::reloadSettings()
{
    settings_.table.setCell(0, ReminderTable::TimeCell, sjis::kHeaderTime);
    settings_.table.setCell(0, ReminderTable::CommentCell, sjis::kHeaderComment);
    settings_.table.setCell(0, ReminderTable::DurationCell, sjis::kHeaderDuration);
    if (!QFileInfo(settingsPath()).isFile()) {
        emit settingsReloaded();
        return true;
    }
    const bool loaded = runReporting([this] {
        lastLoad_ = loadSettingsFile(QFile::encodeName(settingsPath()).toStdString(), settings_, timeLocale_);
    });
    emit settingsReloaded();
    if (!loaded) return false;
    loadedDirectionIndex_ = settings_.directionIndex;
    hasLoaded_ = true;
    beepOnAlarm_ = lastLoad_.beepOnAlarm;
    scheduleAlarm();
    withdraw();
    return true;
}

bool ReminderController::applySettings()
{
    const bool saved = runReporting(
        [this] { saveSettingsFile(QFile::encodeName(settingsPath()).toStdString(), settings_); });
    return saved && reloadSettings();
}

void ReminderController::withdraw()
{
    setState(trayIcon_.isAvailable() ? ProgramState::Withdrawn : ProgramState::OnTaskBar);
    // Without a notification area the icon still docks as soon as one appears.
    trayIcon_.add();
}

void ReminderController::showSettings()
{
    if (state_ == ProgramState::Ending) return;
    setState(ProgramState::Editing);
}

void ReminderController::quit() { setState(ProgramState::Ending); }

void ReminderController::scheduleAlarm()
{
    const QDateTime now = clock_.now();
    schedule_ = scheduleNextAlarm(lastLoad_.loadedTimes, lastLoad_.offsetMinutes, loadedDirectionIndex_,
                                  msSinceMidnight(now));
    preparation_->stop();
    if (schedule_.alarmRow == 0) {
        countdown_->stop();
        return;
    }
    const QDateTime deadline = AlarmCountdown::deadlineFor(now, schedule_.daysAhead, schedule_.momentMs);
    countdown_->start(deadline);
    preparation_->start(int(std::max<qint64>(0, now.msecsTo(deadline) - kPrepareAheadMs)));
}

void ReminderController::ringAlarm()
{
    countdown_->stop();
    preparation_->stop();
    if (state_ == ProgramState::Ending || state_ == ProgramState::Ringing) return;
    if (!fillAlarmTexts(true)) return;
    elapsedTicks_ = 0;
    setState(ProgramState::Ringing);
}

bool ReminderController::fillAlarmTexts(bool report)
{
    const ReminderTable &table = settings_.table;
    // The row was loaded with a time that parsed, but the user may have edited the table since.
    const Bytes &timeText = table.cell(schedule_.alarmRow, ReminderTable::TimeCell);
    const auto time = tryParseTime(timeText, timeLocale_);
    if (!time) {
        if (report) emit failed(FromShiftJis(ConversionError(timeText).message()));
        return false;
    }
    alarmTexts_.reminderTime = FromShiftJis(reminderTimeText(*time));
    alarmTexts_.comment = ShownStartOf(table.cell(schedule_.alarmRow, ReminderTable::CommentCell));
    alarmTexts_.clock = FromShiftJis(clockText(msSinceMidnight(clock_.now())));
    autoCloseSeconds_ = ReminderTable::autoCloseSecondsOf(table.cell(schedule_.alarmRow, ReminderTable::DurationCell));
    return true;
}

void ReminderController::tick()
{
    alarmTexts_.clock = FromShiftJis(clockText(msSinceMidnight(clock_.now())));
    emit clockTicked(alarmTexts_.clock);
    if (elapsedTicks_ >= autoCloseSeconds_ && autoCloseSeconds_ > 0) {
        dismissAlarm();
        return;
    }
    if (elapsedTicks_ < std::numeric_limits<std::int32_t>::max()) ++elapsedTicks_;
}

void ReminderController::dismissAlarm()
{
    if (state_ != ProgramState::Ringing) return;
    // No further tick may dismiss again while the reload shows a box.
    ticker_->stop();
    reloadSettings();
    // A reload that withdrew has left the pop-up already; one that could not (Timer.ini gone or
    // unreadable) leaves the full layout on screen for the user.
    if (state_ == ProgramState::Ringing) setState(ProgramState::Editing);
}

void ReminderController::popupOnScreen()
{
    if (state_ == ProgramState::Ringing) trayIcon_.remove();
}

void ReminderController::setState(ProgramState state)
{
    if (state == state_) return;
    const ProgramState previous = state_;
    leave(previous);
    state_ = state;
    emit stateChanged(state, previous);
    enter(state);
}

void ReminderController::leave(ProgramState state)
{
    if (state == ProgramState::Ringing) ticker_->stop();
}

void ReminderController::enter(ProgramState state)
{
    switch (state) {
    case ProgramState::Editing:
        trayIcon_.remove();
        break;
    case ProgramState::Ringing:
        // The icon stays until the pop-up is on screen (popupOnScreen()): taken out of the
        // notification area now, it would set the notification area and the window manager to
        // work just as the window manager is putting the pop-up up.
        if (beepOnAlarm_) alertSound_.play();
        ticker_->start();
        break;
    case ProgramState::Ending:
        countdown_->stop();
        preparation_->stop();
        trayIcon_.remove();
        emit programEnding();
        break;
    case ProgramState::Withdrawn:
    case ProgramState::OnTaskBar:
        break;
    }
}

bool ReminderController::runReporting(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const Failure &failure) {
        emit failed(FromShiftJis(failure.message()));
    } catch (const std::exception &failure) {
        emit failed(QString::fromLocal8Bit(failure.what()));
    }
    return false;
}
