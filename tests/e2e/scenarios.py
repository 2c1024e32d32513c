"""The scenarios of the end-to-end suite, most valuable first.

Each one starts Brantel in a fresh folder on a fresh desktop, acts as a user would (mouse and
keyboard through xdotool) and checks what the user sees (X state) and what lands in Timer.ini
(byte for byte). Control positions are the window's own pixels at 96 dpi.
"""

import os
import signal
import subprocess
import threading
import time

from Xlib import X, display as xdisplay, error as xerror

import sound as sound_module
import timer_ini
from desktop import end_with_parent
from program import Brantel, CONFIRMATION_TITLE, TITLE
from wait import WaitTimeout, stays, wait_for
from xstate import FrameRecorder, XState

FULL_SIZE = (343, 444)
# Where the window's frame stands on the screen until the user moves it.
WINDOW_POSITION = (214, 125)
COMPACT_HEIGHT = 185
DIALOG_TITLE = "時刻追加"
EDIT_DIALOG_TITLE = "時刻編集"
# The original 260 x 180, grown downward by the group "鳴らす日".
DIALOG_SIZE = (260, 280)

# Centres of the controls in the main window's client area.
OFFSET_FIELD = (8 + 24, 32 + 10)          # offsetField
ADD_BUTTON = (96 + 36, 96 + 11)           # addButton "時刻追加"
DELETE_BUTTON = (200 + 36, 96 + 12)       # deleteButton "時刻削除"
GRID_ROW_1 = (12 + 40, 128 + 22 + 12)       # reminderGrid, first data row (header 22, rows 24)
GRID_ROW_2 = (12 + 40, 128 + 22 + 24 + 12)  # reminderGrid, second data row
APPLY_BUTTON = (10 + 44, 376 + 12)        # applyButton "設定反映"
CANCEL_BUTTON = (122 + 44, 376 + 12)      # cancelButton "キャンセル"
QUIT_BUTTON = (234 + 44, 376 + 12)        # quitButton "終了"
# The pop-up's controls (the alarm page sits at the client area's top left).
REMINDER_TIME_LABEL = (8, 24, 90, 18)     # reminderTimeLabel
CLOCK_LABEL = (112, 24, 130, 18)          # clockLabel
COMMENT_MEMO = (8, 72, 305, 41)           # commentMemo
PANEL_HEIGHT = 153                        # alarmPage
# The add dialog's OK and Cancel buttons.
DIALOG_OK = (32 + 32, 112 + 12)
DIALOG_CANCEL = (152 + 32, 112 + 12)

ALL = []


class Scenario:
    def __init__(self, name, function, desktop=None):
        self.name = name
        self.run = function
        self.desktop = desktop or {}  # what the scenario's desktop differs in (Desktop's arguments)


def scenario(function):
    ALL.append(Scenario(function.__name__, function))
    return function


def scenario_on(**desktop):
    """A scenario on a desktop of its own kind: scenario_on(width=1280, height=1024, ...)."""
    def add(function):
        ALL.append(Scenario(function.__name__, function, desktop))
        return function
    return add


class Context:
    def __init__(self, binary, floor_tray=None, short_snooze=None):
        self.binary = binary
        self.floor_tray = floor_tray  # bench/minimal_tray, as the build names it
        self.short_snooze = short_snooze  # the program whose snooze minute lasts a second
        self.desktop = None
        self.runs = []
        self.notes = []
        self.box_heights = []  # (lines, client height) of the message boxes seen

    def start(self, ini=None, extra_env=None, binary=None, **options):
        """A run of the program (Brantel's `options`: fake_start, files), started."""
        run = Brantel(self.desktop, binary or self.binary, ini, extra_env, **options)
        self.runs.append(run)
        return run.start()

    def note(self, text):
        self.notes.append(text)

    def set_clipboard(self, text):
        """Puts text on the CLIPBOARD selection, served by an xclip that lives until the
        scenario ends."""
        process = subprocess.Popen(
            ["xclip", "-i", "-selection", "clipboard", "-t", "UTF8_STRING", "-quiet"],
            env=self.desktop.env,
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=end_with_parent)
        self.desktop.processes.append(("xclip", process))
        process.stdin.write(text.encode("utf-8"))
        process.stdin.close()
        clipboard = self.desktop.x.intern_atom("CLIPBOARD")
        wait_for(lambda: self.desktop.x.get_selection_owner(clipboard) != X.NONE, 5,
                 "xclip to own the clipboard")

    def close(self):
        for run in self.runs:
            run.stop()


# ---- helpers shared by the scenarios ------------------------------------------------------------

def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def expect_equal(seen, wanted, what):
    if seen != wanted:
        raise AssertionError("%s: saw %r, wanted %r" % (what, seen, wanted))


def expect_full_layout(run, window, what="the main window"):
    expect_equal(window.title, TITLE, what + " title")
    expect(window.asks_for("close") and window.asks_for("minimize"),
           what + " offers no close or minimise box (_MOTIF_WM_HINTS %r)" % (window.motif,))
    if window.outer != WINDOW_POSITION + FULL_SIZE:
        problem = "%s outer size: saw %r at %r, wanted %r at %r (client %dx%d, frame %s)" % (
            what, window.outer[2:], window.outer[:2], FULL_SIZE, WINDOW_POSITION, window.width,
            window.height, window.frame_extents)
        if problem not in run.problems:
            run.problems.append(problem)
    expect("ABOVE" not in window.net_state, what + " is always on top in the full layout")


def clock_time(seconds_ahead):
    """The local time of day `seconds_ahead` from now, as H:MM:SS, and that moment (epoch)."""
    moment = int(time.time()) + seconds_ahead
    local = time.localtime(moment)
    return "%d:%02d:%02d" % (local.tm_hour, local.tm_min, local.tm_sec), moment


def far_time(hours):
    local = time.localtime(time.time() + hours * 3600)
    return "%d:%02d" % (local.tm_hour, local.tm_min)


