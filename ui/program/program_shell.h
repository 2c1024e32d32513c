#pragma once

#include <QObject>
#include <memory>

#include "placement/popup_screen.h"
#include "program/program_state.h"

class MainWindow;
class QMenu;
class ReminderController;
class SingleInstance;
class TrayIcon;

// Connects the controller with the desktop: the notification icon and its menu, a second start,
// the error box, and the main window. It alone follows the controller's state and hands each state
// to the window. The window, its fonts and its styles are built only when first needed (the first
// start, a press on the icon, a second start, an approaching reminder), so that the program costs
// no more than its icon while it waits in the notification area.
class ProgramShell : public QObject {
    Q_OBJECT
public:
    ProgramShell(ReminderController &controller, TrayIcon &trayIcon, QObject *parent = nullptr);
    ~ProgramShell() override;

    // A second start asks for the window through `instance`.
    void listenTo(SingleInstance &instance);

    // The window, built now if it was not yet, and then handed the state the program is in.
    MainWindow &window();
    bool hasWindow() const { return bool(window_); }

    // The screen the pop-up comes on ("表示する画面"), for the window now and the one built later.
    void setPopupScreen(PopupScreen screen);

    // The icon's menu, 表示, 一時停止 (or 再開 while paused) and 終了, which a right press on the icon
    // opens; none before the first.
    QMenu *trayMenu() const { return trayMenu_.get(); }

private:
    // Hands the state to the window; a state that shows something builds the window first.
    void handStateToWindow(ProgramState state, ProgramState previous);
    void openTrayMenu();
    void buildWindow();

    ReminderController &controller_;
    std::unique_ptr<QMenu> trayMenu_;
    std::unique_ptr<MainWindow> window_;
    PopupScreen popupScreen_ = PopupScreen::Main;
};
