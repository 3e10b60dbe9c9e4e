#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws every picture of daktylo as SVG into assets/.

    python3 tools/artwork/make_artwork.py

The practice window puts the finger arrows at fixed pixel positions over
the hands, so the hands are drawn around those positions (the fingertips
below).  The keyboard is a regular keyboard (the grid below), and each key
marker is drawn in the keyboard's own coordinates: its viewBox starts where
its key lies, and the window draws it there.  Change these tables together
with the window, then run this script again.

The output is read by QSvgRenderer (SVG Tiny 1.2): only presentation
attributes, gradients, basic shapes, paths, opacity, transforms and plain
<text> in DejaVu Sans.  No filters, masks, clip paths or style sheets.
"""

import math
from pathlib import Path

ASSETS = Path(__file__).resolve().parents[2] / "assets"

NAVY = "#061A6A"
FONT = 'font-family="DejaVu Sans"'


# ---------------------------------------------------------------- helpers

def num(v):
    """Short decimal text for a coordinate (two decimals at most)."""
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def pts(points):
    return " ".join(f"{num(x)},{num(y)}" for x, y in points)


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def document(width, height, body, defs="", origin=(0, 0)):
    """An SVG picture of width x height; `origin` is where its viewBox starts
    (a key marker is drawn in the keyboard's coordinates)."""
    head = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
        f'width="{width}" height="{height}" '
        f'viewBox="{num(origin[0])} {num(origin[1])} {width} {height}">\n'
    )
    if defs:
        head += f"<defs>\n{defs}</defs>\n"
    return head + body + "</svg>\n"


def linear(ident, stops, x1=0, y1=0, x2=0, y2=1, user=False):
    """A linear gradient; stops are (offset, colour) or (offset, colour, opacity)."""
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    out = (f'<linearGradient id="{ident}" x1="{num(x1)}" y1="{num(y1)}" '
           f'x2="{num(x2)}" y2="{num(y2)}"{units}>\n')
    for stop in stops:
        opacity = f' stop-opacity="{num(stop[2])}"' if len(stop) > 2 else ""
        out += f'  <stop offset="{num(stop[0])}" stop-color="{stop[1]}"{opacity}/>\n'
    return out + "</linearGradient>\n"


def radial(ident, stops, cx, cy, r, user=False):
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    out = f'<radialGradient id="{ident}" cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}"{units}>\n'
    for stop in stops:
        opacity = f' stop-opacity="{num(stop[2])}"' if len(stop) > 2 else ""
        out += f'  <stop offset="{num(stop[0])}" stop-color="{stop[1]}"{opacity}/>\n'
    return out + "</radialGradient>\n"


def write(name, text):
    path = ASSETS / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


# --------------------------------------------------------------- keyboard

# The keyboard is drawn as a PC keyboard is built: one key pitch in every
# row, straight rows, and the rows offset by the widths of Tab (1.5 keys),
# Caps Lock (1.75) and Shift (2.25), rounded to whole pixels so that every
# edge is sharp at 100 % and 200 %.  Every row spans the same width; the
# keys at its right end (Backspace, \, Enter, Shift, Ctrl) take what is
# left, a few pixels short of their usual widths, so that the block fits
# the 350 x 90 picture.
PITCH = 23                      # from one key to the next, in every row
GAP = 2                         # between two keys
KEY_HEIGHT = 15
ROW_TOPS = (1, 19, 37, 55, 73)  # digit row to the row of the space bar
LEFT, RIGHT = 5, 346            # where every row's first key begins and last key ends, gap included

# Each row: (key, width in pixels) from the left, keys named by their US
# legends; the last key of a row takes the rest (None).  The bottom row has
# the 7-key space bar of keyboards with 1.5-key Ctrl and Alt.
ROWS = (
    [("`", PITCH)] + [(k, PITCH) for k in "1234567890-="] + [("backspace", None)],
    [("tab", 34)] + [(k, PITCH) for k in "qwertyuiop[]"] + [("\\", None)],
    [("caps", 40)] + [(k, PITCH) for k in "asdfghjkl;'"] + [("enter", None)],
    [("lshift", 52)] + [(k, PITCH) for k in "zxcvbnm,./"] + [("rshift", None)],
    [("lctrl", 35), ("lwin", PITCH), ("alt", 34), (" ", 7 * PITCH), ("altgr", 34),
     ("menu", PITCH), ("rctrl", None)],
)

# Legends of the keys that are the same on both keyboards, and their font size.
PLAIN_LEGENDS = {
    "`": ("`", 9), "-": ("-", 9), "=": ("=", 9), "backspace": ("\u27f5", 10),
    "tab": ("Tab \u21e5", 6.5), "[": ("[", 9), "]": ("]", 9), "\\": ("\\", 9),
    "caps": ("Caps", 6.5), "'": ("'", 9), "enter": ("Enter \u21b5", 6.5),
    "lshift": ("Shift \u21e7", 6.5), ".": (".", 10), "/": ("/", 9),
    "rshift": ("Shift \u21e7", 6.5), "lctrl": ("Ctrl", 6.5), "lwin": ("", 6.5),
    "alt": ("Alt", 6.5), "altgr": ("AltGr", 6.5), "menu": ("", 6.5), "rctrl": ("Ctrl", 6.5),
    " ": ("", 6.5),
}
PLAIN_LEGENDS.update({d: (d, 9) for d in "1234567890"})


