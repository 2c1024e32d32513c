/*
 * Looks the screen up afresh on each call, so the answer follows the pointer between calls.
 */
#include "placement/working_screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QScreen *workingScreen(const QWidget *near)
{
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    if (near && near->screen()) return near->screen();
    return QGuiApplication::primaryScreen();
}
