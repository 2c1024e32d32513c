#include "program/reminder_controller.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "platform/alarm_countdown.h"
#include "platform/alert_sound.h"
#include "program/clock.h"
#include "text/shift_jis_text.h"
#include "text/system_time_locale.h"

namespace {

QDateTime instant(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms); }

// What the agenda's local moments mean on the wall clock.
const SystemTimeZone kLocalZone;

// How long before its moment the pop-up is made ready: long enough for building the window and
// its fonts on a slow machine.
constexpr qint64 kPrepareAheadMs = 3000;

}  // namespace

ReminderController::ReminderController(SettingsStore &store, const Clock &clock, AlertSound &alertSound,
                                       NotificationIcon &trayIcon, qint64 snoozeMinuteMs, QObject *parent)
    : QObject(parent),
      store_(store),
      clock_(clock),
      alertSound_(alertSound),
      trayIcon_(trayIcon),
      timeLocale_(TimeLocaleOf(QLocale::system())),
      countdown_(new AlarmCountdown(this)),
      popupClock_(new PopupClock(clock, this)),
      preparation_(new QTimer(this)),
      snoozeMinuteMs_(snoozeMinuteMs),
      // The pause's end is an instant, which a change of time zone does not move: no zone files
      // to watch for it.
      pauseEnd_(new AlarmCountdown(AlarmCountdown::Timing::WallClock, {}, this)),
      makeDoNotDisturbWatch_([] { return std::make_unique<DesktopDoNotDisturbWatch>(); })
{
    pauseEnd_->setObjectName(QStringLiteral("pauseEnd"));
    // The end is one moment on the wall clock whatever the clock does meanwhile: a set clock leaves
    // it pending for that moment, and one set past it runs it out.
    connect(pauseEnd_, &AlarmCountdown::timeout, this, &ReminderController::resumeReminders);
    preparation_->setObjectName(QStringLiteral("alarmPreparation"));
    preparation_->setSingleShot(true);
    connect(preparation_, &QTimer::timeout, this, [this] {
        if (!countdownRuns() || !armed_ || armed_->snoozed) return;
        // A reminder the pause keeps quiet, or the hold back, needs no pop-up made ready.
        if (agenda_.silences(countdown_->deadline().toMSecsSinceEpoch()) || hold_.holds()) return;
        approaching_ = Ring::of(DueRing::of(agenda_, loadedBeep_, *armed_));
        // The sound's module too: opened at the ring, it would hold the pop-up up.
        if (approaching_.beep) alertSound_.prepare();
        emit alarmApproaching();
    });
    countdown_->setObjectName(QStringLiteral("alarmCountdown"));
    // The countdown never runs out before its deadline by the wall clock; should it seem to, its
    // own moment is due all the same.
    connect(countdown_, &AlarmCountdown::timeout, this,
            [this] { catchUp(std::max(clock_.now(), countdown_->deadline())); });
    // A clock that was set, or a time zone that changed, moves the wall-clock moment of the pending
    // alarm: what the jump passed over rings, and the next alarm is chosen again from the last load.
    connect(countdown_, &AlarmCountdown::clockChanged, this, [this] { catchUp(clock_.now()); });
    connect(popupClock_, &PopupClock::ticked, this, &ReminderController::clockTicked);
    connect(popupClock_, &PopupClock::displayTimeOver, this, [this] { endRing(RingEnd::DisplayTimeOver); });
}

ReminderController::~ReminderController() = default;

