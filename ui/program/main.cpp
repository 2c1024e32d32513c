#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>

#include "platform/alert_sound.h"
#include "platform/display_platform.h"
#include "platform/earlier_settings.h"
#include "platform/settings_folder.h"
#include "platform/single_instance.h"
#include "program/clock.h"
#include "program/program_icon.h"
#include "program/program_preferences.h"
#include "program/program_shell.h"
#include "program/reminder_controller.h"
#include "text/shift_jis_text.h"
#include "windows/message_box.h"
#include "windows/tray_icon.h"

#include "file_error.h"

#ifdef BRANTEL_SETTINGS_IN_USER_CONFIG
// The program installed for all users (the Debian package): the folder of its file is not the
// user's to write, so its files go into the user's config folder.
constexpr SettingsPlace kSettingsPlace = SettingsPlace::UserConfigFolder;
#else
constexpr SettingsPlace kSettingsPlace = SettingsPlace::ProgramFolder;
#endif

int main(int argc, char *argv[])
{
    chooseDisplayPlatform(argc, argv);
    QApplication app(argc, argv);
    // The program lives on in the notification area when its window is hidden; it ends only
    // through a quit command.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QPixmap::fromImage(ProgramIcon()));
    const QString title = MessageBox::applicationTitleOf(QCoreApplication::applicationFilePath());
    MessageBox::setApplicationTitle(title);

    // One copy per folder: a second start brings the running copy's window forward and ends.
    const QString folder = settingsFolder(kSettingsPlace, QCoreApplication::applicationDirPath());
    if (kSettingsPlace == SettingsPlace::UserConfigFolder) makeSettingsFolder(folder);
    SingleInstance instance(folder);
    if (!instance.claim()) return 0;
    QString copyFailure;
    if (kSettingsPlace == SettingsPlace::UserConfigFolder) {
        // Under the lock, so that two first starts at once do not both copy. The old file stays
        // where it was, for the per-user install that may still be there.
        try {
            copyEarlierSettings(perUserInstallFolder(), folder);
        } catch (const FileError &failure) {
            copyFailure = FromShiftJis(failure.message());
        }
    }

    Clock clock;
    AlertSound alertSound;
    TrayIcon trayIcon(title);
    // Timer.ini and the program's own files beside it, for the controller and the preferences alike.
    SettingsStore store(QFile::encodeName(folder + QLatin1Char('/')).toStdString());
    // What Timer.ini does not hold, beside it; without the file everything is as it always was.
    ProgramPreferences preferences(store, alertSound, trayIcon);
    preferences.load();
#ifdef BRANTEL_TEST_SNOOZE_MINUTE_MS
    // The end-to-end tests' build, never installed: a reminder put off for "5 minutes" rings again
    // while the scenario watches.
    constexpr qint64 snoozeMinuteMs = BRANTEL_TEST_SNOOZE_MINUTE_MS;
#else
    constexpr qint64 snoozeMinuteMs = ReminderController::kMinuteMs;
#endif
    ReminderController controller(store, clock, alertSound, trayIcon, snoozeMinuteMs);
    ProgramShell shell(controller, trayIcon);
    shell.listenTo(instance);
    shell.offerPreferences(preferences);
    // Not QCoreApplication::quit(): that asks every window to close first.
    QObject::connect(&controller, &ReminderController::programEnding, &app, [] { QCoreApplication::exit(0); });
    if (!copyFailure.isEmpty()) MessageBox::showError(nullptr, copyFailure);
    controller.start();
    return QApplication::exec();
}
