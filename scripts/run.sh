#!/usr/bin/env bash
# Builds daktylo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

"scripts/setup-debian.sh"
cmake -S . -B build > /dev/null
# The tutor and its lesson files only: the tests are built by scripts/test.sh.
cmake --build build -j "$(nproc)" --target daktylo daktylo_lessons

# The tutor opens on its main window; without a display it says so in one line.
exec build/bin/daktylo
