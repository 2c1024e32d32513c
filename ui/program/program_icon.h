#pragma once

#include <QImage>

// The program's icon, the image of resources/brantel.png, built into the program file as plain
// pixels: the window's icon and, drawn from it, the notification icon.
QImage ProgramIcon();
