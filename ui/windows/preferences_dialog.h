#pragma once

#include <QDialog>

#include "preferences.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

// The settings dialog "設定" for what Timer.ini does not hold: the alarm sound (the bell, the
// theme's alarm or a file, whether it keeps ringing, its volume, and 試聴 to hear it now), holding
// reminders back while the desktop says do not disturb, and the screen the pop-up comes on. A
// notice the user has not yet seen (a sound that could not be played) stands at its top.
// Controls carry object names by role: "bellButton", "alarmButton", "fileButton", "fileField",
// "browseButton", "keepRingingCheckBox", "volumeSlider", "previewButton", "holdCheckBox",
// "mainScreenButton", "pointerScreenButton", "noticeLabel", "okButton", "cancelButton".
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreferencesDialog(const Preferences &preferences, QWidget *owner = nullptr);

    // The preferences as the controls hold them.
    Preferences preferences() const;
    // Shows `notice` at the top (hidden while empty).
    void showNotice(const QString &notice);

signals:
    // 試聴: play these now, once.
    void previewRequested(const Preferences &preferences);

private:
    void createControls();
    void setControls(const Preferences &preferences);
    void chooseFile();
    void enableFileControls();

    // The parts of the path the controls do not show; a path that is not the file system's own
    // text (bytes that are no UTF-8) is kept as it was read unless the user types another.
    Preferences loaded_;
    QLabel *noticeLabel_ = nullptr;
    QRadioButton *bellButton_ = nullptr;
    QRadioButton *alarmButton_ = nullptr;
    QRadioButton *fileButton_ = nullptr;
    QLineEdit *fileField_ = nullptr;
    QPushButton *browseButton_ = nullptr;
    QCheckBox *keepRingingCheckBox_ = nullptr;
    QSlider *volumeSlider_ = nullptr;
    QLabel *volumeValue_ = nullptr;
    QPushButton *previewButton_ = nullptr;
    QCheckBox *holdCheckBox_ = nullptr;
    QRadioButton *mainScreenButton_ = nullptr;
    QRadioButton *pointerScreenButton_ = nullptr;
    QPushButton *okButton_ = nullptr;
    QPushButton *cancelButton_ = nullptr;
};