def expect_message(context, run, title, lines, *keys, icon=False):
    """Waits for a message box, checks what can be seen of it and closes it with the keys.

    Qt offers no way to read a box's text from outside on X11, so the text is judged by its
    shape: the box's height grows with the `lines` of its message (checked against the other
    boxes the scenario has seen), and the error box's stop icon is the only red in a box."""
    box = run.wait_dialog(title)
    context.note("box %r with %d line(s): %s" % (title, lines, box.describe()))
    centre = box.outer[0] + box.outer[2] // 2
    expect(abs(centre - context.desktop.width // 2) <= 2,
           "the box is centred at x=%d, not on the screen" % centre)
    run.wait_active(box)
    red = red_pixels(region_pixels(run, box, (0, 0, box.width, box.height)))
    if icon:
        expect(red > 30, "the error box %r shows no stop icon" % title)
    else:
        expect(red == 0, "the box %r shows an icon (%d red pixels)" % (title, red))
    for other_lines, other_height in context.box_heights:
        if other_lines < lines:
            expect(box.height >= other_height + 10 * (lines - other_lines),
                   "a box of %d lines is %d high, one of %d lines %d high" % (
                       lines, box.height, other_lines, other_height))
        elif other_lines == lines:
            expect(abs(box.height - other_height) <= 2,
                   "two boxes of %d lines are %d and %d high" % (lines, box.height, other_height))
    context.box_heights.append((lines, box.height))
    run.answer_box(title, *keys)


def region_pixels(run, window, region):
    x, y, w, h = region
    image = window.window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
    return image.data


def red_pixels(data):
    count = 0
    for i in range(0, len(data) - 3, 4):
        blue, green, red = data[i], data[i + 1], data[i + 2]
        if red > 150 and green < 110 and blue < 110:
            count += 1
    return count


def off_colour_pixels(data, reference):
    """Pixels that differ clearly from the reference colour (a BGRX quadruple)."""
    count = 0
    for i in range(0, len(data) - 3, 4):
        if (abs(data[i] - reference[0]) + abs(data[i + 1] - reference[1])
                + abs(data[i + 2] - reference[2])) > 30:
            count += 1
    return count


def dark_pixels(data):
    count = 0
    for i in range(0, len(data) - 3, 4):
        if data[i] + data[i + 1] + data[i + 2] < 3 * 110:
            count += 1
    return count


def ink_columns(data, width):
    """The columns of a BGRX image `width` pixels wide that hold dark pixels."""
    columns = set()
    for i in range(0, len(data) - 3, 4):
        if data[i] + data[i + 1] + data[i + 2] < 3 * 110:
            columns.add((i // 4) % width)
    return columns


def same_minute_as_reminder(run, window, time_pixels, clock_pixels):
    """With no offset, the pop-up comes in the reminder's own minute, so the reminder's time
    ("H時M分") must look exactly like the start of the clock ("H時M分 S秒"): both labels use the
    same face and size. Compared pixel for pixel over the reminder time's ink."""
    local = time.localtime()
    if local.tm_sec >= 55:
        return  # the clock may have moved into the next minute meanwhile
    width = REMINDER_TIME_LABEL[2]
    columns = ink_columns(time_pixels, width)
    expect(columns, "the reminder's time is not drawn")
    last = max(columns) + 2
    height = REMINDER_TIME_LABEL[3]
    clock_width = CLOCK_LABEL[2]
    for y in range(height):
        for x in range(last):
            a = time_pixels[(y * width + x) * 4:(y * width + x) * 4 + 3]
            b = clock_pixels[(y * clock_width + x) * 4:(y * clock_width + x) * 4 + 3]
            if a != b:
                raise AssertionError("the reminder's time does not read like the clock's hour "
                                     "and minute (pixel %d,%d differs)" % (x, y))


def popup_shows_alarm(run, popup):
    """The pop-up shows text where the reminder's time and the comment stand, and its clock
    runs: the clock's pixels change within a little over a second while the time's do not."""
    window = popup
    time_before = region_pixels(run, window, REMINDER_TIME_LABEL)
    clock_before = region_pixels(run, window, CLOCK_LABEL)
    expect(dark_pixels(time_before) > 20, "the reminder's time is not drawn in the pop-up")
    expect(dark_pixels(clock_before) > 20, "the clock is not drawn in the pop-up")
    # Whatever the window manager's frame leaves of the compact height below the panel must
    # not show the full layout's controls behind it.
    # (The panel's own 1-pixel bevel may run along the strip's edges.)
    if window.height > PANEL_HEIGHT + 2:
        strip = region_pixels(run, window, (2, PANEL_HEIGHT, window.width - 4,
                                            window.height - PANEL_HEIGHT - 2))
        panel_face = region_pixels(run, window, (2, PANEL_HEIGHT - 4, 1, 1))[:4]
        expect(off_colour_pixels(strip, panel_face) == 0,
               "the %d pixels of the client area below the alarm panel show the window behind "
               "it (client %dx%d, panel %d high)" % (
                   window.height - PANEL_HEIGHT, window.width, window.height, PANEL_HEIGHT))
    same_minute_as_reminder(run, window, time_before, clock_before)
    comment = region_pixels(run, window, COMMENT_MEMO)
    expect(dark_pixels(comment) > 40, "the comment is not drawn in the pop-up")
    wait_for(lambda: region_pixels(run, window, CLOCK_LABEL) != clock_before, 2.5,
             "the pop-up's clock to move on")
    expect(region_pixels(run, window, REMINDER_TIME_LABEL) == time_before,
           "the reminder's time changed while the pop-up was shown")


def wait_popup(run, moment, timeout_after_moment=3):
    """Waits for the pop-up: the main window on screen and always on top
    (_NET_WM_STATE_ABOVE); checks that it did not come early and has the compact size."""
    def above():
        w = run.shown_main()
        return w if w is not None and "ABOVE" in w.net_state else None
    timeout = max(0, moment - time.time()) + timeout_after_moment
    popup = wait_for(above, timeout, "the alarm pop-up (main window shown, always on top)")
    seen_at = time.time()
    expect(seen_at >= moment, "the pop-up came %.3f s before the reminder's moment" % (
        moment - seen_at))
    run.notes.append("pop-up seen %.0f ms after the reminder's moment" % (
        (seen_at - moment) * 1000))
    wanted_outer = WINDOW_POSITION + (FULL_SIZE[0], COMPACT_HEIGHT)

    def settled():
        # The frame's size is known only once openbox has taken the window on, so the first
        # showing may take one more round with the window manager to reach its size.
        w = run.shown_main()
        return w if w is not None and w.outer == wanted_outer else None
    if popup.outer != wanted_outer:
        try:
            popup = wait_for(settled, 0.3, "the pop-up's size and place")
        except WaitTimeout:
            pass
    if popup.outer != wanted_outer:
        run.problems.append("pop-up outer size: saw %r at %r, wanted %r at %r (client %dx%d, frame %s)"
                            % (popup.outer[2:], popup.outer[:2], (FULL_SIZE[0], COMPACT_HEIGHT),
                               WINDOW_POSITION, popup.width, popup.height, popup.frame_extents))
    # The icon goes as the program sees its pop-up on screen, a moment after the window manager
    # has put it there.
    try:
        wait_for(lambda: not run.docked_icons(), 2, "the icon to leave the notification area")
    except WaitTimeout:
        expect(False, "the icon stayed docked while the pop-up is shown")
    # The compact layout has no system menu: it offers the window manager neither a close
    # nor a minimise (openbox draws the buttons all the same).
    expect(not popup.asks_for("close") and not popup.asks_for("minimize"),
           "the pop-up offers close or minimise (_MOTIF_WM_HINTS %r)" % (popup.motif,))
    return popup, seen_at


def one_reminder_rings(context, comment, display, binary=None):
    """Starts Brantel with one reminder due 7 s on, waits for it withdrawn and docked, then for
    the reminder's pop-up. Returns the run, Timer.ini as written, the pop-up and when it came."""
    when, moment = clock_time(7)
    original = timer_ini.build(rows=[(when, comment, display)])
    run = context.start(original, binary=binary)
    run.wait_withdrawn_and_docked()
    popup, shown_at = wait_popup(run, moment)
    return run, original, popup, shown_at


# How soon after the pop-up comes its sound must reach the speaker.
HEARD_WITHIN = 2.0


def expect_heard(run, sound, mark, shown_at, what):
    """The private speaker carries sound recorded since `mark` (taken before the reminder's
    moment) by HEARD_WITHIN seconds after the pop-up was seen."""
    try:
        peak = wait_for(lambda: sound.heard(mark), max(0.0, shown_at + HEARD_WITHIN - time.time()),
                        "%s to reach the speaker" % what)
    except WaitTimeout as exc:
        raise AssertionError("%s\n%s" % (exc, sound.describe(mark)))
    run.notes.append("%s heard %.0f ms after the pop-up was seen, peak sample %d" % (
        what, (time.time() - shown_at) * 1000, peak))


def expect_silent(run, sound, mark, seen_position, what):
    """Nothing reached the speaker from `mark` until the recording has gone on HEARD_WITHIN
    seconds past `seen_position`, its length when the pop-up was seen. The sink passes silence
    on all the time, so the recording grows whether or not anything plays."""
    wanted = seen_position + sound.bytes_for(HEARD_WITHIN)
    try:
        wait_for(lambda: sound.position() >= wanted, HEARD_WITHIN + 5,
                 "the recording to go on %.1f s past the pop-up" % HEARD_WITHIN)
    except WaitTimeout as exc:
        raise AssertionError("%s\n%s" % (exc, sound.describe(mark)))
    peak = sound.peak(mark)
    expect(peak < sound_module.LOUD, "%s reached the speaker with the beep off\n%s" % (
        what, sound.describe(mark)))
    run.notes.append("%s: %.1f s recorded from before the reminder's moment, peak sample %d" % (
        what, sound.seconds(sound.position() - mark), peak))


def show_from_icon(run):
    icon = run.wait_docked()
    file_before = run.ini_state()
    run.click_center(icon)
    try:
        window = run.wait_main_shown()
        if window.outer[2:] != FULL_SIZE:
            # It may still be growing back from the compact layout.
            try:
                window = run.wait_main_shown(height=FULL_SIZE[1], timeout=2)
            except AssertionError:
                expect_full_layout(run, run.shown_main() or window,
                                   "the main window shown from the icon")
    finally:
        # Showing the window must never store anything.
        expect(run.ini_state() == file_before,
               "Timer.ini was written when the window was shown from the icon")
    wait_for(lambda: not run.docked_icons(), 5, "the icon to leave the notification area")
    return run.shown_main()


def click_button(run, point):
    window = run.shown_main()
    expect(window is not None, "the main window is not on screen")
    run.click_client(window, *point)


def set_offset_field(run, text):
    window = run.shown_main()
    run.click_client(window, *OFFSET_FIELD)
    run.key("ctrl+a")
    run.type_text(text) if text else run.key("BackSpace")


CLOSE_BOX, MINIMISE_BOX = 0, 2


def title_bar_button(window, from_right):
    """A point on the frame's title-bar button `from_right` places from the right end.
    openbox's default title layout ends in iconify, maximise, close, 16 pixels apart; it draws
    the maximise button even for a window of fixed size."""
    _, right, top, _ = window.frame_extents
    ox, oy, ow, _ = window.outer
    return ox + ow - right - 10 - from_right * 16, oy + max(top // 2, 1)


def unchanged(run, before):
    return run.ini() == before


# ---- scenarios ----------------------------------------------------------------------------------

@scenario
def minimal_tray_docks(context):
    """Harness check: the minimal Qt tray program docks its icon in trayer."""
    binary = context.floor_tray
    expect(binary is not None, "no minimal_tray given (--floor-tray PROGRAM)")
    expect(os.access(binary, os.X_OK), "minimal_tray not built at " + binary)
    process = context.desktop.spawn("minimal_tray", [binary])
    from xstate import XState
    state = XState(context.desktop.x)
    icon = wait_for(lambda: [w for w in state.windows(process.pid) if w.docked and w.viewable],
                    10, "minimal_tray's icon to dock")[0]
    context.note("minimal_tray icon: " + icon.describe())
    context.desktop.end_process(process)
    expect_equal(process.returncode, 0, "minimal_tray exit status after SIGTERM")


@scenario
def first_start_then_apply(context):
    run = context.start()
    try:
        window = run.wait_main_shown()
    finally:
        expect(run.ini() is None, "Timer.ini was written at a first start, before any Apply")
    expect_full_layout(run, window)
    expect(window.in_task_bar, "no task-bar entry for the main window")
    expect((window.outer[0], window.outer[1]) == (214, 125),
           "the window is placed at %r, not at 214,125" % (window.outer[:2],))
    expect(not run.docked_icons(), "an icon is docked before Apply")
    expect(run.ini() is None, "Timer.ini exists before Apply")
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), timer_ini.DEFAULT_SAVE, "Timer.ini after Apply")
    expect_equal(run.folder_entries(), ["Timer.ini"], "files beside the program")


@scenario
def icon_left_click_and_menu(context):
    original = timer_ini.build(rows=[(far_time(3), "会議", "60秒")])
    run = context.start(original)
    run.wait_docked()
    expect(run.withdrawn(), "a window is on screen or in the task bar at a start with Timer.ini")
    # A left press shows the full layout and the icon goes.
    window = show_from_icon(run)
    expect_full_layout(run, window)
    expect(window.in_task_bar, "no task-bar entry while the window is shown")
    # Cancel sends it back to the notification area.
    click_button(run, CANCEL_BUTTON)
    icon = run.wait_withdrawn_and_docked()
    # A right press opens the menu 70 left of and 10 above the pointer.
    px, py = icon.x + icon.width // 2, icon.y + icon.height // 2
    run.click(px, py, button=3)
    menu = wait_for(lambda: run.popups() and run.popups()[0], 5, "the icon's menu")
    context.note("menu: " + menu.describe())
    # Near the screen's edge the toolkit keeps the menu on the screen.
    wanted = (min(px - 70, context.desktop.width - menu.width), max(py - 10, 0))
    expect(abs(menu.x - wanted[0]) <= 2 and abs(menu.y - wanted[1]) <= 2,
           "the menu opened at %d,%d for the pointer at %d,%d, not at %d,%d" % (
               menu.x, menu.y, px, py, wanted[0], wanted[1]))
    # "表示" (first of four items) shows the window like a left press.
    run.click(menu.x + menu.width // 2, menu.y + menu.height // 8)
    window = run.wait_main_shown(height=FULL_SIZE[1])
    wait_for(lambda: not run.docked_icons(), 5, "the icon to go after 表示")
    wait_for(lambda: not run.popups(), 5, "the menu to close")
    click_button(run, CANCEL_BUTTON)
    run.wait_withdrawn_and_docked()
    # "終了" (the last of 表示, 一時停止, 設定… and 終了) ends the program at once, without a question.
    menu = open_icon_menu(run)
    run.click(menu.x + menu.width // 2, menu.y + 7 * menu.height // 8)
    expect_equal(run.wait_exit(5), 0, "exit status after 終了")
    expect_equal(run.ini(), original, "Timer.ini after 終了")
    expect_equal(run.folder_entries(), ["Timer.ini"], "files beside the program")


@scenario
def reminder_rings_and_closes(context):
    # Every reminder here lies seconds ahead of the reload that arms it, so that each rings at its
    # moment rather than late.
    first, first_moment = clock_time(7)
    second, second_moment = clock_time(17)
    original = timer_ini.build(beep=True, history=["会議の時間"], rows=[
        (first, "会議の時間です", "2秒"), (second, "電車の時間", "∞")])
    run = context.start(original)
    # The sound server comes up while the program starts: the program reaches for it only at
    # the first alarm.
    sound = context.desktop.start_sound()
    run.wait_withdrawn_and_docked()
    # The first reminder: shown at its moment, with the beep on heard at once, and closes
    # itself on its third tick.
    mark = sound.position()
    popup, shown_at = wait_popup(run, first_moment)
    expect_heard(run, sound, mark, shown_at, "the first alarm's sound")
    context.note("pop-up: " + popup.describe())
    popup_shows_alarm(run, popup)
    stays(lambda: run.shown_main() is not None, max(0, shown_at + 2.5 - time.time()),
          "the pop-up before its third tick")
    run.wait_withdrawn_and_docked(timeout=3)
    closed_after = time.time() - shown_at
    context.note("first pop-up closed itself %.2f s after it was seen" % closed_after)
    expect(closed_after < 4.5, "the pop-up closed only %.2f s after it came" % closed_after)
    # The next reminder was armed: it comes at its moment and stays until a click.
    # Its sound comes from the server's cache, where the first alarm left it.
    mark = sound.position()
    popup, shown_at = wait_popup(run, second_moment)
    expect_heard(run, sound, mark, shown_at, "the second alarm's sound")
    stays(lambda: run.shown_main() is not None, 3.5, "an ∞ pop-up without a click")
    run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
    run.wait_withdrawn_and_docked(timeout=5)
    expect_equal(run.ini(), original, "Timer.ini after two alarms")
    # From the icon, the full layout comes back.
    window = show_from_icon(run)
    expect_full_layout(run, window)


def fill_add_dialog(context, run, when, comment, seconds):
    """Types `when` into the open add dialog's time, pastes `comment` into its comment (as a
    user enters Japanese without an input method), types the display `seconds`, and clicks OK."""
    context.set_clipboard(comment)
    run.key("ctrl+a")
    run.type_text(when)
    run.key("Tab")          # the comment list
    run.key("ctrl+a", "ctrl+v")
    run.key("Tab")          # the display seconds
    run.key("ctrl+a")
    run.type_text(seconds)
    run.click_client(run.dialogs(DIALOG_TITLE)[0], *DIALOG_OK)


@scenario
def add_dialog_then_ring(context):
    run = context.start()
    run.wait_main_shown()
    click_button(run, ADD_BUTTON)
    dialog = run.wait_dialog(DIALOG_TITLE)
    context.note("dialog: " + dialog.describe())
    expect_equal(dialog.outer[2:], DIALOG_SIZE, "add dialog outer size")
    run.wait_active(dialog)
    when, moment = clock_time(20)
    comment = "歯医者の予約"
    fill_add_dialog(context, run, when, comment, "3")
    # 3 seconds is under 10: a notice with one OK, which does not stop the add.
    expect_message(context, run, TITLE, 1, "Return")
    run.wait_no_dialog(DIALOG_TITLE)
    expect(time.time() < moment - 5.5, "the scenario was too slow: Apply would come less than "
           "5 s before the reminder")
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    expected = timer_ini.build(history=["電車の時間", "終電の時間", comment],
                               rows=[(when, comment, "3秒")])
    expect_equal(run.ini(), expected, "Timer.ini after add and Apply")
    popup, shown_at = wait_popup(run, moment)
    popup_shows_alarm(run, popup)
    run.wait_withdrawn_and_docked(timeout=6)


@scenario
def close_box_and_alt_f4(context):
    run = context.start()
    window = run.wait_main_shown()
    # A valid offset: the long message, then Apply and into the notification area.
    run.click(*title_bar_button(window, CLOSE_BOX))
    expect_message(context, run, TITLE, 3, "Return")
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), timer_ini.DEFAULT_SAVE, "Timer.ini after the close box")
    # Alt+F4 with a valid offset does the same (and writes the edited offset).
    show_from_icon(run)
    set_offset_field(run, "25")
    run.wait_active(run.shown_main())
    run.key("alt+F4")
    expect_message(context, run, TITLE, 3, "Return")
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), b"25" + timer_ini.DEFAULT_SAVE[1:], "Timer.ini after Alt+F4")
    before = run.ini()
    # An invalid offset: only the offset message, and the window stays.
    show_from_icon(run)
    set_offset_field(run, "1.5")
    window = run.shown_main()
    run.click(*title_bar_button(window, CLOSE_BOX))
    expect_message(context, run, TITLE, 1, "Return")
    stays(lambda: run.shown_main() is not None and not run.dialogs(), 1.0,
          "the window on screen with no second box after a refused close")
    run.wait_active(run.shown_main())
    run.key("alt+F4")
    expect_message(context, run, TITLE, 1, "Return")
    stays(lambda: run.shown_main() is not None and not run.dialogs(), 1.0,
          "the window on screen with no second box after a refused Alt+F4")
    expect(run.running(), "the program ended on a close")
    expect_equal(run.ini(), before, "Timer.ini after refused closes")