def key_rects():
    """The rectangle (x, y, width, height) of every key, by its US legend."""
    rects = {}
    for top, row in zip(ROW_TOPS, ROWS):
        x = LEFT
        for key, width in row:
            width = RIGHT - x if width is None else width
            rects[key] = (x + GAP // 2, top, width - GAP, KEY_HEIGHT)
            x += width
    return rects


KEYS = key_rects()

# The name each key has in the X keyboard extension (its place on the
# keyboard, whatever the layout). The keyboard pictures carry them as the ids
# of the keys' outlines, so that the tutor finds the key a learner struck.
XKB_NAMES = {"`": "TLDE", "backspace": "BKSP", "tab": "TAB", "\\": "BKSL", "caps": "CAPS",
             "enter": "RTRN", "lshift": "LFSH", "rshift": "RTSH", "lctrl": "LCTL",
             "lwin": "LWIN", "alt": "LALT", " ": "SPCE", "altgr": "RALT", "menu": "MENU",
             "rctrl": "RCTL"}
for _row, _keys in (("AE", "1234567890-="), ("AD", "qwertyuiop[]"), ("AC", "asdfghjkl;'"),
                    ("AB", "zxcvbnm,./")):
    XKB_NAMES.update({k: f"{_row}{i:02d}" for i, k in enumerate(_keys, 1)})
assert set(XKB_NAMES) == set(KEYS)

# Key marker boxes (x, y, width, height) inside the keyboard picture, by
# marker number, as the practice window lays them out: the place each marker
# stands for (screen readers, tests).  The boxes are uneven; the grid above
# is the regular keyboard that fits them best, and every marker is drawn on
# its key of the grid (see cap_rect).  main() prints how far the drawn caps
# reach outside their boxes.
MARKER_BOXES = {
    "gr": [
        (96, 71, 159, 17),
        (43, 34, 27, 20), (69, 34, 25, 21), (92, 34, 25, 21), (117, 34, 25, 21),
        (138, 34, 26, 22), (160, 34, 25, 21), (183, 34, 25, 21), (206, 34, 25, 21),
        (229, 34, 25, 21),
        (59, 51, 27, 20), (82, 51, 27, 20), (106, 52, 27, 20), (131, 52, 27, 20),
        (152, 51, 27, 20), (174, 51, 27, 20), (195, 50, 27, 20), (220, 50, 25, 21),
        (57, 16, 25, 21), (81, 17, 25, 21), (103, 15, 25, 21), (126, 16, 25, 21),
        (150, 15, 25, 21), (171, 15, 25, 21), (196, 16, 25, 21), (220, 17, 25, 21),
        (242, 15, 25, 21),
        (254, 34, 25, 21),
        (36, 17, 25, 21),
    ],
}
MARKER_BOXES["en"] = MARKER_BOXES["gr"][:28]
MARKER_BOXES["en"][3] = (92, 33, 25, 21)
MARKER_BOXES["en"][18] = (57, 15, 25, 21)
MARKER_BOXES["en"][27] = (36, 17, 25, 21)

# The character of each marker, as the tutor's key tables hold them.  The
# Greek accent key (marker 27) types nothing by itself and stands as the
# combining acute accent; ";" is typed on Q, marker 28.
ACCENT_KEY = "\u0301"
KEY_ORDER = {
    "gr": " ασδφγηξκλζχψωβνμ,ςερτυθιοπ" + ACCENT_KEY + ";",
    "en": " asdfghjklzxcvbnm,wertyuiopq",
}

# The physical key under each marker, named by its US legend.  Marker 27 is
# the accent key in Greek and Q in English; Q of the Greek keyboard is marker 28.
PHYSICAL = {
    "gr": " asdfghjklzxcvbnm,wertyuiop;q",
    "en": " asdfghjklzxcvbnm,wertyuiopq",
}

# Legends of the letter keys, by physical key.
GREEK_LEGENDS = dict(zip("qwertyuiopasdfghjklzxcvbnm",
                         ";ςερτυθιοπασδφγηξκλζχψωβνμ"))


def cap_rect(key):
    """The dark cap of a key marker: one pixel larger all round than its key."""
    x, y, w, h = KEYS[key]
    return (x - 1, y - 1, w + 2, h + 2)


def outside(rect, box):
    """How many pixels of `rect` lie beyond `box`, on the worse axis."""
    x, y, w, h = rect
    bx, by, bw, bh = box
    across = max(bx - x, 0) + max(x + w - bx - bw, 0)
    down = max(by - y, 0) + max(y + h - by - bh, 0)
    return max(across, down)


# Light keys of the keyboard picture; dark keys of the markers.
KEY_STYLES = {
    "light": dict(edge="#8c94a0", skirt="#c5cad1", top=("#eff1f3", "#dcdfe4"),
                  ink="#2f3843"),
    "white": dict(edge="#6d7784", skirt="#f3f4f6", top=("#ffffff", "#ffffff"),
                  ink="#1d2530"),
    "dark": dict(edge="#14171c", skirt="#2c323a", top=("#59616c", "#3c434d"),
                 ink="#ffffff"),
}


def key_defs(style, prefix):
    s = KEY_STYLES[style]
    return linear(f"{prefix}top", [(0, s["top"][0]), (1, s["top"][1])])


def key_cap(rect, style, prefix, ident=None):
    """A key cap: outline, skirt (the darker lip at the sides and bottom) and top.
    The outline carries `ident`, when given: its rectangle, half a pixel in
    all round, is the key's."""
    x, y, w, h = rect
    s = KEY_STYLES[style]
    named = f'id="{ident}" ' if ident else ""
    return (
        f'<rect {named}x="{num(x + .5)}" y="{num(y + .5)}" width="{num(w - 1)}" height="{num(h - 1)}" '
        f'rx="2.5" fill="{s["skirt"]}" stroke="{s["edge"]}" stroke-width="1"/>\n'
        f'<rect x="{num(x + 2)}" y="{num(y + 1)}" width="{num(w - 4)}" height="{num(h - 4)}" '
        f'rx="1.8" fill="url(#{prefix}top)"/>\n'
    )


# Where the baseline goes below the middle of the cap top, as a fraction of
# the font size: capitals and digits are centred on their cap height, Greek
# small letters (and the semicolon that stands among them) a little higher
# so that ascenders and descenders balance.
def baseline_shift(legend):
    if legend == ";" or (legend.isalpha() and legend.islower()):
        return 0.30
    return 0.36


def legend_text(rect, legend, style, size=10.0, bold=False, dx=0.0, anchor="middle"):
    x, y, w, h = rect
    top_middle = y + 1 + (h - 4) / 2
    ink = KEY_STYLES[style]["ink"]
    weight = ' font-weight="bold"' if bold else ""
    tx = x + w / 2 + dx if anchor == "middle" else x + dx
    return (f'<text x="{num(tx)}" y="{num(top_middle + baseline_shift(legend) * size)}" '
            f'{FONT} font-size="{num(size)}"{weight} fill="{ink}" '
            f'text-anchor="{anchor}">{esc(legend)}</text>\n')


def tonos(rect, ink):
    """The Greek accent drawn as a wedge: the font's tonos is too small to read on a key."""
    x, y, w, h = rect
    wedge = [(x + 14.6, y + 2.7), (x + 16.5, y + 3.3), (x + 12.9, y + 9.5), (x + 12.2, y + 9.2)]
    return (f'<polygon points="{pts(wedge)}" fill="{ink}" stroke="{ink}" stroke-width="0.4" '
            f'stroke-linejoin="round"/>\n')


def keyboard(lang):
    defs = key_defs("light", "k") + key_defs("white", "w")
    defs += linear("case", [(0, "#c5cad1"), (1, "#adb4bd")])
    body = ('<rect x="0.5" y="0.5" width="349" height="89" rx="4" fill="url(#case)" '
            'stroke="#9aa2ad" stroke-width="1"/>\n')
    for key, rect in KEYS.items():
        if lang == "gr" and key == ";":
            # Every accented vowel starts on this key, so it stands out as
            # the one white cap among the grey ones.
            body += key_cap(rect, "white", "w", XKB_NAMES[key])
            body += legend_text(rect, ";", "white", 9, dx=4, anchor="start")
            body += tonos(rect, KEY_STYLES["white"]["ink"])
            continue
        body += key_cap(rect, "light", "k", XKB_NAMES[key])
        if key in PLAIN_LEGENDS:
            legend, size = PLAIN_LEGENDS[key]
        else:  # a letter, or ";" and "," among them
            legend, size = (GREEK_LEGENDS.get(key, key) if lang == "gr" else key.upper()), 10
        if legend:
            body += legend_text(rect, legend, "light", size)
    return document(350, 90, body, defs)


def marker(lang, index):
    """Key marker i: a dark cap over its key, in the keyboard picture's own
    coordinates (the viewBox starts where the cap lies), so that the window
    draws it exactly there."""
    x, y, w, h = cap_rect(PHYSICAL[lang][index])
    rect = (x, y, w, h)
    body = key_cap(rect, "dark", "m")
    legend = KEY_ORDER[lang][index]
    if legend == ACCENT_KEY:
        # Bears what the accent key below it bears: ";" and the tonos.
        body += legend_text(rect, ";", "dark", 9.5, bold=True, dx=4, anchor="start")
        body += tonos(rect, KEY_STYLES["dark"]["ink"])
    elif index:
        if lang == "en":
            legend = legend.upper()
        body += legend_text(rect, legend, "dark", 10.5, bold=True)
    return document(w, h, body, key_defs("dark", "m"), origin=(x, y))


# ------------------------------------------------------------------ hands

# Fingertips in the hands picture, finger 0 (left little) to 9 (right
# little).  Each finger arrow has its tip on one of these points.
FINGERTIPS = [(34, 31), (56, 11), (81, 5), (113, 22), (146, 87),
              (177, 84), (210, 23), (246, 4), (269, 7), (293, 26)]

SKIN = "#efc3a1"
SKIN_LIGHT = "#fbe1cc"
SKIN_SHADE = "#c98f6b"
SKIN_EDGE = "#8e5b42"


def unit(dx, dy):
    length = math.hypot(dx, dy)
    return dx / length, dy / length


class Finger:
    """One finger: from a base point inside the palm to a rounded tip.

    The tip point is the top of the fingertip's round, so an arrow pointing
    straight down at it touches the finger there.
    """

    def __init__(self, base, tip, base_width, tip_radius, bend=0.0):
        self.base = base
        self.tip = tip
        self.wb = base_width
        self.rt = tip_radius
        self.bend = bend  # sideways bow of the finger, in pixels at its middle
        # Centre of the tip's round, set so that the outer edge of the outline
        # (0.8 px) ends on the tip point.
        self.end = (tip[0], tip[1] + tip_radius + 0.8)
        self.u = unit(self.end[0] - base[0], self.end[1] - base[1])
        self.n = (-self.u[1], self.u[0])  # to the finger's right when it points up
        self.length = math.hypot(self.end[0] - base[0], self.end[1] - base[1])

    def at(self, t, side):
        """Point at fraction t from base to tip, `side` pixels right of the axis."""
        bow = self.bend * 4 * t * (1 - t)
        ax = self.base[0] + self.u[0] * self.length * t + self.n[0] * bow
        ay = self.base[1] + self.u[1] * self.length * t + self.n[1] * bow
        return ax + self.n[0] * side, ay + self.n[1] * side

    def half_width(self, t):
        # Slightly fuller at the middle joint, slimmer towards the tip.
        straight = self.wb / 2 + (self.rt - self.wb / 2) * t
        return straight + 0.5 * math.sin(math.pi * t)

    def outline(self, start=0.0, end=1.0):
        """The outline from fraction `start` of the length to `end` (1: round tip)."""
        steps = [start + (end - start) * k for k in (0, .35, .7, 1)]
        left = [self.at(t, -self.half_width(t)) for t in steps]
        right = [self.at(t, self.half_width(t)) for t in reversed(steps)]
        d = f"M{num(left[0][0])},{num(left[0][1])}"
        d += " C" + " ".join(f"{num(x)},{num(y)}" for x, y in left[1:])
        if end >= 1:
            r = self.rt
            d += f" A{num(r)},{num(r)} 0 0 1 {num(right[0][0])},{num(right[0][1])}"
        else:
            d += f" L{num(right[0][0])},{num(right[0][1])}"
        d += " C" + " ".join(f"{num(x)},{num(y)}" for x, y in right[1:])
        bx, by = self.at(start - .08, 0)
        d += f" Q{num(bx)},{num(by)} {num(left[0][0])},{num(left[0][1])}Z"
        return d

    def root_blend(self, ident, reach):
        """Plain skin over the finger's root, fading out towards the tip.

        Laid over the shading, it lets the finger grow out of the hand
        instead of ending in a seam at the knuckles.
        """
        a = self.at(0, 0)
        b = self.at(reach, 0)
        gradient = linear(ident, [(0, SKIN, 1), (.35, SKIN, 1), (1, SKIN, 0)],
                          a[0], a[1], b[0], b[1], user=True)
        return gradient, f'<path d="{self.outline(0, reach)}" fill="url(#{ident})"/>\n'

    def shading(self, ident):
        """A gradient across the finger: shade at the sides, light left of the middle."""
        a = self.at(.5, -self.half_width(.5) - .5)
        b = self.at(.5, self.half_width(.5) + .5)
        return linear(ident, [(0, SKIN_SHADE, .75), (.22, SKIN, 0), (.38, SKIN_LIGHT, .55),
                              (.6, SKIN, 0), (1, SKIN_SHADE, .8)],
                      a[0], a[1], b[0], b[1], user=True)

    def nail(self):
        """The nail near the tip, seen from above."""
        length = min(self.rt * 1.8, self.length * .22)
        width = self.rt * 1.15
        c = self.at(1, 0)
        cx = c[0] - self.u[0] * (length / 2 + 0.2)
        cy = c[1] - self.u[1] * (length / 2 + 0.2)
        angle = math.degrees(math.atan2(self.u[1], self.u[0])) + 90
        return (f'<g transform="translate({num(cx)},{num(cy)}) rotate({num(angle)})">\n'
                f'<rect x="{num(-width / 2)}" y="{num(-length / 2)}" width="{num(width)}" '
                f'height="{num(length)}" rx="{num(width / 2)}" ry="{num(width / 2.2)}" '
                f'fill="url(#nail)" stroke="#c48a73" stroke-width="0.6" stroke-opacity="0.6"/>\n'
                f'<path d="M{num(-width / 2 + 1)},{num(-length / 2 + 1.6)} '
                f'Q0,{num(-length / 2 - .2)} {num(width / 2 - 1)},{num(-length / 2 + 1.6)}" '
                f'fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="0.7"/>\n'
                f'</g>\n')

    def creases(self, joints):
        out = ""
        for t, count, strength in joints:
            for k in range(count):
                tt = t + (k - (count - 1) / 2) * 0.035
                hw = self.half_width(tt) * (0.55 - 0.08 * abs(k - (count - 1) / 2))
                a = self.at(tt, -hw)
                b = self.at(tt, hw)
                m = self.at(tt + 0.018, 0)
                out += (f'<path d="M{num(a[0])},{num(a[1])} Q{num(m[0])},{num(m[1])} '
                        f'{num(b[0])},{num(b[1])}" fill="none" stroke="{SKIN_EDGE}" '
                        f'stroke-width="0.6" stroke-opacity="{num(strength)}" '
                        f'stroke-linecap="round"/>\n')
        return out


def smooth_chain(points, lead=2.5):
    """An open path through the points, smoothed with Catmull-Rom curves.

    The chain starts and ends on the picture's bottom edge with a short
    upright piece, so neither the curve nor its stroke reaches below it.
    """
    (x0, y0), (x1, y1) = points[0], points[-1]
    inner = [(x0, y0 - lead)] + points[1:-1] + [(x1, y1 - lead)]
    ext = [(x0, y0 + 10)] + inner + [(x1, y1 + 10)]
    d = f"M{num(x0)},{num(y0)} L{num(x0)},{num(y0 - lead)}"
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{num(c1[0])},{num(c1[1])} {num(c2[0])},{num(c2[1])} {num(p2[0])},{num(p2[1])}"
    return d + f" L{num(x1)},{num(y1)}"


def mirror_x(points, axis):
    return [(2 * axis - x, y) for x, y in points]


# The right hand is the left one turned over about this vertical line; only
# its fingertips differ, since they come from the window's arrow table.
MIRROR_AXIS = 162.5


class Hand:
    """One hand: the palm's edge (from the wrist round to the wrist), four fingers, the thumb."""

    def __init__(self, side, palm, fingers, thumb, knuckles):
        self.side = side
        self.palm = palm
        self.fingers = fingers  # index finger to little finger
        self.thumb = thumb
        self.knuckles = knuckles


# Left hand: the back of the hand with the knuckles along y ~ 95, a lobe on
# the thumb side from which the thumb reaches up and across.
LEFT_PALM = [(58, 171), (50, 141), (44, 117), (46, 102), (66, 93), (88, 91), (108, 94),
             (115, 103), (119, 114), (126, 124), (128, 137), (120, 151), (111, 171)]
LEFT_FINGER_BASES = [(106, 101), (88, 98), (69, 100), (51, 109)]  # index .. little
FINGER_WIDTHS = [(18, 7.3), (18, 7.5), (17.5, 7.2), (16, 6.4)]
FINGER_BENDS = [-0.8, 0, 0.6, 1.2]
LEFT_THUMB_BASE = (114, 134)
LEFT_KNUCKLES = [(106, 96), (88, 92), (70, 94), (52, 102)]


def build_hand(side):
    t = FINGERTIPS
    if side == "left":
        tips, thumb_tip = [t[3], t[2], t[1], t[0]], t[4]
        bases, palm, thumb_base = LEFT_FINGER_BASES, LEFT_PALM, LEFT_THUMB_BASE
        knuckles, sign = LEFT_KNUCKLES, 1
    else:
        tips, thumb_tip = [t[6], t[7], t[8], t[9]], t[5]
        bases = mirror_x(LEFT_FINGER_BASES, MIRROR_AXIS)
        palm = mirror_x(LEFT_PALM, MIRROR_AXIS)
        thumb_base = mirror_x([LEFT_THUMB_BASE], MIRROR_AXIS)[0]
        knuckles, sign = mirror_x(LEFT_KNUCKLES, MIRROR_AXIS), -1
    fingers = [Finger(b, tip, w, r, bend=sign * bend)
               for b, tip, (w, r), bend in zip(bases, tips, FINGER_WIDTHS, FINGER_BENDS)]
    thumb = Finger(thumb_base, thumb_tip, 21, 8.2, bend=sign * 2.5)
    return Hand(side, palm, fingers, thumb, knuckles)


def hands():
    defs = linear("nail", [(0, "#f9e2d8"), (1, "#eec2b0")])
    defs += radial("knuckle", [(0, SKIN_LIGHT, .7), (1, SKIN_LIGHT, 0)], .5, .5, .5)
    body = f'<rect width="320" height="171" fill="{NAVY}"/>\n'
    for hand in (build_hand("left"), build_hand("right")):
        h = hand.side
        palm_edge = smooth_chain(hand.palm)
        palm_d = palm_edge + "Z"  # closes along the bottom edge, where the wrist is cut
        shapes = [hand.thumb.outline()] + [f.outline() for f in hand.fingers]
        # Outline pass, then the same shapes filled without a stroke: only the
        # outer half of the stroke stays, so the hand reads as one silhouette.
        body += (f'<path d="{palm_edge}" fill="none" stroke="{SKIN_EDGE}" stroke-width="1.6" '
                 f'stroke-linejoin="round"/>\n')
        for d in shapes:
            body += (f'<path d="{d}" fill="{SKIN}" stroke="{SKIN_EDGE}" stroke-width="1.6" '
                     f'stroke-linejoin="round"/>\n')
        for d in [palm_d] + shapes:
            body += f'<path d="{d}" fill="{SKIN}"/>\n'
        for i, f in enumerate(hand.fingers):
            defs += f.shading(f"{h}f{i}")
            body += f'<path d="{f.outline()}" fill="url(#{h}f{i})"/>\n'
            gradient, patch = f.root_blend(f"{h}r{i}", .3)
            defs += gradient
            body += patch
            body += f.creases([(.47, 3, .4), (.76, 1, .3)])
            body += f.nail()
        th = hand.thumb
        defs += th.shading(f"{h}th")
        body += f'<path d="{th.outline()}" fill="url(#{h}th)"/>\n'
        gradient, patch = th.root_blend(f"{h}rth", .5)
        defs += gradient
        body += patch
        # Light on the middle of the back of the hand, fading out well inside
        # its edge so that no seam shows along the knuckles.
        cx = sum(p[0] for p in hand.palm) / len(hand.palm)
        defs += radial(f"{h}palm", [(0, SKIN_LIGHT, .6), (.6, SKIN, 0), (1, SKIN, 0)],
                       cx, 126, 46, user=True)
        body += f'<path d="{palm_d}" fill="url(#{h}palm)"/>\n'
        for kx, ky in hand.knuckles:
            body += (f'<ellipse cx="{num(kx)}" cy="{num(ky)}" rx="6" ry="4" '
                     f'fill="url(#knuckle)"/>\n')
        body += th.creases([(.55, 2, .35)])
        body += th.nail()
    return document(320, 171, body, defs)


# ------------------------------------------------------------------ arrow

def arrow():
    # The tip is the middle of the bottom edge: the window puts the picture
    # so that this point lands on a fingertip.  The outline's round join
    # reaches the edge; the background stays transparent because arrows of
    # neighbouring fingers overlap each other's boxes.
    defs = linear("body", [(0, "#8ea4c0"), (.45, "#dbe5f1"), (1, "#93a8c3")], 3, 0, 33, 0, user=True)
    d = "M12,4.5 Q12,2 14.5,2 H21.5 Q24,2 24,4.5 V38 H32 Q33.6,38 32.9,39.5 L18,70.4 L3.1,39.5 Q2.4,38 4,38 H12Z"
    body = (f'<path d="{d}" fill="url(#body)" stroke="#5d7596" stroke-width="1" '
            f'stroke-linejoin="round"/>\n'
            f'<path d="M15,5 V40" stroke="#ffffff" stroke-opacity="0.45" stroke-width="1.2" '
            f'stroke-linecap="round"/>\n')
    return document(36, 71, body, defs)


# ------------------------------------------------------------------ flags

def flag_greece():
    # 2:3 flag with nine 3 px stripes, centred in its 45 x 40 box.
    x0, y0, s = 2, 7, 3
    width = 41
    blue, white = "#0d5eaf", "#ffffff"
    body = f'<rect x="{x0}" y="{y0}" width="{width}" height="{9 * s}" fill="{white}"/>\n'
    for k in range(0, 9, 2):
        body += f'<rect x="{x0}" y="{y0 + k * s}" width="{width}" height="{s}" fill="{blue}"/>\n'
    body += f'<rect x="{x0}" y="{y0}" width="{5 * s}" height="{5 * s}" fill="{blue}"/>\n'
    body += f'<rect x="{x0 + 2 * s}" y="{y0}" width="{s}" height="{5 * s}" fill="{white}"/>\n'
    body += f'<rect x="{x0}" y="{y0 + 2 * s}" width="{5 * s}" height="{s}" fill="{white}"/>\n'
    body += (f'<rect x="{x0 - .5}" y="{y0 - .5}" width="{width + 1}" height="{9 * s + 1}" '
             f'fill="none" stroke="#000000" stroke-opacity="0.25" stroke-width="1"/>\n')
    return document(45, 40, body)


def clip_to_rect(polygon, width, height):
    """Sutherland-Hodgman clipping, so that no shape reaches outside the picture."""
    def clip(points, inside, cross):
        out = []
        for i, cur in enumerate(points):
            prev = points[i - 1]
            if inside(cur):
                if not inside(prev):
                    out.append(cross(prev, cur))
                out.append(cur)
            elif inside(prev):
                out.append(cross(prev, cur))
        return out

    def at_x(x):
        return lambda a, b: (x, a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]))

    def at_y(y):
        return lambda a, b: (a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]), y)

    points = polygon
    for inside, cross in ((lambda p: p[0] >= 0, at_x(0)), (lambda p: p[0] <= width, at_x(width)),
                          (lambda p: p[1] >= 0, at_y(0)), (lambda p: p[1] <= height, at_y(height))):
        points = clip(points, inside, cross)
    return points


