# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end tests share: a private X server, waiting for a
condition, and the X bell as the sign that the tutor has handled every key
typed before a wrong one.

A test waits on the program through wait_until, never for a fixed time: the
few sleeps left in the tests are there because time itself is what they
test (a typist's pace, a stalled program), and say so.
"""

import ctypes
import os
import select
import subprocess
import time

SKIP = 77  # CTest's SKIP_RETURN_CODE
POLL_SECONDS = 0.05


class Failure(Exception):
    pass


def wait_until(condition, timeout, what, interval=POLL_SECONDS):
    """Calls condition() every `interval` seconds until it gives something
    true, and returns that. After `timeout` seconds raises Failure(what), or
    Failure(what()) when `what` is a function (to describe what was seen at
    the end)."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(what() if callable(what) else what)
        time.sleep(interval)


def start_xvfb(screen="1024x768x24"):
    """A private Xvfb on a display number of its own choosing: (process, ":N")."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
         "-screen", "0", screen],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.close(write_end)
    # The server writes the number and then a line feed; closing our end
    # before the line feed has arrived would kill it.
    received = b""
    deadline = time.monotonic() + 15
    while not received.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 32) if ready else b""
        if not chunk:
            break
        received += chunk
    os.close(read_end)
    number = received.decode().strip() if received.endswith(b"\n") else ""
    if not number:
        xvfb.kill()
        raise Failure("Xvfb did not start: " + xvfb.stderr.read().decode(errors="replace"))
    return xvfb, ":" + number


def stop(process, seconds=5):
    """Ends a process we started: politely, then for sure."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Bells:
    """Counts the X bells rung on a display (XKB bell notifications). The
    tutor rings one for every refused key, in the order the keys come."""

    XKB_USE_CORE_KBD = 0x100
    XKB_BELL_NOTIFY = 8

    def __init__(self, display):
        self.x11 = x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XkbQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 5
        x11.XkbSelectEvents.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_ulong,
                                        ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = x11.XOpenDisplay(display.encode())
        if not self.display:
            raise Failure(f"cannot open {display} to listen for bells")
        values = [ctypes.c_int() for _ in range(5)]
        if not x11.XkbQueryExtension(self.display, *[ctypes.byref(v) for v in values]):
            raise Failure("the X server has no XKB extension")
        self.event_base = values[1].value
        mask = 1 << self.XKB_BELL_NOTIFY
        x11.XkbSelectEvents(self.display, self.XKB_USE_CORE_KBD, mask, mask)
        x11.XSync(self.display, 0)
        self.rung = 0

    def count(self):
        """Bells rung since the start."""
        self.x11.XSync(self.display, 0)
        event = (ctypes.c_long * 24)()
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, event)
            raw = bytes(event)
            # XkbAnyEvent: int type at 0, int xkb_type at 40 on LP64.
            if (int.from_bytes(raw[0:4], "little") == self.event_base
                    and int.from_bytes(raw[40:44], "little") == self.XKB_BELL_NOTIFY):
                self.rung += 1
        return self.rung

    def close(self):
        self.x11.XCloseDisplay(self.display)
