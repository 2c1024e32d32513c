#pragma once

#include <QWidget>

#include "reminder_id.h"
#include "settings_edits.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class ReminderGridModel;

// The main window's full layout: the offset, before or after, the beep, and the reminder table,
// with the commands that work on them. It shows the settings of `edits` and sends them the user's
// changes as commands; the add, the edit, Apply and Cancel are the window's.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(SettingsEdits &edits, QWidget *parent = nullptr);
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
    void showOffsetAndBeep();

    SettingsEdits &edits_;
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
