#!/usr/bin/python3 -B
"""Takes the README's pictures of the real program: the full layout, the add dialog and the
alarm pop-up, each cropped to the window with its frame, into the docs folder.

Usage: screenshots.py BRANTEL_BINARY [OUTPUT_FOLDER]   (default: docs/ of the source tree)
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import scenarios  # noqa: E402
import timer_ini  # noqa: E402
from desktop import Desktop  # noqa: E402
from program import describe_failure  # noqa: E402

TABLE = [
    ("7:30", "電車の時間", "60秒"),
    ("12:15", "昼休み、散歩に行く", "30秒"),
    ("15:00", "会議室Ｂで定例ミーティング", "∞"),
    ("18:45", "歯医者の予約", "∞"),
    ("23:10", "終電の時間", "60秒"),
]
HISTORY = ["電車の時間", "終電の時間", "昼休み、散歩に行く", "会議室Ｂで定例ミーティング",
           "歯医者の予約"]


def crop(desktop, window, path):
    x, y, w, h = window.outer
    desktop.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                 path])
    print("wrote %s (%dx%d)" % (path, w, h))


def wait_painted(run, window):
    """Waits until the window's picture holds still (two grabs a tenth of a second apart),
    so that a picture is not taken half repainted."""
    def grab():
        return scenarios.region_pixels(run, window, (0, 0, window.width, window.height))
    previous = [grab()]

    def still():
        current = grab()
        same = current == previous[0]
        previous[0] = current
        return same
    scenarios.wait_for(still, 5, "the window's picture to hold still", interval=0.1)


def park_pointer(run):
    run.desktop.run(["xdotool", "mousemove", "5", "790"])


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    binary = os.path.abspath(argv[1])
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.abspath(argv[2]) if len(argv) > 2 else os.path.join(here, "..", "..", "docs")
    os.makedirs(out, exist_ok=True)
    os.environ["TZ"] = os.environ.get("TZ", "UTC")
    time.tzset()
    with Desktop() as desktop:
        context = scenarios.Context(binary)
        context.desktop = desktop
        try:
            # A reminder on the next whole minute that leaves time for the first two pictures
            # (and rings at its moment, well after the last reload).
            moment = (int(time.time()) // 60 + 1) * 60
            if moment - time.time() < 25:
                moment += 60
            local = time.localtime(moment)
            when = "%d:%02d" % (local.tm_hour, local.tm_min)
            rows = sorted(TABLE + [(when, "会議室Ｂで定例ミーティング", "∞")],
                          key=lambda row: [int(p) for p in row[0].split(":")])
            run = context.start(timer_ini.build(offset="0", history=HISTORY, rows=rows))

            # The full layout with a table of reminders.
            scenarios.show_from_icon(run)
            park_pointer(run)
            wait_painted(run, run.shown_main())
            crop(desktop, run.shown_main(), os.path.join(out, "main-window.png"))

            # The add dialog over it, with a time, a comment from the clipboard and seconds.
            scenarios.click_button(run, scenarios.ADD_BUTTON)
            dialog = run.wait_dialog(scenarios.DIALOG_TITLE)
            run.wait_active(dialog)
            context.set_clipboard("歯医者の予約")
            run.key("ctrl+a")
            run.type_text("18:45")
            run.key("Tab", "ctrl+a", "ctrl+v", "Tab", "ctrl+a")
            run.type_text("30")
            # 鳴らす日: working days, resting on holidays. After the seconds come OK, キャンセル,
            # 項目削除 and then 月 to 日: 土 and 日 unchecked, 祝日は休む checked.
            run.key("Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space", "Tab", "space", "Tab",
                    "space")
            park_pointer(run)
            dialog = run.dialogs(scenarios.DIALOG_TITLE)[0]
            wait_painted(run, dialog)
            crop(desktop, dialog, os.path.join(out, "add-dialog.png"))

            # Cancel both: the program waits in the notification area for the reminder.
            run.click_client(dialog, 152 + 32, 112 + 12)
            run.wait_no_dialog(scenarios.DIALOG_TITLE)
            scenarios.click_button(run, scenarios.CANCEL_BUTTON)
            run.wait_withdrawn_and_docked()
            print("waiting %.0f s for the reminder at %s" % (moment - time.time(), when))
            popup, _ = scenarios.wait_popup(run, moment)
            scenarios.popup_shows_alarm(run, popup)
            wait_painted(run, run.shown_main())
            crop(desktop, run.shown_main(), os.path.join(out, "alarm-popup.png"))
        except Exception:
            for run in context.runs:
                print("\n".join(describe_failure(run)))
            desktop.screenshot(os.path.join(out, "screenshots-failure.png"))
            raise
        finally:
            context.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
