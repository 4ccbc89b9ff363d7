#!/usr/bin/env python3
"""Draws the pointer pictures of the keyboard-and-mouse play into assets/textures: the arrow the
pointer shows in menus and puzzle views (its tip, the hot spot, in the top-left corner) and the
crosshair at the screen centre in first person. White shapes with a dark rim, antialiased, so the
prefabs can tint them.

Usage: make_pointer_images.py"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TEXTURES = os.path.join(HERE, "..", "..", "assets", "textures")
SAMPLES = 4

# The arrow in pixels of a 32 x 32 picture, y down, tip at the top-left corner.
ARROW = [(1, 1), (1, 24), (6.5, 19), (10.5, 28), (14.6, 26.3), (10.7, 17.8), (18, 17.8)]
RIM = 1.25


def write_png(path, width, height, rgba):
    rows = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def inside(poly, x, y):
    hit = False
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def edge_distance(poly, x, y):
    best = math.inf
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - x0 - t * dx, y - y0 - t * dy))
    return best


def render(size, shade):
    """shade(x, y) gives (white, dark) coverage of a sample point; the pixel averages its samples."""
    out = []
    for py in range(size):
        for px in range(size):
            white = dark = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    w, d = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    white += w
                    dark += d
            n = SAMPLES * SAMPLES
            a = (white + dark) / n
            grey = 255 * white / (white + dark) if white + dark else 0
            out += [round(grey), round(grey), round(grey), round(255 * a)]
    return out


def arrow(x, y):
    if inside(ARROW, x, y):
        return (0, 1) if edge_distance(ARROW, x, y) < RIM else (1, 0)
    return (0, 1) if edge_distance(ARROW, x, y) < 0.6 else (0, 0)


def crosshair(x, y):
    r = math.hypot(x - 8, y - 8)
    if r < 2.4:
        return (1, 0)
    return (0, 1) if r < 3.8 else (0, 0)


def main():
    os.makedirs(TEXTURES, exist_ok=True)
    write_png(os.path.join(TEXTURES, "pointer_arrow.png"), 32, 32, render(32, arrow))
    write_png(os.path.join(TEXTURES, "crosshair.png"), 16, 16, render(16, crosshair))


if __name__ == "__main__":
    main()
