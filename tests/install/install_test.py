#!/usr/bin/python3 -B
"""scripts/install.sh in temporary home folders: what it installs where, the menu and log-in
entries as a desktop reads them, the icons, installing again, uninstalling, and a running copy.

Usage: install_test.py BRANTEL_PROGRAM
The program is installed with --program (the build under test); the desktop end of the installed
copy (menu entry, first start, log-in) is in the end-to-end suite
(tests/e2e/desktop_integration.py).
"""

import filecmp
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import desktop_files  # noqa: E402
import install_home  # noqa: E402

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
PROGRAM = None  # set from the command line
TIMER_INI = b"15\r\nTrue\r\nTrue\r\n1\r\n\x89\xef\x8bc\r\n9:00,\x89\xef\x8bc,60\x95b\r\n"


class Home(install_home.InstallHome):
    """A home folder in a temporary folder of its own; "{top}" in an XDG folder stands for that
    temporary folder."""

    def __init__(self, name="home", data_home=None, config_home=None):
        self.top = tempfile.mkdtemp(prefix="brantel-install-test-")
        super().__init__(os.path.join(self.top, name), os.environ,
                         data_home and data_home.format(top=self.top),
                         config_home and config_home.format(top=self.top))

    def install(self, testcase, *options):
        status, output = self.run(*options)
        testcase.assertEqual(status, 0, "install.sh %s:\n%s" % (" ".join(options), output))
        return output

    def files(self):
        """Every file and link under the temporary folder, relative to it."""
        return super().files(self.top)

    def remove(self):
        shutil.rmtree(self.top, ignore_errors=True)


def validate(testcase, path):
    result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
    testcase.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""),
                         "desktop-file-validate " + path)


PACKAGE_ENTRY = desktop_files.read_desktop_entry(os.path.join(ROOT, "resources", "brantel.desktop"))


