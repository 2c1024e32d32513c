#include "program/reminder_controller.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

#include "alarm_texts.h"
#include "missed_alarms.h"
#include "platform/alarm_countdown.h"
#include "platform/alert_sound.h"
#include "program/clock.h"
#include "program/second_ticker.h"
#include "text/shift_jis_text.h"
#include "text/system_time_locale.h"
#include "tray_tip.h"
#include "windows/tray_icon.h"

namespace {

std::int64_t msSinceMidnight(const QDateTime &moment) { return moment.time().msecsSinceStartOfDay(); }

// How long before its moment the pop-up is made ready: long enough for building the window and
// its fonts on a slow machine.
constexpr qint64 kPrepareAheadMs = 3000;

// A missed reminder rings late only while its moment is at most this old: after a longer sleep
// (a night, a weekend) a stack of stale pop-ups would help nobody.
constexpr qint64 kLateLimitMs = 60 * 60 * 1000;

// A clock set back by at most this much is taken for a correction (a time server's, say): what has
// just rung does not ring again.
constexpr qint64 kClockCorrectionMs = 5000;

}  // namespace

ReminderController::ReminderController(QString folder, const Clock &clock, AlertSound &alertSound, TrayIcon &trayIcon,
                                       QObject *parent)
    : QObject(parent),
      folder_(std::move(folder)),
      clock_(clock),
      alertSound_(alertSound),
      trayIcon_(trayIcon),
      timeLocale_(TimeLocaleOf(QLocale::system())),
      countdown_(new AlarmCountdown(this)),
      ticker_(new SecondTicker(clock, this)),
      preparation_(new QTimer(this)),
      // The pause's end is an instant, which a change of time zone does not move: no zone files
      // to watch for it.
      pauseEnd_(new AlarmCountdown(AlarmCountdown::Timing::WallClock, {}, this))
{
    pauseEnd_->setObjectName(QStringLiteral("pauseEnd"));
    // The end is one moment on the wall clock whatever the clock does meanwhile: a set clock leaves
    // it pending for that moment, and one set past it runs it out.
    connect(pauseEnd_, &AlarmCountdown::timeout, this, &ReminderController::resumeReminders);
    preparation_->setObjectName(QStringLiteral("alarmPreparation"));
    preparation_->setSingleShot(true);
    connect(preparation_, &QTimer::timeout, this, [this] {
        if (!countdownRuns() || !loaded_ || schedule_.alarmRow == 0) return;
        // A reminder the pause keeps quiet needs no pop-up made ready.
        if (pause_ && pause_->silences(countdown_->deadline().toMSecsSinceEpoch())) return;
        approaching_ = Ring::of(*loaded_, loadedRows_, schedule_.alarmRow, countdown_->deadline());
        emit alarmApproaching();
    });
    countdown_->setObjectName(QStringLiteral("alarmCountdown"));
    ticker_->setObjectName(QStringLiteral("popupClockTicker"));
    // The countdown never runs out before its deadline by the wall clock; should it seem to, its
    // own moment is due all the same.
    connect(countdown_, &AlarmCountdown::timeout, this,
            [this] { catchUp(std::max(clock_.now(), countdown_->deadline())); });
    // A clock that was set, or a time zone that changed, moves the wall-clock moment of the pending
    // alarm: what the jump passed over rings, and the next alarm is chosen again from the last load.
    connect(countdown_, &AlarmCountdown::clockChanged, this, [this] { catchUp(clock_.now()); });
    connect(ticker_, &SecondTicker::tick, this, &ReminderController::tick);
}

ReminderController::~ReminderController() = default;

QString ReminderController::settingsPath() const { return folder_ + QStringLiteral("Timer.ini"); }

void ReminderController::start()
{
    // Nothing from before the start-up rings.
    accountedUntil_ = clock_.now();
    switch (reloadSettings()) {
    case Reload::Loaded: withdrawOrWaitOnTaskBar(); break;
    case Reload::NoFile:
        // The full layout, where the first reminders are made.
        enterUnlessIn(ProgramState::Editing);
        break;
    case Reload::Unreadable:
        // Timer.ini is there but could not be read: the window waits on the task bar, where the
        // user finds it whether or not a notification area is there to hold the icon.
        enterUnlessIn(ProgramState::OnTaskBar);
        break;
    }
    reportFailures();
}

