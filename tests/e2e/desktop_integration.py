"""Scenarios of Brantel as a citizen of the desktop: installed for a user and started from its menu
entry, its launcher and its log-in entry; a notification area that comes up after the program;
and the notification area over D-Bus (StatusNotifierItem), as KDE Plasma and GNOME's AppIndicator
extension host it, with a watcher and a host of the suite's own on a private session bus (Xfce's
own panel as the host: xfce_panel.py).
"""

import os
import subprocess
import time

import dbus

import desktop_files
import install_home
import timer_ini
from desktop import end_with_parent
from program import Brantel
from scenarios import (APPLY_BUTTON, CANCEL_BUTTON, FULL_SIZE, WINDOW_POSITION, click_button,
                       expect, expect_equal, expect_full_layout, far_time, scenario,
                       show_from_icon)
from wait import WaitTimeout, stays, wait_for
from xstate import XState

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, "..", "..", "resources")

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
PROPERTIES = "org.freedesktop.DBus.Properties"


# ---- the installed program -----------------------------------------------------------------------

class InstalledBrantel(Brantel):
    """A run of the installed program, started by a command line as a desktop would start it:
    from the root folder, so that no working folder is assumed. Its folder is the installed one
    and is left as it is when the run ends."""

    def __init__(self, desktop, argv, folder, extra_env=None):
        self.desktop = desktop
        self.argv = argv
        self.binary = argv[0]
        self.folder = folder
        self.program = os.path.join(folder, "Brantel")
        self.ini_path = os.path.join(folder, "Timer.ini")
        self.extra_env = extra_env or {}
        self.process = None
        self.log_path = os.path.join(desktop.runtime_dir, "installed-%d.log" % time.monotonic_ns())
        self.x = XState(desktop.x)
        self.immutable = False
        self.notes = []
        self.problems = []

    def start(self):
        env = dict(self.desktop.env)
        env.update(self.extra_env)
        # A variable given as None is one the session does not set.
        env = {k: v for k, v in env.items() if v is not None}
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                self.argv, cwd="/", env=env, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT, start_new_session=True, preexec_fn=end_with_parent)
        self.desktop.processes.append(("installed Brantel", self.process))
        return self

    def stop(self):
        if self.process is not None:
            self.desktop.end_process(self.process)


class Home(install_home.InstallHome):
    """A home folder of its own for one scenario, inside the desktop's runtime folder (removed with
    the desktop), with the XDG base folders left at their defaults."""

    def __init__(self, desktop):
        super().__init__(os.path.join(desktop.runtime_dir, "home"), desktop.env)

    def install(self, context, *options):
        status, output = self.run(*options)
        context.note("install.sh %s: exit %d\n%s" % (" ".join(options), status, output))
        expect_equal(status, 0, "install.sh %s exit status" % " ".join(options))
        return output

    def start_entry(self, context, entry, extra_env=None):
        argv = desktop_files.exec_argv(desktop_files.read_desktop_entry(entry)["Exec"])
        env = {"HOME": self.path}
        env.update(extra_env or {})
        run = InstalledBrantel(context.desktop, argv, self.folder, env)
        context.runs.append(run)
        return run.start()


