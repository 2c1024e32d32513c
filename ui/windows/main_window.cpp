#include "windows/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QScreen>
#include <QStackedWidget>
#include <QWindow>

#include "placement/window_presenter.h"
#include "placement/working_screen.h"
#include "program/clock.h"
#include "program/reminder_controller.h"
#include "text/shift_jis_text.h"
#include "windows/add_reminder_dialog.h"
#include "windows/alarm_page.h"
#include "windows/form_font.h"
#include "windows/message_box.h"
#include "windows/popup_window.h"
#include "windows/settings_page.h"

namespace {

constexpr int kOuterWidth = 343;
constexpr QSize kFullOuterSize(kOuterWidth, 444);
constexpr QSize kCompactOuterSize(kOuterWidth, 185);
const QPoint kWindowPosition(214, 125);
// The frame the window was laid out for (the 337-pixel panel spans the client area of a 343-pixel
// window; the 153-pixel panel fills a 185-pixel one). Used until the window system tells the real one.
const QMargins kDesignFrameMargins(3, 29, 3, 3);

const QString kCloseMessage = QStringLiteral("この操作ではアプリケーションを最小化してタスクトレイに格納する\r\n"
                                             "だけでアプリケーションは終了されません。\r\n"
                                             "アプリケーションを終了するには「終了」ボタンを押してください。");
const QString kQuitQuestion = QStringLiteral(
    "設定を変更している場合、変更分は保存されません。\r\nこのままアプリケーションを終了させますか");

}  // namespace

MainWindow::MainWindow(ReminderController &controller, QWidget *parent)
    : QWidget(parent, Qt::Window), controller_(controller)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Brantel"));
    setFont(formFont(12));

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    settingsPage_ = new SettingsPage(controller_.edits(), controller_.clock(), controller_.timeLocale(), pages_);
    alarmPage_ = new AlarmPage(pages_);
    pages_->addWidget(settingsPage_);
    pages_->addWidget(alarmPage_);
    settingsPage_->focusFirstControl();

    presenter_ = new WindowPresenter(this, kFullOuterSize, kDesignFrameMargins, kWindowPosition);
    presenter_->setTitleBarButtons(true);
    // Handled after the state change has been delivered, since the handling may show boxes and
    // hide this window.
    connect(
        presenter_, &WindowPresenter::minimisedByUser, this, [this] { handleWindowCommand(WindowCommand::Minimise); },
        Qt::QueuedConnection);
    connect(presenter_, &WindowPresenter::restoredByUser, this, [this] {
        // Restored from the task bar: the user is editing now.
        if (controller_.state() == ProgramState::OnTaskBar) {
            QMetaObject::invokeMethod(
                &controller_, [this] { controller_.editSettings(); }, Qt::QueuedConnection);
        }
    });
    connect(presenter_, &WindowPresenter::exposed, this, &MainWindow::popupExposed);

    connect(settingsPage_, &SettingsPage::addRequested, this, &MainWindow::addReminder);
    connect(settingsPage_, &SettingsPage::editRequested, this, &MainWindow::editReminder);
    connect(settingsPage_, &SettingsPage::applyRequested, this, &MainWindow::applySettings);
    connect(settingsPage_, &SettingsPage::cancelRequested, this, &MainWindow::discardEdits);
    connect(settingsPage_, &SettingsPage::quitRequested, this, &MainWindow::confirmQuit);
    connect(settingsPage_, &SettingsPage::preferencesRequested, this, &MainWindow::preferencesRequested);
    connect(alarmPage_, &AlarmPage::snoozeRequested, &controller_, &ReminderController::snoozeAlarm);
    connect(alarmPage_, &AlarmPage::dismissRequested, &controller_,
            [this](RingEnd ending) { controller_.dismissAlarm(ending); });

    connect(&controller_, &ReminderController::settingsReloaded, settingsPage_, &SettingsPage::refreshControls);
    connect(&controller_, &ReminderController::clockTicked, alarmPage_, &AlarmPage::showClock);
}

MainWindow::~MainWindow()
{
    // The page it may host is this window's.
    closePopupOverDialog();
}

bool MainWindow::isCompactLayout() const { return pages_->currentWidget() == alarmPage_; }

