#include "program/program_shell.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QWindow>

#include "platform/single_instance.h"
#include "program/program_preferences.h"
#include "program/reminder_controller.h"
#include "windows/main_window.h"
#include "windows/message_box.h"
#include "windows/tray_icon.h"

namespace {

// Pointer offset of the notification menu: it opens left of and above the pointer.
const QPoint kTrayMenuOffset(70, 10);

// While paused, 再開 takes the place of 一時停止.
void showPauseIn(QMenu &menu, bool paused)
{
    menu.findChild<QMenu *>(QStringLiteral("pauseMenu"))->menuAction()->setVisible(!paused);
    menu.findChild<QAction *>(QStringLiteral("resumeAction"))->setVisible(paused);
}

}  // namespace

ProgramShell::ProgramShell(ReminderController &controller, TrayIcon &trayIcon, QObject *parent)
    : QObject(parent), controller_(controller), trayIcon_(trayIcon)
{
    trayIcon_.setMenuMaker([this] { return createTrayMenu(); });
    connect(&trayIcon, &TrayIcon::leftPressed, &controller_, [this] { controller_.editSettings(); });
    connect(&trayIcon, &TrayIcon::rightPressed, this, &ProgramShell::openTrayMenu);
    connect(&controller_, &ReminderController::pausedChanged, this, &ProgramShell::showPauseInTrayMenu);
    connect(&controller_, &ReminderController::stateChanged, this, &ProgramShell::handStateToWindow);
    connect(&controller_, &ReminderController::alarmApproaching, this, [this] { window().prepareAlarm(); });
    // A failure at start-up comes before any window; the box then stands on its own.
    connect(&controller_, &ReminderController::failed, this,
            [this](const QString &message) { MessageBox::showError(window_.get(), message); });
}

// The window shows the controller's settings: it goes before them. The icon outlives the shell.
ProgramShell::~ProgramShell() { trayIcon_.setMenuMaker(nullptr); }

void ProgramShell::listenTo(SingleInstance &instance)
{
    connect(&instance, &SingleInstance::showRequested, &controller_,
            [this] { controller_.editSettings(RingEnd::SecondStart); });
}

void ProgramShell::offerPreferences(ProgramPreferences &preferences)
{
    preferences_ = &preferences;
    const auto putIntoEffect = [this] {
        setPopupScreen(preferences_->preferences().popupScreen);
        // The desktop's switch is watched only while the user asked for the hold.
        controller_.holdWhileDoNotDisturb(preferences_->preferences().holdWhileDoNotDisturb);
    };
    connect(&preferences, &ProgramPreferences::changed, this, putIntoEffect);
    putIntoEffect();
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
    window_->setPopupScreen(popupScreen_);
    connect(window_.get(), &MainWindow::preferencesRequested, this, &ProgramShell::openPreferences);
}

void ProgramShell::openPreferences()
{
    // Over the full layout when it is up, else on its own: the window is not built for it.
    if (!preferences_) return;
    const bool overWindow = window_ && window_->isVisible() && !window_->isCompactLayout();
    preferences_->openDialog(overWindow ? window_.get() : nullptr);
}

void ProgramShell::setPopupScreen(PopupScreen screen)
{
    popupScreen_ = screen;
    if (window_) window_->setPopupScreen(screen);
}

std::unique_ptr<QMenu> ProgramShell::createTrayMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("trayMenu"));
    QAction *show = menu->addAction(QStringLiteral("表示"));
    show->setObjectName(QStringLiteral("showAction"));
    connect(show, &QAction::triggered, this, [this] { controller_.editSettings(); });
    QMenu *pause = menu->addMenu(QStringLiteral("一時停止"));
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
        connect(action, &QAction::triggered, this, [this, length] { controller_.pauseReminders(length); });
    }
    QAction *resume = menu->addAction(QStringLiteral("再開"));
    resume->setObjectName(QStringLiteral("resumeAction"));
    connect(resume, &QAction::triggered, &controller_, &ReminderController::resumeReminders);
    if (preferences_) {
        QAction *preferences = menu->addAction(QStringLiteral("設定…"));
        preferences->setObjectName(QStringLiteral("preferencesAction"));
        connect(preferences, &QAction::triggered, this, &ProgramShell::openPreferences);
    }
    QAction *quit = menu->addAction(QStringLiteral("終了"));
    quit->setObjectName(QStringLiteral("quitAction"));
    connect(quit, &QAction::triggered, &controller_, &ReminderController::quit);
    showPauseIn(*menu, controller_.isPaused());
    return menu;
}

void ProgramShell::showPauseInTrayMenu(bool paused)
{
    if (QMenu *menu = trayIcon_.madeMenu()) showPauseIn(*menu, paused);
}

void ProgramShell::openTrayMenu() { openTrayMenuAt(QCursor::pos() - kTrayMenuOffset); }

void ProgramShell::openTrayMenuAt(QPoint place)
{
    // A quirk of Qt's X11 platform: as the window withdraws and loses the focus, Qt waits a tenth
    // of a second (longer on a busy machine) for the focus to come back to another of its windows,
    // and until then still counts the withdrawn window as focused; when none comes, it takes the
    // program for inactive and closes every menu it has open. A right press in that moment (just
    // after キャンセル) would open a menu that closes at once, so the menu opens once the focus has
    // left for a window on screen or none.
    const QWindow *focused = QGuiApplication::focusWindow();
    if (focused && !focused->isVisible()) {
        // An X11 tray has just opened the menu at the pointer too, in the same moment.
        if (QMenu *opened = trayIcon_.madeMenu()) opened->hide();
        connect(
            qGuiApp, &QGuiApplication::focusWindowChanged, this, [this, place] { openTrayMenuAt(place); },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    // In an X11 tray the toolkit has just opened it at the pointer, once it is made; it moves to
    // its own place.
    trayIcon_.menu()->popup(place);
}
