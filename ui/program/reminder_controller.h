#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "alarm_scheduler.h"
#include "program/program_state.h"
#include "settings_file.h"
#include "time_of_day.h"

class AlarmCountdown;
class AlertSound;
class Clock;
class SecondTicker;
class QTimer;
class TrayIcon;

// The texts the alarm pop-up shows for the ringing reminder.
struct AlarmTexts {
    QString reminderTime;  // " 8時30分"
    QString clock;         // "14時 3分 7秒", follows each second
    QString comment;       // the start of the comment that the pop-up can show

    // The same reminder's texts, whatever the clock showed.
    bool sameReminderAs(const AlarmTexts &other) const
    {
        return reminderTime == other.reminderTime && comment == other.comment;
    }
};

// What the program does, without its windows: the reminder settings between reloads, the reload
// itself, the choice and countdown of the next alarm, the reminders that came due without their
// pop-up, the ringing reminder, and the program's state (program_state.h), with the icon that
// belongs to it. The program shell hands each state to the main window, which shows it and
// forwards the user's commands here.
class ReminderController : public QObject {
    Q_OBJECT
public:
    // `folder` holds Timer.ini, with its trailing separator.
    ReminderController(QString folder, const Clock &clock, AlertSound &alertSound, TrayIcon &trayIcon,
                       QObject *parent = nullptr);
    ~ReminderController() override;

    // The start-up: the first reload, then the first state (see the table in program_state.h).
    void start();

    ProgramState state() const { return state_; }
    // While Ringing: the state the pop-up came over. Its dismissal goes back to Editing, with the
    // settings as the user left them, when that was Editing; otherwise it reloads and withdraws.
    ProgramState ringingOver() const { return ringingOver_; }
    QString settingsPath() const;
    // The settings as the window edits them; a reload replaces them from Timer.ini.
    SettingsState &settings() { return settings_; }
    const TimeLocale &timeLocale() const { return timeLocale_; }
    // The row the countdown is armed for.
    int alarmRow() const { return schedule_.alarmRow; }
    bool beepOnAlarm() const { return loaded_ && loaded_->beepOnAlarm; }
    const AlarmTexts &alarmTexts() const { return alarmTexts_; }
    std::int32_t autoCloseSeconds() const { return autoCloseSeconds_; }
    std::int32_t elapsedTicks() const { return elapsedTicks_; }

    // Cancel: reads Timer.ini into the settings again, arms the next alarm and withdraws; a missed
    // reminder found on the way then rings. Without Timer.ini only the table's header is set and
    // the program stays as it is. False, after failed(), when Timer.ini could not be read; the
    // settings and the armed alarm then stay as they were, and so does the state.
    bool reloadAndWithdraw();
    // Apply: writes the settings to Timer.ini, then reloads and withdraws. False, after failed(),
    // when either fails; a failed write leaves Timer.ini, the settings, the armed alarm and the
    // state as they were.
    bool applyAndWithdraw();
    // Enters Editing: the full layout, from the icon, its menu, a second start or the task bar.
    // Asked for while a pop-up is up, it ends the pop-up as a dismissal does, and a missed reminder
    // still waiting rings first.
    void editSettings();
    // Ends the pop-up. A missed reminder waiting rings next; otherwise the program goes back to
    // Editing when the pop-up came over it, or else reloads and withdraws.
    void dismissAlarm();
    // The pop-up is on screen: its icon leaves the notification area now.
    void popupOnScreen();
    // Ends the program without saving.
    void quit();

    // The pop-up's ticker, for tests that drive it.
    SecondTicker *ticker() const { return ticker_; }
    AlarmCountdown *countdown() const { return countdown_; }

signals:
    // The state changed; `state` may equal `previous` when one pop-up follows another. The program
    // shell hands it to the window before the state's own start-up runs; nothing else listens.
    void stateChanged(ProgramState state, ProgramState previous);
    // A reload replaced the settings.
    void settingsReloaded();
    // The pop-up's clock moved on.
    void clockTicked(const QString &clock);
    // The armed alarm rings in a moment (alarmTexts() are filled for it): whatever the pop-up
    // needs can be made ready now, while nothing shows, so that at the moment it only has to show.
    void alarmApproaching();
    // A failure to show in the error box; the command that met it went no further.
    void failed(const QString &message);
    // The state became Ending: the program ends here.
    void programEnding();

private:
    enum class Reload { Loaded, NoFile, Unreadable };
    // A reminder's moment of one day, by the wall clock.
    struct DueReminder {
        int row = 0;
        QDateTime moment;
    };

    // Only reloads: the settings from Timer.ini and the next alarm from them; the state stays.
    Reload reloadSettings();
    // To `state`, unless the program is in it already.
    void setState(ProgramState state);
    // Leaves the current state and enters `state`, even when it is the same: one pop-up after another.
    void changeState(ProgramState state);
    void enter(ProgramState state, ProgramState previous);
    void leave(ProgramState state, ProgramState next);
    bool countdownRuns() const;
    // Withdrawn, or on the task bar without a notification area.
    void withdraw();
    // Arms the countdown for the first moment after the accounted one, from the last load. Only in
    // the states where the countdown runs.
    void armNextAlarm();
    // The countdown ran out, or the wall clock was set: whatever came due since rings, else the
    // next alarm is armed.
    void catchUp(const QDateTime &until);
    // Takes the moments of the last load up to `until` into account: those not yet rung join
    // the missed reminders.
    void accountUntil(const QDateTime &until);
    // Rings the oldest missed reminder that is still worth ringing; false when none is.
    bool ringNextMissed();
    // Fills alarmTexts() and the display time from `row`; false, after failed() when `report`,
    // when its time no longer parses.
    bool fillAlarmTexts(int row, bool report);
    void tick();
    bool runReporting(const std::function<void()> &command);

    QString folder_;
    const Clock &clock_;
    AlertSound &alertSound_;
    TrayIcon &trayIcon_;
    TimeLocale timeLocale_;

    ProgramState state_ = ProgramState::Starting;
    SettingsState settings_;
    // What the last reload that read Timer.ini loaded, for the alarms until the next one.
    std::optional<LoadResult> loaded_;
    // The armed alarm.
    AlarmSchedule schedule_;
    // Every reminder due up to this moment has rung, waits in missed_, or was too old to ring.
    QDateTime accountedUntil_;
    // Reminders that came due without their pop-up, oldest first.
    std::deque<DueReminder> missed_;
    ProgramState ringingOver_ = ProgramState::Withdrawn;
    AlarmTexts alarmTexts_;
    std::int32_t autoCloseSeconds_ = 0;
    std::int32_t elapsedTicks_ = 0;

    AlarmCountdown *countdown_;
    SecondTicker *ticker_;
    // Runs out a little before the countdown, to prepare the pop-up. It need not be precise.
    QTimer *preparation_;
    // What entering Ringing leaves for the moment the pop-up is on screen.
    std::function<void()> onPopupOnScreen_;
    bool dismissing_ = false;
    bool choosingMissed_ = false;
};
