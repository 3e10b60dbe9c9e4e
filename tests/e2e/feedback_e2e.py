#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a learner is told about the keys: every wrong key seen on the keyboard
and heard, a wrong layout or Caps Lock named, the results of the run and the
drill of its misses. The real tutor under a private Xvfb with real X keys
(xdotool); its pixels read from the X server, its sound recorded from a
PulseAudio server of the test's own, and its objects read as a screen reader
reads them (AT-SPI on a private session bus).

    feedback_e2e.py seen    --daktylo PATH --lessons-tool PATH
        Greek and English window, `xset b off`, no sound server at all: a
        wrong key marks the key struck (its rectangle on the keyboard
        picture changes, nothing else of the picture does, the marker of the
        key expected included), the mark is gone within a second, and the X
        bell rings in place of the sound server.
    feedback_e2e.py heard   --daktylo PATH --lessons-tool PATH
        A PulseAudio server with a null sink: once the tutor is its client, a
        wrong key sounds on the sink (its monitor recorded: silent before the
        key, not after), and rings no X bell; with the server stopped, a wrong
        key is marked at once and rings the X bell; the home gets no file of
        the sound server's (no cookie, no cache), nor does it without
        XDG_RUNTIME_DIR.
    feedback_e2e.py named   --daktylo PATH --lessons-tool PATH
        The Greek window on the US layout, Caps Lock on in it, the English
        window on the Greek layout: the notice under the keyboard, in the
        place of the reminder line (pixels and AT-SPI), and gone after the
        right key, or within a second of Caps Lock going off.
    feedback_e2e.py results --daktylo PATH --lessons-tool PATH
        Two wrong keys before a "σ": the σ key shaded after "Τέλος άσκησης"
        and "Λάθη: σ 2" said; "Αποτελέσματα" from the menu with the exercise
        in its table and σ among the keys missed most; "Αντιγραφή" read back
        from the clipboard; no file written anywhere the tutor could write.
    feedback_e2e.py drill   --daktylo PATH --lessons-tool PATH
        Misses on ξ (Greek) and on j (English) in chapter 2, then "Εξάσκηση
        στα λάθη": a one-chapter course of the course's own words, each with
        the key at least three times, typed to its end; Page Down to the next;
        after it, "Μαθήματα" starts the course at 1.1.

