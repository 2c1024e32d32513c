/*
 * Settles the choice through the environment, which Qt reads while the application object is
 * constructed, and leaves it untouched unless every check passes.
 */
#include "platform/display_platform.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

bool platformOnCommandLine(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        // Qt takes its options with one dash or two.
        const QByteArray arg(argv[i]);
        if (arg == "-platform" || arg == "--platform") return true;
    }
    return false;
}

}  // namespace

void chooseDisplayPlatform(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || platformOnCommandLine(argc, argv)) return;
    // An empty variable counts as unset, so DISPLAY="" leaves the choice to Qt.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY")) return;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}