@scenario
def minimise_with_invalid_offset(context):
    original = timer_ini.build(offset="5", rows=[(far_time(4), "", "∞")])
    run = context.start(original)
    show_from_icon(run)
    set_offset_field(run, "abc")
    window = run.shown_main()
    run.click(*title_bar_button(window, MINIMISE_BOX))
    expect_message(context, run, TITLE, 1, "Return")

    def minimised():
        w = run.main_window()
        return w is not None and not w.on_screen and w.in_task_bar
    wait_for(minimised, 5, "the window minimised to the task bar")
    expect(not run.docked_icons(), "an icon is docked after a minimise with a bad offset")
    expect_equal(run.ini(), original, "Timer.ini after the minimise")


@scenario
def minimise_with_valid_offset(context):
    original = timer_ini.build(offset="5", rows=[(far_time(4), "", "∞")])
    run = context.start(original)
    show_from_icon(run)
    set_offset_field(run, "20")
    run.click(*title_bar_button(run.shown_main(), MINIMISE_BOX))
    # No message: Apply, and into the notification area.
    run.wait_withdrawn_and_docked()
    expect(not run.dialogs(), "a box came up at the minimise box")
    expect_equal(run.ini(), b"20" + original[1:], "Timer.ini after the minimise box")


@scenario
def quit_no_then_yes(context):
    original = timer_ini.build(history=["会議"], rows=[(far_time(2), "会議", "60秒")])
    run = context.start(original)
    show_from_icon(run)
    set_offset_field(run, "30")
    click_button(run, QUIT_BUTTON)
    confirmation = run.wait_dialog(CONFIRMATION_TITLE)
    context.note("confirmation: " + confirmation.describe())
    run.answer_box(CONFIRMATION_TITLE, "Escape")   # いいえ
    expect(run.shown_main() is not None and run.running(), "いいえ did not keep the window")
    click_button(run, QUIT_BUTTON)
    run.answer_box(CONFIRMATION_TITLE, "alt+n")    # いいえ through its accelerator
    expect(run.shown_main() is not None and run.running(), "alt+N did not keep the window")
    expect_equal(run.ini(), original, "Timer.ini after いいえ")
    click_button(run, QUIT_BUTTON)
    box = run.wait_dialog(CONFIRMATION_TITLE)
    run.wait_active(box)
    run.key("Return")                              # はい, the default button
    expect_equal(run.wait_exit(5), 0, "exit status after はい")
    expect_equal(run.ini(), original, "Timer.ini after はい")
    expect_equal(run.folder_entries(), ["Timer.ini"], "files beside the program after はい")


