"""The days a reminder rings on, with the real program at a chosen date: its wall clock starts at
that date through libfaketime (program.Brantel's fake_start) and runs on from there. The rules are
written into DayRules.txt beside Timer.ini before each start, as the program writes them; every
scenario checks that Timer.ini keeps its bytes.

On a Saturday a 月–金 reminder due in seconds stays silent and the icon's tip names Monday; on
5月3日 (憲法記念日) a reminder that rests on holidays stays silent; a reminder for one date rings
on its day and is then done, naming nothing in the tip; a reminder whose ring of today is skipped
stays silent, and rings at the next start on the day after. The row's menu, reached from the
keyboard (Shift+F10 and the menu key), turns a reminder off into DayRules.txt at Apply.
"""

import os
import time

import timer_ini
from desktop_integration import start_session_bus, watcher_and_host
from program import Brantel
from scenarios import (APPLY_BUTTON, COMMENT_MEMO, GRID_ROW_1, click_button, expect, expect_equal, far_time, scenario,
                       show_from_icon, wait_popup)
from wait import stays, wait_for

# The reminder of each scenario, ten seconds after the fake start.
REMINDER = ("9:00:00", "会議", "5秒")
# Its row as DayRules.txt names it: the Shift-JIS bytes of "9:00:00,会議,5秒", escaped.
ROW_IN_RULES = "9:00:00,%89%EF%8Bc,5%95b"
SECONDS_TO_IT = 10


def start_on(context, fake_start, rule, host=None):
    """Brantel at `fake_start` ("2027-01-09 08:59:50") with REMINDER and its `rule` (DayRules.txt's
    words), withdrawn and docked; its Timer.ini and the real moment of the reminder."""
    original = timer_ini.build(rows=[REMINDER])
    rules = "brantel-day-rules 1\n%s 1 %s\n" % (ROW_IN_RULES, rule)
    run = context.start(original, fake_start=fake_start, files={"DayRules.txt": rules.encode("utf-8")})
    if host is None:
        run.wait_withdrawn_and_docked()
    return run, original, run.started_at + SECONDS_TO_IT


def stays_silent(run, moment, what):
    stays(lambda: run.shown_main() is None, max(0, moment + 3 - time.time()), what)


def with_host(context):
    """A private session bus with a watcher and the suite as the host, to read the icon's tip."""
    return watcher_and_host(context.desktop, start_session_bus(context.desktop))


def tip(host, item):
    return str(host.properties(item)["ToolTip"][2])


@scenario
def working_days_silent_on_saturday(context):
    host = with_host(context)
    run, original, moment = start_on(context, "2027-01-09 08:59:50", "days=mon,tue,wed,thu,fri", host)
    item = host.wait_item(run.pid)
    # 1/11 is 成人の日, but this rule does not rest on holidays.
    expect_equal(tip(host, item), "Brantel\n次: 1/11(月) 9:00:00 会議", "the tip on Saturday")
    stays_silent(run, moment, "no pop-up on Saturday for a 月–金 reminder")
    expect_equal(run.ini(), original, "Timer.ini")


@scenario
def holiday_rule_silent_on_constitution_day(context):
    run, original, moment = start_on(context, "2027-05-03 08:59:50", "holidays=rest")
    stays_silent(run, moment, "no pop-up on 憲法記念日 for a reminder that rests on holidays")
    expect_equal(run.ini(), original, "Timer.ini")


@scenario
def skipped_ring_then_the_next_day_rings(context):
    run, original, moment = start_on(context, "2027-01-09 08:59:50", "skip=2027-01-09")
    stays_silent(run, moment, "no pop-up for the skipped ring")
    expect_equal(run.ini(), original, "Timer.ini")
    # The next day, the program started again with the same files: the skip is spent, and the
    # reminder rings.
    again = Brantel(context.desktop, context.binary, fake_start="2027-01-10 08:59:50")
    context.runs.append(again)
    for name in ("Timer.ini", "DayRules.txt"):
        with open(os.path.join(run.folder, name), "rb") as source, \
                open(os.path.join(again.folder, name), "wb") as target:
            target.write(source.read())
    run.stop()
    again.start()
    again.wait_withdrawn_and_docked()
    wait_popup(again, again.started_at + SECONDS_TO_IT)
    expect_equal(again.ini(), original, "Timer.ini the next day")


@scenario
def row_menu_by_keyboard_turns_a_reminder_off(context):
    # The row's menu from the keyboard, as a user without a mouse reaches it: Shift+F10, and the
    # menu key; 鳴らさない chosen and applied lands in DayRules.txt, Timer.ini keeps its bytes.
    original = timer_ini.build(rows=[(far_time(3), "会議", "60秒")])
    run = context.start(original)
    run.wait_withdrawn_and_docked()
    window = show_from_icon(run)
    run.click_client(window, *GRID_ROW_1)
    run.key("shift+F10")
    wait_for(lambda: run.popups(), 5, "the row's menu from Shift+F10")
    run.key("Down", "Down", "Down", "Return")
    wait_for(lambda: not run.popups(), 5, "the row's menu to close")
    run.key("Menu")
    wait_for(lambda: run.popups(), 5, "the row's menu from the menu key")
    run.key("Escape")
    wait_for(lambda: not run.popups(), 5, "the row's menu to close")
    expect(run.day_rules() is None, "DayRules.txt before Apply")
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    row = "%s,%%89%%EF%%8Bc,60%%95b" % original.decode("cp932").splitlines()[4].split(",")[0]
    expect_equal(run.day_rules(), [(row, "1", {"off"})], "DayRules.txt's rules")
    expect_equal(run.ini(), original, "Timer.ini")


@scenario
def dated_reminder_rings_on_its_day_then_is_done(context):
    host = with_host(context)
    run, original, moment = start_on(context, "2027-01-15 08:59:50", "date=2027-01-15", host)
    item = host.wait_item(run.pid)
    expect_equal(tip(host, item), "Brantel\n次: 9:00:00 会議", "the tip on the reminder's day")
    popup, _ = wait_popup(run, moment)
    run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
    wait_for(lambda: run.shown_main() is None, 5, "the pop-up to close")
    # Done: nothing is armed any more. The icon left the area while the pop-up was up, and comes
    # back as a new item.
    item = host.wait_item(run.pid)
    wait_for(lambda: tip(host, item) == "Brantel", 5, "the tip to name no next reminder")
    expect_equal(run.ini(), original, "Timer.ini")
