#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of daktylo: the AT-SPI tree of the running tutor.

Starts the tutor under an Xvfb and a session bus of its own, with Qt's
accessibility bridge switched on, waits until the program appears on the
accessibility bus, prints its tree (role, name, description, focus) and checks:

- the program is on the bus and shows a window with a Greek name;
- every text given with --expect is part of the name, the description or the
  text of an object on screen (after the --press steps).

    tests/e2e/accessibility.py [--press NAME]... [--expect TEXT]... [DAKTYLO]

DAKTYLO defaults to build/bin/daktylo. --press NAME carries out the action of
the first object on screen called NAME (a button, a toolbar button, a menu
item) through AT-SPI, as a screen reader user would, before the tree is printed (e.g. --press "Έναρξη" starts an exercise,
so that the hints have something to describe). Exit status 0 when every check
passes, 1 otherwise.

Needs the Debian packages python3-pyatspi, at-spi2-core, dbus, xvfb, and runs
on Debian's own Python, where python3-pyatspi lives.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

from e2e_support import Desktop, Failure, wait_until

GREEK = re.compile("[\u0370-\u03ff\u1f00-\u1fff]")
BUS_CHATTER = re.compile(r"dbus-daemon\[\d+\]: |SpiRegistry daemon is running")
APPEAR_SECONDS = 20
# How long an object may take to show up after a press (a window opening,
# the hints of a started exercise).
SHOW_SECONDS = 10
MAX_DEPTH = 40


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default = Path(__file__).resolve().parents[2] / "build" / "bin" / "daktylo"
    parser.add_argument("daktylo", nargs="?", default=str(default))
    parser.add_argument("--expect", action="append", default=[], metavar="TEXT",
                        help="text that an object on screen must say")
    parser.add_argument("--press", action="append", default=[], metavar="NAME",
                        help="first carry out the action of the object of this name")
    parser.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    return parser.parse_args()


# --- outside: an X server and a session bus of our own ----------------------

def outer(args):
    for tool in ("Xvfb", "dbus-run-session"):
        if not shutil.which(tool):
            sys.exit(f"FAIL: {tool} is missing (Debian packages xvfb, dbus)")
    try:
        desktop = Desktop()
    except Failure as failure:
        sys.exit(f"FAIL: {failure}")
    try:
        env = dict(desktop.env)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        command = ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__),
                   "--inner", args.daktylo]
        for name in args.press:
            command += ["--press", name]
        for wanted in args.expect:
            command += ["--expect", wanted]
        print(f"Xvfb {env['DISPLAY']}; {args.daktylo}")
        result = subprocess.run(command, env=env, timeout=180, stderr=subprocess.PIPE, text=True)
        # The private buses log every service they start; keep the rest.
        for line in result.stderr.splitlines():
            if not BUS_CHATTER.match(line):
                print(line, file=sys.stderr)
        return result.returncode
    finally:
        desktop.close()


# --- inside: the tutor on the accessibility bus -----------------------------

def safe(call, default=""):
    try:
        return call()
    except Exception:  # an object can vanish while it is being read
        return default


def children(accessible):
    count = safe(lambda: accessible.childCount, 0)
    for index in range(count):
        child = safe(lambda: accessible.getChildAtIndex(index), None)
        if child is not None:
            yield child


