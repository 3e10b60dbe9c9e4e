#!/usr/bin/env bash
# Builds the Debian package in build-pkg, validates its desktop entry and
# AppStream file, installs it on this machine with apt-get, starts the tutor
# from the menu entry's command under a private Xvfb (with its own lessons,
# then with a lab's course installed in /usr/local/share/daktylo, removed
# again), and removes the package again. Prints a PASS or FAIL line per check; exits non-zero on any FAIL.
# Needs root or sudo: it installs and purges the package `daktylo`.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

scripts/setup-debian.sh --package || exit 1

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
apt_env=(env DEBIAN_FRONTEND=noninteractive)

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# check NAME COMMAND...: runs the command with its output indented.
check() {
    local name=$1
    shift
    local out
    if out=$("$@" 2>&1); then
        pass "$name"
    else
        fail "$name"
    fi
    [[ -n "$out" ]] && sed 's/^/    /' <<<"$out"
    return 0
}
finish() {
    echo
    if ((failures == 0)); then
        echo "package-check: all checks passed"
        exit 0
    fi
    echo "package-check: $failures check(s) failed"
    exit 1
}

tmp=$(mktemp -d)
xvfb_pid=""
app_pid=""
launcher_pid=""
installed_by_us=0
system_lessons=/usr/local/share/daktylo
created_system_lessons=0
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
    [[ -n "$launcher_pid" ]] && kill "$launcher_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    # Leave the machine as we found it, also when a check broke off.
    if ((installed_by_us)) && dpkg-query -W -f='${Status}' daktylo 2>/dev/null | grep -q "ok installed"; then
        "${sudo[@]}" "${apt_env[@]}" apt-get remove --purge -y -qq daktylo > /dev/null 2>&1
    fi
    ((created_system_lessons)) && "${sudo[@]}" rm -rf "$system_lessons"
    rm -rf "$tmp"
}
trap cleanup EXIT

# --- the package -----------------------------------------------------------
build=build-pkg
echo "== Release build and package in $build"
if ! cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr > "$tmp/configure.log" 2>&1 ||
    ! cmake --build "$build" -j "$(nproc)" > "$tmp/build.log" 2>&1; then
    fail "release build"
    tail -n 30 "$tmp/configure.log" "$tmp/build.log"
    finish
fi
rm -f "$build"/daktylo_*.deb
if ! (cd "$build" && cpack) > "$tmp/cpack.log" 2>&1; then
    fail "cpack"
    cat "$tmp/cpack.log"
    finish
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$repo/$build/daktylo_${version}_amd64.deb"
if [[ -f "$deb" ]]; then
    pass "cpack wrote $(basename "$deb")"
