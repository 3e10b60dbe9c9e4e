#!/usr/bin/env python3
"""Checks the shipped Greek and English courses the way the tutor loads them.

Usage: check_courses.py DAKTYLO_LESSONS_BINARY LESSON_DIR [--unknown | --self-check | --table]

Each course is read through daktylo-lessons, so what is checked is the table
the learner practises from, not the file as an author sees it. The checks are
what a learner relies on: every chapter can be reached and has no holes, every
exercise fits its box and can be typed on the layout of its language, each
chapter asks only for keys taught by then, the accent key comes right after
the home row, real words (as hunspell knows them) make up most of every
chapter from then on, by the last chapter every key of ordinary text has been
practised, sentences begin with a capital, no exercise drums one word, and the
Greek is spelt in one standard monotonic way.

Practice needs volume too: from the first chapter of words on, exercises fill
most of the line; every letter is typed at least 20 times in the chapter that
brings it, every capital and digit 10 times in its chapter (the Greek letters
with a diaeresis have their own counts), and every mark often enough in the
course; after its chapter every small letter comes back in real words in every
run of three chapters (spaced review); parentheses, quotation marks and the
dollar sign come with their keys and close what they open; no exercise comes
twice; the common words come as soon as their keys do; one chapter goes back
over the hard keys with numbers of the kinds a learner types in life; a middle
chapter closes with a short connected text and the last chapter is one
continuous text. The Greek writes words in capitals without accents (with the
diaeresis that the dropped accent leaves), uses the upper stop, and keeps one
rule for the final ν of δε(ν), μη(ν), τη(ν), in the exercises and in the
author notes; the English is American English.

Every run prints the per-chapter table of both courses; --unknown adds the
tokens that hunspell does not know, for authors. --table prints, for each
chapter, the keys it brings, its exercises and their average length, and the
earlier letter least typed in the three chapters from it on (to compare two
editions of a course). With --self-check the script instead breaks a copy of a
course once for each of these rules and fails unless the check of that rule
notices.
"""

import math
import re
import struct
import subprocess
import sys
import tempfile
from collections import Counter
from dataclasses import dataclass, field
from pathlib import Path

GREEK_SMALL = "αβγδεζηθικλμνξοπρστυφχψως"
GREEK_TONOS = "άέήίόύώ"
GREEK_CAPITALS = "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"
GREEK_TONOS_CAPITALS = "ΆΈΉΊΌΎΏ"
GREEK_DIAERESIS = "ϊϋΐΰ"
GREEK_DIAERESIS_CAPITALS = "ΪΫ"
# The Greek upper stop, AltGr and the key of ";" and ":" (byte 0xB7 of the code page).
UPPER_STOP = "·"
GREEK_PUNCTUATION = ".,;:!«»-'()" + UPPER_STOP
LATIN_SMALL = "abcdefghijklmnopqrstuvwxyz"
LATIN_CAPITALS = LATIN_SMALL.upper()
ENGLISH_PUNCTUATION = ".,;:'?!-\"$()"
DIGITS = "0123456789"

# The exercise box: 617 px wide, a 1 px frame and the line edit's own 2 px
# on each side leave 611 px for the text in Arial 12 pt bold at 96 dpi (16 px).
# Debian's fonts-liberation stands in for Arial. The advances summed without
# kerning are never more than half a pixel short of what Qt draws.
TEXT_ROOM_PX = 611
FONT_PX = 16
FONT_FILES = (
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
)

MIN_REAL_SHARE = 0.80
MIN_MULTI_SYLLABLE = 5
MAX_REPEATS = 4
LAST_ACCENT_CHAPTER = 4

# Full lines: from the first chapter of words on (Course.full_lines_from) the
# exercises of every chapter average at least this many characters, and none
# is shorter. No exercise anywhere is longer than the box shows.
MIN_AVERAGE_LENGTH = 40
MIN_LENGTH = 25
MAX_LENGTH = 60
# A letter is typed this often in the chapter that brings it; every other key
# of the layout (capitals, digits, marks) this often in the whole course.
MIN_KEY_IN_CHAPTER = 20
MIN_IN_COURSE = 8
# A capital or a digit is typed this often in the chapter that brings it; in
# the Greek chapter of the diaeresis each small letter with it this often,
# each capital with it the lesser number (few Greek words take one).
MIN_CAPITAL_OR_DIGIT_IN_CHAPTER = 10
MIN_DIAERESIS_IN_CHAPTER = 10
MIN_DIAERESIS_CAPITAL_IN_CHAPTER = 6
# Spaced review: after the chapter that brings it, every small letter comes
# back this often, in real words, in every run of this many chapters.
MIN_REVIEW = 5
REVIEW_RUN = 3
# The chapter of the hard keys: each of them this often, and each kind of
# number at least twice.
MIN_HARD_KEY = 5
MIN_NUMBER_KIND = 2
# The last chapter is one text in consecutive lines.
MIN_PASSAGE_LINES = 20
MIN_PASSAGE_CHARACTERS = 1000
MIN_PASSAGE_NUMBERS = 3
# A shorter connected text closes a middle chapter, once capitals and the full
# stop are known, so that reading ahead is practised before the last chapter.
MIN_MIDDLE_PASSAGE_LINES = 8
MIN_MIDDLE_PASSAGE_CHARACTERS = 350
# Greek words in capitals and the upper stop: this often, in this many chapters.
MIN_CAPITAL_WORDS = 8
MIN_CHAPTERS_WITH = 3


MONTHS_GREEK = ("Ιανουαρίου|Φεβρουαρίου|Μαρτίου|Απριλίου|Μαΐου|Ιουνίου|Ιουλίου|"
                "Αυγούστου|Σεπτεμβρίου|Οκτωβρίου|Νοεμβρίου|Δεκεμβρίου")
MONTHS_ENGLISH = ("January|February|March|April|May|June|July|August|September|"
                  "October|November|December")
YEAR = r"\b(1[5-9]|20)\d\d\b"


@dataclass(frozen=True)
class Course:
    file: str
    codec: str
    dictionary: str
    # Every character each chapter adds, chapter 1 first; a chapter may add none.
    new_keys: tuple
    # What the last chapter must have practised: the whole layout.
    coverage: str
    home_row: str
    # From this chapter on the word rules hold.
    words_from: int
    # Marks that end a sentence; the sentence then begins with a capital.
    sentence_ends: str
    # From this chapter on exercises are full lines.
    full_lines_from: int
    # The chapter that goes back over the hard keys, and those keys.
    hard_chapter: int
    hard_keys: str
    # The kinds of number that the hard chapter practises: name and pattern.
    number_kinds: tuple
    # Words so common that they are due in the chapter that completes their keys.
    common_words: tuple
    # Greek: the chapter of the accent key.
    accent_chapter: int = 0
    # Words of one letter that are words.
    one_letter_words: str = ""
    # Elided forms and the word each stands for ("σ'" for "σε").
    elisions: dict = field(default_factory=dict)
    # Several characters of one key: typed together MIN_KEY_IN_CHAPTER times
    # in their chapter (the diaeresis key of the Greek layout).
    key_groups: tuple = ()
    # The middle passage: its chapter and its first exercise; it runs to the
    # chapter's end.
    middle_passage: tuple = ()

    def typable(self):
        return set("".join(self.new_keys)) | {" "}

    def allowed_in(self, chapter):
        return set("".join(self.new_keys[:chapter])) | {" "}

    @property
    def passage_chapter(self):
        return len(self.new_keys)

    def small_letters(self):
        """The keys that MIN_KEY_IN_CHAPTER and the spaced review hold for:
        letters and accented vowels (the rare vowels with a diaeresis have
        their own minimum in their chapter)."""
        return {c for c in self.coverage if c.isalpha() and c.islower()
                and c not in GREEK_DIAERESIS}

    def chapter_of(self, key):
        return next(i for i, keys in enumerate(self.new_keys, 1) if key in keys)

    def minimum_in_chapter(self, key):
        """How often the chapter that brings `key` types it (0: at least once)."""
        if key in self.small_letters():
            return MIN_KEY_IN_CHAPTER
        if key in GREEK_DIAERESIS:
            return MIN_DIAERESIS_IN_CHAPTER
        if key in GREEK_DIAERESIS_CAPITALS:
            return MIN_DIAERESIS_CAPITAL_IN_CHAPTER
        if key.isupper() or key.isdigit():
            return MIN_CAPITAL_OR_DIGIT_IN_CHAPTER
        return 0


