#!/usr/bin/env python3
"""Draws the in-game screen's pictures as PNGs beside this script.

The buttons' icons, their worn plates, the movement pad's ring and knob are
drawn as SVG here and rendered by rsvg-convert (Debian's librsvg2-bin):
pale bone-coloured ink, rubbed thin in places and flecked by grit, with a
soft dark halo so an icon reads over a lamp-lit wall as well as in the dark;
the plates are dark glass behind a scratched pale rim. Every picture is drawn
at the size it covers on a 2400 x 1080 screen (the canvas is laid out for
1920 x 1080, scaled about 1.12 there), so it is sharp on phones and no more
than halved at 1280 x 720.

The aiming dot and the red flash's vignette are written pixel by pixel.

Deterministic (fixed noise seeds); run it again after a change:
    python3 assets/ui/make-icons.py
"""
import math
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

INK = "#ebe4d2"      # old bone
SHADE = "#0a0807"    # the dark behind, for bright rooms

# ---------------------------------------------------------------- SVG pieces


def wear_filter(fid, seed, halo=2.2, blot=0.55, grit=0.45):
    """Ink rubbed thin in blotches and pitted by grit, over a soft dark halo.
    `blot`: how much of the ink the blotches take away at most; `grit`: how
    dense the pits are (0 none). Coordinates are the icon's own 100 units, so
    the wear scales with the picture."""
    return f"""
  <filter id="{fid}" x="-10%" y="-10%" width="120%" height="120%" color-interpolation-filters="sRGB">
    <feTurbulence type="fractalNoise" baseFrequency="0.035" numOctaves="3" seed="{seed}" result="blotNoise"/>
    <feColorMatrix in="blotNoise" type="matrix" result="blotMask"
      values="0 0 0 0 1  0 0 0 0 1  0 0 0 0 1  {blot * 3.2:.3f} 0 0 0 {1 - blot * 1.9:.3f}"/>
    <feTurbulence type="fractalNoise" baseFrequency="0.55" numOctaves="2" seed="{seed + 7}" result="gritNoise"/>
    <feColorMatrix in="gritNoise" type="matrix" result="gritMask"
      values="0 0 0 0 1  0 0 0 0 1  0 0 0 0 1  {-9 * grit:.3f} 0 0 0 {1 + 5.6 * grit:.3f}"/>
    <feComposite in="blotMask" in2="gritMask" operator="arithmetic" k1="1" result="wearMask"/>
    <feComposite in="SourceGraphic" in2="wearMask" operator="in" result="worn"/>
    <feMorphology in="SourceAlpha" operator="dilate" radius="{halo * 0.6:.2f}" result="fat"/>
    <feGaussianBlur in="fat" stdDeviation="{halo:.2f}" result="soft"/>
    <feFlood flood-color="{SHADE}" flood-opacity="0.55"/>
    <feComposite in2="soft" operator="in" result="halo"/>
    <feMerge><feMergeNode in="halo"/><feMergeNode in="worn"/></feMerge>
  </filter>"""


def svg(body, w=100, h=100, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}" width="{w}" height="{h}">'
            f"<defs>{defs}</defs>{body}</svg>")


def icon(shapes, seed, stroke=8.0):
    """An icon: `shapes` are SVG elements drawn in ink (strokes take `stroke`
    width with round ends), worn as one picture."""
    body = (f'<g filter="url(#w)" fill="{INK}" stroke="{INK}" stroke-width="{stroke}" '
            f'stroke-linecap="round" stroke-linejoin="round">{shapes}</g>')
    return svg(body, defs=wear_filter("w", seed))


def line(*pts):
    d = " ".join(f"{x},{y}" for x, y in pts)
    return f'<polyline points="{d}" fill="none"/>'


def disc(cx, cy, r):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" stroke="none"/>'


def capsules(shapes, scale):
    """The figures' circles (cx, cy, r) and capsules (x0, y0, x1, y1, r)."""
    out = []
    for s in shapes:
        s = [v * scale for v in s]
        if len(s) == 3:
            out.append(disc(*s))
        else:
            out.append(f'<line x1="{s[0]:.2f}" y1="{s[1]:.2f}" x2="{s[2]:.2f}" y2="{s[3]:.2f}" '
                       f'stroke-width="{2 * s[4]:.2f}"/>')
    return "".join(out)


# The standing and crouching figures (in a 128 square, y down).
STAND = [(64, 18, 11), (64, 34, 64, 74, 9), (64, 40, 44, 64, 6), (64, 40, 84, 64, 6),
         (60, 74, 52, 114, 7), (68, 74, 76, 114, 7)]
CROUCH = [(70, 44, 11), (66, 58, 56, 86, 9), (62, 64, 84, 80, 6), (56, 86, 82, 96, 7),
          (82, 96, 80, 116, 7), (56, 86, 50, 112, 7), (50, 112, 66, 116, 6)]
