#!/usr/bin/env bash
# Builds the model's fuzzers into build-fuzz and runs each one for the given number of seconds
# (60 by default). Exits non-zero when any fuzzer finds a crash or a broken property; the input
# that did it is kept in build-fuzz/findings/.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
targets=(parse_time whole_number row_text settings day_rules preferences)

cmake -S "$root" -B "$build" -DBRANTEL_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

mkdir -p "$build/findings"
failed=()
for target in "${targets[@]}"; do
    # New inputs go to the build folder; the starting corpus in the source tree is only read.
    mkdir -p "$build/corpus/$target"
    echo "== ${target}_fuzzer for ${seconds} s"
    # A target with words of its own has its own dictionary; the others steer Timer.ini.
    dict="$root/tests/fuzz/$target.dict"
    [[ -f "$dict" ]] || dict="$root/tests/fuzz/timer_ini.dict"
    if ! "$build/tests/fuzz/${target}_fuzzer" "$build/corpus/$target" "$root/tests/fuzz/corpus/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$dict" -artifact_prefix="$build/findings/$target-" \
        2>"$build/$target.log"; then
        failed+=("$target")
        tail -n 40 "$build/$target.log"
    else
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/$target.log" || true
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzzing failed: ${failed[*]} (inputs in $build/findings/)"
    exit 1
fi
echo "fuzzing passed: ${targets[*]}"
