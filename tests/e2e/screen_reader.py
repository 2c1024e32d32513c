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
from scenarios import (ADD_BUTTON, APPLY_BUTTON, DIALOG_OK, DIALOG_TITLE, FULL_SIZE, GRID_ROW_1,
                       GRID_ROW_2, TITLE, by_time, click_button, clock_time, expect, expect_equal,
                       far_time, scenario, show_from_icon, uncovered_point, wait_popup)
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

    def __init__(self, desktop, pid, events=EVENTS):
        self.desktop = desktop
        self.pid = pid
        self.path = os.path.join(desktop.runtime_dir, "atspi-events-%d" % pid)
        with open(self.path, "wb") as out:
            desktop.spawn("atspi listener", ["/usr/bin/python3", "-B", CLIENT, "listen", str(pid),
                                             *events], stdout=out)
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


# What a screen reader speaks from as the keyboard moves through controls and toggles them.
FOCUS_AND_CHECKS = ["object:state-changed:focused", "object:state-changed:checked"]
# A new reminder's days, Tab by Tab after 項目削除: the weekday boxes checked, then 祝日は休む and
# 日付指定; the date field is left out while 日付指定 is not checked, so Tab goes round to the time.
NEW_REMINDER_DAYS = [("check box", name, True) for name in (
    "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日")] + [
    ("check box", "祝日は休む", False), ("check box", "日付指定", False), ("text", "時刻", False)]


def heard_as(event):
    """Role, name and checked state, as a screen reader speaks a control (nothing of an object
    that went before it could be asked)."""
    return (event.get("role"), event.get("name"), "checked" in event.get("states", []))


def past(events, count):
    """The first of `events` after the first `count` of them, or None while there is none."""
    return events[count] if len(events) > count else None


def focus_gained(reader):
    return [e for e in reader.events() if e["type"] == "object:state-changed:focused"
            and e.get("detail1") == 1]


def focus_moves(run, reader, key):
    """Presses `key` and waits for the first control the screen reader hears take the focus."""
    before = len(focus_gained(reader))
    run.key(key)
    return wait_for(lambda: past(focus_gained(reader), before), 5,
                    "the focus to move at %s\n%s" % (key, reader.describe()))


def wait_focus_on(reader, role, name, what):
    """Waits until the focus is heard last on the control `name` (the table hears the focus
    itself before its cell does)."""
    def heard_last():
        gained = focus_gained(reader)
        return gained and heard_as(gained[-1])[:2] == (role, name)
    wait_for(heard_last, 5, "the focus heard on %s\n%s" % (what, reader.describe()))


def space_toggles(run, reader, name, checked):
    """Space on the focused box `name`: the screen reader hears it turn `checked`."""
    def turned():
        return [e for e in reader.events() if e["type"] == "object:state-changed:checked"
                and e.get("name") == name]
    before = len(turned())
    run.key("space")
    change = wait_for(lambda: past(turned(), before), 5,
                      "%s to be heard %s\n%s" % (name, "checked" if checked else "unchecked",
                                                 reader.describe()))
    expect_equal(change["detail1"], 1 if checked else 0, "%s heard after Space" % name)


def first_open_day(moment, time_of_day):
    """The date a reminder at `time_of_day` (hours, minutes) next rings on, seen at `moment`."""
    local = time.localtime(moment)
    day = moment if (local.tm_hour, local.tm_min) < time_of_day else moment + 86400
    return time.strftime("%Y/%m/%d", time.localtime(day))


def grid_cells(reader):
    return [o["name"] for o in reader.tree() if o["role"] == "table cell"]