GREEK = Course(
    file="velkano.dat",
    codec="cp1253",
    dictionary="el_GR",
    new_keys=(
        "ασδφγ", "ηξκλ", "άήειέί", "ουόύ", "τρς", "νμ", "πθ", "ωχψώ", "ζβ,",
        "ΑΣΔΦΓΕΡΤΖΧΨΩΒ", "ΗΞΚΛΥΘΙΟΠΝΜ" + GREEK_TONOS_CAPITALS, ".", ";:" + UPPER_STOP,
        GREEK_DIAERESIS + GREEK_DIAERESIS_CAPITALS, "'«»", "!-", DIGITS + "()", "", "",
    ),
    coverage=(GREEK_SMALL + GREEK_TONOS + GREEK_CAPITALS + GREEK_TONOS_CAPITALS
              + GREEK_DIAERESIS + GREEK_DIAERESIS_CAPITALS + GREEK_PUNCTUATION + DIGITS),
    home_row="ασδφγηξκλ",
    words_from=3,
    sentence_ends=".;!",
    full_lines_from=3,
    hard_chapter=18,
    hard_keys="ξψζχθ" + GREEK_DIAERESIS + "ΥΩΞΨ",
    number_kinds=(
        ("date", rf"\b\d{{1,2}} ({MONTHS_GREEK})\b|\b\d{{1,2}}-\d{{1,2}}-\d{{4}}\b"),
        ("price", r"\b\d+(,\d\d)? ευρώ\b"),
        ("telephone number", r"\b(2\d\d \d{7}|2\d{3} \d{6}|69\d \d{7})\b"),
        ("year", YEAR),
    ),
    common_words=("και", "για", "σε", "αλλά", "ή", "εκεί", "οι", "σου", "όλα",
                  "το", "τα", "τη", "της", "του", "τις", "στο", "ότι", "τι", "αυτό",
                  "να", "με", "την", "τον", "δεν", "ένα", "μια", "είναι", "μου", "μας",
                  "θα", "από", "που", "πολύ", "πιο", "κάθε", "έχει", "έχω", "εγώ",
                  "όχι", "τώρα", "πώς", "εδώ", "μαζί"),
    accent_chapter=3,
    one_letter_words="οηή",
    elisions={"σ'": "σε", "μ'": "με", "τ'": "το", "απ'": "από", "γι'": "για",
              "θ'": "θα", "ν'": "να", "π'": "που"},
    key_groups=(GREEK_DIAERESIS + GREEK_DIAERESIS_CAPITALS,),
    middle_passage=(13, 19),
)

ENGLISH = Course(
    file="velkanox.dat",
    codec="ascii",
    dictionary="en_US",
    new_keys=(
        "asdfg", "hjklei", "rto", "nu", "wy", "cm,", "pb", "vxzq",
        "QWERTASDFGZXCVB", "YUIOPHJKLNM", ".", "?'\"", ";:", "!-", DIGITS + "$()", "", "", "",
    ),
    coverage=LATIN_SMALL + LATIN_CAPITALS + ENGLISH_PUNCTUATION + DIGITS,
    home_row="asdfghjkl",
    words_from=2,
    sentence_ends=".?!",
    full_lines_from=2,
    hard_chapter=16,
    hard_keys="jxzqXQZUV",
    number_kinds=(
        ("date", rf"\b({MONTHS_ENGLISH}) \d{{1,2}}\b"),
        ("price", r"\$\d+(\.\d\d)?\b|\b\d+(\.\d\d)? (dollars|euros|cents)\b"),
        ("telephone number", r"\b(\d{3}-)?\d{3}-\d{4}\b"),
        ("year", YEAR),
    ),
    common_words=("a", "is", "he", "she", "his", "said", "had", "the", "to", "of", "it",
                  "for", "that", "or", "at", "are", "her", "this", "there", "do", "and",
                  "in", "on", "not", "one", "an", "out", "you", "was", "with", "they",
                  "we", "what", "when", "your", "how", "were", "can", "my", "me", "from",
                  "some", "which", "come", "be", "by", "but", "up", "about", "have",
                  "very", "over", "give", "I"),
    one_letter_words="aI",
    middle_passage=(13, 14),
)

# The chapter plans must be exactly the layout, each key taught once.
for _course in (GREEK, ENGLISH):
    _taught = "".join(_course.new_keys)
    assert len(_taught) == len(set(_taught)), f"{_course.file}: a key is taught twice"
    assert set(_taught) == set(_course.coverage), f"{_course.file}: plan and coverage differ"
    assert len(_course.new_keys) <= 19
    assert _course.words_from <= _course.full_lines_from < _course.hard_chapter
    assert _course.hard_chapter < _course.passage_chapter

FOLD = str.maketrans(GREEK_TONOS + "ϊϋΐΰ", "αεηιουω" + "ιυιυ")
DROP_TONOS = str.maketrans(GREEK_TONOS + "ΐΰ", "αεηιουω" + "ϊϋ")
TONOS_FOLD = str.maketrans(GREEK_TONOS, "αεηιουω")
TONOS_MARKED = set(GREEK_TONOS + "ΐΰ")
VOWELS = set("αεηιουω" + GREEK_TONOS + GREEK_DIAERESIS)
# Two letters read as one vowel, unless the first one carries the tonos ("άι")
# or the second the diaeresis ("αϊ").
DIGRAPHS = {"αι", "ει", "οι", "υι", "ου", "αυ", "ευ", "ηυ"}
# One syllable although two vowels are written: never take a tonos.
SYNIZESIS = {"για", "μια", "μιας", "πια", "πιο", "γεια", "ποιος", "ποια", "ποιο", "ποιοι",
             "ποιες", "ποιον", "ποιου", "ποιων", "πιω", "πιει", "πιεις"}
# One syllable that takes a tonos by rule: "or" and the two question words.
STRESSED_MONOSYLLABLES = {"ή", "πού", "πώς"}
# Spellings that standard monotonic Greek does not use, and what it writes.
NONSTANDARD = {"δυο": "δύο", "τσάϊ": "τσάι", "ρολόϊ": "ρολόι", "μάϊος": "μάιος",
               "κορόϊδο": "κορόιδο"}
# Pairs of words, or of stems ending in "-", that are both standard: a course
# picks one and keeps to it.
DOUBLETS = (("επτά", "εφτά"), ("οκτώ", "οχτώ"), ("εννέα", "εννιά"),
            ("αδελφ-", "αδερφ-"), ("αυγό", "αβγό"), ("καινούργι-", "καινούρι-"),
            ("ξίδι", "ξύδι"))
# A diaeresis stands on ι or υ only where, without it, the two would be read
# as one of these vowels: after α ε ο υ for ι, after α ε ο η for υ.
DIAERESIS_AFTER = {"ϊ": "αεου", "ΐ": "αεου", "ϋ": "αεοη", "ΰ": "αεοη"}


def vowel_count(word):
    """Heuristic syllable count: vowels, with the common digraphs as one."""
    count = 0
    i = 0
    while i < len(word):
        if word[i] in VOWELS:
            count += 1
            if i + 1 < len(word) and word[i] + word[i + 1].translate(TONOS_FOLD) in DIGRAPHS:
                i += 1
        i += 1
    return count


