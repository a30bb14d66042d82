#!/usr/bin/env python3
"""Draws the in-game screen's small icons (standing and crouching figures)
as 128x128 PNGs beside this script. Deterministic; run it again after a
change: python3 assets/ui/make-icons.py"""
import os
import struct
import zlib

SIZE = 128
HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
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