def band(a, b, offset0, offset1):
    """The strip beside the line a-b between two signed offsets, a and b extended far out."""
    ux, uy = unit(b[0] - a[0], b[1] - a[1])
    nx, ny = -uy, ux
    a = (a[0] - ux * 100, a[1] - uy * 100)
    b = (b[0] + ux * 100, b[1] + uy * 100)
    return [(a[0] + nx * offset0, a[1] + ny * offset0), (b[0] + nx * offset0, b[1] + ny * offset0),
            (b[0] + nx * offset1, b[1] + ny * offset1), (a[0] + nx * offset1, a[1] + ny * offset1)]


def flag_uk():
    w, h = 53, 36
    blue, red, white = "#012169", "#c8102e", "#ffffff"
    # Widths follow the flag's pattern for a height of 30: white saltire 6,
    # red saltire 2, white cross 10, red cross 6 (the crosses rounded to
    # whole pixels).
    k = h / 30
    cx, cy = w / 2, h / 2
    body = f'<rect width="{w}" height="{h}" fill="{blue}"/>\n'
    for a, b in (((0, 0), (w, h)), ((w, 0), (0, h))):
        body += f'<polygon points="{pts(clip_to_rect(band(a, b, -3 * k, 3 * k), w, h))}" fill="{white}"/>\n'
    # The red saltire is counterchanged: in each quarter it runs along one
    # side of the white band's middle line, below it in the upper quarter
    # at the hoist and turned half round about the centre for the opposite
    # quarter.
    for corner in ((0, 0), (w, 0), (w, h), (0, h)):
        dx, dy = unit(corner[0] - cx, corner[1] - cy)
        side = (dy, -dx)
        far = (cx + dx * 100, cy + dy * 100)
        strip = [(cx, cy), far, (far[0] + side[0] * 2 * k, far[1] + side[1] * 2 * k),
                 (cx + side[0] * 2 * k, cy + side[1] * 2 * k)]
        body += f'<polygon points="{pts(clip_to_rect(strip, w, h))}" fill="{red}"/>\n'
    body += f'<rect x="21" y="0" width="11" height="{h}" fill="{white}"/>\n'
    body += f'<rect x="0" y="12" width="{w}" height="12" fill="{white}"/>\n'
    body += f'<rect x="23" y="0" width="7" height="{h}" fill="{red}"/>\n'
    body += f'<rect x="0" y="14" width="{w}" height="8" fill="{red}"/>\n'
    return document(w, h, body)