def tonos_problem(word):
    """What is wrong with the accent of one Greek word, or None."""
    lower = word.lower()
    if word.isupper() and len(word) > 1:
        return None  # all capitals drop the tonos
    bare = lower.translate(FOLD)
    tonos = sum(1 for c in lower if c in TONOS_MARKED)
    if bare in SYNIZESIS:
        return None if tonos == 0 else f"«{word}» is one syllable and takes no tonos"
    if lower in STRESSED_MONOSYLLABLES:
        return None
    if vowel_count(lower) >= 2:
        return None if tonos == 1 else f"«{word}» needs exactly one tonos, has {tonos}"
    return None if tonos == 0 else f"«{word}» is one syllable and takes no tonos"


def diaeresis_problem(word):
    lower = word.lower()
    for i, c in enumerate(lower):
        if c in DIAERESIS_AFTER:
            before = lower[i - 1].translate(FOLD) if i else ""
            if i == 0 or lower[i - 1] in TONOS_MARKED or before not in DIAERESIS_AFTER[c]:
                return f"«{word}»: the diaeresis on {c} separates nothing"
    return None


def sigma_problem(word):
    if "ς" in word[:-1]:
        return f"«{word}»: final sigma inside the word"
    if word.endswith("σ"):
        return f"«{word}»: σ at the end of the word"
    return None


def is_capital_word(word):
    """A word written all in capitals (a sign, a heading), not a name or a lone letter."""
    letters = [c for c in word if c.isalpha()]
    return len(letters) >= 2 and all(c.isupper() for c in letters)


def capitals_of(word):
    """A lower-case Greek word as it is written in capitals: without accents, and
    with a diaeresis where the dropped accent kept two vowels apart (τσάι, ΤΣΑΪ)."""
    out = []
    for i, c in enumerate(word):
        if (c in "ιυ" and i and word[i - 1] in GREEK_TONOS
                and word[i - 1].translate(TONOS_FOLD) + c in DIGRAPHS):
            c = "ϊ" if c == "ι" else "ϋ"
        out.append(c)
    return "".join(out).translate(DROP_TONOS).upper()


def lower_readings(word):
    """The lower-case spellings, plain and capitalised, that written in capitals
    give `word`: hunspell knows words in capitals only as a lower-case word."""
    lower = word.lower()
    if lower.endswith("σ"):
        lower = lower[:-1] + "ς"
    bases = [""]
    for i, c in enumerate(lower):
        # A diaeresis in capitals is a diaeresis, one with an accent, or the
        # trace of an accent on the vowel before.
        choices = {"ϊ": "ϊΐι", "ϋ": "ϋΰυ"}.get(c, c)
        bases = [b + choice for b in bases for choice in choices]
    readings = set()
    for base in bases:
        readings.add(base)
        for i, c in enumerate(base):
            if c in "αεηιουω":
                readings.add(base[:i] + c.translate(str.maketrans("αεηιουω", GREEK_TONOS))
                             + base[i + 1:])
    found = set()
    for reading in readings:
        if sum(c in TONOS_MARKED for c in reading) <= 1 and capitals_of(reading) == word:
            found.update({reading, reading[0].upper() + reading[1:]})
    return tuple(sorted(found))


def capitals_problem(word):
    if is_capital_word(word) and any(c in GREEK_TONOS_CAPITALS for c in word):
        return f"«{word}» is written in capitals and drops the accent"
    return None


# δε(ν), μη(ν), τη(ν), στη(ν): the ν stays before a vowel and before κ π τ ξ ψ
# (and γκ μπ ντ τσ τζ), and goes before every other consonant.
FINAL_NU = {"δεν": "δε", "μην": "μη", "την": "τη", "στην": "στη"}
KEEPS_NU = ("κ", "π", "τ", "ξ", "ψ", "γκ", "μπ", "ντ")


def final_nu_problems(text):
    problems = []
    words = text.split()
    for first, second in zip(words, words[1:]):
        before = first.lstrip("«\"'(").lower()
        after = second.lstrip("«\"'(").lower().translate(FOLD)
        if not after or not "α" <= after[0] <= "ω":
            continue
        keep = after[0] in "αεηιουω" or after.startswith(KEEPS_NU)
        if before in FINAL_NU and not keep:
            problems.append(f"«{first} {second}»: write «{FINAL_NU[before]}» before «{after[0]}»")
        elif before in FINAL_NU.values() and keep:
            nu = next(k for k, v in FINAL_NU.items() if v == before)
            problems.append(f"«{first} {second}»: write «{nu}» before «{after[:2]}»")
    return problems


def upper_stop_problem(text):
    """The upper stop is glued to the word (or number) before it, like a comma,
    and a blank follows it."""
    for match in re.finditer(UPPER_STOP, text):
        at = match.start()
        if at == 0 or not text[at - 1].isalnum() or text[at + 1:at + 2] not in ("", " "):
            return f"the upper stop at {at + 1} must follow a word and stand before a blank"
    return None


# What a parenthesis or a quotation mark opens, it closes in the same exercise.
PAIRS = {"(": ")", "«": "»"}


def pairing_problem(text):
    open_marks = []
    for at, c in enumerate(text, 1):
        if c in PAIRS:
            open_marks.append(c)
        elif c in PAIRS.values():
            if not open_marks or PAIRS[open_marks.pop()] != c:
                return f"«{c}» at {at} closes nothing that is open"
    if open_marks:
        return f"«{open_marks[-1]}» is never closed"
    if text.count('"') % 2:
        return "a quotation mark «\"» is never closed"
    return None


# The English course follows the US keyboard into American English: British
# spellings and words, and what American English writes instead.
BRITISH_WORDS = {
    "colour": "color", "colours": "colors", "coloured": "colored", "colourful": "colorful",
    "favourite": "favorite", "neighbour": "neighbor", "neighbours": "neighbors",
    "neighbourhood": "neighborhood", "honour": "honor", "flavour": "flavor",
    "behaviour": "behavior", "harbour": "harbor", "humour": "humor", "labour": "labor",
    "centre": "center", "theatre": "theater", "metre": "meter", "metres": "meters",
    "kilometre": "kilometer", "kilometres": "kilometers", "centimetres": "centimeters",
    "litre": "liter", "litres": "liters", "organise": "organize", "organised": "organized",
    "realise": "realize", "realised": "realized", "recognise": "recognize",
    "apologise": "apologize", "practise": "practice", "practised": "practiced",
    "practising": "practicing", "travelled": "traveled", "travelling": "traveling",
    "cancelled": "canceled", "jewellery": "jewelry", "grey": "gray", "programme": "program",
    "tyre": "tire", "cheque": "check", "aluminium": "aluminum", "torch": "flashlight",
    "lorry": "truck", "petrol": "gas", "pavement": "sidewalk", "mum": "mom",
    "maths": "math", "bookshop": "bookstore", "biscuits": "cookies", "rubbish": "trash",
    "fortnight": "two weeks", "postcode": "zip code",
}
BRITISH_PHRASES = (
    (r"\bon holiday\b", "on vacation"),
    (r"\b(nice|good|great|lovely|summer|family|school) holidays?\b", "vacation"),
    (r"\bjumble sale\b", "yard sale"),
    (r"\bdriving test\b", "driver's test"),
    (r"\bcar park\b", "parking lot"),
    (r"\bmobile phone\b", "cell phone"),
    (r"\b(a|an|my|our|your|his|her|their|the|new|old|\w+-bedroom) flat\b(?! tire)", "apartment"),
)


def british_problems(text):
    problems = [f"«{w}»: write «{BRITISH_WORDS[w.lower()]}»" for w in words_of(text)
                if w.lower() in BRITISH_WORDS]
    problems += [f"«{m[0]}»: write «{american}»" for pattern, american in BRITISH_PHRASES
                 for m in re.finditer(pattern, text.lower())]
    return problems


SPLIT = re.compile(r"[\s,.;:·!?«»\"()$]+")


def words_of(text):
    """The words of an exercise; an elided word keeps its apostrophe."""
    found = []
    for chunk in SPLIT.split(text):
        for part in chunk.split("-"):
            part = part.lstrip("'")
            if part:
                found.append(part)
    return found


