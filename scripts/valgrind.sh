#!/usr/bin/env bash
# Runs the core tests under Valgrind memcheck and fails on any error or
# definite leak. A build of its own without the sanitizers and without the
# windows (GRIND_BUILD, build-grind by default), so that every test program
# it holds is a core one.
set -euo pipefail
cd "$(dirname "$0")/.."

"scripts/setup-debian.sh" --test

build=${GRIND_BUILD:-build-grind}
cmake -S . -B "$build" -DDAKTYLO_WITH_UI=OFF -DDAKTYLO_WERROR=ON > /dev/null
cmake --build "$build" -j "$(nproc)"

memcheck=(valgrind --tool=memcheck --error-exitcode=1 --leak-check=full
          --errors-for-leak-kinds=definite --show-leak-kinds=definite
          --child-silent-after-fork=yes --quiet)
ran=0
failed=()
for program in "$build"/bin/*_tests; do
    echo "== $(basename "$program")"
    "${memcheck[@]}" "$program" --gtest_brief=1 || failed+=("$(basename "$program")")
    ran=$((ran + 1))
done
# The fuzz targets once over their seeds and regression inputs, as CTest runs them.
while read -r name; do
    echo "== $name"
    command=$(ctest --test-dir "$build" -N -V -R "^${name//./\\.}\$" |
              sed -n 's/^[0-9]*: Test command: //p' | tr -d '"')
    read -r -a words <<< "$command"
    "${memcheck[@]}" "${words[@]}" > /dev/null 2>&1 || failed+=("$name")
    ran=$((ran + 1))
done < <(ctest --test-dir "$build" -N -R '^fuzz_replay\.' | sed -n 's/^ *Test *#[0-9]*: //p')

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "Valgrind found errors or definite leaks in: ${failed[*]}"
    exit 1
fi
echo "Valgrind: no error and no definite leak in $ran programs"