Exit status 77 (CTest's skip code) only when a tool the mode needs is missing.
"""

import functools
import os
import re
import signal
import subprocess
import sys
import threading
import time

from e2e_support import (MAIN_TITLE, PRACTICE_BUTTONS, PRACTICE_TITLE, SETUP_OK, SETUP_OPTION2,
                         SETUP_TITLE, TOOLBAR_X, TOOLBAR_Y, Failure, Pixels, Session, Tutor,
                         exercises, keys_for, run, stop, wait_until, wrong_character)

HERE = os.path.dirname(os.path.abspath(__file__))
RESULTS_TITLE = "Αποτελέσματα"
# Client-area centres of the results window's buttons.
RESULTS_BUTTONS = {"cmdDrill": (346, 457), "cmdCopy": (477, 457), "cmdOk": (578, 457)}
# The keyboard picture's place in the client area of the Greek and the
# English practice window; the keys lie in it where its artwork says.
PICTURE_ORIGIN = {True: (282, 366), False: (279, 367)}
PICTURE_SIZE = (353, 91)
# The notice of a slip: under the keyboard, over the reminder line, from the
# reminder's left edge to the keyboard's right one.
NOTICE = {True: (11, 457, 624, 23), False: (8, 458, 624, 22)}
WHITE = (255, 255, 255)
# The physical key (named as the artwork names it) of the letters used here,
# on the Greek and the US layout alike.
KEY_OF = {"α": "AC01", "σ": "AC02", "ω": "AB04", "a": "AC01", "q": "AD01"}
SLIP_TEXTS = {
    "latin": "Το πληκτρολόγιο γράφει λατινικά: αλλάξτε σε ελληνικά με αριστερό Alt+Shift",
    "greek": "Το πληκτρολόγιο γράφει ελληνικά: αλλάξτε σε αγγλικά με αριστερό Alt+Shift",
    "caps": "Το Caps Lock είναι ενεργό: πατήστε το για να το σβήσετε",
}
# The practice window's boxes, by the names a screen reader reads.
EXERCISE_TEXT = "Κείμενο άσκησης"
KEYBOARD = "Πληκτρολόγιο: πληκτρολογήστε εδώ την άσκηση"
FIGURES = ("Χρόνος σε δευτερόλεπτα", "Ακρίβεια", "Πλήκτρα ανά λεπτό")
COUNTERS = ("Τρέχον κεφάλαιο", "Πλήθος κεφαλαίων", "Τρέχουσα άσκηση",
            "Πλήθος ασκήσεων του κεφαλαίου")
# How long a wrong key may stay marked on the keyboard picture.
MARK_SECONDS = 1.0
PUNCTUATION = ".,;:!?«»'\"()-"


@functools.cache
def key_places():
    """Every key of the keyboard picture by name: its rectangle in the
    picture, as the artwork draws its outline half a pixel inside the key."""
    with open(os.path.join(HERE, "..", "..", "assets", "keyboard-gr.svg"), encoding="utf-8") as svg:
        artwork = svg.read()
    places = {}
    for rect in re.finditer(r'<rect id="(\w+)" x="([\d.]+)" y="([\d.]+)" '
                            r'width="([\d.]+)" height="([\d.]+)"', artwork):
        x, y, width, height = (float(v) for v in rect.groups()[1:])
        places[rect.group(1)] = tuple(round(v) for v in (x - 0.5, y - 0.5, width + 1, height + 1))
    if "AC02" not in places:
        raise Failure("the keyboard's artwork names no key AC02")
    return places


def key_rect(greek, key, margin=0):
    """The rectangle of a key in the practice window's client area."""
    x, y, width, height = key_places()[key]
    left, top = PICTURE_ORIGIN[greek]
    return (left + x - margin, top + y - margin, width + 2 * margin, height + 2 * margin)


def picture_rect(greek):
    return PICTURE_ORIGIN[greek] + PICTURE_SIZE


def inside(point, rect):
    x, y = point
    return rect[0] <= x < rect[0] + rect[2] and rect[1] <= y < rect[1] + rect[3]


def course(lessons_tool, daktylo, greek):
    name = "velkano.dat" if greek else "velkanox.dat"
    return exercises(lessons_tool, os.path.join(os.path.dirname(daktylo), name))


def words_of(text):
    """The words of an exercise as the course spells them, marks around them left out."""
    return [w.strip(PUNCTUATION) for w in text.split() if w.strip(PUNCTUATION)]


class ScreenReader:
    """The tutor's windows as a screen reader reads them: AT-SPI on the
    session's own bus (pyatspi connects to the bus of this process's
    environment once imported, so it is imported here)."""

    def __init__(self, session):
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = session.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = session.env["DISPLAY"]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import pyatspi
        from gi.repository import Atspi
        from accessibility import children, find_application, read, walk
        Atspi.set_timeout(3000, 15000)
        self.pyatspi = pyatspi
        self._children, self._find_application = children, find_application
        self._read, self._walk = read, walk
        self.app = None

    def attach(self, pid):
        self.app = wait_until(lambda: self._find_application(self.pyatspi, pid), 20,
                              "the tutor did not appear on the accessibility bus", interval=0.3)

    def objects(self, title):
        """What the showing window of this title holds: a list of read()
        dictionaries (role, name, description, text, showing), the window first."""
        for window in self._children(self.app):
            if self._read(self.pyatspi, window)["name"] == title:
                found = [self._read(self.pyatspi, a) for _, a in self._walk(window)]
                if found[0]["showing"]:
                    return found
        return []

    def named(self, title, name, role=None):
        """The first showing object of the window called `name` (and of this
        role), or None."""
        return next((o for o in self.objects(title)
                     if o["name"] == name and o["showing"] and role in (None, o["role"])), None)

    def text(self, title, name):
        """The text of the box called `name`, or None."""
        seen = self.named(title, name, "text")
        return seen["text"] if seen else None


class Learner:
    """The tutor on a private X server: clicks, keys, pixels and, with
    `reader`, a screen reader's view; a home of its own, the X bell off and
    no sound server unless one is added to `env`."""

    def __init__(self, daktylo, reader=False):
        self.daktylo = daktylo
        self.session = Session()
        self.tutor = None
        self.reader = None
        self.pixels = None
        try:
            self.session.run("xset", "b", "off")
            self.pixels = Pixels(self.session.env["DISPLAY"])
            if reader:
                self.session.start_bus()
                self.session.env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
                self.reader = ScreenReader(self.session)
            self.env = dict(self.session.env)
        except BaseException:
            self.close()
            raise

    def start(self):
        self.tutor = Tutor(self.session, self.daktylo, self.env)
        self.main = self.tutor.wait_for(MAIN_TITLE, timeout=20)
        self.menu_height = self.main[1][4] - 480
        if self.reader:
            self.reader.attach(self.tutor.process.pid)
        return self

    def close(self):
        if self.tutor:
            self.tutor.kill()
        if self.pixels:
            self.pixels.close()
        self.session.close()

    @property
    def bells(self):
        return self.session.bells.count()

    def toolbar(self, key):
        self.tutor.click(self.main, (TOOLBAR_X[key], self.menu_height + TOOLBAR_Y))

    def menu(self, downs):
        """Αρχείο from the keyboard, `downs` items below "Μαθήματα", Enter."""
        self.tutor.focus(self.main)
        self.tutor.type_keys(["alt"])
        self.tutor.type_keys(["Down"])
        wait_until(lambda: [w for wid, w in self.tutor.windows().items() if wid != self.main[0]],
                   10, "Alt and Down did not open the menu")
        self.tutor.type_keys(["Down"] * downs + ["Return"])

    def back_to_main(self):
        self.main = self.tutor.wait_for(MAIN_TITLE)

    def choose_english(self):
        self.toolbar("nSetup")
        setup = self.tutor.wait_for(SETUP_TITLE)
        self.tutor.click(setup, SETUP_OPTION2)
        self.tutor.click(setup, SETUP_OK)
        self.tutor.wait_gone(setup[0])
        self.back_to_main()

    def open_practice(self):
        """The practice window, from the toolbar."""
        self.toolbar("nMain")
        self.practice = self.tutor.wait_for(PRACTICE_TITLE)
        self.tutor.focus(self.practice)
        return self.practice

    def click_practice(self, button, greek):
        self.tutor.click(self.practice, PRACTICE_BUTTONS[button][0 if greek else 1])

    def start_exercise(self, greek):
        """"Έναρξη": the exercise starts and the keyboard takes the keys."""
        self.click_practice("cmdStart", greek)
        self.tutor.focus(self.practice)

    def end_practice(self, greek):
        self.click_practice("cmdEnd", greek)
        self.tutor.wait_gone(self.practice[0])
        self.back_to_main()

    def grab(self, rect):
        return self.pixels.grab(self.practice[0], rect)

    def settled(self, rect):
        """The pixels of rect once two looks in a row find them alike."""
        last = [None]

        def alike():
            previous, last[0] = last[0], self.grab(rect)
            return last[0] == previous
        wait_until(alike, 10, f"the pixels at {rect} keep changing", interval=0.02)
        return last[0]

    def said(self, name):
        """The text of the practice window's box of this name."""
        return self.reader.text(PRACTICE_TITLE, name)

    def wait_said(self, name, condition, what, timeout=10.0):
        """The text of the practice window's box `name` once condition(text) holds."""
        last = [None]

        def holds():
            last[0] = self.said(name)
            return last[0] is not None and condition(last[0])
        wait_until(holds, timeout, lambda: f"{what}: {name!r} says {last[0]!r}", interval=0.2)
        return last[0]

    def type_to_end(self, keys, refused):
        """Types an exercise's keys, the last one once the clock has counted
        a second (so that the figures are not all 0), and answers "Τέλος
        άσκησης"; exactly `refused` keys must have been refused."""
        rung = self.bells
        self.tutor.type_keys(keys[:-1])
        self.wait_said("Χρόνος σε δευτερόλεπτα", lambda t: t.isdigit() and int(t) >= 1,
                       "the clock does not run")
        self.tutor.type_keys(keys[-1:])
        self.tutor.answer_message()
        self.tutor.focus(self.practice)
        if self.bells - rung != refused:
            raise Failure(f"{self.bells - rung} keys refused where {refused} were due")


# --- seen: the mark of a wrong key --------------------------------------------

def watch_mark(learner, greek, expected, wrong):
    """Types a wrong key where `expected` is due and watches the keyboard
    picture from the moment the key is sent until the mark has gone."""
    picture = picture_rect(greek)
    struck = key_rect(greek, KEY_OF[wrong], margin=1)
    before = learner.settled(picture)
    rung = learner.bells
    sent = time.monotonic()
    learner.tutor.type_keys(keys_for(wrong))
    frames = []  # (seconds after the key, the picture then)

    def marked():
        frames.append((time.monotonic() - sent, learner.grab(picture)))
        return frames[-1][1] != before
    wait_until(marked, MARK_SECONDS, "no mark on the keyboard picture after a wrong key",
               interval=0.002)
    shown_after = frames[-1][0]
    wait_until(lambda: learner.bells > rung, 5, "no X bell for the wrong key")

    def gone():
        frames.append((time.monotonic() - sent, learner.grab(picture)))
        return frames[-1][1] == before
    wait_until(gone, max(0.0, MARK_SECONDS - (time.monotonic() - sent)),
               f"the mark on {KEY_OF[wrong]} is still there {MARK_SECONDS} s after the key",
               interval=0.01)
    gone_after = frames[-1][0]

    expected_key = key_rect(greek, KEY_OF[expected], margin=1)
    for seconds, frame in frames:
        outside = [p for p in frame.changed(before) if not inside(p, struck)]
        if outside:
            touched = "the marker of the key expected" if any(
                inside(p, expected_key) for p in outside) else "other keys"
            raise Failure(f"{seconds:.3f} s after the key, {touched} changed too, at "
                          f"{outside[:5]}: the mark must stay on the key struck")
    marked_frame = next(f for _, f in frames if f != before)
    changed = marked_frame.changed(before)
    if len(changed) < 40:
        raise Failure(f"the mark changes only {len(changed)} pixels of the key struck")
    if learner.bells - rung != 1:
        raise Failure(f"{learner.bells - rung} X bells for one wrong key")
    print(f"{'Greek' if greek else 'English'}: {wrong!r} for {expected!r} marks "
          f"{KEY_OF[wrong]} ({len(changed)} pixels) {shown_after * 1000:.0f} ms after the "
          f"key was sent; gone {gone_after * 1000:.0f} ms after it; the marker on "
          f"{KEY_OF[expected]} and every other key unchanged; one X bell with no sound server")


def seen(args):
    for greek in (True, False):
        learner = Learner(args.daktylo)
        try:
            learner.start()
            if not greek:
                learner.choose_english()
                learner.session.layout("us")
            first = course(args.lessons_tool, args.daktylo, greek)[0][2]
            learner.open_practice()
            expected_key = key_rect(greek, KEY_OF[first[0]])
            unmarked = learner.grab(expected_key)
            learner.start_exercise(greek)
            wait_until(lambda: learner.grab(expected_key) != unmarked, 10,
                       "no marker on the first key of the exercise")
            watch_mark(learner, greek, first[0], wrong_character(first[0], greek))
            # The key after the wrong one is judged as always.
            rung = learner.bells
            learner.tutor.type_keys(keys_for(first[0]) + keys_for(wrong_character(first[1], greek)))
            wait_until(lambda: learner.bells > rung, 5, "the keys after a mark are not judged")
        finally:
            learner.close()


# --- heard: the beep on the sound server ---------------------------------------

class SoundServer:
    """A PulseAudio server of the test's own, in a folder of the session's
    runtime folder: one null sink, an anonymous socket (`socket`, which the
    test's tools use, and the tutor where it is told to), and whatever more
    start() is given. It can be stopped and started again as it was."""

    SINK = "t"

    def __init__(self, session, name="sound-server"):
        self.session = session
        self.folder = os.path.join(session.env["XDG_RUNTIME_DIR"], name)
        os.makedirs(self.folder, mode=0o700)
        self.socket = os.path.join(self.folder, "native")
        tools_conf = os.path.join(self.folder, "tools.conf")
        with open(tools_conf, "w") as conf:
            conf.write("autospawn = no\n")
        # Its cookie and state in its own folder, not in the learner's home,
        # where the tutor would find the cookie.
        self.env = dict(session.env, HOME=self.folder, XDG_CONFIG_HOME=self.folder,
                        PULSE_SERVER="unix:" + self.socket, PULSE_CLIENTCONFIG=tools_conf)
        self.env.pop("PULSE_COOKIE", None)
        self.modules = [f"module-null-sink sink_name={self.SINK}",
                        f"module-native-protocol-unix auth-anonymous=1 socket={self.socket}"]
        self.process = None

    def cookie(self, name):
        """A new cookie file in the server's folder."""
        path = os.path.join(self.folder, name)
        with open(path, "wb") as cookie:
            cookie.write(os.urandom(256))
        return path

    def start(self, modules=()):
        self.modules += modules
        self.process = self.session.spawn(
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
            *(f"--load={module}" for module in self.modules), env=self.env)
        wait_until(lambda: self.pactl("info") or self.process.poll() is not None, 15,
                   lambda: "the sound server did not start: " + self.session.logs())
        if self.process.poll() is not None:
            raise Failure("the sound server ended: " + self.session.logs())
        return self

    def stop(self):
        stop(self.process)

    def pactl(self, *args):
        result = subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True,
                                timeout=20)
        return result.stdout if result.returncode == 0 else ""

    def serves(self, pid):
        """Whether the program is the server's client."""
        return f'application.process.id = "{pid}"' in self.pactl("list", "clients")

    def pause(self, paused):
        """A server that hangs (SIGSTOP), or goes on (SIGCONT)."""
        self.process.send_signal(signal.SIGSTOP if paused else signal.SIGCONT)


