#pragma once

// Whether a StatusNotifierWatcher with a host registered is on the session bus: the check Qt makes
// as the program's first notification icon is made, to put it on D-Bus (StatusNotifierItem) rather
// than into an X11 tray. False without a session bus, or when the watcher does not answer.
bool StatusNotifierHostPresent();
