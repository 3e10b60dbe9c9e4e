#!/usr/bin/env bash
# Fuzzes every routine that reads outside input (the lesson reader, the line
# parser, the target reading, the practice engine) with libFuzzer, each for
# FUZZ_SECONDS (60 by default), and fails on any finding. Built with clang in
# a folder of its own (FUZZ_BUILD, build-fuzz by default), apart from the
# normal build. Prints the executions of every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(clang-14 libclang-rt-14-dev cmake make)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Εγκατάσταση πακέτων: ${missing[*]}"
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=${FUZZ_BUILD:-build-fuzz}
cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 > /dev/null
cmake --build "$build" -j "$(nproc)"
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?
echo "Fuzzing, ${FUZZ_SECONDS:-60} s per fuzzer:"
cat "$build"/runs/*/summary.txt
exit $status