# ------------------------------------------------------------------ icons

def bilinear(quad, u, v):
    """Point (u, v) of the unit square mapped onto a quadrilateral (tl, tr, br, bl)."""
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = quad
    top = (x0 + (x1 - x0) * u, y0 + (y1 - y0) * u)
    bottom = (x3 + (x2 - x3) * u, y3 + (y2 - y3) * u)
    return top[0] + (bottom[0] - top[0]) * v, top[1] + (bottom[1] - top[1]) * v


def icon_practice():
    """The practice window's icon: a keyboard seen from the front."""
    defs = linear("body", [(0, "#5a6577"), (1, "#2f3746")])
    defs += linear("key", [(0, "#ffffff"), (1, "#d5dae2")])
    body = ('<rect x="1.5" y="8.5" width="29" height="17" rx="2.5" fill="url(#body)" '
            'stroke="#1e2430" stroke-width="1"/>\n')
    rows = [(10.5, 0, 9), (14.5, 1, 8), (18.5, 1.5, 8)]
    for y, offset, count in rows:
        for k in range(count):
            x = 3.5 + offset + k * 3
            body += (f'<rect x="{num(x)}" y="{num(y)}" width="2.2" height="2.6" rx="0.5" '
                     f'fill="url(#key)"/>\n')
    body += '<rect x="9" y="22" width="14" height="2" rx="0.6" fill="url(#key)"/>\n'
    return document(32, 32, body, defs)


