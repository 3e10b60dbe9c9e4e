#!/usr/bin/env python3
"""Checks the shipped Greek and English courses the way the tutor loads them.

Usage: check_courses.py DAKTYLO_LESSONS_BINARY LESSON_DIR

Each course is read through daktylo-lessons, so what is checked is the table
the learner practises from, not the file as an author sees it. The checks are
what a learner relies on: every chapter can be reached and has no holes, every
exercise fits its box and can be typed on the layout of its language, each
chapter asks only for keys taught by then, and the Greek word chapters are
spelt as a teacher would spell them.
"""

import re
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

MAX_LENGTH = 60

GREEK_SMALL = "αβγδεζηθικλμνξοπρστυφχψως"
GREEK_TONOS = "άέήίόύώ"
GREEK_CAPITALS = "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"
LATIN_SMALL = "abcdefghijklmnopqrstuvwxyz"
LATIN_CAPITALS = LATIN_SMALL.upper()
PUNCTUATION = ",.;"


@dataclass(frozen=True)
class Course:
    file: str
    codec: str
    # The keys each chapter adds, chapter 1 first; a chapter may add none.
    new_keys: tuple
    capitals: str
    capitals_from: int
    # From this chapter on every exercise is made of real words (Greek only).
    words_from: int = 0

    def typable(self):
        return set("".join(self.new_keys)) | set(self.capitals) | {" "}

    def allowed_in(self, chapter):
        keys = set("".join(self.new_keys[:chapter])) | {" "}
        if chapter >= self.capitals_from:
            keys |= set(self.capitals)
        return keys


GREEK = Course(
    file="velkano.dat",
    codec="cp1253",
    new_keys=(
        "ασδφγ", "ηξκλ", "", "ερτ", "υθιοπ", "", "ζχψωβ", "νμ", "ς",
        "άέή", "ίόύώ", PUNCTUATION, "", "", "", "", "", "", "",
    ),
    capitals=GREEK_CAPITALS,
    capitals_from=18,
    words_from=10,
)

ENGLISH = Course(
    file="velkanox.dat",
    codec="ascii",
    new_keys=(
        "asdfg", "hjkl", "", "qwert", "yuiop", "", "zxcvb", "nm", PUNCTUATION,
        "", "", "", "", "", "", "", "",
    ),
    capitals=LATIN_CAPITALS,
    capitals_from=16,
)

# Sanity of the tables themselves: together they must be exactly the layout.
assert GREEK.typable() == set(GREEK_SMALL + GREEK_TONOS + GREEK_CAPITALS + PUNCTUATION + " ")
assert ENGLISH.typable() == set(LATIN_SMALL + LATIN_CAPITALS + PUNCTUATION + " ")

FOLD = str.maketrans(GREEK_TONOS, "αεηιουω")
VOWELS = set("αεηιουω" + GREEK_TONOS)
# Two letters read as one vowel, unless the first one carries the tonos ("άι").
DIGRAPHS = {"αι", "ει", "οι", "υι", "ου", "αυ", "ευ"}
# One syllable although two vowels are written: never take a tonos.
SYNIZESIS = {"για", "μια", "πια", "πιο"}
# One syllable that takes a tonos by rule: "or" and the two question words.
STRESSED_MONOSYLLABLES = {"ή", "πού", "πώς"}


def vowel_count(word):
    """Heuristic syllable count: vowels, with the common digraphs as one."""
    count = 0
    i = 0
    while i < len(word):
        if word[i] in VOWELS:
            count += 1
            if i + 1 < len(word) and word[i] + word[i + 1].translate(FOLD) in DIGRAPHS:
                i += 1
        i += 1
    return count


def tonos_problem(word):
    """What is wrong with the accent of one Greek word, or None."""
    lower = word.lower()
    bare = lower.translate(FOLD)
    tonos = sum(1 for c in lower if c in GREEK_TONOS)
    if bare in SYNIZESIS:
        return None if tonos == 0 else f"«{word}» is one syllable and takes no tonos"
    if lower in STRESSED_MONOSYLLABLES:
        return None
    if vowel_count(lower) >= 2:
        return None if tonos == 1 else f"«{word}» needs exactly one tonos, has {tonos}"
    return None if tonos == 0 else f"«{word}» is one syllable and takes no tonos"


def sigma_problem(word):
    if "ς" in word[:-1]:
        return f"«{word}»: final sigma inside the word"
    if word.endswith("σ"):
        return f"«{word}»: σ at the end of the word"
    return None


def greek_words(text):
    return [w for w in re.split(r"[\s,.;]+", text) if w]


class Report:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, where, message):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {where}: {message}")
        return ok


LINE = re.compile(r"(-?\d+)\.(-?\d+)\t(.*)")
SUMMARY = re.compile(r"chapters: (-?\d+) exercises: (-?\d+)")


