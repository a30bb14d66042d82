"""The house's furniture, doors and fittings, one .glb per piece.

Run headless:  blender -b --python assets/models/furniture.py [-- NAME ...]

Every piece stands on its base centre at the origin and faces +z. Moving
parts (drawers, doors, lids, jaws) are their own nodes; their node positions
and rotations are those of the matching objects in assets/templates/*.json,
so a template's animation moves the model's part the way it moved the
primitive. Sizes follow the templates' boxes.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the assets
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zkit as K  # noqa: E402
from zkit import Part, node, pal  # noqa: E402

OUT = os.path.join(K.HERE, "furniture")


def knob(p, at, r=0.028, mat=None, axis_z=True):
    """A turned knob on a face looking along +z (or +x when axis_z is False)."""
    mat = mat or pal("brass")
    rot = (90, 0, 0) if axis_z else (0, 0, 90)
    s = 1 if axis_z else -1
    p.lathe([(0.0, 0.0), (r * 0.45, 0.0), (r * 0.35, r * 0.9), (r, r * 1.6), (r * 0.8, r * 2.2), (0.0, r * 2.3)],
            at=at, mat=mat, rot=rot if axis_z else (0, 0, 90 * s), seg=10)


def panel_front(p, w, h, t, at, mat, inset=0.04, axis="z"):
    """A flat board with a raised field: w wide, h tall, t thick, facing +z
    (axis "z") or -x (axis "x", for drawer fronts in drawer space)."""
    if axis == "z":
        p.box((w, h, t), at, mat)
        p.box((w - 2 * inset, h - 2 * inset, 0.012), (at[0], at[1], at[2] + t / 2 + 0.004), mat, bevel=0.004)
    else:
        p.box((t, h, w), at, mat)
        p.box((0.012, h - 2 * inset, w - 2 * inset), (at[0] - t / 2 - 0.004, at[1], at[2]), mat, bevel=0.004)


# --- chest of drawers -------------------------------------------------------

def chest_of_drawers():
    """ChestOfDrawers: 1.2 x 1.12 x 0.6 carcass with a 1.26 x 0.04 x 0.64 top;
    two drawers whose nodes sit where the template's "Drawer" objects sit."""
    wood, dark = pal("wood"), pal("wood_dark")
    root = node("ChestOfDrawers")
    b = Part()
    # Sides, back, rails and plinth around two drawer openings (0.23-0.57, 0.65-0.99).
    for x in (-0.575, 0.575):
        b.box((0.05, 1.06, 0.6), (x, 0.57, 0), wood)
    b.box((1.1, 1.0, 0.02), (0, 0.6, -0.29), dark)
    b.box((1.1, 0.1, 0.58), (0, 1.05, 0), wood)        # top rail
    b.box((1.1, 0.08, 0.58), (0, 0.61, 0), wood)       # middle rail
    b.box((1.1, 0.05, 0.58), (0, 0.205, 0), wood)      # bottom board
    b.box((1.2, 0.12, 0.06), (0, 0.12, 0.27), dark)    # plinth front
    for x in (-0.55, 0.55):                            # bracket feet
        for z in (-0.25, 0.25):
            b.box((0.1, 0.08, 0.1), (x, 0.04, z), dark, bevel=0.01)
    b.box((1.1, 0.01, 0.56), (0, 0.57, 0), dark)       # dust board between drawers
    # Top, moulded edge.
    b.box((1.26, 0.04, 0.64), (0, 1.12, 0), wood, bevel=0.012)
    b.box((1.22, 0.02, 0.61), (0, 1.09, 0), dark)
    b.make("Body", parent=root)
    for i, y in enumerate((0.82, 0.4)):
        d = node("Drawer%d" % (i + 1), (0, y, 0.31), (0, 90, 0), root)
        f = Part()
        # Drawer space: -x is out of the chest, z runs across its width.
        panel_front(f, 1.1, 0.34, 0.06, (0, 0, 0), wood, axis="x")
        f.box((0.54, 0.24, 0.02), (0.3, -0.02, 0.49), dark)    # tray sides
        f.box((0.54, 0.24, 0.02), (0.3, -0.02, -0.49), dark)
        f.box((0.02, 0.24, 1.0), (0.56, -0.02, 0), dark)       # tray back
        f.box((0.54, 0.015, 1.0), (0.3, -0.135, 0), dark)      # tray bottom
        for z in (-0.3, 0.3):
            knob(f, (-0.036, 0, z), axis_z=False)
        f.box((0.006, 0.05, 0.035), (-0.04, 0.0, 0.0), pal("brass"), bevel=0.002)  # keyhole plate
        f.make("Drawer%dFront" % (i + 1), parent=d)
    return root


