#pragma once

#include <QString>

// The program's icon in the desktop's notification area, as the controller asks for it: the
// program's own icon (ui/windows/tray_icon) is one, and tests bring a fake. At most one icon exists.
class NotificationIcon {
public:
    virtual ~NotificationIcon() = default;

    // Whether the desktop has a notification area right now.
    virtual bool isAvailable() const = 0;
    // Puts the icon into the notification area. Without one, the icon docks as soon as a
    // notification-area host appears. Adding twice keeps one icon.
    virtual void add() = 0;
    // Removing an icon that is not there does nothing.
    virtual void remove() = 0;
    virtual bool isShown() const = 0;
    // What the tip says; kept for an icon added later.
    virtual void setTip(const QString &tip) = 0;
    // A line the tip adds under what setTip() says, until it is set empty: word the user has not
    // yet seen (a sound that could not be played).
    virtual void setNotice(const QString &notice) = 0;
    // Drawn dimmed while the reminders are paused.
    virtual void setDimmed(bool dimmed) = 0;
};
