"""One run of Brantel in a fresh folder of its own, and what a user sees of it on the desktop."""

import glob
import os
import shutil
import subprocess
import tempfile
import time
import traceback

from desktop import end_with_parent
from wait import wait_for
from xstate import XState

TITLE = "Brantel"
# Where Debian's faketime package puts its library, under the machine's multiarch folder.
FAKETIME_LIBRARY = next(iter(sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))), "libfaketime.so.1")
CONFIRMATION_TITLE = "確認"


class Brantel:
    def __init__(self, desktop, binary, ini=None, extra_env=None, fake_start=None, files=None):
        """A run of `binary` in a folder of its own, with `ini` (bytes) as its Timer.ini and
        `files` (name: bytes) beside it, as the program's own files; started by start()."""
        self.desktop = desktop
        self.extra_env = dict(extra_env or {})
        # A run at a chosen date: Debian's libfaketime (package faketime) starts the program's
        # wall clock at `fake_start` ("2027-01-09 08:59:50", local) and lets it run on from there,
        # timerfd deadlines included. It is preloaded here rather than through the faketime
        # command, which would stand between the suite and the program's pid. The monotonic clock
        # stays real, as Qt's timers want it.
        self.fake_start = fake_start
        if fake_start is not None:
            self.extra_env.update({
                "LD_PRELOAD": FAKETIME_LIBRARY,
                "FAKETIME": "@" + fake_start,
                "FAKETIME_DONT_FAKE_MONOTONIC": "1",
            })
            if "ASAN_OPTIONS" in desktop.env:
                # The sanitizers' run-time must otherwise come first among the libraries.
                self.extra_env["ASAN_OPTIONS"] = desktop.env["ASAN_OPTIONS"] + ":verify_asan_link_order=0"
        self.started_at = None
        self.binary = binary
        self.folder = tempfile.mkdtemp(prefix="brantel-e2e-")
        self.program = os.path.join(self.folder, "Brantel")
        shutil.copy2(binary, self.program)
        # The sound module goes with the program, as the install puts it beside it.
        module = os.path.join(os.path.dirname(binary), "brantel-sound.so")
        if os.path.exists(module):
            shutil.copy2(module, os.path.join(self.folder, "brantel-sound.so"))
        self.ini_path = os.path.join(self.folder, "Timer.ini")
        if ini is not None:
            with open(self.ini_path, "wb") as f:
                f.write(ini)
        for name, data in (files or {}).items():
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(data)
        if desktop.account is not None:
            # The program's folder is the account's, as an installed copy is its user's.
            desktop.account.give(self.folder)
        self.process = None
        self.log_path = os.path.join(self.folder, "output.log")
        self.x = XState(desktop.x)
        self.immutable = False
        self.notes = []  # what the scenario measured, for the report
        # Checks that failed without stopping the scenario (a wrong size does not keep the
        # following steps from telling more); any of them fails the scenario at its end.
        self.problems = []

    # ---- life --------------------------------------------------------------------------------

    def start(self):
        # Started from another folder, so that Timer.ini must be found beside the program file
        # and not in the working directory.
        log = open(self.log_path, "wb")
        # With a fake start, the program's clock shows `fake_start` at about this moment.
        self.started_at = time.time()
        self.process = subprocess.Popen(
            [self.program], cwd=self.desktop.runtime_dir, env=dict(self.desktop.env, **self.extra_env),
            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            start_new_session=True, preexec_fn=end_with_parent, **self.desktop.as_account())
        log.close()
        self.desktop.processes.append(("Brantel", self.process))
        return self

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=10):
        wait_for(lambda: not self.running(), timeout, "Brantel to exit")
        return self.process.returncode

    def stop(self):
        if self.process is not None:
            self.desktop.end_process(self.process)
        if self.immutable:
            self.set_immutable(False)
        shutil.rmtree(self.folder, ignore_errors=True)

    def log(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode("utf-8", errors="replace")
        except OSError:
            return ""

    # ---- Timer.ini -----------------------------------------------------------------------------

    def ini(self):
        """The bytes of Timer.ini, or None when there is no such file."""
        try:
            with open(self.ini_path, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def day_rules(self):
        """The rules of DayRules.txt beside Timer.ini, one a line after its version line: the row
        it names, the row's place among its twins and the set of the rule's words (what follows
        " # " is only for the eye); None when there is no such file."""
        try:
            with open(os.path.join(self.folder, "DayRules.txt"), encoding="utf-8") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return None
        rules = []
        for line in lines[1:]:
            words = line.split(" # ")[0].split(" ")
            rules.append((words[0], words[1], set(words[2:])))
        return rules

    def ini_state(self):
        """What can be seen of Timer.ini without reading it: present or not, and when it changed."""
        try:
            status = os.stat(self.ini_path)
            return (status.st_ino, status.st_mtime_ns, status.st_size)
        except FileNotFoundError:
            return None

    def set_immutable(self, on):
        # Root ignores permission bits, so an unwritable Timer.ini needs the immutable flag;
        # stop() always takes it off again.
        subprocess.run(["chattr", "+i" if on else "-i", self.ini_path], check=True)
        self.immutable = on

    def folder_entries(self):
        """What lies beside the program besides itself; the lock that keeps a second copy from
        running counts only once the program has ended, when it must be gone."""
        ignored = {"Brantel", "brantel-sound.so", "output.log"}
        if self.running():
            ignored.add("Timer.ini.lock")
        return sorted(e for e in os.listdir(self.folder) if e not in ignored)

    # ---- windows -------------------------------------------------------------------------------

    def windows(self):
        return self.x.windows(self.pid)

    def top_levels(self):
        # Qt's own helper windows (the client leader, the selection owner) carry no WM_CLASS.
        return [w for w in self.windows()
                if w.wm_class and not w.docked and not w.override_redirect]

    def main_window(self):
        """The main window: the one normal top-level titled "Brantel" (message boxes are
        dialogs and name it as transient-for). None when Qt has no native window for it."""
        candidates = [w for w in self.top_levels()
                      if w.title == TITLE and w.window_type in ("NORMAL", "-")
                      and not w.transient_for]
        if len(candidates) > 1:
            # A hidden leftover and the shown window: the shown one is the one the user sees.
            shown = [w for w in candidates if w.viewable]
            candidates = shown or candidates
        return candidates[0] if candidates else None

    def dialogs(self, title=None):
        return [w for w in self.top_levels()
                if w.viewable and w.window_type == "DIALOG"
                and (title is None or w.title == title)]

    def popups(self):
        return [w for w in self.windows() if w.override_redirect and w.viewable and not w.docked]

    def docked_icons(self):
        return [w for w in self.windows() if w.docked and w.viewable and w.width > 1]

    def shown_main(self):
        w = self.main_window()
        return w if w is not None and w.on_screen else None

    def withdrawn(self):
        """No window on screen, no task-bar entry."""
        w = self.main_window()
        return w is None or (not w.on_screen and not w.in_task_bar)

    # ---- compound waits ------------------------------------------------------------------------

    def wait_main_shown(self, timeout=10, height=None):
        def shown():
            w = self.shown_main()
            if w is None:
                return None
            if height is not None and w.outer[3] != height:
                return None
            return w
        return wait_for(shown, timeout, "the main window on screen" +
                        ("" if height is None else " with outer height %d" % height))

    def settled_icon(self):
        """The docked icon once trayer has finished making room for it: trayer first maps it
        into a panel a few pixels wide and then grows and moves the panel, so a click is aimed
        only at an icon that lies on the screen and has not moved since the last look."""
        icons = self.docked_icons()
        if not icons:
            self._last_icon_place = None
            return None
        icon = icons[0]
        place = (icon.x, icon.y, icon.width, icon.height)
        settled = (place == getattr(self, "_last_icon_place", None)
                   and icon.x >= 0 and icon.x + icon.width <= self.desktop.width)
        self._last_icon_place = place
        return icon if settled else None

    def wait_docked(self, timeout=10):
        return wait_for(self.settled_icon, timeout,
                        "Brantel's icon docked in the notification area", interval=0.05)

    def wait_withdrawn_and_docked(self, timeout=10):
        def both():
            icon = self.settled_icon()
            return icon if icon is not None and self.withdrawn() else None
        return wait_for(both, timeout, "the window withdrawn and the icon docked",
                        interval=0.05)

    def wait_dialog(self, title, timeout=10):
        return wait_for(lambda: self.dialogs(title) and self.dialogs(title)[0], timeout,
                        "a dialog titled %r" % title)

    def wait_no_dialog(self, title=None, timeout=10):
        wait_for(lambda: not self.dialogs(title), timeout,
                 "no dialog" + ("" if title is None else " titled %r" % title))

    def wait_active(self, window, timeout=5):
        """Keys go to the focused window: wait until the window manager has made it active."""
        def active():
            if self.x.active_window() == window.id:
                return True
            self.desktop.run(["xdotool", "windowactivate", str(window.id)], check=False)
            return False
        wait_for(active, timeout, "window 0x%x to become active" % window.id, interval=0.1)

    # ---- input ---------------------------------------------------------------------------------

    def click(self, x, y, button=1, repeat=1):
        # Not "mousemove --sync": it waits for a motion event, and there is none when the
        # pointer already stands there.
        self.desktop.run(["xdotool", "mousemove", str(x), str(y)])
        root = self.desktop.x.screen().root

        def arrived():
            pointer = root.query_pointer()
            return (pointer.root_x, pointer.root_y) == (x, y)
        wait_for(arrived, 5, "the pointer to reach %d,%d" % (x, y))
        self.desktop.run(["xdotool", "click", "--repeat", str(repeat), "--delay", "60", str(button)])

    def double_click_client(self, window, cx, cy):
        """A double-click of the left button at a point of the window's client area."""
        self.click(window.x + cx, window.y + cy, repeat=2)

    def click_client(self, window, cx, cy, button=1):
        """A click at a point of the window's client area, in its own pixels."""
        self.click(window.x + cx, window.y + cy, button)

    def click_center(self, window, button=1):
        self.click(window.x + window.width // 2, window.y + window.height // 2, button)

    def key(self, *keys):
        self.desktop.run(["xdotool", "key", "--clearmodifiers", *keys])

    def type_text(self, text):
        self.desktop.run(["xdotool", "type", "--clearmodifiers", "--delay", "20", "--", text])

    def answer_box(self, title, *keys):
        """Waits for the box, makes sure it has the focus, presses the keys, waits until it
        has gone."""
        box = self.wait_dialog(title)
        self.wait_active(box)
        self.key(*keys)
        wait_for(lambda: all(d.id != box.id for d in self.dialogs()), 10,
                 "the box %r to close" % title)
        return box


def failure_lines(exc, runs):
    """Why a scenario failed, for its report under its FAIL line: the exception, the last frames
    that raised it, and what each run of the program saw."""
    lines = ["".join(traceback.format_exception_only(type(exc), exc)).strip()]
    for frame in traceback.format_tb(exc.__traceback__)[-3:]:
        lines.append(frame.rstrip().replace("\n", "\n  "))
    for run in runs:
        lines += describe_failure(run)
    return lines


def describe_failure(run):
    """What a failed scenario saw, for its report."""
    lines = []
    if run is None:
        return lines
    lines.append("Brantel pid %s, %s" % (
        run.process.pid if run.process else "-",
        "running" if run.running() else "exited with %r" % (
            run.process.returncode if run.process else None)))
    try:
        for w in run.windows():
            lines.append("  window " + w.describe())
    except Exception as exc:  # the display may have gone with the failure
        lines.append("  (windows unreadable: %s)" % exc)
    try:
        lines.append("managed clients:")
        lines += ["  " + line for line in run.x.describe_all()]
    except Exception as exc:
        lines.append("  (client list unreadable: %s)" % exc)
    data = run.ini()
    if data is None:
        lines.append("Timer.ini: missing")
    else:
        lines.append("Timer.ini (%d bytes): %s" % (len(data), data.hex(" ")))
        lines.append("  as text: %r" % data.decode("cp932", errors="replace"))
    # A run the scenario stopped itself has its folder removed already.
    lines.append("folder: %s" % (run.folder_entries() if os.path.isdir(run.folder) else "(removed)"))
    lines += ["measured: " + note for note in run.notes]
    log = run.log().strip()
    if log:
        lines.append("program output:")
        lines += ["  " + line for line in log.splitlines()[-20:]]
    return lines
