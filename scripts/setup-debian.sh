#!/usr/bin/env bash
# Installs what daktylo needs to build, run and test on Debian 12, when it is missing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev
    fonts-liberation fonts-dejavu-core
    googletest libgtest-dev
    xvfb xauth xdotool x11-xkb-utils x11-utils
    python3
    librsvg2-bin
)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(valgrind dbus at-spi2-core python3-pyatspi)
elif [[ "${1:-}" == "--package" ]]; then
    packages+=(dpkg-dev desktop-file-utils appstream strace file man-db dbus at-spi2-core python3-pyatspi)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Εγκατάσταση πακέτων: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