@scenario
def apply_with_unwritable_file(context):
    original = timer_ini.build(rows=[(far_time(2), "会議", "60秒")])
    run = context.start(original)
    show_from_icon(run)
    set_offset_field(run, "15")
    run.set_immutable(True)
    click_button(run, APPLY_BUTTON)
    expect_message(context, run, TITLE, 1, "Return", icon=True)
    window = run.shown_main()
    expect(window is not None and window.outer[2:] == FULL_SIZE,
           "the window did not stay in its full layout after the failed Apply")
    expect(not run.docked_icons(), "an icon is docked after the failed Apply")
    expect_equal(run.ini(), original, "Timer.ini after the failed Apply")
    expect_equal(run.folder_entries(), ["Timer.ini"], "files beside the program")
    # The edit was kept: once the file may be written again, Apply stores it.
    run.set_immutable(False)
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), b"15" + original[1:], "Timer.ini after the second Apply")


@scenario
def two_reminders_due_at_once(context):
    when, moment = clock_time(7)
    rows = []
    for index in range(40):
        hour, minute = divmod(index * 36, 60)
        rows.append(("%d:%02d" % (hour, minute),
                     "予定%d" % index, "60秒"))
    # The two due rows close themselves; their comments tell their pop-ups apart.
    rows.append((when, "先", "2秒"))
    rows.append((when, "後の行のコメントは長い", "1秒"))
    now_key = time.localtime(moment)
    now_seconds = now_key.tm_hour * 3600 + now_key.tm_min * 60 + now_key.tm_sec

    def seconds(text):
        parts = [int(p) for p in text.split(":")] + [0]
        return parts[0] * 3600 + parts[1] * 60 + parts[2]
    # Keep the table sorted and keep the other rows away from the due moment.
    rows = [r for r in rows if r[0] == when or abs(seconds(r[0]) - now_seconds) > 120]
    rows.sort(key=lambda r: seconds(r[0]))
    original = timer_ini.build(rows=rows)
    run = context.start(original)
    sound = context.desktop.start_sound()
    run.wait_withdrawn_and_docked()
    mark = sound.position()
    popup, shown_at = wait_popup(run, moment)
    seen_position = sound.position()
    # Both rows ring, one after the other.
    inks = popups_in_turn(run, 2, comment_ink(run, popup))
    run.wait_withdrawn_and_docked(timeout=6)
    context.note("the two pop-ups of one moment came and closed within %.2f s (comment ink %r)" % (
        time.time() - shown_at, inks))
    # The beep is off: the alarm was not heard.
    expect_silent(run, sound, mark, seen_position, "the alarm's sound")
    expect_equal(run.ini(), original, "Timer.ini after the alarms")


@scenario
def alarm_while_window_open(context):
    when, moment = clock_time(8)
    original = timer_ini.build(rows=[(when, "打ち合わせ", "2秒")])
    run = context.start(original)
    show_from_icon(run)
    set_offset_field(run, "7")
    before = run.shown_main()
    run.wait_active(before)
    popup, _ = wait_popup(run, moment)
    expect_equal((popup.outer[0], popup.outer[1]), (before.outer[0], before.outer[1]),
                 "the pop-up did not stay where the open window was")
    popup_shows_alarm(run, popup)
    # The pop-up closes itself and hands back the full layout with the edit not yet applied, the
    # keyboard in the offset field where it was: a key typed now goes on from the 7.
    window = run.wait_main_shown(height=FULL_SIZE[1], timeout=6)
    expect_full_layout(run, window, "the window after the pop-up")
    expect_equal(run.ini(), original, "Timer.ini after an alarm over unapplied edits")
    keyboard_comes_back(run, window, "the full layout after the pop-up")
    run.type_text("5")
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), b"75" + original[1:], "Timer.ini after typing 5 and Apply")


@scenario
def deleted_reminder_rings_until_applied(context):
    # The reminder due in 18 s is deleted in the window and not applied: what rings is still the
    # reminder as loaded, at its moment, and only 設定反映 makes the deletion the program's.
    when, moment = clock_time(18)
    kept = (far_time(3), "帰宅", "∞")
    original = timer_ini.build(rows=[kept, (when, "会議の時間です", "2秒")])
    run = context.start(original)
    window = show_from_icon(run)
    run.click_client(window, *GRID_ROW_2)
    click_button(run, DELETE_BUTTON)
    popup, _ = wait_popup(run, moment)
    expect(not run.dialogs(), "a box came up with the deleted reminder's pop-up")
    popup_shows_alarm(run, popup)
    # Its display time over, the full layout comes back, the deletion still not applied.
    window = run.wait_main_shown(height=FULL_SIZE[1], timeout=6)
    expect_full_layout(run, window, "the window after the pop-up")
    expect(not run.dialogs(), "a box came up after the deleted reminder's pop-up")
    expect_equal(run.ini(), original, "Timer.ini after the pop-up, before 設定反映")
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), timer_ini.build(rows=[kept]), "Timer.ini after the deletion and 設定反映")