def tool_practice():
    """Toolbar: a grey keyboard lying on the desk, seen at an angle."""
    top = [(6, 9), (28, 9), (31, 24), (1, 24)]
    defs = linear("top", [(0, "#c9ced6"), (1, "#a3aab5")])
    defs += linear("front", [(0, "#8a929e"), (1, "#5f6773")])
    defs += linear("key", [(0, "#fdfdfe"), (1, "#dfe3e8")])
    body = (f'<polygon points="{pts([(1, 24), (31, 24), (31, 27.5), (1, 27.5)])}" '
            f'fill="url(#front)" stroke="#3e444d" stroke-width="0.8" stroke-linejoin="round"/>\n')
    body += (f'<polygon points="{pts(top)}" fill="url(#top)" stroke="#3e444d" '
             f'stroke-width="0.8" stroke-linejoin="round"/>\n')
    rows = 4
    margin_u, margin_v = 0.05, 0.1
    for r in range(rows):
        v0 = margin_v + r * (1 - 2 * margin_v) / rows
        v1 = v0 + (1 - 2 * margin_v) / rows * 0.78
        if r == rows - 1:
            cells = [(0.28, 0.72)]
        else:
            count = 10 - (r == 2)
            shift = [0, 0.02, 0.04][r]
            step = (1 - 2 * margin_u - shift) / count
            cells = [(margin_u + shift + k * step, margin_u + shift + k * step + step * 0.8)
                     for k in range(count)]
        for u0, u1 in cells:
            quad = [bilinear(top, u0, v0), bilinear(top, u1, v0),
                    bilinear(top, u1, v1), bilinear(top, u0, v1)]
            body += (f'<polygon points="{pts(quad)}" fill="url(#key)" stroke="#6c7480" '
                     f'stroke-width="0.35"/>\n')
    return document(32, 32, body, defs)


