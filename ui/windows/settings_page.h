#pragma once

#include <QWidget>

#include "japanese_holidays.h"
#include "reminder_id.h"
#include "settings_edits.h"

class Clock;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class ReminderGridModel;

// The main window's full layout: the offset, before or after, the beep, and the reminder table,
// with the commands that work on them. It shows the settings of `edits` and sends them the user's
// changes as commands; the add, the edit, Apply and Cancel are the window's. A right click on a row,
// the menu key or Shift+F10 opens the row's menu ("rowMenu"): "編集" (the edit), "次回は鳴らさない"
// and "鳴らさない", the two checked while they hold and undone when chosen again. `clock` gives
// "now" for the menu's skip and the rows' marks; `locale` reads the rows' times for them.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(SettingsEdits &edits, const Clock &clock, TimeLocale locale, QWidget *parent = nullptr);
    ~SettingsPage() override;

    // Sets the controls from the settings again after they were replaced or changed behind the
    // page (reload, add, delete); the controls send nothing back meanwhile.
    void refreshControls();
    // Checks the offset field: a whole number is kept (a negative one turns into its magnitude
    // before), anything else gets the offset message and false.
    bool checkOffset();
    // Where the keyboard starts when the page comes up.
    void focusFirstControl();

signals:
    void addRequested();
    // A double-click on a reminder's row, or F2 on the current row.
    void editRequested(ReminderId reminder);
    void applyRequested();
    void cancelRequested();
    void quitRequested();
    // "設定…": the settings dialog for what Timer.ini does not hold.
    void preferencesRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void setTabOrder();
    void describeForScreenReaders();
    void deleteReminder();
    void requestEdit(int row);
    // The row's menu for data row `row`, at `globalPos` on the screen.
    void openRowMenu(int row, const QPoint &globalPos);
    // The current row's menu, at the middle of its second cell: where a keyboard opens it.
    void openCurrentRowMenu();
    // The reminder's own day of its first moment still to come, by "now" and its time.
    CalendarDate firstOpenDayOf(int row) const;
    void showOffsetAndBeep();

    SettingsEdits &edits_;
    const Clock &clock_;
    TimeLocale locale_;
    JapaneseHolidays holidays_;
    // Set while refreshControls() sets the controls, whose changes are then the settings' own.
    bool refreshing_ = false;
    ReminderGridModel *gridModel_ = nullptr;
    QTableView *grid_ = nullptr;
    QPushButton *addButton_ = nullptr;
    QPushButton *deleteButton_ = nullptr;
    QLineEdit *offsetField_ = nullptr;
    QRadioButton *beforeButton_ = nullptr;
    QRadioButton *afterButton_ = nullptr;
    QCheckBox *beepCheckBox_ = nullptr;
    QPushButton *applyButton_ = nullptr;
    QPushButton *cancelButton_ = nullptr;
    QPushButton *quitButton_ = nullptr;
    QPushButton *preferencesButton_ = nullptr;
};
