#!/usr/bin/env bash
# Every benchmark of the project, in one go (about nine minutes):
# - the reminder rules at 100 to 100,000 rows (model_scale_bench, Google Benchmark);
# - Apply-and-reload in the main window at 10,000 rows (window_apply_bench, offscreen platform);
# - start-up, memory and idle cost of the real program on a private X desktop (Xvfb, openbox,
#   trayer) against bench/minimal_tray, start-up and memory in C.UTF-8 and in ja_JP.UTF-8, and its
#   alarm pop-up's lateness against bench/minimal_popup (desktop_bench.py).
# Builds into build-bench (Release). Each figure is printed with its target and PASS or MISS; the
# exit status is non-zero when a target is missed. Arguments go to model_scale_bench.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1
# The program's users run a Japanese desktop: the figures are taken in its locale too, which a
# machine may not have made yet (the C library would quietly fall back to C).
if ! locale -a | grep -qx 'ja_JP\.utf8'; then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8 || exit 1
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBRANTEL_BENCH=ON >/dev/null || exit 1
cmake --build build-bench -j 2 --target Brantel minimal_tray minimal_popup \
    model_scale_bench window_apply_bench || exit 1

machine() {
    echo "$(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
        "load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), machine: $(machine)"
status=0

echo
echo "== Reminder rules at scale"
./build-bench/bench/model_scale_bench "$@" || status=1

echo
echo "== Apply-and-reload in the main window"
TZ=Asia/Tokyo LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 QT_QPA_PLATFORM=offscreen \
    ./build-bench/bench/window_apply_bench || status=1

echo
echo "== The program on a desktop"
# Debian's python3, which has python3-xlib; not whichever python3 comes first on PATH.
TZ=UTC /usr/bin/python3 bench/desktop_bench.py build-bench/Brantel \
    build-bench/bench/minimal_tray/minimal_tray build-bench/bench/minimal_popup/minimal_popup \
    || status=1

echo
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), machine after the run: $(machine)"
if [[ $status -eq 0 ]]; then echo "All targets met."; else echo "At least one target missed (MISS above)."; fi
exit $status
