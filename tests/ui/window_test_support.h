#pragma once

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <memory>

#include "fake_tray_icon.h"
#include "platform/alarm_countdown.h"
#include "program/program_preferences.h"
#include "program/program_shell.h"
#include "program/reminder_controller.h"
#include "program/second_ticker.h"
#include "program_fakes.h"
#include "shown_texts.h"
#include "windows/main_window.h"
#include "windows/message_box.h"

// Everything a window under test needs, with the boxes answered in advance.
struct WindowUnderTest {
    ProgramFolder folder;
    FakeClock clock;
    RecordingAlertSound sound;
    FakeTrayIcon tray;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ReminderController> controller;
    std::unique_ptr<ProgramPreferences> preferences;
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
        store = std::make_unique<SettingsStore>(QFile::encodeName(folder.exeDir()).toStdString());
        controller = std::make_unique<ReminderController>(*store, clock, sound, tray);
        preferences = std::make_unique<ProgramPreferences>(*store, sound, tray);
        preferences->load();
        shell = std::make_unique<ProgramShell>(*controller, tray);
        shell->offerPreferences(*preferences);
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
    // icon's menu and its items, once the menu is made.
    template <typename T>
    T *child(const char *name) const
    {
        if (window) {
            if (T *found = window->findChild<T *>(QLatin1String(name))) return found;
        }
        if (T *found = controller->findChild<T *>(QLatin1String(name))) return found;
        QMenu *menu = tray.madeMenu();
        if (!menu) return nullptr;
        if (menu->objectName() == QLatin1String(name)) return qobject_cast<T *>(menu);
        return menu->findChild<T *>(QLatin1String(name));
    }

    // Whether the main window is built: the program makes it only when it is first needed.
    static bool windowBuilt()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [](QWidget *widget) { return qobject_cast<MainWindow *>(widget) != nullptr; });
    }

    AlarmCountdown *alarmCountdown() const { return child<AlarmCountdown>("alarmCountdown"); }
    SecondTicker *clockTicker() const { return child<SecondTicker>("popupClockTicker"); }

    // The clock reaches the armed moment and the alarm rings; false when the countdown is not
    // armed for that moment.
    bool ring(QTime moment)
    {
        if (!alarmCountdown()->isActive() || alarmCountdown()->deadline() != QDateTime(TestDay(), moment)) return false;
        clock.moment = QDateTime(TestDay(), moment);
        emit alarmCountdown()->timeout();
        return true;
    }
    // One pop-up tick: the clock moves to just after the next second and the ticker is due.
    void tick()
    {
        clock.moment = clockTicker()->nextTickDue().addMSecs(2);
        clockTicker()->tickIfDue();
    }
};