# --- cupboard ---------------------------------------------------------------

def cupboard():
    """Cupboard: 0.9 x 1.8 x 0.5 with a shelf; door hinged on its right edge
    ("Hinge" at (0.44, 0, 0.25), leaf "CupboardDoor" as in the template)."""
    wood, dark = pal("wood"), pal("wood_dark")
    root = node("Cupboard")
    b = Part()
    z0 = -0.02
    for x in (-0.43, 0.43):
        b.box((0.04, 1.8, 0.5), (x, 0.9, z0), wood)
    b.box((0.82, 1.76, 0.02), (0, 0.9, z0 - 0.24), dark)
    b.box((0.82, 0.04, 0.48), (0, 0.1, z0), wood)      # floor of the cupboard
    b.box((0.82, 0.03, 0.44), (0, 1.0, 0.0), wood)     # the shelf
    b.box((0.82, 0.03, 0.44), (0, 1.45, 0.0), wood)
    b.box((0.9, 0.08, 0.5), (0, 0.04, z0), dark)       # plinth
    b.box((0.98, 0.06, 0.56), (0, 1.83, z0), wood, bevel=0.015)   # cornice
    b.box((0.94, 0.03, 0.53), (0, 1.79, z0), dark)
    b.make("Body", parent=root)
    h = node("Hinge", (0.44, 0, 0.25), None, root)
    d = Part()
    panel_front(d, 0.88, 1.76, 0.04, (0, 0, 0), wood, inset=0.07)
    d.box((0.62, 0.02, 0.01), (0, 0.2, 0.03), dark, bevel=0.002)       # cross rail
    knob(d, (-0.36, 0, 0.02))
    for y in (-0.7, 0.7):                                              # hinges
        d.cyl(0.012, 0.1, (0.44, y, 0.0), pal("iron"), seg=8)
    d.make("CupboardDoor", (-0.44, 0.9, 0.02), None, h)
    return root


# --- doors ------------------------------------------------------------------

def hinged_door(left=False):
    """HingedDoor: frame posts at x = +-0.5 (0.1 x 2.1 x 0.16), lintel at
    2.15; the leaf (0.86 x 2.04 x 0.05) hangs from "Hinge" at x = 0.44 (right
    edge as seen from the front; HingedDoorL mirrors it to the left edge)."""
    wood, dark = pal("wood"), pal("wood_dark")
    s = -1 if left else 1
    root = node("HingedDoorL" if left else "HingedDoor")
    f = Part()
    for x in (-0.5, 0.5):
        f.box((0.1, 2.1, 0.16), (x, 1.05, 0), dark)
        f.box((0.14, 2.1, 0.02), (x + 0.02 * (1 if x > 0 else -1), 1.05, 0.09), dark)   # architrave
    f.box((1.1, 0.1, 0.16), (0, 2.15, 0), dark)
    f.box((1.28, 0.14, 0.02), (0, 2.17, 0.09), dark)
    f.box((1.0, 0.02, 0.16), (0, 0.01, 0), dark)                      # threshold
    f.make("Frame", parent=root)
    h = node("Hinge", (0.44 * s, 0, 0), None, root)
    leaf = Part()
    leaf.box((0.86, 2.04, 0.05), (0, 0, 0), wood)
    for y in (0.45, -0.45):            # two tall panels over two short ones, both faces
        for x in (-0.2, 0.2):
            for z in (0.028, -0.028):
                hgt = 0.7 if y > 0 else 0.62
                leaf.box((0.3, hgt, 0.01), (x, y + (0.05 if y > 0 else -0.08), z), dark, bevel=0.004)
    kx = -0.34 * s
    for z in (0.05, -0.05):
        knob(leaf, (kx, -0.05, 0.025 if z > 0 else -0.025), r=0.03) if z > 0 else None
    back = Part()  # knob on the back face, turned to face -z
    leaf.box((0.05, 0.18, 0.008), (kx, -0.07, 0.03), pal("brass"), bevel=0.003)   # escutcheon
    leaf.box((0.05, 0.18, 0.008), (kx, -0.07, -0.03), pal("brass"), bevel=0.003)
    leaf.lathe([(0.0, 0.0), (0.012, 0.0), (0.01, 0.025), (0.03, 0.045), (0.024, 0.065), (0.0, 0.07)],
               at=(kx, -0.05, -0.025), mat=pal("brass"), rot=(-90, 0, 0), seg=10)
    for y in (0.8, -0.8):
        leaf.cyl(0.012, 0.12, (0.43 * s, y, 0.0), pal("iron"), seg=8)
    leaf.make("Leaf", (-0.44 * s, 1.03, 0), None, h)
    del back
    return root