@scenario
def popup_close_box_dismisses(context):
    # openbox draws the close box even on the compact layout, which asks for none: a click on
    # it must neither end the program nor apply anything, only dismiss the pop-up.
    run, original, popup, _ = one_reminder_rings(context, "資料を印刷する", "∞")
    run.click(*title_bar_button(popup, CLOSE_BOX))
    run.wait_withdrawn_and_docked(timeout=5)
    expect(run.running(), "the program ended at the pop-up's close box")
    expect(not run.dialogs(), "a box came up at the pop-up's close box")
    expect_equal(run.ini(), original, "Timer.ini after the pop-up's close box")


@scenario
def add_dialog_rejects_then_cancel(context):
    run = context.start()
    run.wait_main_shown()
    click_button(run, ADD_BUTTON)
    dialog = run.wait_dialog(DIALOG_TITLE)
    run.wait_active(dialog)
    run.key("ctrl+a")
    run.type_text("25:00")
    run.key("Tab", "Tab", "ctrl+a")
    run.type_text("abc")
    run.click_client(dialog, *DIALOG_OK)
    # The time message, then the display-time message; the dialog stays open.
    expect_message(context, run, TITLE, 1, "Return")
    expect_message(context, run, TITLE, 1, "Return")
    stays(lambda: run.dialogs(DIALOG_TITLE) and len(run.dialogs()) == 1, 0.5,
          "the add dialog open, alone, after both messages")
    run.click_client(run.dialogs(DIALOG_TITLE)[0], *DIALOG_CANCEL)
    run.wait_no_dialog(DIALOG_TITLE)
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    # No row was added, and the two comments the dialog offered are the history now.
    expect_equal(run.ini(), timer_ini.build(history=["電車の時間", "終電の時間"]),
                 "Timer.ini after a cancelled add and Apply")


@scenario
def second_copy_brings_the_first_forward(context):
    original = timer_ini.build(rows=[(far_time(2), "会議", "60秒")])
    run = context.start(original)
    run.wait_withdrawn_and_docked()
    second = context.desktop.spawn("second Brantel", [run.program],
                                   cwd=context.desktop.runtime_dir)
    wait_for(lambda: second.poll() is not None, 10, "the second copy to exit")
    window = run.wait_main_shown(height=FULL_SIZE[1])
    expect_full_layout(run, window)
    wait_for(lambda: not run.docked_icons(), 5, "the icon to leave the notification area")
    expect_equal(second.returncode, 0, "the second copy's exit status")
    expect(run.running(), "the first copy ended at a second start")
    expect_equal(run.ini(), original, "Timer.ini after a second start")


@scenario
def tab_leaves_the_reminder_grid(context):
    rows = [(far_time(2), "一つ目", "60秒"), (far_time(3), "二つ目", "∞")]
    rows.sort(key=lambda row: [int(p) for p in row[0].split(":")])
    run = context.start(timer_ini.build(rows=rows))
    window = show_from_icon(run)
    # Backwards out of the offset field lands on 時刻追加, which Space presses.
    run.click_client(window, *OFFSET_FIELD)
    run.key("shift+Tab", "space")
    try:
        run.wait_dialog(DIALOG_TITLE, timeout=3)
    except WaitTimeout:
        raise AssertionError("Shift+Tab and Space from the offset field did not press 時刻追加")
    run.click_client(run.dialogs(DIALOG_TITLE)[0], *DIALOG_CANCEL)
    run.wait_no_dialog(DIALOG_TITLE)
    # Forwards from a grid row: 時刻削除, 時刻追加, then the offset field, which Tab selects
    # whole, so the 7 replaces the 0.
    run.click_client(window, *GRID_ROW_2)
    run.key("Tab", "Tab", "Tab")
    run.type_text("7")
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini().split(b"\r\n")[0], b"7",
                 "Timer.ini's offset after three Tabs from the grid and typing 7")
    # The dialog offered the two default comments, which count as history from then on.
    expect_equal(run.ini(), timer_ini.build(offset="7", history=["電車の時間", "終電の時間"], rows=rows),
                 "Timer.ini after Apply")


def by_time(rows):
    return sorted(rows, key=lambda row: [int(p) for p in row[0].split(":")])


@scenario
def edit_row_by_double_click(context):
    first, second, later = far_time(2), far_time(3), far_time(4)
    rows = by_time([(first, "一つ目", "60秒"), (second, "二つ目", "∞")])
    original = timer_ini.build(history=["一つ目"], rows=rows)
    run = context.start(original)
    window = show_from_icon(run)
    run.double_click_client(window, *GRID_ROW_1)
    dialog = run.wait_dialog(EDIT_DIALOG_TITLE)
    expect_equal(dialog.outer[2:], DIALOG_SIZE, "edit dialog outer size")
    run.wait_active(dialog)
    # The time field has the keyboard and the row's time: a later one replaces it, and a new
    # comment the old one; the seconds stay as the row had them.
    run.key("ctrl+a")
    run.type_text(later)
    run.key("Tab")
    context.set_clipboard("三つ目")
    run.key("ctrl+a", "ctrl+v")
    run.click_client(run.dialogs(EDIT_DIALOG_TITLE)[0], *DIALOG_OK)
    run.wait_no_dialog(EDIT_DIALOG_TITLE)
    expect_equal(run.ini(), original, "Timer.ini before Apply")
    edited = [row for row in rows if row[0] != rows[0][0]] + [(later, "三つ目", rows[0][2])]
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), timer_ini.build(history=["一つ目", "三つ目"], rows=by_time(edited)),
                 "Timer.ini after the edit and Apply")


def open_icon_menu(run):
    run.click_center(run.wait_docked(), button=3)
    return wait_for(lambda: run.popups() and run.popups()[0], 5, "the icon's menu")