class Recording:
    """What the sink plays, recorded from its monitor, as the peak of each
    few milliseconds in order."""

    RATE = 44100
    CHUNK = 441  # samples: 10 ms

    def __init__(self, server):
        self.process = subprocess.Popen(
            ["parec", "-d", server.SINK + ".monitor", "--raw", "--format=s16le",
             f"--rate={self.RATE}", "--channels=1", "--latency-msec=10"],
            env=server.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.peaks = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        while True:
            data = self.process.stdout.read(2 * self.CHUNK)
            if len(data) < 2 * self.CHUNK:
                return
            peak = max(abs(v) for v in memoryview(data).cast("h"))
            with self.lock:
                self.peaks.append(peak)

    def seconds(self):
        with self.lock:
            return len(self.peaks) * self.CHUNK / self.RATE

    def peak(self, start=0.0):
        """The loudest sample from `start` seconds into the recording on."""
        with self.lock:
            return max(self.peaks[int(start * self.RATE / self.CHUNK):], default=0)

    def close(self):
        stop(self.process)


# Samples of 16 bits: the null sink's silence is 0; the bell at the
# default volume peaks in the thousands.
SILENCE = 64
SOUND = 1000


def written_since(home, before):
    """What has been written in `home` since `before` (files_in) was taken."""
    return sorted(path for path, seen in files_in(home).items() if before.get(path) != seen)


def sound_connection_tried(pid):
    """Whether the tutor has begun to connect to a sound server: where no
    cookie exists, it makes the one it hands the sound server's client
    library (a file in memory, among its open files) just before its first
    try, and that try is over at once where no server is there to answer."""
    folder = f"/proc/{pid}/fd"
    for name in os.listdir(folder):
        try:
            if "sound-server-cookie" in os.readlink(os.path.join(folder, name)):
                return True
        except OSError:
            continue  # closed meanwhile
    return False


def heard(args):
    learner = Learner(args.daktylo)
    recording = None
    server = None
    try:
        server = SoundServer(learner.session).start()
        learner.env["PULSE_SERVER"] = server.env["PULSE_SERVER"]
        learner.start()
        # The home (and its configuration and cache folders) as the start
        # leaves it, no cookie of a sound server in it: the tutor's sound
        # must add nothing.
        home = learner.session.home
        before = files_in(home)
        first = course(args.lessons_tool, args.daktylo, True)[0][2]
        learner.open_practice()
        # The tutor connects a moment after the practice window stands.
        wait_until(lambda: server.serves(learner.tutor.process.pid), 15,
                   "the tutor did not become the sound server's client")
        learner.start_exercise(True)
        picture = picture_rect(True)
        unmarked = learner.settled(picture)
        recording = Recording(server)
        # Half a second of what the sink plays before any wrong key.
        wait_until(lambda: recording.seconds() >= 0.5, 10, "nothing recorded from the sink")
        quiet = recording.peak()
        if quiet > SILENCE:
            raise Failure(f"the sink is not silent before the wrong key: peak {quiet}")
        key_at = recording.seconds()
        rung = learner.bells
        wrong = wrong_character(first[0], True)
        learner.tutor.type_keys(keys_for(wrong))
        wait_until(lambda: recording.peak(key_at) >= SOUND, 5,
                   lambda: f"no sound on the sink after a wrong key: peak {recording.peak(key_at)}")
        print(f"silent before the key (peak {quiet}); after it the sink plays a peak of "
              f"{recording.peak(key_at)}")
        if learner.bells != rung:
            raise Failure(f"{learner.bells - rung} X bells rung besides the sound")
        print("no X bell besides it")
        recording.close()
        recording = None

        # A server that hangs holds the sound's thread, not the window. The
        # first wrong key after it stopped is handed to that thread, which
        # then waits on the server; once a bell has waited a while, the X
        # bell rings in its place. Wrong keys, each until its mark has come
        # and gone, until one rings it; then the next is marked at once.
        wait_until(lambda: learner.grab(picture) == unmarked, MARK_SECONDS,
                   "the mark of the wrong key heard stays")
        server.pause(True)

        def rings_the_x_bell():
            rung = learner.bells
            learner.tutor.type_keys(keys_for(wrong))
            wait_until(lambda: learner.grab(picture) != unmarked, MARK_SECONDS,
                       "no mark after a wrong key with the server stopped", interval=0.002)
            wait_until(lambda: learner.grab(picture) == unmarked, MARK_SECONDS,
                       "the mark of a wrong key stays with the server stopped", interval=0.01)
            return learner.bells > rung
        wait_until(rings_the_x_bell, 10, "with the server stopped, no wrong key rang the X bell",
                   interval=0)
        watch_mark(learner, True, first[0], wrong)
        server.pause(False)
        print("with the server stopped, the window goes on and the X bell rings")

        written = written_since(home, before)
        if written:
            raise Failure(f"the sound left {written} in the home {home}")
        print(f"nothing written in the home ({len(before)} entries before, the same after)")
    finally:
        if server:
            server.pause(False)
        if recording:
            recording.close()
        learner.close()

    # Without XDG_RUNTIME_DIR (a bare login, "env -i"), the sound server's
    # client library looks for the user's server through a link it would
    # make in the home: the tutor still writes nothing, and marks the key.
    learner = Learner(args.daktylo)
    try:
        learner.env.pop("XDG_RUNTIME_DIR", None)
        learner.start()
        pid = learner.tutor.process.pid
        home = learner.session.home
        before = files_in(home)
        first = course(args.lessons_tool, args.daktylo, True)[0][2]
        learner.open_practice()
        learner.start_exercise(True)
        wait_until(lambda: sound_connection_tried(pid), 15,
                   "the tutor did not try to connect to a sound server")
        picture = picture_rect(True)
        unmarked = learner.settled(picture)
        learner.tutor.type_keys(keys_for(wrong_character(first[0], True)))
        wait_until(lambda: learner.grab(picture) != unmarked, MARK_SECONDS,
                   "no mark after a wrong key without XDG_RUNTIME_DIR")
        written = written_since(home, before)
        if written:
            raise Failure(f"without XDG_RUNTIME_DIR the tutor left {written} in the home {home}")
        print("without XDG_RUNTIME_DIR: the key marked, nothing written in the home")
    finally:
        learner.close()


# --- named: a wrong layout or Caps Lock ----------------------------------------

def notice_shows(learner, greek, slip, keys, before, what):
    """Types `keys`; the notice of `slip` must then show, on screen and to a
    screen reader, and the keyboard picture's description must say it."""
    learner.tutor.type_keys(keys)
    text = SLIP_TEXTS[slip]
    wait_until(lambda: learner.reader.named(PRACTICE_TITLE, text), 10,
               f"{what}: no object on screen says {text!r}", interval=0.2)
    last = [None]

    def white_box():
        last[0] = learner.grab(NOTICE[greek])
        return last[0] != before and last[0].share(WHITE) > 0.5
    wait_until(white_box, 10, lambda: f"{what}: the line under the keyboard is not the white "
               f"notice ({last[0].share(WHITE):.0%} white, {before.share(WHITE):.0%} before)")
    shown = last[0]
    description = learner.reader.named(PRACTICE_TITLE, KEYBOARD)["description"]
    if text not in description:
        raise Failure(f"{what}: the keyboard's description does not say it: {description!r}")
    print(f"{what}: the notice shows ({shown.share(WHITE):.0%} of its place white, "
          f"{before.share(WHITE):.0%} before) and is read as {text!r}")


def notice_gone(learner, greek, slip, before, what, timeout=10.0):
    """The notice is gone from the screen (its place as before it came) and
    from the screen reader, within `timeout` seconds from now."""
    wait_until(lambda: learner.grab(NOTICE[greek]) == before, timeout,
               f"{what}: the notice is still on screen after {timeout} s", interval=0.01)
    text = SLIP_TEXTS[slip]
    wait_until(lambda: not learner.reader.named(PRACTICE_TITLE, text), 10,
               f"{what}: the screen reader still reads {text!r}", interval=0.2)
    if text in learner.reader.named(PRACTICE_TITLE, KEYBOARD)["description"]:
        raise Failure(f"{what}: the keyboard's description still says {text!r}")
    print(f"{what}: the notice is gone, on screen and for the screen reader")


def named(args):
    learner = Learner(args.daktylo, reader=True)
    try:
        learner.start()
        # The Greek window, exercise 1.1: "α" is due.
        greek_first = course(args.lessons_tool, args.daktylo, True)[0][2]
        learner.open_practice()
        learner.start_exercise(True)
        before = learner.settled(NOTICE[True])
        learner.session.layout("us")
        notice_shows(learner, True, "latin", ["a"], before, "Greek window, US layout, a")
        # The next right key, on the Greek layout, hides it.
        learner.session.layout("gr")
        learner.tutor.type_keys(keys_for(greek_first[0]))
        notice_gone(learner, True, "latin", before, f"Greek layout again, {greek_first[0]}")

        learner.session.run("xdotool", "key", "Caps_Lock")
        notice_shows(learner, True, "caps", keys_for(greek_first[1]), before,
                     f"Caps Lock on, {greek_first[1]}")
        learner.session.run("xdotool", "key", "Caps_Lock")
        # No key comes: the tutor sees for itself that Caps Lock went off.
        notice_gone(learner, True, "caps", before, "Caps Lock off", timeout=1.0)
        learner.end_practice(True)

        # The English window on the Greek layout: "a" is due.
        english_first = course(args.lessons_tool, args.daktylo, False)[0][2]
        learner.choose_english()
        learner.open_practice()
        learner.start_exercise(False)
        before = learner.settled(NOTICE[False])
        notice_shows(learner, False, "greek", keys_for("α"), before,
                     "English window, Greek layout, α")
        learner.session.layout("us")
        learner.tutor.type_keys(keys_for(english_first[0]))
        notice_gone(learner, False, "greek", before, f"US layout again, {english_first[0]}")
    finally:
        learner.close()


# --- results: the misses after an exercise, the results window -----------------

def files_in(folder):
    """Every file and folder under `folder`, with its size and time of change."""
    found = {}
    for root, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(root, name)
            info = os.lstat(path)
            found[os.path.relpath(path, folder)] = (info.st_size, info.st_mtime_ns)
    return found


def results(args):
    learner = Learner(args.daktylo, reader=True)
    # Everything the tutor could write to, in one folder: home, the XDG
    # folders, temporary files and the working folder. (The runtime folder,
    # a memory file system of the session, holds the buses' sockets.)
    home = learner.session.home
    for variable in ("XDG_DATA_HOME", "XDG_STATE_HOME", "TMPDIR"):
        learner.env[variable] = os.path.join(home, variable.lower())
    # Made, so that a file written there would be there to be found.
    for variable in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                     "TMPDIR"):
        os.makedirs(learner.env[variable], exist_ok=True)
    started_in = os.getcwd()
    os.chdir(home)
    try:
        # What any start of the tutor leaves in it (font caches and the
        # like, where the machine's own are stale), before the results are used.
        learner.start()
        learner.toolbar("nExit")
        learner.tutor.end()
        after_start = files_in(home)

        text = course(args.lessons_tool, args.daktylo, True)[0][2]
        if "σ" not in text:
            raise Failure(f"no σ in the first Greek exercise {text!r}")
        learner.start()
        learner.open_practice()
        sigma, other = key_rect(True, KEY_OF["σ"], margin=4), key_rect(True, "AC09", margin=1)
        unmarked = learner.grab(sigma), learner.grab(other)
        learner.start_exercise(True)
        at = text.index("σ")
        wrong = wrong_character("σ", True)
        learner.type_to_end(keys_for(text[:at]) + keys_for(wrong * 2) + keys_for(text[at:]),
                            refused=2)

        # The σ key shaded, with its number; no other key.
        wait_until(lambda: learner.grab(sigma) != unmarked[0], 10,
                   "the σ key looks the same after the exercise as before it")
        if learner.grab(other) != unmarked[1]:
            raise Failure("a key without misses (AC09) is shaded too")
        description = learner.reader.named(PRACTICE_TITLE, KEYBOARD)["description"]
        if "Λάθη: σ 2" not in description:
            raise Failure(f"the keyboard's description does not name the misses: {description!r}")
        shown = [learner.said(name) for name in FIGURES]
        print(f"after the exercise the σ key is shaded and read as 'Λάθη: σ 2'; "
              f"the window shows {shown}")

        learner.end_practice(True)
        learner.menu(2)  # Μαθήματα, Παράμετροι, Αποτελέσματα
        window = learner.tutor.wait_for(RESULTS_TITLE)
        if learner.main[0] in learner.tutor.windows():
            raise Failure("the main window stays visible with the results open")
        row = ["1.1", shown[0], shown[1], shown[2]]
        objects = wait_until(
            lambda: (lambda o: [x["name"] for x in o if x["role"] == "table cell"] == row and o)(
                learner.reader.objects(RESULTS_TITLE)),
            10, lambda: f"the table of the results does not read {row}: " + repr(
                [x["name"] for x in learner.reader.objects(RESULTS_TITLE)
                 if x["role"] == "table cell"]))
        most = [o["name"] for o in objects if o["name"].startswith("σ: 2 λάθη")]
        if not most:
            raise Failure("σ is not among the keys missed most: "
                          + repr([o["name"] for o in objects if o["role"] == "label"]))
        print(f"Αποτελέσματα: the table reads {row}; the keys missed most: {most[0]!r}")

        learner.tutor.click(window, RESULTS_BUTTONS["cmdCopy"])
        last = [""]

        def pasted():
            last[0] = learner.session.run("xclip", "-o", "-selection", "clipboard")
            return "\t".join(row) in last[0] and "σ 2" in last[0]
        wait_until(pasted, 10, lambda: f"the clipboard holds {last[0]!r}")
        print("Αντιγραφή: the clipboard holds " + repr(last[0]))

        learner.tutor.click(window, RESULTS_BUTTONS["cmdOk"])
        learner.tutor.wait_gone(window[0])
        learner.back_to_main()
        learner.toolbar("nExit")
        status = learner.tutor.end()
        if status != 0:
            raise Failure(f"the tutor ended with status {status}")

        written = {path: seen for path, seen in files_in(home).items()
                   if after_start.get(path) != seen}
        if written:
            raise Failure(f"the tutor wrote {sorted(written)} in {home}")
        print(f"nothing written: {len(after_start)} entries in the home before, "
              "the same after")
    finally:
        os.chdir(started_in)
        learner.close()


