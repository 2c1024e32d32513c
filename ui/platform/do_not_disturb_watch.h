#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

class QDBusMessage;

// Whether the desktop's own do-not-disturb switch is on, followed as it changes. The program holds
// its reminders back while it is on (when the user asked for that), and tests put a fake in its
// place.
class DoNotDisturbWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isOn() const { return on_; }

signals:
    // The switch was turned on or off; told once per change.
    void changed(bool on);

protected:
    void setOn(bool on);

private:
    bool on_ = false;
};

// The switch as the desktop keeps it, read once at creation and then followed through the
// desktop's change signals. It is made only when the user asked for reminders to be held, so a
// program that never holds them neither asks the bus nor loads GIO.
//
// - KDE Plasma (and any notification server with the property): `Inhibited` of
//   org.freedesktop.Notifications, followed by PropertiesChanged.
// - GNOME: the key `show-banners` of org.gnome.desktop.notifications (off means do not disturb),
//   through GSettings, whose back-end (dconf) tells its changes; GIO is loaded only here.
// - Xfce: `/do-not-disturb` of the channel xfce4-notifyd, through the settings service xfconf
//   over D-Bus, followed by its PropertyChanged and PropertyRemoved.
//
// The GNOME and Xfce switches count only on their own desktop (XDG_CURRENT_DESKTOP): a key left
// from another desktop once used would otherwise hold every reminder for good. The switch is on
// when any of those it follows is. A service that is not running counts as off; none is started
// for the question, and one that starts later, or again, is asked anew. Until the first answers
// come the switch counts as off. No read waits for a service's answer; only Qt D-Bus, as it
// connects the signals, asks the bus daemon itself who owns the services' names.
class DesktopDoNotDisturbWatch : public DoNotDisturbWatch {
    Q_OBJECT
public:
    // `desktops` is XDG_CURRENT_DESKTOP's list; `gioLibrary` the file GIO is loaded by.
    explicit DesktopDoNotDisturbWatch(QDBusConnection bus = QDBusConnection::sessionBus(),
                                      const QString &desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                                      std::string gioLibrary = "libgio-2.0.so.0", QObject *parent = nullptr);
    ~DesktopDoNotDisturbWatch() override;

private:
    struct GnomeSettings;
    // One desktop's switch. A read still under way when the switch changes, or is read again, is
    // out of date once its answer comes: only the latest counts.
    struct Switch {
        bool on = false;
        unsigned latestRead = 0;
    };

    // Asks `service` for its switch through `message`, without starting the service.
    void read(Switch &desktopSwitch, QDBusMessage message);
    void set(Switch &desktopSwitch, bool on);
    void readNotificationServer();
    void readXfconf();
    void readGnome();

    QDBusConnection bus_;
    Switch notificationServer_;
    Switch xfce_;
    Switch gnome_;
    std::unique_ptr<GnomeSettings> gnomeSettings_;
};
