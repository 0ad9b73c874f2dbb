#!/usr/bin/env python3
"""Draws the program's own mouse cursors (RGBA PNG files in res/images/), which the resource module
lists as CURSOR resources; a cursor's hot spot is the picture's centre.

- splitter_cursor.png: the size cursor over the splitter between the two result frames of a
  service test's page: a double arrow up and down through two bars, black with a white rim so that
  it shows on the white frames as on the grey page.

Run once after changing a shape; the PNG files are committed, so the build needs no Python.
"""
import os
import sys

from pngwrite import png_rgba

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res", "images")
SIZE = 32


def rect(x0, y0, x1, y1):
    return {(x, y) for y in range(y0, y1) for x in range(x0, x1)}


def arrow_head(tip_y, step):
    """A filled head pointing up (step 1) or down (step -1) from its tip, 6 rows deep."""
    pts = set()
    for row in range(6):
        y = tip_y + step * row
        pts |= {(x, y) for x in range(15 - row, 17 + row)}
    return pts


def splitter():
    ink = rect(15, 4, 17, 28)                        # the shaft
    ink |= arrow_head(2, 1) | arrow_head(29, -1)     # the two heads
    ink |= rect(6, 13, 26, 15) | rect(6, 17, 26, 19)  # the two bars of the splitter
    rim = set()
    for (x, y) in ink:
        rim |= {(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
    rim -= ink
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if (x, y) in ink:
                row.append((0, 0, 0, 255))
            elif (x, y) in rim:
                row.append((255, 255, 255, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def main():
    with open(os.path.join(OUT, "splitter_cursor.png"), "wb") as f:
        f.write(png_rgba(SIZE, SIZE, splitter()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