def jail_door():
    """JailDoor: square iron posts at x = +-0.58 (0.14 x 2.3) with a header;
    the barred gate "door" pivots at x = 0.5 and spans 1.0 x 2.2 to its left,
    bars at x = -0.1 ... -0.9, rails at 0.15 and 2.05, lock box at -0.92."""
    iron = pal("iron")
    root = node("JailDoor")
    f = Part()
    for x in (-0.58, 0.58):
        f.box((0.14, 2.3, 0.14), (x, 1.15, 0), iron, bevel=0.01)
        f.box((0.18, 0.06, 0.18), (x, 0.03, 0), iron, bevel=0.01)
    f.box((1.3, 0.12, 0.14), (0, 2.36, 0), iron, bevel=0.01)
    for y in (0.4, 1.8):                                         # hinge pins on the right post
        f.cyl(0.018, 0.14, (0.505, y, 0), iron, seg=8)
    f.make("Frame", parent=root)
    d = node("door", (0.5, 0, 0), None, root)
    g = Part()
    for i in range(5):
        g.cyl(0.02, 2.1, (-0.1 - 0.2 * i, 1.1, 0), iron, seg=8)
        g.cyl(0.028, 0.06, (-0.1 - 0.2 * i, 2.12, 0), iron, seg=8, r2=0.0)   # spear tips
    for y in (0.15, 2.05):
        g.box((1.0, 0.06, 0.06), (-0.5, y, 0), iron, bevel=0.008)
    g.box((1.0, 0.04, 0.03), (-0.5, 1.05, 0), iron, bevel=0.006)
    for y in (0.4, 1.8):
        g.cyl(0.03, 0.1, (-0.01, y, 0), iron, seg=8)
    g.box((0.12, 0.18, 0.08), (-0.92, 1.0, 0.05), iron, bevel=0.01)
    g.box((0.03, 0.05, 0.004), (-0.92, 1.0, 0.091), pal("black"), bevel=0.0)          # keyhole
    g.make("Gate", parent=d)
    return root


def jail_bars():
    """JailBars: a 1 m wall module of bars (2.3 m tall) that lines up with
    JailDoor's posts: bars every 0.2 m between a sill and a header."""
    iron = pal("iron")
    root = node("JailBars")
    p = Part()
    p.box((1.0, 0.1, 0.14), (0, 0.05, 0), iron, bevel=0.01)
    p.box((1.0, 0.12, 0.14), (0, 2.36, 0), iron, bevel=0.01)
    p.box((1.0, 0.05, 0.05), (0, 1.2, 0), iron, bevel=0.008)
    for i in range(5):
        p.cyl(0.022, 2.2, (-0.4 + 0.2 * i, 1.2, 0), iron, seg=8)
    p.make("Bars", parent=root)
    return root


# --- safe ---------------------------------------------------------------------

