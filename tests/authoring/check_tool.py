#!/usr/bin/env python3
"""Checks daktylo-lessons on lesson files written at test time.

Usage: check_tool.py DAKTYLO_LESSONS_BINARY LESSON_DIR

The shipped courses saved as an editor would save them (UTF-8 with and
without a byte-order mark, LF line ends, both) must list the table of the
files as shipped, and say how they were read; every exercise stays on one
line of the listing whatever it holds; several files get a heading each;
warnings come in line order; a file is said to read as one line only when
it does.
"""

import subprocess
import sys
import tempfile
from pathlib import Path

BOM = b"\xef\xbb\xbf"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def run(binary, *files):
    result = subprocess.run([binary, *map(str, files)], capture_output=True, timeout=60)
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
        variants = {
            "UTF-8": (utf8, "UTF-8" if greek else "cp1253", "CR LF"),
            "UTF-8 with BOM": (BOM + utf8, "UTF-8 BOM", "CR LF"),
            "LF": (lf, "cp1253", "LF"),
            "UTF-8 and LF": (lf_utf8, "UTF-8" if greek else "cp1253", "LF"),
            "UTF-8 with BOM and LF": (BOM + lf_utf8, "UTF-8 BOM", "LF"),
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
        help_text(binary)
    for failure in failures:
        print(f"FAIL {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
