#pragma once

class QKeyEvent;
class QWidget;

// The keys that press a push button in the program's windows: Space (the button's own handling)
// and Enter, Return or the keypad's Enter, which press the push button that has the focus in
// `window`. Returns whether `event` pressed one; any other key, or Enter while the focus is not on
// a push button, is left to the caller (a window with a default button presses it then).
bool pressFocusedButton(QWidget *window, QKeyEvent *event);
