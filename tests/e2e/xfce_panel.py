"""Scenarios of Brantel in the notification area of a real desktop's panel: Xfce's own panel
(xfce4-panel, with its settings daemon xfconfd, from Debian), whose status tray hosts icons over
D-Bus (StatusNotifierItem) and shows an item's exported menu at a right click on it. The panel runs
on a private session bus with the accessibility bus (screen_reader.py), through which the suite
hears its menus show and learns where their items are; the icon itself is seen on the screen.
"""

import os
import re
import signal
import time

import dbus
from Xlib import X

import timer_ini
from desktop import children_of
from desktop_integration import (ITEM, PROPERTIES, WATCHER, WATCHER_PATH, first_registered_item,
                                 registered_items)
from scenarios import (CANCEL_BUTTON, FULL_SIZE, click_button, expect, expect_equal,
                       expect_full_layout, far_time, scenario)
from screen_reader import ScreenReader, start_accessibility_bus
from wait import wait_for

XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"
PANEL_SIZE = 26
# The average distance from grey of the program's icon as drawn, at least (it is about 47 in the
# panel, and 1 dimmed).
IN_COLOUR = 20
# One panel along the top edge of the screen, holding only the status tray.
PANEL_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="%d"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
""" % PANEL_SIZE


class XfcePanel:
    """Xfce's panel on the desktop, in place of trayer, with its settings daemon; both are started
    here by their process ids, and so is the ending of the plug-in process the panel starts for
    its status tray (which runs apart from the panel, and whose menus are the tray's)."""

    def __init__(self, desktop):
        self.desktop = desktop
        desktop.stop_tray()
        start_accessibility_bus(desktop)
        self.bus = dbus.bus.BusConnection(desktop.env["DBUS_SESSION_BUS_ADDRESS"])
        channels = os.path.join(desktop.runtime_dir, "config", "xfce4", "xfconf",
                                "xfce-perchannel-xml")
        os.makedirs(channels)
        with open(os.path.join(channels, "xfce4-panel.xml"), "w") as f:
            f.write(PANEL_CONFIG)
        desktop.env["XDG_CONFIG_HOME"] = os.path.join(desktop.runtime_dir, "config")
        desktop.spawn("xfconfd", [XFCONFD])
        wait_for(lambda: self.bus.name_has_owner("org.xfce.Xfconf"), 10, "xfconfd on the bus")
        self.panel = desktop.spawn("xfce4-panel", ["xfce4-panel"])
        # Qt asks once, at its first icon, whether a watcher has a host: both must be there.
        wait_for(self.hosting, 20, "the panel's status tray to host items over D-Bus")
        self.plugin = wait_for(self._plugin_pid, 10, "the status tray's plug-in process")

    def hosting(self):
        if self.panel.poll() is not None:
            raise AssertionError("xfce4-panel exited with status %r" % self.panel.returncode)
        if not self.bus.name_has_owner(WATCHER):
            return False
        watcher = self.bus.get_object(WATCHER, WATCHER_PATH)
        return bool(watcher.Get(WATCHER, "IsStatusNotifierHostRegistered",
                                dbus_interface=PROPERTIES))

    def _plugin_pid(self):
        for pid, _ in children_of(self.panel.pid):
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    argv = f.read().split(b"\0")
            except OSError:
                continue
            if os.path.basename(argv[0]) == b"wrapper-2.0" and b"systray" in argv:
                return pid
        return None

    def close(self):
        self.desktop.end_process(self.panel)
        # The plug-in process ends with the panel; should it not, it is ended by its id.
        try:
            wait_for(lambda: not os.path.exists("/proc/%d" % self.plugin), 5,
                     "the status tray's plug-in process to end with the panel")
        except AssertionError:
            os.kill(self.plugin, signal.SIGKILL)
        self.bus.close()

    def strip(self):
        """The panel's strip of the screen: (width, height, BGRX bytes)."""
        root = self.desktop.x.screen().root
        image = root.get_image(0, 0, self.desktop.width, PANEL_SIZE, X.ZPixmap, 0xffffffff)
        return self.desktop.width, PANEL_SIZE, image.data

    def icon_box(self):
        """Where the panel draws something other than its own background (its only item, the
        program's icon): x, y, width, height, or None while it draws nothing."""
        width, height, data = self.strip()
        background = data[4 * (width - 2):4 * (width - 1)]  # its far end holds no item
        xs, ys = [], []
        for y in range(2, height - 2):
            row = y * width * 4
            for x in range(width):
                if data[row + 4 * x:row + 4 * x + 3] != background[:3]:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1

    def colour(self, box):
        """How far the pixels in `box` are from grey, on average: the program's icon is red, and
        drawn dimmed it is grey."""
        width, _, data = self.strip()
        x0, y0, w, h = box
        total = 0
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                b, g, r = data[4 * (y * width + x):4 * (y * width + x) + 3]
                total += max(r, g, b) - min(r, g, b)
        return total / (w * h)

    def icon_in_colour(self):
        """Where the panel draws the program's icon in its colours (not a stand-in while it
        fetches the picture), or None."""
        box = self.icon_box()
        return box if box is not None and self.colour(box) >= IN_COLOUR else None


def item_of(panel, pid):
    return wait_for(lambda: first_registered_item(panel.bus, pid), 10,
                    "the program's item registered with the panel's watcher")


def tip_of(panel, item):
    tip = panel.bus.get_object(*item).Get(ITEM, "ToolTip", dbus_interface=PROPERTIES)
    return str(tip[2])


def shown_menu(reader, mark, what):
    """The menu the panel shows after the event number `mark`, as its items showed (name and place
    on the screen), once the last of them, 終了, has shown."""
    def items():
        shown = [e for e in reader.events()[mark:]
                 if e["type"] == "object:state-changed:showing" and e.get("detail1") == 1
                 and e.get("role") in ("menu item", "menu") and e.get("name")]
        return shown if any(e["name"] == "終了" for e in shown) else None
    return wait_for(items, 10, what)


def names(items):
    """The items' names in order; an item shows twice when its menu is placed again as it maps."""
    return list(dict.fromkeys(e["name"] for e in items))


def menu_windows(desktop):
    """The menus on the screen: mapped override-redirect windows on it (not the toolkits' own
    windows off the screen), as x, y, width, height."""
    found = []
    for window in desktop.x.screen().root.query_tree().children:
        try:
            attributes = window.get_attributes()
            if not attributes.override_redirect or attributes.map_state != X.IsViewable:
                continue
            geometry = window.get_geometry()
        except Exception:  # gone meanwhile
            continue
        if geometry.x + geometry.width > 0 and geometry.y + geometry.height > 0:
            found.append((geometry.x, geometry.y, geometry.width, geometry.height))
    return found


def click_item(run, items, name):
    """Clicks the item `name` at its middle, once a menu is on the screen there."""
    found = [e for e in items if e["name"] == name]
    expect(found, "no %s among the menu's items %r" % (name, [e["name"] for e in items]))
    x, y, w, h = found[-1]["extents"]
    point = (x + w // 2, y + h // 2)
    wait_for(lambda: any(mx <= point[0] < mx + mw and my <= point[1] < my + mh
                         for mx, my, mw, mh in menu_windows(run.desktop)), 5,
             "a menu on the screen under %s at %r" % (name, point))
    run.click(*point)


def right_click_icon(run, panel, reader):
    # A menu still closing would take the click for itself.
    wait_for(lambda: not menu_windows(run.desktop), 5, "the menus to close")
    box = wait_for(panel.icon_box, 10, "the icon drawn in the panel")
    mark = len(reader.events())
    run.click(box[0] + box[2] // 2, box[1] + box[3] // 2, button=3)
    return mark


def expect_pause_tip(tip, earliest, latest):
    """The tip while paused for 30 minutes from a moment between `earliest` and `latest`."""
    found = re.fullmatch(r"Brantel\n一時停止中 \((\d+):(\d\d)(?::(\d\d))?まで\)", tip)
    expect(found, "the tip while paused: %r" % tip)
    hours, minutes, seconds = (int(n or 0) for n in found.groups())
    low = time.localtime(earliest + 30 * 60)
    since_low = (hours * 3600 + minutes * 60 + seconds
                 - (low.tm_hour * 3600 + low.tm_min * 60 + low.tm_sec)) % 86400
    expect(since_low <= latest - earliest + 1,
           "the tip %r for a pause of 30 minutes from %s" % (tip, time.strftime("%H:%M:%S", time.localtime(earliest))))


@scenario
def xfce_panel_icon_and_its_menu(context):
    """Xfce's panel shows the icon, its tip and, at a right click, the icon's own menu, whose items
    do what they do everywhere."""
    desktop = context.desktop
    panel = XfcePanel(desktop)
    try:
        reader = ScreenReader(desktop, panel.plugin)
        when = far_time(3)
        original = timer_ini.build(rows=[(when, "会議", "60秒")])
        run = context.start(original)
        item = item_of(panel, run.pid)
        expect(run.withdrawn(), "a window is on screen or in the task bar")
        box = wait_for(panel.icon_in_colour, 10, "the icon drawn in the panel")
        context.note("icon in the panel at %r" % (box,))
        expect(box[2] <= PANEL_SIZE and box[3] <= PANEL_SIZE,
               "the panel draws more than one icon: %r" % (box,))
        expect_equal(tip_of(panel, item), "Brantel\n次: %s 会議" % when, "the icon's tip")

        # A right click: the icon's menu, not the panel's.
        mark = right_click_icon(run, panel, reader)
        items = shown_menu(reader, mark, "the icon's menu")
        context.note("menu: %r" % [(e["name"], e["extents"]) for e in items])
        expect_equal(names(items), ["表示", "一時停止", "設定…", "終了"], "the menu's items")
        # 表示: the full layout, and the item goes until the window withdraws again.
        click_item(run, items, "表示")
        window = run.wait_main_shown(height=FULL_SIZE[1])
        expect_full_layout(run, window, "the window after 表示")
        wait_for(lambda: not registered_items(panel.bus, run.pid), 5, "the item to go")
        click_button(run, CANCEL_BUTTON)
        item = item_of(panel, run.pid)
        wait_for(run.withdrawn, 5, "the window to withdraw after Cancel")

        # 一時停止 → 30分: the icon is drawn dimmed, its tip tells until when, and 再開 stands in
        # the menu where 一時停止 stood.
        colour = panel.colour(wait_for(panel.icon_in_colour, 10, "the icon drawn in the panel again"))
        mark = right_click_icon(run, panel, reader)
        items = shown_menu(reader, mark, "the icon's menu")
        mark = len(reader.events())
        click_item(run, items, "一時停止")

        def choices():
            shown = [e for e in reader.events()[mark:] if e.get("name") and
                     e["type"] == "object:state-changed:showing" and e.get("detail1") == 1]
            return shown if any(e["name"] == "今日はもう鳴らさない" for e in shown) else None
        lengths = wait_for(choices, 10, "the pause's lengths")
        expect_equal(names(lengths), ["30分", "1時間", "今日はもう鳴らさない"],
                     "the pause's lengths")
        clicked = time.time()
        click_item(run, lengths, "30分")
        dimmed = wait_for(lambda: panel.icon_box() and panel.colour(panel.icon_box()) < colour / 4
                          and panel.icon_box(), 10, "the icon drawn dimmed (%.1f of colour before)" % colour)
        context.note("icon's colour %.1f, dimmed %.1f" % (colour, panel.colour(dimmed)))
        expect_pause_tip(tip_of(panel, item), clicked, time.time())
        mark = right_click_icon(run, panel, reader)
        items = shown_menu(reader, mark, "the icon's menu while paused")
        expect_equal(names(items), ["表示", "再開", "設定…", "終了"], "the menu's items while paused")

        # 終了 ends the program at once, without a question and without writing.
        click_item(run, items, "終了")
        expect_equal(run.wait_exit(5), 0, "exit status after 終了")
        expect_equal(run.ini(), original, "Timer.ini after 終了")
        wait_for(lambda: not registered_items(panel.bus, run.pid), 5, "the item to go")
    finally:
        panel.close()
