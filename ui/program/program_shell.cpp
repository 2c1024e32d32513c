#include "program/program_shell.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "platform/single_instance.h"
#include "program/program_preferences.h"
#include "program/reminder_controller.h"
#include "windows/main_window.h"
#include "windows/message_box.h"
#include "windows/tray_icon.h"

namespace {

// Pointer offset of the notification menu: it opens left of and above the pointer.
const QPoint kTrayMenuOffset(70, 10);

}  // namespace

ProgramShell::ProgramShell(ReminderController &controller, TrayIcon &trayIcon, QObject *parent)
    : QObject(parent), controller_(controller)
{
    connect(&trayIcon, &TrayIcon::leftPressed, &controller_, [this] { controller_.editSettings(); });
    connect(&trayIcon, &TrayIcon::rightPressed, this, &ProgramShell::openTrayMenu);
    connect(&controller_, &ReminderController::stateChanged, this, &ProgramShell::handStateToWindow);
    connect(&controller_, &ReminderController::alarmApproaching, this, [this] { window().prepareAlarm(); });
    // A failure at start-up comes before any window; the box then stands on its own.
    connect(&controller_, &ReminderController::failed, this,
            [this](const QString &message) { MessageBox::showError(window_.get(), message); });
}

// The window shows the controller's settings: it goes before them.
ProgramShell::~ProgramShell() = default;

void ProgramShell::listenTo(SingleInstance &instance)
{
    connect(&instance, &SingleInstance::showRequested, &controller_,
            [this] { controller_.editSettings(RingEnd::SecondStart); });
}

MainWindow &ProgramShell::window()
{
    if (!window_) {
        buildWindow();
        window_->showState(controller_.state(), controller_.state());
    }
    return *window_;
}

void ProgramShell::handStateToWindow(ProgramState state, ProgramState previous)
{
    if (window_) {
        window_->showState(state, previous);
        return;
    }
    // Nothing to show: the window need not exist for it.
    if (state == ProgramState::Withdrawn || state == ProgramState::Ending) return;
    buildWindow();
    window_->showState(state, previous);
}

void ProgramShell::buildWindow()
{
    window_ = std::make_unique<MainWindow>(controller_);
    connect(window_.get(), &MainWindow::preferencesRequested, this, &ProgramShell::openPreferences);
}

void ProgramShell::openPreferences()
{
    // Over the full layout when it is up, else on its own: the window is not built for it.
    if (!preferences_) return;
    const bool overWindow = window_ && window_->isVisible() && !window_->isCompactLayout();
    preferences_->openDialog(overWindow ? window_.get() : nullptr);
}

void ProgramShell::openTrayMenu()
{
    // Made at the first right press, like the window: waiting in the notification area costs no
    // widget at all.
    if (!trayMenu_) {
        trayMenu_ = std::make_unique<QMenu>();
        trayMenu_->setObjectName(QStringLiteral("trayMenu"));
        QAction *show = trayMenu_->addAction(QStringLiteral("表示"));
        show->setObjectName(QStringLiteral("showAction"));
        connect(show, &QAction::triggered, &controller_, [this] { controller_.editSettings(); });
        QMenu *pause = trayMenu_->addMenu(QStringLiteral("一時停止"));
        pause->setObjectName(QStringLiteral("pauseMenu"));
        const struct {
            const char *name;
            QString text;
            PauseLength length;
        } pauses[] = {{"pauseHalfHourAction", QStringLiteral("30分"), PauseLength::HalfHour},
                      {"pauseHourAction", QStringLiteral("1時間"), PauseLength::Hour},
                      {"pauseRestOfDayAction", QStringLiteral("今日はもう鳴らさない"), PauseLength::RestOfDay}};
        for (const auto &choice : pauses) {
            QAction *action = pause->addAction(choice.text);
            action->setObjectName(QLatin1String(choice.name));
            const PauseLength length = choice.length;
            connect(action, &QAction::triggered, &controller_, [this, length] { controller_.pauseReminders(length); });
        }
        QAction *resume = trayMenu_->addAction(QStringLiteral("再開"));
        resume->setObjectName(QStringLiteral("resumeAction"));
        connect(resume, &QAction::triggered, &controller_, &ReminderController::resumeReminders);
        if (preferences_) {
            QAction *preferences = trayMenu_->addAction(QStringLiteral("設定…"));
            preferences->setObjectName(QStringLiteral("preferencesAction"));
            connect(preferences, &QAction::triggered, this, &ProgramShell::openPreferences);
        }
        QAction *quit = trayMenu_->addAction(QStringLiteral("終了"));
        quit->setObjectName(QStringLiteral("quitAction"));
        connect(quit, &QAction::triggered, &controller_, &ReminderController::quit);
    }
    // While paused, 再開 takes the place of 一時停止.
    const bool paused = controller_.isPaused();
    trayMenu_->findChild<QMenu *>(QStringLiteral("pauseMenu"))->menuAction()->setVisible(!paused);
    trayMenu_->findChild<QAction *>(QStringLiteral("resumeAction"))->setVisible(paused);
    trayMenu_->popup(QCursor::pos() - kTrayMenuOffset);
}