@scenario
def installed_from_menu_launcher_and_log_in(context):
    desktop = context.desktop
    home = Home(desktop)
    home.install(context, "--program", context.binary, "--autostart")
    # Started from the menu as in a Wayland session that offers X11 compatibility, where no
    # platform is chosen for Qt: the program runs through X11 and never asks Qt for Wayland.
    run = home.start_entry(context, home.menu_entry, {
        "WAYLAND_DISPLAY": "wayland-brantel-e2e", "XDG_SESSION_TYPE": "wayland",
        "QT_QPA_PLATFORM": None})
    window = run.wait_main_shown()
    expect_full_layout(run, window, "the first-start window from the menu entry")
    expect(run.ini() is None, "Timer.ini exists before Apply")
    expect("wayland" not in run.log().lower(),
           "the program asked for Wayland beside X11:\n" + run.log())
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), timer_ini.DEFAULT_SAVE, "the installed folder's Timer.ini after Apply")

    # The launcher is a link elsewhere: started from yet another folder, it is the same program
    # with the same Timer.ini, so it brings the running copy forward and ends.
    second = desktop.spawn("launcher", [home.launcher], cwd=desktop.runtime_dir,
                           extra_env={"HOME": home.path})
    wait_for(lambda: second.poll() is not None, 10, "the launcher's copy to end")
    expect_equal(second.returncode, 0, "the launcher's copy's exit status")
    expect_full_layout(run, run.wait_main_shown(height=FULL_SIZE[1]),
                       "the window brought forward by the launcher")
    click_button(run, CANCEL_BUTTON)
    run.wait_withdrawn_and_docked()

    # Installing again over the running copy: it is ended, Timer.ini stays, the program is new.
    before = os.stat(run.program).st_ino
    output = home.install(context, "--program", context.binary)
    expect("Ending the running Brantel" in output, "install.sh did not say it ended the copy")
    expect_equal(run.wait_exit(10), -15, "the running copy's end (by SIGTERM)")
    expect(os.stat(run.program).st_ino != before, "the program file was not replaced")
    expect_equal(run.ini(), timer_ini.DEFAULT_SAVE, "Timer.ini after installing again")
    expect(os.path.isfile(home.autostart_entry), "installing again dropped the log-in entry")

    # At log-in, with Timer.ini there: straight into the notification area, no window.
    run = home.start_entry(context, home.autostart_entry)
    run.wait_withdrawn_and_docked()
    expect(run.withdrawn(), "a window came up at log-in")

    # Uninstalling ends it and leaves only Timer.ini.
    home.install(context, "--uninstall")
    expect_equal(run.wait_exit(10), -15, "the running copy's end at uninstall (by SIGTERM)")
    expect_equal(home.files(), [".local/share/brantel/Timer.ini"],
                 "files left under the home folder after uninstall")
    expect_equal(run.ini(), timer_ini.DEFAULT_SAVE, "Timer.ini after uninstall")


# ---- a notification area that comes late ---------------------------------------------------------

@scenario
def notification_area_after_the_program(context):
    """At log-in the panel with the notification area may come up seconds after the programs of
    the session: meanwhile the window waits minimised on the task bar, then the icon docks."""
    desktop = context.desktop
    desktop.stop_tray()
    original = timer_ini.build(rows=[(far_time(3), "会議", "60秒")])
    run = context.start(original)

    def on_task_bar():
        w = run.main_window()
        return w is not None and not w.on_screen and w.in_task_bar
    wait_for(on_task_bar, 10, "the window minimised on the task bar")
    stays(lambda: on_task_bar() and not run.docked_icons(), 1.0,
          "the window on the task bar, no icon, while there is no notification area")
    desktop.start_tray()
    run.wait_docked()
    window = show_from_icon(run)
    # Restored from the task bar, the window slides back to its place as the window manager
    # animates it: its place is the one it comes to rest at.
    try:
        window = wait_for(lambda: run.shown_main() if run.shown_main() is not None and
                          run.shown_main().outer == WINDOW_POSITION + FULL_SIZE else None, 2,
                          "the window shown from the late icon to come to rest at its place")
    except WaitTimeout:
        window = run.shown_main() or window
    expect_full_layout(run, window, "the window shown from the late icon")
    click_button(run, CANCEL_BUTTON)
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), original, "Timer.ini")


# ---- the notification area over D-Bus ------------------------------------------------------------

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start_session_bus(desktop):
    """A private session bus for this desktop, ended with it; no service is started on demand
    (the configuration names no service folders). Later programs of the desktop use it. On a
    desktop of an ordinary account the bus is that account's, and the suite may still call on it."""
    socket_path = os.path.join(desktop.runtime_dir, "bus")
    config = os.path.join(desktop.runtime_dir, "bus.conf")
    with open(config, "w") as f:
        f.write(BUS_CONFIG % socket_path)
    desktop.spawn("dbus-daemon", ["dbus-daemon", "--nofork", "--nosyslog", "--config-file", config])
    address = "unix:path=" + socket_path

    def connected():
        try:
            return dbus.bus.BusConnection(address)
        except dbus.exceptions.DBusException:
            return None
    connection = wait_for(connected, 10, "the session bus to accept connections")
    desktop.env["DBUS_SESSION_BUS_ADDRESS"] = address
    if "ASAN_OPTIONS" in desktop.env:
        # Under the sanitizer pass: Qt's own leak on its D-Bus path (see the file).
        options = [o for o in desktop.env.get("LSAN_OPTIONS", "").split(":") if o]
        options.append("suppressions=" + os.path.join(HERE, "qt_dbus_leaks.supp"))
        desktop.env["LSAN_OPTIONS"] = ":".join(options)
    return connection


