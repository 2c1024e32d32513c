#!/usr/bin/python3 -B
"""The Debian package as a user meets it: installed with apt-get, started on the end-to-end
suite's private desktop as an ordinary account, then removed.

Usage: package_test.py build-deb/brantel_VERSION_ARCH.deb

Runs as root (it installs and removes the package) on a machine where no brantel package is
installed yet, and leaves none installed. Three scenarios, each on a desktop of its own with a
fresh home folder: the first start after a per-user install (its Timer.ini copied into the config
folder, the old file untouched); the same with a file the account cannot read (told, nothing
copied); and a first start from nothing (a reminder added through the window lands in the config
folder and rings; a second start hands over to the first), after which the package is removed
and purged: the account's files must stay, and nothing of the package be left under /usr. Prints
one line per step and exits non-zero on any failure.
"""

import os
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import desktop_files  # noqa: E402
import timer_ini  # noqa: E402
from desktop import Desktop, end_with_parent  # noqa: E402
from desktop_integration import InstalledBrantel  # noqa: E402
from program import failure_lines  # noqa: E402
from scenarios import (ADD_BUTTON, APPLY_BUTTON, CANCEL_BUTTON, COMMENT_MEMO,  # noqa: E402
                       DIALOG_TITLE, FULL_SIZE, Context, click_button, clock_time, expect,
                       expect_equal, expect_full_layout, expect_message, far_time,
                       fill_add_dialog, open_icon_menu, wait_popup)
from wait import wait_for  # noqa: E402

PACKAGE = "brantel"
PROGRAM = "/usr/bin/brantel"
APP_ID = "example.brantel.brantel"
MENU_ENTRY = "/usr/share/applications/%s.desktop" % APP_ID
BEFORE_INSTALL = None  # what lay under /usr with the program's name before the install


class PackagedBrantel(InstalledBrantel):
    """A run of the packaged program as the desktop's account; its folder is the account's
    config folder."""

    def __init__(self, desktop, argv):
        super().__init__(desktop, argv, config_folder(desktop))

    def start(self):
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                self.argv, cwd="/", env=self.desktop.env, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT, start_new_session=True, preexec_fn=end_with_parent,
                **self.desktop.as_account())
        self.desktop.processes.append(("packaged Brantel", self.process))
        return self

    def folder_entries(self):
        try:
            return sorted(os.listdir(self.folder))
        except FileNotFoundError:
            return None


def config_folder(desktop):
    return os.path.join(desktop.home, ".config", "brantel")


def per_user_folder(desktop):
    return os.path.join(desktop.home, ".local", "share", "brantel")


def start(context, argv=(PROGRAM,)):
    run = PackagedBrantel(context.desktop, list(argv))
    context.runs.append(run)
    return run.start()


