#pragma once

#include "program_fakes.h"
#include "windows/tray_icon.h"

// The program's own icon, in a notification area the test controls, for tests that need its
// signals and menu (the program shell, the preferences).
using FakeTrayIcon = FakeIcon<TrayIcon>;