def registered_items(bus, pid):
    """The items that the process `pid` registered with the watcher on `bus`, as (bus name,
    object path)."""
    found = []
    watcher = bus.get_object(WATCHER, WATCHER_PATH)
    for entry in watcher.Get(WATCHER, "RegisteredStatusNotifierItems", dbus_interface=PROPERTIES):
        name, _, path = str(entry).partition("/")
        try:
            owner = bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus", "GetConnectionUnixProcessID", "s",
                                      (name,))
        except dbus.exceptions.DBusException:
            continue  # gone meanwhile
        if owner == pid:
            found.append((name, "/" + path))
    return found


def first_registered_item(bus, pid):
    """The first of registered_items(), or None; the watcher is asked once, so that an item
    that goes between two questions cannot make the answer fail."""
    found = registered_items(bus, pid)
    return found[0] if found else None


class Host:
    """A StatusNotifierHost of the suite's own: it registers with the watcher and then reads and
    presses the items as a panel would, through blocking calls."""

    def __init__(self, connection):
        self.bus = connection
        self.name = "org.kde.StatusNotifierHost-%d" % os.getpid()
        self.bus.request_name(self.name)
        watcher = self.bus.get_object(WATCHER, WATCHER_PATH)
        watcher.RegisterStatusNotifierHost(self.name, dbus_interface=WATCHER)

    def items(self, pid):
        return registered_items(self.bus, pid)

    def wait_item(self, pid, timeout=10):
        return wait_for(lambda: first_registered_item(self.bus, pid), timeout,
                        "the program's StatusNotifierItem registered with the watcher")

    def wait_no_item(self, pid, timeout=5):
        wait_for(lambda: not self.items(pid), timeout, "the StatusNotifierItem to go")

    def properties(self, item):
        return self.bus.get_object(*item).GetAll(ITEM, dbus_interface=PROPERTIES)

    def press(self, item, method, x, y):
        """Activate (a left press) or ContextMenu (a right press), at the screen point of the
        press, as the host sends them."""
        getattr(self.bus.get_object(*item), method)(dbus.Int32(x), dbus.Int32(y),
                                                    dbus_interface=ITEM)


