#!/usr/bin/env python3
"""Draws the in-game screen's pictures as PNGs beside this script: the small
icons (standing and crouching figures, 128x128), the aiming dot (64x64) and
the red flash's vignette (256x256). Deterministic; run it again after a
change: python3 assets/ui/make-icons.py"""
import math
import os
import struct
import zlib

SIZE = 128
HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, pixels):
    height, width = len(pixels), len(pixels[0]) // 4
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def figure(shapes):
    """shapes: circles (cx, cy, r) and capsules (x0, y0, x1, y1, r), y down."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            a = 0.0
            for s in shapes:
                if len(s) == 3:
                    d = ((x - s[0]) ** 2 + (y - s[1]) ** 2) ** 0.5 - s[2]
                else:
                    x0, y0, x1, y1, r = s
                    vx, vy = x1 - x0, y1 - y0
                    t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy)))
                    d = ((x - x0 - t * vx) ** 2 + (y - y0 - t * vy) ** 2) ** 0.5 - r
                a = max(a, max(0.0, min(1.0, 0.5 - d)))
            row += [240, 236, 225, int(a * 255 + 0.5)]
        rows.append(row)
    return rows


stand = [(64, 18, 11), (64, 34, 64, 74, 9), (64, 40, 44, 64, 6), (64, 40, 84, 64, 6),
         (60, 74, 52, 114, 7), (68, 74, 76, 114, 7)]
crouch = [(70, 44, 11), (66, 58, 56, 86, 9), (62, 64, 84, 80, 6), (56, 86, 82, 96, 7),
          (82, 96, 80, 116, 7), (56, 86, 50, 112, 7), (50, 112, 66, 116, 6)]

png(os.path.join(HERE, "stand.png"), figure(stand))
png(os.path.join(HERE, "crouch.png"), figure(crouch))


def dot(size=64):
    """A white disc in a dark ring, so it shows on light and dark walls alike."""
    rows = []
    c = (size - 1) / 2
    for y in range(size):
        row = []
        for x in range(size):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            ring = max(0.0, min(1.0, size * 0.5 - 1 - d))        # the whole disc, ring included
            core = max(0.0, min(1.0, size * 0.5 - 1 - size * 0.14 - d))  # the white inside
            v = int(core * 255 + 0.5)
            row += [v, v, v, int(max(ring * 0.85, core) * 255 + 0.5)]
        rows.append(row)
    return rows


def vignette(size=256):
    """White with an alpha that is thinnest in the middle and full at the
    edges, a little uneven, for the red flash (the image tints it red)."""
    rows = []
    c = (size - 1) / 2
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x - c) / c, (y - c) / c
            r = (u * u + v * v) ** 0.5 / 2 ** 0.5
            a = math.atan2(v, u)
            r *= 1.0 + 0.06 * math.sin(5 * a) + 0.04 * math.sin(11 * a + 1.3)
            t = max(0.0, min(1.0, (r - 0.2) / 0.55))
            alpha = 0.42 + 0.58 * t * t * (3 - 2 * t)
            row += [255, 255, 255, int(alpha * 255 + 0.5)]
        rows.append(row)
    return rows


png(os.path.join(HERE, "dot.png"), dot())
png(os.path.join(HERE, "blood.png"), vignette())