@scenario
def screen_reader_hears_the_days_of_a_reminder(context):
    """The group 鳴らす日 of the add dialog heard Tab by Tab after 項目削除, with each box's
    name, role and checked state; Space on a box heard as its state changes; the date field
    reached once 日付指定 is on, named and read with its date. The new row's days read in the
    table's cell, and the row's menu from the menu key and Shift+F10 heard item by item with
    the checked state of 鳴らさない."""
    start_accessibility_bus(context.desktop)
    # Another row, never at 12:00, whose place the new row's time decides.
    other = (far_time(3) if far_time(3) != "12:00" else far_time(4), "会議", "60秒")
    original = timer_ini.build(rows=[other])
    run = context.start(original, extra_env=SCREEN_READER_ON)
    reader = ScreenReader(context.desktop, run.pid, FOCUS_AND_CHECKS)
    run.wait_withdrawn_and_docked()
    window = show_from_icon(run)
    opened_at = time.time()
    click_button(run, ADD_BUTTON)
    run.wait_active(run.wait_dialog(DIALOG_TITLE))
    wait_for(lambda: any(heard_as(e) == ("text", "時刻", False) for e in reader.events()), 5,
             "the time field heard taking the focus\n" + reader.describe())

    heard = [heard_as(focus_moves(run, reader, "Tab")) for _ in range(5 + len(NEW_REMINDER_DAYS))]
    expect_equal(heard[4], ("push button", "項目削除", False), "the fifth control after the time")
    expect_equal(heard[5:], NEW_REMINDER_DAYS, "the controls heard after 項目削除")

    # 日付指定 on: the date field comes into the order, named and read with the date the reminder
    # would next ring on.
    expect_equal(heard_as(focus_moves(run, reader, "shift+Tab")), ("check box", "日付指定", False),
                 "Shift+Tab from the time field")
    space_toggles(run, reader, "日付指定", True)
    field = focus_moves(run, reader, "Tab")
    context.note("the date field as heard: %s" % json.dumps(field, ensure_ascii=False))
    expect_equal(heard_as(field), ("spin button", "鳴らす日付", False), "the control after 日付指定")
    expect("enabled" in field["states"], "the date field is heard disabled")
    expect(field.get("text") in {first_open_day(opened_at, (12, 0)),
                                 first_open_day(time.time(), (12, 0))},
           "the date field reads %r" % field.get("text"))

    # Back: 日付指定 off, 祝日は休む on, 日 and 土 off: 月–金, resting on holidays.
    for name, checked in [("日付指定", False), ("祝日は休む", True), ("日曜日", False),
                          ("土曜日", False)]:
        expect_equal(heard_as(focus_moves(run, reader, "shift+Tab"))[1], name, "Shift+Tab")
        space_toggles(run, reader, name, checked)
    run.click_client(run.dialogs(DIALOG_TITLE)[0], *DIALOG_OK)
    run.wait_no_dialog(DIALOG_TITLE)

    # The table reads the new row's days after its comment (none: the mark alone); the other row
    # has none.
    rows = by_time([("12:00", "〔月～金・祝休〕", "60秒"), other])
    wait_for(lambda: grid_cells(reader) == [cell for row in rows for cell in row], 5,
             "the table's cells as read: %r" % grid_cells(reader))

    # The row's menu from the menu key, item by item: neither of the two that can be checked
    # holds yet. (Qt's bridge tells no menu item apart as one that can be checked, so a screen
    # reader says "checked" of one that holds and nothing of one that does not.)
    row = GRID_ROW_1 if rows[0][0] == "12:00" else GRID_ROW_2
    run.click_client(window, *row)
    wait_focus_on(reader, "table cell", "12:00", "the new row")
    run.key("Menu")
    wait_for(lambda: run.popups(), 5, "the row's menu from the menu key")
    expect_equal([heard_as(focus_moves(run, reader, "Down")) for _ in range(3)],
                 [("menu item", "編集", False), ("menu item", "次回は鳴らさない", False),
                  ("menu item", "鳴らさない", False)], "the row's menu from the menu key as heard")
    run.key("Return")
    wait_for(lambda: not run.popups(), 5, "the row's menu to close")
    wait_focus_on(reader, "table cell", "12:00", "the row once 鳴らさない was chosen")
    wait_for(lambda: "〔月～金・祝休・オフ〕" in grid_cells(reader), 5,
             "the row's days read with オフ: %r" % grid_cells(reader))
    # From Shift+F10, 鳴らさない is heard checked; 次回は鳴らさない, with nothing to skip, is passed
    # over.
    run.key("shift+F10")
    wait_for(lambda: run.popups(), 5, "the row's menu from Shift+F10")
    expect_equal([heard_as(focus_moves(run, reader, "Down")) for _ in range(2)],
                 [("menu item", "編集", False), ("menu item", "鳴らさない", True)],
                 "the row's menu from Shift+F10 as heard")
    run.key("Escape")
    wait_for(lambda: not run.popups(), 5, "the row's menu to close")
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    # The new row's comment is empty; the dialog offered the two default comments, which count
    # as history from then on.
    expect_equal(run.ini(), timer_ini.build(history=timer_ini.DEFAULT_HISTORY,
                                            rows=by_time([("12:00", "", "60秒"), other])), "Timer.ini")
    expect_equal(run.day_rules(), [("12:00,,60%95b", "1", {
        "days=mon,tue,wed,thu,fri", "holidays=rest", "off"})], "DayRules.txt's rules")
