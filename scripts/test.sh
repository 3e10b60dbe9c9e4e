#!/usr/bin/env bash
# Builds daktylo and runs every test. With --sanitize: a separate build under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

"scripts/setup-debian.sh" --test

build=build
flags=(-DDAKTYLO_WERROR=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
    build=build-asan
    flags+=(-DDAKTYLO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi

cmake -S . -B "$build" "${flags[@]}" > /dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# Leaks wholly inside system libraries, named in the file; the e2e tests'
# programs inherit it.
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
