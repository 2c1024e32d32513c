"""Brantel on a real X desktop against the floors of any Qt program: bench/minimal_tray, which only
sits in the notification area, and bench/minimal_popup, which only shows a prebuilt window of the
alarm pop-up's size and hints when a wall-clock timer fires.

  desktop_bench.py [--only MEASUREMENT]... [--quick] BRANTEL MINIMAL_TRAY MINIMAL_POPUP

Runs them in the end-to-end suite's private desktop (Xvfb, openbox, trayer) and measures:
- start-up: from exec until the notification icon is mapped in trayer, against minimal_tray, in
  C.UTF-8 and in ja_JP.UTF-8;
- memory: peak resident size (VmHWM) sitting withdrawn with a 10,000-row Timer.ini, against
  minimal_tray, in C.UTF-8 and in ja_JP.UTF-8;
- idle cost: voluntary context switches per minute while waiting for an alarm hours away, against
  minimal_tray;
- pop-up lateness: when each alarm pop-up comes on screen (openbox maps its frame), against the
  reminder's moment, for Brantel and minimal_popup taking turns on the same desktop.
Each figure is printed with its target and PASS or MISS; the exit status is 2 when one is missed.
--quick makes fewer runs and alarms, to check that the measurements work, not for their figures.
"""

import argparse
import contextlib
import locale
import math
import os
import select
import statistics
import subprocess
import sys
import threading
import time

# The suite's modules are imported from where they live; no byte code is left beside them.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from Xlib import X, display as xdisplay  # noqa: E402

import timer_ini  # noqa: E402
from desktop import Desktop  # noqa: E402
from program import Brantel  # noqa: E402
from wait import wait_for  # noqa: E402
from xstate import XState  # noqa: E402

# Alarms in the pop-up run: the first round this far after the start, then the gaps between rounds.
# In each round both programs' alarms come, TURN_OFFSET apart. Brantel's pop-up, shown for "1秒",
# is dismissed about 2 s after its moment and the reload then arms the next reminder, which must
# lie at least 5 s ahead: its alarms are 9 s apart at least (13 - 4). The rounds 67 s apart make
# waits of a minute or more for both programs (61 s or more for Brantel, 62 s or more for
# minimal_popup, whose window goes away 1 s after its moment). The first pop-up after such a quiet
# minute of the whole desktop came 15 to 20 ms later than the others in some runs, for either
# program; there are four of those rounds, so that each program comes first after one twice.
FIRST_ALARM_AFTER = 15
TURN_OFFSET = 4
# The pop-up's size with openbox's frame, which minimal_popup's window must have too.
POPUP_OUTER_SIZE = (343, 185)
ROUND_GAPS = [13] * 8 + [67] * 4
QUICK_ROUND_GAPS = [13, 13, 67]
# Single start-ups spread over 10 to 25 ms on a quiet machine and far more on a busy one: the
# figure is the median of the ratios of runs taken in pairs, each pair one start of either program
# back to back. Pairs are added until the 95 % confidence interval of that median is at most
# START_UP_HALF_WIDTH either side of it (two runs of the benchmark then agree within 0.05 x), or
# START_UP_MOST_PAIRS are taken.
START_UP_FEWEST_PAIRS = 21
START_UP_MOST_PAIRS = 101
START_UP_HALF_WIDTH = 0.03
QUICK_START_UP_PAIRS = 5
# Start-up and memory are measured in both: the program's users run a Japanese desktop.
LOCALES = ("C.UTF-8", "ja_JP.UTF-8")
IDLE_SECONDS = 60
QUICK_IDLE_SECONDS = 20
MEMORY_ROWS = 10_000
# Resident sizes move by a few hundred kB from start to start, with the file pages that the kernel
# maps around each one touched: the figure is the median of rounds.
MEMORY_ROUNDS = 5
QUICK_MEMORY_ROUNDS = 1
SETTLE_SECONDS = 3

TARGET_MEDIAN_BEHIND_FLOOR_MS = 2
TARGET_LATEST_BEHIND_FLOOR_MS = 5
TARGET_RATIO = 1.10