def find_application(pyatspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if safe(lambda: app.get_process_id(), -1) == pid:
            return app
    return None


def walk(accessible, depth=0):
    """Yields (depth, accessible) for the whole subtree."""
    yield depth, accessible
    if depth < MAX_DEPTH:
        for child in children(accessible):
            yield from walk(child, depth + 1)


def read(pyatspi, accessible):
    """What a screen reader can say about one object."""
    text = safe(accessible.queryText, None)
    states = safe(accessible.getState, None)

    def has(state, default):
        return default if states is None else safe(lambda: states.contains(state), default)

    return {
        "role": safe(accessible.getRoleName, "?"),
        "name": safe(lambda: accessible.name),
        "description": safe(lambda: accessible.description),
        "text": safe(lambda: text.getText(0, -1)) if text is not None else "",
        "showing": has(pyatspi.STATE_SHOWING, True),
        "focused": has(pyatspi.STATE_FOCUSED, False),
    }


def describe(seen):
    line = f"[{seen['role']}] {seen['name']!r}"
    if seen["description"]:
        line += f" — {seen['description']!r}"
    if seen["text"] and seen["text"] != seen["name"]:
        line += f" text {seen['text']!r}"
    if not seen["showing"]:
        line += " (hidden)"
    if seen["focused"]:
        line += " (focused)"
    return line


def greek_windows(app):
    return [child for child in children(app) if GREEK.search(safe(lambda: child.name))]


def action_called(pyatspi, app, name):
    """The action of the first object on screen called name, if there is one."""
    for _, accessible in walk(app):
        if safe(lambda: accessible.name) != name or not read(pyatspi, accessible)["showing"]:
            continue
        action = safe(accessible.queryAction, None)
        if action is not None and safe(lambda: action.nActions, 0) > 0:
            return action
    return None


def press(pyatspi, app, name):
    """Carries out the first action of the first object on screen called
    name, once there is one (a window that an earlier press opens may still
    be on its way)."""
    try:
        action = wait_until(lambda: action_called(pyatspi, app, name), SHOW_SECONDS,
                            f"nothing on screen called {name!r} has an action")
    except Failure:
        return False
    try:
        action.doAction(0)
    except Exception as error:  # noqa: BLE001 - GLib.GError, raised by pyatspi
        # A button that opens a modal window answers only when that
        # window closes: no reply in time means the window is up.
        if "Did not receive a reply" not in str(error):
            raise
    return True


def said_on_screen(pyatspi, app):
    """Every name, description and text of the objects on screen."""
    said = []
    for _, accessible in walk(app):
        seen = read(pyatspi, accessible)
        if seen["showing"]:
            said += [seen["name"], seen["description"], seen["text"]]
    return said


def inner(args):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    # A file, not a pipe: a chatty program must never block on a full pipe.
    app_log = tempfile.TemporaryFile(mode="w+")
    app_process = subprocess.Popen([args.daktylo], env=env, cwd="/",
                                   stdout=app_log, stderr=subprocess.STDOUT)
    failures = 0
    try:
        import pyatspi  # only here, on the private bus: it connects when imported
        from gi.repository import Atspi

        # Short enough that a press opening a modal window does not stall the run.
        Atspi.set_timeout(3000, 15000)

        found = [None, []]

        def appeared():
            if app_process.poll() is not None:
                return True
            found[0] = find_application(pyatspi, app_process.pid)
            found[1] = greek_windows(found[0]) if found[0] is not None else []
            return found[1]
        try:
            wait_until(appeared, APPEAR_SECONDS, "", interval=0.3)
        except Failure:
            pass  # told below, by what was found
        app, windows = found

        if app is None:
            if app_process.poll() is not None:
                print(f"FAIL: the tutor exited with {app_process.returncode} before it "
                      "appeared on the accessibility bus")
                app_log.seek(0)
                print("    " + app_log.read().strip().replace("\n", "\n    "))
            else:
                print(f"FAIL: the tutor (pid {app_process.pid}) did not appear on the "
                      f"accessibility bus within {APPEAR_SECONDS} s")
            return 1
        print(f"PASS: the tutor is on the accessibility bus as {safe(lambda: app.name)!r}")
        if windows:
            print("PASS: it shows a window with a Greek name: "
                  + ", ".join(repr(safe(lambda: w.name)) for w in windows))
        else:
            print("FAIL: no window with a Greek name")
            failures += 1

        for name in args.press:
            if press(pyatspi, app, name):
                print(f"PASS: pressed {name!r}")
            else:
                print(f"FAIL: nothing on screen called {name!r} has an action")
                failures += 1

        def all_said():
            on_screen = said_on_screen(pyatspi, app)
            return all(any(wanted in said for said in on_screen) for wanted in args.expect)
        # What the presses lead to may take a moment to show.
        try:
            wait_until(all_said, SHOW_SECONDS, "", interval=0.3)
        except Failure:
            pass  # each missing text is told below
        print("Accessible tree:")
        for depth, accessible in walk(app):
            print("    " + "  " * depth + describe(read(pyatspi, accessible)))
        on_screen = said_on_screen(pyatspi, app)

        for wanted in args.expect:
            if any(wanted in said for said in on_screen):
                print(f"PASS: an object on screen says {wanted!r}")
            else:
                print(f"FAIL: no object on screen says {wanted!r}")
                failures += 1
        return 1 if failures else 0
    finally:
        if app_process.poll() is None:
            app_process.send_signal(signal.SIGTERM)
            try:
                app_process.wait(10)
            except subprocess.TimeoutExpired:
                app_process.kill()
                app_process.wait()
        app_log.close()


def main():
    args = parse_args()
    if args.inner:
        return inner(args)
    executable = shutil.which(args.daktylo)
    if executable is None:
        sys.exit(f"FAIL: {args.daktylo} is not an executable")
    args.daktylo = os.path.abspath(executable)
    status = outer(args)
    print("accessibility: " + ("all checks passed" if status == 0 else "FAILED"))
    return status


if __name__ == "__main__":
    sys.exit(main())
