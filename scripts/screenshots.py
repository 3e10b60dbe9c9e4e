#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of every window of the tutor, as desktops show it.

Each window (the main window, its open menu, the settings, the about box,
both practice windows during an exercise, the end-of-exercise message, the
Greek one with the keys missed shaded, the results, and both practice
windows naming a slip)
under each desktop look, at each scaling, on a private Xvfb with the openbox
window manager. The looks:

  light        GTK's Adwaita theme through Qt's gtk3 platform theme, with a
               desktop font of DejaVu Sans 11 pt
  gtk-dark     the same with Adwaita:dark
  qt6ct-dark   qt6ct with its "darker" colour scheme and DejaVu Sans 11 pt
  dejavu-only  the light look with no font installed but fonts-dejavu-core

    scripts/screenshots.py --daktylo PATH --lessons-tool PATH --out FOLDER
                           [--looks light,gtk-dark] [--scales 1,1.5]

Writes FOLDER/<look>-<percent>-<window>.png. scripts/screenshots.sh builds
the tutor and runs this.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from e2e_support import (  # noqa: E402
    MAIN_TITLE, MESSAGE_TITLE, PRACTICE_BUTTONS, PRACTICE_TITLE, SETUP_OK, SETUP_OPTION1,
    SETUP_OPTION2, SETUP_TITLE, TOOLBAR_X, TOOLBAR_Y, Desktop, Failure, Tutor, exercises, keys_for,
    settled, typable, wrong_character)

LOOKS = ("light", "gtk-dark", "qt6ct-dark", "dejavu-only")
DESKTOP_FONT = "DejaVu Sans"
ABOUT_OK = (349 + 52, 228 + 14)
RESULTS_TITLE = "Αποτελέσματα"
DEJAVU_CORE = ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
               "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def look_env(look, desktop):
    """The environment that gives the tutor this look; writes its settings."""
    config = desktop.env["XDG_CONFIG_HOME"]
    write(os.path.join(config, "gtk-3.0", "settings.ini"),
          f"[Settings]\ngtk-font-name={DESKTOP_FONT} 11\n")
    write(os.path.join(config, "qt6ct", "qt6ct.conf"),
          "[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\n"
          "custom_palette=true\nstandard_dialogs=default\nstyle=Fusion\n\n"
          f'[Fonts]\ngeneral="{DESKTOP_FONT},11,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"\n'
          f'fixed="DejaVu Sans Mono,11,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"\n')
    if look == "qt6ct-dark":
        return {"QT_QPA_PLATFORMTHEME": "qt6ct"}
    env = {"QT_QPA_PLATFORMTHEME": "gtk3",
           "GTK_THEME": "Adwaita:dark" if look == "gtk-dark" else "Adwaita"}
    if look == "dejavu-only":
        fonts = os.path.join(desktop.env["XDG_RUNTIME_DIR"], "dejavu-only")
        os.makedirs(fonts, exist_ok=True)
        for face in DEJAVU_CORE:
            link = os.path.join(fonts, face)
            if not os.path.exists(link):
                os.symlink(os.path.join("/usr/share/fonts/truetype/dejavu", face), link)
        write(os.path.join(fonts, "fonts.conf"),
              '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
              f"  <dir>{fonts}</dir>\n  <cachedir>{fonts}/cache</cachedir>\n"
              '  <include ignore_missing="yes">/etc/fonts/conf.d</include>\n</fontconfig>\n')
        env["FONTCONFIG_FILE"] = os.path.join(fonts, "fonts.conf")
    return env


