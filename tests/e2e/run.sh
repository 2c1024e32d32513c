#!/usr/bin/env bash
# Runs the end-to-end suite against a built Brantel:
#   tests/e2e/run.sh [build/Brantel [--floor-tray build/bench/minimal_tray/minimal_tray]
#       [--short-snooze build/short-snooze/Brantel]] [--part K/N] [scenario...]
# Needs Xvfb, openbox, trayer, xdotool, xclip, imagemagick, python3-xlib and python3-tk
# (scripts/packages.txt).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../../build/Brantel}
shift || true
# No bytecode caches in the source tree.
export PYTHONDONTWRITEBYTECODE=1
# Debian's python3, which has python3-xlib; not whichever python3 comes first on PATH.
exec /usr/bin/python3 "$here/suite.py" "$binary" "$@"
