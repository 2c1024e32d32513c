#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "preferences.h"
#include "program/program_state.h"
#include "program/reminder_controller.h"
#include "reminder_id.h"

class AlarmPage;
class PopupWindow;
class QStackedWidget;
class SettingsPage;
class WindowPresenter;

// The program's main window. It shows what the controller is doing: the full layout (the settings
// page) while editing or waiting on the task bar, the compact, always-on-top layout (the alarm page)
// while a reminder rings, nothing while withdrawn. It turns the user's commands and the window
// manager's close and minimise boxes into the controller's commands.
//
// The pop-up is one alarm page, hosted here or, while one of this program's dialogs or boxes is
// modal, in a window of its own over it (PopupWindow); either host is placed by a WindowPresenter,
// tells the controller once it is on screen, and ends the pop-up the same way.
//
// The pop-up leaves the keyboard where it was: only when the full layout itself had it does the
// pop-up keep it (and Escape dismisses). Over a dialog or a box of this program the pop-up still
// takes a click. Where the keyboard goes as the pop-up ends follows from why it ended: when the user
// was done with it, the keyboard goes back to the window and the control that had it, and a dialog
// stays as it was; when the user asked for the full layout, it comes forward with the keyboard.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(ReminderController &controller, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The commands of the full layout.
    void addReminder();
    // Row `row` of the table (1-based) in the dialog "時刻編集".
    void editReminder(ReminderId reminder);
    // Checks the offset, writes Timer.ini and reloads. True when all of it succeeded.
    bool applySettings();
    void discardEdits();
    void confirmQuit();

    bool isCompactLayout() const;

    // The screen the next pop-up comes on; PopupScreen::Main until told otherwise.
    void setPopupScreen(PopupScreen screen) { popupScreen_ = screen; }

    // Shows the state the controller has entered, coming from `previous`. The program shell hands
    // it every state, the first one as the window is built.
    void showState(ProgramState state, ProgramState previous);
    // Lays out the alarm page for the approaching alarm while the window is hidden, so that the
    // ring itself only has to show it. Does nothing while the window is on screen.
    void prepareAlarm();

signals:
    // The full layout's "設定…".
    void preferencesRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class WindowCommand { Minimise, Close };

    void handleWindowCommand(WindowCommand command);
    void showFullLayout();
    void showCompactLayout();
    // Shows the window on top; with `activate`, it takes the keyboard as well, else the window
    // manager is told not to give it the keyboard as it maps the window.
    void bringForward(bool activate);
    // While one of this program's dialogs or boxes is modal, the pop-up comes in a window of its
    // own that the modal one owns: a modal window blocks every other window but those it owns, so
    // the main window could not be clicked; and the full layout and the dialog stay as they are.
    void showPopupOverDialog(QWidget *modal);
    void closePopupOverDialog();
    // Either host of the pop-up is on screen.
    void popupExposed();
    // The close or minimise box of either host, or Alt+F4 on it: the pop-up ends, as a click ends it,
    // rather than saving the settings underneath it.
    void endPopupByWindowBox();
    // The pop-up is over: the keyboard and the control that had it before it are given back.
    void handBackKeyboard();

    ReminderController &controller_;
    QStackedWidget *pages_ = nullptr;
    SettingsPage *settingsPage_ = nullptr;
    AlarmPage *alarmPage_ = nullptr;
    // Puts the window on the desktop: its frame, place, state and stacking.
    WindowPresenter *presenter_ = nullptr;
    // The alarm page shows this reminder in the compact layout already, laid out while hidden.
    std::optional<Ring> preparedAlarm_;
    // As the reminder came: this program's window that had the keyboard (none when another
    // program had it), and the control of the full layout that had the focus.
    QPointer<QWidget> keyboardBeforeAlarm_;
    QPointer<QWidget> focusBeforeAlarm_;
    // The pop-up's own window over a modal dialog (showPopupOverDialog()), while it hosts the page.
    PopupWindow *popupOverDialog_ = nullptr;
    PopupScreen popupScreen_ = PopupScreen::Main;
};