def quit_from_menu(run):
    menu = open_icon_menu(run)
    run.click(menu.x + menu.width // 2, menu.y + 3 * menu.height // 4)   # 終了
    expect_equal(run.wait_exit(5), 0, "exit status after 終了")


def file_state(path):
    status = os.lstat(path)
    with open(path, "rb") as f:
        return (f.read(), status.st_ino, status.st_mtime_ns, status.st_ctime_ns,
                status.st_mode, status.st_uid)


def home_files(home):
    """Every file under the home folder with its bytes (sockets and the like by name only)."""
    found = {}
    for folder, _, names in os.walk(home):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    found[os.path.relpath(path, home)] = f.read()
    return found


def apt_get(*arguments):
    result = subprocess.run(["apt-get", "-y", "-q", *arguments], capture_output=True,
                            env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    output = (result.stdout + result.stderr).decode(errors="replace")
    if result.returncode != 0:
        raise AssertionError("apt-get %s: exit %d\n%s" % (" ".join(arguments), result.returncode,
                                                         output))
    return output


def installed():
    status = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", PACKAGE],
                            capture_output=True, text=True).stdout
    return status.endswith(" installed")


def named_after_the_program():
    """Everything under /usr with the program's name in its path, whoever made it."""
    found = subprocess.run(["find", "/usr", "-ipath", "*brantel*"], capture_output=True,
                           text=True, check=True)
    return sorted(found.stdout.splitlines())


def package_files():
    listing = subprocess.run(["dpkg", "-L", PACKAGE], capture_output=True, text=True, check=True)
    return [line for line in listing.stdout.splitlines() if line.startswith("/usr/")]


# ---- what the package installs -------------------------------------------------------------------

ICON_SIZES = (16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256, 512)
DOCS = os.path.normpath(os.path.join(HERE, "..", "..", "docs"))


def check_installed_files():
    """The menu entry, the icons at the hicolor theme's sizes, the AppStream file as a software
    centre reads it and the manual pages, where the desktop looks for them."""
    entry = desktop_files.read_desktop_entry(MENU_ENTRY)
    expect_equal(desktop_files.exec_argv(entry["Exec"]), ["brantel"], "the menu entry's command")
    expect_equal(entry["Icon"], "brantel", "the menu entry's icon")
    for size in ICON_SIZES:
        path = "/usr/share/icons/hicolor/%dx%d/apps/brantel.png" % (size, size)
        width, height, _ = desktop_files.read_png(path)
        expect_equal((width, height), (size, size), path)
    expect(os.path.isfile("/usr/share/icons/hicolor/scalable/apps/brantel.svg"), "no scalable icon")

    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    component = ElementTree.parse("/usr/share/metainfo/%s.metainfo.xml" % APP_ID).getroot()
    expect_equal(component.findtext("id"), APP_ID, "the AppStream ID")
    for tag in ("summary", "description/p"):
        languages = sorted(e.get(lang, "en") for e in component.findall(tag))
        expect("en" in languages and "ja" in languages,
               "the AppStream %s in English and Japanese: %r" % (tag, languages))
    launchable = component.find("launchable")
    expect(launchable is not None and launchable.get("type") == "desktop-id" and
           os.path.join("/usr/share/applications", launchable.text) == MENU_ENTRY,
           "the AppStream launchable does not name the menu entry")
    shots = [os.path.basename(e.text) for e in component.findall("screenshots/screenshot/image")]
    expect_equal(sorted(shots), sorted(n for n in os.listdir(DOCS) if n.endswith(".png")),
                 "the AppStream screenshots")
    for shot in component.findall("screenshots/screenshot/image"):
        width, height, _ = desktop_files.read_png(os.path.join(DOCS, os.path.basename(shot.text)))
        expect_equal((int(shot.get("width")), int(shot.get("height"))), (width, height),
                     "the size given for " + shot.text)
    for page in ("/usr/share/man/man1/brantel.1.gz", "/usr/share/man/ja/man1/brantel.1.gz"):
        expect(os.path.isfile(page), "no manual page " + page)
    pages = [subprocess.run(["man", "-l", page], capture_output=True, env=dict(
        os.environ, LC_ALL="C.UTF-8", MANWIDTH="200")).stdout.decode() for page in (
        "/usr/share/man/man1/brantel.1.gz", "/usr/share/man/ja/man1/brantel.1.gz")]
    for text in pages:
        expect("~/.config}/brantel/Timer.ini" in text, "a manual page does not name Timer.ini's place")
    expect("説明" in pages[1], "the Japanese manual page is not in Japanese")


# ---- scenarios -----------------------------------------------------------------------------------

def move_from_the_per_user_install(context):
    """A per-user install's Timer.ini and none in the config folder: the packaged program, started
    from its menu entry, takes a copy and starts withdrawn with those reminders."""
    desktop = context.desktop
    account = desktop.account
    old_folder = per_user_folder(desktop)
    os.makedirs(old_folder)
    when, moment = clock_time(10)
    original = timer_ini.build(history=["会議"], rows=[(when, "会議の時間", "∞"),
                                                     (far_time(3), "電車", "60秒")])
    old_ini = os.path.join(old_folder, "Timer.ini")
    with open(old_ini, "wb") as f:
        f.write(original)
    account.give(os.path.join(desktop.home, ".local"))
    before = file_state(old_ini)
    expect(not os.path.exists(config_folder(desktop)), "the config folder is there before the start")

    # As the menu starts it: the entry's command, found on PATH.
    argv = desktop_files.exec_argv(desktop_files.read_desktop_entry(MENU_ENTRY)["Exec"])
    run = start(context, argv)
    run.wait_withdrawn_and_docked()
    expect(run.withdrawn(), "a window came up at a start with the copied reminders")
    expect_equal(run.ini(), original, "the config folder's Timer.ini after the first start")
    status = os.stat(run.ini_path)
    expect_equal((status.st_uid, status.st_gid), (account.uid, account.gid),
                 "the copy's owner")
    popup, _ = wait_popup(run, moment)
    run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
    run.wait_withdrawn_and_docked()
    quit_from_menu(run)
    expect_equal(file_state(old_ini), before, "the per-user install's Timer.ini (bytes and status)")
    expect_equal(run.folder_entries(), ["Timer.ini"], "files in the config folder after 終了")


def unreadable_per_user_file_is_told(context):
    """A per-user install's Timer.ini that the account may not read: the error box says so, the
    program goes on as at a first start, and the old file stays as it was."""
    desktop = context.desktop
    old_folder = per_user_folder(desktop)
    os.makedirs(old_folder)
    desktop.account.give(os.path.join(desktop.home, ".local"))
    old_ini = os.path.join(old_folder, "Timer.ini")
    with open(old_ini, "wb") as f:
        f.write(timer_ini.build(rows=[(far_time(3), "会議", "60秒")]))
    os.chmod(old_ini, 0)   # still root's: the account cannot read it
    before = file_state(old_ini)
    run = start(context)
    expect_message(context, run, "Brantel", 1, "Return", icon=True)
    run.wait_main_shown()
    expect(run.ini() is None, "a Timer.ini in the config folder after the failed copy")
    expect_equal(run.folder_entries(), ["Timer.ini.lock"], "files in the config folder")
    expect_equal(file_state(old_ini), before, "the per-user install's Timer.ini (bytes and status)")


def first_start_ring_and_remove(context):
    """From nothing: the window, a reminder added and applied, its file in the config folder, its
    ring; a second start hands over; the package removed and purged, the account's files kept."""
    desktop = context.desktop
    account = desktop.account
    run = start(context)
    run.wait_main_shown()
    folder = config_folder(desktop)
    expect(run.ini() is None, "Timer.ini was written at a first start, before any Apply")
    click_button(run, ADD_BUTTON)
    dialog = run.wait_dialog(DIALOG_TITLE)
    run.wait_active(dialog)
    when, moment = clock_time(25)
    comment = "歯医者の予約"
    fill_add_dialog(context, run, when, comment, "30")
    run.wait_no_dialog(DIALOG_TITLE)
    expect(time.time() < moment - 5.5, "the scenario was too slow: Apply would come less than "
           "5 s before the reminder")
    click_button(run, APPLY_BUTTON)
    run.wait_withdrawn_and_docked()
    expected = timer_ini.build(history=["電車の時間", "終電の時間", comment],
                               rows=[(when, comment, "30秒")])
    expect_equal(run.ini(), expected, "the config folder's Timer.ini after add and Apply")
    expect_equal(run.folder_entries(), ["Timer.ini", "Timer.ini.lock"], "files in the config folder")
    for path, mode in ((folder, 0o700), (run.ini_path, None)):
        status = os.stat(path)
        expect_equal((status.st_uid, status.st_gid), (account.uid, account.gid), path + "'s owner")
        if mode is not None:
            expect_equal(status.st_mode & 0o777, mode, path + "'s permissions")

    popup, _ = wait_popup(run, moment)
    run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
    run.wait_withdrawn_and_docked()

    # A second start hands over to the first and ends: one copy rings for this Timer.ini.
    second = desktop.spawn("second start", [PROGRAM], cwd="/")
    wait_for(lambda: second.poll() is not None, 10, "the second start to end")
    expect_equal(second.returncode, 0, "the second start's exit status")
    expect_full_layout(run, run.wait_main_shown(height=FULL_SIZE[1]),
                       "the window brought forward by a second start")
    click_button(run, CANCEL_BUTTON)
    run.wait_withdrawn_and_docked()
    quit_from_menu(run)
    expect_equal(run.ini(), expected, "Timer.ini after the ring and 終了")

    files = package_files()
    kept = home_files(desktop.home)
    expect(os.path.join(".config", "brantel", "Timer.ini") in kept, "no Timer.ini in the home folder")
    # Purged from installed, not after the remove: apt knows a package from a file only while
    # it is installed.
    for action in ("remove", "purge"):
        if action == "purge":
            apt_get("install", context.deb)
        apt_get(action, PACKAGE)
        expect(not installed(), "the package is still installed after apt-get %s" % action)
        expect_equal(home_files(desktop.home), kept, "the account's files after apt-get " + action)
        left = [path for path in files if os.path.lexists(path) and not os.path.isdir(path)]
        expect_equal(left, [], "the package's files left after apt-get " + action)
        expect_equal(named_after_the_program(), context.before_install,
                     "what is named after the program under /usr after apt-get " + action)


# ---- the run -------------------------------------------------------------------------------------

def run_scenario(scenario, deb):
    context = Context(PROGRAM)
    context.deb = deb
    context.before_install = BEFORE_INSTALL
    begun = time.monotonic()
    with Desktop(account="brantel-e2e") as desktop:
        context.desktop = desktop
        try:
            scenario(context)
            problems = [p for run in context.runs for p in run.problems]
            if problems:
                raise AssertionError("; ".join(problems))
        except Exception as exc:
            print("FAIL %s (%.1f s)" % (scenario.__name__, time.monotonic() - begun))
            for line in failure_lines(exc, context.runs):
                print("  " + line)
            return False
        finally:
            context.close()
    print("ok   %s (%.1f s)" % (scenario.__name__, time.monotonic() - begun))
    return True


def main(argv):
    if len(argv) != 2 or not argv[1].endswith(".deb"):
        print(__doc__)
        return 2
    if os.geteuid() != 0:
        print("package_test.py installs and removes the package: run it as root")
        return 2
    if installed():
        print("a brantel package is installed on this machine already: remove it first")
        return 2
    os.environ["TZ"] = os.environ.get("TZ", "UTC")
    time.tzset()
    os.environ["PYTHONDONTWRITEBYTECODE"] = "1"
    deb = os.path.abspath(argv[1])
    global BEFORE_INSTALL
    BEFORE_INSTALL = named_after_the_program()
    try:
        apt_get("install", deb)
        expect(os.path.realpath(PROGRAM) != PROGRAM and os.access(PROGRAM, os.X_OK),
               "%s is not a link to the installed program" % PROGRAM)
        check_installed_files()
        print("ok   installed files")
        results = [True, run_scenario(move_from_the_per_user_install, deb)]
        results.append(run_scenario(unreadable_per_user_file_is_told, deb))
        results.append(run_scenario(first_start_ring_and_remove, deb))
    except Exception as exc:
        print("FAIL: %s" % exc)
        results = [False]
    finally:
        if installed():
            apt_get("purge", PACKAGE)
    print("%d passed, %d failed" % (results.count(True), results.count(False)))
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
