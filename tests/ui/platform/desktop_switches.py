#!/usr/bin/python3 -B
"""Stand-ins for the desktop services that keep a do-not-disturb switch, on the session bus that
DBUS_SESSION_BUS_ADDRESS names, for the test of the do-not-disturb watch:

- a notification server that owns org.freedesktop.Notifications and has KDE Plasma's `Inhibited`
  property, announced by org.freedesktop.DBus.Properties.PropertiesChanged;
- Xfce's settings service, org.xfce.Xfconf, with GetProperty and the signals PropertyChanged and
  PropertyRemoved, holding the channel xfce4-notifyd.

The test drives it through lines on standard input; each is answered with "ok" on standard output
once its signals are sent, so the test knows what the bus carries next:

  notifications own | notifications release      take or give up the service's name
  inhibited on|off                               set Inhibited, sent in the signal's changed values
  inhibited-invalidated on|off                   set it, sent as invalidated (to be read again)
  xfconf own | xfconf release
  xfconf set CHANNEL PROPERTY true|false         set a boolean property, with PropertyChanged
  xfconf remove CHANNEL PROPERTY                 remove it, with PropertyRemoved
"""

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NOTIFICATIONS = "org.freedesktop.Notifications"
XFCONF = "org.xfce.Xfconf"
PROPERTIES = "org.freedesktop.DBus.Properties"


class NotificationServer(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.inhibited = False

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == NOTIFICATIONS and name == "Inhibited":
            return dbus.Boolean(self.inhibited)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Inhibited": dbus.Boolean(self.inhibited)} if interface == NOTIFICATIONS else {}

    @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass


class Xfconf(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/xfce/Xfconf")
        self.values = {}

    @dbus.service.method(XFCONF, in_signature="ss", out_signature="v")
    def GetProperty(self, channel, prop):
        if (channel, prop) not in self.values:
            raise dbus.exceptions.DBusException("no such property",
                                                name="org.xfce.Xfconf.Error.PropertyNotFound")
        return self.values[(channel, prop)]

    @dbus.service.signal(XFCONF, signature="ssv")
    def PropertyChanged(self, channel, prop, value):
        pass

    @dbus.service.signal(XFCONF, signature="ss")
    def PropertyRemoved(self, channel, prop):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    server = NotificationServer(bus)
    xfconf = Xfconf(bus)
    names = {}

    def own(service, on):
        if on:
            names[service] = dbus.service.BusName(service, bus, do_not_queue=True)
        else:
            bus.release_name(service)
            names.pop(service, None)

    def command(words):
        if words[0] == "notifications":
            own(NOTIFICATIONS, words[1] == "own")
        elif words[0] in ("inhibited", "inhibited-invalidated"):
            server.inhibited = words[1] == "on"
            if words[0] == "inhibited":
                server.PropertiesChanged(NOTIFICATIONS, {"Inhibited": dbus.Boolean(server.inhibited)},
                                         dbus.Array([], signature="s"))
            else:
                server.PropertiesChanged(NOTIFICATIONS, dbus.Dictionary({}, signature="sv"), ["Inhibited"])
        elif words[:2] == ["xfconf", "own"] or words[:2] == ["xfconf", "release"]:
            own(XFCONF, words[1] == "own")
        elif words[:2] == ["xfconf", "set"]:
            value = dbus.Boolean(words[4] == "true")
            xfconf.values[(words[2], words[3])] = value
            xfconf.PropertyChanged(words[2], words[3], value)
        elif words[:2] == ["xfconf", "remove"]:
            xfconf.values.pop((words[2], words[3]), None)
            xfconf.PropertyRemoved(words[2], words[3])
        else:
            raise ValueError("unknown command: %r" % words)

    def on_input(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        command(line.split())
        # The signals are written to the bus before the answer, so they reach it first.
        bus.flush()
        print("ok", flush=True)
        return True

    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    print("ready", flush=True)
    loop.run()


if __name__ == "__main__":
    main()
