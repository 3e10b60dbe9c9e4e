#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The keyboard path of the real tutor: every typed character reaches the
practice in the order typed, whatever the load, the input method, the locale
or the display.

    keyboard_e2e.py load --im none|compose|ibus|fcitx5 --daktylo PATH --lessons-tool PATH
        Under Xvfb on the Greek layout, with the given input method running
        (none: QT_IM_MODULE unset): an accented exercise typed at 80 ms a key
        while the tutor is stopped (SIGSTOP) for 0.25 s over the key before
        every accented vowel, then every exercise of the first accented
        chapter sent 0 ms apart. Each must end in "Τέλος άσκησης" without a
        single bell (a refused key rings the X bell).
    keyboard_e2e.py locales --daktylo PATH --lessons-tool PATH
        The accented exercise under LANG=el_GR.ISO-8859-7, el_GR, C and
        el_GR.UTF-8 (the Greek ones built with localedef when it can); before
        it, Delete gives nothing while Backspace, Enter and Escape ring as
        refused keys.
    keyboard_e2e.py wayland --daktylo PATH --lessons-tool PATH
        weston nested in Xvfb: with both servers the tutor takes X11; with
        QT_QPA_PLATFORM=wayland, or with Wayland alone, it runs on Wayland,
        where the accented exercise is typed through weston's own key events;
        without Qt's Wayland plugin it ends with its one line and status 1.