RUN = [(62, 17, 10), (58, 31, 48, 58, 8), (57, 35, 72, 47, 5), (72, 47, 80, 38, 5),
       (57, 35, 42, 42, 5), (42, 42, 34, 34, 5), (48, 58, 64, 70, 6), (64, 70, 62, 88, 6),
       (48, 58, 38, 73, 6), (38, 73, 22, 75, 6)]

HAND = (  # an open hand, palm on: four fingers, the thumb, the palm and the wrist
    line((39, 50), (39, 21)) + line((50, 47), (50, 15)) + line((61, 48), (61, 19)) + line((71, 54), (71, 30))
    + line((33, 64), (21, 47))
    + '<rect x="31" y="44" width="46" height="38" rx="15" stroke="none"/>'
    + '<rect x="40" y="74" width="29" height="16" rx="4" stroke="none"/>')

ICONS = {
    # the interact button: use, open, take, pull, press
    "use": HAND,
    # let the carried thing fall: an arrow down onto the floor
    "drop": line((50, 14), (50, 64)) + line((31, 46), (50, 66), (69, 46)) + line((22, 84), (78, 84)),
    # throw the carried thing: a ball flung along an arc
    "throw": '<path d="M24 78 Q 32 32 78 26" fill="none"/>' + line((62, 16), (79, 26), (66, 41))
    + disc(20, 82, 8) + line((10, 50), (18, 50)) + line((12, 64), (20, 62)),
    "jump": line((28, 50), (50, 28), (72, 50)) + line((28, 70), (50, 48), (72, 70)) + line((24, 88), (76, 88)),
    "run": capsules(RUN, 1.0) + line((8, 40), (24, 40)) + line((12, 54), (26, 54)) + line((6, 68), (20, 68)),
    "stand": capsules(STAND, 100 / 128),
    "crouch": capsules(CROUCH, 100 / 128),
    "pause": '<rect x="31" y="24" width="13" height="52" rx="3" stroke="none"/>'
    + '<rect x="56" y="24" width="13" height="52" rx="3" stroke="none"/>',
    # out of the bear suit: the bear's head struck through
    "suit": '<path fill-rule="evenodd" stroke="none" d="'
    "M50 26 a30 30 0 1 1 -0.01 0 Z "                       # the head
    "M38 50 a5 5 0 1 0 0.01 0 Z M62 50 a5 5 0 1 0 0.01 0 Z "  # the eyes, holes
    "M44 66 a6 4.5 0 1 0 12 0 a6 4.5 0 1 0 -12 0 Z\"/>"  # the snout, a hole
    + disc(27, 27, 11) + disc(73, 27, 11)
    + f'<line x1="14" y1="88" x2="86" y2="12" stroke="{SHADE}" stroke-width="15"/>'
    + '<line x1="14" y1="88" x2="86" y2="12" stroke-width="7"/>',
    # the sandbox: a toy block
    "mod": line((50, 14), (84, 32), (84, 68), (50, 86), (16, 68), (16, 32), (50, 14))
    + line((16, 32), (50, 50), (84, 32)) + line((50, 50), (50, 86)),
    "close": line((26, 26), (74, 74)) + line((74, 26), (26, 74)),
    "resume": '<path d="M34 20 L78 50 L34 80 Z" stroke-width="6"/>',
    "menu": line((22, 28), (78, 28)) + line((22, 50), (78, 50)) + line((22, 72), (78, 72)),
}

# Icons drawn after the set above, each with its own noise seed, so adding one
# leaves the others' wear as it was.
LATER_ICONS = {
    # the options: three sliders, each with its knob at another place
    "options": line((18, 28), (82, 28)) + line((18, 50), (82, 50)) + line((18, 72), (82, 72))
    + disc(36, 28, 9) + disc(64, 50, 9) + disc(44, 72, 9),
}
LATER_SEEDS = {"options": 401}

# Sizes (pixels) of each picture: the canvas units it covers times 1.12.
ICON_SIZE = 192


def plate(w, h, rx, seed):
    """A button's plate: dark glass behind a scratched pale rim."""
    rim = 2.6 * h / 100
    body = (f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="{rx}" fill="{SHADE}" fill-opacity="0.40"/>'
            f'<g filter="url(#w)" fill="none" stroke="{INK}">'
            f'<rect x="4.5" y="4.5" width="{w - 9}" height="{h - 9}" rx="{rx - 1.5}" stroke-width="{rim:.2f}" '
            f'stroke-opacity="0.8"/>'
            f'<rect x="{4.5 + 3 * rim:.2f}" y="{4.5 + 3 * rim:.2f}" width="{w - 9 - 6 * rim:.2f}" '
            f'height="{h - 9 - 6 * rim:.2f}" rx="{max(1.0, rx - 1.5 - 3 * rim):.2f}" stroke-width="{rim * 0.35:.2f}" '
            f'stroke-opacity="0.35"/>'
            f"{scratches(w, h, seed)}</g>")
    return svg(body, w, h, wear_filter("w", seed, halo=1.2, blot=0.45, grit=0.35))