@scenario
def pause_across_a_reminder_then_resume(context):
    quiet, quiet_moment = clock_time(8)
    after, after_moment = clock_time(22)
    original = timer_ini.build(rows=[(quiet, "静かに", "2秒"), (after, "再開後", "2秒")])
    run = context.start(original)
    run.wait_withdrawn_and_docked()
    # 一時停止 (the second of four items) opens its choices; 30分 is the first of three.
    menu = open_icon_menu(run)
    run.click(menu.x + menu.width // 2, menu.y + 3 * menu.height // 8)
    choices = wait_for(lambda: [p for p in run.popups() if p.id != menu.id], 5, "the pause's choices")[0]
    context.note("pause choices: " + choices.describe())
    run.click(choices.x + choices.width // 2, choices.y + choices.height // 6)
    wait_for(lambda: not run.popups(), 5, "the menus to close")
    # The reminder inside the pause: no pop-up at its moment, nor after.
    expect(time.time() < quiet_moment - 1, "the scenario was too slow: the pause came after the reminder")
    stays(lambda: run.shown_main() is None, quiet_moment + 3 - time.time(), "no pop-up inside the pause")
    expect(run.docked_icons(), "the icon left the notification area during the pause")
    # 再開 now stands where 一時停止 stood; after it, the next reminder rings at its moment.
    menu = open_icon_menu(run)
    run.click(menu.x + menu.width // 2, menu.y + 3 * menu.height // 8)
    wait_for(lambda: not run.popups(), 5, "the menu to close")
    popup, shown_at = wait_popup(run, after_moment)
    popup_shows_alarm(run, popup)
    run.wait_withdrawn_and_docked(timeout=6)
    expect_equal(run.ini(), original, "Timer.ini after a pause")


@scenario
def snooze_from_the_popup_menu(context):
    # The build's program whose snooze minute lasts a second: 5分後に再通知 brings the same reminder
    # back five seconds on, as its own pop-up.
    expect(context.short_snooze is not None, "no short-snooze program given (--short-snooze PROGRAM)")
    run, original, popup, shown_at = one_reminder_rings(context, "後で確認する", "10秒",
                                                        binary=context.short_snooze)
    popup_shows_alarm(run, popup)
    texts = [region_pixels(run, popup, region) for region in (REMINDER_TIME_LABEL, COMMENT_MEMO)]
    # A right click opens the pop-up's own menu, and leaves the pop-up up.
    run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12, button=3)
    menu = wait_for(lambda: run.popups() and run.popups()[0], 5, "the pop-up's menu")
    context.note("snooze menu: " + menu.describe())
    expect(run.shown_main() is not None, "the pop-up went at a right click")
    # 5分後に再通知, the first of three: the pop-up closes and Brantel withdraws.
    snoozed_at = time.time()
    run.click(menu.x + menu.width // 2, menu.y + menu.height // 6)
    run.wait_withdrawn_and_docked(timeout=5)
    expect(time.time() < shown_at + 9, "the scenario was too slow: the display time was nearly over")
    popup, _ = wait_popup(run, snoozed_at + 5)
    # The same reminder: its time and comment as the first pop-up showed them.
    expect_equal([region_pixels(run, popup, region) for region in (REMINDER_TIME_LABEL, COMMENT_MEMO)],
                 texts, "the snoozed pop-up's time and comment, against the first pop-up's")
    run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
    run.wait_withdrawn_and_docked(timeout=5)
    # Once only.
    stays(lambda: run.shown_main() is None, 7, "no pop-up after the snoozed one")
    expect_equal(run.ini(), original, "Timer.ini after a snooze")


def popup_up(run):
    w = run.shown_main()
    return w is not None and "ABOVE" in w.net_state


def comment_ink(run, popup):
    return dark_pixels(region_pixels(run, popup, COMMENT_MEMO))


def popups_in_turn(run, count, first_ink, timeout=8):
    """After a pop-up whose comment shows `first_ink` dark pixels, waits for `count` - 1 more,
    each showing another comment than the one before it (whether the window left the screen in
    between or not); returns the comment ink of each, the first included. The comments are told
    apart by their length, read twice alike so that a pop-up caught half painted does not count."""
    inks = [first_ink]
    while len(inks) < count:
        last = {"ink": None}

        def next_one():
            w = run.shown_main()
            if w is None or "ABOVE" not in w.net_state:
                last["ink"] = None
                return None
            try:
                ink = comment_ink(run, w)
            except xerror.XError:
                return None
            steady = ink == last["ink"]
            last["ink"] = ink
            return ink if steady and ink > 40 and abs(ink - inks[-1]) > 40 else None
        inks.append(wait_for(next_one, timeout, "pop-up %d of %d, with another comment than "
                             "the one before it" % (len(inks) + 1, count), interval=0.05))
    return inks


class ActiveWindowWatch:
    """Records every value _NET_ACTIVE_WINDOW takes, as the window manager changes it, from a
    connection and a thread of its own."""

    def __init__(self, display_name):
        self.seen = []
        self._stop = threading.Event()
        self._ready = threading.Event()
        self._thread = threading.Thread(target=self._watch, args=(display_name,), daemon=True)
        self._thread.start()
        self._ready.wait(5)

    def _watch(self, display_name):
        x = xdisplay.Display(display_name)
        state = XState(x)
        atom = state.atom["_NET_ACTIVE_WINDOW"]
        state.root.change_attributes(event_mask=X.PropertyChangeMask)
        x.sync()
        self.seen.append(state.active_window())
        self._ready.set()
        try:
            while not self._stop.is_set():
                if not x.pending_events():
                    time.sleep(0.005)
                    continue
                event = x.next_event()
                if event.type == X.PropertyNotify and event.atom == atom:
                    active = state.active_window()
                    if active != self.seen[-1]:
                        self.seen.append(active)
        finally:
            x.close()

    def stop(self):
        self._stop.set()
        self._thread.join(5)
        return self.seen


TYPING_FIELD_TITLE = "typing field"
# 36 keys, typed 80 ms apart.
TYPED = "abcdefghijklmnopqrstuvwxyz0123456789"


class TypingField:
    """Another program to type into (typing_field.py), away from where the pop-up comes."""

    def __init__(self, context, x=640, y=520):
        self.output = os.path.join(context.desktop.runtime_dir, "typed.txt")
        here = os.path.dirname(os.path.abspath(__file__))
        context.desktop.spawn("typing field", [
            "/usr/bin/python3", "-B", os.path.join(here, "typing_field.py"), self.output,
            str(x), str(y)])
        state = XState(context.desktop.x)
        self.window = wait_for(lambda: state.client_titled(TYPING_FIELD_TITLE), 10,
                               "the typing field's window")

    def text(self):
        try:
            with open(self.output, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return ""


def keyboard_comes_back(run, window, what):
    """The window manager makes `window` active again by itself (nothing here asks for it)."""
    wait_for(lambda: run.x.active_window() == window.id, 3, what + " to have the keyboard again")


def uncovered_point(popup, covering):
    """A point of the pop-up's panel, in screen pixels, that none of the `covering` windows
    (their frames included) lies over."""
    for cy in range(12, PANEL_HEIGHT - 8, 10):
        for cx in range(12, popup.width - 12, 10):
            x, y = popup.x + cx, popup.y + cy
            if not any(ox <= x < ox + ow and oy <= y < oy + oh
                       for ox, oy, ow, oh in (w.outer for w in covering)):
                return x, y
    raise AssertionError("the pop-up is covered whole by %s" % [w.describe() for w in covering])


@scenario
def typing_elsewhere_across_a_popup(context):
    when, moment = clock_time(8)
    original = timer_ini.build(rows=[(when, "会議", "∞")])
    run = context.start(original)
    run.wait_withdrawn_and_docked()
    field = TypingField(context)
    run.click_client(field.window, 40, 24)
    run.wait_active(field.window)
    watch = ActiveWindowWatch(context.desktop.display_name)
    try:
        # The reminder's moment falls in the middle of the typing.
        time.sleep(max(0.0, moment - 1.4 - time.time()))
        typing_from = time.time()
        typing = context.desktop.spawn("xdotool type", [
            "xdotool", "type", "--delay", "80", "--", TYPED])
        popup, shown_at = wait_popup(run, moment)
        wait_for(lambda: typing.poll() is not None, 10, "xdotool to finish typing")
        typing_to = time.time()
        expect(typing_from < shown_at < typing_to,
               "the pop-up did not come while the keys were typed")
        try:
            wait_for(lambda: field.text() == TYPED, 2, "every key typed to reach the field")
        finally:
            arrived = len(os.path.commonprefix([field.text(), TYPED]))
            run.notes.append("keys that reached the other program across the pop-up: %d of %d "
                             "(the field holds %r)" % (arrived, len(TYPED), field.text()))
        expect_equal(run.x.active_window(), field.window.id, "the active window with the pop-up up")
        stack = run.x.stacking()
        expect(popup.id in stack and field.window.id in stack
               and stack.index(popup.id) > stack.index(field.window.id),
               "the pop-up is not stacked above the window that has the keyboard")
        # A click dismisses it, and the keyboard is still where it was.
        run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
        run.wait_withdrawn_and_docked(timeout=5)
        run.desktop.run(["xdotool", "type", "--delay", "20", "--", "!"])
        wait_for(lambda: field.text() == TYPED + "!", 2, "a key typed after the click to arrive")
    finally:
        seen = watch.stop()
    expect_equal(seen, [field.window.id],
                 "the active windows from before the typing until after the click")
    expect_equal(run.ini(), original, "Timer.ini after the pop-up")


@scenario
def stopped_across_two_reminders(context):
    first, first_moment = clock_time(8)
    second, second_moment = clock_time(10)
    original = timer_ini.build(rows=[(first, "一", "1秒"), (second, "一二三四五六七八九十", "1秒")])
    run = context.start(original)
    run.wait_withdrawn_and_docked()
    # As a machine that sleeps: the program runs nothing across both moments.
    os.kill(run.pid, signal.SIGSTOP)
    try:
        time.sleep(max(0.0, second_moment + 1.5 - time.time()))
    finally:
        os.kill(run.pid, signal.SIGCONT)
    woke = time.time()
    popup, shown_at = wait_popup(run, woke)
    inks = popups_in_turn(run, 2, comment_ink(run, popup))
    run.wait_withdrawn_and_docked(timeout=6)
    run.notes.append("pop-ups seen after waking: %d, the first %.0f ms after SIGCONT, comment "
                     "ink %r" % (len(inks), (shown_at - woke) * 1000, inks))
    expect(inks[0] < inks[1], "the later reminder rang first (comment ink %r)" % inks)
    expect_equal(run.ini(), original, "Timer.ini after the late reminders")


@scenario
def reminder_right_after_a_short_popup(context):
    first, first_moment = clock_time(8)
    second, second_moment = clock_time(12)
    original = timer_ini.build(rows=[(first, "会議", "1秒"), (second, "電車", "1秒")])
    run = context.start(original)
    run.wait_withdrawn_and_docked()
    wait_popup(run, first_moment)
    run.wait_withdrawn_and_docked(timeout=5)
    expect(time.time() < second_moment - 0.5,
           "the first pop-up closed itself too late for the scenario")
    # Due less than 5 s after the first pop-up closed itself: it rings at its moment, not before.
    wait_popup(run, second_moment)
    run.wait_withdrawn_and_docked(timeout=5)
    expect_equal(run.ini(), original, "Timer.ini after two short pop-ups")


@scenario
def popup_left_open_across_two_moments(context):
    first, first_moment = clock_time(8)
    second, second_moment = clock_time(10)
    third, third_moment = clock_time(12)
    original = timer_ini.build(rows=[
        (first, "一", "∞"), (second, "一二三四", "2秒"), (third, "一二三四五六七八九十", "2秒")])
    run = context.start(original)
    run.wait_withdrawn_and_docked()
    popup, _ = wait_popup(run, first_moment)
    first_ink = comment_ink(run, popup)
    # The user comes back after both later moments; until then the first pop-up stays.
    stays(lambda: popup_up(run) and comment_ink(run, run.shown_main()) == first_ink,
          max(0.0, third_moment + 1.5 - time.time()), "the first pop-up, until it is clicked")
    run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
    clicked = time.time()
    inks = popups_in_turn(run, 3, first_ink)
    run.wait_withdrawn_and_docked(timeout=6)
    run.notes.append("after the click: %d more pop-ups within %.1f s, comment ink %r" % (
        len(inks) - 1, time.time() - clicked, inks))
    expect(inks[1] < inks[2], "the later reminder rang first (comment ink %r)" % inks)
    expect_equal(run.ini(), original, "Timer.ini after the late reminders")


@scenario
def alarm_over_the_add_dialog(context):
    when, moment = clock_time(11)
    rows = [(when, "打ち合わせ", "∞")]
    original = timer_ini.build(rows=rows)
    run = context.start(original)
    show_from_icon(run)
    set_offset_field(run, "7")
    click_button(run, ADD_BUTTON)
    dialog = run.wait_dialog(DIALOG_TITLE)
    run.wait_active(dialog)
    expect(time.time() < moment - 0.5, "the scenario was too slow: the add dialog opened only "
           "after the reminder's moment")
    # The dialog is modal over the main window: the pop-up comes in a window of its own, always on
    # top, where the main window shows it.
    def popup_window():
        found = [w for w in run.windows() if w.on_screen and "ABOVE" in w.net_state]
        return found and found[0]
    popup = wait_for(popup_window, max(0.0, moment - time.time()) + 3,
                     "the pop-up (a window of the program always on top)")
    seen_at = time.time()
    expect(seen_at >= moment, "the pop-up came %.3f s before the reminder's moment" % (
        moment - seen_at))
    run.notes.append("pop-up over the add dialog seen %.0f ms after the reminder's moment" % (
        (seen_at - moment) * 1000))
    expect_equal(popup.title, TITLE, "the pop-up's title")
    popup_shows_alarm(run, popup)
    main = run.shown_main()
    expect(main is not None and main.outer[3] == FULL_SIZE[1],
           "the full layout left the screen as the pop-up came over the add dialog")
    expect_equal(popup.outer[:2], main.outer[:2], "where the pop-up over the add dialog stands")
    dialogs = run.dialogs(DIALOG_TITLE)
    expect(dialogs, "the add dialog went away as the pop-up came")
    expect_equal(run.x.active_window(), dialogs[0].id,
                 "the active window with the pop-up over the add dialog")
    # The pop-up says a click closes it, and so it does, with the dialog still open.
    run.click(*uncovered_point(popup, dialogs))
    wait_for(lambda: not popup_window(), 5, "the pop-up to go at the click")
    window = run.wait_main_shown(height=FULL_SIZE[1], timeout=5)
    expect_full_layout(run, window, "the window after the pop-up")
    dialogs = run.dialogs(DIALOG_TITLE)
    expect(dialogs, "the add dialog did not come back with the full layout")
    keyboard_comes_back(run, dialogs[0], "the add dialog after the pop-up")
    run.click_client(dialogs[0], *DIALOG_CANCEL)
    run.wait_no_dialog(DIALOG_TITLE)
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    # The dialog's two default comments count as history from its Cancel on.
    expect_equal(run.ini(), timer_ini.build(offset="7", history=["電車の時間", "終電の時間"],
                                            rows=rows),
                 "Timer.ini after the pop-up, キャンセル and 設定反映")


@scenario
def keys_do_not_reach_under_the_popup(context):
    first, first_moment = clock_time(9)
    second, second_moment = clock_time(27)
    original = timer_ini.build(rows=[(first, "会議", "∞"), (second, "電車", "∞")])
    run = context.start(original)
    show_from_icon(run)
    # 終了 keeps the focus after いいえ.
    click_button(run, QUIT_BUTTON)
    run.answer_box(CONFIRMATION_TITLE, "Escape")
    popup, _ = wait_popup(run, first_moment)
    run.wait_active(popup)
    # Someone typing when the pop-up comes must neither press the hidden 終了 nor dismiss the
    # reminder unseen.
    for key in ("space", "Return"):
        run.key(key)
        stays(lambda: popup_up(run) and not run.dialogs(), 1.0,
              "the pop-up up, with no box, after %s" % key)
    # Escape dismisses it like a click; the pop-up came over the full layout, which comes back.
    run.key("Escape")
    run.wait_main_shown(timeout=5, height=FULL_SIZE[1])
    expect(run.running() and not run.dialogs(), "Escape on the pop-up did more than dismiss it")
    # With the focus left on キャンセル, Space must not press it under the pop-up.
    expect(time.time() < second_moment - 1, "the scenario was too slow: Cancel would come after "
           "the second reminder")
    click_button(run, CANCEL_BUTTON)
    run.wait_withdrawn_and_docked()
    # Withdrawn, the program had not the keyboard, and the pop-up does not take it.
    popup, _ = wait_popup(run, second_moment)
    expect(run.x.active_window() != popup.id, "the pop-up took the keyboard, which it never had")
    run.key("space")
    stays(lambda: popup_up(run) and not run.dialogs(), 1.0,
          "the pop-up up after Space with the focus on キャンセル")
    run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
    run.wait_withdrawn_and_docked(timeout=5)
    expect_equal(run.ini(), original, "Timer.ini after the two pop-ups")


@scenario
def second_start_ends_the_popup(context):
    run, original, _, shown_at = one_reminder_rings(context, "会議", "3秒")
    second = context.desktop.spawn("second Brantel", [run.program],
                                   cwd=context.desktop.runtime_dir)
    wait_for(lambda: second.poll() is not None, 10, "the second copy to exit")
    run.wait_main_shown(height=FULL_SIZE[1])
    set_offset_field(run, "42")
    # The pop-up's 3 s are over: nothing may withdraw the full layout or undo the edit.
    stays(lambda: (run.shown_main() is not None
                   and run.shown_main().outer[3] == FULL_SIZE[1]),
          max(0.0, shown_at + 5 - time.time()),
          "the full layout on screen past the pop-up's display time")
    expect_full_layout(run, run.shown_main(), "the window past the pop-up's display time")
    # Its close box applies (the long message, then into the notification area), and what was
    # typed is stored.
    run.click(*title_bar_button(run.shown_main(), CLOSE_BOX))
    expect_message(context, run, TITLE, 3, "Return")
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), b"42" + original[1:], "Timer.ini after the close box")


def dialog_closes(run, what):
    try:
        run.wait_no_dialog(DIALOG_TITLE, timeout=3)
    except WaitTimeout:
        raise AssertionError(what + " did not close the dialog")


@scenario
def enter_presses_focused_dialog_button(context):
    run = context.start()
    run.wait_main_shown()
    # The focus on キャンセル (time, comment, seconds, OK, キャンセル): Enter closes, adds nothing.
    click_button(run, ADD_BUTTON)
    run.wait_active(run.wait_dialog(DIALOG_TITLE))
    run.key("Tab", "Tab", "Tab", "Tab", "Return")
    dialog_closes(run, "Enter on the add dialog's キャンセル")
    # The focus on OK: Enter adds the row of the defaults, 12:00 for 60 s.
    click_button(run, ADD_BUTTON)
    run.wait_active(run.wait_dialog(DIALOG_TITLE))
    run.key("Tab", "Tab", "Tab", "Return")
    dialog_closes(run, "Enter on the add dialog's OK")
    expect(not run.dialogs(), "a box came up at Enter on OK with the dialog's defaults")
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), timer_ini.build(history=["電車の時間", "終電の時間"],
                                            rows=[("12:00", "", "60秒")]),
                 "Timer.ini after Enter on キャンセル, Enter on OK and Apply")


