#!/usr/bin/python3 -B
"""End-to-end suite: the real Brantel in Xvfb with openbox and trayer, driven like a user would.

Usage: suite.py BRANTEL_BINARY [--floor-tray MINIMAL_TRAY] [--short-snooze BRANTEL_BINARY]
                [--part K/N] [SCENARIO_NAME ...]
--floor-tray names the build's bench/minimal_tray, which the harness check docks first (the build
runs the suite with it; without it that check fails).
--short-snooze names the build's program whose snooze minute lasts a second, with which the
snooze scenario watches a reminder put off ring again (without it that scenario fails).
With --part K/N, runs only every N-th scenario starting from the K-th, so that N suites can run
side by side, each on its own desktop (most of a scenario's time is waiting for a reminder).
Prints one line per scenario and a closing line "N passed, N failed"; exits non-zero on any
failure. A failed scenario prints what it saw and keeps a screenshot in the artifacts folder
(BRANTEL_E2E_ARTIFACTS, or a new folder under /tmp) whose path it prints.
"""

import os
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import Desktop  # noqa: E402
from program import failure_lines  # noqa: E402
import scenarios  # noqa: E402
import desktop_integration  # noqa: E402,F401  (adds its scenarios to scenarios.ALL)
import screen_reader  # noqa: E402,F401  (adds its scenarios to scenarios.ALL)
import input_methods  # noqa: E402,F401  (adds its scenarios to scenarios.ALL)
import xfce_panel  # noqa: E402,F401  (adds its scenarios to scenarios.ALL)
import alarm_sounds  # noqa: E402,F401  (adds its scenarios to scenarios.ALL)
import do_not_disturb  # noqa: E402,F401  (adds its scenarios to scenarios.ALL)
import day_rules  # noqa: E402,F401  (adds its scenarios to scenarios.ALL)


def report_failure(scenario, exc, context, seconds, shot):
    print("FAIL %s (%.1f s)" % (scenario.name, seconds))
    for line in failure_lines(exc, context.runs):
        print("  " + line)
    for note in context.notes:
        print("  seen: " + note)
    sound = context.desktop.sound if context.desktop is not None else None
    if sound is not None:
        print("  sound server: " + sound.describe().replace("\n", "\n  "))
    print("  screenshot: %s" % shot)
    sys.stdout.flush()


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    binary = os.path.abspath(argv[1])
    names = argv[2:]
    programs = {"--floor-tray": None, "--short-snooze": None}
    while names and names[0] in programs:
        if len(names) < 2:
            print(__doc__)
            return 2
        programs[names[0]] = os.path.abspath(names[1])
        names = names[2:]
    part, parts = 1, 1
    if names and names[0] == "--part":
        try:
            part, parts = (int(n) for n in names[1].split("/"))
        except (IndexError, ValueError):
            print(__doc__)
            return 2
        names = names[2:]
        if not 1 <= part <= parts:
            print(__doc__)
            return 2
    wanted = set(names)
    # A name misspelt would otherwise leave its scenario out without a word.
    unknown = sorted(wanted - {s.name for s in scenarios.ALL})
    if unknown:
        print("no such scenario: %s" % ", ".join(unknown))
        return 2
    if not os.access(binary, os.X_OK):
        print("not an executable program: %s" % binary)
        return 2
    os.environ["TZ"] = os.environ.get("TZ", "UTC")
    time.tzset()

    # An interrupt or a kill from CTest's timeout must still end every process we started.
    def interrupted(signum, _frame):
        raise KeyboardInterrupt("signal %d" % signum)
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGHUP, interrupted)

    artifacts = os.environ.get("BRANTEL_E2E_ARTIFACTS")
    if artifacts and os.path.isdir(artifacts):
        # Pictures of an earlier run would pass for this one's.
        for name in os.listdir(artifacts):
            if name.endswith(".png"):
                os.remove(os.path.join(artifacts, name))
    selected = [s for s in scenarios.ALL if not wanted or s.name in wanted][part - 1::parts]
    passed = failed = 0
    started = time.monotonic()
    for scenario in selected:
        context = scenarios.Context(binary, programs["--floor-tray"], programs["--short-snooze"])
        begun = time.monotonic()
        try:
            with Desktop(**scenario.desktop) as desktop:
                context.desktop = desktop
                try:
                    scenario.run(context)
                    problems = list(dict.fromkeys(p for run in context.runs for p in run.problems))
                    if problems:
                        raise AssertionError("; ".join(problems))
                except Exception as exc:
                    if artifacts is None:
                        artifacts = tempfile.mkdtemp(prefix="brantel-e2e-failures-")
                    os.makedirs(artifacts, exist_ok=True)
                    shot = os.path.join(artifacts, scenario.name + ".png")
                    desktop.screenshot(shot)
                    report_failure(scenario, exc, context, time.monotonic() - begun, shot)
                    failed += 1
                    continue
                finally:
                    context.close()
        except KeyboardInterrupt:
            print("FAIL %s: interrupted" % scenario.name)
            failed += 1
            break
        except Exception as exc:  # the desktop itself did not come up
            print("FAIL %s: desktop: %s" % (scenario.name, exc))
            failed += 1
            continue
        passed += 1
        print("ok   %s (%.1f s)" % (scenario.name, time.monotonic() - begun))
        for run in context.runs:
            for note in run.notes:
                print("     " + note)
        sys.stdout.flush()
    if artifacts and failed:
        print("failure screenshots in %s" % artifacts)
    print("suite took %.0f s" % (time.monotonic() - started))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 and passed == len(selected) and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
