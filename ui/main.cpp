#include <QApplication>
#include <QIcon>

#include "Unit1.h"
#include "Unit2.h"
#include "alert_sound.h"
#include "clock.h"
#include "display_platform.h"
#include "single_instance.h"
#include "tray_icon.h"

int main(int argc, char *argv[])
{
    chooseDisplayPlatform(argc, argv);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(brantel);
    // The program lives on in the notification area when its window is hidden; it ends only
    // through a quit command.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brantel.png")));

    // One copy per folder: a second start brings the running copy's window forward and ends.
    SingleInstance instance(QCoreApplication::applicationDirPath());
    if (!instance.claim()) return 0;

    Clock clock;
    AlertSound alertSound;
    TrayIcon trayIcon;
    TForm1 form(QCoreApplication::applicationDirPath() + QLatin1Char('/'), clock, alertSound, trayIcon);
    Form1 = &form;
    // Made once as the program starts and never shown: every add makes a dialog of its own.
    TForm2 startUpDialog(&form);
    Form2 = &startUpDialog;
    QObject::connect(&instance, &SingleInstance::showRequested, &form, &TForm1::Show1Click);
    // Not QCoreApplication::quit(): that asks every window to close first, and the close gate
    // would refuse it.
    QObject::connect(&form, &TForm1::programEnding, &app, [] { QCoreApplication::exit(0); });
    form.ShowAtStartUp();
    return QApplication::exec();
}
