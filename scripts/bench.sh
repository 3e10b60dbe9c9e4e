#!/usr/bin/env bash
# Builds daktylo in Release mode with its benchmark (build-bench/) and prints
# the table of figures: start-up, memory, opening the practice window,
# keystroke latency and lesson loading, each beside its reference.
#   scripts/bench.sh            the table
#   scripts/bench.sh --profile  where the instructions go (callgrind)
# Figures drift with the machine's load: run it on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."

"scripts/setup-debian.sh" --bench

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDAKTYLO_BENCH=ON > /dev/null
cmake --build build-bench -j "$(nproc)" --target daktylo daktylo_lessons \
    daktylo_bench_first_frame daktylo_bench_minimal daktylo_bench_core daktylo_bench_ui > /dev/null

exec python3 bench/run_bench.py build-bench "$@"
