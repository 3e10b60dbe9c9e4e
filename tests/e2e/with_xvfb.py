#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a command on an X server of its own: a private Xvfb, DISPLAY set to
it and Qt told to use it; the server ends with the command. For the tests
whose figures need a real X server.

    with_xvfb.py COMMAND [ARGUMENT]...

Exit status: the command's; 77 (CTest's skip code) without Xvfb.
"""

import os
import shutil
import subprocess
import sys

from e2e_support import SKIP, Failure, start_xvfb, stop


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not shutil.which("Xvfb"):
        print("skipped: missing Xvfb", file=sys.stderr)
        return SKIP
    try:
        xvfb, display = start_xvfb()
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    try:
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
        return subprocess.run(sys.argv[1:], env=env).returncode
    finally:
        stop(xvfb)


if __name__ == "__main__":
    sys.exit(main())