void MainWindow::showState(ProgramState state, ProgramState previous)
{
    if (state != ProgramState::Ringing) closePopupOverDialog();
    switch (state) {
    case ProgramState::Starting: break;
    case ProgramState::Withdrawn:
        // The stacking stays as it is: changed while hidden, it makes Qt replace the native window
        // at the next showing, round trips that the next pop-up would pay at its moment. Only the
        // full layout takes it off, as it comes on screen.
        presenter_->withdraw();
        break;
    case ProgramState::Editing: {
        // A pop-up the user was done with hands back what they were doing; one left for the full
        // layout (表示, a second start) brings it forward like any request.
        const bool handingBack = previous == ProgramState::Ringing && endedByTheUserOrItsTime(controller_.ringEnd());
        presenter_->setStaysOnTop(false);
        showFullLayout();
        presenter_->setTakesKeyboard(true);
        if (previous == ProgramState::Ringing) {
            // The pop-up had the focus; it goes back to the control that had it, else to the table
            // rather than to nothing.
            if (focusBeforeAlarm_ && focusBeforeAlarm_->window() == this) {
                focusBeforeAlarm_->setFocus();
            } else {
                settingsPage_->focusFirstControl();
            }
        }
        if (handingBack) {
            handBackKeyboard();
        } else {
            bringForward(true);
        }
        break;
    }
    case ProgramState::Ringing: {
        if (previous != ProgramState::Ringing) {
            keyboardBeforeAlarm_ = QApplication::activeWindow();
            focusBeforeAlarm_ = previous == ProgramState::Editing ? focusWidget() : nullptr;
        }
        // Only the full layout that had the keyboard hands it to the pop-up: whatever else the
        // user is typing into keeps it, every key of it.
        const bool keepsKeyboard = isVisible() && keyboardBeforeAlarm_ == this;
        // Laid out beforehand, the page needs only the clock now, unless the texts changed since.
        // Only the first pop-up of a run was laid out so.
        if (const auto prepared = std::exchange(preparedAlarm_, std::nullopt);
            prepared && prepared->showsTheSameAs(controller_.ring())) {
            alarmPage_->showClock(controller_.clockText());
        } else {
            alarmPage_->showAlarm(controller_.ring(), controller_.clockText());
        }
        // The next pop-up of a run stays in the host of the first.
        if (popupOverDialog_) break;
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this) {
            showPopupOverDialog(modal);
            break;
        }
        showCompactLayout();
        // Fitted at the pop-up's own size. A window already on screen (the full layout) stays
        // where it stands.
        if (popupScreen_ == PopupScreen::UnderPointer) {
            if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos())) presenter_->moveToScreen(screen);
        }
        presenter_->setTakesKeyboard(keepsKeyboard);
        bringForward(keepsKeyboard);
        alarmPage_->setFocus();
        break;
    }
    case ProgramState::OnTaskBar:
        presenter_->setStaysOnTop(false);
        presenter_->setTakesKeyboard(true);
        // There is no icon to bring the full layout back from: the task bar entry is the way back.
        showFullLayout();
        presenter_->showMinimised();
        break;
    case ProgramState::Ending: presenter_->withdraw(); break;
    }
}

void MainWindow::prepareAlarm()
{
    if (isVisible()) return;
    alarmPage_->showAlarm(controller_.approachingRing(), controller_.clockText());
    showCompactLayout();
    // A window built for this alarm gets its native window now, always-on-top from the start.
    presenter_->createNativeWindow();
    // Hidden, the window cannot have the keyboard as the alarm rings, and the pop-up will not
    // take it: told now, so that the ring itself has nothing more to tell the window system.
    presenter_->setTakesKeyboard(false);
    preparedAlarm_ = controller_.approachingRing();
}

void MainWindow::addReminder()
{
    // A sort that meets an unparsable time is reported after the new row and history stand.
    try {
        ::addReminder(this, controller_.edits(), controller_.timeLocale(), controller_.clock().now());
    } catch (const Failure &failure) {
        MessageBox::showError(this, FromShiftJis(failure.message()));
    }
    settingsPage_->refreshControls();
}

void MainWindow::editReminder(ReminderId reminder)
{
    try {
        ::editReminder(this, controller_.edits(), reminder, controller_.timeLocale(), controller_.clock().now());
    } catch (const Failure &failure) {
        MessageBox::showError(this, FromShiftJis(failure.message()));
    }
    settingsPage_->refreshControls();
}

bool MainWindow::applySettings() { return settingsPage_->checkOffset() && controller_.applyEdits(); }

void MainWindow::discardEdits() { controller_.cancelEdits(); }

void MainWindow::confirmQuit()
{
    if (MessageBox::confirm(this, kQuitQuestion)) controller_.quit();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The close box and Alt+F4 end up here; the window closes only as the program ends.
    if (controller_.state() == ProgramState::Ending) {
        event->accept();
        return;
    }
    event->ignore();
    handleWindowCommand(WindowCommand::Close);
}