def scratches(w, h, seed, opacity=0.3):
    """A few faint straight scratches across a plate, the same every run."""
    out = []
    s = seed
    for _ in range(4):
        s = (s * 1103515245 + 12345) % 2 ** 31
        x = 12 + (s % 1000) / 1000 * (w - 24)
        s = (s * 1103515245 + 12345) % 2 ** 31
        y = 12 + (s % 1000) / 1000 * (h - 24)
        s = (s * 1103515245 + 12345) % 2 ** 31
        a = (s % 1000) / 1000 * math.pi
        r = 0.12 * min(w, h) + (s % 97) / 97 * 0.1 * min(w, h)
        out.append(f'<line x1="{x - r * math.cos(a):.1f}" y1="{y - r * math.sin(a):.1f}" '
                   f'x2="{x + r * math.cos(a):.1f}" y2="{y + r * math.sin(a):.1f}" '
                   f'stroke-width="0.5" stroke-opacity="{opacity}"/>')
    return "".join(out)


def stick_ring():
    """The movement pad: a dark well inside a worn ring, notched at the four
    ways it walks."""
    notches = "".join(
        f'<path d="M50 {7.5} l-4.5 6 h9 Z" transform="rotate({a} 50 50)" stroke="none" fill-opacity="0.7"/>'
        for a in (0, 90, 180, 270))
    body = (f'<circle cx="50" cy="50" r="47.5" fill="{SHADE}" fill-opacity="0.30"/>'
            f'<g filter="url(#w)" fill="{INK}" stroke="{INK}">'
            f'<circle cx="50" cy="50" r="46" fill="none" stroke-width="2.2" stroke-opacity="0.8"/>'
            f'<circle cx="50" cy="50" r="30" fill="none" stroke-width="0.6" stroke-opacity="0.3" '
            f'stroke-dasharray="2 3"/>'
            f"{notches}{scratches(100, 100, 31, 0.16)}</g>")
    return svg(body, defs=wear_filter("w", 29, halo=1.0, blot=0.4, grit=0.3))


def stick_knob():
    """The thumb's knob: a pale worn cap, lighter at its crown."""
    defs = wear_filter("w", 43, halo=1.6, blot=0.35, grit=0.4) + (
        '<radialGradient id="cap" cx="0.42" cy="0.38" r="0.62">'
        f'<stop offset="0" stop-color="{INK}" stop-opacity="0.72"/>'
        f'<stop offset="0.75" stop-color="{INK}" stop-opacity="0.48"/>'
        f'<stop offset="1" stop-color="#b8ae98" stop-opacity="0.55"/></radialGradient>')
    body = (f'<g filter="url(#w)"><circle cx="50" cy="50" r="40" fill="url(#cap)" stroke="{SHADE}" '
            f'stroke-width="2.5" stroke-opacity="0.45"/>'
            f'<circle cx="50" cy="50" r="28" fill="none" stroke="{SHADE}" stroke-width="1" stroke-opacity="0.18"/>'
            f"</g>")
    return svg(body, defs=defs)


# ------------------------------------------------------------ render to PNG


def render(tmp, name, text, w, h):
    src = os.path.join(tmp, name + ".svg")
    with open(src, "w") as f:
        f.write(text)
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", os.path.join(HERE, name + ".png"), src],
                   check=True)


def render_all():
    if not shutil.which("rsvg-convert"):
        raise SystemExit("make-icons.py: rsvg-convert not found (apt-get install librsvg2-bin)")
    with tempfile.TemporaryDirectory() as tmp:
        for i, (name, shapes) in enumerate(sorted(ICONS.items())):
            render(tmp, name, icon(shapes, 11 + 13 * i), ICON_SIZE, ICON_SIZE)
        for name, shapes in LATER_ICONS.items():
            render(tmp, name, icon(shapes, LATER_SEEDS[name]), ICON_SIZE, ICON_SIZE)
        render(tmp, "plate", plate(100, 100, 24, 5), 224, 224)          # 190-unit buttons
        render(tmp, "plate-wide", plate(350, 100, 20, 17), 480, 136)   # 420 x 120 and narrower
        render(tmp, "stick-ring", stick_ring(), 384, 384)             # the 340-unit pad
        render(tmp, "stick-knob", stick_knob(), 160, 160)             # its 140-unit knob


# ------------------------------------------------- pixel-by-pixel pictures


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


if __name__ == "__main__":
    render_all()
    png(os.path.join(HERE, "dot.png"), dot())
    png(os.path.join(HERE, "blood.png"), vignette())