def matches_program_icon(pixmaps):
    """Whether one of the item's pictures (width, height, ARGB32 in network order) is the
    program's own 32 x 32 icon, up to the rounding of premultiplied alpha."""
    width, height, rgba = desktop_files.read_png(os.path.join(RESOURCES, "brantel.png"))
    for w, h, data in pixmaps:
        if (w, h) != (width, height) or len(data) != 4 * w * h:
            continue
        data = bytes(data)
        for i in range(0, len(rgba), 4):
            r, g, b, a = rgba[i:i + 4]
            a2, r2, g2, b2 = data[i:i + 4]
            if abs(a - a2) > 1:
                break
            slack = 2 + (255 // a if a else 255)
            if a and max(abs(r - r2), abs(g - g2), abs(b - b2)) > slack:
                break
        else:
            return True
    return False


def exported_menu(bus, name, path):
    """The menu an item exports (com.canonical.dbusmenu) as a host reads it: the items it shows,
    each as (label, the labels its submenu shows)."""
    _, layout = bus.get_object(name, path).GetLayout(
        0, -1, dbus.Array([], signature="s"), dbus_interface="com.canonical.dbusmenu")

    def shown(node):
        return [child for child in node[2] if child[1].get("visible", True)
                and child[1].get("type", "standard") != "separator"]
    return [(str(child[1].get("label", "")), [str(sub[1].get("label", "")) for sub in shown(child)])
            for child in shown(layout)]


def open_menu_over_dbus(run, host, item, point):
    # A host sends the press where the pointer is; the program opens its menu by the pointer.
    run.desktop.run(["xdotool", "mousemove", str(point[0]), str(point[1])])
    host.press(item, "ContextMenu", *point)
    return wait_for(lambda: run.popups() and run.popups()[0], 5, "the icon's menu")


def watcher_and_host(desktop, connection):
    """The suite's StatusNotifierWatcher started on the session bus of `connection`, and once it
    is on the bus a Host of the suite's own registered with it."""
    desktop.spawn("watcher", ["/usr/bin/python3", "-B",
                              os.path.join(HERE, "status_notifier_watcher.py")])
    wait_for(lambda: connection.name_has_owner(WATCHER), 10, "the watcher on the bus")
    return Host(connection)


@scenario
def status_notifier_item_like_the_tray_icon(context):
    desktop = context.desktop
    connection = start_session_bus(desktop)
    try:
        # Qt looks for a watcher with a host registered once, at its first icon: both come first.
        host = watcher_and_host(desktop, connection)
        when = far_time(3)
        original = timer_ini.build(rows=[(when, "会議", "60秒")])
        run = context.start(original)
        item = host.wait_item(run.pid)
        expect(run.withdrawn(), "a window is on screen or in the task bar")
        expect(not run.docked_icons(), "the icon docked in the XEmbed tray too")

        # The icon and its tip, as the host reads them.
        props = host.properties(item)
        context.note("item %s%s: %s" % (item[0], item[1], {
            k: v for k, v in props.items() if "Pixmap" not in k}))
        # The tip tells the next reminder under the program's name.
        tip = props["ToolTip"]
        expect_equal(str(tip[2]), "Brantel\n次: %s 会議" % when, "the item's tip")
        expect_equal(str(props["Status"]), "Active", "the item's status")
        expect(matches_program_icon([(int(w), int(h), d) for w, h, d in props["IconPixmap"]]),
               "the item's pictures hold no copy of the program's icon: %r" % (
                   [(int(w), int(h)) for w, h, _ in props["IconPixmap"]],))
        # The item exports its menu, which a host shows itself at a right press (Xfce's panel:
        # xfce_panel.py), and a left press is Activate.
        expect(not props["ItemIsMenu"], "the item asks for its menu on a left press")
        expect_equal(exported_menu(connection, item[0], str(props["Menu"])),
                     [("表示", []), ("一時停止", ["30分", "1時間", "今日はもう鳴らさない"]), ("設定…", []), ("終了", [])],
                     "the item's exported menu (%s), its items shown" % props["Menu"])

        # A left press: the full layout, and the item goes.
        file_before = run.ini_state()
        point = (desktop.width - 30, 12)
        host.press(item, "Activate", *point)
        window = run.wait_main_shown(height=FULL_SIZE[1])
        expect_full_layout(run, window, "the window after Activate")
        host.wait_no_item(run.pid)
        expect(run.ini_state() == file_before, "Timer.ini was written at Activate")
        click_button(run, CANCEL_BUTTON)
        item = host.wait_item(run.pid)
        wait_for(run.withdrawn, 5, "the window to withdraw after Cancel")

        # A context click, as a host that shows no menu of the item's own sends it for a right
        # press (KDE Plasma then): the same menu 70 left of and 10 above the pointer, kept on the
        # screen.
        menu = open_menu_over_dbus(run, host, item, point)
        context.note("menu: " + menu.describe())
        wanted = (min(point[0] - 70, desktop.width - menu.width), max(point[1] - 10, 0))
        expect(abs(menu.x - wanted[0]) <= 2 and abs(menu.y - wanted[1]) <= 2,
               "the menu opened at %d,%d for a press at %d,%d, not at %d,%d" % (
                   menu.x, menu.y, point[0], point[1], wanted[0], wanted[1]))
        run.click(menu.x + menu.width // 2, menu.y + menu.height // 8)   # 表示, the first of four
        window = run.wait_main_shown(height=FULL_SIZE[1])
        expect_full_layout(run, window, "the window after 表示")
        host.wait_no_item(run.pid)
        wait_for(lambda: not run.popups(), 5, "the menu to close")
        click_button(run, CANCEL_BUTTON)
        item = host.wait_item(run.pid)
        wait_for(run.withdrawn, 5, "the window to withdraw after Cancel")
        menu = open_menu_over_dbus(run, host, item, point)
        run.click(menu.x + menu.width // 2, menu.y + 7 * menu.height // 8)   # 終了, the last of four
        expect_equal(run.wait_exit(5), 0, "exit status after 終了")
        expect_equal(run.ini(), original, "Timer.ini after 終了")
        host.wait_no_item(run.pid)
    finally:
        connection.close()
