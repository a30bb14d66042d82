"""The modular house kit: walls with door and window openings, floors,
ceilings, stairs with banisters, skirting and window frames.

Run headless:  blender -b --python assets/models/house.py [-- NAME ...]

The grid: 1 m across, 3 m from floor to ceiling, walls 0.2 m thick (as the
scenes' wall boxes). Wall pieces stand on their base centre, centred on the
wall's middle plane: the wallpapered face is +z (z = 0.1), the plastered back
-z; the stone pieces are stone on both faces. Neighbouring pieces placed at
whole metres continue the same texture. Floors have their origin on the
walking surface, ceilings on their underside; fittings (skirting, window
frames, banisters) are placed at the same transform as the piece they fit.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the assets
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zkit as K  # noqa: E402
from zkit import Part, node, pal  # noqa: E402

OUT = os.path.join(K.HERE, "house")
H = 3.0      # storey height
T = 0.2      # wall thickness
DOOR = (1.1, 2.2)          # opening of a door piece: fits furniture/HingedDoor's frame
WINDOW = (1.0, 1.2, 0.9)   # opening of a window piece: width, height, sill height


def faces(front, back=None):
    back = back or front
    return {"+z": pal(front), "-z": pal(back)}


def wall_boxes(p, width, holes, front="wallpaper", back="plaster", edge="plaster"):
    """A wall `width` wide with rectangular holes [(x0, x1, y0, y1)], made of
    boxes textured from the wall's own coordinates."""
    sides = faces(front, back)
    xs = sorted({-width / 2, width / 2} | {h[0] for h in holes} | {h[1] for h in holes})
    for x0, x1 in zip(xs, xs[1:]):
        cx = (x0 + x1) / 2
        cuts = sorted((h[2], h[3]) for h in holes if h[0] <= cx <= h[1])
        y = 0.0
        for y0, y1 in cuts + [(H, H)]:
            if y0 > y + 1e-6:
                p.box((x1 - x0, y0 - y, T), (cx, (y + y0) / 2, 0), pal(edge), sides=sides, uv_world=True, bevel=0)
            y = y1


def wall(name, width, holes=(), stone=False):
    root = node(name)
    p = Part()
    if stone:
        wall_boxes(p, width, holes, "stone", "stone", "stone")
    else:
        wall_boxes(p, width, holes)
    p.make(name + "Mesh", parent=root)
    return root


def pillar():
    """Pillar: a 0.2 x 3 x 0.2 post that fills the corner where two walls meet."""
    root = node("Pillar")
    p = Part()
    p.box((T, H, T), (0, H / 2, 0), pal("plaster"), sides={"+z": pal("wallpaper"), "+x": pal("wallpaper")},
          uv_world=True, bevel=0)
    p.make("PillarMesh", parent=root)
    return root


def floor(name, size, mat, thick=0.05):
    root = node(name)
    p = Part()
    p.box((size, thick, size), (0, -thick / 2, 0), pal(mat), uv_world=True, bevel=0)
    p.make(name + "Mesh", parent=root)
    return root


def ceiling(name, size):
    """Ceiling: plaster facing down, underside at the origin, 0.05 thick."""
    root = node(name)
    p = Part()
    p.box((size, 0.05, size), (0, 0.025, 0), pal("plaster"), uv_world=True, bevel=0)
    p.make(name + "Mesh", parent=root)
    return root


def cornice(name, length):
    """Cornice: a moulding under the ceiling along a wall face; back at z = 0,
    top at y = 0 (the ceiling line), placed at the wall face."""
    root = node(name)
    p = Part()
    w = pal("plaster")
    p.box((length, 0.05, 0.03), (0, -0.025, 0.015), w, bevel=0.006)
    p.box((length, 0.03, 0.05), (0, -0.065, 0.025), w, bevel=0.006)
    p.box((length, 0.04, 0.02), (0, -0.1, 0.01), w, bevel=0.006)
    p.make(name + "Mesh", parent=root)
    return root


def skirting(name, length):
    """Skirting: a 0.14 high board, back at z = 0 (against the wall face),
    base at y = 0; a 2 m board for long runs, 1 m for the rest."""
    root = node(name)
    p = Part()
    d = pal("wood_dark")
    p.box((length, 0.14, 0.02), (0, 0.07, 0.01), d, bevel=0.003)
    p.box((length, 0.02, 0.01), (0, 0.135, 0.022), d, bevel=0.004)
    p.make(name + "Mesh", parent=root)
    return root