ReminderController::Reload ReminderController::reloadSettings()
{
    settings_.table.setCell(0, ReminderTable::TimeCell, sjis::kHeaderTime);
    settings_.table.setCell(0, ReminderTable::CommentCell, sjis::kHeaderComment);
    settings_.table.setCell(0, ReminderTable::DurationCell, sjis::kHeaderDuration);
    if (!QFileInfo(settingsPath()).isFile()) {
        emit settingsReloaded();
        return Reload::NoFile;
    }
    // What came due under the old load, while the countdown's word of it may still be on its way,
    // is owed before the new load replaces it; each carries its texts, and rings as that load had it.
    accountUntil(clock_.now());
    // Not edited since, the settings share their rows with the last load: the load may write over
    // them without copying them first. A failed read leaves the settings as they were.
    const bool unedited = loaded_ && settings_.table.sharesRowsWith(loadedRows_);
    if (unedited) loadedRows_ = ReminderTable();
    LoadResult load;
    const bool read = runKeepingFailure([this, &load] {
        load = loadSettingsFile(QFile::encodeName(settingsPath()).toStdString(), settings_, timeLocale_);
    });
    if (read || unedited) loadedRows_ = settings_.table;
    emit settingsReloaded();
    if (!read) return Reload::Unreadable;
    loaded_ = std::move(load);
    armNextAlarm();
    return Reload::Loaded;
}

bool ReminderController::cancelEdits()
{
    const Reload reload = reloadSettings();
    if (reload == Reload::Loaded) withdrawOrWaitOnTaskBar();
    ringNextDue();
    reportFailures();
    return reload != Reload::Unreadable;
}

bool ReminderController::applyEdits()
{
    const bool saved = runKeepingFailure(
        [this] { saveSettingsFile(QFile::encodeName(settingsPath()).toStdString(), settings_); });
    if (!saved) {
        reportFailures();
        return false;
    }
    // A reminder put off still rings while the user kept it: its time and its comment.
    snoozes_.keepThoseIn(settings_.table);
    return cancelEdits();
}

void ReminderController::withdrawOrWaitOnTaskBar()
{
    enterUnlessIn(trayIcon_.isAvailable() ? ProgramState::Withdrawn : ProgramState::OnTaskBar);
}

void ReminderController::editSettings(RingEnd ending)
{
    if (state_ == ProgramState::Starting || state_ == ProgramState::Ending) return;
    if (state_ == ProgramState::Ringing) {
        // The user asked for the settings: after any reminders still due, that is where they go.
        ringingOver_ = ProgramState::Editing;
        endRing(ending);
        return;
    }
    enterUnlessIn(ProgramState::Editing);
}

void ReminderController::quit()
{
    ringEnd_ = RingEnd::Quit;
    enterUnlessIn(ProgramState::Ending);
}

bool ReminderController::countdownRuns() const
{
    return state_ == ProgramState::Withdrawn || state_ == ProgramState::Editing || state_ == ProgramState::OnTaskBar;
}

void ReminderController::armNextAlarm()
{
    if (!countdownRuns()) return;
    const auto tip = qScopeGuard([this] { showNextInTip(); });
    preparation_->stop();
    if (!loaded_) {
        countdown_->stop();
        return;
    }
    // Every moment up to the accounted one has rung or waits, so the next is the first after it,
    // however close: a reminder seconds after a pop-up's dismissal rings at its own moment.
    schedule_ = scheduleNextAlarm(loaded_->loadedTimes, loaded_->offsetMinutes, loaded_->direction,
                                  msSinceMidnight(accountedUntil_));
    const std::optional<std::int64_t> snoozeDue = snoozes_.nextDueMs();
    if (schedule_.alarmRow == 0 && !snoozeDue) {
        countdown_->stop();
        return;
    }
    const QDateTime deadline = schedule_.alarmRow == 0 ? QDateTime()
                                                       : AlarmCountdown::deadlineFor(
                                                             accountedUntil_, schedule_.daysAhead, schedule_.momentMs);
    if (snoozeDue && (!deadline.isValid() || *snoozeDue < deadline.toMSecsSinceEpoch())) {
        // A reminder put off comes first; its pop-up is made as it rings.
        countdown_->start(QDateTime::fromMSecsSinceEpoch(*snoozeDue));
        return;
    }
    countdown_->start(deadline);
    preparation_->start(int(std::max<qint64>(0, clock_.now().msecsTo(deadline) - kPrepareAheadMs)));
}

void ReminderController::catchUp(const QDateTime &until)
{
    if (!countdownRuns()) return;
    accountUntil(until);
    if (!ringNextDue()) armNextAlarm();
}

