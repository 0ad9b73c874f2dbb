#!/usr/bin/env python3
"""Draws the monochrome strips of the manual-control schematic and the diagnostics view's meter
lamps (1-bit PNG files in res/images/schematic/).

A strip holds one frame per state side by side and, for symbols with a fill, a mask frame after
them; selectable symbols have a second row with the selected look (a dotted border). A symbol is
drawn as its inside (painted with the fill colour), its lines, and per state the marks that only
that state shows. The mask frame is black except the inside; a state frame is black where the
final picture is white, so that inverting the mask with it leaves the lines and that state's
marks black and the rest of the outside white.

Run once after changing a shape; the PNG files are committed, so the build needs no Python.
"""
import os
import sys

from pngwrite import png_mono, png_rgba

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res", "images", "schematic")


class Shape:
    """Sets of pixels of one frame size: inside, lines, and marks per state."""

    def __init__(self, w, h, states):
        self.w, self.h = w, h
        self.inside = set()
        self.lines = set()
        self.marks = [set() for _ in range(states)]

    def clip(self, pts):
        return {(x, y) for (x, y) in pts if 0 <= x < self.w and 0 <= y < self.h}


def rect(x0, y0, x1, y1):
    return {(x, y) for y in range(y0, y1) for x in range(x0, x1)}


def outline(x0, y0, x1, y1, t=1):
    return rect(x0, y0, x1, y1) - rect(x0 + t, y0 + t, x1 - t, y1 - t)


def disc(cx, cy, r):
    return {(x, y) for y in range(int(cy - r - 1), int(cy + r + 2)) for x in range(int(cx - r - 1), int(cx + r + 2))
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r}


def ring(cx, cy, r, t=1):
    return disc(cx, cy, r) - disc(cx, cy, r - t)


def line(x0, y0, x1, y1, t=2):
    pts = set()
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x = round(x0 + (x1 - x0) * i / n)
        y = round(y0 + (y1 - y0) * i / n)
        pts |= rect(x, y, x + t, y + t)
    return pts


def arrow(cx, top, bottom, up):
    """A vertical arrow from top to bottom with its head at the top (up) or the bottom."""
    pts = line(cx, top, cx, bottom)
    tip = top if up else bottom
    d = 4 if up else -4
    pts |= line(cx, tip, cx - 4, tip + d) | line(cx, tip, cx + 4, tip + d)
    return pts


def dotted_border(w, h):
    return {(x, y) for (x, y) in outline(0, 0, w, h) if (x + y) % 2 == 0}


def strip(shape, selectable):
    """The strip of a symbol with a fill: its state frames, then the mask; rows for selection."""
    w, h = shape.w, shape.h
    states = len(shape.marks)
    rows_count = 2 if selectable else 1
    width = w * (states + 1)
    out = [[1] * width for _ in range(h * rows_count)]
    for row in range(rows_count):
        extra = dotted_border(w, h) if row else set()
        inside = shape.clip(shape.inside) - shape.lines - extra
        for k in range(states + 1):
            for y in range(h):
                for x in range(w):
                    p = (x, y)
                    if k == states:
                        bit = 1 if p in inside and not any(p in m for m in shape.marks) else 0
                    else:
                        black = p in shape.lines or p in shape.marks[k] or p in extra
                        keep = black or (p in inside and not any(p in m for m in shape.marks))
                        bit = 1 if keep else 0
                    out[row * h + y][k * w + x] = bit
    return width, h * rows_count, out


def plain(w, h, frames):
    """A strip of plain frames (black lines on white), no mask."""
    out = [[1] * (w * len(frames)) for _ in range(h)]
    for k, pts in enumerate(frames):
        for (x, y) in pts:
            if 0 <= x < w and 0 <= y < h:
                out[y][k * w + x] = 0
    return w * len(frames), h, out


# Pipes run two pixels wide through the cells: horizontal ones at rows 3-4, vertical ones at
# columns 3-4 of their cell.
def hpipe(x0, x1):
    return rect(x0, 3, x1, 5)


def vpipe(y0, y1, x=3):
    return rect(x, y0, x + 2, y1)