def window_frame():
    """WindowFrame: casement frame, cross bars, sill and four dim panes, for
    the opening of WallWindow_2m (place it at the wall piece's transform)."""
    w, h, sill = WINDOW
    root = node("WindowFrame")
    p = Part()
    wood = pal("wood_dark")
    f = 0.06
    for x in (-w / 2 + f / 2, w / 2 - f / 2):
        p.box((f, h, 0.12), (x, sill + h / 2, 0), wood, bevel=0.005)
    for y in (sill + f / 2, sill + h - f / 2):
        p.box((w, f, 0.12), (0, y, 0), wood, bevel=0.005)
    p.box((0.035, h - 2 * f, 0.05), (0, sill + h / 2, 0), wood, bevel=0.004)
    p.box((w - 2 * f, 0.035, 0.05), (0, sill + h * 0.58, 0), wood, bevel=0.004)
    p.box((w + 0.14, 0.04, 0.26), (0, sill - 0.02, 0.05), wood, bevel=0.008)                 # sill board
    for x in (-w / 2 - 0.04, w / 2 + 0.04):                                                   # architrave
        p.box((0.08, h + 0.04, 0.02), (x, sill + h / 2, T / 2 + 0.01), wood, bevel=0.004)
    p.box((w + 0.16, 0.08, 0.02), (0, sill + h + 0.04, T / 2 + 0.01), wood, bevel=0.004)
    p.make("Frame", parent=root)
    g = Part()
    glass = K.material("window_glass", tint=(0.05, 0.07, 0.09), rough=0.05)
    glass.blend_method = "BLEND"
    glass.node_tree.nodes["Principled BSDF"].inputs["Alpha"].default_value = 0.35
    g.box((w - 2 * f, h - 2 * f, 0.006), (0, sill + h / 2, 0), glass, bevel=0)
    g.make("Glass", parent=root)
    return root


def stairs(name, width, steps=6, rise=0.2, going=0.3):
    """Stairs: `steps` steps of `rise` up and `going` deep, climbing toward -z
    from the bottom step's nosing at z = +length/2; origin at the middle of the
    footprint on the lower floor. Closed strings on both sides."""
    root = node(name)
    p = Part()
    wood, dark = pal("wood"), pal("wood_dark")
    length = steps * going
    z0 = length / 2
    for i in range(steps):
        top = rise * (i + 1)
        zf = z0 - going * i
        p.box((width - 0.06, 0.035, going + 0.03), (0, top - 0.0175, zf - going / 2 + 0.015), wood, bevel=0.006)
        p.box((width - 0.06, rise - 0.035, 0.02), (0, top - rise / 2 - 0.0175, zf - 0.02), dark, bevel=0)
        p.box((width - 0.06, top - 0.035, going), (0, (top - 0.035) / 2, zf - going / 2 - 0.03), dark, bevel=0)  # solid under
    # Strings: a sloped board each side.
    ang = math.degrees(math.atan2(rise, going))
    slope = math.hypot(length, rise * steps)
    for x in (-width / 2 + 0.03, width / 2 - 0.03):
        p.box((0.04, 0.28, slope + 0.2), (x, rise * steps / 2 + 0.05, 0), dark, rot=(ang, 0, 0), bevel=0.006)
    p.warp = lambda v: v.__class__((v.x, max(v.y, 0.0), v.z))  # nothing below the floor
    p.make(name + "Mesh", parent=root)
    return root