def tokens_of(text):
    """What the learner types between blanks, without the punctuation around it."""
    tokens = []
    for chunk in text.split():
        token = chunk.strip(",.;:·!?«»\"()$-")
        token = token.lstrip("'")
        if token:
            tokens.append(token)
    return tokens


def sentences_of(text, ends):
    """(sentence, closing mark) for every run that a mark of `ends` closes."""
    # «Πού πας;» ρώτησε: a mark inside the quotes ends the sentence only at
    # the end of the exercise.
    pattern = re.compile(r"(.*?)([" + re.escape(ends) + r"])(?=\s|$|[»\"]$)")
    found = []
    position = 0
    while True:
        match = pattern.match(text, position)
        if not match:
            break
        found.append((match[1].strip(), match[2]))
        position = match.end()
    return found


class Font:
    """Advance widths of one TrueType font: enough to measure a line of text."""

    def __init__(self, path):
        data = Path(path).read_bytes()
        tables = {}
        for i in range(struct.unpack(">H", data[4:6])[0]):
            tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag] = offset
        self.units = struct.unpack(">H", data[tables[b"head"] + 18:tables[b"head"] + 20])[0]
        metrics = struct.unpack(">H", data[tables[b"hhea"] + 34:tables[b"hhea"] + 36])[0]
        hmtx = tables[b"hmtx"]
        self.advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0]
                         for i in range(metrics)]
        self.glyphs = self._unicode_map(data, tables[b"cmap"])

    @staticmethod
    def _unicode_map(data, cmap):
        glyphs = {}
        for i in range(struct.unpack(">H", data[cmap + 2:cmap + 4])[0]):
            platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
            sub = cmap + offset
            if (platform, encoding) != (3, 1) or struct.unpack(">H", data[sub:sub + 2])[0] != 4:
                continue
            size = struct.unpack(">H", data[sub + 6:sub + 8])[0]
            count = size // 2
            ends = struct.unpack(f">{count}H", data[sub + 14:sub + 14 + size])
            starts = struct.unpack(f">{count}H", data[sub + 16 + size:sub + 16 + 2 * size])
            deltas = struct.unpack(f">{count}h", data[sub + 16 + 2 * size:sub + 16 + 3 * size])
            ranges_at = sub + 16 + 3 * size
            ranges = struct.unpack(f">{count}H", data[ranges_at:ranges_at + size])
            for s in range(count):
                for code in range(starts[s], min(ends[s], 0xFFFE) + 1):
                    if ranges[s] == 0:
                        glyph = (code + deltas[s]) & 0xFFFF
                    else:
                        at = ranges_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                        glyph = struct.unpack(">H", data[at:at + 2])[0]
                        glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                    glyphs[code] = glyph
        return glyphs

    def width(self, text, pixels):
        last = len(self.advances) - 1
        units = sum(self.advances[min(self.glyphs.get(ord(c), 0), last)] for c in text)
        return units * pixels / self.units

    def has(self, c):
        return self.glyphs.get(ord(c), 0) != 0


class Speller:
    """hunspell -l over one word a line; the answers are kept per dictionary."""

    def __init__(self):
        self.known = {}

    def check(self, dictionary, words):
        """Fills the answers for `words`; returns an error text or None."""
        known = self.known.setdefault(dictionary, {})
        todo = sorted({w for w in words if w not in known})
        if not todo:
            return None
        # -l lists the misspelt words and, unlike -a, makes no suggestions,
        # which would take seconds for the drills. Only letters (and the
        # apostrophe of "don't") are sent, so every line is one word to hunspell.
        try:
            run = subprocess.run(["hunspell", "-d", dictionary, "-i", "utf-8", "-l"],
                                 input="".join(f"{w}\n" for w in todo).encode(),
                                 capture_output=True, timeout=120)
        except OSError as error:
            return f"cannot run hunspell ({error}); scripts/setup-debian.sh --test installs it"
        problem = run.stderr.decode("utf-8", errors="replace").strip()
        if run.returncode != 0 or problem:
            return f"hunspell with the {dictionary} dictionary failed: {problem}"
        misspelt = set(run.stdout.decode("utf-8", errors="replace").split("\n"))
        for word in todo:
            known[word] = word not in misspelt
        return None

    def is_word(self, dictionary, word):
        return self.known[dictionary][word]


class Report:
    def __init__(self, quiet=False):
        self.passed = 0
        self.failures = []
        self.quiet = quiet

    def check(self, ok, where, message):
        if ok:
            self.passed += 1
        else:
            self.failures.append(f"{where}: {message}")
            if not self.quiet:
                print(f"FAIL {where}: {message}")
        return ok

    def say(self, text):
        if not self.quiet:
            print(text)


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
        # The 30th line of a block ends the reading; chapter 20 ends it at once.
        most = 1 if chapter == 20 else 29
        report.check(len(numbers) <= most, f"{where} chapter {chapter}",
                     f"{len(numbers)} exercises, at most {most}")
    last = table.get(chapters, {})
    report.check(last_exercise == len(last), where,
                 f"reading stopped at exercise {last_exercise} of chapter {chapters}, "
                 f"which holds {len(last)}")


def check_exercise(course, chapter, number, text, font, report):
    where = f"{course.file} {chapter}.{number} «{text}»"
    report.check(text != "", where, "empty exercise")
    missing = sorted({c for c in text if not font.has(c)})
    report.check(not missing, where, f"no glyph in the exercise font: {missing}")
    width = font.width(text, FONT_PX)
    report.check(math.ceil(width) < TEXT_ROOM_PX, where,
                 f"{width:.0f} px wide, the exercise box holds {TEXT_ROOM_PX - 1} px")
    report.check(len(text) <= MAX_LENGTH, where,
                 f"{len(text)} characters, at most {MAX_LENGTH} (the box)")
    report.check(text == text.strip() and "  " not in text, where,
                 "blank at the start or end, or two blanks in a row")
    foreign = sorted(set(text) - course.typable())
    report.check(not foreign, where, f"not typable on the layout: {foreign}")
    early = sorted(set(text) - course.allowed_in(chapter) - set(foreign))
    report.check(not early, where, f"keys not taught by chapter {chapter}: {early}")

    problem = pairing_problem(text)
    report.check(problem is None, where, problem)

    counts = Counter(t.lower() for t in tokens_of(text))
    drummed = sorted(t for t, n in counts.items() if n > MAX_REPEATS)
    report.check(not drummed, where,
                 f"repeats {', '.join(f'«{t}» {counts[t]} times' for t in drummed)}; "
                 f"more than {MAX_REPEATS} times is drumming, not practice")

    for sentence, mark in sentences_of(text, course.sentence_ends):
        opening = sentence.lstrip("«\"'(")
        report.check(opening[:1].isupper() or opening[:1].isdigit(), where,
                     f"the sentence «{sentence}{mark}» must begin with a capital letter")

    if course is GREEK:
        words = words_of(text)
        # An elided word keeps its σ before the apostrophe ("σ' αγαπώ").
        problems = [p for w in words if not w.endswith("'") for p in [sigma_problem(w)] if p]
        report.check(not problems, where, "; ".join(problems))
        problems = [p for p in map(diaeresis_problem, words) if p]
        report.check(not problems, where, "; ".join(problems))
        # A word in capitals has dropped its accent: ΔΥΟ is δύο, not δυο.
        standard = [f"«{w}» is not standard, write «{NONSTANDARD[w.lower()]}»"
                    for w in words if w.lower() in NONSTANDARD and not is_capital_word(w)]
        report.check(not standard, where, "; ".join(standard))
        problems = [p for p in map(capitals_problem, words) if p]
        report.check(not problems, where, "; ".join(problems))
        problems = final_nu_problems(text)
        report.check(not problems, where, "one rule for the final ν: " + "; ".join(problems))
        problem = upper_stop_problem(text)
        report.check(problem is None, where, problem)
        if chapter >= course.words_from:
            problems = [p for p in map(tonos_problem, words) if p]
            report.check(not problems, where, "; ".join(problems))
    else:
        # The pronoun is always a capital, so a lone "i" is a misspelling.
        report.check(not re.search(r"\bi\b", text), where, "lower-case pronoun «i»")
        problems = british_problems(text)
        report.check(not problems, where, "American spelling: " + "; ".join(problems))


