#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

#include "program_state.h"
#include "reminder_controller.h"

class AlarmPage;
class FrameExtentsRequest;
class OuterSizeHolder;
class QStackedWidget;
class SettingsPage;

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
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class WindowCommand { Minimise, Close };

    // Made as late as possible, once the window's first layout has set its stacking: a change of
    // stacking on a hidden window makes Qt replace the native window at the next showing.
    void createNativeWindow();
    void handleWindowCommand(WindowCommand command);
    void showFullLayout();
    void showCompactLayout();
    void bringForward();
    // Runs `show` (which maps the window) once the window manager has told the frame it will draw,
    // so that the window comes up at its final size; at once when it cannot or need not be asked.
    void showOnceFrameKnown(std::function<void()> show);
    void showMinimisedOnTaskBar();
    void setTitleBarButtons(bool withSystemMenu);
    void setStaysOnTop(bool onTop);
    // Changes the window state without taking it for the user's own minimise or restore.
    void setWindowStateQuietly(Qt::WindowStates state);
    bool eventFilter(QObject *watched, QEvent *event) override;

    ReminderController &controller_;
    QStackedWidget *pages_ = nullptr;
    SettingsPage *settingsPage_ = nullptr;
    AlarmPage *alarmPage_ = nullptr;
    OuterSizeHolder *outerSize_ = nullptr;
    FrameExtentsRequest *frameRequest_ = nullptr;
    std::function<void()> showWhenFrameKnown_;
    // Where the window's frame goes on its first showing, until the frame's size is known.
    std::optional<QPoint> designPosition_;
    // The minimised/maximised state this program last asked for; any other is the user's doing.
    Qt::WindowStates intendedState_ = Qt::WindowNoState;
    bool minimiseWhenExposed_ = false;
    // The alarm page shows these texts in the compact layout already, laid out while hidden.
    std::optional<AlarmTexts> preparedAlarm_;
};