def banister(name, steps=6, rise=0.2, going=0.3):
    """Banister: newel posts, a sloped handrail 0.9 above the nosings and
    turned balusters (two per step), for the Stairs pieces. Origin at x = 0 of
    the stairs' side line: place it at the stairs' transform, moved by
    +-(width / 2 - 0.03) along x."""
    root = node(name)
    p = Part()
    wood, dark = pal("wood"), pal("wood_dark")
    length = steps * going
    z0 = length / 2
    top = rise * steps
    ang = math.degrees(math.atan2(rise, going))
    hr = 0.9
    for z, y in ((z0 - 0.05, 0.0), (-z0 + 0.05, top)):
        p.box((0.09, hr + 0.2, 0.09), (0, y + (hr + 0.2) / 2, z), dark, bevel=0.01)
        p.lathe([(0.0, 0.0), (0.05, 0.0), (0.055, 0.03), (0.03, 0.06), (0.0, 0.08)], (0, y + hr + 0.2, z), dark, seg=10)
    slope = math.hypot(length, top)
    p.box((0.06, 0.05, slope - 0.05), (0, top / 2 + hr, 0), wood, rot=(ang, 0, 0), bevel=0.012)
    for i in range(steps):
        for k in (0.25, 0.75):
            z = z0 - going * (i + k)
            ybase = rise * (i + 1)
            yrail = hr + rise * steps / 2 - (z / going) * rise
            hgt = yrail - ybase - 0.02
            p.lathe([(0.018, 0.0), (0.018, 0.04), (0.012, 0.08), (0.02, hgt * 0.3), (0.012, hgt * 0.6),
                     (0.014, hgt - 0.03), (0.018, hgt)], (0, ybase, z), dark, seg=6)
    p.make(name + "Mesh", parent=root)
    return root


def railing(name, length=1.0):
    """Railing: a level handrail 0.9 high on balusters for landings; origin
    at its base centre, along x."""
    root = node(name)
    p = Part()
    wood, dark = pal("wood"), pal("wood_dark")
    p.box((length, 0.05, 0.06), (0, 0.9, 0), wood, bevel=0.012)
    p.box((length, 0.04, 0.05), (0, 0.03, 0), dark, bevel=0.006)
    n = int(round(length / 0.15))
    for i in range(n):
        x = -length / 2 + (i + 0.5) * length / n
        p.lathe([(0.018, 0.05), (0.018, 0.09), (0.012, 0.13), (0.02, 0.33), (0.012, 0.6), (0.014, 0.84), (0.018, 0.875)],
                (x, 0, 0), dark, seg=6)
    p.make(name + "Mesh", parent=root)
    return root


dw, dh = DOOR
ww, wh, ws = WINDOW
PIECES = {
    "Wall_1m": lambda: wall("Wall_1m", 1.0),
    "Wall_2m": lambda: wall("Wall_2m", 2.0),
    "Wall_Half": lambda: wall("Wall_Half", 0.5),
    "WallDoor_2m": lambda: wall("WallDoor_2m", 2.0, [(-dw / 2, dw / 2, 0.0, dh)]),
    "WallWindow_2m": lambda: wall("WallWindow_2m", 2.0, [(-ww / 2, ww / 2, ws, ws + wh)]),
    "WallStone_1m": lambda: wall("WallStone_1m", 1.0, stone=True),
    "WallStone_2m": lambda: wall("WallStone_2m", 2.0, stone=True),
    "WallStoneDoor_2m": lambda: wall("WallStoneDoor_2m", 2.0, [(-0.7, 0.7, 0.0, 2.4)], stone=True),
    "Pillar": pillar,
    "Floor_1m": lambda: floor("Floor_1m", 1.0, "floorboards"),
    "Floor_2m": lambda: floor("Floor_2m", 2.0, "floorboards"),
    "FloorStone_2m": lambda: floor("FloorStone_2m", 2.0, "stone"),
    "Ceiling_2m": lambda: ceiling("Ceiling_2m", 2.0),
    "Cornice_2m": lambda: cornice("Cornice_2m", 2.0),
    "Skirting_1m": lambda: skirting("Skirting_1m", 1.0),
    "Skirting_2m": lambda: skirting("Skirting_2m", 2.0),
    "WindowFrame": window_frame,
    "Stairs_1m": lambda: stairs("Stairs_1m", 1.0),
    "Stairs_2m": lambda: stairs("Stairs_2m", 2.0),
    "Banister": lambda: banister("Banister"),
    "Railing_1m": lambda: railing("Railing_1m", 1.0),
}


def main():
    names = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else list(PIECES)
    for name in names:
        K.reset()
        # The big surfaces get the 512-pixel maps; trim the 256-pixel ones.
        K.BIG_TEXTURES = name.startswith(("Wall", "Floor", "Ceiling", "Pillar"))
        PIECES[name]()
        K.export(os.path.join(OUT, name + ".glb"))


if __name__ == "__main__":
    main()
