#!/usr/bin/env bash
# Fuzzes every routine that reads outside input (the lesson reader, the line
# parser, the target reading, the practice engine) with libFuzzer, each for
# FUZZ_SECONDS (60 by default), and fails on any finding. Built with clang in
# a folder of its own (FUZZ_BUILD, build-fuzz by default), apart from the
# normal build. Prints the executions of every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh --fuzz

build=${FUZZ_BUILD:-build-fuzz}
cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 > /dev/null
cmake --build "$build" -j "$(nproc)"
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?
echo "Fuzzing, ${FUZZ_SECONDS:-60} s per fuzzer:"
cat "$build"/runs/*/summary.txt
exit $status
