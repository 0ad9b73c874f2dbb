#!/usr/bin/env python3
"""Draws the program's icons (32 x 32 PNG files in res/images/) from simple shapes.

Run once after changing a shape; the PNG files are committed, so the build needs no Python.
"""
import os
import sys

from pngwrite import png_rgba

SIZE = 32


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(SIZE, y1)):
        for x in range(max(0, x0), min(SIZE, x1)):
            img[y][x] = colour


def frame(img, x0, y0, x1, y1, colour):
    rect(img, x0, y0, x1, y0 + 1, colour)
    rect(img, x0, y1 - 1, x1, y1, colour)
    rect(img, x0, y0, x0 + 1, y1, colour)
    rect(img, x1 - 1, y0, x1, y1, colour)


def disc(img, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                img[y][x] = colour


BLACK = (30, 30, 30, 255)
WHITE = (255, 255, 255, 255)
PAPER = (250, 250, 240, 255)
MERCURY = (150, 160, 175, 255)


def document(accent):
    img = canvas()
    rect(img, 6, 2, 26, 30, PAPER)
    frame(img, 6, 2, 26, 30, BLACK)
    rect(img, 9, 6, 23, 10, accent)
    for y in (13, 17, 21, 25):
        rect(img, 9, y, 23, y + 1, (120, 120, 120, 255))
    return img


def penetrometer(accent):
    img = canvas()
    rect(img, 13, 2, 19, 22, (220, 235, 245, 255))
    frame(img, 13, 2, 19, 22, BLACK)
    disc(img, 16, 25, 6, accent)
    rect(img, 14, 8, 18, 22, MERCURY)
    return img


def arrow(accent, pointing):
    img = canvas()
    disc(img, 16, 16, 14, accent)
    for i in range(8):
        if pointing == "right":
            rect(img, 10 + i, 8 + i, 11 + i, 24 - i, WHITE)
        elif pointing == "left":
            rect(img, 21 - i, 8 + i, 22 - i, 24 - i, WHITE)
        else:
            rect(img, 10, 10, 22, 22, WHITE)
    return img


def gauge(accent):
    img = canvas()
    disc(img, 16, 16, 14, BLACK)
    disc(img, 16, 16, 12, WHITE)
    for i in range(9):
        rect(img, 16 + i, 16 - i, 18 + i, 18 - i, accent)
    disc(img, 16, 16, 2, BLACK)
    return img


def analysis(accent):
    """A penetrometer beside a rising intrusion curve."""
    img = canvas()
    rect(img, 3, 4, 9, 22, (220, 235, 245, 255))
    frame(img, 3, 4, 9, 22, BLACK)
    rect(img, 4, 10, 8, 22, MERCURY)
    disc(img, 6, 25, 5, accent)
    rect(img, 12, 4, 13, 29, BLACK)
    rect(img, 12, 28, 30, 29, BLACK)
    for x in range(14, 30):
        t = (x - 14) / 15.0
        y = int(round(26 - 20 * t * t * (3 - 2 * t)))
        rect(img, x, y, x + 1, y + 2, accent)
    return img


def calibration(accent):
    """A dial with its scale marks and a pointer at the top mark."""
    img = canvas()
    disc(img, 16, 16, 14, BLACK)
    disc(img, 16, 16, 12, WHITE)
    for x0, y0 in ((6, 15), (8, 8), (15, 5), (22, 8), (24, 15)):
        rect(img, x0, y0, x0 + 3, y0 + 3, BLACK)
    rect(img, 15, 8, 18, 17, accent)
    disc(img, 16, 17, 3, accent)
    rect(img, 9, 22, 24, 25, accent)
    return img


def numbered(accent, count):
    img = penetrometer(accent)
    for i in range(count):
        rect(img, 2, 3 + 4 * i, 6, 6 + 4 * i, BLACK)
    return img


ICONS = {
    "app.png": gauge((200, 40, 40, 255)),
    "document.png": document((90, 90, 90, 255)),
    "document_sample.png": document((40, 110, 200, 255)),
    "document_method.png": document((40, 160, 70, 255)),
    "document_report.png": document((200, 140, 30, 255)),
    "document_script.png": document((150, 60, 170, 255)),
    "action_start.png": arrow((40, 150, 60, 255), "right"),
    "action_back.png": arrow((60, 100, 190, 255), "left"),
    "action_stop.png": arrow((190, 50, 40, 255), "stop"),
    "controller.png": gauge((40, 110, 200, 255)),
    "analysis.png": analysis((200, 40, 40, 255)),
    "calibration.png": calibration((40, 150, 60, 255)),
}
for port in range(1, 7):
    ICONS["sample_%d.png" % port] = numbered((40, 110, 200, 255), port)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "res", "images")
    os.makedirs(target, exist_ok=True)
    for name, img in ICONS.items():
        with open(os.path.join(target, name), "wb") as out:
            out.write(png_rgba(SIZE, SIZE, img))


if __name__ == "__main__":
    main()
