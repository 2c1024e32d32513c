#pragma once

#include <QObject>
#include <memory>

#include "program_state.h"

class MainWindow;
class ReminderController;
class SingleInstance;
class TrayIcon;

// Connects the controller with the desktop: the notification icon, a second start, the error box,
// and the main window. The window, its fonts and its styles are built only when first needed
// (the first start, a press on the icon, a second start, an approaching reminder), so that the
// program costs no more than its icon while it waits in the notification area.
class ProgramShell : public QObject {
    Q_OBJECT
public:
    ProgramShell(ReminderController &controller, TrayIcon &trayIcon, QObject *parent = nullptr);
    ~ProgramShell() override;

    // A second start asks for the window through `instance`.
    void listenTo(SingleInstance &instance);

    // The window, built now if it was not yet.
    MainWindow &window();
    bool hasWindow() const { return bool(window_); }

private:
    void followState(ProgramState state, ProgramState previous);

    ReminderController &controller_;
    std::unique_ptr<MainWindow> window_;
};
