#!/usr/bin/env bash
# Installs what is missing, checks that the sources are formatted, builds, and runs every test:
# the whole suite, the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short run of every fuzzer.
# Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)

step() { echo "=== $* ($(date +%T))"; }

# Configures the build folder $1, with extra cmake options.
configure() {
    local folder=$1
    shift
    # A warning fails the tests: the sources stay free of warnings at -Wall -Wextra.
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@"
}

run_tests() { ctest --test-dir "$1" --output-on-failure -j "$jobs"; }

step "formatting"
# Before any build, so that a formatting slip fails in seconds. Debian 12's clang-format (14)
# is the one the sources are formatted with: another version may lay some lines out otherwise.
find model ui tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror

step "tests"
configure build
# Unoptimised but for -O1: the sanitizers need no more, and the build is much quicker.
configure build-asan -DBRANTEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# The sanitizer build compiles meanwhile, at the lowest priority: it takes what the first build
# leaves of the processors (a link keeps only one busy), then what the first pass's tests leave, and
# the end-to-end scenarios spend most of their time waiting for a reminder's moment. It stays in
# this session, where the scheduler weighs its priority against the first build's (a session of
# its own would get an equal share whatever its priority), in a process group of its own (set -m)
# that an early exit ends whole.
set -m
nice -n 19 bash -c 'cmake --build build-asan -j "$1" >build-asan/build.log 2>&1
    status=$?
    echo "(build ended $(date +%T))" >>build-asan/build.log
    exit $status' sanitizer-build "$jobs" &
sanitizer_build=$!
set +m
trap 'kill -- -"$sanitizer_build" 2>/dev/null || true' EXIT
cmake --build build -j "$jobs"
run_tests build

step "tests under sanitizers"
if ! wait "$sanitizer_build"; then
    cat build-asan/build.log
    exit 1
fi
trap - EXIT
echo "built in build-asan: $(tail -n 1 build-asan/build.log)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_tests build-asan
unset ASAN_OPTIONS UBSAN_OPTIONS

step "fuzzing"
bash tests/fuzz/run.sh 10

step "all passed"
