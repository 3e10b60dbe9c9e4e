#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the real tutor takes its course from, end to end under a private Xvfb.

The tutor runs with HOME in a folder of the test's own and XDG_DATA_DIRS
naming one "lab" folder there (XDG_DATA_HOME unset), in three set-ups:

- a course in ~/.local/share/daktylo/ (saved as Notepad's "Unicode", with an
  accent written apart) and another in the lab folder: the user's is practised;
- the lab's course alone (in ISO-8859-7, opening with "Ά"): it is practised;
- neither: the course in the executable's own folder is practised.

"Practised" is seen as a learner sees it: practice is opened from the menu,
the exercise started with Enter on "Έναρξη" and the first exercise of the
course expected typed on the Greek layout, accents through the accent key.
Every key must be accepted (no bell) and "Τέλος άσκησης" must come: only the
exercise on the screen takes exactly those keys to its end. No message about
the lesson file may come before.

    lesson_places_e2e.py --daktylo PATH --lessons-tool PATH

Exit status 77 (CTest's skip) without Xvfb, xdotool or setxkbmap.
"""

import subprocess
import sys
import tempfile
import unicodedata
from pathlib import Path

from e2e_support import (MAIN_TITLE, MESSAGE_TITLE, PRACTICE_TITLE, Bells, Desktop, Failure, Tutor,
                         keys_for, run, wait_until)

# Three first exercises, none of which a learner could finish by typing another.
USER_TEXT = "καλή μέρα ζωή"
LAB_TEXT = "Άρης ψήνει ψωμί"


def practise_first_exercise(tutor, bells, text):
    """Opens practice from the menu, starts, types `text`; "Τέλος άσκησης" must come."""
    def titles():
        return [w[0] for w in tutor.windows().values()]
    main = tutor.wait_for(MAIN_TITLE)
    if MESSAGE_TITLE in titles():
        raise Failure("a message about the lesson file came")
    tutor.focus(main)
    tutor.type_keys(["alt"])
    tutor.type_keys(["Down"])
    wait_until(lambda: len(tutor.windows()) > 1, 10, "Alt and Down did not open the menu")
    tutor.type_keys(["Return"])
    practice = tutor.wait_for(PRACTICE_TITLE)
    tutor.focus(practice)
    rung = bells.count()
    tutor.type_keys(["Return"])  # on "Έναρξη", which has the focus when the window opens
    tutor.type_keys(keys_for(text))
    ended = wait_until(lambda: MESSAGE_TITLE in titles() or
                       (bells.count() > rung and "bell"),
                       10, f"no end of the exercise after typing {text!r}")
    if ended == "bell" or bells.count() != rung:
        raise Failure(f"a key of {text!r} was refused: the exercise on the screen is another one")


def course(text):
    return f"Μάθημα δοκιμής\r\n1#1#{text}#\r\n1#1#λέξη#\r\n"


def places(args):
    shipped = Path(args.daktylo).resolve().parent / "velkano.dat"
    listing = subprocess.run([args.lessons_tool, str(shipped)], capture_output=True, text=True,
                             check=True).stdout
    shipped_text = next(line.split("\t", 1)[1] for line in listing.splitlines()
                        if line.startswith("1.1\t"))

    desktop = Desktop()
    bells = None
    try:
        desktop.layout("gr")
        bells = Bells(desktop.env["DISPLAY"])
        root = Path(tempfile.mkdtemp(prefix="daktylo-places-", dir=desktop.env["XDG_RUNTIME_DIR"]))
        user = root / "home/.local/share/daktylo"
        lab = root / "lab/daktylo"
        user.mkdir(parents=True)
        lab.mkdir(parents=True)
        # A home and a lab of the test's own, and no other folder of the XDG
        # rules: the user's folder is the home's own.
        env = {k: v for k, v in desktop.env.items()
               if not k.startswith("XDG_") or k == "XDG_RUNTIME_DIR"}
        env.update(HOME=str(root / "home"), XDG_DATA_DIRS=str(root / "lab"))
        # Notepad's "Unicode", the accent of "ή" and "έ" written apart.
        (user / "velkano.dat").write_bytes(
            b"\xff\xfe" + unicodedata.normalize("NFD", course(USER_TEXT)).encode("utf-16-le"))
        # The older Linux encoding, where "Ά" is the byte 0xB6.
        (lab / "velkano.dat").write_bytes(course(LAB_TEXT).encode("iso-8859-7"))
        cases = [
            ("the user's folder before the lab's", USER_TEXT, user / "velkano.dat"),
            ("the lab's folder, the user having none", LAB_TEXT, lab / "velkano.dat"),
            ("the executable's folder, neither having one", shipped_text, None),
        ]
        for name, text, remove_after in cases:
            tutor = Tutor(desktop, args.daktylo, env)
            try:
                practise_first_exercise(tutor, bells, text)
            finally:
                tutor.kill()
            print(f"{name}: practised {text!r}")
            if remove_after:
                remove_after.unlink()
    finally:
        if bells:
            bells.close()
        desktop.close()


if __name__ == "__main__":
    sys.exit(run(places, needs=("Xvfb", "xdotool", "setxkbmap"), doc=__doc__.splitlines()[0]))