def pipe_tiles():
    tiles = {}
    tiles["pipe_vbar"] = plain(8, 8, [vpipe(0, 8)])
    tiles["pipe_slash"] = plain(8, 32, [vpipe(0, 32) | rect(1, 10, 7, 11) | rect(1, 21, 7, 22)])
    tiles["pipe_tilde"] = plain(8, 8, [hpipe(0, 8)])
    tiles["pipe_back"] = plain(16, 8, [hpipe(0, 16)])
    tiles["pipe_equals"] = plain(16, 8, [rect(0, 1, 16, 3) | rect(0, 5, 16, 7)])
    tiles["pipe_under"] = plain(16, 8, [rect(0, 6, 16, 8)])
    tiles["pipe_tee"] = plain(16, 8, [
        vpipe(0, 8) | rect(3, 3, 16, 5),  # r
        vpipe(0, 8) | rect(0, 3, 5, 5),   # l
        hpipe(0, 16) | vpipe(0, 5),       # u
        hpipe(0, 16) | vpipe(3, 8),       # d
    ])
    tiles["pipe_corner"] = plain(16, 8, [vpipe(3, 8) | rect(3, 3, 16, 5), vpipe(3, 8) | rect(0, 3, 5, 5)])
    tiles["pipe_elbow"] = plain(16, 8, [vpipe(0, 5) | rect(3, 3, 16, 5), vpipe(0, 5) | rect(0, 3, 5, 5)])
    tiles["pipe_cross"] = plain(16, 8, [hpipe(0, 16) | vpipe(0, 8)])
    tiles["pipe_end"] = plain(16, 8, [hpipe(0, 8) | rect(8, 1, 10, 7)])
    return tiles


def valve():
    s = Shape(32, 24, 2)
    s.lines |= vpipe(0, 24, 11)
    body = disc(12, 12, 8)
    s.inside |= body
    s.lines |= ring(12, 12, 8) - vpipe(0, 24, 11)
    s.lines |= vpipe(0, 4, 11) | vpipe(20, 24, 11)
    s.inside -= vpipe(4, 20, 11)
    s.marks[0] |= rect(6, 11, 19, 13) | vpipe(4, 20, 11) - rect(6, 11, 19, 13)
    s.marks[0] -= vpipe(4, 10, 11) | vpipe(14, 20, 11)
    s.marks[1] |= vpipe(4, 20, 11)
    return s


def valve_flat():
    s = Shape(32, 24, 2)
    s.inside |= disc(16, 12, 8)
    s.lines |= ring(16, 12, 8) | rect(0, 11, 8, 13) | rect(24, 11, 32, 13)
    s.marks[0] |= rect(15, 5, 17, 19)
    s.marks[1] |= rect(9, 11, 23, 13)
    return s


def three_way():
    s = Shape(32, 40, 2)
    s.inside |= disc(12, 20, 9)
    s.lines |= ring(12, 20, 9) | vpipe(0, 11, 11) | vpipe(29, 40, 11) | rect(21, 19, 32, 21)
    s.marks[0] |= vpipe(11, 29, 11)
    s.marks[1] |= vpipe(11, 21, 11) | rect(11, 19, 21, 21)
    return s


def servo_valve():
    s = Shape(32, 24, 3)
    s.inside |= rect(4, 3, 28, 21)
    s.lines |= outline(3, 2, 29, 22) | rect(0, 11, 3, 13)
    s.marks[0] |= rect(10, 11, 22, 13)
    s.marks[1] |= arrow(15, 6, 18, True)
    s.marks[2] |= arrow(15, 6, 18, False)
    return s


def servo_pump():
    s = Shape(80, 40, 3)
    s.inside |= rect(10, 6, 70, 34)
    s.lines |= outline(9, 5, 71, 35, 2) | rect(0, 19, 9, 21) | rect(71, 19, 80, 21)
    s.lines |= rect(20, 6, 22, 34)
    s.marks[0] |= rect(34, 16, 58, 18) | rect(34, 22, 58, 24)
    s.marks[1] |= arrow(45, 10, 30, True)
    s.marks[2] |= arrow(45, 10, 30, False)
    return s


def chamber():
    s = Shape(32, 32, 3)
    s.inside |= rect(13, 2, 19, 14) | disc(16, 22, 8)
    s.lines |= outline(12, 0, 20, 15) | ring(16, 22, 9)
    s.lines -= rect(13, 14, 19, 15)
    s.marks[1] |= rect(12, 19, 20, 27)
    s.marks[2] |= line(11, 17, 20, 26) | line(20, 17, 11, 26)
    return s


def lamp(w, h, states):
    s = Shape(w, h, states)
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 6
    s.inside |= disc(cx, cy, r)
    s.lines |= ring(cx, cy, r + 1) | rect(0, int(cy) - 1, int(cx - r), int(cy) + 1)
    for k in range(1, states):
        rays = set()
        for (dx, dy) in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            rays |= line(int(cx + dx * (r + 2)), int(cy + dy * (r + 2)), int(cx + dx * (r + 4)), int(cy + dy * (r + 4)), 1)
        s.marks[k] |= rays
        if states > 2:
            # The frame's number as dots under the lamp.
            for i in range(k):
                s.marks[k] |= rect(int(cx) - 6 + 5 * i, h - 3, int(cx) - 4 + 5 * i, h - 1)
    return s


def gauge():
    s = Shape(48, 32, 4)
    s.inside |= disc(24, 16, 11)
    s.lines |= ring(24, 16, 12) | rect(0, 15, 12, 17) | rect(36, 15, 48, 17)
    ends = [(16, 22), (24, 8), (32, 22), (24, 8)]
    for k, (x, y) in enumerate(ends):
        s.marks[k] |= line(23, 15, x, y, 2)
    s.marks[3] |= line(17, 9, 31, 23, 1) | line(31, 9, 17, 23, 1)
    return s