class InstallTest(unittest.TestCase):
    def home(self, *args, **kwargs):
        home = Home(*args, **kwargs)
        self.addCleanup(home.remove)
        return home

    def test_installs_for_the_user_where_the_desktop_looks(self):
        cases = [
            ("the XDG folders at their defaults", dict()),
            ("the XDG folders elsewhere", dict(data_home="{top}/data", config_home="{top}/conf")),
            ("relative XDG folders count as unset", dict(data_home="data", config_home="conf")),
            # Characters the Exec quoting must carry: space, $, `, ", \ and %.
            ("a home folder with reserved characters", dict(name='my home $x `y` "z" \\w 100%')),
        ]
        for what, options in cases:
            with self.subTest(what):
                home = self.home(**options)
                home.install(self, "--program", PROGRAM, "--autostart")

                self.assertTrue(filecmp.cmp(PROGRAM, home.program, shallow=False))
                self.assertTrue(os.access(home.program, os.X_OK))
                self.assertTrue(os.path.islink(home.launcher))
                self.assertEqual(os.path.realpath(home.launcher), os.path.realpath(home.program))

                for entry in (home.menu_entry, home.autostart_entry):
                    validate(self, entry)
                    keys = desktop_files.read_desktop_entry(entry)
                    self.assertEqual(desktop_files.exec_argv(keys["Exec"]), [home.program])
                    self.assertEqual(keys["TryExec"], home.program)
                    for key in ("Name", "GenericName", "Comment"):
                        self.assertTrue(keys.get(key), key)
                        self.assertTrue(keys.get(key + "[ja]"), key + "[ja]")
                    # Beside the Debian package's entry (the project's, as it is) the menu
                    # must tell the two programs apart.
                    for key in ("Name", "Name[ja]"):
                        self.assertNotEqual(keys[key], PACKAGE_ENTRY[key], key)
                    self.assertEqual(keys["Icon"], "brantel")
                    self.assertIn("Utility", keys["Categories"].split(";"))
                    self.assertEqual(keys["StartupNotify"], "false")
                    self.assertEqual(keys["Terminal"], "false")

                self.assertTrue(filecmp.cmp(os.path.join(ROOT, "resources", "brantel.svg"),
                                            os.path.join(home.icons, "scalable", "apps",
                                                         "brantel.svg"), shallow=False))
                for size in ICON_SIZES:
                    path = os.path.join(home.icons, "%dx%d" % (size, size), "apps", "brantel.png")
                    width, height, pixels = desktop_files.read_png(path)
                    self.assertEqual((width, height), (size, size), path)
                    alpha = pixels[3::4]
                    # The clock's round face fills most of the square; the corners stay clear.
                    self.assertGreater(sum(1 for a in alpha if a == 255), size * size // 3, path)
                    self.assertEqual(alpha[0], 0, path)

                home.install(self, "--uninstall")
                self.assertEqual(home.files(), [], "left after uninstall")
                self.assertFalse(os.path.exists(home.folder))

    def test_installing_again_keeps_timer_ini_and_the_log_in_choice(self):
        home = self.home()
        home.install(self, "--program", PROGRAM)
        self.assertFalse(os.path.exists(home.autostart_entry), "log-in entry not asked for")
        with open(home.ini, "wb") as f:
            f.write(TIMER_INI)
        # Held open, the old program file keeps its inode, which a new file could otherwise reuse.
        with open(home.program, "rb") as old_program:
            # (options, whether the log-in entry is there afterwards)
            steps = [((), False), (("--autostart",), True), ((), True), (("--no-autostart",), False)]
            for options, autostart in steps:
                output = home.install(self, "--program", PROGRAM, *options)
                self.assertIn("reminders kept", output)
                self.assertEqual(os.path.exists(home.autostart_entry), autostart, options)
                with open(home.ini, "rb") as f:
                    self.assertEqual(f.read(), TIMER_INI, options)
            self.assertNotEqual(os.stat(home.program).st_ino, os.fstat(old_program.fileno()).st_ino,
                                "program not replaced")
        self.assertEqual(sorted(os.listdir(home.folder)), ["Brantel", "Timer.ini", "brantel-sound.so"])

        output = home.install(self, "--uninstall")
        self.assertIn(home.ini, output)
        self.assertEqual(home.files(), ["home/.local/share/brantel/Timer.ini"])
        with open(home.ini, "rb") as f:
            self.assertEqual(f.read(), TIMER_INI)

    def start_installed(self, home):
        """The installed program through its launcher, from another folder, with no display:
        it takes its lock in the installed folder."""
        process = subprocess.Popen(
            [home.launcher], cwd=home.top, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            env=dict(home.env, QT_QPA_PLATFORM="offscreen", DBUS_SESSION_BUS_ADDRESS="disabled:"))
        self.addCleanup(lambda: process.poll() is None and (process.kill(), process.wait()))
        def holder():
            try:
                with open(home.lock) as f:
                    return f.readline().strip()
            except FileNotFoundError:
                return None
        # A lock left by the copy ended before names that one until the new copy takes it over.
        deadline = time.monotonic() + 10
        while holder() != str(process.pid):
            self.assertIsNone(process.poll(), "the installed program ended at start")
            self.assertLess(time.monotonic(), deadline, "no lock of its own in the folder")
            time.sleep(0.05)
        return process

    def test_a_running_copy_is_ended_first(self):
        home = self.home()
        home.install(self, "--program", PROGRAM)
        with open(home.ini, "wb") as f:
            f.write(TIMER_INI)
        for options in (("--program", PROGRAM), ("--uninstall",)):
            with self.subTest(options):
                process = self.start_installed(home)
                output = home.install(self, *options)
                self.assertIn("Ending the running Brantel (process %d)" % process.pid, output)
                self.assertEqual(process.wait(timeout=5), -15)
                with open(home.ini, "rb") as f:
                    self.assertEqual(f.read(), TIMER_INI)

    def test_other_processes_are_never_ended(self):
        home = self.home()
        home.install(self, "--program", PROGRAM)
        other = subprocess.Popen(["sleep", "60"])
        self.addCleanup(lambda: (other.kill(), other.wait()))
        here = socket.gethostname()
        # (what the lock says, whether install.sh goes on)
        cases = [
            ("a lock whose process number now belongs to another program",
             "%d\nBrantel\n%s\n" % (other.pid, here), True),
            ("a lock of a copy that ended", "999999999\nBrantel\n%s\n" % here, True),
            ("a lock of a copy on another host", "%d\nBrantel\nelsewhere.example\n" % other.pid,
             False),
        ]
        for what, lock, goes_on in cases:
            with self.subTest(what):
                with open(home.lock, "w") as f:
                    f.write(lock)
                before = os.stat(home.program).st_ino
                status, output = home.run("--program", PROGRAM)
                self.assertEqual(status == 0, goes_on, output)
                self.assertIsNone(other.poll(), "install.sh ended another program")
                self.assertEqual(os.stat(home.program).st_ino != before, goes_on, output)
                if not goes_on:
                    self.assertIn("elsewhere.example", output)

    def test_a_launcher_of_someone_else_is_left_alone(self):
        home = self.home()
        os.makedirs(os.path.dirname(home.launcher))
        with open(home.launcher, "w") as f:
            f.write("#!/bin/sh\necho mine\n")
        status, output = home.run("--program", PROGRAM)
        self.assertNotEqual(status, 0)
        self.assertIn(home.launcher, output)
        self.assertEqual(home.files(), ["home/.local/bin/brantel"], "installed anyway")
        # A link to something else is not removed at uninstall either.
        os.remove(home.launcher)
        os.symlink("/bin/true", home.launcher)
        home.install(self, "--uninstall")
        self.assertEqual(os.readlink(home.launcher), "/bin/true")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