def safe():
    """Safe: a 0.7 x 0.8 x 0.6 steel box; "SafeDoor" (0.6 x 0.7 x 0.04) is its
    own node where the template's SafeDoor is, at the door's middle
    (0, 0.4, 0.32): the template's clip turns it about the hinge on its left
    edge (hinge pins at x = -0.3). "Dial" (-0.05, 0.05, 0.03) and "Handle"
    (0.2, 0, 0.03) are children of the door, as in the template; both can
    turn about z."""
    iron, steel, brass = pal("iron"), pal("steel"), pal("brass")
    root = node("Safe")
    b = Part()
    b.box((0.7, 0.06, 0.6), (0, 0.77, 0), iron, bevel=0.02)
    b.box((0.7, 0.08, 0.6), (0, 0.04, 0), iron, bevel=0.02)
    for x in (-0.325, 0.325):
        b.box((0.05, 0.8, 0.6), (x, 0.4, 0), iron, bevel=0.015)
    b.box((0.6, 0.7, 0.05), (0, 0.4, -0.275), iron)
    b.box((0.6, 0.02, 0.5), (0, 0.4, 0.0), steel)     # inner shelf
    for x in (-0.28, 0.28):                            # squat feet
        for z in (-0.24, 0.24):
            b.cyl(0.035, 0.04, (x, -0.0, z), pal("black"), seg=8)
    b.make("Body", parent=root)
    dn = node("SafeDoor", (0, 0.4, 0.32), None, root)
    d = Part()
    d.box((0.6, 0.7, 0.04), (0, 0, 0), iron, bevel=0.01)
    d.box((0.5, 0.6, 0.01), (0, 0, 0.022), steel, bevel=0.004)
    for y in (0.22, -0.22):
        d.cyl(0.02, 0.12, (-0.3, y, 0.0), steel, seg=8)
    d.make("Door", parent=dn)
    dial = Part()
    dial.cyl(0.06, 0.02, (0, 0, 0), brass, rot=(90, 0, 0), seg=16)
    dial.cyl(0.045, 0.015, (0, 0, 0.015), brass, rot=(90, 0, 0), seg=16)
    dial.box((0.006, 0.02, 0.005), (0, 0.048, 0.012), pal("black"), bevel=0)
    dial.make("Dial", (-0.05, 0.05, 0.03), None, dn)
    hd = Part()
    hd.cyl(0.02, 0.03, (0, 0, 0), steel, rot=(90, 0, 0), seg=8)
    for a in (0, 120, 240):
        hd.box((0.016, 0.11, 0.016), (0.055 * math.sin(math.radians(a)), 0.055 * math.cos(math.radians(a)), 0.02),
               steel, rot=(0, 0, -a), bevel=0.004)
    hd.make("Handle", (0.2, 0, 0.03), None, dn)
    return root


# --- table, chair, shelves, bed, wardrobe, crate --------------------------------

def table():
    """Table: 1.2 x 0.8 x 0.8, top 0.04 thick, four turned legs and an apron."""
    wood, dark = pal("wood"), pal("wood_dark")
    root = node("Table")
    p = Part()
    p.box((1.2, 0.04, 0.8), (0, 0.78, 0), wood, bevel=0.01)
    for z in (-0.36, 0.36):
        p.box((1.02, 0.1, 0.025), (0, 0.705, z), dark)
    for x in (-0.53, 0.53):
        p.box((0.025, 0.1, 0.62), (x, 0.705, 0), dark)
    for x in (-0.54, 0.54):
        for z in (-0.34, 0.34):
            p.lathe([(0.022, 0.0), (0.026, 0.03), (0.018, 0.12), (0.03, 0.22), (0.02, 0.3), (0.022, 0.56),
                     (0.032, 0.6), (0.032, 0.76)], (x, 0, z), dark, seg=8)
    p.make("TableMesh", parent=root)
    return root


def chair():
    """Chair: seat 0.44 x 0.44 at 0.46 high, back to -z, total height 0.95."""
    wood, dark = pal("wood"), pal("wood_dark")
    root = node("Chair")
    p = Part()
    p.box((0.44, 0.035, 0.44), (0, 0.46, 0), wood, bevel=0.008)
    for x in (-0.19, 0.19):
        p.box((0.035, 0.46, 0.035), (x, 0.23, 0.19), dark)         # front legs
        p.box((0.035, 0.95, 0.035), (x, 0.475, -0.19), dark)       # back legs, up into the back
    for y in (0.65, 0.88):
        p.box((0.36, 0.06, 0.02), (0, y, -0.19), wood)
    for x in (-0.08, 0.0, 0.08):
        p.box((0.03, 0.18, 0.012), (x, 0.765, -0.19), dark)
    p.box((0.36, 0.02, 0.02), (0, 0.12, 0.19), dark)               # stretchers
    p.box((0.36, 0.02, 0.02), (0, 0.12, -0.19), dark)
    p.box((0.02, 0.02, 0.36), (-0.19, 0.16, 0), dark)
    p.box((0.02, 0.02, 0.36), (0.19, 0.16, 0), dark)
    p.make("ChairMesh", parent=root)
    return root


