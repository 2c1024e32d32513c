"""A private X desktop for the end-to-end suite: Xvfb, openbox and the trayer notification area,
and on demand a private PulseAudio server (sound.py) whose speaker a scenario can listen to.

A desktop of several monitors side by side runs Xorg on its dummy video driver instead: Xvfb's
RandR refuses to split its screen into monitors, while Xorg's takes `xrandr --setmonitor`, and Qt
then sees each monitor as a screen of its own. That X server has a configuration of its own, no
input devices (the pointer is XTEST's) and no virtual terminal, and it needs root.

Every process started here is remembered by its process id and ended by it, also when a scenario
fails or the suite is interrupted. No session bus is started: Qt is told that there is none, so its
notification icon falls back to the XEmbed system tray that trayer hosts (the scenarios of the
icon over D-Bus start a private bus of their own, desktop_integration.py).

A desktop may belong to an ordinary account (account.py) instead of the suite's own user: then the
X server, the window manager, the notification area and every program started on it run as that
account, with a home folder of their own that goes with the desktop. Programs that such a
program starts in turn and leaves behind (an input method's conversion server) are ended by
their process id too: the suite adopts them (it is their "subreaper").
"""

import ctypes
import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X, display as xdisplay

import sound
from account import Account
from wait import wait_for


_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36


def end_with_parent():
    """Runs in each child before exec: should the suite itself be killed outright (SIGKILL from a
    test driver's timeout), the kernel still ends the child, so no X server or program is left
    behind. Normally every child is ended by its pid in Desktop.stop()."""
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def adopt_orphans():
    """Makes the suite the parent of any process that a process of its own leaves behind, so that
    end_adopted_orphans() can end it by its id (a daemon that detaches from its starter)."""
    if ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def children_of(parent):
    """The processes whose parent is `parent`, as (pid, state letter from /proc/PID/stat); one
    that ends while they are read is left out."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[1]) == parent:
            yield int(entry), fields[0]


def _adopted(uid):
    """The suite's own children that run as `uid` and that no Popen of the suite started:
    (pid, whether it has already exited)."""
    adopted = []
    for pid, state in children_of(os.getpid()):
        try:
            status = os.stat("/proc/%d" % pid)
        except OSError:
            continue
        if status.st_uid == uid:
            adopted.append((pid, state == "Z"))
    return adopted


def end_adopted_orphans(uid):
    """Ends, each by its id, the processes left behind on a desktop of the account `uid` that
    the suite adopted, and collects their exit."""
    deadline = time.monotonic() + 5
    for pid, exited in _adopted(uid):
        if not exited:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    killed = False
    while True:
        left = _adopted(uid)
        for pid, exited in left:
            if exited:
                os.waitpid(pid, 0)
        running = [pid for pid, exited in left if not exited]
        if not running:
            return
        if time.monotonic() > deadline:
            if killed:
                raise RuntimeError("processes %s of uid %d outlived SIGKILL" % (running, uid))
            for pid in running:
                os.kill(pid, signal.SIGKILL)
            killed = True
            deadline = time.monotonic() + 5
        time.sleep(0.05)


# Xorg on the dummy driver: one screen of the monitors' whole size, no input devices of its own.
XORG_DUMMY_CONFIG = """Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
    Option "DontZap" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-200.0
    VertRefresh 5.0-200.0
    Modeline %(modeline)s
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual %(width)d %(height)d
        Modes "%(width)dx%(height)d"
    EndSubSection
EndSection
Section "ServerLayout"
    Identifier "layout"
    Screen "screen"
EndSection
"""


def _modeline(width, height):
    """A mode of `width` x `height` at 60 Hz with short blanking: the dummy driver shows nothing,
    it only needs timings within the monitor's ranges."""
    htotal, vtotal = width + 40, height + 20
    return '"%dx%d" %.2f %d %d %d %d %d %d %d %d' % (
        width, height, htotal * vtotal * 60 / 1e6, width, width + 10, width + 20, htotal,
        height, height + 5, height + 10, vtotal)