void MainWindow::handleWindowCommand(WindowCommand command)
{
    // The pop-up asks for no title-bar buttons, but some window managers draw them anyway (and
    // Alt+F4 works regardless): closing or minimising the pop-up dismisses it, as a click does,
    // rather than saving the settings underneath it.
    if (controller_.state() == ProgramState::Ringing) {
        endPopupByWindowBox();
        return;
    }
    if (!settingsPage_->checkOffset()) return;
    if (command == WindowCommand::Close) MessageBox::showMessage(this, kCloseMessage);
    // A failed Apply leaves the window as the user had it, on screen.
    if (!controller_.applyEdits() && command == WindowCommand::Minimise) {
        presenter_->setWindowStateQuietly(windowState() & ~Qt::WindowMinimized);
    }
}

void MainWindow::showFullLayout()
{
    preparedAlarm_.reset();
    presenter_->setOuterSize(kFullOuterSize);
    presenter_->setTitleBarButtons(true);
    pages_->setCurrentWidget(settingsPage_);
}

void MainWindow::showCompactLayout()
{
    presenter_->setOuterSize(kCompactOuterSize);
    pages_->setCurrentWidget(alarmPage_);
    presenter_->setStaysOnTop(true);
    presenter_->setTitleBarButtons(false);
}

void MainWindow::bringForward(bool activate)
{
    presenter_->setWindowStateQuietly(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    presenter_->showOnceFrameKnown([this, activate] {
        // Read as the window maps: the window manager is told not to focus a window mapped
        // without it. The widget attribute of the same meaning is read only as the native window
        // is made, and this one is made once.
        windowHandle()->setProperty("_q_showWithoutActivating", !activate);
        show();
        raise();
        if (activate) activateWindow();
    });
}

void MainWindow::showPopupOverDialog(QWidget *modal)
{
    // Where the main window's frame is, and so where the pop-up comes when the main window shows it.
    QPoint place = frameGeometry().topLeft();
    if (const QScreen *screen = workingScreen(this)) place -= screen->geometry().topLeft();
    popupOverDialog_ = new PopupWindow(modal, kCompactOuterSize, kDesignFrameMargins, place);
    popupOverDialog_->setWindowTitle(windowTitle());
    popupOverDialog_->setFont(font());
    pages_->removeWidget(alarmPage_);
    popupOverDialog_->host(alarmPage_);
    WindowPresenter &presenter = popupOverDialog_->presenter();
    connect(&presenter, &WindowPresenter::exposed, this, &MainWindow::popupExposed);
    // Handled once the window system's word has been delivered, as on the main window.
    connect(&presenter, &WindowPresenter::minimisedByUser, this, &MainWindow::endPopupByWindowBox,
            Qt::QueuedConnection);
    connect(popupOverDialog_, &PopupWindow::closeAsked, this, &MainWindow::endPopupByWindowBox, Qt::QueuedConnection);
    PopupWindow *popup = popupOverDialog_;
    presenter.showOnceFrameKnown([popup] {
        popup->show();
        popup->raise();
    });
}

void MainWindow::closePopupOverDialog()
{
    if (!popupOverDialog_) return;
    PopupWindow *popup = std::exchange(popupOverDialog_, nullptr);
    popup->presenter().withdraw();
    // The page comes home, for the next pop-up in this window.
    pages_->addWidget(alarmPage_);
    popup->disconnect(this);
    popup->presenter().disconnect(this);
    popup->deleteLater();
}

void MainWindow::endPopupByWindowBox()
{
    // Word of the box that comes after the pop-up has gone changes nothing.
    if (controller_.state() == ProgramState::Ringing) controller_.dismissAlarm(RingEnd::WindowBox);
}

void MainWindow::popupExposed()
{
    // Told once this exposure has been painted, so that the pop-up's contents come first.
    if (controller_.state() == ProgramState::Ringing) {
        QMetaObject::invokeMethod(&controller_, &ReminderController::popupOnScreen, Qt::QueuedConnection);
    }
}

void MainWindow::handBackKeyboard()
{
    QWidget *owner = keyboardBeforeAlarm_;
    bringForward(owner == this);
    // A dialog or a box of this program had it: it is still open, above the full layout.
    if (owner && owner != this && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Both pages fill the client area, whatever height the window manager's frame leaves it.
    pages_->setGeometry(rect());
}