void ReminderController::accountUntil(const QDateTime &until)
{
    if (!loaded_ || !accountedUntil_.isValid()) {
        accountedUntil_ = until;
        return;
    }
    if (until < accountedUntil_) {
        // The clock was set back. By a correction's worth, what has just rung does not ring
        // again; further, the moments passed over come again.
        if (until.msecsTo(accountedUntil_) <= kClockCorrectionMs) return;
        accountedUntil_ = until;
        due_.erase(std::remove_if(due_.begin(), due_.end(), [&](const Ring &due) { return due.moment > until; }),
                   due_.end());
        return;
    }
    const QDateTime from = std::max(accountedUntil_, until.addMSecs(-kLateLimitMs));
    const std::int64_t fromMs = msSinceMidnight(from);
    for (const MissedAlarm &alarm :
         missedAlarms(loaded_->loadedTimes, loaded_->offsetMinutes, loaded_->direction, fromMs, from.msecsTo(until))) {
        // Within the span, a moment not after `from`'s time of day lies on the next day.
        const int daysAhead = alarm.momentMs > fromMs ? 0 : 1;
        const QDateTime moment = AlarmCountdown::deadlineFor(from, daysAhead, alarm.momentMs);
        // The user asked for quiet: a moment inside the pause is accounted for, and never rings.
        if (pause_ && pause_->silences(moment.toMSecsSinceEpoch())) continue;
        due_.push_back(Ring::of(*loaded_, loadedRows_, alarm.row, moment));
    }
    accountedUntil_ = until;
    // Reminders put off that are due now take their turn by their moment among the others.
    for (auto &snoozed : snoozes_.takeDue(until.toMSecsSinceEpoch())) {
        if (pause_ && pause_->silences(snoozed.dueMs)) continue;
        const auto place = std::upper_bound(
            due_.begin(), due_.end(), snoozed.reminder.moment,
            [](const QDateTime &moment, const Ring &due) { return moment < due.moment; });
        due_.insert(place, std::move(snoozed.reminder));
    }
}

bool ReminderController::ringNextDue()
{
    if (state_ == ProgramState::Starting || state_ == ProgramState::Ending) return false;
    const QDateTime now = clock_.now();
    while (!due_.empty()) {
        Ring due = std::move(due_.front());
        due_.pop_front();
        if (due.moment.msecsTo(now) > kLateLimitMs) continue;
        ring_ = std::move(due);
        clockText_ = FromShiftJis(::clockText(msSinceMidnight(now)));
        leaveAndEnter(ProgramState::Ringing);
        return true;
    }
    return false;
}

void ReminderController::tick()
{
    clockText_ = FromShiftJis(::clockText(msSinceMidnight(clock_.now())));
    emit clockTicked(clockText_);
    if (elapsedTicks_ >= ring_.autoCloseSeconds && ring_.autoCloseSeconds > 0) {
        endRing(RingEnd::DisplayTimeOver);
        return;
    }
    if (elapsedTicks_ < std::numeric_limits<std::int32_t>::max()) ++elapsedTicks_;
}

void ReminderController::dismissAlarm(RingEnd ending)
{
    if (state_ != ProgramState::Ringing) return;
    endRing(ending);
}

void ReminderController::endRing(RingEnd ending)
{
    ringEnd_ = ending;
    // What came due while the pop-up was up rings now, one after another.
    accountUntil(clock_.now());
    if (ringNextDue()) return;
    if (ringingOver_ == ProgramState::Editing) {
        // Back to what the user was doing, the edits as they were: no reload.
        enterUnlessIn(ProgramState::Editing);
        return;
    }
    if (reloadSettings() == Reload::Loaded) {
        withdrawOrWaitOnTaskBar();
    } else {
        // Nothing to withdraw with (Timer.ini gone or unreadable): the full layout stays on screen
        // for the user, rather than a pop-up that no longer rings.
        enterUnlessIn(ProgramState::Editing);
    }
    reportFailures();
}

void ReminderController::snoozeAlarm(int minutes)
{
    if (state_ != ProgramState::Ringing) return;
    Ring again = ring_;
    again.moment = clock_.now().addMSecs(minutes * snoozeMinuteMs_);
    snoozes_.snooze(again.moment.toMSecsSinceEpoch(), loadedRows_.cell(ring_.row, ReminderTable::TimeCell),
                    loadedRows_.cell(ring_.row, ReminderTable::CommentCell), again);
    endRing(RingEnd::Snooze);
}

void ReminderController::pauseReminders(PauseLength length)
{
    if (state_ == ProgramState::Starting || state_ == ProgramState::Ending) return;
    const QDateTime now = clock_.now();
    // What came due before the pause still rings; the pause starts now.
    accountUntil(now);
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    pause_ = Pause::starting(length, now.toMSecsSinceEpoch(), now.msecsTo(midnight));
    pauseEnd_->start(QDateTime::fromMSecsSinceEpoch(pause_->endMs()));
    trayIcon_.setDimmed(true);
    if (countdownRuns() && !ringNextDue()) armNextAlarm();
    showNextInTip();
    emit pausedChanged(true);
}

