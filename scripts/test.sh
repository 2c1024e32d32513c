#!/usr/bin/env bash
# Installs what is missing, checks that the sources are formatted, builds, and runs every test:
# the whole suite, the Debian package (built, checked, installed, used and removed), the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of every
# fuzzer.
# Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)

step() { echo "=== $* ($(date +%T))"; }

# Configures, builds and runs the whole CTest suite in the folder $1, with extra cmake options.
build_and_test() {
    local folder=$1
    shift
    # A warning fails the tests: the sources stay free of warnings at -Wall -Wextra.
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@"
    cmake --build "$folder" -j "$jobs"
    ctest --test-dir "$folder" --output-on-failure -j "$jobs"
}

step "formatting"
# Before any build, so that a formatting slip fails in seconds. Debian 12's clang-format (14)
# is the one the sources are formatted with: another version may lay some lines out otherwise.
find model ui tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror

step "tests"
build_and_test build

step "Debian package"
# Built, checked (lintian, appstreamcli, desktop-file-validate), installed, used on the private
# desktop as an ordinary account and removed again.
bash scripts/package.sh
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
"${sudo[@]}" /usr/bin/python3 -B tests/package/package_test.py "build-deb/brantel_$(dpkg-parsechangelog -S Version)_$(dpkg-architecture -q DEB_HOST_ARCH).deb"

step "tests under sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Unoptimised but for -O1: the sanitizers need no more, and the build is much quicker.
build_and_test build-asan -DBRANTEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
unset ASAN_OPTIONS UBSAN_OPTIONS

step "fuzzing"
bash tests/fuzz/run.sh 10

step "all passed"
