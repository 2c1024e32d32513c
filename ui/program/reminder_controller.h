#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "agenda.h"
#include "due_rings.h"
#include "pause.h"
#include "platform/do_not_disturb_watch.h"
#include "platform/notification_icon.h"
#include "platform/system_time_zone.h"
#include "program/failure_report.h"
#include "program/popup_clock.h"
#include "program/program_state.h"
#include "program/ring.h"
#include "program/ring_end.h"
#include "reminder_hold.h"
#include "settings_edits.h"
#include "settings_store.h"
#include "time_of_day.h"

class AlarmCountdown;
class AlertSound;
class Clock;
class QTimer;

// What the program does, without its windows: the program's state (program_state.h), with what
// each state starts and stops and the icon that belongs to it, and the countdown to the next ring.
// It holds the settings being edited and the agenda of the last load, which rings meanwhile; it
// reloads and applies through the store, arms the countdown for the instant of the agenda's next
// ring, hands what came due to the queue of reminders due (due_rings.h) and rings the next one
// that queue gives. The program shell hands each state to the main window, which shows it and
// forwards the user's commands here.
//
// A failure met on the way (Timer.ini that cannot be read or written) is told through failed()
// once the command's state change is done, never in the middle of one: the box that shows it waits
// in an event loop of its own, where the countdown and the pop-up's clock go on.
class ReminderController : public QObject {
    Q_OBJECT
public:
    // `store` is the one way to Timer.ini and the program's files beside it.
    // `snoozeMinuteMs` is how long a snooze's minute lasts: a minute, but in the end-to-end tests'
    // build of the program a second, so that a reminder put off rings again within a scenario.
    ReminderController(SettingsStore &store, const Clock &clock, AlertSound &alertSound, NotificationIcon &trayIcon,
                       qint64 snoozeMinuteMs = kMinuteMs, QObject *parent = nullptr);
    static constexpr qint64 kMinuteMs = 60 * 1000;
    ~ReminderController() override;

    // The start-up: the first reload, then the first state (see the table in program_state.h).
    void start();

    ProgramState state() const { return state_; }
    // The settings as the window edits them, with the commands that edit them; a reload replaces
    // them from Timer.ini. What rings comes from the last load, whatever the edits.
    SettingsEdits &edits() { return edits_; }
    const TimeLocale &timeLocale() const { return timeLocale_; }
    // "Now" as the program's decisions take it: the dialogs' date checks and the rows' marks too.
    const Clock &clock() const { return clock_; }
    // While Ringing: the ringing reminder, whole.
    const Ring &ring() const { return ring_; }
    // The reminder about to ring (alarmApproaching()).
    const Ring &approachingRing() const { return approaching_; }
    // The pop-up's clock, "14時 3分 7秒": set as a reminder rings, then at each tick.
    const QString &clockText() const { return popupClock_->text(); }
    // How the last pop-up ended; read as the program leaves Ringing.
    RingEnd ringEnd() const { return ringEnd_; }

    // Cancel: reads Timer.ini into the settings again, arms the next alarm and withdraws; a
    // reminder found due on the way then rings. Without Timer.ini only the table's header is set
    // and the program stays as it is. False, after failed(), when Timer.ini could not be read; the
    // settings and the armed alarm then stay as they were, and so does the state.
    bool cancelEdits();
    // Apply: writes the settings to Timer.ini, then goes on as cancelEdits(). False, after
    // failed(), when either fails; a failed write leaves Timer.ini, the settings, the armed alarm
    // and the state as they were.
    bool applyEdits();
    // Enters Editing: the full layout, from the icon, its menu, a second start or the task bar.
    // Asked for while a pop-up is up, it ends the pop-up for the reason `ending` (a reminder still
    // waiting rings first).
    void editSettings(RingEnd ending = RingEnd::ShowCommand);
    // Ends the pop-up for the reason `ending`. A reminder waiting rings next; otherwise the program
    // goes back to Editing when the pop-up came over it, or else reloads and withdraws.
    void dismissAlarm(RingEnd ending = RingEnd::Click);
    // The pop-up is on screen: its icon leaves the notification area now.
    void popupOnScreen();
    // Ends the pop-up and has the same reminder ring once more, as its own pop-up, `minutes` from
    // now (the pop-up's 5分後に再通知 and the like). It then counts as any reminder due: in turn after
    // another pop-up, silent inside a pause. An Apply keeps it while a row still has its time and
    // comment. It lives in memory only.
    void snoozeAlarm(int minutes);
    // Ends the program without saving.
    void quit();
    // Keeps the reminders quiet for `length` from now (the icon's 一時停止): a reminder whose moment
    // falls inside the pause does not ring, not even late once it is over. The icon is drawn dimmed
    // and its tip tells until when. The pause lives in memory only.
    void pauseReminders(PauseLength length);
    // Ends the pause now (再開); what fell inside it stays silent, and the next reminder is armed.
    void resumeReminders();
    bool isPaused() const { return agenda_.pause().has_value(); }
    // "通知停止中は表示しない": while `on`, the desktop's do-not-disturb switch is followed (its watch
    // is made now and dropped when the option goes off), and while that switch is on too the
    // reminders are held: whatever comes due shows no pop-up and plays nothing, but waits with the
    // reminders due, and rings late, in turn, once either switch goes off, within the late limit of
    // any missed reminder. A pop-up up as the hold begins stays; a pause still silences what falls
    // inside it. The icon's tip says while reminders are held.
    void holdWhileDoNotDisturb(bool on);
    // What makes the desktop's switch's watch; the tests make their fake.
    using DoNotDisturbWatchMaker = std::function<std::unique_ptr<DoNotDisturbWatch>()>;
    void setDoNotDisturbWatchMaker(DoNotDisturbWatchMaker maker) { makeDoNotDisturbWatch_ = std::move(maker); }

signals:
    // The state changed; `state` may equal `previous` when one pop-up follows another. The program
    // shell hands it to the window before the state's own start-up runs; nothing else listens.
    void stateChanged(ProgramState state, ProgramState previous);
    // A reload replaced the settings.
    void settingsReloaded();
    // The pop-up's clock moved on.
    void clockTicked(const QString &clock);
    // The armed alarm rings in a moment (approachingRing()): whatever the pop-up needs can be made
    // ready now, while nothing shows, so that at the moment it only has to show.
    void alarmApproaching();
    // A failure to show in the error box; the command that met it went no further. Told once the
    // command's state change is done.
    void failed(const QString &message);
    // The state became Ending: the program ends here.
    void programEnding();
    // A pause began (一時停止) or ended, by 再開 or at its end.
    void pausedChanged(bool paused);

private:
    enum class Reload { Loaded, NoFile, Unreadable };

