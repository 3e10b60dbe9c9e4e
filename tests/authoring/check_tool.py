#!/usr/bin/env python3
"""Checks daktylo-lessons on lesson files written at test time.

Usage: check_tool.py DAKTYLO_LESSONS_BINARY LESSON_DIR

The shipped courses saved as an editor would save them (UTF-8 with and
without a byte-order mark, LF line ends, both, UTF-16 as Notepad's "Unicode",
ISO-8859-7, accents written apart) must list the table of the files as
shipped, and say how they were read; every exercise stays on one line of the
listing whatever it holds; several files get a heading each; warnings come in
line order; a file is said to read as one line only when it does.

--which names the file the tutor would read, under HOME and the XDG
variables of the test's own folders; --install refuses a file that would lose
data or give nothing and copies nothing then, installs a sound one under the
name of its language and keeps the one it replaces as .bak.
"""

import os
import shutil
import subprocess
import unicodedata
import sys
import tempfile
from pathlib import Path

BOM = b"\xef\xbb\xbf"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def run(binary, *files, env=None):
    result = subprocess.run([binary, *map(str, files)], capture_output=True, timeout=60, env=env)
    return (result.returncode, result.stdout.decode("utf-8"),
            result.stderr.decode("utf-8"))


def listing(binary, path):
    """(encoding line, table and summary lines, stderr lines, status)."""
    status, out, err = run(binary, path)
    lines = out.splitlines()
    return (lines[0] if lines else ""), lines[1:], err.splitlines(), status


def write(folder, name, data):
    path = Path(folder) / name
    path.write_bytes(data)
    return path


def saved_courses(binary, lesson_dir, folder):
    for name in ("velkano.dat", "velkanox.dat"):
        shipped = (Path(lesson_dir) / name).read_bytes()
        first, table, _, _ = listing(binary, Path(lesson_dir) / name)
        check(first == "encoding: cp1253 line ends: CR LF", f"{name} as shipped: {first!r}")
        check(len(table) > 20, f"{name} as shipped lists {len(table)} lines")
        utf8 = shipped.decode("cp1253").encode("utf-8")
        lf = shipped.replace(b"\r\n", b"\n")
        lf_utf8 = utf8.replace(b"\r\n", b"\n")
        greek = name == "velkano.dat"
        text = shipped.decode("cp1253")
        variants = {
            "UTF-8": (utf8, "UTF-8" if greek else "cp1253", "CR LF"),
            "UTF-8 with BOM": (BOM + utf8, "UTF-8 BOM", "CR LF"),
            "LF": (lf, "cp1253", "LF"),
            "UTF-8 and LF": (lf_utf8, "UTF-8" if greek else "cp1253", "LF"),
            "UTF-8 with BOM and LF": (BOM + lf_utf8, "UTF-8 BOM", "LF"),
            "Notepad's Unicode": (b"\xff\xfe" + text.encode("utf-16-le"), "UTF-16LE BOM", "CR LF"),
            "UTF-16BE and LF": (b"\xfe\xff" + text.replace("\r\n", "\n").encode("utf-16-be"),
                                "UTF-16BE BOM", "LF"),
            "ISO-8859-7": (text.encode("iso-8859-7"), "ISO-8859-7" if greek else "cp1253",
                           "CR LF"),
            "accents apart": (unicodedata.normalize("NFD", text).encode("utf-8"),
                              "UTF-8" if greek else "cp1253", "CR LF"),
        }
        for how, (data, encoding, ends) in variants.items():
            path = write(folder, name, data)
            got_first, got_table, _, _ = listing(binary, path)
            check(got_first == f"encoding: {encoding} line ends: {ends}",
                  f"{name} saved as {how}: {got_first!r}")
            check(got_table == table, f"{name} saved as {how}: another table")


def one_line_per_exercise(binary, folder):
    path = write(folder, "controls.dat",
                 b"1#1#a\tb\x01c\\d\x7f#\r\n1#1#x\ny\x1b#\r\n1#1#\x85#\r\n")
    first, table, _, _ = listing(binary, path)
    check(table == ["1.1\ta\\tb\\x01c\\\\d\\x7F", "1.2\tx\\ny\\x1B", "1.3\t\u2026",
                    "chapters: 1 exercises: 3"], f"control characters: {table!r}")
    path = write(folder, "separators.dat",
                 "1#1#a\u2028b\u2029c\u0085d\u00e9#\n".encode("utf-8"))
    first, table, _, _ = listing(binary, path)
    check(first == "encoding: UTF-8 line ends: LF", f"separators: {first!r}")
    check(table[:1] == ["1.1\ta\\u2028b\\u2029c\\u0085d\u00e9"], f"separators: {table!r}")