def expect_no_jump(context, run, recorder, wanted_outer, what):
    """The frame around the program's window has its final size when it is first mapped and
    keeps it for a second; a change is recorded as a problem, so that the scenario goes on."""
    def first_map():
        history = recorder.frame_history(run.pid, TITLE)
        maps = [i for i, record in enumerate(history) if record[1] == "map"]
        return maps and history[maps[0]]
    mapped_at, _, frame = wait_for(first_map, 10, what + " mapped")[:3]
    stays(run.running, max(0.0, mapped_at + 1.0 - time.monotonic()),
          "the program running through the second after the map")
    history = recorder.frame_history(run.pid, TITLE)
    start = history.index(first_map())
    sizes = [(kind, w, h) for t, kind, f, w, h, _ in history[start:]
             if f == frame and t <= mapped_at + 1.0]
    context.note("%s: the frame from its map on (event, width, height): %r" % (what, sizes))
    changes = list(dict.fromkeys(s[1:] for s in sizes if s[1:] != sizes[0][1:]))
    if changes:
        run.problems.append("%s was mapped at outer %dx%d and then resized to %s" % (
            what, sizes[0][1], sizes[0][2], ", ".join("%dx%d" % size for size in changes)))
    if sizes[0][1:] != wanted_outer:
        run.problems.append("%s was mapped at outer %dx%d, not %dx%d" % (
            (what,) + sizes[0][1:] + wanted_outer))


