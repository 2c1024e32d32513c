#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "settings_store.h"
#include "windows/preferences_dialog.h"

class AlertSound;
class QWidget;
class TrayIcon;

// What the program keeps beside Timer.ini (brantel.conf, through the store), in effect: loaded at the start, put
// into the alarm sound, edited in the settings dialog and saved at its OK. What the user has not
// yet been told (a sound that could not be played and the bell that stood in, a file that could
// not be read) waits in the icon's tip and is shown in the dialog when it is next opened; the
// keyboard is never taken for it.
class ProgramPreferences : public QObject {
    Q_OBJECT
public:
    ProgramPreferences(SettingsStore &store, AlertSound &sound, TrayIcon &trayIcon, QObject *parent = nullptr);

    // Reads the file and puts it into effect; a file that cannot be read leaves the defaults and
    // becomes the notice.
    void load();
    const Preferences &preferences() const { return store_.preferences(); }

    // The settings dialog, modal over `owner` (none: on its own): the notice shown in it, 試聴
    // played, and at OK the preferences saved (a failure told in the error box, nothing saved)
    // and put into effect. Asked for again while it is open, it is brought forward.
    void openDialog(QWidget *owner);

signals:
    // The preferences in effect changed (an OK that saved a change).
    void changed();

private:
    void tell(const QString &notice);
    void putIntoEffect();

    SettingsStore &store_;
    AlertSound &sound_;
    TrayIcon &trayIcon_;
    QString notice_;
    QPointer<PreferencesDialog> dialog_;
};