def several_files(binary, folder):
    one = write(folder, "one.dat", b"1#1#a#\r\n")
    two = write(folder, "two.dat", b"1#1#b#\n2#x#c#\n")
    status, out, err = run(binary, one, two)
    check(out == (f"==> {one} <==\nencoding: cp1253 line ends: CR LF\n1.1\ta\n"
                  f"chapters: 1 exercises: 1\n\n"
                  f"==> {two} <==\nencoding: cp1253 line ends: LF\n1.1\tb\n"
                  f"chapters: 1 exercises: 1\n"), f"two files: {out!r}")
    check(err.startswith(f"{two}:2: warning: "), f"two files, warnings: {err!r}")
    check(status == 1, f"two files: status {status}")


def warnings_in_line_order(binary, folder):
    # The gap after exercise 1.1 is only known at the end of the file.
    path = write(folder, "order.dat", b"1#1##\r\n1#1#b#\r\n\r\nx#1#c#\r\n")
    _, _, err, _ = listing(binary, path)
    lines = [int(w.split(":")[1]) for w in err]
    check(lines == [1, 2, 4], f"warnings at lines {lines}")


def one_line_only_when_true(binary, folder):
    whole = "όλο το αρχείο διαβάζεται ως μία γραμμή"
    path = write(folder, "lf.dat", b"1#1#a#\n1#1#b#\n")
    first, table, err, status = listing(binary, path)
    check(not err and table[:2] == ["1.1\ta", "1.2\tb"], f"LF file: {table!r} {err!r}")
    path = write(folder, "joined.dat", b"1#1#a#\n1#1#b#\r\n1#1#c#\r\n")
    _, table, err, _ = listing(binary, path)
    check(len(err) == 1 and "2 γραμμές" in err[0] and whole not in err[0],
          f"two lines joined: {err!r}")
    check(table[:2] == ["1.1\ta", "1.2\tc"], f"two lines joined: {table!r}")
    path = write(folder, "one_line.dat", b"1#1#a#\n1#1#b#\n1#1#c#\n\r")
    _, _, err, _ = listing(binary, path)
    check(len(err) == 1 and whole in err[0], f"one line: {err!r}")


def which(binary, env):
    """{language: (file, [(status, place)])} as --which prints them."""
    status, out, err = run(binary, "--which", env=env)
    check(status == 0 and not err, f"--which: status {status}, {err!r}")
    found = {}
    language = None
    for line in out.splitlines():
        if line.startswith("\t"):
            place_status, place = line[1:].split("\t")
            found[language][1].append((place_status, place))
        else:
            language, _, file = line.partition(": ")
            found[language] = (file, [])
    return found


def clean_environment(**settings):
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_DATA")}
    env.update(settings)
    return env


def which_names_the_right_file(binary, folder):
    """The user's folder, the system's in order, the tutor's: the first that
    holds the file, also when it cannot be read."""
    root = Path(folder) / "which"
    tutor = Path(binary).resolve().parent
    home, lab, system = root / "home", root / "lab", root / "system"
    env = clean_environment(HOME=str(home), XDG_DATA_DIRS=f"{lab}:{system}/")
    places = [home / ".local/share/daktylo", lab / "daktylo", system / "daktylo", tutor]
    cases = [
        ("none shared: the tutor's own", {}, 3),
        ("the second system folder", {2: "course"}, 2),
        ("the system folders in order", {1: "course", 2: "course"}, 1),
        ("the user's before the system's", {0: "course", 1: "course"}, 0),
        ("a folder in the user's place is chosen, not passed over", {0: "folder", 1: "course"}, 0),
    ]
    for name, contents, chosen in cases:
        shutil.rmtree(root, ignore_errors=True)
        for index, what in contents.items():
            places[index].mkdir(parents=True, exist_ok=True)
            target = places[index] / "velkano.dat"
            if what == "folder":
                target.mkdir()
            else:
                target.write_bytes(b"1#1#\xe1#\r\n")
        found = which(binary, env)
        file, listed = found.get("ελληνικά", ("", []))
        check(file == str(places[chosen] / "velkano.dat"), f"--which, {name}: reads {file!r}")
        expected = []
        for index, place in enumerate(places):
            holds = index in contents or index == 3
            status = ("επιλέγεται" if index == chosen else "δεν υπάρχει" if index < chosen
                      else "παραμερίζεται" if holds else "δεν υπάρχει")
            expected.append((status, str(place / "velkano.dat")))
        check(listed == expected, f"--which, {name}: {listed!r}")
        english, _ = found.get("αγγλικά", ("", []))
        check(english == str(tutor / "velkanox.dat"), f"--which, {name}: English {english!r}")

    data = root / "data"
    first = which(binary, clean_environment(HOME=str(home), XDG_DATA_HOME=str(data)))
    check(first["ελληνικά"][1][0][1] == str(data / "daktylo/velkano.dat"),
          f"--which with XDG_DATA_HOME: {first['ελληνικά'][1][:1]!r}")
    empty = which(binary, clean_environment(HOME=str(home), XDG_DATA_HOME="", XDG_DATA_DIRS=""))
    check([p for _, p in empty["αγγλικά"][1]] ==
          [str(home / ".local/share/daktylo/velkanox.dat"), "/usr/local/share/daktylo/velkanox.dat",
           "/usr/share/daktylo/velkanox.dat", str(tutor / "velkanox.dat")],
          f"--which with empty variables: {empty['αγγλικά'][1]!r}")