@scenario
def first_showing_does_not_jump(context):
    recorder = FrameRecorder(context.desktop.display_name).start()
    try:
        # The first start, without Timer.ini, shows the full layout.
        run = context.start()
        expect_no_jump(context, run, recorder, FULL_SIZE, "the main window's first showing")
        expect_full_layout(run, run.wait_main_shown())
        context.desktop.end_process(run.process)
        # A start into the notification area shows the window first as the pop-up.
        run = one_reminder_rings(context, "会議", "∞")[0]
        expect_no_jump(context, run, recorder, (FULL_SIZE[0], COMPACT_HEIGHT),
                       "the first pop-up")
    finally:
        recorder.stop()


# The full layout's buttons in its client area: x, y, width, height at 96 dpi.
FULL_LAYOUT_BUTTONS = {
    "時刻追加": (96, 96, 73, 23),
    "時刻削除": (200, 96, 73, 25),
    "設定反映": (10, 376, 89, 25),
    "キャンセル": (122, 376, 89, 25),
    "終了": (234, 376, 89, 25),
}


@scenario_on(width=1280, height=1024, panel_edge="bottom", panel_reserves_space=True)
def whole_window_at_scale_2(context):
    """At twice the scale the logical screen is 640 x 512, less the panel: the full layout
    (686 x 888 pixels here) no longer fits at its usual place and comes up higher, whole."""
    scale = 2
    area = context.desktop.work_area()
    run = context.start(extra_env={"QT_SCALE_FACTOR": str(scale)})
    window = run.wait_main_shown()
    run.notes.append("scale %d, work area %r of %dx%d: outer %r, client %dx%d+%d+%d" % (
        scale, area, context.desktop.width, context.desktop.height, window.outer,
        window.width, window.height, window.x, window.y))
    ax, ay, aw, ah = area
    ox, oy, ow, oh = window.outer
    # The window manager draws its frame in the server's pixels, which Qt counts in halves here:
    # the outer size comes out a pixel or two short of twice the layout's.
    near = 2
    expect(all(0 <= wanted - seen <= near for seen, wanted in zip(
        (ow, oh), (FULL_SIZE[0] * scale, FULL_SIZE[1] * scale))),
        "outer size at scale %d: %r" % (scale, (ow, oh)))
    expect(ax <= ox and ay <= oy and ox + ow <= ax + aw and oy + oh <= ay + ah,
           "the window %r is not whole inside the work area %r" % (window.outer, area))
    # Moved up only as far as it must: its left edge stays, its bottom edge meets the panel.
    expect(abs(ox - WINDOW_POSITION[0] * scale) <= near and ay + ah - (oy + oh) <= near,
           "the window %r moved further than it must into the work area %r" % (window.outer, area))
    for text, (x, y, w, h) in FULL_LAYOUT_BUTTONS.items():
        left, top = window.x + x * scale, window.y + y * scale
        right, bottom = left + w * scale, top + h * scale
        expect(ax <= left and ay <= top and right <= ax + aw and bottom <= ay + ah,
               "the button %s lies at %d,%d-%d,%d, outside the work area %r" % (
                   text, left, top, right, bottom, area))
    run.click_client(window, APPLY_BUTTON[0] * scale, APPLY_BUTTON[1] * scale)
    run.wait_withdrawn_and_docked()
    expect_equal(run.ini(), timer_ini.DEFAULT_SAVE, "Timer.ini after Apply at scale %d" % scale)


# Two monitors side by side; Qt sees each as a screen of its own.
TWO_MONITORS = [(1280, 800), (1280, 800)]
# The program's own settings file beside Timer.ini as the settings dialog writes it with
# "マウスのある画面" chosen for the pop-up.
OPTIONS_FILE = "brantel.conf"
POPUP_UNDER_POINTER = b"brantel.conf 1\npopup-screen=pointer\n"


def move_pointer(desktop, x, y):
    desktop.run(["xdotool", "mousemove", str(x), str(y)])
    root = desktop.x.screen().root

    def arrived():
        pointer = root.query_pointer()
        return (pointer.root_x, pointer.root_y) == (x, y)
    wait_for(arrived, 5, "the pointer to reach %d,%d" % (x, y))


def wait_popup_at(run, moment, place):
    """Waits for the pop-up, always on top, its frame at `place` with the compact size."""
    wanted = tuple(place) + (FULL_SIZE[0], COMPACT_HEIGHT)
    seen = []

    def placed():
        w = run.shown_main()
        if w is None or "ABOVE" not in w.net_state:
            return None
        seen[:] = [w.outer]
        return w if w.outer == wanted else None
    try:
        popup = wait_for(placed, max(0, moment - time.time()) + 3, "the pop-up at %r" % (place,))
    except WaitTimeout:
        raise AssertionError("the pop-up: saw %r, wanted %r" % (seen[0] if seen else None, wanted))
    expect(time.time() >= moment, "the pop-up came before the reminder's moment")
    return popup


@scenario_on(monitors=TWO_MONITORS)
def popup_on_the_monitor_under_the_pointer(context):
    """With "マウスのある画面" chosen, the pop-up comes on the monitor under the pointer, at its
    usual place from that monitor's top left corner, though the window stood on the other; with
    the pointer on the first monitor, where it always came."""
    left_width = TWO_MONITORS[0][0]
    # No Timer.ini: the full layout comes up at once, on the first monitor under the pointer.
    move_pointer(context.desktop, left_width // 2, 400)
    run = context.start(files={OPTIONS_FILE: POPUP_UNDER_POINTER})
    options = os.path.join(run.folder, OPTIONS_FILE)
    window = run.wait_main_shown()
    expect_equal(window.outer[:2], WINDOW_POSITION, "the full layout's place")
    # The reminders come with the reload of キャンセル, which withdraws the window from there.
    first, first_moment = clock_time(7)
    second, second_moment = clock_time(17)
    original = timer_ini.build(rows=[(first, "右の画面", "∞"), (second, "左の画面", "∞")])
    with open(run.ini_path, "wb") as f:
        f.write(original)
    run.click_client(window, *CANCEL_BUTTON)
    run.wait_withdrawn_and_docked()
    move_pointer(context.desktop, left_width + 640, 400)
    popup = wait_popup_at(run, first_moment, (left_width + WINDOW_POSITION[0], WINDOW_POSITION[1]))
    run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
    run.wait_withdrawn_and_docked(timeout=5)
    move_pointer(context.desktop, left_width // 2, 400)
    popup = wait_popup_at(run, second_moment, WINDOW_POSITION)
    run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
    run.wait_withdrawn_and_docked(timeout=5)
    expect_equal(run.ini(), original, "Timer.ini after the two pop-ups")
    with open(options, "rb") as f:
        expect_equal(f.read(), POPUP_UNDER_POINTER, OPTIONS_FILE + " after the two pop-ups")