def vessel():
    s = Shape(48, 96, 3)
    s.inside |= rect(12, 8, 36, 88)
    s.lines |= outline(10, 6, 38, 90, 2) | vpipe(0, 6, 23)
    levels = [80, 48, 14]
    for k, y in enumerate(levels):
        s.marks[k] |= rect(4, y, 10, y + 2) | rect(38, y, 44, y + 2)
    return s


def triangle(cx, top, bottom, half):
    """A triangle pointing up: apex at (cx, top), base from cx - half to cx + half at bottom."""
    pts = set()
    for y in range(top, bottom):
        reach = half * (y - top + 1) / (bottom - top)
        pts |= {(x, y) for x in range(int(cx - reach), int(cx + reach + 0.999))}
    return pts


def meter_lamps():
    """The outgas meter's lamps, one frame each, off and on: round for the three lamps below the
    limit, a triangle for the one around it, a square for the one above it. A lit lamp is solid
    with short rays; a dark one is only its outline."""
    w = h = 20
    # Rays on the diagonals, mirrored about the frame's centre at 10.
    rays = set()
    for x0, x1 in ((3, 1), (16, 18)):
        for y0, y1 in ((3, 1), (16, 18)):
            rays |= line(x0, y0, x1, y1, 1)
    shapes = {
        "green": (disc(10, 10, 6), ring(10, 10, 6)),
        "amber": (triangle(10, 4, 16, 7), triangle(10, 4, 16, 7) - triangle(10, 7, 15, 4)),
        "red": (rect(4, 4, 16, 16), outline(4, 4, 16, 16)),
    }
    lamps = {}
    for name, (solid, hollow) in shapes.items():
        lamps["lamp_" + name + "_on"] = plain(w, h, [solid | rays])
        lamps["lamp_" + name + "_off"] = plain(w, h, [hollow])
    return lamps


def fixed(w, h, build):
    s = Shape(w, h, 1)
    build(s)
    return s


def trap(s):
    s.inside |= rect(8, 8, 24, 44)
    s.lines |= outline(7, 7, 25, 45) | vpipe(0, 7, 11) | rect(18, 0, 20, 7)
    s.lines |= vpipe(7, 36, 11)


def vacuum_pump(s):
    s.inside |= disc(36, 20, 14)
    s.lines |= ring(36, 20, 15) | rect(0, 3, 36, 5) | vpipe(3, 6, 35) | rect(20, 36, 52, 38)
    s.lines |= line(26, 20, 46, 20) | line(36, 10, 36, 30)


def reservoir(s):
    s.inside |= rect(6, 10, 42, 66)
    s.lines |= outline(4, 8, 44, 68, 2) | vpipe(0, 8, 23)
    s.lines |= rect(6, 40, 42, 41)


def main():
    os.makedirs(OUT, exist_ok=True)
    files = dict(pipe_tiles())
    files["valve"] = strip(valve(), True)
    files["valve_flat"] = strip(valve_flat(), True)
    files["three_way_valve"] = strip(three_way(), True)
    files["servo_valve"] = strip(servo_valve(), True)
    files["servo_pump"] = strip(servo_pump(), True)
    files["chamber"] = strip(chamber(), False)
    files["indicator_r"] = strip(lamp(48, 32, 2), False)
    files["indicator_g"] = strip(gauge(), False)
    files["indicator_p"] = strip(lamp(32, 32, 2), False)
    files["indicator_n"] = strip(vessel(), False)
    files["symbol_b"] = strip(fixed(32, 48, trap), False)
    files["symbol_a"] = strip(fixed(72, 40, vacuum_pump), False)
    files["symbol_y"] = strip(fixed(48, 72, reservoir), False)
    files["symbol_x"] = strip(fixed(48, 72, reservoir), False)
    files["symbol_v"] = plain(40, 16, [hpipe(0, 20) | line(20, 0, 39, 14, 2) | line(20, 14, 39, 0, 2)])
    files["symbol_q"] = plain(32, 16, [outline(2, 2, 30, 14) | rect(8, 7, 24, 9)])
    files.update(meter_lamps())
    for name, (w, h, rows) in files.items():
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png_mono(w, h, rows))
    # The cursor over operable symbols: a black cross hair in a square, transparent elsewhere.
    ink = outline(4, 4, 28, 28, 2) | rect(15, 0, 17, 32) | rect(0, 15, 32, 17)
    with open(os.path.join(OUT, "valve_cursor.png"), "wb") as f:
        f.write(png_rgba(32, 32, [[(0, 0, 0, 255) if (x, y) in ink else (0, 0, 0, 0) for x in range(32)]
                                  for y in range(32)]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