    // Only reloads: the settings from Timer.ini and the next alarm from them; the state stays.
    // `previous` is the table whose reminders the rows read keep their identities from.
    Reload reloadSettings(const ReminderTable &previous);
    // Reloads, withdraws, and rings what came due on the way (cancelEdits()).
    bool reloadAndWithdraw(const ReminderTable &previous);
    // Leaves the current state and enters `state`, unless the program is in it already.
    void enterUnlessIn(ProgramState state);
    // Leaves the current state and enters `state`, even when it is the same: one pop-up after another.
    void leaveAndEnter(ProgramState state);
    void enter(ProgramState state, ProgramState previous);
    void leave(ProgramState state, ProgramState next);
    // Past the start-up and not ending: the program answers commands and rings.
    bool isRunning() const;
    bool countdownRuns() const;
    // Withdrawn, or on the task bar without a notification area.
    void withdrawOrWaitOnTaskBar();
    // Ends the pop-up for `ending`: whatever came due meanwhile rings next, else the program goes
    // back to what the first pop-up of the run came over.
    void endRing(RingEnd ending);
    // Arms the countdown for the first moment after the accounted one, from the last load. Only in
    // the states where the countdown runs.
    void armNextAlarm();
    // The countdown ran out, or the wall clock was set: whatever came due since rings, else the
    // next alarm is armed.
    void catchUp(const QDateTime &until);
    // Takes the moments of the last load up to `until` into account: those not yet rung join
    // the reminders due, each with what it shows.
    void accountUntil(const QDateTime &until);
    // Where the countdown runs: rings the oldest reminder due, or else arms the next alarm.
    void ringOrArm();
    // Rings the oldest reminder due that is still worth ringing; false when none is.
    bool ringNextDue();
    // Tells the failures kept, once the command's state change is done.
    void reportFailures();
    // The icon's tip: the armed reminder, or the pause; and while held, that reminders are.
    void showNextInTip();
    // What a change of the hold starts: at its end what waited rings.
    void holdChanged(ReminderHold::Change change);

    // Timer.ini, and the program's own files beside it.
    SettingsStore &store_;
    const Clock &clock_;
    AlertSound &alertSound_;
    NotificationIcon &trayIcon_;
    TimeLocale timeLocale_;

    ProgramState state_ = ProgramState::Starting;
    // The settings being edited, from the last reload on.
    SettingsEdits edits_;
    // What rings when, from the last reload that read Timer.ini until the next one: the table as it
    // read it (sharing its rows with settings_.table until the user first edits them), its times,
    // offset and direction, with the snoozes and the pause; the moment up to which every ring was
    // accounted for.
    Agenda agenda_;
    // The rest of that load: its beep.
    bool loadedBeep_ = false;
    // The ring the countdown is armed for.
    std::optional<AgendaRing> armed_;
    // Reminders that came due, on time or late, waiting for their pop-up.
    DueRings due_;
    ProgramState ringingOver_ = ProgramState::Withdrawn;
    Ring ring_;
    Ring approaching_;
    RingEnd ringEnd_ = RingEnd::Click;
    // Failures met by the command under way, told as it ends.
    FailureReport failures_;

    AlarmCountdown *countdown_;
    // The pop-up's clock, and its display time.
    PopupClock *popupClock_;
    // Runs out a little before the countdown, to prepare the pop-up. It need not be precise.
    QTimer *preparation_;
    const qint64 snoozeMinuteMs_;
    // The countdown to the pause's end. The pause ends at a moment of the wall clock, as the
    // reminders it silences come at theirs: a clock set past its end, or a sleep across it, ends it
    // there and then.
    AlarmCountdown *pauseEnd_;
    // Whether reminders are held now, and the watch of the desktop's switch while the user asked
    // for that.
    ReminderHold hold_;
    std::unique_ptr<DoNotDisturbWatch> doNotDisturb_;
    DoNotDisturbWatchMaker makeDoNotDisturbWatch_;
    // What entering Ringing leaves for the moment the pop-up is on screen.
    std::function<void()> onPopupOnScreen_;
};