def tool_settings():
    """Toolbar and settings dialog: a chosen option (red ball in a silver ring) and a tick."""
    defs = linear("ring", [(0, "#ffffff"), (.5, "#b7bec8"), (1, "#6f7884")], 0, 0, 1, 1)
    defs += linear("ringIn", [(0, "#6f7884"), (1, "#eef1f4")], 0, 0, 1, 1)
    defs += radial("ball", [(0, "#ff9a8a"), (.45, "#e0281c"), (1, "#8e0d08")], .38, .35, .7)
    body = ('<circle cx="11" cy="18" r="9" fill="url(#ring)" stroke="#59616c" stroke-width="0.8"/>\n'
            '<circle cx="11" cy="18" r="6.3" fill="url(#ringIn)"/>\n'
            '<circle cx="11" cy="18" r="5.4" fill="url(#ball)"/>\n'
            '<ellipse cx="9.3" cy="16" rx="1.8" ry="1.2" fill="#ffffff" fill-opacity="0.7"/>\n')
    tick = "M18.5,17 L22.5,22.5 L29.4,7"
    body += (f'<path d="{tick}" fill="none" stroke="#7a0a0a" stroke-width="4.6" '
             f'stroke-linecap="round" stroke-linejoin="round"/>\n'
             f'<path d="{tick}" fill="none" stroke="#e3241b" stroke-width="3" '
             f'stroke-linecap="round" stroke-linejoin="round"/>\n')
    return document(32, 32, body, defs)