def check_bytes(course, path, report):
    data = path.read_bytes()
    where = course.file
    report.check(not data.startswith((b"\xef\xbb\xbf", b"\xff\xfe", b"\xfe\xff")), where,
                 "starts with a byte-order mark")
    bare_lf = len(re.findall(rb"(?<!\r)\n", data))
    bare_cr = len(re.findall(rb"\r(?!\n)", data))
    report.check(bare_lf == 0 and bare_cr == 0, where,
                 f"line ends are not all CR LF ({bare_lf} lone LF, {bare_cr} lone CR)")
    try:
        data.decode(course.codec)
        problem = None
    except UnicodeDecodeError as error:
        problem = str(error)
    report.check(problem is None, where, f"not {course.codec}: {problem}")


def load(binary, course, path, report):
    """Runs the loader; returns {chapter: {exercise: text}} and the chapter count."""
    where = course.file
    try:
        run = subprocess.run([binary, str(path)], capture_output=True, timeout=60)
    except OSError as error:
        report.check(False, where, f"cannot run {binary}: {error}")
        return None, None
    # The first line names the encoding and line ends the file was read with.
    out = [line for line in run.stdout.decode("utf-8", errors="replace").splitlines()
           if not line.startswith("encoding: ")]
    err = run.stderr.decode("utf-8", errors="replace").strip()
    report.check(run.returncode == 0, where, f"loader exit status {run.returncode}")
    warnings = err.splitlines()
    shown = warnings[:10] + ([f"... and {len(warnings) - 10} more"] if len(warnings) > 10 else [])
    report.check(not warnings, where, "loader warnings:\n  " + "\n  ".join(shown))

    summary = SUMMARY.fullmatch(out[-1]) if out else None
    if not report.check(summary is not None, where, "no closing 'chapters: N exercises: M' line"):
        return None, None
    table = {}
    well_formed = True
    for line in out[:-1]:
        match = LINE.fullmatch(line)
        if not match:
            well_formed = report.check(False, where, f"unexpected loader line {line!r}")
            continue
        table.setdefault(int(match[1]), {})[int(match[2])] = match[3]
    if well_formed:
        report.passed += 1
    return table, (int(summary[1]), int(summary[2]))


def check_structure(course, table, counts, report):
    where = course.file
    chapters, last_exercise = counts
    planned = len(course.new_keys)
    report.check(chapters == planned, where,
                 f"the tutor sees {chapters} chapters, the course has {planned}")
    report.check(0 not in table, where,
                 f"exercises in chapter 0, which is never shown: {sorted(table.get(0, {}))}")
    beyond = sorted(c for c in table if c > chapters)
    report.check(not beyond, where, f"chapters past the last one cannot be reached: {beyond}")
    for chapter in range(1, chapters + 1):
        numbers = sorted(table.get(chapter, {}))
        report.check(numbers and numbers == list(range(1, len(numbers) + 1)),
                     f"{where} chapter {chapter}",
                     f"exercises must be numbered 1.. without gaps, found {numbers}")
    last = table.get(chapters, {})
    report.check(last_exercise == len(last), where,
                 f"reading stopped at exercise {last_exercise} of chapter {chapters}, "
                 f"which holds {len(last)}")


def check_exercise(course, chapter, number, text, report):
    where = f"{course.file} {chapter}.{number} «{text}»"
    report.check(0 < len(text) <= MAX_LENGTH, where,
                 f"length {len(text)}, must be 1..{MAX_LENGTH}")
    report.check(text == text.strip() and "  " not in text, where,
                 "blank at the start or end, or two blanks in a row")
    foreign = sorted(set(text) - course.typable())
    report.check(not foreign, where, f"not typable on the layout: {foreign}")
    early = sorted(set(text) - course.allowed_in(chapter) - set(foreign))
    report.check(not early, where, f"keys not taught by chapter {chapter}: {early}")

    if course is GREEK:
        words = greek_words(text)
        problems = [p for p in map(sigma_problem, words) if p]
        report.check(not problems, where, "; ".join(problems))
        if chapter >= course.words_from:
            problems = [p for p in map(tonos_problem, words) if p]
            report.check(not problems, where, "; ".join(problems))
    else:
        # The pronoun is always a capital, so a lone "i" is a misspelling.
        report.check(not re.search(r"\bi\b", text), where, "lower-case pronoun «i»")


def check_course(binary, lesson_dir, course, report):
    path = Path(lesson_dir) / course.file
    if not report.check(path.is_file(), course.file, f"missing: {path}"):
        return
    check_bytes(course, path, report)
    table, counts = load(binary, course, path, report)
    if table is None:
        return
    check_structure(course, table, counts, report)
    for chapter in sorted(table):
        exercises = table[chapter]
        for number in sorted(exercises):
            check_exercise(course, chapter, number, exercises[number], report)
        if 1 <= chapter <= len(course.new_keys):
            used = set("".join(exercises.values()))
            unused = sorted(set(course.new_keys[chapter - 1]) - used)
            report.check(not unused, f"{course.file} chapter {chapter}",
                         f"new keys never practised in their chapter: {unused}")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    report = Report()
    for course in (GREEK, ENGLISH):
        check_course(argv[1], argv[2], course, report)
    print(f"{report.passed} passed, {report.failed} failed")
    return 1 if report.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