class Desktop:
    def __init__(self, width=1280, height=800, panel_edge="top", panel_reserves_space=False,
                 account=None, monitors=None):
        """A screen of `width` x `height` pixels; trayer's panel stands along `panel_edge` and, when
        `panel_reserves_space`, keeps windows off its strip of the screen as a desktop's own panel
        does (the window manager leaves it out of the work area). With `account` (the name of
        an ordinary account, created when missing), everything on the desktop runs as that
        account. With `monitors`, a list of (width, height), the screen is those monitors side by
        side, left to right, and its size follows from them."""
        self.account_name = account
        self.monitors = monitors
        if monitors:
            width = sum(w for w, _ in monitors)
            height = max(h for _, h in monitors)
        self.account = None
        self.home = None
        self.width = width
        self.height = height
        self.panel_edge = panel_edge
        self.panel_reserves_space = panel_reserves_space
        self.processes = []  # (name, Popen), in start order
        self.display_name = None
        self.env = None
        self.x = None
        self.runtime_dir = None
        self.sound = None

    # ---- start -------------------------------------------------------------------------------

    def start(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="brantel-e2e-runtime-")
        os.chmod(self.runtime_dir, 0o700)
        if self.account_name is not None:
            self.account = Account(self.account_name)
            self.account.give(self.runtime_dir)
            self.home = self.account.new_home()
            # Xvfb, run as the account, cannot make the sockets' folder itself.
            os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
            adopt_orphans()
        if self.monitors:
            self._start_xorg()
        else:
            self._start_xvfb()
        self.env = dict(
            os.environ,
            DISPLAY=self.display_name,
            # No session bus: Qt then docks its icon through the XEmbed tray, and no bus
            # daemon can outlive the suite.
            DBUS_SESSION_BUS_ADDRESS="disabled:",
            XDG_RUNTIME_DIR=self.runtime_dir,
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
            TZ=os.environ.get("TZ", "UTC"),
            QT_QPA_PLATFORM="xcb",
            # Sound goes only to this desktop's own server, and only once a scenario starts it;
            # until then a sound finds no server and starts none.
            **sound.client_env(self.runtime_dir),
        )
        if "ASAN_OPTIONS" in self.env:
            # Under the sanitizer pass: libxkbcommon-x11, which Qt's X11 platform calls at start,
            # hands strndup() buffers that are not NUL-terminated; ASan's strict_string_checks
            # then reports a read past them in the system library, before any of our code runs.
            # Later options win, so this turns only that one check off.
            self.env["ASAN_OPTIONS"] += ":strict_string_checks=0"
        for unwanted in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "QT_QPA_PLATFORMTHEME",
                         "QT_SCALE_FACTOR", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_IM_MODULE",
                         "XMODIFIERS", "GTK_IM_MODULE"):
            self.env.pop(unwanted, None)
        if self.account is not None:
            self.env.update(self.account.env(self.home))
        self.x = xdisplay.Display(self.display_name)
        if self.monitors:
            self._set_monitors()
        if self.panel_reserves_space:
            # Mapped before the window manager runs, the panel is mapped for certain; openbox then
            # takes it on with its strut as it starts, as a desktop's own panel at log-in.
            self._start_trayer()
            self._start_openbox()
            self._wait_for_work_area()
        else:
            self._start_openbox()
            self._start_trayer()

    def _start_xvfb(self):
        self._start_x_server("Xvfb", lambda fd: [
            "Xvfb", "-displayfd", str(fd), "-nolisten", "tcp",
            "-screen", "0", "%dx%dx24" % (self.width, self.height)])

    def _start_xorg(self):
        if self.account is not None or os.geteuid() != 0:
            raise RuntimeError("a desktop of several monitors runs Xorg, which needs root")
        config = os.path.join(self.runtime_dir, "xorg.conf")
        with open(config, "w") as f:
            f.write(XORG_DUMMY_CONFIG % {"width": self.width, "height": self.height,
                                         "modeline": _modeline(self.width, self.height)})
        # -noreset: the server is not reset as its last client leaves, between two programs;
        # -sharevts and -novtswitch: no virtual terminal is taken or switched to.
        self._start_x_server("Xorg", lambda fd: [
            "Xorg", "-displayfd", str(fd), "-nolisten", "tcp", "-noreset", "-sharevts",
            "-novtswitch", "-config", config,
            "-logfile", os.path.join(self.runtime_dir, "xorg.log")])

    def _set_monitors(self):
        """Splits the one wide screen into the monitors, left to right, and waits until the
        server reports them so."""
        left = 0
        env = dict(os.environ, DISPLAY=self.display_name)
        for index, (w, h) in enumerate(self.monitors):
            # The first monitor takes the dummy output; the others stand on none. The sizes in
            # millimetres are those of 96 dpi.
            subprocess.run(["xrandr", "--setmonitor", "brantel-%d" % index,
                            "%d/%dx%d/%d+%d+0" % (w, w * 254 // 960, h, h * 254 // 960, left),
                            "DUMMY0" if index == 0 else "none"],
                           env=env, check=True, capture_output=True, timeout=30)
            left += w

        def reported():
            listed = subprocess.run(["xrandr", "--listmonitors"], env=env, check=True,
                                    capture_output=True, timeout=30).stdout.decode()
            return listed.startswith("Monitors: %d" % len(self.monitors))
        wait_for(reported, 10, "the X server to report the monitors")

    def _start_x_server(self, name, argv_with_fd):
        # -displayfd lets the X server pick a free display number itself and tells it once it
        # accepts connections, which is both the free-number search and the readiness test.
        read_end, write_end = os.pipe()
        process = subprocess.Popen(
            argv_with_fd(write_end),
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=end_with_parent, **self.as_account())
        os.close(write_end)
        self.processes.append((name, process))
        number = b""
        deadline = time.monotonic() + 20
        os.set_blocking(read_end, False)
        while not number.endswith(b"\n"):
            if process.poll() is not None or time.monotonic() > deadline:
                os.close(read_end)
                raise RuntimeError("%s did not start (exit status %r)" % (name, process.poll()))
            try:
                chunk = os.read(read_end, 16)
            except BlockingIOError:
                time.sleep(0.02)
                continue
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        self.display_name = ":" + number.decode().strip()

    def as_account(self):
        """subprocess.Popen's arguments that run a process as the desktop's account, if it has one."""
        return {} if self.account is None else self.account.popen_arguments()

    def _spawn(self, name, argv):
        process = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True,
                                   preexec_fn=end_with_parent, **self.as_account())
        self.processes.append((name, process))
        return process

    def _start_openbox(self):
        # openbox takes the screen, and says so on the root (_NET_SUPPORTING_WM_CHECK), at the very
        # beginning of its start-up. A window mapped after that but before the start-up is over
        # can be left unmanaged and unmapped for good: openbox takes the map request into its own
        # queue while it starts, and goes back to that queue only when something new reaches its
        # connection, which on this quiet desktop may be never (a message box shown first, a
        # panel with no icon yet). So the desktop is ready only once openbox has run its start-up
        # command, which it does as its start-up ends, just before it waits for events.
        started = os.path.join(self.runtime_dir, "openbox-started")
        process = self._spawn("openbox", ["openbox", "--sm-disable",
                                          "--startup", "touch " + shlex.quote(started)])

        def managing():
            if process.poll() is not None:
                raise RuntimeError("openbox exited with status %r" % process.returncode)
            return os.path.exists(started)
        wait_for(managing, 15, "openbox to finish starting")

    def _start_trayer(self):
        # A panel that reserves its strip spans the screen's edge, as a desktop's own panel does,
        # and is mapped from the start; otherwise it is only as wide as its icons.
        width = (["--widthtype", "percent", "--width", "100", "--SetPartialStrut", "true"]
                 if self.panel_reserves_space else ["--widthtype", "request"])
        process = self._spawn("trayer", [
            "trayer", "--edge", self.panel_edge, "--align", "right", *width,
            "--height", "24", "--SetDockType", "true", "--transparent", "false"])
        selection = self.x.intern_atom("_NET_SYSTEM_TRAY_S%d" % self.x.get_default_screen())

        def hosting():
            if process.poll() is not None:
                raise RuntimeError("trayer exited with status %r" % process.returncode)
            return self.x.get_selection_owner(selection) != X.NONE
        wait_for(hosting, 15, "trayer to own the system tray selection")

    def _wait_for_work_area(self):
        if self.panel_reserves_space:
            wait_for(lambda: self.work_area()[3] < self.height, 15,
                     "the window manager to leave the panel out of the work area")

    def work_area(self):
        """The part of the screen the window manager leaves to windows (_NET_WORKAREA):
        x, y, width, height in the X server's pixels."""
        root = self.x.screen().root
        value = root.get_full_property(self.x.intern_atom("_NET_WORKAREA"), X.AnyPropertyType)
        if value is None or len(value.value) < 4:
            return (0, 0, self.width, self.height)
        return tuple(int(v) for v in value.value[:4])

    def stop_tray(self):
        """Ends trayer: the desktop has no notification area until start_tray()."""
        for name, process in self.processes:
            if name == "trayer":
                self.end_process(process)
        selection = self.x.intern_atom("_NET_SYSTEM_TRAY_S%d" % self.x.get_default_screen())
        wait_for(lambda: self.x.get_selection_owner(selection) == X.NONE, 5,
                 "the system tray selection to be free")

    def start_tray(self):
        """Starts trayer (again) and waits until it hosts the system tray."""
        self._start_trayer()

    # ---- processes of the scenarios ------------------------------------------------------------

    def start_sound(self):
        """Starts the private sound server and its recorder; ended in stop() like the others.
        Programs started afterwards play to it (their environment already names its socket)."""
        self.sound = sound.SoundServer(self).start()
        return self.sound

    def spawn(self, name, argv, cwd=None, extra_env=None, stdout=None, stderr=None):
        """Starts a process on this desktop; it is ended by its pid in stop() if still running.
        Its output is dropped unless files are given for it."""
        env = dict(self.env)
        if extra_env:
            env.update(extra_env)
        process = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                   stdout=stdout or subprocess.DEVNULL,
                                   stderr=stderr or subprocess.DEVNULL,
                                   start_new_session=True, preexec_fn=end_with_parent,
                                   **self.as_account())
        self.processes.append((name, process))
        return process

    def run(self, argv, input_bytes=None, check=True):
        """Runs a short helper command (xdotool, import) on this desktop and waits for it."""
        if os.environ.get("BRANTEL_E2E_TRACE"):
            print("    [%.2f] %s" % (time.monotonic(), " ".join(argv)), flush=True)
        result = subprocess.run(argv, env=self.env, input=input_bytes, capture_output=True,
                                timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError("%s failed (%d): %s" % (" ".join(argv), result.returncode,
                                                       result.stderr.decode(errors="replace")))
        return result.stdout.decode(errors="replace")

    @staticmethod
    def end_process(process, grace=5.0):
        """Ends one process by its pid: SIGTERM, then SIGKILL after the grace period."""
        if process.poll() is not None:
            return
        try:
            os.kill(process.pid, signal.SIGTERM)
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            os.kill(process.pid, signal.SIGKILL)
            process.wait(timeout=grace)
        except ProcessLookupError:
            pass

    def screenshot(self, path):
        self.run(["import", "-window", "root", path], check=False)

    # ---- stop ----------------------------------------------------------------------------------

    def stop(self):
        if self.x is not None:
            try:
                self.x.close()
            except Exception:
                pass
            self.x = None
        # Latest first: programs and the sound server, then trayer and openbox, Xvfb last.
        for _, process in reversed(self.processes):
            try:
                self.end_process(process)
            except Exception:
                pass
            for stream in (process.stdout, process.stderr):
                if stream is not None:
                    stream.close()
        self.processes = []
        if self.account is not None:
            end_adopted_orphans(self.account.uid)
        self.sound = None
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
            self.home = None
        if self.runtime_dir:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)
            self.runtime_dir = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False
