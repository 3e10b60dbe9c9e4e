#!/usr/bin/env bash
# Installs what daktylo needs to build, run and test on Debian 12, when it is
# missing. One optional mode adds what a further step needs:
#   --test     the test suite (Valgrind, the accessibility bus, a window
#              manager, a sound server, the clipboard and bell tools, the
#              spelling dictionaries that check the courses, the input
#              methods, weston and Qt's Wayland plugin, locale sources)
#   --package  building, validating and installing the Debian package
#   --fuzz     the libFuzzer build (clang)
#   --bench    the benchmark (Google Benchmark, xcb damage, callgrind)
#   --screenshots  scripts/screenshots.sh (openbox, ImageMagick, the GTK and
#              qt6ct platform themes)
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-qpa-plugins libgl-dev libxkbcommon-dev
    libpulse-dev libsndfile1-dev sound-theme-freedesktop
    fonts-liberation fonts-dejavu-core
    googletest libgtest-dev
    xvfb xauth xdotool x11-xkb-utils x11-utils x11-apps
    python3
    librsvg2-bin
)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(valgrind dbus at-spi2-core python3-pyatspi openbox
               hunspell hunspell-el hunspell-en-us
               ibus fcitx5 fcitx5-frontend-qt6 weston qt6-wayland locales
               x11-xserver-utils xclip pulseaudio pulseaudio-utils)
elif [[ "${1:-}" == "--package" ]]; then
    packages+=(dpkg-dev desktop-file-utils appstream strace file man-db dbus at-spi2-core python3-pyatspi)
elif [[ "${1:-}" == "--fuzz" ]]; then
    packages+=(clang-14 libclang-rt-14-dev)
elif [[ "${1:-}" == "--screenshots" ]]; then
    packages+=(openbox imagemagick qt6-gtk-platformtheme qt6ct)
elif [[ "${1:-}" == "--bench" ]]; then
    packages+=(libbenchmark-dev libxcb1-dev libxcb-damage0-dev util-linux valgrind)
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
