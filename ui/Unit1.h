#pragma once

#include <QMargins>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "alarm_scheduler.h"
#include "settings_file.h"
#include "time_of_day.h"

class AlarmCountdown;
class AlertSound;
class Clock;
class QAction;
class QCheckBox;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class ReminderGridModel;
class SecondTicker;
class TrayIcon;

// The program's one permanent window. In its full layout it edits the settings and the reminder
// table; in its compact layout it is the alarm pop-up. Most of the time it is withdrawn into the
// notification area. Every reload reads Timer.ini, arms the next alarm and withdraws.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // `exeDir` is the folder that holds Timer.ini, with its trailing separator. Creating the
    // window runs the start-up reload.
    TForm1(QString exeDir, const Clock &clock, AlertSound &alertSound, TrayIcon &trayIcon, QWidget *parent = nullptr);
    ~TForm1() override;

    // What start-up does once the window exists: the full layout when there was no Timer.ini,
    // nothing more after a reload that withdrew, a task-bar entry after one that failed.
    void ShowAtStartUp();

    // The reload. Throws Failure when Timer.ini cannot be read; the caller shows it.
    void FormCreate();
    // Validates the offset field: false (after the offset message) when it is not a whole number.
    bool ErrCheck();
    // The add flow; the add dialog wires it.
    void Button1Click();
    void Button2Click();
    // Apply. True when the settings were written and reloaded.
    bool Button3Click();
    void Button4Click();
    void Button5Click();
    void Exit1Click();
    void Show1Click();
    void ToTaskTray();
    void Timer1Timer();
    void Timer2Timer();
    void Panel1Click();

    // For the add flow: the state the window edits, and a way to show what was changed in it.
    SettingsState &settings() { return state_; }
    const TimeLocale &timeLocale() const { return timeLocale_; }
    void refreshGrid();

    const QString &exeDir() const { return exeDir_; }
    bool quitRequested() const { return quitRequested_; }
    bool beepOnAlarm() const { return beepOnAlarm_; }
    int alarmRow() const { return schedule_.alarmRow; }
    std::int32_t autoCloseSeconds() const { return autoCloseSeconds_; }
    std::int32_t elapsedTicks() const { return elapsedTicks_; }
    bool isCompactLayout() const { return compactLayout_; }
    // The window's outer height as the layout holds it (444 full, 185 compact), frame included.
    int heldOuterHeight() const { return heldOuterHeight_; }

signals:
    // The close gate let a quit through: the program ends here, without saving.
    void programEnding();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class SystemCommand { Minimize, Close };

    void createFullLayout();
    void createAlarmPanel();
    void createTrayMenu();
    void createTimers();
    void setTabOrder();

    void HandleSysCommand(SystemCommand command);
    void copyControlsToState();
    void copyStateToControls();
    void scheduleAlarm();
    void showCompactLayout();
    void showFullLayout();
    void followWindowFrame();
    void holdOuterSize(int outerHeight);
    void setTitleBarButtons(bool withSystemMenu);
    void setStaysOnTop(bool onTop);
    // Changes the window state without taking it for the user's own minimise or restore.
    void setWindowStateQuietly(Qt::WindowStates state);
    void showMinimisedOnTaskBar();
    void openTrayMenu();
    // Runs a command; a failure it reports ends it and goes to the error box.
    bool runReporting(const std::function<void()> &command);

    QString exeDir_;
    const Clock &clock_;
    AlertSound &alertSound_;
    TrayIcon &trayIcon_;
    TimeLocale timeLocale_;

    SettingsState state_;
    LoadResult lastLoad_;
    int loadedDirectionIndex_ = 0;
    bool hasLoaded_ = false;
    bool lastReloadFoundFile_ = false;
    AlarmSchedule schedule_;
    bool beepOnAlarm_ = false;
    bool quitRequested_ = false;
    std::int32_t autoCloseSeconds_ = 0;
    std::int32_t elapsedTicks_ = 0;
    bool compactLayout_ = false;
    bool popupShown_ = false;
    int heldOuterHeight_ = 444;
    QMargins frameMargins_;
    // Where the window's frame goes on its first showing, until the frame's size is known.
    std::optional<QPoint> designPosition_;
    // The minimised/maximised state this program last asked for; any other is the user's doing.
    Qt::WindowStates intendedState_ = Qt::WindowNoState;
    bool minimiseWhenExposed_ = false;

    ReminderGridModel *gridModel_ = nullptr;
    QTableView *StringGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *radioGroup1Items_ = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    AlarmCountdown *Timer1 = nullptr;
    QPushButton *Button3 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label10 = nullptr;
    SecondTicker *Timer2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Show1 = nullptr;
    QAction *Exit1 = nullptr;
};

// The program's main window, set by the entry point.
extern TForm1 *Form1;
