"""The desktop's do-not-disturb, with "通知停止中は表示しない" chosen in brantel.conf: on the
suite's private session bus, tests/ui/platform/desktop_switches.py stands in for KDE Plasma's
notification server and its `Inhibited` switch; a watcher of the suite's own and the scenario as
the host read the icon's tip over D-Bus, which says when reminders are held and how many wait. A
reminder due while inhibited shows no pop-up and plays nothing; it rings, heard, as soon as
inhibited goes off; Timer.ini stays byte for byte as it was.
"""

import os
import subprocess
import time

import dbus

import timer_ini
from desktop import end_with_parent
from desktop_integration import HERE, start_session_bus, watcher_and_host
from scenarios import COMMENT_MEMO, HEARD_WITHIN, clock_time, expect, expect_equal, expect_heard, scenario, wait_popup
from wait import wait_for

SWITCHES = os.path.join(HERE, "..", "ui", "platform", "desktop_switches.py")
HELD = "通知停止中のため保留中"


class DesktopSwitches:
    """desktop_switches.py on the desktop's session bus, driven line by line."""

    def __init__(self, desktop):
        self.process = subprocess.Popen(["/usr/bin/python3", "-B", SWITCHES], env=dict(desktop.env),
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                        start_new_session=True, preexec_fn=end_with_parent)
        self._expect("ready")

    def _expect(self, word):
        line = self.process.stdout.readline().strip()
        if line != word:
            raise AssertionError("desktop_switches.py said %r, not %r" % (line, word))

    def send(self, command):
        """Sends one command; back once its signals are on the bus."""
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        self._expect("ok")

    def stop(self):
        self.process.stdin.close()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


@scenario
def reminder_held_while_do_not_disturb_rings_when_it_ends(context):
    desktop = context.desktop
    sound = desktop.start_sound()
    connection = start_session_bus(desktop)
    switches = None
    try:
        host = watcher_and_host(desktop, connection)
        switches = DesktopSwitches(desktop)
        switches.send("notifications own")
        switches.send("inhibited on")

        when, moment = clock_time(12)
        original = timer_ini.build(beep=True, rows=[(when, "発表中", "∞")])
        run = context.start(original, files={"brantel.conf": b"brantel.conf 1\nhold-while-do-not-disturb=yes\n"})
        item = host.wait_item(run.pid)

        def tip():
            # The item goes while a pop-up is up.
            try:
                return str(host.properties(item)["ToolTip"][2])
            except dbus.exceptions.DBusException:
                return ""
        # The program has read the switch: its tip says that reminders are held.
        wait_for(lambda: HELD in tip(), 10, "the tip to say that reminders are held")
        expect_equal(tip(), "Brantel\n%s\n次: %s 発表中" % (HELD, when), "the tip while held")
        expect(time.time() < moment - 1, "the scenario was too slow: the reminder came before the hold was seen")
        mark = sound.position()

        # Its moment passes: the reminder waits, and the tip counts it.
        # A pop-up that came instead ends the wait, and is told below.
        wait_for(lambda: "(1件)" in tip() or run.shown_main() is not None, max(0, moment - time.time()) + 5,
                 "the tip to count the reminder held")
        expect(time.time() >= moment, "the tip counted the reminder before its moment")
        context.note("tip when held: %r" % tip())
        due_at = sound.position()
        wait_for(lambda: sound.position() >= due_at + sound.bytes_for(HEARD_WITHIN), HEARD_WITHIN + 5,
                 "the recording to go on %.1f s past the reminder's moment" % HEARD_WITHIN)
        expect(run.shown_main() is None, "a window came up while the desktop said do not disturb")
        expect(sound.heard(mark) is None,
               "sound reached the speaker while the desktop said do not disturb\n%s" % sound.describe(mark))

        # The desktop's switch goes off: the reminder rings now, late, heard.
        mark = sound.position()
        switches.send("inhibited off")
        popup, shown_at = wait_popup(run, time.time())
        expect_heard(run, sound, mark, shown_at, "the reminder held")
        run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
        item = host.wait_item(run.pid)
        wait_for(run.withdrawn, 5, "the window to withdraw after the click")
        wait_for(lambda: HELD not in tip() and "発表中" in tip(), 5, "the tip without the hold")
        expect_equal(run.ini(), original, "Timer.ini")
        run.stop()
    finally:
        if switches:
            switches.stop()
        connection.close()
