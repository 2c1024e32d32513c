#pragma once

// The window system the program asks Qt for. A Wayland compositor ignores the window positions
// and the always-on-top stacking that native Wayland clients ask for, so the alarm pop-up would
// lose its place and its stacking there. Where the session also offers X11 compatibility
// (Xwayland: DISPLAY is set beside WAYLAND_DISPLAY), the program runs through it, unless the user
// has chosen a platform (QT_QPA_PLATFORM, or Qt's -platform option).
//
// Sets QT_QPA_PLATFORM to "xcb" in that case; call before the application object is made.
void chooseDisplayPlatform(int argc, char **argv);