else
    fail "cpack wrote no daktylo_${version}_amd64.deb"
    ls "$build"/*.deb 2>/dev/null
    finish
fi
echo "    Depends: $(dpkg-deb -f "$deb" Depends)"

# Validate the files exactly as the package ships them.
root=$tmp/deb-root
dpkg-deb -x "$deb" "$root"
desktop_files=("$root"/usr/share/applications/*.desktop)
if [[ ${#desktop_files[@]} -ne 1 || ! -f "${desktop_files[0]}" ]]; then
    fail "exactly one desktop entry in the package"
    finish
fi
desktop_file=${desktop_files[0]}
app_id=$(basename "$desktop_file" .desktop)
echo "    application id: $app_id"
check "desktop-file-validate $app_id.desktop" desktop-file-validate "$desktop_file"
check "appstreamcli validate $app_id.metainfo.xml" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
# The tree check also matches the launchable against the desktop entry.
check "appstreamcli validate-tree (package contents)" appstreamcli validate-tree --no-net "$root"

# --- installing --------------------------------------------------------------
echo "== apt-get install $deb"
if dpkg-query -W -f='${Status}' daktylo 2>/dev/null | grep -q "ok installed"; then
    echo "    daktylo is installed already: purging it first"
    "${sudo[@]}" "${apt_env[@]}" apt-get remove --purge -y -qq daktylo > /dev/null 2>&1
fi
installed_by_us=1
if "${sudo[@]}" "${apt_env[@]}" apt-get install -y -qq "$deb" > "$tmp/install.log" 2>&1; then
    pass "apt-get install ./$(basename "$deb")"
else
    fail "apt-get install ./$(basename "$deb")"
    cat "$tmp/install.log"
    finish
fi

# Every path the package owns is either a folder on the way to its files or
# one of the files this program ships.
dpkg -L daktylo > "$tmp/files"
unexpected=()
while IFS= read -r path; do
    [[ -d "$path" && ! -L "$path" ]] && continue
    case "$path" in
        /usr/bin/daktylo | /usr/bin/daktylo-lessons) ;;
        /usr/lib/daktylo/*) ;;
        "/usr/share/applications/$app_id.desktop") ;;
        "/usr/share/metainfo/$app_id.metainfo.xml") ;;
        "/usr/share/icons/hicolor/"*"/apps/$app_id."png | "/usr/share/icons/hicolor/scalable/apps/$app_id.svg") ;;
        /usr/share/man/man1/daktylo.1.gz | /usr/share/man/man1/daktylo-lessons.1.gz) ;;
        /usr/share/doc/daktylo/*) ;;
        *) unexpected+=("$path") ;;
    esac
done < "$tmp/files"
folders_outside=$(grep -v -E '^/\.$|^/usr$|^/usr/(bin|lib|lib/daktylo|share|share/(applications|metainfo|doc|doc/daktylo|man|man/man1|icons|icons/hicolor(/[^/]+(/apps)?)?))$' "$tmp/files" |
    while IFS= read -r p; do [[ -d "$p" && ! -L "$p" ]] && echo "$p"; done)
if [[ ${#unexpected[@]} -eq 0 && -z "$folders_outside" ]]; then
    pass "dpkg -L daktylo: $(wc -l < "$tmp/files") paths, all in the expected places"
else
    fail "dpkg -L daktylo lists paths outside the expected places"
    printf '    %s\n' "${unexpected[@]}" $folders_outside
fi

missing=()
for f in /usr/lib/daktylo/daktylo /usr/lib/daktylo/velkano.dat /usr/lib/daktylo/velkanox.dat \
    /usr/bin/daktylo-lessons "/usr/share/metainfo/$app_id.metainfo.xml" \
    /usr/share/man/man1/daktylo.1.gz /usr/share/man/man1/daktylo-lessons.1.gz \
    "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"; do
    grep -qxF "$f" "$tmp/files" || missing+=("$f")
done
for size in 16 32 48 64 128 256; do
    png="/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    if ! grep -qxF "$png" "$tmp/files"; then
        missing+=("$png")
    elif [[ "$(file -b "$root$png")" != "PNG image data, $size x $size,"* ]]; then
        missing+=("$png (not a $size x $size PNG)")
    fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
    pass "the package holds the tutor, its lessons, the icons and the manual pages"
else
    fail "files missing from the package"
    printf '    %s\n' "${missing[@]}"
fi

if [[ -L /usr/bin/daktylo && "$(readlink /usr/bin/daktylo)" != /* &&
    "$(readlink -f /usr/bin/daktylo)" == /usr/lib/daktylo/daktylo ]]; then
    pass "/usr/bin/daktylo is a relative link to /usr/lib/daktylo/daktylo"
else
    fail "/usr/bin/daktylo is not a relative link to /usr/lib/daktylo/daktylo"
    ls -l /usr/bin/daktylo
fi

for lessons in velkano.dat velkanox.dat; do
    # The table goes to /dev/null; warnings on standard error are shown.
    check "daktylo-lessons /usr/lib/daktylo/$lessons exits 0" \
        sh -c 'daktylo-lessons "$1" > /dev/null' sh "/usr/lib/daktylo/$lessons"
done
if [[ -e /usr/share/man/man1/daktylo-lessons.1.gz ]]; then
    check "man finds daktylo-lessons(1)" man -w daktylo-lessons
else
    echo "SKIP: man pages are excluded from installation on this machine (dpkg path-exclude)"
fi

# --- the menu entry starts the tutor with its lessons -------------------------
exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$app_id.desktop" | head -n 1)
# Field codes (%f, %u, ...) stand for files the menu would pass; there are none.
exec_line=$(sed -E 's/ ?%[fFuUdDnNickvm]//g' <<<"$exec_line")
echo "== starting the menu entry's command \"$exec_line\" under Xvfb"

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3> "$tmp/display" 2> "$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [[ -s "$tmp/display" ]] && break
    sleep 0.1
done
display=":$(tr -d '[:space:]' < "$tmp/display")"
if [[ "$display" == ":" ]]; then
    fail "Xvfb did not start"
    cat "$tmp/xvfb.log"
    finish
fi
echo "    Xvfb $display (pid $xvfb_pid)"

# The environment of a desktop session, without this shell's build folders.
mkdir -m 700 "$tmp/runtime" "$tmp/home"
session=(env -i "PATH=/usr/bin:/bin" "HOME=$tmp/home" "DISPLAY=$display"
    "XDG_RUNTIME_DIR=$tmp/runtime" "LANG=C.UTF-8")
resolved=$("${session[@]}" sh -c "command -v ${exec_line%% *}")
[[ "$resolved" == /usr/bin/daktylo ]] || fail "the menu's command resolves to '$resolved', not /usr/bin/daktylo"

# A session bus of its own, as in a desktop session (without one, the
# D-Bus library would start a bus that outlives the test); strace records
# which lesson file the tutor opened and whether that worked.
launch='echo $$ > "$0"; exec strace -qq -e trace=openat -o "$1" sh -c "exec $2"'
message_box() { DISPLAY=$display xdotool search --name '^Πληροφορία$' 2>/dev/null; }
# start_tutor TRACE: starts the menu's command, checks that its window shows
# without a message box, ends it; the files it opened go to TRACE.
start_tutor() {
    local trace=$1 window=""
    (cd / && exec "${session[@]}" dbus-run-session -- sh -c "$launch" \
        "$tmp/tracer.pid" "$trace" "$exec_line") > "$tmp/app.log" 2>&1 &
    launcher_pid=$!
    for _ in $(seq 100); do
        window=$(DISPLAY=$display xdotool search --onlyvisible --name 'Πληκτρολόγηση' 2>/dev/null | head -n 1)
        [[ -n "$window" || -n "$(message_box)" ]] && break
        sleep 0.2
    done
    app_pid=$(pgrep -P "$(cat "$tmp/tracer.pid" 2>/dev/null)" 2>/dev/null | head -n 1)
    if [[ -n "$window" ]]; then
        sleep 1  # time for a message box that would follow the window
        pass "the tutor's window \"$(DISPLAY=$display xdotool getwindowname "$window")\" is shown"
    else
        fail "no window titled Πληκτρολόγηση within 20 s"
    fi
    if [[ -n "$(message_box)" ]]; then
        fail "a message box \"Πληροφορία\" is open"
    else
        pass "no message box \"Πληροφορία\""
    fi
    if [[ -n "$app_pid" ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid"
    else
        fail "the tutor is no longer running"
        sed 's/^/    /' "$tmp/app.log"
    fi
    # The bus goes when the tutor is gone.
    for _ in $(seq 50); do
        kill -0 "$launcher_pid" 2>/dev/null || break
        sleep 0.2
    done
    kill "$launcher_pid" 2>/dev/null
    wait "$launcher_pid" 2>/dev/null
    app_pid=""
    launcher_pid=""
}
# opened TRACE FILE: the tutor opened FILE, and that worked.
opened() { grep -qE "\"${2//./\\.}\", [^)]*\) = [0-9]+$" "$1"; }

start_tutor "$tmp/opened"
if opened "$tmp/opened" /usr/lib/daktylo/velkano.dat; then
    pass "the tutor read its lessons from /usr/lib/daktylo/velkano.dat"
else
    fail "the tutor did not open /usr/lib/daktylo/velkano.dat"
    grep -E 'velkano' "$tmp/opened" | sed 's/^/    /'
fi

# --- a lab's course in /usr/local/share/daktylo --------------------------------
# An administrator installs the school's course for every user; the tutor
# takes it before the package's own. The folder is removed again afterwards,
# and a folder this machine had already is left alone.
if [[ -e "$system_lessons" ]]; then
    echo "SKIP: $system_lessons exists on this machine and is left alone"
else
    echo "== daktylo-lessons --install --system"
    # The learners' first exercise, in code page 1253: "δοκιμή του εργαστηρίου".
    printf '1#1#\xe4\xef\xea\xe9\xec\xde \xf4\xef\xf5 \xe5\xf1\xe3\xe1\xf3\xf4\xe7\xf1\xdf\xef\xf5#\r\n' > "$tmp/lab.dat"
    printf '1#1#asdf#\r\n' > "$tmp/broken.dat"
    printf '1#1#unclosed\r\n' >> "$tmp/broken.dat"
    created_system_lessons=1
    if "${sudo[@]}" daktylo-lessons --install --system "$tmp/broken.dat" > "$tmp/install.out" 2>&1; then
        fail "daktylo-lessons --install --system took a broken course"
    elif [[ -e "$system_lessons" ]]; then
        fail "a refused course left $system_lessons behind"
    else
        pass "daktylo-lessons --install --system refuses a broken course and makes nothing"
    fi
    check "daktylo-lessons --install --system installs the lab's course" \
        "${sudo[@]}" daktylo-lessons --install --system "$tmp/lab.dat"
    check "$system_lessons/velkano.dat holds the lab's course, readable by everyone" \
        sh -c 'cmp "$1" "$2/velkano.dat" && [ "$(stat -c %a "$2/velkano.dat")" = 644 ]' sh \
        "$tmp/lab.dat" "$system_lessons"
    which_out=$("${session[@]}" daktylo-lessons --which)
    if grep -qxF "ελληνικά: $system_lessons/velkano.dat" <<<"$which_out" &&
        grep -qxF "αγγλικά: /usr/lib/daktylo/velkanox.dat" <<<"$which_out"; then
        pass "daktylo-lessons --which names $system_lessons/velkano.dat and the package's English course"
    else
        fail "daktylo-lessons --which does not name $system_lessons/velkano.dat and /usr/lib/daktylo/velkanox.dat"
    fi
    sed 's/^/    /' <<<"$which_out"
    start_tutor "$tmp/opened-lab"
    if opened "$tmp/opened-lab" "$system_lessons/velkano.dat" &&
        ! grep -q '/usr/lib/daktylo/velkano\.dat' "$tmp/opened-lab"; then
        pass "the installed tutor read the lab's course from $system_lessons/velkano.dat"
    else
        fail "the installed tutor did not read $system_lessons/velkano.dat"
        grep -E 'velkano' "$tmp/opened-lab" | sed 's/^/    /'
    fi
    "${sudo[@]}" rm -rf "$system_lessons"
    created_system_lessons=0
fi
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""

# What a screen reader sees of the installed tutor (prints the tree).
check "AT-SPI: the installed tutor is on the accessibility bus with a Greek window" \
    tests/e2e/accessibility.py /usr/bin/daktylo

# --- removing ----------------------------------------------------------------
echo "== apt-get remove --purge daktylo"
if "${sudo[@]}" "${apt_env[@]}" apt-get remove --purge -y -qq daktylo > "$tmp/remove.log" 2>&1; then
    pass "apt-get remove --purge daktylo"
    installed_by_us=0
else
    fail "apt-get remove --purge daktylo"
    cat "$tmp/remove.log"
fi
left=()
while IFS= read -r path; do
    [[ -e "$path" || -L "$path" ]] || continue
    # Shared folders stay; what is only ours must go.
    case "$path" in
        /usr/lib/daktylo* | /usr/share/doc/daktylo* | /usr/bin/daktylo* | *"/$app_id."* | /usr/share/man/man1/daktylo*)
            left+=("$path") ;;
        *) [[ -d "$path" ]] || left+=("$path") ;;
    esac
done < "$tmp/files"
status=$(dpkg-query -W -f='${db:Status-Status}' daktylo 2>/dev/null)
if [[ ${#left[@]} -eq 0 && ( -z "$status" || "$status" == not-installed ) ]]; then
    pass "nothing of daktylo is left after the purge"
else
    fail "left after the purge"
    printf '    %s\n' "${left[@]}"
    [[ -n "$status" ]] && echo "    dpkg status of daktylo: $status"
fi

finish
