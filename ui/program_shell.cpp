#include "program_shell.h"

#include "main_window.h"
#include "message_box.h"
#include "platform/single_instance.h"
#include "reminder_controller.h"
#include "tray_icon.h"

ProgramShell::ProgramShell(ReminderController &controller, TrayIcon &trayIcon, QObject *parent)
    : QObject(parent), controller_(controller)
{
    connect(&trayIcon, &TrayIcon::leftPressed, &controller_, &ReminderController::showSettings);
    connect(&trayIcon, &TrayIcon::rightPressed, this, [this] { window().openTrayMenu(); });
    connect(&controller_, &ReminderController::stateChanged, this, &ProgramShell::followState);
    connect(&controller_, &ReminderController::alarmApproaching, this, [this] { window().prepareAlarm(); });
    // A failure at start-up comes before any window; the box then stands on its own.
    connect(&controller_, &ReminderController::failed, this,
            [this](const QString &message) { MessageBox::showError(window_.get(), message); });
}

// The window shows the controller's settings: it goes before them.
ProgramShell::~ProgramShell() = default;

void ProgramShell::listenTo(SingleInstance &instance)
{
    connect(&instance, &SingleInstance::showRequested, &controller_, &ReminderController::showSettings);
}

MainWindow &ProgramShell::window()
{
    if (!window_) window_ = std::make_unique<MainWindow>(controller_);
    return *window_;
}

void ProgramShell::followState(ProgramState state, ProgramState previous)
{
    // Once built, the window follows the controller by itself; until then, a state that shows
    // something builds it and hands it the state.
    if (window_) return;
    if (state == ProgramState::Withdrawn || state == ProgramState::Ending) return;
    window().followState(state, previous);
}
