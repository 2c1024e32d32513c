#pragma once

class QScreen;
class QWidget;

// The screen the user works on, where a window or box of the program comes up: the one under the
// pointer; else the screen of `near` (a window the new one belongs to); else the primary screen.
QScreen *workingScreen(const QWidget *near = nullptr);
