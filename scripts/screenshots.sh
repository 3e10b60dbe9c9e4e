#!/usr/bin/env bash
# Screenshots of every window of the tutor under a light theme, GTK's dark
# theme, qt6ct's dark scheme and with DejaVu as the only font, at 100 % and
# 150 %, on a private Xvfb with openbox. The pictures land in
# build/screenshots/ (or the folder given), one per look, scaling and window;
# look at every one after changing colours, fonts or layouts.
#   scripts/screenshots.sh [FOLDER] [--looks light,gtk-dark] [--scales 1,1.5]
set -euo pipefail
cd "$(dirname "$0")/.."

"scripts/setup-debian.sh" --screenshots

out=build/screenshots
if [[ $# -gt 0 && "$1" != --* ]]; then
    out=$1
    shift
fi
cmake -S . -B build > /dev/null
cmake --build build -j "$(nproc)" --target daktylo daktylo-lessons
rm -f "$out"/*.png
python3 scripts/screenshots.py --daktylo build/bin/daktylo \
    --lessons-tool build/bin/daktylo-lessons --out "$out" "$@"
