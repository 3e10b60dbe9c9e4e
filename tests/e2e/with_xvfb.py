#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a command on an X server of its own: a private Xvfb with the
environment of the end-to-end tests' desktop, Qt told to use it; the server
ends with the command. For the tests whose figures need a real X server.

    with_xvfb.py COMMAND [ARGUMENT]...

Exit status: the command's; 77 (CTest's skip code) without Xvfb.
"""

import shutil
import subprocess
import sys

from e2e_support import SKIP, Desktop, Failure


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not shutil.which("Xvfb"):
        print("skipped: missing Xvfb", file=sys.stderr)
        return SKIP
    try:
        desktop = Desktop()
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    try:
        return subprocess.run(sys.argv[1:], env=dict(desktop.env, QT_QPA_PLATFORM="xcb")).returncode
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