def is_number(token):
    return re.fullmatch(r"\d+([.,:]\d+)*", token) is not None


def greek_syllables_many(word):
    # Every Greek word of two or more syllables carries one tonos (checked
    # above); the three stressed monosyllables are the only exception.
    lower = word.lower()
    return any(c in TONOS_MARKED for c in lower) and lower not in STRESSED_MONOSYLLABLES


def english_syllables_many(word):
    groups = re.findall(r"[aeiouy]+", word.lower())
    count = len(groups)
    if count > 1 and word.lower().endswith("e") and not word.lower().endswith("le"):
        count -= 1
    return count >= 2


class Words:
    """Which tokens of a course are real words, by hunspell and a few rules."""

    def __init__(self, course, speller):
        self.course = course
        self.speller = speller

    def dictionary_forms(self, token):
        """What hunspell must know for one token, or None if it is no word: for
        each part of the token, the spellings of which one must be known."""
        if is_number(token) or not any(c.isalpha() for c in token):
            return None
        forms = []
        for part in token.split("-"):
            lower = part.lower()
            if lower in self.course.elisions:
                forms.append((self.course.elisions[lower],))
            elif len(part) == 1:
                if part not in self.course.one_letter_words + self.course.one_letter_words.upper():
                    return None
            elif self.course is GREEK and is_capital_word(part):
                forms.append(lower_readings(part))
            elif part:
                forms.append((part,))
        return forms

    def prepare(self, tokens):
        wanted = set()
        for token in tokens:
            for readings in self.dictionary_forms(token) or []:
                wanted.update(readings)
        return self.speller.check(self.course.dictionary, wanted)

    def is_real(self, token):
        forms = self.dictionary_forms(token)
        return forms is not None and all(
            any(self.speller.is_word(self.course.dictionary, f) for f in readings)
            for readings in forms)

    def is_long(self, token):
        many = greek_syllables_many if self.course is GREEK else english_syllables_many
        return any(many(part) for part in token.split("-"))


def check_words(course, table, speller, report, unknown_out=None):
    """The real-word share and the long words of every chapter, the words in
    capitals; prints the table of the course."""
    words = Words(course, speller)
    all_tokens = [t for exercises in table.values() for text in exercises.values()
                  for t in tokens_of(text)]
    problem = words.prepare(all_tokens)
    if not report.check(problem is None, course.file, problem):
        return None
    report.say(f"{course.file}: per chapter; real words by hunspell {course.dictionary}, "
               f"checked from chapter {course.words_from} on")
    report.say("  chapter  new keys                  exercises  average  shortest  longest"
               "  tokens  real words  share  of 2+ syllables")
    for chapter in sorted(c for c in table if c > 0):
        texts = list(table[chapter].values())
        lengths = [len(t) for t in texts]
        tokens = [t for text in texts for t in tokens_of(text)]
        real = [t for t in tokens if words.is_real(t)]
        long_words = [t for t in real if words.is_long(t)]
        share = len(real) / len(tokens) if tokens else 0.0
        checked = chapter >= course.words_from
        keys = course.new_keys[chapter - 1] if chapter <= len(course.new_keys) else ""
        keys = (keys[:22] + "…") if len(keys) > 23 else keys
        report.say(f"  {chapter:7}  {keys or '-':24}  {len(texts):9}  {sum(lengths) / len(texts):7.1f}"
                   f"  {min(lengths):8}  {max(lengths):7}  {len(tokens):6}  {len(real):10}"
                   f"  {share:4.0%}  {len(long_words):15}{'' if checked else '   (drills)'}")
        if unknown_out is not None:
            unknown_out.extend((course.file, chapter, t) for t in tokens if not words.is_real(t))
        if course is GREEK:
            # A word in capitals has to be a word: hunspell knows it only in
            # lower case, so this is also where a wrong diaeresis shows.
            wrong = sorted({t for t in tokens if is_capital_word(t) and not words.is_real(t)})
            report.check(not wrong, f"{course.file} chapter {chapter}",
                         f"in capitals, no word in any accentuation: {', '.join(wrong)}")
        if not checked:
            continue
        where = f"{course.file} chapter {chapter}"
        report.check(share >= MIN_REAL_SHARE, where,
                     f"only {share:.0%} of the tokens are real words, at least "
                     f"{MIN_REAL_SHARE:.0%} needed; not words: "
                     f"{', '.join(sorted(set(tokens) - set(real))[:12])}")
        report.check(len(long_words) >= MIN_MULTI_SYLLABLE, where,
                     f"{len(long_words)} real words of two or more syllables, "
                     f"at least {MIN_MULTI_SYLLABLE} needed")
    return words


def first_chapters(table):
    """The chapter in which each character is first typed."""
    first = {}
    for chapter in sorted(c for c in table if c > 0):
        for text in table[chapter].values():
            for c in text:
                first.setdefault(c, chapter)
    return first


def check_course_rules(course, table, report):
    where = course.file
    first = first_chapters(table)
    missing = [c for c in course.coverage if c not in first]
    report.check(not missing, where,
                 f"coverage: never typed in the course: {' '.join(missing)}")

    home_done = max((first.get(c, 99) for c in course.home_row), default=0)
    if course.accent_chapter:
        accented = [first[c] for c in GREEK_TONOS if c in first]
        accent = min(accented) if accented else None
        report.check(accent == course.accent_chapter, where,
                     f"the accent key is planned for chapter {course.accent_chapter} "
                     f"but first used in chapter {accent}")
        report.check(accent is not None and accent <= LAST_ACCENT_CHAPTER
                     and accent == home_done + 1, where,
                     f"the accent key comes in chapter {accent}; it belongs right after the "
                     f"home row (complete in chapter {home_done}) and by chapter "
                     f"{LAST_ACCENT_CHAPTER}")
        if accent is not None:
            for marked, vowel in zip(GREEK_TONOS, "αεηιουω"):
                due = max(first.get(vowel, 99), accent)
                report.check(first.get(marked) == due, where,
                             f"accented «{marked}» first in chapter {first.get(marked)}, "
                             f"due with its vowel in chapter {due}")
    else:
        report.check(course.words_from == home_done, where,
                     f"real words are due once the home row is complete (chapter "
                     f"{home_done}), the plan says chapter {course.words_from}")

    if course is GREEK:
        used = {w.lower() for exercises in table.values() for text in exercises.values()
                for w in words_of(text)}
        for pair in DOUBLETS:
            found = [sorted(w for w in used if doublet_matches(form, w)) for form in pair]
            report.check(not all(found), where,
                         f"one spelling: both {found[0][:3]} and {found[1][:3]} are used; "
                         f"keep to one of «{pair[0]}» and «{pair[1]}»")