class Camera:
    def __init__(self, desktop, out, prefix):
        self.desktop, self.out, self.prefix = desktop, out, prefix
        self.taken = []

    def shoot(self, name, wid, margin=0):
        """The window with its frame (and `margin` screen pixels around it)."""
        time.sleep(0.6)  # painted, and the tooltip of a clicked button not up
        x, y, width, height = self.desktop.rectangle(wid, frame=True)
        path = os.path.join(self.out, f"{self.prefix}-{name}.png")
        self.desktop.run("import", "-window", "root", "-crop",
                         f"{width + 2 * margin}x{height + 2 * margin}"
                         f"+{max(0, x - margin)}+{max(0, y - margin)}", "+repage", path)
        self.taken.append(path)


def open_menu(tutor, main, menu_height):
    """Clicks "Αρχείο" and returns its drop-down menu."""
    tutor.click(main, (25, menu_height / 2))
    deadline = time.monotonic() + 10
    while True:
        popups = [(wid, w) for wid, w in tutor.windows().items() if wid != main[0]]
        if popups:
            return popups[0]
        if time.monotonic() > deadline:
            raise Failure("the menu did not open")
        time.sleep(0.05)


def practice_shots(tutor, camera, main, toolbar, greek, exercise, finish):
    column = 0 if greek else 1
    tutor.click(main, toolbar["nMain"])
    practice = tutor.wait_for(PRACTICE_TITLE)
    settled(tutor.desktop, practice[0])
    tutor.click(practice, PRACTICE_BUTTONS["cmdStart"][column])
    text = exercise[2]
    typed = keys_for(text[0]) + keys_for(wrong_character(text[1], greek))
    typed += keys_for(text[1:-1] if finish else text[1:len(text) // 2])
    tutor.focus(practice)
    tutor.type_keys(typed)
    camera.shoot("practice-greek" if greek else "practice-english", practice[0])
    if finish:
        tutor.type_keys(keys_for(text[-1]))
        box = tutor.wait_for(MESSAGE_TITLE)
        settled(tutor.desktop, box[0])
        # The box over the window it belongs to.
        camera.shoot("message", practice[0], margin=8)
        tutor.focus(box)
        tutor.type_keys(["Return"])
        tutor.wait_gone(box[0])
        # The keys missed, shaded on the keyboard once the message is answered.
        camera.shoot("practice-greek-misses", practice[0])
    tutor.click(practice, PRACTICE_BUTTONS["cmdEnd"][column])
    tutor.wait_gone(practice[0])


def slip_shot(tutor, camera, main, toolbar, greek):
    """The notice of a slip: a letter of the other alphabet where the
    exercise's first letter is due, the keyboard left on the other layout."""
    column = 0 if greek else 1
    tutor.click(main, toolbar["nMain"])
    practice = tutor.wait_for(PRACTICE_TITLE)
    settled(tutor.desktop, practice[0])
    tutor.click(practice, PRACTICE_BUTTONS["cmdStart"][column])
    tutor.focus(practice)
    tutor.desktop.layout("us" if greek else "gr")
    tutor.type_keys(keys_for("a" if greek else "α"))
    camera.shoot("practice-greek-slip" if greek else "practice-english-slip", practice[0])
    tutor.desktop.layout("gr" if greek else "us")
    tutor.click(practice, PRACTICE_BUTTONS["cmdEnd"][column])
    tutor.wait_gone(practice[0])


def choose_language(tutor, main, toolbar, option):
    tutor.click(main, toolbar["nSetup"])
    setup = tutor.wait_for(SETUP_TITLE)
    tutor.click(setup, option)
    tutor.click(setup, SETUP_OK)
    tutor.wait_gone(setup[0])


def shoot_all(desktop, args, look, scale, greek_first, english_first):
    # The tutor's environment is the desktop's with the look's settings on top.
    env = dict(desktop.env, **look_env(look, desktop))
    camera = Camera(desktop, args.out, f"{look}-{round(scale * 100)}")
    desktop.layout("gr")
    desktop.xdotool("mousemove", "0", "0")  # off the buttons the last run clicked
    tutor = Tutor(desktop, args.daktylo, env=env, scale=scale)
    try:
        main = tutor.wait_for(MAIN_TITLE)
        place = settled(desktop, main[0])
        menu_height = (place[3] - round(480 * scale)) / scale
        toolbar = {key: (x, menu_height + TOOLBAR_Y) for key, x in TOOLBAR_X.items()}
        camera.shoot("main", main[0])

        menu = open_menu(tutor, main, menu_height)
        time.sleep(0.3)
        camera.shoot("menu", main[0])
        tutor.type_keys(["Escape"])
        tutor.wait_gone(menu[0])

        tutor.click(main, toolbar["nSetup"])
        setup = tutor.wait_for(SETUP_TITLE)
        settled(desktop, setup[0])
        camera.shoot("settings", setup[0])
        tutor.click(setup, SETUP_OK)
        tutor.wait_gone(setup[0])

        main = tutor.wait_for(MAIN_TITLE)
        menu = open_menu(tutor, main, menu_height)
        tutor.type_keys(["Right", "Return"])  # the menu "Περί", its item "Περί"
        about = tutor.wait_for("Περί")
        settled(desktop, about[0])
        camera.shoot("about", about[0])
        tutor.click(about, ABOUT_OK)
        tutor.wait_gone(about[0])

        main = tutor.wait_for(MAIN_TITLE)
        practice_shots(tutor, camera, main, toolbar, True, greek_first, finish=True)

        main = tutor.wait_for(MAIN_TITLE)
        menu = open_menu(tutor, main, menu_height)
        tutor.type_keys(["Down", "Down", "Down", "Return"])  # "Αποτελέσματα"
        results = tutor.wait_for(RESULTS_TITLE)
        settled(desktop, results[0])
        camera.shoot("results", results[0])
        tutor.focus(results)
        tutor.type_keys(["Escape"])
        tutor.wait_gone(results[0])

        main = tutor.wait_for(MAIN_TITLE)
        choose_language(tutor, main, toolbar, SETUP_OPTION2)
        desktop.layout("us")
        main = tutor.wait_for(MAIN_TITLE)
        practice_shots(tutor, camera, main, toolbar, False, english_first, finish=False)

        # Last, so that the slips change nothing the shots above show.
        main = tutor.wait_for(MAIN_TITLE)
        slip_shot(tutor, camera, main, toolbar, False)
        main = tutor.wait_for(MAIN_TITLE)
        choose_language(tutor, main, toolbar, SETUP_OPTION1)
        desktop.layout("gr")
        main = tutor.wait_for(MAIN_TITLE)
        slip_shot(tutor, camera, main, toolbar, True)

        main = tutor.wait_for(MAIN_TITLE)
        tutor.click(main, toolbar["nExit"])
        tutor.end()
    finally:
        tutor.kill()
    return camera.taken


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--daktylo", required=True)
    parser.add_argument("--lessons-tool", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--looks", default=",".join(LOOKS))
    parser.add_argument("--scales", default="1,1.5")
    args = parser.parse_args()
    looks = args.looks.split(",")
    unknown = [look for look in looks if look not in LOOKS]
    if unknown:
        parser.error(f"unknown look {unknown[0]}; known: {', '.join(LOOKS)}")
    os.makedirs(args.out, exist_ok=True)

    folder = os.path.dirname(os.path.abspath(args.daktylo))
    greek_first = exercises(args.lessons_tool, os.path.join(folder, "velkano.dat"))[0]
    english_first = exercises(args.lessons_tool, os.path.join(folder, "velkanox.dat"))[0]
    if not typable(greek_first[2]) or not typable(english_first[2]):
        raise Failure("the first exercises cannot be typed by key names")

    desktop = Desktop(screen="1600x1200x24", window_manager=True)
    taken = []
    try:
        for look in looks:
            for scale in (float(s) for s in args.scales.split(",")):
                taken += shoot_all(desktop, args, look, scale, greek_first, english_first)
    finally:
        desktop.close()
    for path in taken:
        print(path)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
