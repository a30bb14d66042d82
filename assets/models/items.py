"""The items the player carries, one .glb each.

Run headless:  blender -b --python assets/models/items.py [-- NAME ...]

Unlike furniture, an item's origin is the centre of its template's primitive
(which is where the item's collider sits), so the model drops in where the
primitive was. Sizes stay inside the templates' boxes; long items lie along z.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the assets
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zkit as K  # noqa: E402
from zkit import Part, node, pal  # noqa: E402

OUT = os.path.join(K.HERE, "items")


def hammer():
    """Hammer: 0.6 long along z, head (0.3 across x) at z = 0.28: a claw hammer
    with a worn wooden handle and a rusty iron head."""
    root = node("Hammer")
    p = Part()
    p.lathe([(0.0, -0.3), (0.024, -0.3), (0.027, -0.27), (0.022, -0.1), (0.018, 0.1), (0.02, 0.23), (0.0, 0.26)],
            mat=pal("wood"), rot=(90, 0, 0), seg=10)
    iron = pal("iron")
    p.box((0.07, 0.07, 0.08), (0, 0, 0.28), iron, bevel=0.01)                    # eye block
    p.cyl(0.03, 0.11, (0.095, 0, 0.28), iron, rot=(0, 0, 90), seg=10)           # neck and face
    p.cyl(0.034, 0.03, (0.135, 0, 0.28), iron, rot=(0, 0, 90), seg=10)
    for s in (-1, 1):                                                            # the split claw
        p.box((0.11, 0.025, 0.02), (-0.085, 0.0, 0.28 + 0.014 * s), iron, rot=(0, 0, 14), bevel=0.004)
        p.box((0.05, 0.02, 0.016), (-0.14, -0.022, 0.28 + 0.016 * s), iron, rot=(0, 0, 35), bevel=0.003)
    p.make("HammerMesh", parent=root)
    return root


def key():
    """Key: the big iron jail key, 0.3 x 0.1 x 0.6 box, lying flat: ring bow
    at z = -0.2, shaft along z, the bit at the far end pointing to +x."""
    root = node("Key")
    iron = pal("iron")
    p = Part()
    n = 12
    for i in range(n):                                  # the ring
        a0, a1 = 2 * math.pi * i / n, 2 * math.pi * (i + 1) / n
        am = (a0 + a1) / 2
        r = 0.1
        p.box((0.025, 0.025, r * (a1 - a0) + 0.01), (r * math.sin(am), 0, -0.18 + r * math.cos(am)), iron,
              rot=(0, math.degrees(am) + 90, 0), bevel=0.004)
    p.cyl(0.018, 0.44, (0, 0, 0.07), iron, rot=(90, 0, 0), seg=8)         # shaft
    p.cyl(0.028, 0.03, (0, 0, -0.06), iron, rot=(90, 0, 0), seg=8)        # collar
    p.box((0.09, 0.02, 0.08), (0.055, 0, 0.24), iron, bevel=0.004)       # bit
    p.box((0.03, 0.021, 0.02), (0.085, 0, 0.24), pal("black"), bevel=0.0)
    p.make("KeyMesh", parent=root)
    return root


def safe_key():
    """SafeKey: a small steel key 0.3 long along z, bow at z = -0.17."""
    root = node("SafeKey")
    steel = pal("steel")
    p = Part()
    p.cyl(0.055, 0.02, (0, 0, -0.17), steel, seg=14)
    p.cyl(0.02, 0.024, (0, 0, -0.19), pal("black"), seg=8)
    p.cyl(0.01, 0.26, (0, 0, 0.0), steel, rot=(90, 0, 0), seg=8)
    p.box((0.05, 0.012, 0.05), (0.03, 0, 0.1), steel, bevel=0.003)
    p.box((0.03, 0.012, 0.02), (0.03, 0, 0.14), steel, bevel=0.003)
    p.make("SafeKeyMesh", parent=root)
    return root


def teddy():
    """teddy: a worn bear sitting, 0.32 x 0.6 x 0.26 (body centred at the
    origin, head at 0.26): one button eye, the other a loose thread."""
    root = node("Teddy")
    fur = K.material("teddy_fur", tex="fabric", tint=(0.3, 0.19, 0.11))
    pale = K.material("teddy_pale", tex="fabric", tint=(0.5, 0.41, 0.3))
    black = pal("black")
    p = Part()
    p.sphere((0.15, 0.17, 0.12), (0, 0, 0), fur, seg=14, rings=10)
    p.sphere((0.1, 0.11, 0.03), (0, -0.01, 0.1), pale, seg=10, rings=6)          # belly patch
    p.sphere((0.11, 0.105, 0.1), (0, 0.26, 0), fur, seg=14, rings=10)            # head
    p.sphere((0.045, 0.035, 0.04), (0, 0.235, 0.095), pale, seg=10, rings=6)     # snout
    p.sphere((0.015, 0.01, 0.01), (0, 0.25, 0.132), black, seg=8, rings=4)       # nose
    for s in (-1, 1):
        p.sphere((0.04, 0.04, 0.022), (0.09 * s, 0.36, 0), fur, seg=10, rings=6)
        p.sphere((0.026, 0.026, 0.01), (0.09 * s, 0.36, 0.015), pale, seg=8, rings=4)
        p.sphere((0.045, 0.09, 0.045), (0.15 * s, 0.03, 0.03), fur, rot=(0, 0, -35 * s), seg=10, rings=6)  # arms
        p.sphere((0.05, 0.05, 0.1), (0.08 * s, -0.13, 0.09), fur, seg=10, rings=6)                      # legs
        p.sphere((0.035, 0.04, 0.012), (0.08 * s, -0.13, 0.19), pale, seg=8, rings=4)                   # foot pads
    p.cyl(0.018, 0.008, (-0.04, 0.29, 0.095), black, rot=(90, 0, 0), seg=10)     # the one button eye
    p.cyl(0.002, 0.05, (0.04, 0.265, 0.098), black, rot=(0, 0, 20), seg=4)       # thread where the other was
    p.box((0.05, 0.003, 0.004), (0, 0.205, 0.128), black, bevel=0)              # stitched mouth
    p.make("TeddyMesh", parent=root)
    return root


def melon():
    """Melon: 0.4 x 0.36 x 0.4, dark and pale green stripes, a dry stalk."""
    root = node("Melon")
    dark = K.material("melon_dark", tint=(0.08, 0.2, 0.06), rough=0.45)
    light = K.material("melon_light", tint=(0.3, 0.45, 0.16), rough=0.5)
    p = Part()
    prof = [(0.0, -0.18)] + [(0.2 * math.sin(math.pi * i / 10), -0.18 * math.cos(math.pi * i / 10)) for i in range(1, 10)] + [(0.0, 0.18)]
    n = 16
    for i in range(n):
        p.lathe(prof, mat=dark if i % 2 else light, seg=3, arc=(2 * math.pi * i / n, 2 * math.pi * (i + 1) / n))
    p.cyl(0.01, 0.03, (0, 0.19, 0), pal("wood"), rot=(0, 0, 12), seg=6)
    p.make("MelonMesh", parent=root, angle=80)
    return root


def plank():
    """doorPlank: a weathered board 0.8 x 2.2 x 0.08 with two bent nails."""
    root = node("Plank")
    w = pal("wood_grey")
    p = Part()
    p.box((0.8, 2.2, 0.08), (0, 0, 0), w, bevel=0.012)
    p.box((0.8, 0.004, 0.081), (0, 0.3, 0), pal("wood_dark"), bevel=0)       # a crack
    iron = pal("iron")
    for y in (-0.95, 0.95):
        for x in (-0.25, 0.25):
            p.cyl(0.012, 0.006, (x, y, 0.043), iron, rot=(90, 0, 0), seg=8)
    p.make("PlankMesh", parent=root)
    return root


def book():
    """Book: 0.25 x 0.05 x 0.35 lying flat, spine on -x; cloth boards, pages."""
    root = node("Book")
    cover = K.material("book_cover", tex="fabric", tint=(0.4, 0.08, 0.07))
    p = Part()
    p.box((0.25, 0.006, 0.35), (0, 0.022, 0), cover, bevel=0.002)
    p.box((0.25, 0.006, 0.35), (0, -0.022, 0), cover, bevel=0.002)
    p.box((0.012, 0.05, 0.35), (-0.119, 0, 0), cover, bevel=0.004)
    p.box((0.235, 0.038, 0.335), (0.004, 0, 0), pal("paper"), bevel=0.002)
    p.box((0.006, 0.051, 0.02), (-0.124, 0, 0.12), pal("brass"), bevel=0.001)
    p.box((0.006, 0.051, 0.02), (-0.124, 0, -0.12), pal("brass"), bevel=0.001)
    p.make("BookMesh", parent=root)
    return root


def cup():
    """Cup: a chipped enamel mug, 0.1 across, 0.12 tall, handle to +x."""
    root = node("Cup")
    enamel = K.material("enamel", tint=(0.82, 0.8, 0.72), rough=0.35)
    rim = K.material("enamel_rim", tint=(0.08, 0.1, 0.2), rough=0.4)
    p = Part()
    p.lathe([(0.0, -0.06), (0.045, -0.06), (0.047, -0.055), (0.048, 0.052)], mat=enamel, seg=16, cap=True)
    p.lathe([(0.048, 0.052), (0.05, 0.06), (0.044, 0.06), (0.042, 0.052)], mat=rim, seg=16, cap=False)
    p.lathe([(0.042, 0.052), (0.041, -0.05), (0.0, -0.05)], mat=enamel, seg=16, cap=False)
    n = 7
    for i in range(n):                       # the handle, a half ring on +x
        a0, a1 = math.pi * i / n, math.pi * (i + 1) / n
        am = (a0 + a1) / 2
        tx, ty = 0.028 * math.cos(am), -0.034 * math.sin(am)
        p.box((0.012, 0.034 * (a1 - a0) + 0.008, 0.012), (0.048 + 0.028 * math.sin(am), 0.034 * math.cos(am), 0), enamel,
              rot=(0, 0, math.degrees(math.atan2(-tx, ty))), bevel=0.003)
    p.make("CupMesh", parent=root)
    return root


ITEMS = {"Hammer": hammer, "Key": key, "SafeKey": safe_key, "Teddy": teddy, "Melon": melon,
         "Plank": plank, "Book": book, "Cup": cup}


def main():
    names = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else list(ITEMS)
    for name in names:
        K.reset()
        ITEMS[name]()
        K.export(os.path.join(OUT, name + ".glb"))


if __name__ == "__main__":
    main()