# --- drill: practising the misses ----------------------------------------------

def counters(learner):
    return [learner.said(name) for name in COUNTERS]


def check_drill_exercise(text, key, words, what):
    """An exercise of the drill: the key at least three times, every word the course's own."""
    strangers = [w for w in words_of(text) if w not in words]
    if strangers:
        raise Failure(f"{what} {text!r} has words that chapters 1-2 do not: {strangers}")
    if text.count(key) < 3:
        raise Failure(f"{what} {text!r} has {key!r} only {text.count(key)} times")
    print(f"{what}: {text!r}, {text.count(key)} times {key!r}, only words of the course")


def drill_in(learner, args, greek):
    key = "ξ" if greek else "j"
    lessons = course(args.lessons_tool, args.daktylo, greek)
    missed_in = next(((c, e, t) for c, e, t in lessons if c == 2 and key in t), None)
    if missed_in is None or missed_in[1] != 1:
        raise Failure(f"chapter 2 does not open with {key!r}: {missed_in}")
    words = {w for c, _, t in lessons if c <= 2 for w in words_of(t)}
    chapters = str(max(c for c, _, _ in lessons))
    first = lessons[0]

    learner.start()
    if not greek:
        learner.choose_english()
        learner.session.layout("us")
    learner.open_practice()
    learner.start_exercise(greek)
    learner.click_practice("Command3", greek)  # ">>": 2.1
    learner.wait_said(EXERCISE_TEXT, lambda t: t == missed_in[2], "2.1 did not start")
    learner.tutor.focus(learner.practice)
    keys = []
    for ch in missed_in[2]:
        keys += keys_for(wrong_character(key, greek)) if ch == key else []
        keys += keys_for(ch)
    learner.type_to_end(keys, refused=missed_in[2].count(key))
    print(f"2.1 typed with a wrong key before each of its {missed_in[2].count(key)} {key!r}")
    learner.end_practice(greek)

    learner.menu(2)
    results_window = learner.tutor.wait_for(RESULTS_TITLE)
    learner.tutor.click(results_window, RESULTS_BUTTONS["cmdDrill"])
    learner.tutor.wait_gone(results_window[0])
    learner.practice = learner.tutor.wait_for(PRACTICE_TITLE)
    learner.start_exercise(greek)
    drill = learner.wait_said(EXERCISE_TEXT, bool, "the drill shows no exercise")
    shown = counters(learner)
    if shown[:3] != ["1", "1", "1"] or not shown[3].isdigit() or int(shown[3]) < 2:
        raise Failure(f"the drill is not a one-chapter course of exercises from 1: "
                      f"{dict(zip(COUNTERS, shown))}")
    print(f"Εξάσκηση στα λάθη: Κεφάλαιο 1 από 1, Άσκηση 1 από {shown[3]}")
    check_drill_exercise(drill, key, words, "drill exercise 1")
    learner.type_to_end(keys_for(drill), refused=0)

    learner.tutor.type_keys(["Next"])
    second = learner.wait_said(EXERCISE_TEXT, lambda t: t and t != drill,
                               "Page Down did not move to the next exercise")
    if counters(learner)[:3] != ["1", "1", "2"]:
        raise Failure(f"after Page Down the counters read {counters(learner)}")
    check_drill_exercise(second, key, words, "Page Down, drill exercise 2")
    learner.end_practice(greek)

    # The learner's own course, as always from 1.1.
    learner.menu(0)
    learner.practice = learner.tutor.wait_for(PRACTICE_TITLE)
    learner.start_exercise(greek)
    learner.wait_said(EXERCISE_TEXT, lambda t: t == first[2],
                      "Μαθήματα does not start the course at 1.1")
    if counters(learner)[:3] != ["1", chapters, "1"]:
        raise Failure(f"Μαθήματα after the drill: the counters read {counters(learner)}")
    print(f"Μαθήματα after the drill: 1.1 of {chapters} chapters, {first[2]!r}")
    learner.end_practice(greek)
    learner.toolbar("nExit")
    learner.tutor.end()


def drill(args):
    # A run of the tutor for each language, on one desktop: a screen reader
    # follows one bus in a process.
    learner = Learner(args.daktylo, reader=True)
    try:
        drill_in(learner, args, greek=True)
        drill_in(learner, args, greek=False)
    finally:
        learner.close()


if __name__ == "__main__":
    sys.exit(run({"seen": seen, "heard": heard, "named": named, "results": results, "drill": drill},
                 needs={"seen": ("Xvfb", "xdotool", "setxkbmap", "xset"),
                        "heard": ("Xvfb", "xdotool", "setxkbmap", "xset", "pulseaudio", "pactl",
                                  "parec"),
                        "named": ("Xvfb", "xdotool", "setxkbmap", "xset", "dbus-daemon"),
                        "results": ("Xvfb", "xdotool", "setxkbmap", "xset", "dbus-daemon",
                                    "xclip"),
                        "drill": ("Xvfb", "xdotool", "setxkbmap", "xset", "dbus-daemon")},
                 doc=__doc__.splitlines()[0]))