def which_finds_an_installed_tutor(binary, folder):
    """Installed, the tool is in bin/ and the tutor in lib/daktylo/, with a
    link to it in bin/: the tutor's own folder is where the link leads."""
    prefix = Path(folder) / "prefix"
    shutil.rmtree(prefix, ignore_errors=True)
    (prefix / "bin").mkdir(parents=True)
    (prefix / "lib/daktylo").mkdir(parents=True)
    tool = prefix / "bin/daktylo-lessons"
    shutil.copy2(binary, tool)
    (prefix / "lib/daktylo/daktylo").write_bytes(b"")
    (prefix / "bin/daktylo").symlink_to("../lib/daktylo/daktylo")
    (prefix / "lib/daktylo/velkano.dat").write_bytes(b"1#1#\xe1#\r\n")
    found = which(tool, clean_environment(HOME=str(prefix / "home"),
                                          XDG_DATA_DIRS=str(prefix / "share")))
    check(found.get("ελληνικά", ("",))[0] == str(prefix / "lib/daktylo/velkano.dat"),
          f"--which of an installed tool: {found!r}")
    check(found.get("αγγλικά", ("", [("", "")]))[1][-1][1] ==
          str(prefix / "lib/daktylo/velkanox.dat"),
          f"--which of an installed tool, the tutor's folder: {found!r}")


def install(binary, env, *args):
    return run(binary, "--install", *args, env=env)


