// The least a Qt 6 program can do to live in the notification area: one icon, no window.
// Start-up time, memory and idle wake-ups of Brantel are measured against this floor.

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "quit_on_terminate.h"

namespace {

// Drawn rather than loaded so that the program has no files of its own to find.
QIcon makeIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x30, 0x70, 0xc0));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 28, 28);
    return QIcon(pixmap);
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    if (!quitOnTerminate(app)) return 1;

    QSystemTrayIcon icon(makeIcon());
    icon.setToolTip(QStringLiteral("minimal_tray"));
    icon.show();

    return app.exec();
}