def shelves():
    """Shelves: an open shelf unit 1.0 x 1.8 x 0.35 with four boards, the back
    against -z, some jars and books on it."""
    wood, dark = pal("wood"), pal("wood_dark")
    root = node("Shelves")
    p = Part()
    for x in (-0.485, 0.485):
        p.box((0.03, 1.8, 0.35), (x, 0.9, 0), wood)
    p.box((0.94, 1.76, 0.015), (0, 0.9, -0.167), dark)
    for y in (0.06, 0.5, 0.95, 1.4, 1.79):
        p.box((0.94, 0.025, 0.33), (0, y, 0), wood)
    p.box((0.94, 0.06, 0.02), (0, 0.03, 0.165), dark)
    p.make("Frame", parent=root)
    s = Part()
    cols = [pal("blanket"), pal("paper"), pal("wood_dark"), pal("linen")]
    x = -0.42
    for i in range(9):                         # a row of books on the second board
        w = 0.03 + 0.012 * ((i * 7) % 3)
        hgt = 0.2 + 0.03 * ((i * 5) % 4)
        s.box((w, hgt, 0.2), (x + w / 2, 0.5125 + hgt / 2, 0.0), cols[i % 4], bevel=0.003)
        x += w + 0.004
    s.box((0.2, 0.04, 0.22), (0.25, 0.98, 0), cols[0], rot=(0, 8, 0), bevel=0.003)   # lying books
    s.box((0.19, 0.035, 0.2), (0.25, 1.018, 0), cols[2], rot=(0, -5, 0), bevel=0.003)
    for i, xx in enumerate((-0.3, -0.15, 0.1)):   # jars on the third board
        s.lathe([(0.0, 0.0), (0.05, 0.0), (0.055, 0.02), (0.055, 0.13), (0.035, 0.16), (0.036, 0.18), (0.0, 0.18)],
                (xx, 1.4125, 0.02), pal("glass") if i == 1 else pal("paper"), seg=10)
    s.make("Clutter", parent=root)
    return root


def bed():
    """Bed: an iron bedstead 1.0 x 2.05 (foot to +z), mattress top at 0.55,
    headboard 1.15 high, footboard 0.85; sheet, blanket and pillow."""
    iron, linen, blanket = pal("iron"), pal("linen"), pal("blanket")
    root = node("Bed")
    f = Part()
    for x in (-0.48, 0.48):
        f.cyl(0.025, 1.15, (x, 0.575, -1.0), iron, seg=8)
        f.sphere((0.035, 0.035, 0.035), (x, 1.17, -1.0), iron, seg=8, rings=6)
        f.cyl(0.025, 0.85, (x, 0.425, 1.0), iron, seg=8)
        f.sphere((0.035, 0.035, 0.035), (x, 0.87, 1.0), iron, seg=8, rings=6)
        f.box((0.04, 0.06, 1.96), (x, 0.36, 0), iron, bevel=0.006)            # side rails
    for z, top in ((-1.0, 1.1), (1.0, 0.8)):
        f.cyl(0.015, 0.96, (0, top, z), iron, rot=(0, 0, 90), seg=8)
        f.cyl(0.015, 0.96, (0, 0.55, z), iron, rot=(0, 0, 90), seg=8)
        for i in range(7):
            f.cyl(0.009, top - 0.55, (-0.36 + 0.12 * i, (top + 0.55) / 2, z), iron, seg=6)
    f.make("Frame", parent=root)
    m = Part()
    m.box((0.92, 0.16, 1.94), (0, 0.47, 0), linen, bevel=0.05)                  # mattress
    m.box((0.98, 0.05, 1.3), (0, 0.565, 0.3), blanket, bevel=0.02)               # blanket
    m.box((1.0, 0.2, 0.02), (0, 0.48, 0.95), blanket, bevel=0.008)               # blanket over the foot
    for x in (-0.5, 0.5):
        m.box((0.02, 0.2, 1.3), (x, 0.48, 0.3), blanket, bevel=0.008)            # and the sides
    m.sphere((0.3, 0.07, 0.17), (0, 0.6, -0.78), linen, seg=12, rings=6)       # pillow
    m.make("Bedding", parent=root)
    return root


def wardrobe():
    """Wardrobe: 1.2 x 2.0 x 0.6, two doors hinged at the outer edges
    ("HingeL" at x = -0.58, "HingeR" at x = 0.58, both at z = 0.3); each
    leaf is 0.58 x 1.84 x 0.03. A rail inside."""
    wood, dark = pal("wood"), pal("wood_dark")
    root = node("Wardrobe")
    b = Part()
    for x in (-0.585, 0.585):
        b.box((0.03, 1.92, 0.6), (x, 1.0, 0), wood)
    b.box((1.14, 1.88, 0.02), (0, 1.0, -0.29), dark)
    b.box((1.14, 0.04, 0.58), (0, 0.1, 0), wood)
    b.box((1.2, 0.08, 0.6), (0, 0.04, 0), dark)
    b.box((1.3, 0.08, 0.66), (0, 1.99, 0), wood, bevel=0.015)
    b.box((1.24, 0.04, 0.62), (0, 1.94, 0), dark)
    b.cyl(0.012, 1.12, (0, 1.75, 0), pal("brass"), rot=(0, 0, 90), seg=8)
    b.make("Body", parent=root)
    for side, s in (("L", -1), ("R", 1)):
        h = node("Hinge" + side, (0.58 * s, 0, 0.3), None, root)
        d = Part()
        panel_front(d, 0.58, 1.84, 0.03, (0, 0, 0), wood, inset=0.06)
        knob(d, (0.25 * s, 0.0, 0.015), r=0.022)
        for y in (-0.75, 0.75):
            d.cyl(0.01, 0.1, (0.29 * s, y, 0), pal("iron"), seg=8)
        d.make("Door" + side, (-0.29 * s, 1.02, 0.015), None, h)
    return root