def install_checks(binary, folder):
    """A file is installed only when the tutor would read all of it."""
    root = Path(folder) / "install"
    shutil.rmtree(root, ignore_errors=True)
    root.mkdir()
    home = root / "home"
    env = clean_environment(HOME=str(home), XDG_DATA_DIRS=str(root / "nowhere"))
    lessons = home / ".local/share/daktylo"

    def file(name, data):
        return write(root, name, data)

    refused = [
        ("a text not closed", file("open.dat", b"1#1#\xe1\xe2\r\n1#1#\xe3#\r\n")),
        ("a byte code page 1253 leaves undefined", file("hole.dat", b"1#1#\xe1\xaa#\r\n")),
        ("a mark that composes with nothing", file("mark.dat", "1#1#ε\u0308#\n".encode())),
        ("a line too long", file("long.dat", b"1#1#\xe1#\r\n1#1#" + b"\xe1" * 33000 + b"#\r\n")),
        ("no exercise", file("none.dat", b"\xd4\xdf\xf4\xeb\xef\xf2\r\n1#0#\xe1#\r\n")),
        ("letters of both alphabets", file("mixed.dat", "1#1#abc αβγ#\n".encode())),
        ("no such file", root / "missing.dat"),
        ("a folder", root),
    ]
    for name, path in refused:
        status, out, err = install(binary, env, path)
        check(status == 1 and "δεν εγκαταστάθηκε" in err and not out,
              f"--install {name}: status {status}, {out!r} {err!r}")
        check(not home.exists(), f"--install {name}: {home} was made")

    greek = file("greek.dat", b"1#1#\xe1\xf3\xe4#\r\n\r\n2#1#\xc1\xdc#\r\n")
    status, out, err = install(binary, env, greek)
    check(status == 0 and out.startswith(f"Εγκαταστάθηκε: {lessons / 'velkano.dat'}"),
          f"--install a Greek course: status {status}, {out!r} {err!r}")
    check((lessons / "velkano.dat").read_bytes() == greek.read_bytes(), "installed bytes differ")
    check(which(binary, env)["ελληνικά"][0] == str(lessons / "velkano.dat"),
          "--which does not name the installed course")

    # Notepad's "Unicode" replaces it; the old one is kept.
    notepad = file("notepad.dat", b"\xff\xfe" + "1#1#Άσκηση#\r\n".encode("utf-16-le"))
    status, out, err = install(binary, env, notepad)
    check(status == 0 and "velkano.dat.bak" in out, f"--install over a course: {status} {out!r}")
    check((lessons / "velkano.dat").read_bytes() == notepad.read_bytes(), "not replaced")
    check((lessons / "velkano.dat.bak").read_bytes() == greek.read_bytes(), "old one not kept")

    # A broken file changes nothing that is there.
    status, _, _ = install(binary, env, root / "open.dat")
    check(status == 1 and (lessons / "velkano.dat").read_bytes() == notepad.read_bytes() and
          (lessons / "velkano.dat.bak").read_bytes() == greek.read_bytes(),
          "a refused file touched the installed ones")

    english = file("english.dat", b"1#1#asdf jkl#\r\n")
    status, out, _ = install(binary, env, english)
    check(status == 0 and (lessons / "velkanox.dat").read_bytes() == english.read_bytes(),
          f"--install an English course: {status} {out!r}")
    digits = file("digits.dat", b"1#1#123 456#\r\n")
    status, _, err = install(binary, env, digits)
    check(status == 1 and "--english" in err, f"--install digits alone: {status} {err!r}")
    status, out, _ = install(binary, env, digits, "--english")
    check(status == 0 and (lessons / "velkanox.dat").read_bytes() == digits.read_bytes() and
          (lessons / "velkanox.dat.bak").read_bytes() == english.read_bytes(),
          f"--install --english: {status} {out!r}")

    # Chapter 0 and an empty exercise lose nothing: installed, with warnings.
    harmless = file("harmless.dat", b"0#1#\xe1#\r\n\r\n1#1#\xe2#\r\n1#1##\r\n")
    status, out, err = install(binary, env, harmless, "--greek")
    check(status == 0 and len(err.splitlines()) == 2,
          f"--install with harmless warnings: {status} {err!r}")
    check(sorted(p.name for p in lessons.iterdir()) ==
          ["velkano.dat", "velkano.dat.bak", "velkanox.dat", "velkanox.dat.bak"],
          f"left in the folder: {sorted(p.name for p in lessons.iterdir())}")

    for args in (["--greek", "--english", greek], [], [greek, english], ["--which", greek]):
        status, _, _ = install(binary, env, *args)
        check(status == 2, f"--install {args}: status {status}")


def language_from_the_letters(binary, folder):
    """Without --greek or --english, the letters of the exercises tell the
    language, whichever keyboard layout or typesetting wrote them."""
    root = Path(folder) / "letters"
    shutil.rmtree(root, ignore_errors=True)
    root.mkdir()
    cases = [
        ("accented Latin letters", "1#1#café naïve façade#\n", "velkanox.dat"),
        ("polytonic Greek", "1#1#ἀρχὴ ἥμισυ παντός#\n", "velkano.dat"),
        ("Latin letters and a Greek apostrophe (koronis)", "1#1#don\u1fbdt stop#\n",
         "velkanox.dat"),
    ]
    for name, text, installed in cases:
        home = root / name.replace(" ", "-")
        env = clean_environment(HOME=str(home), XDG_DATA_DIRS=str(root / "nowhere"))
        status, out, err = install(binary, env, write(root, "course.dat", text.encode()))
        check(status == 0 and (home / ".local/share/daktylo" / installed).exists(),
              f"--install {name}: status {status}, {out!r} {err!r}")


def help_text(binary):
    status, out, err = run(binary, "--help")
    check(status == 0 and out.startswith("Χρήση: daktylo-lessons") and not err,
          f"--help: status {status}")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    binary, lesson_dir = argv[1], argv[2]
    with tempfile.TemporaryDirectory(prefix="daktylo-tool-") as folder:
        saved_courses(binary, lesson_dir, folder)
        one_line_per_exercise(binary, folder)
        several_files(binary, folder)
        warnings_in_line_order(binary, folder)
        one_line_only_when_true(binary, folder)
        which_names_the_right_file(binary, folder)
        which_finds_an_installed_tutor(binary, folder)
        install_checks(binary, folder)
        language_from_the_letters(binary, folder)
        help_text(binary)
    for failure in failures:
        print(f"FAIL {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
