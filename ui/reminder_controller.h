#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "alarm_scheduler.h"
#include "program_state.h"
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
// itself, the choice and countdown of the next alarm, the ringing reminder, and the program's
// state (program_state.h). The main window shows it and forwards the user's commands to it.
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
    QString settingsPath() const;
    // The settings as the window edits them; a reload replaces them from Timer.ini.
    SettingsState &settings() { return settings_; }
    const TimeLocale &timeLocale() const { return timeLocale_; }
    int alarmRow() const { return schedule_.alarmRow; }
    bool beepOnAlarm() const { return beepOnAlarm_; }
    const AlarmTexts &alarmTexts() const { return alarmTexts_; }
    std::int32_t autoCloseSeconds() const { return autoCloseSeconds_; }
    std::int32_t elapsedTicks() const { return elapsedTicks_; }

    // Reads Timer.ini into the settings, arms the next alarm and withdraws. Without Timer.ini only
    // the table's header is set and nothing else changes. False, after failed(), when Timer.ini
    // could not be read; the settings and the armed alarm then stay as they were.
    bool reloadSettings();
    // Writes the settings to Timer.ini, then reloads. False, after failed(), when either fails; a
    // failed write leaves Timer.ini, the settings and the armed alarm as they were.
    bool applySettings();
    // The full layout, from the icon, its menu, a second start or the task bar.
    void showSettings();
    // Ends the pop-up and reloads, which arms the next alarm.
    void dismissAlarm();
    // The pop-up is on screen: its icon leaves the notification area now.
    void popupOnScreen();
    // Ends the program without saving.
    void quit();

    // The pop-up's ticker, for tests that drive it.
    SecondTicker *ticker() const { return ticker_; }
    AlarmCountdown *countdown() const { return countdown_; }

signals:
    // The state changed. The window follows it before the state's own start-up runs.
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
    void setState(ProgramState state);
    void enter(ProgramState state);
    void leave(ProgramState state);
    void withdraw();
    void scheduleAlarm();
    void ringAlarm();
    // Fills alarmTexts() and the display time from the alarm row; false, after failed() when
    // `report`, when its time no longer parses.
    bool fillAlarmTexts(bool report);
    void tick();
    bool runReporting(const std::function<void()> &command);

    QString folder_;
    const Clock &clock_;
    AlertSound &alertSound_;
    TrayIcon &trayIcon_;
    TimeLocale timeLocale_;

    // Before start() the window is hidden and the icon not yet added.
    ProgramState state_ = ProgramState::Withdrawn;
    SettingsState settings_;
    LoadResult lastLoad_;
    bool hasLoaded_ = false;
    AlarmSchedule schedule_;
    bool beepOnAlarm_ = false;
    AlarmTexts alarmTexts_;
    std::int32_t autoCloseSeconds_ = 0;
    std::int32_t elapsedTicks_ = 0;

    AlarmCountdown *countdown_;
    SecondTicker *ticker_;
    // Runs out a little before the countdown, to prepare the pop-up. It need not be precise.
    QTimer *preparation_;
};