def tool_exit():
    """Toolbar: an open door, a cyan arrow leading out of it to the left."""
    defs = linear("wood", [(0, "#b9794a"), (1, "#7c4a26")], 0, 0, 1, 0)
    defs += linear("dark", [(0, "#1c2230"), (1, "#3a4356")], 0, 0, 0, 1)
    defs += linear("cyan", [(0, "#7ff0ff"), (1, "#10b4d6")], 0, 0, 0, 1)
    body = ('<rect x="13.5" y="3.5" width="14" height="26" fill="#8b5a34" stroke="#4a2e18" '
            'stroke-width="1"/>\n'
            '<rect x="15.5" y="5.5" width="10" height="24" fill="url(#dark)"/>\n')
    leaf = [(25.5, 5.5), (30.5, 2.5), (30.5, 31), (25.5, 29.5)]
    body += (f'<polygon points="{pts(leaf)}" fill="url(#wood)" stroke="#4a2e18" '
             f'stroke-width="0.8" stroke-linejoin="round"/>\n'
             '<circle cx="29" cy="17.5" r="0.9" fill="#f2cf6b"/>\n')
    shape = [(2, 17), (10, 10), (10, 14), (21, 14), (21, 20), (10, 20), (10, 24)]
    body += (f'<polygon points="{pts(shape)}" fill="url(#cyan)" stroke="#0a6f88" '
             f'stroke-width="1" stroke-linejoin="round"/>\n')
    return document(32, 32, body, defs)


