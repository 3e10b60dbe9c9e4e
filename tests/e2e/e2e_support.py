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


class _XImage(ctypes.Structure):
    # The head of Xlib's XImage, up to the colour masks.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Pixels:
    """Reads rectangles of a window's pixels straight from the X server
    (XGetImage), in a few milliseconds: fast enough to watch a mark that
    lasts a fraction of a second, where starting xwd each time is not."""

    def __init__(self, display):
        self.x11 = x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XGetImage.restype = ctypes.POINTER(_XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        # A window that closes while it is read gives an X error, which
        # Xlib's own handler would answer by ending this process.
        self._ignore = _ERROR_HANDLER(lambda display, event: 0)
        x11.XSetErrorHandler(self._ignore)
        self.display = x11.XOpenDisplay(display.encode())
        if not self.display:
            raise Failure(f"cannot open {display} to read pixels")

    def grab(self, wid, rect):
        """The pixels of rect (x, y, width, height) of the window's client area."""
        x, y, width, height = rect
        ZPIXMAP, ALL_PLANES = 2, 0xFFFFFFFF
        image = self.x11.XGetImage(self.display, int(wid), x, y, width, height, ALL_PLANES, ZPIXMAP)
        if not image:
            raise Failure(f"cannot read the pixels of window {wid} at {rect}")
        try:
            head = image.contents
            if head.bits_per_pixel != 32:
                raise Failure(f"the X server gave {head.bits_per_pixel} bits per pixel")
            data = ctypes.string_at(head.data, head.bytes_per_line * height)
            rows = [data[r * head.bytes_per_line:r * head.bytes_per_line + 4 * width]
                    for r in range(height)]
            return Image(rect, rows, (head.red_mask, head.green_mask, head.blue_mask),
                         "little" if head.byte_order == 0 else "big")
        finally:
            self.x11.XFree(head.data)
            self.x11.XFree(image)

    def close(self):
        self.x11.XCloseDisplay(self.display)


class Image:
    """Pixels read by Pixels.grab: equal when every pixel is."""

    def __init__(self, rect, rows, masks, byte_order):
        self.rect = rect
        self.rows = rows
        self.masks = masks
        self.byte_order = byte_order

    def __eq__(self, other):
        return isinstance(other, Image) and self.rect == other.rect and self.rows == other.rows

    def rgb(self, x, y):
        """The colour at (x, y) of the window, inside the rectangle read."""
        left, top = self.rect[:2]
        start = 4 * (x - left)
        value = int.from_bytes(self.rows[y - top][start:start + 4], self.byte_order)
        return tuple((value & m) >> ((m & -m).bit_length() - 1) for m in self.masks)

    def points(self):
        x0, y0, width, height = self.rect
        return [(x, y) for y in range(y0, y0 + height) for x in range(x0, x0 + width)]

    def changed(self, other):
        """The points where the two images of one rectangle differ."""
        return [(x, y) for x, y in self.points() if self.rgb(x, y) != other.rgb(x, y)]

    def share(self, colour):
        """The share of the pixels that have this colour."""
        points = self.points()
        return sum(self.rgb(x, y) == colour for x, y in points) / len(points)
