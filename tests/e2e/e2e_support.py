# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end tests share: a private X server with the tutor's
environment (Desktop, and Session with a home, a session bus and the X bell
counted), the running tutor and its windows (Tutor), the keys that type a
text, the exercises of a course, the places the tests click, waiting for a
condition, pixels read from the X server, and the main() of a test (run).

A test waits on the program through wait_until, never for a fixed time: the
few sleeps left in the tests are there because time itself is what they
test (a typist's pace, a stalled program), and say so.
"""

import argparse
import ctypes
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unicodedata

SKIP = 77  # CTest's SKIP_RETURN_CODE
POLL_SECONDS = 0.05

MAIN_TITLE = "Πληκτρολόγηση"
PRACTICE_TITLE = " Πληκτρολόγηση -    Μ Α Θ Η Μ Α Τ Α "
SETUP_TITLE = "Ρύθμιση Παραμέτρων"
MESSAGE_TITLE = "Πληροφορία"

# Client-area centres of the controls the learner clicks.
PRACTICE_BUTTONS = {
    # control: (Greek window, English window)
    "cmdStart": ((67, 367), (64, 368)),
    "cmdEnd": ((178, 368), (175, 369)),
    "Command1": ((66, 398), (63, 399)),  # next exercise
    "Command2": ((178, 398), (175, 399)),  # previous exercise
    "Command3": ((65, 428), (62, 429)),  # next chapter
}
SETUP_OPTION2 = (44 + 26 + 30, 29 + 56 + 9)  # on the caption "Αγγλικά"
SETUP_OPTION1 = (44 + 26 + 30, 29 + 27 + 9)  # on the caption "Ελληνικά"
SETUP_OK = (314 + 48, 283 + 12)
# The toolbar's three buttons lie side by side from the left edge of the
# client area, below the menu bar; these are their centres.
TOOLBAR_X = {"nMain": 24, "nSetup": 66, "nExit": 108}
TOOLBAR_Y = 22

KEYSYMS = {
    " ": "space", ",": "comma", ".": "period", ";": "semicolon", ":": "colon",
    "!": "exclam", "?": "question", "'": "apostrophe", "-": "minus", "/": "slash",
    "ς": "Greek_finalsmallsigma",
}
GREEK_NAMES = {
    "α": "alpha", "β": "beta", "γ": "gamma", "δ": "delta", "ε": "epsilon", "ζ": "zeta",
    "η": "eta", "θ": "theta", "ι": "iota", "κ": "kappa", "λ": "lamda", "μ": "mu", "ν": "nu",
    "ξ": "xi", "ο": "omicron", "π": "pi", "ρ": "rho", "σ": "sigma", "τ": "tau",
    "υ": "upsilon", "φ": "phi", "χ": "chi", "ψ": "psi", "ω": "omega",
}


class Failure(Exception):
    pass


class Unavailable(Exception):
    """What a test needs is not there where it runs (it is skipped)."""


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


# --- the keys and the course ------------------------------------------------

def keys_for(text):
    """The X keys that type `text`: an accented vowel is the accent key, then the vowel."""
    keys = []
    for ch in text:
        if ch in KEYSYMS:
            keys.append(KEYSYMS[ch])
            continue
        base, *marks = unicodedata.normalize("NFD", ch)
        if marks == ["\u0301"]:
            keys.append("dead_acute")
        elif marks:
            raise ValueError(f"no key sequence for {ch!r}")
        if base.lower() in GREEK_NAMES:
            name = "Greek_" + GREEK_NAMES[base.lower()]
            keys.append(name.upper().replace("GREEK_", "Greek_") if base.isupper() else name)
        elif base.isascii() and base.isalnum():
            keys.append(base)
        else:
            raise ValueError(f"no key sequence for {ch!r}")
    return keys


def wrong_character(expected, greek):
    return next(c for c in ("ωψ" if greek else "qz") if c != expected)


def exercises(lessons_tool, path):
    """(chapter, exercise, text) as the tutor loads them."""
    out = subprocess.run([lessons_tool, path], check=True, capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        place, sep, text = line.partition("\t")
        if sep and "." in place:
            chapter, exercise = place.split(".")
            found.append((int(chapter), int(exercise), text))
    if not found:
        raise Failure(f"no exercise in {path}")
    return found


def typable(text):
    try:
        keys_for(text)
        return True
    except ValueError:
        return False


# --- the desktop and the tutor on it ---------------------------------------

class Desktop:
    """A private X server, optionally with the openbox window manager, the
    tools that drive it, and the tutor's environment on it (env): a runtime
    folder of its own, no sound server (a refused key rings the X bell, which
    the tests count), and not the course the machine's user keeps."""

    def __init__(self, screen="1024x768x24", window_manager=False):
        self.xvfb, display = start_xvfb(screen)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env["DISPLAY"] = display
        self.env.setdefault("LANG", "C.UTF-8")
        self.env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="daktylo-e2e-")
        # No sound server, and none started on the way by the sound library:
        # a refused key then rings the X bell, which the tests count.
        for name in ("PULSE_SERVER", "PULSE_SINK", "PULSE_COOKIE", "PIPEWIRE_REMOTE"):
            self.env.pop(name, None)
        self.env["PULSE_CLIENTCONFIG"] = os.path.join(self.env["XDG_RUNTIME_DIR"], "pulse.conf")
        with open(self.env["PULSE_CLIENTCONFIG"], "w") as config:
            config.write("autospawn = no\n")
        # The course beside the tutor, not one the machine's user keeps in
        # ~/.local/share/daktylo.
        self.env["XDG_DATA_HOME"] = os.path.join(self.env["XDG_RUNTIME_DIR"], "data")
        self.window_manager = None
        if window_manager:
            # Its own configuration folders, so that no desktop settings of
            # the machine take part.
            for folder in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
                self.env[folder] = os.path.join(self.env["XDG_RUNTIME_DIR"], folder.lower())
            self.window_manager = subprocess.Popen(
                ["openbox", "--sm-disable"], env=self.env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_until(lambda: "window id" in self.run("xprop", "-root",
                                                           "_NET_SUPPORTING_WM_CHECK"),
                           15, "openbox did not start")
            except Failure:
                self.close()
                raise

    def close(self):
        if self.window_manager:
            stop(self.window_manager)
        stop(self.xvfb)
        shutil.rmtree(self.env["XDG_RUNTIME_DIR"], ignore_errors=True)

    def run(self, *args):
        result = subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                                errors="replace", timeout=20)
        return result.stdout

    def capture(self, wid):
        """The window's pixels as read by xwd: (width, height, rgb(x, y))."""
        data = subprocess.run(["xwd", "-silent", "-id", str(wid)], env=self.env,
                              capture_output=True, timeout=20, check=True).stdout
        fields = struct.unpack(">25I", data[:100])
        header_size, depth, width, height = fields[0], fields[3], fields[4], fields[5]
        byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
        masks, ncolors = fields[14:17], fields[19]
        if bits_per_pixel != 32 or depth < 24:
            raise Failure(f"xwd gave {bits_per_pixel} bits per pixel at depth {depth}")
        pixels = data[header_size + 12 * ncolors:]
        order = "<" if byte_order == 0 else ">"

        def rgb(x, y):
            (value,) = struct.unpack_from(order + "I", pixels, y * bytes_per_line + 4 * x)
            return tuple((value & m) >> ((m & -m).bit_length() - 1) for m in masks)
        return width, height, rgb

    def layout(self, name):
        self.run("setxkbmap", name)

    def xdotool(self, *args):
        return self.run("xdotool", *args)

    def rectangle(self, wid, frame=False):
        """(x, y, width, height) of a window on the screen, in the server's
        pixels: its client area, or with frame=True the frame around it.
        (xdotool counts the frame's offset twice under a window manager.)"""
        info = self.run("xwininfo", "-id", wid)
        values = {}
        for line in info.splitlines():
            key, sep, value = line.strip().partition(":")
            if sep:
                values[key] = value.strip()
        try:
            x, y, width, height = (int(values[k]) for k in (
                "Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
        except (KeyError, ValueError):
            raise Failure(f"no geometry for window {wid}: {info!r}")
        if frame:
            left, right, top, bottom = self.frame_extents(wid) or (0, 0, 0, 0)
            x, y, width, height = x - left, y - top, width + left + right, height + top + bottom
        return (x, y, width, height)

    def frame_extents(self, wid):
        """(left, right, top, bottom) of the frame the window manager drew
        around the window, or None before it has framed it."""
        out = self.run("xprop", "-id", wid, "_NET_FRAME_EXTENTS")
        _, sep, values = out.partition("=")
        return tuple(int(v) for v in values.split(",")) if sep else None


class Tutor:
    """The tutor running on a desktop: its visible windows, clicks and keys
    into them, a message answered, its end."""

    def __init__(self, desktop, executable, env=None, scale=1.0):
        """`env` replaces the desktop's environment; `scale` is Qt's scaling
        (QT_SCALE_FACTOR), by which every click below is placed."""
        self.desktop = desktop
        self.scale = scale
        self.output = tempfile.TemporaryFile()
        run_env = dict(env or desktop.env)
        if scale != 1.0:
            run_env["QT_SCALE_FACTOR"] = str(scale)
        self.process = subprocess.Popen([executable], env=run_env,
                                        stdout=self.output, stderr=subprocess.STDOUT)

    def windows(self):
        """The visible windows of the tutor: {id: (name, x, y, width, height)}."""
        if self.process.poll() is not None:
            raise Failure(f"the tutor ended early with status {self.process.returncode}:\n"
                          + self.printed())
        ids = self.desktop.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid))
        found = {}
        for wid in ids.split():
            name = self.desktop.xdotool("getwindowname", wid).rstrip("\n")
            geometry = self.desktop.xdotool("getwindowgeometry", "--shell", wid)
            values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            if "X" in values:
                found[wid] = (name, int(values["X"]), int(values["Y"]),
                              int(values["WIDTH"]), int(values["HEIGHT"]))
        return found

    def wait_for(self, title, timeout=10.0):
        """The one visible window with this exact title."""
        matches = wait_until(
            lambda: [(wid, w) for wid, w in self.windows().items() if w[0] == title], timeout,
            lambda: f"no window {title!r}; visible: {self.describe()}")
        return matches[0]

    def wait_gone(self, wid, timeout=10.0):
        wait_until(lambda: wid not in self.windows(), timeout,
                   lambda: f"window {wid} still open; visible: {self.describe()}")

    def describe(self):
        try:
            return [w[0] for w in self.windows().values()]
        except Failure as failure:
            return str(failure)

    def click(self, window, point):
        """A click at a point of the window's client area, in Qt's pixels."""
        wid, _ = window
        x, y = (round(c * self.scale) for c in point)
        self.desktop.xdotool("mousemove", "--window", wid, str(x), str(y))
        self.desktop.xdotool("click", "1")

    def focus(self, window):
        self.desktop.xdotool("windowfocus", "--sync", window[0])

    def type_keys(self, keys):
        self.desktop.xdotool("key", "--delay", "15", *keys)

    def answer_message(self, look=None, timeout=10.0):
        box = self.wait_for(MESSAGE_TITLE, timeout)
        if look:
            look(box)
        self.focus(box)
        self.type_keys(["Return"])
        self.wait_gone(box[0])

    def printed(self):
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    def end(self, timeout=10.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the tutor did not end")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def settled(desktop, wid, unlike=None, timeout=10.0):
    """The client rectangle of a window once the window manager has framed it
    and it stays put (the same in two looks in a row; and, given `unlike`,
    differs from that rectangle)."""
    last = [None]

    def stays():
        if not desktop.frame_extents(wid):
            return None
        rect = desktop.rectangle(wid)
        same = rect == last[0]
        last[0] = rect
        return same and rect != unlike and rect
    # Looks 0.15 s apart: the window manager and the tutor may each still
    # move the window a moment after it is framed.
    return wait_until(stays, timeout, lambda: f"window {wid} did not settle; last at {last[0]}",
                      interval=0.15)


class Session(Desktop):
    """A private X server on the Greek layout with a home of its own (its
    configuration and cache folders in it), no input method of the machine,
    the X bells counted (bells), and room for the programs a test starts
    beside the tutor (spawn: ended with the session; logs: what they said)."""

    def __init__(self, **desktop):
        super().__init__(**desktop)
        self.processes = []
        self.bells = None
        self.home = tempfile.mkdtemp(prefix="daktylo-home-")
        self.env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"))
        for name in ("QT_IM_MODULE", "XMODIFIERS", "GTK_IM_MODULE", "DBUS_SESSION_BUS_ADDRESS",
                     "LC_ALL", "LC_CTYPE", "XDG_SESSION_TYPE"):
            self.env.pop(name, None)
        try:
            self.layout("gr")
            self.bells = Bells(self.env["DISPLAY"])
        except BaseException:
            self.close()
            raise

    def spawn(self, *command, env=None):
        log = tempfile.TemporaryFile()
        process = subprocess.Popen(list(command), env=env or self.env, stdout=log,
                                   stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.processes.append((process, log))
        return process

    def start_bus(self):
        """A session bus of its own, named in the environment."""
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                "--print-address=1"],
                               env=self.env, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.processes.append((bus, None))
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise Failure("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def logs(self):
        text = ""
        for _, log in self.processes:
            if log:
                log.seek(0)
                text += log.read().decode(errors="replace")
        return text

    def close(self):
        if self.bells:
            self.bells.close()
        for process, _ in reversed(self.processes):
            stop(process)
        super().close()
        shutil.rmtree(self.home, ignore_errors=True)


# --- the main() of a test ----------------------------------------------------

def run(modes, needs=(), options=None, doc=None):
    """The main() of an end-to-end test, returning its exit status.

    `modes` maps the first argument to the function that runs it, or is the
    one function of a test without modes; each gets the parsed arguments:
    --daktylo and --lessons-tool (made absolute) and what `options(parser)`
    adds. `needs` names the programs the test needs: a tuple, a dict by mode,
    or a function of the arguments. When one is missing the test says so and
    is skipped (77), as it is when it raises Unavailable; a Failure is printed
    as "FAILED: …" and gives 1."""
    parser = argparse.ArgumentParser(description=doc)
    if isinstance(modes, dict):
        parser.add_argument("what", choices=list(modes))
    parser.add_argument("--daktylo", required=True)
    parser.add_argument("--lessons-tool")
    if options:
        options(parser)
    args = parser.parse_args()
    args.daktylo = os.path.abspath(args.daktylo)
    if args.lessons_tool:
        args.lessons_tool = os.path.abspath(args.lessons_tool)
    if callable(needs):
        needed = needs(args)
    elif isinstance(needs, dict):
        needed = needs.get(args.what, ())
    else:
        needed = needs
    missing = [tool for tool in needed if not shutil.which(tool)]
    if missing:
        print("skipped: missing " + ", ".join(missing), file=sys.stderr)
        return SKIP
    try:
        (modes[args.what] if isinstance(modes, dict) else modes)(args)
    except Unavailable as reason:
        print(f"skipped: {reason}", file=sys.stderr)
        return SKIP
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0