The exercises are picked from the shipped course at run time. Exit status 77
(CTest's skip code) only when the input method or compositor asked for is
not installed.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unicodedata

from e2e_support import (MAIN_TITLE, MESSAGE_TITLE, PRACTICE_BUTTONS, PRACTICE_TITLE, TOOLBAR_X,
                         TOOLBAR_Y, Failure, Session, Tutor, exercises, keys_for, run, typable,
                         wait_until)

STALL_SECONDS = 0.25
STALL_KEY_SECONDS = 0.08
LOCALES = ("el_GR.ISO-8859-7", "el_GR", "C", "el_GR.UTF-8")
WESTON_SIZE = (800, 600)
PRACTICE_SIZE = (640, 480)
IM_PLUGINS = {
    "compose": "libcomposeplatforminputcontextplugin.so",
    "ibus": "libibusplatforminputcontextplugin.so",
    "fcitx5": "libfcitx5platforminputcontextplugin.so",
}


def accented(ch):
    return unicodedata.normalize("NFD", ch) != ch


class InputMethodSession(Session):
    """A session with an input method of its own when one is asked for."""

    def __init__(self, im="none"):
        super().__init__()
        try:
            if im in ("ibus", "fcitx5"):
                self.start_bus()
            if im != "none":
                self.env["QT_IM_MODULE"] = im
            if im == "ibus":
                self.start_ibus()
            elif im == "fcitx5":
                self.start_fcitx5()
        except BaseException:
            self.close()
            raise

    def start_weston(self):
        """weston in a window of the X server, its desktop one output at the
        origin; the kiosk shell centres dialogs over it and focuses them."""
        socket = "daktylo-e2e-wayland"
        process = self.spawn("weston", "--backend=x11-backend.so", "--shell=kiosk-shell.so",
                             "--use-pixman", f"--socket={socket}", "--idle-time=0",
                             f"--width={WESTON_SIZE[0]}", f"--height={WESTON_SIZE[1]}")
        path = os.path.join(self.env["XDG_RUNTIME_DIR"], socket)
        wait_until(lambda: os.path.exists(path) or process.poll() is not None, 15,
                   lambda: "weston did not start: " + self.logs())
        if process.poll() is not None:
            raise Failure("weston ended: " + self.logs())
        return socket

    def start_ibus(self):
        self.spawn("ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                   "--config=disable", "--cache=none")
        bus_folder = os.path.join(self.env["XDG_CONFIG_HOME"], "ibus", "bus")
        wait_until(lambda: os.path.isdir(bus_folder) and os.listdir(bus_folder), 15,
                   lambda: "ibus-daemon did not start: " + self.logs())
        # The engine that types with the system's layout, dead keys included.
        last = [None]

        def engine_set():
            last[0] = subprocess.run(["ibus", "engine", "xkb:gr::ell"], env=self.env,
                                     capture_output=True, text=True, timeout=20)
            return last[0].returncode == 0
        wait_until(engine_set, 15,
                   lambda: "ibus has no Greek engine: " + last[0].stderr + self.logs())
        print("ibus-daemon runs with engine " + subprocess.run(
            ["ibus", "engine"], env=self.env, capture_output=True, text=True).stdout.strip())

    def start_fcitx5(self):
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "fcitx5")
        os.makedirs(os.path.join(config, "conf"))
        with open(os.path.join(config, "profile"), "w") as profile:
            profile.write("[Groups/0]\nName=Default\nDefault Layout=gr\nDefaultIM=keyboard-gr\n\n"
                          "[Groups/0/Items/0]\nName=keyboard-gr\nLayout=\n\n"
                          "[GroupOrder]\n0=Default\n")
        process = self.spawn("fcitx5", "--disable=wayland,waylandim,kimpanel,notificationitem,"
                             "notifications,classicui")

        def on_the_bus():
            if process.poll() is not None:
                raise Failure("fcitx5 ended: " + self.logs())
            owner = subprocess.run(["dbus-send", "--session", "--print-reply",
                                    "--dest=org.freedesktop.DBus", "/",
                                    "org.freedesktop.DBus.NameHasOwner", "string:org.fcitx.Fcitx5"],
                                   env=self.env, capture_output=True, text=True)
            return "boolean true" in owner.stdout
        wait_until(on_the_bus, 15, lambda: "fcitx5 did not start: " + self.logs())
        print("fcitx5 runs on the session bus")

class Practice:
    """The tutor with its Greek practice window open."""

    def __init__(self, session, daktylo, extra_env=None):
        self.session = session
        self.tutor = Tutor(session, daktylo, dict(session.env, **(extra_env or {})))
        main = self.tutor.wait_for(MAIN_TITLE, timeout=20)
        menu_height = main[1][4] - 480
        self.tutor.click(main, (TOOLBAR_X["nMain"], menu_height + TOOLBAR_Y))
        self.window = self.tutor.wait_for(PRACTICE_TITLE)
        self.chapter, self.exercise = 1, 1

    def click(self, button):
        self.tutor.click(self.window, PRACTICE_BUTTONS[button][0])

    def start(self, chapter, exercise):
        """"Έναρξη", then ">>" up to the chapter and ">" or "<" to the exercise."""
        self.click("cmdStart")
        if chapter != self.chapter:
            for _ in range(chapter - self.chapter):
                self.click("Command3")
            self.chapter, self.exercise = chapter, 1
        for _ in range(exercise - self.exercise):
            self.click("Command1")
        for _ in range(self.exercise - exercise):
            self.click("Command2")
        self.exercise = exercise
        self.tutor.focus(self.window)

    def finish(self, timeout=8.0):
        """Answers "Τέλος άσκησης" if it comes: (whether it came, bells rung
        since the last call). A refused key rings the bell."""
        before = self.session.bells.rung
        try:
            self.tutor.answer_message(timeout=timeout)
            ended = True
        except Failure:
            ended = False
        return ended, self.session.bells.count() - before

    def loaded_plugins(self):
        with open(f"/proc/{self.tutor.process.pid}/maps") as maps:
            return maps.read()

    def close(self):
        self.tutor.kill()


def stall_keys(tutor, text):
    """Types text at 80 ms a key, the tutor stopped for 0.25 s from the key
    before each accented vowel: the keys of " έ" wait in the X queue.

    The one place where the tests sleep: the typist's pace and the stall are
    what this tests, so they are kept in real time."""
    pid = tutor.process.pid
    stalls = {i - 1 for i, ch in enumerate(text) if i > 0 and accented(ch)}
    timer = None
    for i, ch in enumerate(text):
        if i in stalls:
            if timer:
                timer.join()
            os.kill(pid, signal.SIGSTOP)
            timer = threading.Timer(STALL_SECONDS, os.kill, (pid, signal.SIGCONT))
            timer.start()
        for key in keys_for(ch):
            started = time.monotonic()
            tutor.desktop.xdotool("key", key)
            time.sleep(max(0.0, STALL_KEY_SECONDS - (time.monotonic() - started)))
    if timer:
        timer.join()
    return len(stalls)


def pick(lessons_tool, daktylo):
    """The first chapter with accented vowels whose exercises can all be typed,
    and its first exercise with an accented vowel after another character."""
    folder = os.path.dirname(os.path.abspath(daktylo))
    greek = exercises(lessons_tool, os.path.join(folder, "velkano.dat"))
    chapters = sorted({c for c, _, t in greek if any(accented(ch) for ch in t)})
    for chapter in chapters:
        rows = [(e, t) for c, e, t in greek if c == chapter]
        if all(typable(t) for _, t in rows):
            stall = next(((e, t) for e, t in rows
                          if any(accented(ch) for ch in t[1:])), None)
            if stall:
                return chapter, rows, stall
    raise Failure("no accented chapter can be typed")


def load(args):
    chapter, rows, (stall_exercise, stall_text) = pick(args.lessons_tool, args.daktylo)
    session = InputMethodSession(args.im)
    practice = None
    try:
        practice = Practice(session, args.daktylo)
        if args.im != "none" and IM_PLUGINS[args.im] not in practice.loaded_plugins():
            raise Failure(f"the tutor did not load the {args.im} input method")

        failures = []
        practice.start(chapter, stall_exercise)
        stalls = stall_keys(practice.tutor, stall_text)
        ended, bells = practice.finish()
        print(f"{chapter}.{stall_exercise} stalled {stalls} times: "
              f"{'ended' if ended else 'did not end'}, {bells} bells")
        if not ended or bells:
            failures.append(f"stalls in {chapter}.{stall_exercise}")

        keys, rung, unfinished = 0, 0, 0
        for exercise, text in rows:
            practice.start(chapter, exercise)
            typed = keys_for(text)
            session.xdotool("key", "--delay", "0", *typed)
            ended, bells = practice.finish()
            keys += len(typed)
            rung += bells
            if not ended or bells:
                unfinished += not ended
                failures.append(f"storm of {chapter}.{exercise}"
                                f"{'' if ended else ' (did not end)'}: {bells} bells")
        print(f"storm of chapter {chapter}: {len(rows)} exercises, {keys} keys 0 ms apart: "
              f"{len(rows) - unfinished} ended, {rung} bells")
        if failures:
            raise Failure("; ".join(failures))
    finally:
        if practice:
            practice.close()
        session.close()


def legacy_locales(folder):
    """Builds the Greek locales in folder (for LOCPATH) when localedef and the
    locale sources are there; otherwise the names alone reach the tutor."""
    built = []
    for name, charset, aliases in (("el_GR.iso88597", "ISO-8859-7", ["el_GR"]),
                                   ("el_GR.utf8", "UTF-8", [])):
        result = subprocess.run(["localedef", "-i", "el_GR", "-f", charset,
                                 os.path.join(folder, name)], capture_output=True, text=True)
        if os.path.isdir(os.path.join(folder, name)):
            built.append(name)
            for alias in aliases:
                os.symlink(name, os.path.join(folder, alias))
        else:
            print(f"localedef {name}: {result.stderr.strip()}")
    return built


def locales(args):
    chapter, _, (exercise, text) = pick(args.lessons_tool, args.daktylo)
    session = InputMethodSession()
    folder = tempfile.mkdtemp(prefix="daktylo-locales-")
    try:
        built = legacy_locales(folder) if shutil.which("localedef") else []
        print("locales built: " + (", ".join(built) or "none, names only"))
        failures = []
        for lang in LOCALES:
            practice = Practice(session, args.daktylo, {"LANG": lang, "LOCPATH": folder})
            try:
                charmap = subprocess.run(["locale", "charmap"], capture_output=True, text=True,
                                         env=dict(session.env, LANG=lang, LOCPATH=folder))
                practice.start(chapter, exercise)
                session.xdotool("key", "--delay", "15", "Delete", "BackSpace", "Return", "Escape",
                                *keys_for(text))
                ended, bells = practice.finish()
                print(f"LANG={lang} ({charmap.stdout.strip()}): {chapter}.{exercise} "
                      f"{'ended' if ended else 'did not end'}, {bells} bells")
                # Backspace, Enter and Escape ring; Delete does not.
                if not ended or bells != 3:
                    failures.append(f"LANG={lang}: {'ended' if ended else 'did not end'} "
                                    f"with {bells} bells, 3 were due")
            finally:
                practice.close()
        if failures:
            raise Failure("; ".join(failures))
    finally:
        session.close()
        shutil.rmtree(folder, ignore_errors=True)


class WaylandTutor(Tutor):
    """The tutor as a Wayland client, watched through its own protocol log."""

    def __init__(self, session, daktylo, env):
        super().__init__(session, daktylo, dict(env, WAYLAND_DEBUG="client"))

    def wait_logged(self, pattern, count=1, timeout=15.0):
        def logged():
            if self.process.poll() is not None:
                raise Failure(f"the tutor ended with status {self.process.returncode}:\n"
                              + self.printed()[-2000:])
            return len(re.findall(pattern, self.printed())) >= count
        wait_until(logged, timeout, f"the tutor never logged {pattern!r}")

    def wait_title(self, title):
        self.wait_logged(re.escape(f'set_title("{title}")'))

    def wait_keyboard(self):
        """Until a window of the tutor has the keyboard."""
        self.wait_logged(r"wl_keyboard@\d+\.enter\(")

    def click_practice(self, button):
        """A click into the practice window, which the kiosk shell centres."""
        x = (WESTON_SIZE[0] - PRACTICE_SIZE[0]) // 2 + PRACTICE_BUTTONS[button][0][0]
        y = (WESTON_SIZE[1] - PRACTICE_SIZE[1]) // 2 + PRACTICE_BUTTONS[button][0][1]
        self.desktop.xdotool("mousemove", str(x), str(y), "click", "1")


def wayland(args):
    chapter, _, (exercise, text) = pick(args.lessons_tool, args.daktylo)
    session = InputMethodSession()
    copy = tempfile.mkdtemp(prefix="daktylo-noplugin-")
    tutor = None
    try:
        socket = session.start_weston()
        both = dict(session.env, WAYLAND_DISPLAY=socket)
        wayland_only = {k: v for k, v in both.items() if k != "DISPLAY"}

        # Both servers answer: X11, and not one Wayland request.
        tutor = WaylandTutor(session, args.daktylo, both)
        tutor.wait_for(MAIN_TITLE, timeout=20)
        if "wl_display" in tutor.printed():
            raise Failure("with an X server the tutor still spoke Wayland")
        with open(f"/proc/{tutor.process.pid}/maps") as maps:
            xcb_plugin = next(line.split()[-1] for line in maps if line.endswith("/libqxcb.so\n"))
        tutor.kill()
        print("DISPLAY and WAYLAND_DISPLAY: the main window is an X11 window")

        # Asked for by name, Wayland it is, X server or not.
        tutor = WaylandTutor(session, args.daktylo, dict(both, QT_QPA_PLATFORM="wayland"))
        tutor.wait_title(MAIN_TITLE)
        tutor.kill()
        print("QT_QPA_PLATFORM=wayland: the main window is a Wayland window")

        # Wayland alone: practice typed through weston's own key events.
        tutor = WaylandTutor(session, args.daktylo, wayland_only)
        tutor.wait_title(MAIN_TITLE)
        # X keys go to weston while the pointer is in it; in the middle of
        # the screen no tooltip opens a popup of its own.
        session.xdotool("mousemove", str(WESTON_SIZE[0] // 2), str(WESTON_SIZE[1] // 2))
        tutor.wait_keyboard()
        # The menu from the keyboard: Alt and Enter open "Αρχείο"; Enter, once
        # the compositor has placed the menu, chooses "Μαθήματα". Enter is
        # let go only then: a menu whose key is already up when it asks for
        # its grab is closed at once by the compositor.
        session.xdotool("key", "alt")
        session.xdotool("keydown", "Return")
        tutor.wait_logged(r"\] xdg_popup@\d+\.configure\(")
        session.xdotool("keyup", "Return")
        session.xdotool("key", "Return")
        tutor.wait_title(PRACTICE_TITLE)
        tutor.click_practice("cmdStart")
        for _ in range(chapter - 1):
            tutor.click_practice("Command3")
        for _ in range(exercise - 1):
            tutor.click_practice("Command1")
        session.xdotool("key", "--delay", "15", *keys_for(text))
        tutor.wait_title(MESSAGE_TITLE)
        tutor.kill()
        print(f"WAYLAND_DISPLAY alone: {chapter}.{exercise} typed on Wayland to its end")

        # Wayland alone, Qt's Wayland plugin missing: a copy of the tutor
        # whose qt.conf leaves it the X11 plugin only.
        plugins = os.path.join(copy, "plugins", "platforms")
        os.makedirs(plugins)
        os.symlink(xcb_plugin, os.path.join(plugins, "libqxcb.so"))
        with open(os.path.join(copy, "qt.conf"), "w") as conf:
            conf.write(f"[Paths]\nPlugins={os.path.join(copy, 'plugins')}\n")
        copied = shutil.copy(args.daktylo, copy)
        result = subprocess.run([copied], env=wayland_only, capture_output=True, text=True,
                                errors="replace", timeout=30)
        lines = result.stderr.splitlines()
        if result.returncode != 1 or len(lines) != 1 or "οθόνη" not in lines[0]:
            raise Failure(f"without the Wayland plugin: status {result.returncode}, "
                          f"stderr {result.stderr!r}")
        print(f"WAYLAND_DISPLAY alone, no Wayland plugin: status 1, {lines[0]}")
    finally:
        if tutor:
            tutor.kill()
        session.close()
        shutil.rmtree(copy, ignore_errors=True)


def needs(args):
    needed = ["Xvfb", "xdotool", "setxkbmap"]
    if args.what == "wayland":
        needed += ["weston"]
    elif args.im == "ibus":
        needed += ["ibus-daemon", "ibus", "dbus-daemon"]
    elif args.im == "fcitx5":
        needed += ["fcitx5", "dbus-daemon", "dbus-send"]
    return needed


if __name__ == "__main__":
    sys.exit(run({"load": load, "locales": locales, "wayland": wayland}, needs,
                 options=lambda parser: parser.add_argument(
                     "--im", choices=["none", "compose", "ibus", "fcitx5"], default="none"),
                 doc=__doc__.splitlines()[0]))
