"""Japanese typed the way Japanese users type it: through an input method with Mozc, left on
while the user moves from field to field.

One scenario per input-method framework, each on one desktop of its own that runs as an ordinary
account (Mozc refuses root; account.py): the X server, openbox, trayer, a private session bus, the
input method and each copy of Brantel. The framework is started once, and the steps below run in
it one after another, each with a fresh copy of the program in a fresh folder, and each ends with
設定反映 and Timer.ini checked byte for byte. A framework that does not come up fails the
scenario; nothing is skipped.

- ibus with Mozc (ibus-mozc), through Qt's own ibus plug-in (QT_IM_MODULE=ibus);
- fcitx5 with Mozc (fcitx5-mozc), through fcitx5's Qt 6 front end (fcitx5-frontend-qt6).

In both the user turns the input method on with the 半角/全角 key (Zenkaku_Hankaku), in the
add dialog's comment, and leaves it on.
"""

import os
import subprocess
import time

from Xlib import XK

import timer_ini
from desktop_integration import start_session_bus
from scenarios import (ADD_BUTTON, APPLY_BUTTON, DIALOG_OK, DIALOG_TITLE, Scenario, ALL,
                       click_button, expect_equal, set_offset_field)
from wait import wait_for

ACCOUNT = "brantel-e2e"
TURN_ON_KEY = "Zenkaku_Hankaku"
MEETING = "会議"  # what Mozc makes of "kaigi"


def log_tail(path, lines=15):
    try:
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", errors="replace")
    except OSError:
        return "(no log)"
    return "\n".join(text.strip().splitlines()[-lines:])


def give_keyboard_the_turn_on_key(desktop):
    """Xvfb's keyboard is a US one, without the 半角/全角 key of a Japanese keyboard: it gets one,
    on a key code that has no symbol yet, before any program reads the keyboard's map. (xdotool
    would otherwise map it for a moment at each press, and a press that comes before the program
    has read the new map would arrive as no key at all.)"""
    x = desktop.x
    keysym = XK.string_to_keysym(TURN_ON_KEY)
    first = x.display.info.min_keycode
    mapping = x.get_keyboard_mapping(first, x.display.info.max_keycode - first + 1)
    for index, symbols in enumerate(mapping):
        if not any(symbols):
            x.change_keyboard_mapping(first + index, [(keysym,) * len(symbols)])
            if x.get_keyboard_mapping(first + index, 1)[0][0] != keysym:
                raise AssertionError("the X server kept no %s key" % TURN_ON_KEY)
            return
    raise AssertionError("the keyboard has no free key code for %s" % TURN_ON_KEY)


class Framework:
    """An input-method framework on a desktop of the account."""
    name = None

    def __init__(self, desktop):
        self.desktop = desktop
        self.log_path = os.path.join(desktop.runtime_dir, self.name + ".log")
        give_keyboard_the_turn_on_key(desktop)

    def ask(self, argv):
        """Runs one of the framework's own commands as the account; its exit status and output."""
        result = subprocess.run(argv, env=self.desktop.env, capture_output=True, timeout=20,
                                **self.desktop.as_account())
        return result.returncode, result.stdout.decode(errors="replace").strip()

    def spawn_daemon(self, argv):
        log = open(self.log_path, "wb")
        try:
            self.desktop.spawn(self.name, argv, stdout=log, stderr=log)
        finally:
            log.close()

    def wait(self, condition, what, timeout=20):
        try:
            return wait_for(condition, timeout, what, interval=0.1)
        except AssertionError as exc:
            raise AssertionError("%s\n%s's log ends:\n%s" % (exc, self.name, log_tail(self.log_path)))

    def turn_on(self, run):
        """Japanese input on in the focused comment: the user's key, when it is off."""
        raise NotImplementedError