def crate():
    """Crate: a slatted wooden crate 1.0 x 0.6 x 0.8 (the test room's crate)."""
    wood, dark = pal("wood_grey"), pal("wood")
    root = node("Crate")
    p = Part()
    p.box((0.96, 0.56, 0.76), (0, 0.3, 0), dark, bevel=0.0)
    for y in (0.09, 0.3, 0.51):
        p.box((1.0, 0.16, 0.8), (0, y, 0), wood, bevel=0.008)
    for x in (-0.47, 0.47):
        for z in (-0.37, 0.37):
            p.box((0.06, 0.6, 0.06), (x, 0.3, z), dark, bevel=0.008)
    p.box((0.9, 0.06, 0.02), (0, 0.3, 0.405), dark, rot=(0, 0, 26), bevel=0.004)
    p.make("CrateMesh", parent=root)
    return root


# --- lamps, trap, prop --------------------------------------------------------

def lamp():
    """Lamp: the hand-held oil lantern (the Lamp item, 0.12 wide, 0.35 tall,
    origin at its centre as the item's collider is). "Flame" marks the
    light at (0, 0.1, 0)."""
    iron, glass = pal("iron"), pal("glass")
    root = node("Lamp")
    p = Part()
    p.lathe([(0.0, -0.175), (0.06, -0.175), (0.062, -0.15), (0.05, -0.1), (0.02, -0.09)], mat=iron, seg=12)
    p.lathe([(0.02, -0.09), (0.045, -0.05), (0.05, 0.05), (0.03, 0.12)], mat=glass, seg=12, cap=False)
    p.lathe([(0.03, 0.12), (0.05, 0.13), (0.03, 0.16), (0.012, 0.17), (0.0, 0.175)], mat=iron, seg=12, cap=False)
    for a in range(4):
        x, z = 0.05 * math.cos(a * math.pi / 2), 0.05 * math.sin(a * math.pi / 2)
        p.box((0.006, 0.22, 0.006), (x, 0.02, z), iron, bevel=0)
    p.lathe([(0.0, 0.175), (0.004, 0.175), (0.004, 0.2), (0.0, 0.2)], mat=iron, seg=6)
    p.make("Lantern", parent=root)
    node("Flame", (0, 0.1, 0), None, root)
    return root


def ceiling_lamp():
    """CeilingLamp: the rooms' hanging fixture. Origin at the ceiling mount;
    a rose, 0.55 m of cord, an enamel shade and a bulb. "Bulb" marks where the
    point light sits (0, -0.62, 0)."""
    root = node("CeilingLamp")
    p = Part()
    p.lathe([(0.0, -0.03), (0.06, -0.03), (0.07, -0.01), (0.07, 0.0), (0.0, 0.0)], mat=pal("paper"), seg=12)
    p.cyl(0.004, 0.52, (0, -0.29, 0), pal("black"), seg=6)
    shade = pal("iron")
    p.lathe([(0.02, -0.58), (0.03, -0.55), (0.06, -0.58), (0.16, -0.66), (0.19, -0.7), (0.185, -0.705),
             (0.15, -0.67), (0.055, -0.6), (0.0, -0.59)], mat=shade, seg=16, cap=False)
    p.lathe([(0.0, -0.6), (0.02, -0.6), (0.03, -0.63), (0.035, -0.66), (0.0, -0.69)], mat=pal("glass"), seg=10)
    p.make("Fixture", parent=root)
    node("Bulb", (0, -0.62, 0), None, root)
    return root