def check_volume(course, table, report):
    """Full lines, and enough of every key: in its chapter and in the course."""
    counts = Counter()
    for chapter in sorted(c for c in table if c > 0):
        texts = list(table[chapter].values())
        where = f"{course.file} chapter {chapter}"
        if chapter >= course.full_lines_from:
            average = sum(map(len, texts)) / len(texts)
            report.check(average >= MIN_AVERAGE_LENGTH, where,
                         f"exercises average {average:.1f} characters, full lines need "
                         f"at least {MIN_AVERAGE_LENGTH}")
            short = [t for t in texts if len(t) < MIN_LENGTH]
            report.check(not short, where,
                         f"{len(short)} exercises shorter than {MIN_LENGTH} characters: "
                         f"{', '.join(f'«{t}»' for t in short[:3])}")
        here = Counter("".join(texts))
        counts.update(here)
        if chapter > len(course.new_keys):
            continue
        new = course.new_keys[chapter - 1]
        few = [f"«{c}» {here[c]} times" for c in new
               if c in course.small_letters() and here[c] < MIN_KEY_IN_CHAPTER]
        for group in course.key_groups:
            if set(group) <= set(new) and sum(here[c] for c in group) < MIN_KEY_IN_CHAPTER:
                few.append(f"the key of {group} {sum(here[c] for c in group)} times")
        report.check(not few, where,
                     f"new keys typed too seldom in their chapter (at least "
                     f"{MIN_KEY_IN_CHAPTER}): {', '.join(few)}")
        thin = [f"«{c}» {here[c]} of {course.minimum_in_chapter(c)}" for c in new
                if c not in course.small_letters()
                and here[c] < course.minimum_in_chapter(c)]
        report.check(not thin, where,
                     f"capitals, digits or letters with a diaeresis typed too seldom in the "
                     f"chapter that brings them: {', '.join(thin)}")
    rare = [f"«{c}» {counts[c]}" for c in course.coverage
            if c not in course.small_letters() and counts[c] < MIN_IN_COURSE]
    report.check(not rare, course.file,
                 f"typed fewer than {MIN_IN_COURSE} times in the whole course: {', '.join(rare)}")


def check_hard_chapter(course, table, report):
    where = f"{course.file} chapter {course.hard_chapter} (the hard keys)"
    texts = list(table.get(course.hard_chapter, {}).values())
    here = Counter("".join(texts))
    few = [f"«{c}» {here[c]}" for c in course.hard_keys if here[c] < MIN_HARD_KEY]
    report.check(not few, where,
                 f"hard keys typed fewer than {MIN_HARD_KEY} times: {', '.join(few)}")
    for kind, pattern in course.number_kinds:
        found = sum(len(re.findall(pattern, t)) for t in texts)
        report.check(found >= MIN_NUMBER_KIND, where,
                     f"number practice: {found} of the kind «{kind}», at least {MIN_NUMBER_KIND}")


def check_passage(course, table, report, chapter=None, first=1):
    """The last chapter tells one text in consecutive lines, each of them ending
    where a sentence does, with the capitals, marks and numbers of real text.
    The middle passage (from exercise `first` of a middle chapter on) is a
    shorter one, without numbers, since the digits come later."""
    middle = chapter is not None
    chapter = chapter if middle else course.passage_chapter
    what = "the middle passage" if middle else "the passage"
    where = f"{course.file} chapter {chapter} ({what} from exercise {first})"
    texts = [table[chapter][n] for n in sorted(table.get(chapter, {})) if n >= first]
    least_lines = MIN_MIDDLE_PASSAGE_LINES if middle else MIN_PASSAGE_LINES
    least_characters = MIN_MIDDLE_PASSAGE_CHARACTERS if middle else MIN_PASSAGE_CHARACTERS
    report.check(len(texts) >= least_lines, where,
                 f"{len(texts)} lines, {what} needs at least {least_lines}")
    characters = sum(map(len, texts))
    report.check(characters >= least_characters, where,
                 f"{characters} characters, {what} needs at least {least_characters}")
    ends = re.escape(course.sentence_ends)
    broken = [t for t in texts if not re.search(rf"[{ends}][»\"]?$", t)]
    report.check(not broken, where,
                 f"lines that stop inside a sentence: {', '.join(f'«{t}»' for t in broken[:3])}")
    repeated = sorted(t for t, n in Counter(texts).items() if n > 1)
    report.check(not repeated, where, f"a line told twice: {repeated[:2]}")
    numbers = [t for text in texts for t in tokens_of(text) if is_number(t)]
    report.check(middle or len(numbers) >= MIN_PASSAGE_NUMBERS, where,
                 f"{len(numbers)} numbers, a text as a learner meets it has at least "
                 f"{MIN_PASSAGE_NUMBERS}")
    marks = set("".join(texts)) & set(",.")
    report.check(marks == {",", "."}, where, "no commas or no full stops")


def check_common_words(course, table, report):
    """A common word comes in the chapter that completes its keys (or the
    first chapter of words), not chapters later."""
    used = {}
    for chapter in sorted(c for c in table if c > 0):
        for text in table[chapter].values():
            for word in words_of(text):
                used.setdefault(word.lower(), chapter)
                used.setdefault(word, chapter)
    late = []
    for word in course.common_words:
        ready = next((c for c in range(1, len(course.new_keys) + 1)
                      if set(word) <= course.allowed_in(c)), None)
        due = max(ready or 0, course.words_from)
        first = used.get(word if word.isupper() else word.lower())
        if first is None or first > due:
            late.append(f"«{word}» due in {due}, first in {first or 'none'}")
    report.check(not late, course.file,
                 f"common words come later than the chapter that completes their keys: "
                 f"{', '.join(late)}")


def check_greek_extras(course, table, report):
    """Words in capitals and the upper stop, each in several later chapters."""
    capital_words = Counter()
    stops = Counter()
    for chapter in sorted(c for c in table if c > 0):
        for text in table[chapter].values():
            capital_words[chapter] += sum(1 for t in tokens_of(text) if is_capital_word(t))
            stops[chapter] += text.count(UPPER_STOP)
    for what, found in (("words in capitals", capital_words), ("the upper stop", stops)):
        chapters = sorted(c for c, n in found.items() if n)
        total = sum(found.values())
        report.check(total >= MIN_CAPITAL_WORDS and len(chapters) >= MIN_CHAPTERS_WITH,
                     course.file,
                     f"{what}: {total} in chapters {chapters}, at least {MIN_CAPITAL_WORDS} "
                     f"in at least {MIN_CHAPTERS_WITH} chapters")


def check_duplicates(course, table, report):
    """No exercise comes twice in a course, also not with other capitals or marks."""
    seen = {}
    twice = []
    for chapter in sorted(c for c in table if c > 0):
        for number in sorted(table[chapter]):
            text = table[chapter][number]
            key = " ".join(words_of(text.lower()))
            if key in seen:
                twice.append(f"{chapter}.{number} «{text}» repeats {seen[key]}")
            else:
                seen[key] = f"{chapter}.{number}"
    report.check(not twice, course.file, f"an exercise comes twice: {'; '.join(twice[:3])}")


def note_lines(course, path):
    """The author notes of a lesson file: every non-empty line that is no exercise."""
    text = path.read_bytes().decode(course.codec, errors="replace")
    return [(n, line) for n, line in enumerate(re.split(r"\r\n|\r|\n", text), 1)
            if line.strip() and not re.match(r"\s*[+-]?\d+\s*#", line)]


def check_notes(course, path, report):
    """The author notes keep the language rules of the exercises they describe."""
    problems = []
    for number, line in note_lines(course, path):
        found = final_nu_problems(line) if course is GREEK else british_problems(line)
        problems += [f"line {number}: {p}" for p in found]
    rule = "one rule for the final ν" if course is GREEK else "American spelling"
    report.check(not problems, f"{course.file} notes", f"{rule}: {'; '.join(problems[:4])}")


def review_runs(table):
    """The first chapter of every full run of REVIEW_RUN chapters."""
    last = max((c for c in table if c > 0), default=0)
    return range(1, last - REVIEW_RUN + 2)


def review_in_run(course, table, words, start):
    """How often each small letter brought before chapter `start` is typed, in
    real words, in the run of REVIEW_RUN chapters that starts there."""
    earlier = {c for c in course.small_letters() if course.chapter_of(c) < start}
    counts = Counter({c: 0 for c in earlier})
    for chapter in range(start, start + REVIEW_RUN):
        for text in table.get(chapter, {}).values():
            for token in tokens_of(text):
                if words.is_real(token):
                    counts.update(c for c in token if c in earlier)
    return counts