class MapWatch(threading.Thread):
    """Sees every window the desktop creates and records, on its own connection and thread, the
    moment each one is reparented or mapped: CLOCK_REALTIME (to compare with a reminder's
    wall-clock moment) and CLOCK_MONOTONIC (to compare with an exec)."""

    def __init__(self, display_name):
        super().__init__(daemon=True)
        self.x = xdisplay.Display(display_name)
        # A window may be gone before its events are asked for; that is no error here.
        self.x.set_error_handler(lambda *args: None)
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.flush()
        self.root_id = self.x.screen().root.id
        self.pid_atom = self.x.intern_atom("_NET_WM_PID")
        # Every window trayer makes, the sockets that hold the icons among them, carries the id
        # base the X server gave trayer's connection.
        self.id_mask = self.x.display.info.resource_id_mask
        self.tray_id_base = None
        # The panel may sit in a frame of the window manager's.
        pending = list(self.x.screen().root.query_tree().children)
        while pending and self.tray_id_base is None:
            window = pending.pop()
            try:
                if window.get_wm_class() == ("panel", "trayer"):
                    self.tray_id_base = window.id & ~self.id_mask
                pending += window.query_tree().children
            except Exception:
                pass
        if self.tray_id_base is None:
            raise RuntimeError("no trayer panel on the desktop")
        # (realtime, monotonic, kind, window id, parent id or None, _NET_WM_PID or None)
        self.events = []
        self.lock = threading.Lock()
        self.seen = set()
        self.stopping = False
        self.realtime_priority = None

    def run(self):
        # On a machine shared with other work, a watcher that waits its turn for a processor
        # would add its own delay to every moment it takes. Real-time priority (this thread only;
        # it sleeps in select() between events) keeps the moments those of the X server's events.
        try:
            os.sched_setscheduler(threading.get_native_id(), os.SCHED_FIFO, os.sched_param(10))
            self.realtime_priority = True
        except (AttributeError, PermissionError, OSError):
            self.realtime_priority = False
        fd = self.x.fileno()
        while not self.stopping:
            ready, _, _ = select.select([fd], [], [], 0.2)
            if not ready:
                continue
            # Taken when the events become readable, before any Python work on them.
            realtime, monotonic = time.time(), time.monotonic()
            # Only the events already here: readable data may be a reply, and a wait for an event
            # that never comes would keep the watch from stopping.
            while self.x.pending_events():
                self._record(self.x.next_event(), realtime, monotonic)

    def _record(self, event, realtime, monotonic):
        if event.type == X.CreateNotify:
            # Its own StructureNotify events report its map also once a window manager or the
            # notification area has moved it under a window of theirs.
            event.window.change_attributes(event_mask=X.StructureNotifyMask)
            self.x.flush()
            return
        if event.type not in (X.MapNotify, X.ReparentNotify):
            return
        window = event.window.id
        parent = event.parent.id if event.type == X.ReparentNotify else None
        kind = "map" if event.type == X.MapNotify else "reparent"
        # The root reports maps of its children (a window manager's frames among them) and
        # reparentings away from it; the window itself reports the rest, once its events have
        # been asked for, which may be after its first reparenting. Either source counts once.
        key = (kind, window, parent, event.sequence_number)
        if key in self.seen:
            return
        self.seen.add(key)
        # Asked after the moment was taken: the window may be gone by the time anyone else looks,
        # since Qt makes a new native window for the icon on each docking, and for the main window
        # when it is shown after its stacking changed.
        pid = None
        try:
            value = event.window.get_full_property(self.pid_atom, X.AnyPropertyType)
            if value is not None and len(value.value):
                pid = value.value[0]
        except Exception:
            pass
        with self.lock:
            self.events.append((realtime, monotonic, kind, window, parent, pid))

    def maps(self, pid, since_monotonic, docked):
        """When windows of `pid` came on screen, in order, as (realtime, monotonic, window id,
        realtime of the reparenting): those docked inside trayer, or those managed by the window
        manager. A managed window is on screen once the frame that the window manager made for it
        is mapped; the reparenting into that frame shows when the window manager took it on."""
        with self.lock:
            events = [e for e in self.events if e[1] >= since_monotonic]
        frames = {}  # frame id -> (the window of `pid` it holds, realtime of the reparenting)
        parents = {}
        found = []
        for realtime, monotonic, kind, window, parent, window_pid in events:
            if kind == "reparent":
                if window_pid == pid:
                    parents[window] = parent
                    if parent != self.root_id and not self._is_tray(parent):
                        frames[parent] = (window, realtime)
                continue
            if docked and window_pid == pid and self._is_tray(parents.get(window, self.root_id)):
                found.append((realtime, monotonic, window, realtime))
            if not docked and window in frames:
                held, taken = frames.pop(window)
                found.append((realtime, monotonic, held, taken))
        return found

    def _is_tray(self, window):
        return window != self.root_id and (window & ~self.id_mask) == self.tray_id_base

    def stop(self):
        self.stopping = True
        self.join(timeout=2)
        self.x.close()


