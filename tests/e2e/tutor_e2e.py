#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real tutor, end to end, under a private Xvfb with real X key events.

A learner's session: practice from the menu on the Greek layout (the first
exercise with one wrong key, then an exercise with accented vowels typed
through the accent key), the end-of-exercise message answered with Enter,
English chosen in the settings, an English exercise on the US layout, and
exit from the toolbar; the program must end with status 0.

Keyboard only: practice opened from the menu with Alt, exercise 1.1 started
with Enter on "Έναρξη" (whose focus frame shows from the opening) and typed,
then Page Down to 1.2, Ctrl+Page Down to 2.1, Page Up refused on exercise 1
with the next key still judged, and F5 to run it afresh; no mouse at all.

A further run, under the openbox window manager and Qt's scalings of 125 %,
150 % and 175 %, checks that the main window comes back at exactly its place
(to the screen's pixel) after a child window closes, from where it opened and
from where the learner dragged it, and that the end-of-exercise message lies
centred over the practice window.

Without a window manager there is no frame: a window's geometry from xdotool
is its client area, and clicks are placed relative to it. Nothing gives a
window the keyboard focus either, so the test does what a window manager
does (xdotool windowfocus) whenever a window opens or comes back.

    tutor_e2e.py session       --daktylo PATH --lessons-tool PATH
    tutor_e2e.py keyboard-only --daktylo PATH --lessons-tool PATH
    tutor_e2e.py placement     --daktylo PATH --lessons-tool PATH [--scales 1.25,1.5]
    tutor_e2e.py no-display    --daktylo PATH
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unicodedata

from e2e_support import (MAIN_TITLE, MESSAGE_TITLE, PRACTICE_BUTTONS, PRACTICE_TITLE, SETUP_OK,
                         SETUP_OPTION2, SETUP_TITLE, TOOLBAR_X, TOOLBAR_Y, Bells, Desktop,
                         Failure, Tutor, exercises, keys_for, run, settled, typable, wait_until,
                         wrong_character)

# Client-area rectangles (x, y, width, height) of two buttons of the Greek
# practice window with the same size, to compare their edges.
GREEK_BUTTON_RECTS = {"cmdStart": (15, 355, 104, 25), "Command1": (14, 386, 104, 25)}
SETUP_STOXOS = (225 + 35, 163 + 15)


def practise(tutor, practice, greek, moves, text, look_at_message=None):
    """Starts, moves to the exercise, types it with one wrong key, answers the
    end (after `look_at_message(box)`)."""
    column = 0 if greek else 1
    tutor.click(practice, PRACTICE_BUTTONS["cmdStart"][column])
    for button, count in moves:
        for _ in range(count):
            tutor.click(practice, PRACTICE_BUTTONS[button][column])
    # The wrong key comes after the whole first character (an accented one
    # takes two keys) and differs from the second.
    typed = keys_for(text[0]) + keys_for(wrong_character(text[1], greek)) + keys_for(text[1:])
    tutor.focus(practice)
    tutor.type_keys(typed)
    # Shown only once the last character has been accepted.
    tutor.answer_message(look_at_message)
    tutor.click(practice, PRACTICE_BUTTONS["cmdEnd"][column])
    tutor.wait_gone(practice[0])


def edge(rgb, rect):
    """The colours of the two outermost rings of pixels of a rectangle."""
    x0, y0, w, h = rect
    ring = []
    for inset in (0, 1):
        left, top, right, bottom = x0 + inset, y0 + inset, x0 + w - 1 - inset, y0 + h - 1 - inset
        ring += [rgb(x, y) for x in range(left, right + 1) for y in (top, bottom)]
        ring += [rgb(x, y) for y in range(top + 1, bottom) for x in (left, right)]
    return ring


def type_exercise(tutor, practice, bells, text, what):
    """Types `text`: nothing may be said before its last character, then "Τέλος άσκησης".

    Before the last character a wrong key: its bell says that the tutor has
    handled every key before it, and by then no message may have come. No
    other key may ring: every other key was the one the exercise expected."""
    keys = keys_for(text)
    last = keys_for(text[-1])
    rung = bells.count()
    tutor.type_keys(keys[:len(keys) - len(last)] + keys_for(wrong_character(text[-1], True)))

    def message_or_bell():
        if any(w[0] == MESSAGE_TITLE for w in tutor.windows().values()):
            return "message"
        return bells.count() > rung and "bell"
    if wait_until(message_or_bell, 10, f"{what}: no bell for the wrong key") == "message":
        raise Failure(f"{what}: a message came before the last character; the exercise on "
                      f"screen is not {text!r}")
    tutor.type_keys(last)
    tutor.answer_message()
    refused = bells.count() - rung
    if refused != 1:
        raise Failure(f"{what}: {refused} keys refused where 1 was due; the exercise on screen "
                      f"is not {text!r}")
    tutor.focus(practice)


def keyboard_only(args):
    folder = os.path.dirname(os.path.abspath(args.daktylo))
    texts = {(c, e): t for c, e, t in exercises(args.lessons_tool,
                                                os.path.join(folder, "velkano.dat"))}
    for place in ((1, 1), (1, 2), (2, 1)):
        if not typable(texts.get(place, "")):
            raise Failure(f"no typable Greek exercise {place[0]}.{place[1]}: "
                          f"{texts.get(place)!r}")

    desktop = Desktop()
    tutor = None
    bells = None
    try:
        desktop.layout("gr")
        bells = Bells(desktop.env["DISPLAY"])
        tutor = Tutor(desktop, args.daktylo)
        main = tutor.wait_for(MAIN_TITLE)
        tutor.focus(main)
        # Alt reaches the menu bar; Down opens "Αρχείο" on "Μαθήματα".
        tutor.type_keys(["alt"])
        tutor.type_keys(["Down"])
        wait_until(lambda: [w for wid, w in tutor.windows().items() if wid != main[0]], 10,
                   "Alt and Down did not open the menu")
        tutor.type_keys(["Return"])
        practice = tutor.wait_for(PRACTICE_TITLE)
        tutor.focus(practice)

        def focus_frame_drawn():
            # Until the first paint both buttons are alike (nothing drawn yet).
            _, _, opened = desktop.capture(practice[0])
            start_edge = edge(opened, GREEK_BUTTON_RECTS["cmdStart"])
            return start_edge != edge(opened, GREEK_BUTTON_RECTS["Command1"]) and start_edge
        start_edge = wait_until(focus_frame_drawn, 10,
                                "no focus frame on Έναρξη when the window opens")

        tutor.type_keys(["Return"])  # on "Έναρξη"
        print(f"Enter: 1.1 {texts[1, 1]}")
        type_exercise(tutor, practice, bells, texts[1, 1], "Enter on Έναρξη")
        _, _, later = desktop.capture(practice[0])
        if edge(later, GREEK_BUTTON_RECTS["cmdStart"]) == start_edge:
            raise Failure("Έναρξη looks the same with and without the focus")

        tutor.type_keys(["Next"])
        print(f"Page Down: 1.2 {texts[1, 2]}")
        type_exercise(tutor, practice, bells, texts[1, 2], "Page Down")

        tutor.type_keys(["ctrl+Next"])
        print(f"Ctrl+Page Down: 2.1 {texts[2, 1]}")
        keys = keys_for(texts[2, 1])
        last = keys_for(texts[2, 1][-1])
        tutor.type_keys(keys[:len(keys) - len(last)])
        # On exercise 1 Page Up is refused with a message; the exercise stays
        # and its last character, typed next, is judged and ends it.
        tutor.type_keys(["Prior"])
        tutor.answer_message()
        print("Page Up: refused on exercise 1")
        tutor.focus(practice)
        tutor.type_keys(last)
        tutor.answer_message()
        tutor.focus(practice)
        print("the next key was judged")

        tutor.type_keys(["F5"])
        print("F5: 2.1 afresh")
        type_exercise(tutor, practice, bells, texts[2, 1], "F5")
        if practice[0] not in tutor.windows():
            raise Failure("the practice window closed")
    finally:
        if tutor:
            tutor.kill()
        if bells:
            bells.close()
        desktop.close()


def session(args):
    folder = os.path.dirname(os.path.abspath(args.daktylo))
    greek = exercises(args.lessons_tool, os.path.join(folder, "velkano.dat"))
    english = exercises(args.lessons_tool, os.path.join(folder, "velkanox.dat"))
    first = greek[0]
    if (first[0], first[1]) != (1, 1) or not typable(first[2]):
        raise Failure(f"unexpected first Greek exercise {first}")
    accented = next((e for e in greek if typable(e[2]) and e[1] == 1 and
                     any(unicodedata.normalize("NFD", c) != c for c in e[2])), None)
    if accented is None:
        raise Failure("no Greek chapter opens with an accented exercise")
    english_first = english[0]

    desktop = Desktop()
    tutor = None
    try:
        desktop.layout("gr")
        tutor = Tutor(desktop, args.daktylo)
        main = tutor.wait_for(MAIN_TITLE)
        menu_height = main[1][4] - 480
        if not 0 < menu_height < 60:
            raise Failure(f"main window of unexpected size {main[1][3:]}")
        toolbar = {key: (x, menu_height + TOOLBAR_Y) for key, x in TOOLBAR_X.items()}

        # "Αρχείο", then its first item "Μαθήματα" in the menu that drops down.
        tutor.click(main, (25, menu_height // 2))
        popups = wait_until(
            lambda: [(wid, w) for wid, w in tutor.windows().items()
                     if wid != main[0] and abs(w[2] - (main[1][2] + menu_height)) <= 6],
            10, "the menu did not open")
        tutor.click(popups[0], (40, 10))
        practice = tutor.wait_for(PRACTICE_TITLE)
        if main[0] in tutor.windows():
            raise Failure("the main window stays visible during practice")

        print(f"Greek {first[0]}.{first[1]}: {first[2]}")
        practise(tutor, practice, True, [], first[2])
        main_again = tutor.wait_for(MAIN_TITLE)
        if main_again[1][1:3] != main[1][1:3]:
            raise Failure(f"main window moved from {main[1][1:3]} to {main_again[1][1:3]}")

        # The keyboard button opens practice again, at chapter 1: moving on to
        # the accented exercise takes chapter - 1 clicks of ">>".
        tutor.click(main, toolbar["nMain"])
        practice = tutor.wait_for(PRACTICE_TITLE)
        print(f"Greek {accented[0]}.{accented[1]}: {accented[2]}")
        practise(tutor, practice, True, [("Command3", accented[0] - 1)], accented[2])
        main = tutor.wait_for(MAIN_TITLE)

        # Settings from the toolbar: English and a target typed on the keyboard.
        tutor.click(main, toolbar["nSetup"])
        setup = tutor.wait_for(SETUP_TITLE)
        if main[0] in tutor.windows():
            raise Failure("the main window stays visible during the settings")
        tutor.click(setup, SETUP_OPTION2)
        tutor.click(setup, SETUP_STOXOS)
        tutor.type_keys(["End", "BackSpace", "BackSpace", "BackSpace", "9", "5"])
        tutor.click(setup, SETUP_OK)
        tutor.wait_gone(setup[0])
        main = tutor.wait_for(MAIN_TITLE)

        desktop.layout("us")
        tutor.click(main, toolbar["nMain"])
        practice = tutor.wait_for(PRACTICE_TITLE)
        print(f"English {english_first[0]}.{english_first[1]}: {english_first[2]}")
        practise(tutor, practice, False, [], english_first[2])
        main = tutor.wait_for(MAIN_TITLE)

        tutor.click(main, toolbar["nExit"])
        status = tutor.end()
        if status != 0:
            raise Failure(f"the tutor ended with status {status}:\n{tutor.printed()}")
        print("the tutor ended with status 0")
    finally:
        if tutor:
            tutor.kill()
        desktop.close()


def placement_at(desktop, daktylo, scale, first):
    tutor = Tutor(desktop, daktylo, scale=scale)
    try:
        main = tutor.wait_for(MAIN_TITLE)
        place = settled(desktop, main[0])
        menu_height = (place[3] - round(480 * scale)) / scale
        toolbar = {key: (x, menu_height + TOOLBAR_Y) for key, x in TOOLBAR_X.items()}

        def back_in_place(place, after):
            main = tutor.wait_for(MAIN_TITLE)
            again = settled(desktop, main[0])
            if again != place:
                raise Failure(f"at {scale:g}: after {after} the main window is at {again[:2]},"
                              f" it was at {place[:2]}")
            return main

        tutor.click(main, toolbar["nSetup"])
        setup = tutor.wait_for(SETUP_TITLE)
        tutor.click(setup, SETUP_OK)
        tutor.wait_gone(setup[0])
        main = back_in_place(place, "the settings")

        # Where the learner drags it: an odd place, not a whole number of
        # Qt's pixels at these scalings.
        desktop.xdotool("windowmove", main[0], "201", "151")
        place = settled(desktop, main[0], unlike=place)

        def centred(box):
            outer = desktop.rectangle(practice[0], frame=True)
            inner = desktop.rectangle(box[0], frame=True)
            dx = (inner[0] + inner[2] / 2) - (outer[0] + outer[2] / 2)
            dy = (inner[1] + inner[3] / 2) - (outer[1] + outer[3] / 2)
            if abs(dx) > 2 or abs(dy) > 2:
                raise Failure(f"at {scale:g}: the message {inner} is off the centre of the"
                              f" practice window {outer} by ({dx:g}, {dy:g})")

        tutor.click(main, toolbar["nMain"])
        practice = tutor.wait_for(PRACTICE_TITLE)
        settled(desktop, practice[0])
        practise(tutor, practice, True, [], first[2], centred)
        main = back_in_place(place, "practice")
        print(f"at {scale:g}: back at {place[:2]} after the settings and after practice;"
              " the message centred")
        tutor.click(main, toolbar["nExit"])
        tutor.end()
    finally:
        tutor.kill()


def placement(args):
    folder = os.path.dirname(os.path.abspath(args.daktylo))
    first = exercises(args.lessons_tool, os.path.join(folder, "velkano.dat"))[0]
    if not typable(first[2]):
        raise Failure(f"unexpected first Greek exercise {first}")
    desktop = Desktop(screen="1600x1200x24", window_manager=True)
    try:
        desktop.layout("gr")
        for scale in (float(s) for s in args.scales.split(",")):
            placement_at(desktop, args.daktylo, scale, first)
    finally:
        desktop.close()


def no_display(args):
    """Every display set-up that cannot work ends with the one line, status 1."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                        "XDG_SESSION_TYPE")}
    runtime = tempfile.mkdtemp(prefix="daktylo-e2e-")
    try:
        # A compositor that has gone leaves its socket file behind.
        stale = socket.socket(socket.AF_UNIX)
        stale.bind(os.path.join(runtime, "wayland-stale"))
        stale.close()
        env["XDG_RUNTIME_DIR"] = runtime
        cases = [
            ("no DISPLAY", {}),
            ("a DISPLAY without a server", {"DISPLAY": ":64999"}),
            ("a stale WAYLAND_DISPLAY", {"WAYLAND_DISPLAY": "wayland-stale"}),
            ("a WAYLAND_DISPLAY that names nothing", {"WAYLAND_DISPLAY": "wayland-none"}),
            ("QT_QPA_PLATFORM=xcb without a server",
             {"QT_QPA_PLATFORM": "xcb", "DISPLAY": ":64999"}),
            ("QT_QPA_PLATFORM=wayland without a compositor",
             {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-stale"}),
            ("QT_QPA_PLATFORM=wayland;xcb without either",
             {"QT_QPA_PLATFORM": "wayland;xcb", "DISPLAY": ":64999"}),
            # Qt's own failure to start a platform, caught on the way.
            ("a QT_QPA_PLATFORM that Qt does not have", {"QT_QPA_PLATFORM": "daktylo-none"}),
        ]
        for name, settings in cases:
            result = subprocess.run([args.daktylo], env={**env, **settings}, capture_output=True,
                                    text=True, errors="replace", timeout=30)
            lines = result.stderr.splitlines()
            if result.returncode != 1 or len(lines) != 1 or "οθόνη" not in lines[0]:
                raise Failure(f"{name}: status {result.returncode}, stderr {result.stderr!r}")
            print(f"{name}: {lines[0]}")
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run({"session": session, "keyboard-only": keyboard_only, "placement": placement,
                  "no-display": no_display},
                 needs={"session": ("Xvfb", "xdotool", "setxkbmap"),
                        "keyboard-only": ("Xvfb", "xdotool", "setxkbmap", "xwd"),
                        "placement": ("Xvfb", "xdotool", "setxkbmap", "openbox", "xwininfo",
                                      "xprop")},
                 options=lambda parser: parser.add_argument("--scales", default="1.25,1.5,1.75"),
                 doc=__doc__.splitlines()[0]))
