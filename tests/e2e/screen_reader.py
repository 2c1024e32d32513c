"""Scenarios of Brantel heard through a screen reader's ears: the desktop's accessibility bus
(at-spi2-core's bus launcher and registry, on a private session bus) and a listener that hears what
Orca hears (atspi_client.py, python3-pyatspi). The program runs with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, as with a screen reader on.
"""

import json
import os
import re
import subprocess
import time

import dbus

import timer_ini
from desktop_integration import start_session_bus
from scenarios import (ADD_BUTTON, DIALOG_OK, DIALOG_TITLE, FULL_SIZE, TITLE, click_button,
                       clock_time, expect, expect_equal, scenario, show_from_icon, uncovered_point,
                       wait_popup)
from wait import wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
CLIENT = os.path.join(HERE, "atspi_client.py")
A11Y_BUS = "org.a11y.Bus"
REGISTRY = "org.a11y.atspi.Registry"
SCREEN_READER_ON = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
# What Orca listens for to speak alerts, what would make the clock speak every second, and the
# changes by which a screen reader that keeps what it has read learns that a description changed.
EVENTS = ["object:state-changed:showing", "object:property-change:accessible-name",
          "object:property-change:accessible-description", "object:text-changed"]
CLICK_ONLY = "クリックすると閉じます"
CLICK_OR_ESCAPE = "クリックするかEscキーで閉じます"