def bear_trap():
    """BearTrap: a 0.7 x 0.6 sprung trap. Base plate and springs in "Base";
    the jaws "JawL" and "JawR" pivot at x = -0.02 and 0.02 (height 0.03) and
    lie open, so the template's snap (-85 and 85 degrees about z) closes them."""
    iron, steel = pal("iron"), pal("steel")
    root = node("BearTrap")
    b = Part()
    b.cyl(0.07, 0.015, (0, 0.02, 0), iron, seg=16)                  # pan
    b.box((0.62, 0.015, 0.06), (0, 0.008, 0), iron, bevel=0.004)     # cross bar
    b.box((0.06, 0.015, 0.5), (0, 0.008, 0), iron, bevel=0.004)
    for x in (-0.3, 0.3):                                             # flat springs
        b.box((0.08, 0.02, 0.1), (x, 0.012, 0), steel, bevel=0.005)
    b.cyl(0.01, 0.3, (0, 0.006, -0.42), steel, rot=(90, 0, 0), seg=6)   # chain stub
    b.make("Base", parent=root)
    for name, s in (("JawL", -1), ("JawR", 1)):
        j = node(name, (0.02 * s, 0.03, 0), None, root)
        p = Part()
        n = 8
        pts = [(-0.28 * s * math.sin(math.pi * i / n), 0.25 * math.cos(math.pi * i / n)) for i in range(n + 1)]
        for (x0, z0), (x1, z1) in zip(pts, pts[1:]):
            # A half ring of bar lying open, teeth up (they meet when the jaws stand).
            dx, dz = x1 - x0, z1 - z0
            length = math.hypot(dx, dz) + 0.01
            p.box((0.016, 0.016, length), ((x0 + x1) / 2, 0, (z0 + z1) / 2), iron,
                  rot=(0, math.degrees(math.atan2(dx, dz)), 0), bevel=0)
            p.cyl(0.009, 0.035, ((x0 + x1) / 2, 0.02, (z0 + z1) / 2), steel, seg=4, r2=0.0)
        p.make(name + "Bar", parent=j)
    return root


def falling_prop():
    """FallingProp: a cracked clay urn 0.22 wide and 0.4 tall, origin at its
    centre (the prop's box collider), rim at the top."""
    root = node("FallingProp")
    p = Part()
    clay = K.material("clay", tint=(0.5, 0.36, 0.26), rough=0.85)
    p.lathe([(0.0, -0.2), (0.07, -0.2), (0.1, -0.12), (0.11, -0.02), (0.09, 0.1), (0.06, 0.16), (0.065, 0.19),
             (0.13, 0.2), (0.12, 0.215), (0.055, 0.2), (0.05, 0.15)], mat=clay, seg=16, cap=True)
    p.make("Urn", parent=root)
    return root


def bell():
    """Bell: a brass hand bell hung from a bracket; origin at the pivot it
    swings about (the bracket's pin), the bell 0.3 tall hanging below it,
    its mouth 0.26 across. "Clapper" is its own node under the pin."""
    brass, iron = pal("brass"), pal("iron")
    root = node("Bell")
    br = Part()
    br.box((0.05, 0.04, 0.3), (0, 0.0, -0.15), iron, bevel=0.008)        # bracket from the wall (-z)
    br.cyl(0.012, 0.08, (0, 0, 0), iron, rot=(0, 0, 90), seg=8)
    br.make("Bracket", parent=root)
    sw = node("Swing", (0, 0, 0), None, root)
    b = Part()
    b.box((0.03, 0.05, 0.03), (0, -0.03, 0), brass, bevel=0.006)
    b.lathe([(0.0, -0.05), (0.05, -0.055), (0.065, -0.1), (0.07, -0.18), (0.09, -0.27), (0.13, -0.33), (0.125, -0.345),
             (0.08, -0.3), (0.06, -0.2), (0.05, -0.12), (0.0, -0.1)], mat=brass, seg=20, cap=False)
    b.make("BellMesh", parent=sw)
    c = Part()
    c.cyl(0.006, 0.2, (0, -0.12, 0), iron, seg=6)
    c.sphere((0.025, 0.025, 0.025), (0, -0.23, 0), iron, seg=8, rings=6)
    c.make("Clapper", (0, -0.06, 0), None, sw)
    return root


