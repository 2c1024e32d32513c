#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "platform/alert_sound.h"
#include "platform/display_platform.h"
#include "platform/single_instance.h"
#include "program/clock.h"
#include "program/program_preferences.h"
#include "program/program_shell.h"
#include "program/reminder_controller.h"
#include "windows/message_box.h"
#include "windows/tray_icon.h"

int main(int argc, char *argv[])
{
    chooseDisplayPlatform(argc, argv);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(brantel);
    // The program lives on in the notification area when its window is hidden; it ends only
    // through a quit command.
    QApplication::setQuitOnLastWindowClosed(false);
    // Read with Qt's own PNG reader alone: left to find a reader, Qt loads every image-format
    // plugin (GIF, ICO, JPEG and their libraries) first, at every start.
    QImageReader iconReader(QStringLiteral(":/brantel.png"), "png");
    iconReader.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QPixmap::fromImage(iconReader.read()));
    const QString title = MessageBox::applicationTitleOf(QCoreApplication::applicationFilePath());
    MessageBox::setApplicationTitle(title);

    // One copy per folder: a second start brings the running copy's window forward and ends.
    const QString folder = QCoreApplication::applicationDirPath();
    SingleInstance instance(folder);
    if (!instance.claim()) return 0;

    Clock clock;
    AlertSound alertSound;
    TrayIcon trayIcon(title);
    // What Timer.ini does not hold, beside it; without the file everything is as it always was.
    ProgramPreferences preferences(folder + QStringLiteral("/brantel.conf"), alertSound, trayIcon);
    preferences.load();
    ReminderController controller(folder + QLatin1Char('/'), clock, alertSound, trayIcon);
#ifdef BRANTEL_TEST_SNOOZE_MINUTE_MS
    // The end-to-end tests' build, never installed: a reminder put off for "5 minutes" rings again
    // while the scenario watches.
    controller.setSnoozeMinute(BRANTEL_TEST_SNOOZE_MINUTE_MS);
#endif
    ProgramShell shell(controller, trayIcon);
    shell.listenTo(instance);
    shell.offerPreferences(preferences);
    // Not QCoreApplication::quit(): that asks every window to close first.
    QObject::connect(&controller, &ReminderController::programEnding, &app, [] { QCoreApplication::exit(0); });
    controller.start();
    return QApplication::exec();
}