def icon_app():
    """The program's icon: a blue capital A standing out in three dimensions."""
    outer = [(12.6, 3), (19.4, 3), (28.5, 27), (22.4, 27), (20.6, 21.8), (11.4, 21.8),
             (9.6, 27), (3.5, 27)]
    inner = [(13, 16.8), (19, 16.8), (16, 8.2)]
    depth = (1.8, 2.2)
    shift = (-.8, -.6)
    outer = [(x + shift[0], y + shift[1]) for x, y in outer]
    inner = [(x + shift[0], y + shift[1]) for x, y in inner]
    defs = linear("face", [(0, "#8fd0ff"), (.5, "#3f8ff0"), (1, "#1c5fcf")], 0, 0, 0, 1)
    defs += linear("side", [(0, "#1a4fb0"), (1, "#0c2f78")], 0, 0, 0, 1)

    def poly(points):
        return "M" + " L".join(f"{num(x)},{num(y)}" for x, y in points) + "Z"

    back = [(x + depth[0], y + depth[1]) for x, y in outer]
    back_in = [(x + depth[0], y + depth[1]) for x, y in inner]
    body = (f'<path d="{poly(back)} {poly(back_in)}" fill="#0a2766" fill-rule="evenodd"/>\n')
    # Side walls: one quadrilateral per edge that faces the extrusion (the
    # others hide behind the face), lighter the more it faces downwards.
    dx, dy = unit(*depth)
    for ring in (outer, inner):
        for i in range(len(ring)):
            a, b = ring[i], ring[(i + 1) % len(ring)]
            ex, ey = unit(b[0] - a[0], b[1] - a[1])
            nx, ny = ey, -ex  # out of the solid: both rings run clockwise around it
            if nx * dx + ny * dy <= 0:
                continue
            quad = [a, b, (b[0] + depth[0], b[1] + depth[1]), (a[0] + depth[0], a[1] + depth[1])]
            light = max(0.0, ny)
            dark, mid = (0x0b, 0x2a, 0x6e), (0x2f, 0x6c, 0xd2)
            colour = "#%02x%02x%02x" % tuple(int(d + (m - d) * light) for d, m in zip(dark, mid))
            body += (f'<polygon points="{pts(quad)}" fill="{colour}" stroke="{colour}" '
                     f'stroke-width="0.3" stroke-linejoin="round"/>\n')
    body += (f'<path d="{poly(outer)} {poly(inner)}" fill="url(#face)" fill-rule="evenodd" '
             f'stroke="#12449f" stroke-width="0.45" stroke-linejoin="round"/>\n')
    body += (f'<path d="M{num(outer[0][0] + .6)},{num(outer[0][1] + .7)} '
             f'L{num(outer[1][0] - .6)},{num(outer[1][1] + .7)}" stroke="#e8f6ff" '
             f'stroke-opacity="0.8" stroke-width="0.7" stroke-linecap="round"/>\n')
    return document(32, 32, body, defs)


# ------------------------------------------------------------------- main

def main():
    write("background.svg", document(640, 480, f'<rect width="640" height="480" fill="{NAVY}"/>\n'))
    for lang in ("gr", "en"):
        write(f"keyboard-{lang}.svg", keyboard(lang))
        for i in range(len(KEY_ORDER[lang])):
            write(f"markers/{lang}-{i:02d}.svg", marker(lang, i))
        beyond = [(outside(cap_rect(key), box), i)
                  for i, (key, box) in enumerate(zip(PHYSICAL[lang], MARKER_BOXES[lang]))]
        print(f"{lang}: key markers reach at most {max(beyond)[0]} px beyond their boxes "
              f"(marker {max(beyond)[1]})")
    write("hands.svg", hands())
    write("arrow.svg", arrow())
    write("flag-gr.svg", flag_greece())
    write("flag-uk.svg", flag_uk())
    write("icon-practice.svg", icon_practice())
    write("icon-app.svg", icon_app())
    write("tool-practice.svg", tool_practice())
    write("tool-settings.svg", tool_settings())
    write("tool-exit.svg", tool_exit())


if __name__ == "__main__":
    main()