def machine():
    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    load = " ".join(open("/proc/loadavg").read().split()[:3])
    return "%d cores, %s, load average %s" % (os.cpu_count(), model, load)


def proc_status(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise KeyError(field)


def voluntary_switches(pid):
    """Voluntary context switches of every thread of the process: each is a wake-up after a wait.
    (/proc/PID/status alone counts the main thread only.)"""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def verdict(met):
    return "PASS" if met else "MISS"


class MinimalTray:
    """One run of bench/minimal_tray, seen through the same window snapshot as Brantel."""

    def __init__(self, desktop, binary):
        self.desktop = desktop
        self.binary = binary
        self.process = None
        self.x = XState(desktop.x)

    def start(self):
        self.process = self.desktop.spawn("minimal_tray", [self.binary])
        return self

    @property
    def pid(self):
        return self.process.pid

    def docked_icons(self):
        return [w for w in self.x.windows(self.pid) if w.docked and w.viewable and w.width > 1]

    def stop(self):
        self.desktop.end_process(self.process)


def docked_icon(program, timeout=20):
    return wait_for(lambda: program.docked_icons() and program.docked_icons()[0], timeout,
                    "the icon docked in the notification area", interval=0.05)


def wait_dock_moment(watch, pid, since, timeout=20):
    """The moment the first window of `pid` was mapped inside trayer, with the window's id. Read
    from the watch's events, so that waiting costs the starting program no competition for the
    processor beyond a glance every 10 ms."""
    def found():
        maps = watch.maps(pid, since, docked=True)
        return (maps[0][2], maps[0][1]) if maps else None
    return wait_for(found, timeout, "a window of pid %d mapped in the notification area" % pid,
                    interval=0.01)


def clock_time(seconds_since_epoch):
    t = time.localtime(seconds_since_epoch)
    return "%d:%02d:%02d" % (t.tm_hour, t.tm_min, t.tm_sec)


@contextlib.contextmanager
def programs_locale(desktop, name):
    """Programs started on `desktop` meanwhile run in the locale `name`."""
    try:
        # Without the locale on the machine, the C library would quietly fall back to C.
        previous = locale.setlocale(locale.LC_ALL)
        locale.setlocale(locale.LC_ALL, name)
        locale.setlocale(locale.LC_ALL, previous)
    except locale.Error:
        raise RuntimeError("the locale %s is not on this machine (bench/run.sh makes it with"
                           " localedef)" % name)
    saved = {key: desktop.env.get(key) for key in ("LANG", "LC_ALL")}
    desktop.env.update(LANG=name, LC_ALL=name)
    try:
        yield
    finally:
        for key, value in saved.items():
            if value is None:
                desktop.env.pop(key, None)
            else:
                desktop.env[key] = value


def quartiles(values):
    q1, q2, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return q1, q2, q3


def median_interval(values, confidence=0.95):
    """A distribution-free confidence interval of the median of `values`: the order statistics
    that the sign test puts around it."""
    ordered = sorted(values)
    n = len(ordered)
    # The most values k at either end that may lie outside the interval: below it with at most
    # half the allowed chance.
    k, below = 0, 0.0
    while True:
        below += math.comb(n, k) / 2 ** n
        if below > (1 - confidence) / 2:
            break
        k += 1
    if k == 0:
        return ordered[0], ordered[-1]
    return ordered[k - 1], ordered[n - k]


# ---- the measurements ----------------------------------------------------------------------------

def start_up_time(desktop, watch, name, brantel_binary, minimal_binary, ini):
    """One start of the program `name`, from exec until its icon is mapped in trayer, in ms."""
    if name == "Brantel":
        program = Brantel(desktop, brantel_binary, ini=ini)
    else:
        program = MinimalTray(desktop, minimal_binary)
    exec_moment = time.monotonic()
    program.start()
    try:
        icon_id, docked = wait_dock_moment(watch, program.pid, exec_moment)
        # The window mapped inside another is the icon in trayer, as a user sees it.
        wait_for(lambda: any(w.id == icon_id for w in program.docked_icons()), 5,
                 "the icon among the docked windows")
        return (docked - exec_moment) * 1000
    finally:
        program.stop()
        time.sleep(0.5)


def measure_start_up(desktop, watch, brantel_binary, minimal_binary, fewest, most, locale_name):
    later = time.time() + 3 * 3600
    ini = timer_ini.build(rows=[(clock_time(later), "電車の時間", "30秒"),
                                (clock_time(later + 60), "終電の時間", "∞")])
    names = ("Brantel", "minimal_tray")
    # One start of each first, not counted: it brings the program's files into the page cache
    # and the desktop's first dealings with a new icon behind.
    for name in names:
        start_up_time(desktop, watch, name, brantel_binary, minimal_binary, ini)
    times = {name: [] for name in names}
    ratios = []
    while True:
        # Back to back, first one then the other, so that a change of load on the machine
        # falls on both alike and neither always starts right after the other.
        for name in (names if len(ratios) % 2 == 0 else names[::-1]):
            times[name].append(start_up_time(desktop, watch, name, brantel_binary,
                                             minimal_binary, ini))
        ratios.append(times["Brantel"][-1] / times["minimal_tray"][-1])
        if len(ratios) >= most:
            break
        if len(ratios) >= fewest:
            low, high = median_interval(ratios)
            if high - low <= 2 * START_UP_HALF_WIDTH:
                break
    q1, ratio, q3 = quartiles(ratios)
    low, high = median_interval(ratios)
    steady = high - low <= 2 * START_UP_HALF_WIDTH
    brantel = statistics.median(times["Brantel"])
    minimal = statistics.median(times["minimal_tray"])
    print("Start-up in %s, exec until the icon is mapped in trayer (%d runs each after one not"
          " counted, taking turns; ms):" % (locale_name, len(ratios)))
    for name, values in times.items():
        print("  %-13s %s   median %.1f" % (name, " ".join("%.1f" % v for v in values),
                                             statistics.median(values)))
    print("  ratio of each pair: median %.3f x, 95 %% interval of the median %.3f to %.3f x,"
          " quartiles %.3f to %.3f x, range %.3f to %.3f x; ratio of the medians %.3f x"
          % (ratio, low, high, q1, q3, min(ratios), max(ratios), brantel / minimal))
    if not steady:
        print("  (the interval is wider than +-%.2f x after %d pairs: the machine was too busy"
              " for a steady figure)" % (START_UP_HALF_WIDTH, len(ratios)))
    met = ratio <= TARGET_RATIO
    print("  %s   start-up in %s within %.2f x the minimal tray program (median ratio %.3f x)"
          % (verdict(met), locale_name, TARGET_RATIO, ratio))
    return met, dict(brantel_ms=brantel, minimal_ms=minimal, ratio=ratio, interval=(low, high))


def memory_rows():
    """The rows of the memory figure: all due between three and five hours from now, so that the
    program is measured waiting, with no pop-up being prepared or shown meanwhile."""
    rows = []
    start = time.time() + 3 * 3600
    for row in range(1, MEMORY_ROWS + 1):
        local = time.localtime(start + (row - 1) * 7200 // MEMORY_ROWS)
        rows.append(("%d:%02d:%02d" % (local.tm_hour, local.tm_min, local.tm_sec),
                     "電車の時間 %d" % row, "30秒"))
    return rows


def memory_round(desktop, brantel_binary, minimal_binary, ini):
    """Both programs side by side, settled: {name: (VmHWM, VmRSS)} in kB."""
    brantel = Brantel(desktop, brantel_binary, ini=ini)
    minimal = MinimalTray(desktop, minimal_binary)
    try:
        brantel.start()
        brantel.wait_withdrawn_and_docked(timeout=30)
        minimal.start()
        docked_icon(minimal)
        time.sleep(SETTLE_SECONDS)
        return {name: (proc_status(pid, "VmHWM"), proc_status(pid, "VmRSS"))
                for name, pid in (("Brantel", brantel.pid), ("minimal_tray", minimal.pid))}
    finally:
        brantel.stop()
        minimal.stop()


def measure_memory(desktop, brantel_binary, minimal_binary, rounds, locale_name):
    ini = timer_ini.build(rows=memory_rows())
    print("Memory in %s, withdrawn and docked (Brantel with a %d-row Timer.ini), %d rounds:"
          % (locale_name, MEMORY_ROWS, rounds))
    ratios = []
    for _ in range(rounds):
        figures = memory_round(desktop, brantel_binary, minimal_binary, ini)
        ratios.append(figures["Brantel"][0] / figures["minimal_tray"][0])
        print("  " + "   ".join("%s VmHWM %6d kB (VmRSS %6d kB)" % ((name,) + figures[name])
                                for name in figures) + "   %.3f x" % ratios[-1])
    ratio = statistics.median(ratios)
    met = ratio <= TARGET_RATIO
    print("  %s   peak resident size in %s within %.2f x the minimal tray program (median %.3f x,"
          " range %.3f to %.3f x)" % (verdict(met), locale_name, TARGET_RATIO, ratio,
                                      min(ratios), max(ratios)))
    return met, dict(ratio=ratio, ratios=ratios)


def measure_idle(desktop, brantel_binary, minimal_binary, idle_seconds):
    later = time.time() + 3 * 3600
    brantel = Brantel(desktop, brantel_binary,
                      ini=timer_ini.build(rows=[(clock_time(later), "電車の時間", "30秒")]))
    minimal = MinimalTray(desktop, minimal_binary)
    try:
        brantel.start()
        brantel.wait_withdrawn_and_docked(timeout=30)
        minimal.start()
        docked_icon(minimal)
        time.sleep(SETTLE_SECONDS)
        # Both programs wait side by side through the same minute.
        before = {"Brantel": voluntary_switches(brantel.pid),
                  "minimal_tray": voluntary_switches(minimal.pid)}
        time.sleep(idle_seconds)
        after = {"Brantel": voluntary_switches(brantel.pid),
                 "minimal_tray": voluntary_switches(minimal.pid)}
        if not brantel.running():
            raise RuntimeError("Brantel ended while idle")
    finally:
        brantel.stop()
        minimal.stop()
    per_minute = {name: (after[name] - before[name]) * 60.0 / idle_seconds for name in before}
    print("Idle, withdrawn with the next alarm 3 h ahead, over %d s (all threads):" % idle_seconds)
    for name, value in per_minute.items():
        print("  %-13s %.1f voluntary context switches per minute" % (name, value))
    met = per_minute["Brantel"] <= per_minute["minimal_tray"]
    print("  %s   no more wake-ups than the minimal tray program (%.1f vs %.1f per minute)"
          % (verdict(met), per_minute["Brantel"], per_minute["minimal_tray"]))
    return met, per_minute


class MinimalPopup:
    """One run of bench/minimal_popup with its moments; ready once its window is built, sized and
    withdrawn again, which it tells on its output."""

    TITLE = "minimal_popup"

    def __init__(self, desktop, binary, moments):
        self.desktop = desktop
        self.binary = binary
        self.moments = moments
        self.process = None
        self.x = XState(desktop.x)

    def start(self):
        self.process = self.desktop.spawn(
            "minimal_popup", [self.binary] + ["%.3f" % m for m in self.moments],
            stdout=subprocess.PIPE)
        return self

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_ready(self, timeout):
        """Waits for its "ready" line and returns the id of its window, found by its title."""
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        line = self.process.stdout.readline().decode(errors="replace") if ready else ""
        if not line.startswith("ready"):
            raise RuntimeError("minimal_popup did not get ready (%r, exit status %r)"
                               % (line, self.process.poll()))
        # The window manager may list the window a moment after the program said it was ready.
        deadline = time.time() + 5
        while True:
            windows = [w for w in self.x.windows(self.pid) if w.title == self.TITLE]
            if len(windows) == 1 or time.time() > deadline:
                break
            time.sleep(0.05)
        if len(windows) != 1:
            raise RuntimeError("%d windows titled %r" % (len(windows), self.TITLE))
        return windows[0].id

    def window(self, window_id):
        return next((w for w in self.x.windows(self.pid) if w.id == window_id), None)

    def stop(self):
        self.desktop.end_process(self.process)


def popup_schedule(round_gaps):
    """The moments of both programs' alarms: rounds `round_gaps` apart, in each of which one
    program's alarm comes TURN_OFFSET seconds after the other's, Brantel first in even rounds and
    minimal_popup first in odd ones, so that neither always follows the other."""
    start = math.ceil(time.time()) + FIRST_ALARM_AFTER
    rounds = [start]
    for gap in round_gaps:
        rounds.append(rounds[-1] + gap)
    brantel = [r + (0 if i % 2 == 0 else TURN_OFFSET) for i, r in enumerate(rounds)]
    floor = [r + (TURN_OFFSET if i % 2 == 0 else 0) for i, r in enumerate(rounds)]
    # Brantel's next reminder is armed by the reload after a pop-up shown for "1秒", about 2 s
    # after its moment, and must then lie at least 5 s ahead.
    assert all(b - a >= 9 for a, b in zip(brantel, brantel[1:])), "alarms too close for Brantel"
    return brantel, floor


def popup_lateness(name, moments, maps, shown_seconds):
    """One program's alarms matched with the maps of its pop-up's frame: `maps` holds the
    wall-clock moments the frame was mapped, each with the moment the window manager took the
    window into it. Returns (lateness in ms of the alarms seen, whether each was seen once, lines
    to print as (moment, text))."""
    lateness = []
    lines = []
    unmatched = sorted(maps)
    previous = None
    for i, moment in enumerate(moments):
        near = [t for t in unmatched if -1.0 <= t - moment < 1.5]
        # The wait began when the previous pop-up went away again.
        wait = "" if previous is None else "after a wait of %5.1f s" % (
            moment - previous - shown_seconds)
        previous = moment
        if not near:
            lines.append((moment, "%-13s alarm %2d at %s  never mapped  %s"
                          % (name, i + 1, clock_time(moment), wait)))
            continue
        unmatched.remove(near[0])
        late_ms = (near[0] - moment) * 1000
        taken_ms = (maps[near[0]] - moment) * 1000
        lateness.append(late_ms)
        lines.append((moment, "%-13s alarm %2d at %s  %+8.2f ms  (taken at %+7.2f ms)  %s"
                      % (name, i + 1, clock_time(moment), late_ms, taken_ms, wait)))
    for t in unmatched:
        lines.append((t, "%-13s mapped at %s.%03d, at no alarm's moment"
                      % (name, clock_time(t), int(t % 1 * 1000))))
    return lateness, len(lateness) == len(moments) and not unmatched, lines


def measure_popup(desktop, watch, brantel_binary, popup_binary, round_gaps):
    brantel_moments, floor_moments = popup_schedule(round_gaps)
    last = max(brantel_moments[-1], floor_moments[-1])
    if time.localtime(brantel_moments[0]).tm_mday != time.localtime(last + 10).tm_mday:
        raise RuntimeError("the alarms would cross midnight; run again after it")
    rows = [(clock_time(m), "電車の時間 %d" % (i + 1), "1秒") for i, m in enumerate(brantel_moments)]
    brantel = Brantel(desktop, brantel_binary, ini=timer_ini.build(rows=rows))
    floor = MinimalPopup(desktop, popup_binary, floor_moments)
    started = time.monotonic()
    floor_outer = None
    try:
        brantel.start()
        floor.start()
        floor_window = floor.wait_ready(timeout=FIRST_ALARM_AFTER - 6)
        floor_ready = time.monotonic()
        brantel.wait_withdrawn_and_docked(timeout=FIRST_ALARM_AFTER - 6)
        # Only waiting from here: the watch thread timestamps, and nothing else competes with it,
        # but for one look at the floor's window half a second into its first showing, when
        # neither program has anything to do.
        time.sleep(max(0.0, floor_moments[0] + 0.5 - time.time()))
        shown = floor.window(floor_window)
        if shown is not None and shown.viewable:
            floor_outer = shown.outer[2:]
        time.sleep(max(0.0, last + 4 - time.time()))
        if not brantel.running() or not floor.running():
            raise RuntimeError("%s ended during the alarms"
                               % ("Brantel" if not brantel.running() else "minimal_popup"))
        brantel_maps = {e[0]: e[3] for e in watch.maps(brantel.pid, started, docked=False)}
        floor_maps = {e[0]: e[3] for e in watch.maps(floor.pid, floor_ready, docked=False)
                      if e[2] == floor_window}
    finally:
        brantel.stop()
        floor.stop()

    print("Pop-up lateness, %d alarms each, taking turns %d s apart: the pop-up's frame mapped,"
          " minus the reminder's moment (and when openbox took the window into its frame):"
          % (len(brantel_moments), TURN_OFFSET))
    brantel_late, brantel_all, brantel_lines = popup_lateness(
        "Brantel", brantel_moments, brantel_maps, 2)
    floor_late, floor_all, floor_lines = popup_lateness(
        "minimal_popup", floor_moments, floor_maps, 1)
    for _, line in sorted(brantel_lines + floor_lines):
        print("  " + line)
    if not brantel_late or not floor_late:
        print("  MISS   no pop-up of %s was seen" % ("Brantel" if not brantel_late
                                                     else "minimal_popup"))
        return False, {}
    figures = {}
    print("  %-13s %9s %9s %9s   (ms)" % ("", "earliest", "median", "latest"))
    for name, values in (("Brantel", brantel_late), ("minimal_popup", floor_late)):
        figures[name] = (min(values), statistics.median(values), max(values))
        print("  %-13s %+9.2f %+9.2f %+9.2f" % ((name,) + figures[name]))
    earliest, median, latest = figures["Brantel"]
    floor_earliest, floor_median, floor_latest = figures["minimal_popup"]
    print("  minimal_popup's window on screen: %s"
          % ("%d x %d outer" % tuple(floor_outer) if floor_outer else "not seen"))
    checks = [
        # Without these the floor is no floor: its figures would not be those of the pop-up.
        (floor_all and floor_earliest >= 0 and floor_outer == POPUP_OUTER_SIZE,
         "the floor: every alarm of minimal_popup seen once, never early, %d x %d outer"
         % POPUP_OUTER_SIZE),
        (brantel_all, "every alarm of Brantel rang once (%d of %d)"
         % (len(brantel_late), len(brantel_moments))),
        (earliest >= 0, "never early (earliest %+.2f ms)" % earliest),
        (median - floor_median <= TARGET_MEDIAN_BEHIND_FLOOR_MS,
         "median at most %d ms behind the floor's (%+.2f - %+.2f = %.2f ms)"
         % (TARGET_MEDIAN_BEHIND_FLOOR_MS, median, floor_median, median - floor_median)),
        (latest - floor_latest <= TARGET_LATEST_BEHIND_FLOOR_MS,
         "latest at most %d ms behind the floor's (%+.2f - %+.2f = %.2f ms)"
         % (TARGET_LATEST_BEHIND_FLOOR_MS, latest, floor_latest, latest - floor_latest)),
    ]
    for met, what in checks:
        print("  %s   %s" % (verdict(met), what))
    return all(met for met, _ in checks), figures


MEASUREMENTS = ("start-up", "memory", "idle", "popup")


def main():
    parser = argparse.ArgumentParser(
        description="Brantel on a real X desktop against the floors bench/minimal_tray and"
                    " bench/minimal_popup.")
    parser.add_argument("brantel")
    parser.add_argument("minimal_tray")
    parser.add_argument("minimal_popup")
    parser.add_argument("--only", action="append", choices=MEASUREMENTS,
                        help="run only this measurement (may be given more than once)")
    parser.add_argument("--quick", action="store_true",
                        help="fewer runs, alarms and seconds, to check that the measurements"
                             " work; the figures are not the benchmark's")
    args = parser.parse_args()
    brantel_binary, minimal_binary, popup_binary = (
        os.path.abspath(p) for p in (args.brantel, args.minimal_tray, args.minimal_popup))
    start_up_pairs = ((QUICK_START_UP_PAIRS, QUICK_START_UP_PAIRS) if args.quick
                      else (START_UP_FEWEST_PAIRS, START_UP_MOST_PAIRS))
    memory_rounds = QUICK_MEMORY_ROUNDS if args.quick else MEMORY_ROUNDS
    idle_seconds = QUICK_IDLE_SECONDS if args.quick else IDLE_SECONDS
    round_gaps = QUICK_ROUND_GAPS if args.quick else ROUND_GAPS
    steps = {
        "start-up": lambda locale_name: measure_start_up(desktop, watch, brantel_binary,
                                                         minimal_binary, *start_up_pairs,
                                                         locale_name),
        "memory": lambda locale_name: measure_memory(desktop, brantel_binary, minimal_binary,
                                                     memory_rounds, locale_name),
        "idle": lambda _: measure_idle(desktop, brantel_binary, minimal_binary, idle_seconds),
        "popup": lambda _: measure_popup(desktop, watch, brantel_binary, popup_binary,
                                         round_gaps),
    }
    # The reminders' times are written in the zone the desktop's programs run in.
    os.environ["TZ"] = os.environ.get("TZ", "UTC")
    time.tzset()
    print("Machine: %s" % machine())
    if args.quick:
        print("Quick run: fewer runs, alarms and seconds than the benchmark's")
    results = []
    with Desktop() as desktop:
        watch = MapWatch(desktop.display_name)
        watch.start()
        wait_for(lambda: watch.realtime_priority is not None, 5, "the watch thread")
        print("X event watch: %s" % ("real-time priority" if watch.realtime_priority
                                     else "normal priority (no permission for real-time)"))
        try:
            for name in MEASUREMENTS:
                if args.only and name not in args.only:
                    continue
                # Start-up and memory once in each locale; the others in the desktop's own.
                for locale_name in LOCALES if name in ("start-up", "memory") else (None,):
                    # Each figure with the load it was taken under: a shared machine's load
                    # moves from one part to the next.
                    print("[%s UTC, load average %s]"
                          % (time.strftime("%H:%M:%S", time.gmtime()),
                             " ".join(open("/proc/loadavg").read().split()[:3])))
                    with (programs_locale(desktop, locale_name) if locale_name
                          else contextlib.nullcontext()):
                        met, _ = steps[name](locale_name)
                    results.append(met)
                    print(flush=True)
        finally:
            watch.stop()
    print("Machine after the run: %s" % machine())
    return 0 if all(results) else 2


if __name__ == "__main__":
    sys.exit(main())