def tracker():
    """Tracker: a tailor's dress form on a three-legged stand with a cracked
    porcelain doll's head on its neck peg, the figure whose head follows the
    player. Everything but the head is drawn on the template's root (the
    node "Head" left out); "Head" sits where the template's Neck/Head sits
    (0, 1.68, 0) and turns on its own object."""
    root = node("Tracker")
    linen, wood = pal("linen"), pal("wood_dark")
    porcelain = K.material("porcelain", tint=(0.86, 0.82, 0.74), rough=0.25)
    doll_hair = K.material("doll_hair", tint=(0.12, 0.07, 0.04), rough=0.5)
    doll_eye = K.material("doll_eye", tint=(0.015, 0.012, 0.012), rough=0.05)
    lips = K.material("doll_lips", tint=(0.32, 0.05, 0.05), rough=0.4)
    t = Part()
    # The form: hips, waist, bust and shoulders, flattened front to back.
    t.warp = lambda v: v.__class__((v.x, v.y, v.z * 0.72))
    t.lathe([(0.0, 0.52), (0.1, 0.52), (0.16, 0.58), (0.175, 0.68), (0.16, 0.8), (0.125, 0.9), (0.13, 0.98),
             (0.16, 1.08), (0.165, 1.16), (0.155, 1.24), (0.13, 1.3), (0.06, 1.36), (0.045, 1.38), (0.0, 1.39)],
            (0, 0, 0), linen, seg=18)
    t.warp = None
    t.cyl(0.05, 0.02, (0, 1.385, 0), wood, seg=12)           # the cap the neck peg stands in
    t.cyl(0.032, 0.2, (0, 1.46, 0), wood, seg=10)            # the neck peg
    t.cyl(0.02, 0.5, (0, 0.28, 0), wood, seg=8)              # the pole
    t.cyl(0.04, 0.04, (0, 0.52, 0), wood, seg=10)            # its collar under the form
    t.cyl(0.05, 0.08, (0, 0.05, 0), wood, seg=10)            # the hub
    for i in range(3):
        a = 2 * math.pi * i / 3 + math.pi / 6
        t.box((0.045, 0.035, 0.32), (0.17 * math.sin(a), 0.02, 0.17 * math.cos(a)), wood, rot=(0, math.degrees(a), 0))
        t.sphere((0.025, 0.02, 0.025), (0.33 * math.sin(a), 0.02, 0.33 * math.cos(a)), wood, seg=8, rings=5)
    t.make("Torso", parent=root)
    hn = node("Head", (0, 1.68, 0), None, root)
    h = Part()
    h.lathe([(0.0, -0.13), (0.05, -0.125), (0.08, -0.1), (0.1, -0.05), (0.115, 0.0), (0.12, 0.05), (0.11, 0.1),
             (0.08, 0.13), (0.0, 0.145)], (0, 0, 0), porcelain, seg=18)
    h.cyl(0.035, 0.07, (0, -0.15, 0), porcelain, seg=10)
    # Painted hair round the back and top, open at the face.
    h.lathe([(0.104, -0.03), (0.126, 0.03), (0.127, 0.09), (0.102, 0.132), (0.05, 0.155), (0.0, 0.16)],
            (0, 0, -0.004), doll_hair, seg=16, arc=(math.radians(50), math.radians(310)))
    for sx in (-1, 1):
        h.sphere((0.024, 0.019, 0.013), (0.042 * sx, 0.03, 0.104), doll_eye, seg=10, rings=6)
        h.box((0.03, 0.004, 0.006), (0.042 * sx, 0.058, 0.108), doll_hair, rot=(0, 0, -10 * sx), bevel=0.001)  # brows
    h.box((0.03, 0.008, 0.008), (0, -0.06, 0.108), lips, bevel=0.003)
    # A crack from the hairline down over the left eye.
    h.box((0.0035, 0.07, 0.004), (0.055, 0.075, 0.1), pal("black"), rot=(-20, 0, 22), bevel=0.0)
    h.box((0.0035, 0.04, 0.004), (0.07, 0.005, 0.098), pal("black"), rot=(-10, 0, -15), bevel=0.0)
    h.make("DollHead", parent=hn)
    return root


PIECES = {
    "ChestOfDrawers": chest_of_drawers, "Cupboard": cupboard, "HingedDoor": hinged_door,
    "HingedDoorL": lambda: hinged_door(True), "JailDoor": jail_door, "JailBars": jail_bars,
    "Safe": safe, "Table": table, "Chair": chair, "Shelves": shelves, "Bed": bed,
    "Wardrobe": wardrobe, "Crate": crate, "Lamp": lamp, "CeilingLamp": ceiling_lamp,
    "BearTrap": bear_trap, "FallingProp": falling_prop, "Bell": bell, "Tracker": tracker,
}


def main():
    names = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else list(PIECES)
    for name in names:
        K.reset()
        PIECES[name]()
        K.export(os.path.join(OUT, name + ".glb"))


if __name__ == "__main__":
    main()