void ReminderController::start()
{
    // Nothing from before the start-up rings.
    agenda_.startAt(clock_.now().toMSecsSinceEpoch());
    switch (reloadSettings(agenda_.rows())) {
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

ReminderController::Reload ReminderController::reloadSettings(const ReminderTable &previous)
{
    Settings &settings = edits_.loadInto();
    settings.table.setCell(0, ReminderTable::TimeCell, sjis::kHeaderTime);
    settings.table.setCell(0, ReminderTable::CommentCell, sjis::kHeaderComment);
    settings.table.setCell(0, ReminderTable::DurationCell, sjis::kHeaderDuration);
    if (!store_.holdsSettings()) {
        emit settingsReloaded();
        return Reload::NoFile;
    }
    // What came due under the old load, while the countdown's word of it may still be on its way,
    // is owed before the new load replaces it; each carries its texts, and rings as that load had it.
    accountUntil(clock_.now());
    // A failed read leaves the settings as they were.
    LoadResult load;
    // The reminders the load finds unchanged are the ones the program held.
    const bool read = failures_.run(
        [this, &load, &settings, &previous] { load = store_.load(settings, timeLocale_, previous); });
    emit settingsReloaded();
    if (!read) return Reload::Unreadable;
    failures_.keepNew(load.notices);
    agenda_.setReminders(settings.table, std::move(load.loadedTimes), load.offsetMinutes, load.direction,
                         settings.days.byRow(settings.table), settings.days.daysOff);
    loadedBeep_ = load.beepOnAlarm;
    armNextAlarm();
    return Reload::Loaded;
}

bool ReminderController::cancelEdits() { return reloadAndWithdraw(agenda_.rows()); }

bool ReminderController::reloadAndWithdraw(const ReminderTable &previous)
{
    const Reload reload = reloadSettings(previous);
    if (reload == Reload::Loaded) withdrawOrWaitOnTaskBar();
    ringNextDue();
    reportFailures();
    return reload != Reload::Unreadable;
}

bool ReminderController::applyEdits()
{
    const bool saved = failures_.run([this] {
        store_.save(edits_.settings(), SystemTimeZone::fromQDate(clock_.now().date()),
                    [](const Bytes &row) { return FromShiftJis(row).toStdString(); });
    });
    if (!saved) {
        reportFailures();
        return false;
    }
    // The rows just written are the reminders as the user left them, each with its identity.
    const ReminderTable written = edits_.settings().table;
    return reloadAndWithdraw(written);
}

void ReminderController::withdrawOrWaitOnTaskBar()
{
    enterUnlessIn(trayIcon_.isAvailable() ? ProgramState::Withdrawn : ProgramState::OnTaskBar);
}

void ReminderController::editSettings(RingEnd ending)
{
    if (!isRunning()) return;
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

bool ReminderController::isRunning() const
{
    return state_ != ProgramState::Starting && state_ != ProgramState::Ending;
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
    // Every moment up to the accounted one has rung or waits, so the next is the first after it,
    // however close: a reminder seconds after a pop-up's dismissal rings at its own moment.
    armed_ = agenda_.nextRing(kLocalZone);
    if (!armed_) {
        countdown_->stop();
        return;
    }
    const QDateTime deadline = instant(armed_->instantMs);
    countdown_->start(deadline);
    // A reminder put off has its pop-up made as it rings.
    if (!armed_->snoozed)
        preparation_->start(int(std::max<qint64>(0, clock_.now().msecsTo(deadline) - kPrepareAheadMs)));
}

void ReminderController::catchUp(const QDateTime &until)
{
    if (!countdownRuns()) return;
    accountUntil(until);
    ringOrArm();
}

void ReminderController::ringOrArm()
{
    if (countdownRuns() && !ringNextDue()) armNextAlarm();
}

void ReminderController::accountUntil(const QDateTime &until)
{
    due_.add(agenda_.accountUntil(until.toMSecsSinceEpoch(), kLocalZone), agenda_, loadedBeep_);
}

bool ReminderController::ringNextDue()
{
    // While held, what came due waits here: every ring passes this way.
    if (!isRunning() || hold_.holds()) return false;
    const QDateTime now = clock_.now();
    std::optional<DueRing> due = due_.nextToRing(now.toMSecsSinceEpoch());
    if (!due) return false;
    ring_ = Ring::of(*due);
    popupClock_->setTo(now);
    leaveAndEnter(ProgramState::Ringing);
    return true;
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
    if (reloadSettings(agenda_.rows()) == Reload::Loaded) {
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
    agenda_.snooze(ring_.reminder, clock_.now().addMSecs(minutes * snoozeMinuteMs_).toMSecsSinceEpoch());
    endRing(RingEnd::Snooze);
}

void ReminderController::pauseReminders(PauseLength length)
{
    if (!isRunning()) return;
    const QDateTime now = clock_.now();
    // What came due before the pause still rings; the pause starts now.
    accountUntil(now);
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    const Pause pause = Pause::starting(length, now.toMSecsSinceEpoch(), now.msecsTo(midnight));
    agenda_.setPause(pause);
    pauseEnd_->start(instant(pause.endMs()));
    trayIcon_.setDimmed(true);
    ringOrArm();
    showNextInTip();
    emit pausedChanged(true);
}

void ReminderController::resumeReminders()
{
    if (!agenda_.pause()) return;
    // Up to now the pause held: what fell inside it is accounted for, silent.
    accountUntil(std::min(clock_.now(), instant(agenda_.pause()->endMs())));
    agenda_.endPause();
    pauseEnd_->stop();
    trayIcon_.setDimmed(false);
    ringOrArm();
    showNextInTip();
    emit pausedChanged(false);
}

void ReminderController::showNextInTip()
{
    const Bytes tip = agenda_.tipText(kLocalZone, countdown_->isActive());
    if (!hold_.holds()) {
        trayIcon_.setTip(FromShiftJis(tip));
        return;
    }
    // Those that will still ring when the hold ends.
    trayIcon_.setTip(FromShiftJis(heldTipText(tip, due_.stillOwedAt(clock_.now().toMSecsSinceEpoch()))));
}

void ReminderController::holdWhileDoNotDisturb(bool on)
{
    if (on == bool(doNotDisturb_)) return;
    if (!on) {
        doNotDisturb_.reset();
        const ReminderHold::Change change = hold_.setOption(false);
        // Made again, the watch tells the switch anew.
        hold_.setDesktopQuiet(false);
        holdChanged(change);
        return;
    }
    doNotDisturb_ = makeDoNotDisturbWatch_();
    connect(doNotDisturb_.get(), &DoNotDisturbWatch::changed, this,
            [this](bool quiet) { holdChanged(hold_.setDesktopQuiet(quiet)); });
    hold_.setDesktopQuiet(doNotDisturb_->isOn());
    holdChanged(hold_.setOption(true));
}

void ReminderController::holdChanged(ReminderHold::Change change)
{
    if (change == ReminderHold::Change::Ended) {
        // What came due up to now waited; it rings late, in turn, the stale ones dropped.
        accountUntil(clock_.now());
        ringOrArm();
    }
    if (change != ReminderHold::Change::None) showNextInTip();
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
        popupClock_->stop();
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
        if (ring_.beep) alertSound_.play();
        popupClock_->start(ring_.autoCloseSeconds);
        break;
    case ProgramState::Ending:
        countdown_->stop();
        preparation_->stop();
        pauseEnd_->stop();
        due_.clear();
        agenda_.dropSnoozes();
        trayIcon_.remove();
        emit programEnding();
        break;
    case ProgramState::Starting: break;
    }
}

void ReminderController::reportFailures()
{
    for (const QString &failure : failures_.take()) emit failed(failure);
}
