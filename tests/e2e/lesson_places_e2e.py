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

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata
from pathlib import Path

from e2e_support import SKIP, Bells, Failure, start_xvfb, stop, wait_until

MAIN_TITLE = "Πληκτρολόγηση"
PRACTICE_TITLE = " Πληκτρολόγηση -    Μ Α Θ Η Μ Α Τ Α "
MESSAGE_TITLE = "Πληροφορία"

GREEK_NAMES = {
    "α": "alpha", "β": "beta", "γ": "gamma", "δ": "delta", "ε": "epsilon", "ζ": "zeta",
    "η": "eta", "θ": "theta", "ι": "iota", "κ": "kappa", "λ": "lamda", "μ": "mu", "ν": "nu",
    "ξ": "xi", "ο": "omicron", "π": "pi", "ρ": "rho", "σ": "sigma", "τ": "tau",
    "υ": "upsilon", "φ": "phi", "χ": "chi", "ψ": "psi", "ω": "omega", "ς": "finalsmallsigma",
}

# Three first exercises, none of which a learner could finish by typing another.
USER_TEXT = "καλή μέρα ζωή"
LAB_TEXT = "Άρης ψήνει ψωμί"


def keys_for(text):
    """The X keys that type `text` on the Greek layout."""
    keys = []
    for ch in text:
        if ch == " ":
            keys.append("space")
            continue
        base, *marks = unicodedata.normalize("NFD", ch)
        if marks == ["\u0301"]:
            keys.append("dead_acute")
        elif marks:
            raise Failure(f"no keys for {ch!r}")
        name = GREEK_NAMES.get(base.lower())
        if name is None:
            raise Failure(f"no keys for {ch!r}")
        keys.append("Greek_" + (name.upper() if base.isupper() else name))
    return keys


class Run:
    """The tutor on a private X server, with its HOME and data folders in `root`."""

    def __init__(self, daktylo, root, display):
        self.display = display
        env = {k: v for k, v in os.environ.items()
               if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM") and not k.startswith("XDG_")}
        env.update(DISPLAY=display, HOME=str(root / "home"), XDG_DATA_DIRS=str(root / "lab"),
                   XDG_RUNTIME_DIR=str(root / "runtime"), LANG="C.UTF-8")
        self.env = env
        self.output = tempfile.TemporaryFile()
        self.process = subprocess.Popen([daktylo], env=env, stdout=self.output,
                                        stderr=subprocess.STDOUT)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              errors="replace", timeout=20).stdout

    def titles(self):
        if self.process.poll() is not None:
            self.output.seek(0)
            raise Failure(f"the tutor ended with status {self.process.returncode}:\n"
                          + self.output.read().decode(errors="replace"))
        ids = self.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid)).split()
        return {wid: self.xdotool("getwindowname", wid).rstrip("\n") for wid in ids}

    def wait_for(self, title):
        return wait_until(lambda: next((w for w, t in self.titles().items() if t == title), None),
                          10, lambda: f"no window {title!r}; open: {list(self.titles().values())}")

    def keys(self, *keys):
        self.xdotool("key", "--delay", "15", *keys)

    def focus(self, wid):
        self.xdotool("windowfocus", "--sync", wid)

    def close(self):
        stop(self.process)


def practise_first_exercise(run, bells, text):
    """Opens practice from the menu, starts, types `text`; "Τέλος άσκησης" must come."""
    main = run.wait_for(MAIN_TITLE)
    if MESSAGE_TITLE in run.titles().values():
        raise Failure("a message about the lesson file came")
    run.focus(main)
    run.keys("alt")
    run.keys("Down")
    wait_until(lambda: len(run.titles()) > 1, 10, "Alt and Down did not open the menu")
    run.keys("Return")
    practice = run.wait_for(PRACTICE_TITLE)
    run.focus(practice)
    rung = bells.count()
    run.keys("Return")  # on "Έναρξη", which has the focus when the window opens
    run.keys(*keys_for(text))
    box = wait_until(lambda: next((w for w, t in run.titles().items() if t == MESSAGE_TITLE),
                                  None) or (bells.count() > rung and "bell"),
                     10, f"no end of the exercise after typing {text!r}")
    if box == "bell" or bells.count() != rung:
        raise Failure(f"a key of {text!r} was refused: the exercise on the screen is another one")


def course(text):
    return f"Μάθημα δοκιμής\r\n1#1#{text}#\r\n1#1#λέξη#\r\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--daktylo", required=True)
    parser.add_argument("--lessons-tool", required=True)
    args = parser.parse_args()
    missing = [t for t in ("Xvfb", "xdotool", "setxkbmap") if not shutil.which(t)]
    if missing:
        print("skipped: missing " + ", ".join(missing), file=sys.stderr)
        return SKIP

    shipped = Path(args.daktylo).resolve().parent / "velkano.dat"
    listing = subprocess.run([args.lessons_tool, str(shipped)], capture_output=True, text=True,
                             check=True).stdout
    shipped_text = next(line.split("\t", 1)[1] for line in listing.splitlines()
                        if line.startswith("1.1\t"))

    root = Path(tempfile.mkdtemp(prefix="daktylo-places-"))
    user = root / "home/.local/share/daktylo"
    lab = root / "lab/daktylo"
    xvfb = bells = None
    try:
        xvfb, display = start_xvfb()
        subprocess.run(["setxkbmap", "-display", display, "gr"], check=True, timeout=20)
        bells = Bells(display)
        (root / "runtime").mkdir(mode=0o700)
        user.mkdir(parents=True)
        lab.mkdir(parents=True)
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
            run = Run(args.daktylo, root, display)
            try:
                practise_first_exercise(run, bells, text)
            finally:
                run.close()
            print(f"{name}: practised {text!r}")
            if remove_after:
                remove_after.unlink()
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        if bells:
            bells.close()
        if xvfb:
            stop(xvfb)
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
