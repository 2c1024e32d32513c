#pragma once

#include <QWidget>
#include <optional>

#include "program_state.h"
#include "reminder_controller.h"

class AlarmPage;
class QStackedWidget;
class SettingsPage;
class WindowPresenter;

// The program's one window. It shows what the controller is doing: the full layout (the settings
// page) while editing or waiting on the task bar, the compact, always-on-top layout (the alarm page)
// while a reminder rings, nothing while withdrawn. It turns the user's commands and the window
// manager's close and minimise boxes into the controller's commands.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(ReminderController &controller, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The commands of the full layout.
    void addReminder();
    // Checks the offset, writes Timer.ini and reloads. True when all of it succeeded.
    bool applySettings();
    void discardEdits();
    void confirmQuit();

    bool isCompactLayout() const;

    // Shows the state the controller has entered, coming from `previous`. The program shell hands
    // it every state, the first one as the window is built.
    void showState(ProgramState state, ProgramState previous);
    // Lays out the alarm page for the approaching alarm while the window is hidden, so that the
    // ring itself only has to show it. Does nothing while the window is on screen.
    void prepareAlarm();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class WindowCommand { Minimise, Close };

    void handleWindowCommand(WindowCommand command);
    void showFullLayout();
    void showCompactLayout();
    void bringForward();

    ReminderController &controller_;
    QStackedWidget *pages_ = nullptr;
    SettingsPage *settingsPage_ = nullptr;
    AlarmPage *alarmPage_ = nullptr;
    // Puts the window on the desktop: its frame, place, state and stacking.
    WindowPresenter *presenter_ = nullptr;
    // The alarm page shows these texts in the compact layout already, laid out while hidden.
    std::optional<AlarmTexts> preparedAlarm_;
};