void ReminderController::resumeReminders()
{
    if (!pause_) return;
    // Up to now the pause held: what fell inside it is accounted for, silent.
    accountUntil(std::min(clock_.now(), QDateTime::fromMSecsSinceEpoch(pause_->endMs())));
    pause_.reset();
    pauseEnd_->stop();
    trayIcon_.setDimmed(false);
    if (countdownRuns() && !ringNextDue()) armNextAlarm();
    showNextInTip();
    emit pausedChanged(false);
}

void ReminderController::showNextInTip()
{
    std::optional<std::int64_t> pauseEndMs;
    if (pause_) pauseEndMs = msSinceMidnight(QDateTime::fromMSecsSinceEpoch(pause_->endMs()));
    std::optional<NextReminder> next;
    const int row = schedule_.alarmRow;
    const auto *snoozed = snoozes_.next();
    const bool snoozeFirst = snoozed && countdown_->isActive() &&
                             countdown_->deadline().toMSecsSinceEpoch() == snoozed->dueMs;
    if (snoozeFirst) {
        // The reminder put off, at the moment it comes again.
        const auto time = tryParseTime(snoozed->timeCell, timeLocale_);
        const QDateTime due = QDateTime::fromMSecsSinceEpoch(snoozed->dueMs);
        next = NextReminder{snoozed->timeCell, snoozed->comment, time ? timeOfDayToMilliseconds(*time) : -1,
                            msSinceMidnight(due)};
    } else if (loaded_ && row > 0 && countdown_->isActive()) {
        const std::optional<std::int64_t> timeMs = loaded_->loadedTimes.millisecondsAt(std::size_t(row - 1));
        if (timeMs) {
            next = NextReminder{loadedRows_.cell(row, ReminderTable::TimeCell),
                                loadedRows_.cell(row, ReminderTable::CommentCell), *timeMs, schedule_.momentMs};
        }
    }
    trayIcon_.setTip(FromShiftJis(trayTipText(next, pauseEndMs)));
}

void ReminderController::popupOnScreen()
{
    if (auto whenOnScreen = std::exchange(onPopupOnScreen_, nullptr)) whenOnScreen();
}

void ReminderController::enterUnlessIn(ProgramState state)
{
    if (state != state_) leaveAndEnter(state);
}

void ReminderController::leaveAndEnter(ProgramState state)
{
    const ProgramState previous = state_;
    leave(previous, state);
    state_ = state;
    emit stateChanged(state, previous);
    enter(state, previous);
}

void ReminderController::leave(ProgramState state, ProgramState next)
{
    if (state == ProgramState::Ringing) {
        ticker_->stop();
        // A sound that keeps ringing ends with its pop-up, however the pop-up ends.
        alertSound_.stop();
        if (next == ProgramState::Ringing) ringEnd_ = RingEnd::NextPopup;
        // Word of the pop-up on screen that comes after it has gone changes nothing; the next
        // pop-up in the same window is on screen already.
        if (next != ProgramState::Ringing) onPopupOnScreen_ = nullptr;
    }
}

void ReminderController::enter(ProgramState state, ProgramState previous)
{
    switch (state) {
    case ProgramState::Withdrawn:
    case ProgramState::OnTaskBar:
    case ProgramState::Editing:
        if (state == ProgramState::Editing) {
            trayIcon_.remove();
        } else {
            // Without a notification area the icon still docks as soon as one appears.
            trayIcon_.add();
        }
        // The countdown stood still before the start-up and while the pop-up was up.
        if (previous == ProgramState::Starting || previous == ProgramState::Ringing) armNextAlarm();
        break;
    case ProgramState::Ringing:
        countdown_->stop();
        preparation_->stop();
        if (previous != ProgramState::Ringing) {
            ringingOver_ = previous;
            // The icon stays until the pop-up is on screen (popupOnScreen()): taken out of the
            // notification area now, it would set the notification area and the window manager
            // to work just as the window manager is putting the pop-up up.
            onPopupOnScreen_ = [this] { trayIcon_.remove(); };
        }
        elapsedTicks_ = 0;
        if (ring_.beep) alertSound_.play();
        ticker_->start();
        break;
    case ProgramState::Ending:
        countdown_->stop();
        preparation_->stop();
        pauseEnd_->stop();
        due_.clear();
        snoozes_.clear();
        trayIcon_.remove();
        emit programEnding();
        break;
    case ProgramState::Starting: break;
    }
}

bool ReminderController::runKeepingFailure(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const Failure &failure) {
        failures_.append(FromShiftJis(failure.message()));
    } catch (const std::exception &failure) {
        failures_.append(QString::fromLocal8Bit(failure.what()));
    }
    return false;
}

void ReminderController::reportFailures()
{
    for (const QString &failure : std::exchange(failures_, {})) emit failed(failure);
}
