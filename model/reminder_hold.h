#pragma once

#include <cstddef>

#include "sjis.h"

// Whether reminders are held back: while the user asked for no pop-up during the desktop's
// do-not-disturb ("通知停止中は表示しない") and the desktop's switch is on. A held reminder shows no
// pop-up and plays nothing; it waits with the others that came due, and once the hold ends they
// ring late, in turn, within the late limit of any missed reminder. A pause still silences what
// falls inside it, held or not.
class ReminderHold {
public:
    // What a change of either side did to the hold.
    enum class Change { None, Began, Ended };

    Change setOption(bool on) { return update(on, desktopQuiet_); }
    Change setDesktopQuiet(bool on) { return update(option_, on); }
    bool holds() const { return option_ && desktopQuiet_; }

private:
    Change update(bool option, bool desktopQuiet);

    bool option_ = false;
    bool desktopQuiet_ = false;
};

// The icon's tip while reminders are held: `tip` (as trayTipText makes it) with the line
// "通知停止中のため保留中" after its title, and " (3件)" on it while reminders wait to ring.
Bytes heldTipText(const Bytes &tip, std::size_t heldCount);
