#!/usr/bin/env bash
# Formats the C++ sources with the checked-in .clang-format. With --check:
# changes nothing and fails, listing the files, when the tree has drifted.
# The style is held with Debian 12's clang-format (14): other versions lay
# out a few constructs differently, so the check refuses to judge with them.
set -euo pipefail
cd "$(dirname "$0")/.."

tool=clang-format-14
command -v "$tool" > /dev/null || tool=clang-format
if ! command -v "$tool" > /dev/null && grep -q '^VERSION_ID="12"' /etc/os-release; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends clang-format
fi
if ! command -v "$tool" > /dev/null ||
   ! "$tool" --version | grep -q 'version 14\.'; then
    echo "format.sh: clang-format 14 (Debian 12's) is needed; found: $("$tool" --version 2>/dev/null || echo none)" >&2
    exit 2
fi

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [[ "${1:-}" == "--check" ]]; then
    drifted=()
    for f in "${files[@]}"; do
        "$tool" --style=file "$f" | cmp -s - "$f" || drifted+=("$f")
    done
    if [[ ${#drifted[@]} -gt 0 ]]; then
        echo "format.sh: not in the style of .clang-format (run scripts/format.sh):" >&2
        printf '  %s\n' "${drifted[@]}" >&2
        exit 1
    fi
    exit 0
fi
"$tool" --style=file -i "${files[@]}"