class IBus(Framework):
    name = "ibus"

    def start(self):
        start_session_bus(self.desktop)
        env = self.desktop.env
        env["QT_IM_MODULE"] = "ibus"
        # ibus keeps its settings through GSettings; this desktop's bus starts no dconf service.
        env["GSETTINGS_BACKEND"] = "memory"
        self.spawn_daemon(["ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                           "--config=disable", "--cache=none", "--verbose"])

        # The account's chosen engine is Mozc, as the user's own set-up would have it. Mozc
        # starts in direct input; the user's key turns Japanese on.
        def engine_is_mozc():
            self.ask(["ibus", "engine", "mozc-jp"])
            return self.ask(["ibus", "engine"]) == (0, "mozc-jp")
        self.wait(engine_is_mozc, "ibus-daemon to run with the Mozc engine (ibus-mozc)")
        self.turned_on = False

    def turn_on(self, run):
        # ibus has one engine for the whole desktop, and Mozc keeps its mode from one program to
        # the next: once on, it is left on, as the users leave it. ibus does not tell the mode
        # from outside; Mozc's conversions in the steps show it.
        if not self.turned_on:
            run.key(TURN_ON_KEY)
            self.turned_on = True


FCITX5_PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
"""

# The input method, once on, stays on in every window of the program, as the Japanese users who
# leave it on have it (ibus keeps one state per program anyway).
FCITX5_CONFIG = """[Behavior]
ShareInputState=Program
"""


class Fcitx5(Framework):
    name = "fcitx5"

    def start(self):
        start_session_bus(self.desktop)
        self.desktop.env["QT_IM_MODULE"] = "fcitx"
        folder = os.path.join(self.desktop.home, ".config", "fcitx5")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "profile"), "w") as f:
            f.write(FCITX5_PROFILE)
        with open(os.path.join(folder, "config"), "w") as f:
            f.write(FCITX5_CONFIG)
        self.desktop.account.give(self.desktop.home)
        # Only the D-Bus front end that fcitx5-frontend-qt6 talks to, not the X input method
        # server or the panels of other desktops.
        self.spawn_daemon(["fcitx5", "--disable=xim,notificationitem,kimpanel,wayland,waylandim,"
                           "ibusfrontend,fcitx4frontend"])
        self.wait(lambda: self.ask(["fcitx5-remote"])[0] == 0, "fcitx5 to answer on the session bus")

    def turn_on(self, run):
        # fcitx5 tells the state of the program's fields (one state for all its windows): 1 off,
        # 2 on. The Qt front end makes a window's input context over D-Bus, without waiting,
        # the first time one of its fields takes the input method; a key that comes before it is
        # there passes fcitx5 by, and the user, seeing nothing happen, presses it again.
        def on():
            return self.ask(["fcitx5-remote"]) == (0, "2")
        for _ in range(3):
            if on():
                break
            run.key(TURN_ON_KEY)
            try:
                wait_for(on, 2, "fcitx5 to turn on", interval=0.1)
            except AssertionError:
                continue
        self.wait(lambda: on() and self.ask(["fcitx5-remote", "-n"]) == (0, "mozc"),
                  "fcitx5 to turn Mozc on in the comment at the %s key" % TURN_ON_KEY, timeout=2)


# ---- the steps ----------------------------------------------------------------------------------

# The add dialog's fields, centres in its client area.
DIALOG_TIME = (8 + 24, 24 + 10)


def open_add_dialog(run):
    click_button(run, ADD_BUTTON)
    dialog = run.wait_dialog(DIALOG_TITLE)
    run.wait_active(dialog)
    return dialog


def convert_meeting(run):
    """kaigi, then Space converts it to 会議. Escape hands the conversion back to the reading,
    Space converts again: Escape belongs to the input method and never reaches the dialog."""
    run.type_text("kaigi")
    run.key("space")
    run.key("Escape")
    run.key("space")


def click_ok(run):
    run.click_client(run.dialogs(DIALOG_TITLE)[0], *DIALOG_OK)
    run.wait_no_dialog(DIALOG_TITLE)


def apply_and_read(run):
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    return run.ini()


def expect_meeting_applied(run, time_text, display, what, offset="0"):
    """設定反映, then Timer.ini holds the one reminder 会議 at `time_text`, with 会議 in the history."""
    wanted = timer_ini.build(offset=offset, history=timer_ini.DEFAULT_HISTORY + [MEETING],
                             rows=[(time_text, MEETING, display)])
    expect_equal(apply_and_read(run), wanted, "Timer.ini after " + what)


def converting_in_the_comment(context, framework):
    """A fresh Brantel's add dialog: Tab to the comment, Japanese turned on, kaigi converted to
    会議 and still underlined. Returns the run and the dialog."""
    run = context.start()
    run.wait_main_shown()
    dialog = open_add_dialog(run)
    run.key("Tab", "ctrl+a")
    framework.turn_on(run)
    convert_meeting(run)
    return run, dialog


def comment_converted(context, framework):
    """Tab to the comment, turn Japanese on, kaigi, Space, Return: 会議 is the comment."""
    run, _ = converting_in_the_comment(context, framework)
    run.key("Return")
    click_ok(run)
    expect_meeting_applied(run, "12:00", "60秒", "会議 was converted in the comment")
    return run


def numbers_after_the_comment(context, framework):
    """The comment first; then, with the input method still on, back to the time with Shift+Tab,
    9:05, two Tabs to the display time and 30."""
    run, _ = converting_in_the_comment(context, framework)
    run.key("Return")
    run.key("shift+Tab", "ctrl+a")
    run.type_text("9:05")
    run.key("Tab", "Tab", "ctrl+a")
    run.type_text("30")
    click_ok(run)
    expect_meeting_applied(run, "9:05", "30秒",
                           "the time and display time were typed with the input method on")
    return run


def numbers_around_the_comment(context, framework):
    """The time first, then the comment with the input method on, then Tab to the display time
    and 30 with the input method still on."""
    run = context.start()
    run.wait_main_shown()
    open_add_dialog(run)
    run.key("ctrl+a")
    run.type_text("9:05")
    run.key("Tab", "ctrl+a")
    framework.turn_on(run)
    convert_meeting(run)
    run.key("Return")
    run.key("Tab", "ctrl+a")
    run.type_text("30")
    click_ok(run)
    expect_meeting_applied(run, "9:05", "30秒",
                           "the display time was typed after the comment, input method on")
    return run


def conversion_left_at_ok(context, framework):
    """会議 still underlined, not confirmed, when OK is clicked: it is the comment all the same,
    and joins the history."""
    run, _ = converting_in_the_comment(context, framework)
    click_ok(run)
    expect_meeting_applied(run, "12:00", "60秒", "OK was clicked during the conversion of 会議")
    return run


def conversion_left_for_the_time(context, framework):
    """会議 still underlined when the user clicks the time field and types 9:05 there: the
    comment keeps 会議, and the time takes plain digits."""
    run, dialog = converting_in_the_comment(context, framework)
    run.click_client(dialog, *DIALOG_TIME)
    # The click commits the conversion through the input method's own connection, which answers
    # in its own time; under a slow (sanitizer) build a ctrl+a sent at once was seen to go astray,
    # leaving the click's cursor in "12:00". The user, too, looks before typing.
    time.sleep(0.5)
    run.key("ctrl+a")
    run.type_text("9:05")
    click_ok(run)
    expect_meeting_applied(run, "9:05", "60秒",
                           "the time was clicked during the conversion of 会議")
    return run


def offset_with_input_method_on(context, framework):
    """Japanese turned on in the add dialog stays on in the main window: the offset 15 typed
    there is the offset stored."""
    run, _ = converting_in_the_comment(context, framework)
    run.key("Return")
    click_ok(run)
    set_offset_field(run, "15")
    expect_meeting_applied(run, "12:00", "60秒", "the offset was typed with the input method on",
                           offset="15")
    return run


def full_width_time_pasted(context, framework):
    """９：０５ pasted from a Japanese document into the time: the field turns it into 9:05."""
    run = context.start()
    run.wait_main_shown()
    context.set_clipboard("９：０５")
    dialog = open_add_dialog(run)
    run.click_client(dialog, *DIALOG_TIME)
    run.key("ctrl+a", "ctrl+v")
    click_ok(run)
    expect_equal(apply_and_read(run), timer_ini.build(history=timer_ini.DEFAULT_HISTORY,
                                                      rows=[("9:05", "", "60秒")]),
                 "Timer.ini after ９：０５ was pasted into the time")
    return run


def days_chosen_with_the_input_method_on(context, framework):
    """会議 converted in the comment; then, with the input method still on, Tab on through the
    days: Space takes 土 and 日 off and puts 祝日は休む and 日付指定 on, and 2099/1/15 is typed
    into the date field as the field shows dates; Tab on round to the comment, where a second
    kaigi converted after the first makes it 会議会議."""
    run, _ = converting_in_the_comment(context, framework)
    run.key("Return")
    # Seconds, OK, キャンセル, 項目削除, then 月 to 土.
    run.key(*["Tab"] * 10)
    run.key("space", "Tab", "space", "Tab", "space", "Tab", "space", "Tab")
    run.type_text("2099/1/15")
    # Past the time field to the comment, whose text Tab selects whole; End keeps it.
    run.key("Tab", "Tab", "End")
    convert_meeting(run)
    run.key("Return")
    click_ok(run)
    comment = MEETING * 2
    expect_equal(apply_and_read(run), timer_ini.build(history=timer_ini.DEFAULT_HISTORY + [comment],
                                                      rows=[("12:00", comment, "60秒")]),
                 "Timer.ini after the days were chosen with the input method on")
    expect_equal(run.day_rules(), [("12:00,%89%EF%8Bc%89%EF%8Bc,60%95b", "1", {
        "days=mon,tue,wed,thu,fri", "holidays=rest", "date=2099-01-15"})], "DayRules.txt's rules")
    return run


STEPS = [comment_converted, numbers_after_the_comment, numbers_around_the_comment,
         conversion_left_at_ok, conversion_left_for_the_time, offset_with_input_method_on,
         full_width_time_pasted, days_chosen_with_the_input_method_on]


def typed_through(framework_class):
    def scenario_function(context):
        framework = framework_class(context.desktop)
        framework.start()
        failures = []
        for step in STEPS:
            before = list(context.runs)
            try:
                step(context, framework)
            except Exception as exc:  # the other steps still tell what works
                failures.append("%s: %s" % (step.__name__, str(exc).strip() or type(exc).__name__))
                continue
            # A step that passed needs no report; its copy of the program goes now.
            for run in context.runs[len(before):]:
                run.stop()
            del context.runs[len(before):]
        if failures:
            raise AssertionError("%d of %d steps failed:\n    %s" % (
                len(failures), len(STEPS), "\n    ".join(failures)))
    return scenario_function


for _framework in (IBus, Fcitx5):
    ALL.append(Scenario("japanese_typed_through_" + _framework.name, typed_through(_framework),
                        {"account": ACCOUNT}))
