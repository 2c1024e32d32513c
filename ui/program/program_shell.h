#pragma once

#include <QObject>
#include <QPoint>
#include <memory>

#include "preferences.h"
#include "program/program_state.h"

class MainWindow;
class ProgramPreferences;
class QMenu;
class ReminderController;
class SingleInstance;
class TrayIcon;

// Connects the controller with the desktop: the notification icon and its menu, a second start,
// the error box, and the main window. It alone follows the controller's state and hands each state
// to the window. The window, its fonts and its styles are built only when first needed (the first
// start, a press on the icon, a second start, an approaching reminder), so that the program costs
// no more than its icon while it waits in the notification area (and the icon's menu, where a
// notification area over D-Bus shows it).
class ProgramShell : public QObject {
    Q_OBJECT
public:
    ProgramShell(ReminderController &controller, TrayIcon &trayIcon, QObject *parent = nullptr);
    ~ProgramShell() override;

    // A second start asks for the window through `instance`.
    void listenTo(SingleInstance &instance);

    // The settings dialog for what Timer.ini does not hold, from the icon's menu (設定…) and the
    // window's button. Given before the menu is first opened. What they choose for the pop-up's
    // screen and the hold during the desktop's do-not-disturb is put into effect now and at each
    // change.
    void offerPreferences(ProgramPreferences &preferences);

    // The window, built now if it was not yet, and then handed the state the program is in.
    MainWindow &window();

    // The screen the pop-up comes on ("表示する画面"), for the window now and the one built later.
    void setPopupScreen(PopupScreen screen);

private:
    // The icon's menu, 表示, 一時停止 (or 再開 while paused) and 終了, which the icon makes when it
    // first needs it and keeps.
    std::unique_ptr<QMenu> createTrayMenu();
    // While paused, 再開 takes the place of 一時停止.
    void showPauseInTrayMenu(bool paused);
    // Hands the state to the window; a state that shows something builds the window first.
    void handStateToWindow(ProgramState state, ProgramState previous);
    // At a host's context click or an X11 tray's right press: the menu left of and above the
    // pointer, once the focus has left a window just withdrawn.
    void openTrayMenu();
    void openTrayMenuAt(QPoint place);
    void buildWindow();
    void openPreferences();

    ReminderController &controller_;
    TrayIcon &trayIcon_;
    ProgramPreferences *preferences_ = nullptr;
    std::unique_ptr<MainWindow> window_;
    PopupScreen popupScreen_ = PopupScreen::Main;
};