def check_review(course, table, words, report):
    """Spaced review: every small letter comes back, in real words, in every run
    of REVIEW_RUN chapters after the chapter that brings it."""
    thin = []
    for start in review_runs(table):
        counts = review_in_run(course, table, words, start)
        thin += [f"«{c}» {n} in chapters {start}-{start + REVIEW_RUN - 1}"
                 for c, n in sorted(counts.items()) if n < MIN_REVIEW]
    report.check(not thin, course.file,
                 f"spaced review: fewer than {MIN_REVIEW} times in real words: "
                 f"{', '.join(thin[:12])}{' ...' if len(thin) > 12 else ''}")


def doublet_matches(form, word):
    if form.endswith("-"):
        return word.startswith(form[:-1])
    return word == form


def check_course(binary, lesson_dir, course, font, speller, report, unknown_out=None):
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
            check_exercise(course, chapter, number, exercises[number], font, report)
        if 1 <= chapter <= len(course.new_keys):
            used = set("".join(exercises.values()))
            unused = sorted(set(course.new_keys[chapter - 1]) - used)
            report.check(not unused, f"{course.file} chapter {chapter}",
                         f"new keys never practised in their chapter: {unused}")
    check_course_rules(course, table, report)
    check_volume(course, table, report)
    check_hard_chapter(course, table, report)
    check_passage(course, table, report)
    if course.middle_passage:
        check_passage(course, table, report, *course.middle_passage)
    check_common_words(course, table, report)
    check_duplicates(course, table, report)
    check_notes(course, path, report)
    if course is GREEK:
        check_greek_extras(course, table, report)
    words = check_words(course, table, speller, report, unknown_out)
    if words is not None:
        check_review(course, table, words, report)


def print_table(binary, lesson_dir, course, speller):
    """Per chapter: the keys it brings, its exercises and their average length,
    and the earlier small letter least typed (in real words) in the run of
    REVIEW_RUN chapters that starts with it."""
    report = Report(quiet=True)
    table, _ = load(binary, course, Path(lesson_dir) / course.file, report)
    if table is None:
        print(f"{course.file}: cannot be read: {'; '.join(report.failures)}")
        return False
    words = Words(course, speller)
    problem = words.prepare([t for exercises in table.values() for text in exercises.values()
                             for t in tokens_of(text)])
    if problem:
        print(f"{course.file}: {problem}")
        return False
    runs = review_runs(table)
    # The keys each chapter brings as the file has them, so that an older
    # edition of a course shows its own plan.
    first = first_chapters(table)
    print(f"{Path(lesson_dir) / course.file}")
    print(f"  chapter  {'new keys':24}  exercises  average  fewest uses of an earlier letter "
          f"in chapters N..N+{REVIEW_RUN - 1}")
    for chapter in sorted(c for c in table if c > 0):
        texts = list(table[chapter].values())
        keys = "".join(c for c in "".join(course.new_keys) if first.get(c) == chapter)
        counts = review_in_run(course, table, words, chapter) if chapter in runs else {}
        fewest = "  -"
        if counts:
            letter = min(sorted(counts), key=counts.get)
            fewest = f"{counts[letter]:3} «{letter}»"
        print(f"  {chapter:7}  {keys or '-':24}  {len(texts):9}  "
              f"{sum(map(len, texts)) / len(texts):7.1f}  {fewest}")
    return True


def load_font():
    for path in FONT_FILES:
        if Path(path).is_file():
            return Font(path)
    return None


# --- self-check: a broken copy for each rule ---------------------------------

def edit_exercises(course, source, edit):
    """The course file with edit(chapter, text) applied to every exercise line;
    an edit that returns None takes the line out."""
    lines = source.read_bytes().decode(course.codec).split("\r\n")
    out = []
    for line in lines:
        fields = line.split("#")
        if len(fields) >= 4 and fields[0].strip().isdigit():
            fields[2] = edit(int(fields[0]), fields[2])
            if fields[2] is None:
                continue
            line = "#".join(fields)
        elif hasattr(edit, "note"):
            line = edit.note(line)
        out.append(line)
    return "\r\n".join(out).encode("cp1253")


def in_chapter(chapter, change, skip=0, last=None):
    """An edit that changes the exercises of one chapter after the first
    `skip`, up to exercise `last`."""
    seen = []

    def edit(c, t):
        if c != chapter:
            return t
        seen.append(t)
        return t if len(seen) <= skip or (last and len(seen) > last) else change(t)
    return edit


def keep_first(character, replacement, count, chapter=None):
    """An edit that keeps the first `count` of a character in the course (or in
    one chapter) and replaces the others there."""
    kept = []

    def edit(c, text):
        if chapter is not None and c != chapter:
            return text
        out = []
        for x in text:
            if x == character:
                if len(kept) < count:
                    kept.append(x)
                else:
                    x = replacement
            out.append(x)
        return "".join(out)
    return edit


def drop_first(character):
    """An edit that takes out the first `character` of the course."""
    done = []

    def edit(chapter, text):
        if not done and character in text:
            done.append(chapter)
            return text.replace(character, "", 1)
        return text
    return edit


def copy_exercise(chapter, source, target, change=lambda t: t):
    """An edit that writes exercise `source` of a chapter, changed, over exercise `target`."""
    seen = []

    def edit(c, text):
        if c != chapter:
            return text
        seen.append(text)
        return change(seen[source - 1]) if len(seen) == target else text
    return edit


def on_notes(change):
    """An edit of the author notes only."""
    def edit(chapter, text):
        return text
    edit.note = change
    return edit


def greek_capital_words_capitalised(chapter, text):
    return re.sub(r"[Α-ΩΪΫ]{2,}", lambda m: m[0].capitalize(), text)


def lower_first_sentence():
    """An edit that writes the first full sentence of the course in lower case."""
    done = []

    def edit(chapter, text):
        if not done and text[:1].isupper() and text.endswith("."):
            done.append(chapter)
            return text[0].lower() + text[1:]
        return text
    return edit


def mirror_words(text):
    return " ".join(w[::-1] for w in text.split())


