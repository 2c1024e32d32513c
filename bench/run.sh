#!/usr/bin/env bash
# Builds the benchmarks in build-bench (Release) and runs them. The summary at the end checks
# the targets; the exit status is non-zero when one is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBRANTEL_BENCH=ON >/dev/null
cmake --build build-bench -j 2 --target model_scale_bench
echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
./build-bench/bench/model_scale_bench "$@"
