#!/usr/bin/env bash
# Builds daktylo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

"scripts/setup-debian.sh"
cmake -S . -B build > /dev/null
cmake --build build -j "$(nproc)"

# The windows are not there yet: show the lessons as the tutor loads them.
echo "Τα παράθυρα του δακτυλογράφου δεν υπάρχουν ακόμη· τα μαθήματα όπως φορτώνονται:"
build/bin/daktylo-lessons build/bin/velkano.dat build/bin/velkanox.dat