# (rule, course, a function that makes the edit of (chapter, text), what the
# failure says). Each breaks one rule in a copy of a shipped course.
BREAKAGES = (
    ("accent chapter", GREEK,
     lambda: lambda c, t: t.translate(str.maketrans("άήέί", "αηει")) if c == 3 else t,
     "the accent key"),
    ("accented vowel with its vowel", GREEK,
     lambda: lambda c, t: t.replace("ύ", "υ") if c == 4 else t, "due with its vowel"),
    ("real-word share", GREEK, lambda: lambda c, t: mirror_words(t) if c == 9 else t,
     "real words, at least"),
    ("real-word share", ENGLISH, lambda: lambda c, t: mirror_words(t) if c == 4 else t,
     "real words, at least"),
    ("words of two or more syllables", GREEK, lambda: lambda c, t: "η γη" if c == 3 else t,
     "of two or more syllables"),
    ("coverage", GREEK, lambda: lambda c, t: t.replace("ΰ", "ϋ"), "coverage"),
    ("coverage", ENGLISH, lambda: lambda c, t: t.replace("?", "."), "coverage"),
    ("capital rule", GREEK, lower_first_sentence, "must begin with a capital"),
    ("capital rule", ENGLISH, lower_first_sentence, "must begin with a capital"),
    ("repetition", GREEK, lambda: lambda c, t: "γάλα γάλα γάλα γάλα γάλα" if c == 5 else t,
     "more than 4 times"),
    ("standard spelling", GREEK, lambda: lambda c, t: t.replace("δύο", "δυο"), "not standard"),
    ("one spelling", GREEK, lambda: lambda c, t: t.replace("οκτώ 8", "οκτώ 8, οχτώ"),
     "one spelling"),
    ("width", ENGLISH, lambda: lambda c, t: f"{t} {t} {t}" if c == 17 else t,
     "the exercise box holds"),
    ("full lines: average", ENGLISH,
     lambda: in_chapter(3, lambda t: " ".join(t.split()[:6])), "full lines need at least"),
    ("full lines: shortest", GREEK,
     lambda: in_chapter(5, lambda t: " ".join(t.split()[:3]), skip=4), "shorter than 25"),
    ("full lines: longest", GREEK,
     lambda: in_chapter(12, lambda t: t + " Ναι, ναι.", last=1), "at most 60 (the box)"),
    ("letters in their chapter", GREEK,
     lambda: in_chapter(8, lambda t: t.replace("ψ", "π"), skip=3), "«ψ»"),
    ("English j in chapter 2", ENGLISH,
     lambda: in_chapter(2, lambda t: t.replace("j", "k") if "jj" in t else t), "«j»"),
    ("the diaeresis key in its chapter", GREEK,
     lambda: in_chapter(14, lambda t: t.translate(str.maketrans("ϊϋΐΰΪΫ", "ιυίύΙΥ")), skip=1),
     "the key of"),
    ("capitals in the course", ENGLISH, lambda: keep_first("X", "Y", 3),
     "in the whole course: «X» 3"),
    ("digits in the course", GREEK, lambda: keep_first("7", "8", 5),
     "in the whole course: «7» 5"),
    ("hard keys", GREEK,
     lambda: lambda c, t: t.replace("ΰ", "ύ") if c == GREEK.hard_chapter else t,
     "hard keys typed fewer"),
    ("kinds of number", ENGLISH,
     lambda: lambda c, t: t.replace("555-", "555 ") if c == ENGLISH.hard_chapter else t,
     "of the kind «telephone number»"),
    ("passage length", ENGLISH,
     lambda: in_chapter(ENGLISH.passage_chapter, lambda t: None, skip=10),
     "the passage needs at least"),
    ("passage in whole sentences", GREEK,
     lambda: in_chapter(GREEK.passage_chapter, lambda t: t.rstrip("."), skip=5),
     "stop inside a sentence"),
    ("capitals without accents", GREEK, lambda: lambda c, t: t.replace("ΠΡΟΣΟΧΗ", "ΠΡΟΣΟΧΉ"),
     "drops the accent"),
    ("diaeresis in capitals", GREEK, lambda: lambda c, t: t.replace("ΤΣΑΪ", "ΤΣΑΙ"),
     "no word in any accentuation"),
    ("words in capitals", GREEK, lambda: greek_capital_words_capitalised,
     "words in capitals:"),
    ("upper stop", GREEK, lambda: lambda c, t: t.replace(UPPER_STOP, ","), "the upper stop:"),
    ("upper stop glued to its word", GREEK,
     lambda: lambda c, t: t.replace(UPPER_STOP + " ", " " + UPPER_STOP + " "),
     "must follow a word"),
    ("final ν dropped", GREEK, lambda: lambda c, t: t.replace("δε βρήκε", "δεν βρήκε"),
     "one rule for the final ν"),
    ("final ν kept", GREEK, lambda: lambda c, t: t.replace("την οικογένεια", "τη οικογένεια"),
     "one rule for the final ν"),
    ("common words", GREEK,
     lambda: lambda c, t: t.replace("για ", "σε ") if c == 3 else t, "«για» due in 3"),
    ("common words", ENGLISH,
     lambda: lambda c, t: re.sub(r"\byou\b", "we", t) if c == 5 else t, "«you» due in 5"),
    ("spaced review", GREEK,
     lambda: lambda c, t: t.replace("ψ", "π") if 10 <= c <= 12 else t, "spaced review"),
    ("spaced review", ENGLISH,
     lambda: lambda c, t: t.replace("z", "s") if 9 <= c <= 11 else t, "spaced review"),
    ("capitals in their chapter", GREEK, lambda: keep_first("Ψ", "Σ", 5, chapter=10),
     "«Ψ» 5 of 10"),
    ("accented capitals in their chapter", GREEK, lambda: keep_first("Ώ", "Ό", 7, chapter=11),
     "«Ώ» 7 of 10"),
    ("capitals in their chapter", ENGLISH, lambda: keep_first("K", "L", 6, chapter=10),
     "«K» 6 of 10"),
    ("digits in their chapter", ENGLISH, lambda: keep_first("7", "8", 6, chapter=15),
     "«7» 6 of 10"),
    ("diaeresis letters in their chapter", GREEK, lambda: keep_first("ΰ", "ύ", 6, chapter=14),
     "«ΰ» 6 of 10"),
    ("diaeresis capitals in their chapter", GREEK, lambda: keep_first("Ϋ", "Υ", 3, chapter=14),
     "«Ϋ» 3 of 6"),
    ("marks in the course", ENGLISH, lambda: keep_first("$", "4", 5), "«$» 5"),
    ("marks in the course", GREEK, lambda: keep_first(")", "", 3), "«)» 3"),
    ("marks where their keys are taught", ENGLISH,
     lambda: in_chapter(11, lambda t: f'"{t}"', last=1), "not taught by chapter 11: [\'\"\']"),
    ("marks where their keys are taught", GREEK,
     lambda: in_chapter(12, lambda t: f"({t})", last=1), "not taught by chapter 12: ['(', ')']"),
    ("pairs closed", GREEK, lambda: drop_first("»"), "is never closed"),
    ("pairs closed", ENGLISH, lambda: drop_first("("), "closes nothing"),
    ("no exercise twice", GREEK,
     lambda: copy_exercise(12, 1, 3, lambda t: t.lower().replace(".", "")), "comes twice"),
    ("no exercise twice", ENGLISH, lambda: copy_exercise(7, 2, 5), "comes twice"),
    ("final ν in the notes", GREEK,
     lambda: on_notes(lambda line: line.replace("δε διαβάζονται", "δεν διαβάζονται")),
     "notes: one rule for the final ν"),
    ("American spelling", ENGLISH, lambda: lambda c, t: t.replace("color", "colour"),
     "American spelling: «colour"),
    ("American words", ENGLISH,
     lambda: lambda c, t: t.replace("yard sale", "jumble sale"), "write «yard sale»"),
    ("middle passage", GREEK,
     lambda: in_chapter(GREEK.middle_passage[0], lambda t: None,
                        skip=GREEK.middle_passage[1] + 1),
     "the middle passage needs at least"),
)


def self_check(binary, lesson_dir, font, speller):
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for rule, course, make_edit, expected in BREAKAGES:
            source = Path(lesson_dir) / course.file
            broken = Path(folder) / course.file
            broken.write_bytes(edit_exercises(course, source, make_edit()))
            if broken.read_bytes() == source.read_bytes():
                print(f"FAIL self-check {rule} ({course.file}): the edit changed nothing")
                failed += 1
                continue
            report = Report(quiet=True)
            check_course(binary, folder, course, font, speller, report)
            noticed = [f for f in report.failures if expected in f]
            if noticed:
                print(f"ok   {rule} ({course.file}): {noticed[0][:150]}")
            else:
                print(f"FAIL self-check {rule} ({course.file}): the broken copy passes the "
                      f"rule («{expected}»); other failures: {report.failures[:3]}")
                failed += 1
            broken.unlink()
    return failed


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    binary, lesson_dir = args
    font = load_font()
    if font is None:
        print(f"FAIL no exercise font (fonts-liberation): {', '.join(FONT_FILES)}")
        return 1
    speller = Speller()
    if "--table" in argv:
        shown = [print_table(binary, lesson_dir, course, speller) for course in (GREEK, ENGLISH)]
        return 0 if all(shown) else 1
    if "--self-check" in argv:
        failed = self_check(binary, lesson_dir, font, speller)
        print(f"{len(BREAKAGES) - failed} of {len(BREAKAGES)} broken copies caught")
        return 1 if failed else 0
    report = Report()
    unknown = []
    for course in (GREEK, ENGLISH):
        check_course(binary, lesson_dir, course, font, speller, report,
                     unknown if "--unknown" in argv else None)
        report.say("")
    for file, chapter, token in unknown:
        print(f"{file} chapter {chapter}, not a word: {token}")
    print(f"{report.passed} passed, {len(report.failures)} failed")
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
