/*
 * Carries the store's preferences to the alarm sound, at load and after an OK that changed
 * something. Notices go through tell(), which uses dialog_ to choose between the open dialog and
 * the icon's tip; one left waiting in notice_ is handed to the next dialog and cleared.
 */
#include "program/program_preferences.h"

#include <QFile>

#include "platform/alert_sound.h"
#include "text/shift_jis_text.h"
#include "windows/message_box.h"
#include "windows/preferences_dialog.h"
#include "windows/tray_icon.h"

namespace {

AlertSound::Choice choiceOf(const Preferences &preferences)
{
    AlertSound::Choice choice;
    switch (preferences.sound) {
    case AlarmSound::Bell: choice.kind = AlertSound::Choice::Kind::Bell; break;
    case AlarmSound::Alarm: choice.kind = AlertSound::Choice::Kind::Alarm; break;
    case AlarmSound::File: choice.kind = AlertSound::Choice::Kind::File; break;
    }
    choice.file = QFile::decodeName(QByteArray::fromStdString(preferences.soundFile));
    choice.repeat = preferences.keepRinging;
    choice.volume = preferences.volume;
    return choice;
}

}  // namespace

ProgramPreferences::ProgramPreferences(SettingsStore &store, AlertSound &sound, TrayIcon &trayIcon, QObject *parent)
    : QObject(parent), store_(store), sound_(sound), trayIcon_(trayIcon)
{
    sound_.setFailureHandler([this](const QString &why) {
        tell(QStringLiteral("通知音を鳴らせなかったため、ベルを鳴らしました (%1)").arg(why));
    });
}

void ProgramPreferences::load()
{
    try {
        store_.loadPreferences();
    } catch (const Failure &failure) {
        tell(QStringLiteral("%1 を読めないため、既定の設定で動いています (%2)")
                 .arg(QFile::decodeName(QByteArray::fromStdString(store_.pathOf(kPreferencesFileName))),
                      FromShiftJis(failure.message())));
    }
    // Runs after a failed load too, so the sound is given a choice either way.
    putIntoEffect();
}

void ProgramPreferences::openDialog(QWidget *owner)
{
    // exec() below runs an event loop of its own, so a second request can arrive while the first
    // call still waits in it.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    PreferencesDialog dialog(store_.preferences(), owner);
    // The dialog lives on the stack: the QPointer becomes null by itself at whichever return
    // destroys it, and later notices go to the tip again.
    dialog_ = &dialog;
    // Seen now: the tip need say it no longer.
    dialog.showNotice(std::exchange(notice_, QString()));
    trayIcon_.setNotice(QString());
    connect(&dialog, &PreferencesDialog::previewRequested, this,
            [this](const Preferences &preferences) { sound_.preview(choiceOf(preferences)); });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A preview may still be sounding when the dialog closes, by OK or by cancel.
    sound_.stop();
    if (!accepted) return;
    const Preferences chosen = dialog.preferences();
    if (chosen == store_.preferences()) return;
    try {
        store_.savePreferences(chosen);
    } catch (const Failure &failure) {
        MessageBox::showError(owner, FromShiftJis(failure.message()));
        return;
    }
    // Reached only once the save has succeeded; the sound has its new choice before listeners hear
    // of the change.
    putIntoEffect();
    emit changed();
}

void ProgramPreferences::tell(const QString &notice)
{
    // While the dialog is open the user sees it there and then.
    if (dialog_) {
        dialog_->showNotice(notice);
        return;
    }
    notice_ = notice;
    trayIcon_.setNotice(notice);
}

void ProgramPreferences::putIntoEffect() { sound_.setChoice(choiceOf(store_.preferences())); }