def start_accessibility_bus(desktop):
    """The accessibility bus of a desktop session: its launcher on a private session bus, and the
    registry started here (by its pid) rather than on demand by the bus, which would leave it
    running after the desktop."""
    session = start_session_bus(desktop)
    desktop.spawn("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])

    def address():
        try:
            return str(session.get_object(A11Y_BUS, "/org/a11y/bus").GetAddress(
                dbus_interface=A11Y_BUS))
        except dbus.exceptions.DBusException:
            return None
    bus = dbus.bus.BusConnection(wait_for(address, 10, "the accessibility bus"))
    desktop.spawn("at-spi2-registryd", ["/usr/libexec/at-spi2-registryd"])
    wait_for(lambda: bus.name_has_owner(REGISTRY), 10, "the accessibility registry")
    bus.close()
    session.close()


class ScreenReader:
    """What a screen reader hears of one program: its events from the moment it listens."""

    def __init__(self, desktop, pid):
        self.desktop = desktop
        self.pid = pid
        self.path = os.path.join(desktop.runtime_dir, "atspi-events-%d" % pid)
        with open(self.path, "wb") as out:
            desktop.spawn("atspi listener", ["/usr/bin/python3", "-B", CLIENT, "listen", str(pid),
                                             *EVENTS], stdout=out)
        wait_for(lambda: self._lines()[:1] == ["ready"], 10, "the screen reader's listener")

    def _lines(self):
        with open(self.path, "rb") as f:
            return f.read().decode("utf-8").splitlines()

    def events(self):
        return [json.loads(line) for line in self._lines()[1:]]

    def alerts(self):
        """The alerts that showed, in order."""
        return [e for e in self.events() if e["type"] == "object:state-changed:showing"
                and e.get("detail1") == 1 and e.get("role") == "alert"]

    def wait_alert(self, count, timeout, what):
        """The `count`-th alert to show."""
        found = wait_for(lambda: len(self.alerts()) >= count and self.alerts(), timeout, what)
        return found[count - 1]

    def tree(self):
        """The program's objects as a screen reader finds them now."""
        result = subprocess.run(["/usr/bin/python3", "-B", CLIENT, "tree", str(self.pid)],
                                env=self.desktop.env, capture_output=True, timeout=20)
        expect(result.returncode == 0, "reading the program's objects failed: %s" % (
            result.stderr.decode(errors="replace")))
        return [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]

    def describe(self):
        return "\n".join(json.dumps(e, ensure_ascii=False) for e in self.events())


def set_time_text(moment):
    """The reminder's time as the pop-up writes it, without the space before a one-digit hour."""
    local = time.localtime(moment)
    return ("%2d時%2d分" % (local.tm_hour, local.tm_min)).strip()


def expect_alert(context, reader, alert, name, shown_from, what, within=1.0, description=CLICK_ONLY):
    """The alert is named and described as it should be, and came no earlier than `shown_from` and
    within `within` seconds of it."""
    context.note("%s: %s" % (what, json.dumps(alert, ensure_ascii=False)))
    expect_equal(alert["name"], name, what + " name")
    expect_equal(alert["description"], description, what + " description")
    # Read out with it, by a screen reader that keeps the names it has read: the set time with its
    # caption, as this ring has it.
    set_time = "設定時刻 " + re.match(r"通知 (.+?分)", name).group(1)
    expect(set_time in alert.get("labels", []), "%s is read out without %r: %r" % (
        what, set_time, alert.get("labels")))
    late = alert["at"] - shown_from
    context.note("%s heard %.0f ms after it was due" % (what, late * 1000))
    expect(0 <= late <= within, "%s heard %.3f s after it was due\n%s" % (
        what, late, reader.describe()))


@scenario
def screen_reader_hears_each_reminder(context):
    start_accessibility_bus(context.desktop)
    when, moment = clock_time(7)
    # Two reminders of one moment: the second comes in turn, in the same window.
    original = timer_ini.build(rows=[(when, "会議の準備", "2秒"), (when, "資料を印刷", "1秒")])
    run = context.start(original, extra_env=SCREEN_READER_ON)
    reader = ScreenReader(context.desktop, run.pid)
    run.wait_withdrawn_and_docked()
    set_time = set_time_text(moment)

    wait_popup(run, moment)
    first = reader.wait_alert(1, 2, "the first reminder announced as an alert")
    expect_alert(context, reader, first, "通知 %s 会議の準備" % set_time, moment, "the first alert")
    # Every value of the pop-up is there to read: the set time and the running clock.
    labels = [o["name"] for o in reader.tree() if o["role"] == "label"]
    context.note("labels of the pop-up: %r" % labels)
    expect("設定時刻 " + set_time in labels, "the set time is not readable: %r" % labels)
    clocks = [n for n in labels if re.fullmatch(r"現在時刻 *\d+時 *\d+分 *\d+秒", n)]
    expect(len(clocks) == 1, "the clock is not readable: %r" % labels)

    # The first closes itself on its third tick; the second follows in the same window, which
    # never stopped showing, and is announced all the same.
    second = reader.wait_alert(2, 6, "the second reminder announced as an alert")
    # Due once the first has had its two seconds: it closes on its third tick, about 3 s after it came.
    expect_alert(context, reader, second, "通知 %s 資料を印刷" % set_time, first["at"] + 2.0,
                 "the second alert", within=2.5)
    run.wait_withdrawn_and_docked(timeout=6)
    # Two alerts in all, and across five ticks of the clock not a word from it: only as a reminder
    # comes does the clock's label say that it changed.
    alerts = reader.alerts()
    expect_equal(len(alerts), 2, "alerts heard")
    from_clock = [e for e in reader.events() if e.get("name", "").startswith("現在時刻")
                  and e["type"] != "object:state-changed:showing" and e["at"] > first["at"]
                  and not any(abs(e["at"] - a["at"]) < 0.2 for a in alerts)]
    expect(not from_clock, "the clock spoke as it ran: %r" % from_clock)


@scenario
def screen_reader_hears_reminders_over_the_window_a_dialog_and_a_message_box(context):
    start_accessibility_bus(context.desktop)
    first, first_moment = clock_time(7)
    second, second_moment = clock_time(14)
    run = context.start(timer_ini.build(rows=[(first, "打ち合わせ", "2秒"), (second, "電話", "∞")]),
                        extra_env=SCREEN_READER_ON)
    reader = ScreenReader(context.desktop, run.pid)
    window = show_from_icon(run)
    run.wait_active(window)

    # Over the full layout that has the keyboard, the pop-up takes it: Escape closes it too.
    alert = reader.wait_alert(1, max(0.0, first_moment - time.time()) + 3,
                              "the reminder over the full layout announced as an alert")
    expect_alert(context, reader, alert, "通知 %s 打ち合わせ" % set_time_text(first_moment),
                 first_moment, "the alert over the full layout", description=CLICK_OR_ESCAPE)
    # It closes itself and hands the full layout back.
    window = run.wait_main_shown(height=FULL_SIZE[1], timeout=6)
    click_button(run, ADD_BUTTON)
    dialog = run.wait_dialog(DIALOG_TITLE)
    run.wait_active(dialog)
    expect(time.time() < second_moment - 0.5, "the scenario was too slow: the add dialog opened "
           "only after the second reminder's moment")

    # Over the modal dialog the pop-up is a window of its own: announced all the same.
    alert = reader.wait_alert(2, max(0.0, second_moment - time.time()) + 3,
                              "the reminder over the add dialog announced as an alert")
    expect_alert(context, reader, alert, "通知 %s 電話" % set_time_text(second_moment),
                 second_moment, "the alert over the add dialog")
    popups = [w for w in run.windows() if w.on_screen and "ABOVE" in w.net_state]
    expect(popups, "no pop-up on screen over the add dialog")
    run.click(*uncovered_point(popups[0], run.dialogs(DIALOG_TITLE)))
    wait_for(lambda: not [w for w in run.windows() if w.on_screen and "ABOVE" in w.net_state], 5,
             "the pop-up to go at the click")

    # A time that is not one: the message box says so, announced as an alert with its text.
    dialog = run.dialogs(DIALOG_TITLE)[0]
    run.wait_active(dialog)
    run.key("ctrl+a")
    run.type_text("99")
    run.click_client(dialog, *DIALOG_OK)
    box = reader.wait_alert(3, 5, "the message box announced as an alert")
    context.note("the message box as heard: %s" % json.dumps(box, ensure_ascii=False))
    expect_equal(box["name"], TITLE, "the message box's name")
    expect("時刻が不正です。半角でXX:YYの形式で入力してください。" in box.get("labels", []),
           "the message box's text is not read with it: %r" % box.get("labels"))
    run.answer_box(TITLE, "Return")
