"""The game's characters: rigged, skinned meshes with their animation clips.

Run headless:  blender -b --python assets/models/characters.py [-- NAME ...]

Each character stands on its base centre at the origin facing +z, inside its
template's capsule. The armature object carries the character's name; the
skinned mesh is its child ("...Body"). Clips are glTF animations named as
listed in README.md.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the assets
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig as R  # noqa: E402
import zkit as K  # noqa: E402
from zkit import Part, pal  # noqa: E402

OUT = os.path.join(K.HERE, "characters")
X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)


def lerp_curve(pts, y):
    """Piecewise-linear z offset along height: pts is [(y, z), ...] rising."""
    if y <= pts[0][0]:
        return pts[0][1]
    for (y0, z0), (y1, z1) in zip(pts, pts[1:]):
        if y <= y1:
            return z0 + (z1 - z0) * (y - y0) / (y1 - y0)
    return pts[-1][1]


def humanoid_bones(j):
    """The shared skeleton (17 bones) from a table of joint positions."""
    b = [("Hips", None, j["pelvis"], j["spine"]),
         ("Spine", "Hips", j["spine"], j["chest"]),
         ("Chest", "Spine", j["chest"], j["neck"]),
         ("Neck", "Chest", j["neck"], j["head"]),
         ("Head", "Neck", j["head"], j["crown"])]
    for s, side in (("L", 1), ("R", -1)):
        m = lambda p: (p[0] * side, p[1], p[2])  # noqa: E731
        b += [("UpperArm." + s, "Chest", m(j["shoulder"]), m(j["elbow"])),
              ("ForeArm." + s, "UpperArm." + s, m(j["elbow"]), m(j["wrist"])),
              ("Hand." + s, "ForeArm." + s, m(j["wrist"]), m(j["fingers"])),
              ("Thigh." + s, "Hips", m(j["hip"]), m(j["knee"])),
              ("Shin." + s, "Thigh." + s, m(j["knee"]), m(j["ankle"])),
              ("Foot." + s, "Shin." + s, m(j["ankle"]), m(j["toe"]))]
    return b


def limbs(rig, j, sleeve, skin, leg, shoe, r):
    """Arms, hands and legs of a humanoid as skin-modifier tubes.
    r: radii {shoulder, elbow, wrist, hip, knee, ankle, hand, finger}."""
    for s, side in (("L", 1), ("R", -1)):
        m = lambda p: (p[0] * side, p[1], p[2])  # noqa: E731
        arm = R.skin_limb("Arm" + s, [m(j["shoulder"]), m(j["elbow"]), m(j["wrist"])],
                          [r["shoulder"], r["elbow"], r["wrist"]], sleeve)
        rig.bind(arm, ["Chest", "UpperArm." + s, "ForeArm." + s])
        w, f = j["wrist"], j["fingers"]
        palm = (w[0] + (f[0] - w[0]) * 0.45, w[1] + (f[1] - w[1]) * 0.45, w[2] + (f[2] - w[2]) * 0.45)
        pts = [m(w), m(palm)]
        edges = [(0, 1)]
        for k, dx in enumerate((-0.018, 0.0, 0.018)):          # three long fingers and a thumb
            tip = (f[0] + dx * 0.6, f[1] - 0.01 * (k == 1), f[2] + dx)
            mid = ((palm[0] + tip[0]) / 2 + dx * 0.3, (palm[1] + tip[1]) / 2, (palm[2] + tip[2]) / 2 + dx)
            pts += [m(mid), m(tip)]
            edges += [(1, len(pts) - 2), (len(pts) - 2, len(pts) - 1)]
        thumb = (palm[0] - 0.025, palm[1] - 0.02, palm[2] + 0.03)
        pts.append(m(thumb))
        edges.append((1, len(pts) - 1))
        radii = [r["wrist"] * 0.9, r["hand"]] + [r["finger"], r["finger"] * 0.7] * 3 + [r["finger"]]
        hand = R.skin_limb("Hand" + s, pts, radii, skin, edges=edges)
        rig.bind(hand, ["ForeArm." + s, "Hand." + s])
        legm = R.skin_limb("Leg" + s, [m(j["hip"]), m(j["knee"]), m(j["ankle"])],
                           [r["hip"], r["knee"], r["ankle"]], leg)
        rig.bind(legm, ["Hips", "Thigh." + s, "Shin." + s])
        a, t = j["ankle"], j["toe"]
        foot = R.skin_limb("Foot" + s, [m((a[0], a[1] - 0.03, a[2] - 0.03)), m((t[0], t[1], t[2] - 0.04)), m(t)],
                           [r["ankle"] * 1.1, r["ankle"] * 1.2, r["ankle"] * 0.9], shoe)
        rig.bind(foot, ["Shin." + s, "Foot." + s])


# --- the old woman -------------------------------------------------------------

ZIRNA_J = {
    "pelvis": (0, 0.9, 0.0), "spine": (0, 1.04, 0.02), "chest": (0, 1.2, 0.05),
    "neck": (0, 1.42, 0.11), "head": (0, 1.5, 0.15), "crown": (0, 1.72, 0.17),
    "shoulder": (0.16, 1.38, 0.08), "elbow": (0.23, 1.12, 0.12), "wrist": (0.26, 0.88, 0.17),
    "fingers": (0.27, 0.74, 0.2), "hip": (0.09, 0.88, 0.0), "knee": (0.1, 0.49, 0.04),
    "ankle": (0.1, 0.08, 0.0), "toe": (0.1, 0.03, 0.15),
}
# The hunch: how far forward the body's axis leans at each height.
ZIRNA_LEAN = [(0.9, 0.0), (1.04, 0.02), (1.2, 0.05), (1.42, 0.11), (1.5, 0.15), (1.8, 0.18)]


def zirna_head(p, skin, dark, eye, teeth, scarf, hair):
    """Head centred at ZIRNA_J["head"] + (0, 0.1, 0): a gaunt face with a
    hooked nose, sunken glowing eyes and a crooked grin, in a headscarf."""
    hx, hy, hz = 0.0, 1.6, 0.17
    p.lathe([(0.0, -0.11), (0.04, -0.108), (0.065, -0.09), (0.075, -0.05), (0.085, -0.01), (0.095, 0.04),
             (0.092, 0.08), (0.07, 0.11), (0.0, 0.125)], (hx, hy, hz), skin, seg=16)
    # Hollow cheeks and a jutting chin.
    p.sphere((0.03, 0.025, 0.03), (hx, hy - 0.095, hz + 0.06), skin, seg=8, rings=6)
    # Eye sockets, then the eyes deep in them.
    for s in (-1, 1):
        p.sphere((0.028, 0.02, 0.02), (hx + 0.035 * s, hy + 0.03, hz + 0.078), dark, seg=10, rings=6)
        p.sphere((0.014, 0.014, 0.012), (hx + 0.035 * s, hy + 0.03, hz + 0.088), eye, seg=8, rings=6)
        p.sphere((0.012, 0.02, 0.012), (hx + 0.093 * s, hy + 0.01, hz - 0.005), skin, seg=6, rings=4)   # ears
        p.box((0.04, 0.008, 0.012), (hx + 0.037 * s, hy + 0.058, hz + 0.085), hair, rot=(0, 0, -12 * s), bevel=0.002)  # brows
    # Long hooked nose.
    p.cyl(0.016, 0.06, (hx, hy + 0.0, hz + 0.105), skin, rot=(70, 0, 0), seg=8, r2=0.008)
    p.sphere((0.012, 0.012, 0.012), (hx, hy - 0.018, hz + 0.128), skin, seg=8, rings=5)
    # Mouth: a dark gash and a row of uneven yellow teeth.
    p.box((0.075, 0.018, 0.02), (hx, hy - 0.055, hz + 0.078), dark, bevel=0.006)
    for i in range(7):
        x = -0.03 + 0.01 * i
        h = 0.014 + 0.008 * ((i * 3) % 4) / 3
        p.box((0.0075, h, 0.006), (hx + x, hy - 0.05 - h * 0.3, hz + 0.085 - abs(x) * 0.3), teeth,
              rot=(0, 0, ((i * 5) % 3 - 1) * 8), bevel=0.001)
    # Headscarf: a hood round the back of the head, open at the face, with a knot.
    p.lathe([(0.0, -0.04), (0.09, -0.09), (0.105, -0.03), (0.11, 0.04), (0.1, 0.1), (0.07, 0.14), (0.0, 0.152)],
            (hx, hy, hz - 0.008), scarf, seg=14, arc=(math.radians(40), math.radians(320)))
    p.lathe([(0.09, -0.12), (0.105, -0.08), (0.108, 0.0)], (hx, hy, hz - 0.012), scarf, seg=10,
            arc=(math.radians(40), math.radians(320)))
    p.sphere((0.03, 0.025, 0.025), (hx, hy - 0.12, hz + 0.055), scarf, seg=8, rings=6)
    for s in (-1, 1):   # long lank grey hair hanging from under the scarf
        for k in range(6):
            ln = 0.3 - 0.035 * k + 0.03 * ((k * 7 + (s > 0)) % 3)
            p.box((0.005, ln, 0.004), (hx + s * (0.066 + 0.007 * k), hy + 0.04 - ln / 2, hz + 0.065 - 0.014 * k),
                  hair, rot=(-6 + 3 * k, 0, s * (2 + 2.5 * k)), bevel=0.0)


def zirna():
    """Zirna: the old woman, 1.72 m (inside the 0.35 x 1.7 capsule), hunched,
    in a long dark dress and a red headscarf, with long grey hands."""
    dress = K.material("dress", tex="fabric", tint=(0.06, 0.05, 0.065))
    scarf = K.material("scarf", tex="fabric", tint=(0.2, 0.04, 0.03))
    skin = K.material("skin_old", tint=(0.36, 0.31, 0.27), rough=0.55)
    dark = K.material("cavity", tint=(0.04, 0.02, 0.02), rough=0.9)
    eye = K.material("eye_glow", tint=(0.95, 0.9, 0.6), rough=0.2, emit=(0.6, 0.5, 0.18))
    teeth = K.material("teeth", tint=(0.72, 0.64, 0.42), rough=0.4)
    hair = K.material("hair_grey", tint=(0.22, 0.22, 0.21), rough=0.7)
    stocking = K.material("stocking", tex="fabric", tint=(0.1, 0.09, 0.09))
    shoe = K.material("shoe", tint=(0.05, 0.04, 0.04), rough=0.5)
    apron = K.material("apron", tex="fabric", tint=(0.2, 0.17, 0.13))
    j = ZIRNA_J
    rig = R.Rig("Zirna", humanoid_bones(j))

    lean = lambda p: p.__class__((p.x, p.y, p.z + lerp_curve(ZIRNA_LEAN, p.y)))  # noqa: E731
    t = Part()
    t.warp = lean
    # Torso (wider than deep): bodice from the hips to the neck, a hump on the back.
    t.lathe([(0.0, 0.86), (0.12, 0.87), (0.14, 0.95), (0.12, 1.05), (0.125, 1.16), (0.14, 1.27), (0.135, 1.34),
             (0.1, 1.4), (0.05, 1.44), (0.04, 1.5), (0.0, 1.52)], (0, 0, 0), dress, seg=14)
    t.sphere((0.11, 0.09, 0.07), (0, 1.3, -0.07), dress, seg=10, rings=6)
    torso = t.make("Torso", angle=70)
    _squash(torso, 1.3, 0.85, ZIRNA_LEAN)
    rig.bind(torso, ["Hips", "Spine", "Chest", "Neck"])

    sk = Part()
    sk.warp = lambda p: p.__class__((p.x * (1 + 0.05 * math.sin(7 * math.atan2(p.x, p.z)) * max(0, 0.6 - p.y)),
                                     p.y, p.z * (1 + 0.05 * math.sin(7 * math.atan2(p.x, p.z)) * max(0, 0.6 - p.y))))
    # Long skirt, flared and ragged at the hem, with an inner face.
    sk.lathe([(0.13, 0.98), (0.16, 0.88), (0.19, 0.7), (0.23, 0.45), (0.28, 0.18), (0.31, 0.07), (0.295, 0.07),
              (0.26, 0.2), (0.2, 0.5), (0.15, 0.8)], (0, 0, 0.0), dress, seg=18, cap=False)
    # A stained apron over the front.
    sk.lathe([(0.165, 0.9), (0.2, 0.7), (0.24, 0.45), (0.27, 0.28)], (0, 0, 0.012), apron, seg=8,
             arc=(math.radians(-35), math.radians(35)), cap=False)
    skirt = sk.make("Skirt", angle=70)
    _squash(skirt, 1.12, 0.95)
    rig.bind(skirt, ["Hips", "Thigh.L", "Thigh.R"])

    hd = Part()
    zirna_head(hd, skin, dark, eye, teeth, scarf, hair)
    hd.warp = lambda p: p.__class__((p.x * 1.15, 1.6 + (p.y - 1.6) * 1.15, 0.17 + (p.z - 0.17) * 1.15))
    head = hd.make("HeadParts", angle=50)
    rig.bind(head, ["Head"], rigid="Head")
    nk = Part()
    nk.cyl(0.04, 0.12, (0, 1.46, 0.13), skin, rot=(20, 0, 0), seg=10)
    neck = nk.make("NeckSkin")
    rig.bind(neck, ["Chest", "Neck", "Head"])
    limbs(rig, j, dress, skin, stocking, shoe,
          dict(shoulder=0.05, elbow=0.04, wrist=0.03, hip=0.07, knee=0.05, ankle=0.035, hand=0.022, finger=0.008))
    body = rig.finish("ZirnaBody")
    zirna_clips(rig)
    return rig, body


def _squash(ob, sx, sz, lean=None):
    """Widens an object about its (leaning) vertical axis: x by sx, front to
    back by sz. Blender space: game z is -y."""
    for v in ob.data.vertices:
        c = -lerp_curve(lean, v.co.z) if lean else 0.0
        v.co.x *= sx
        v.co.y = c + (v.co.y - c) * sz


def zirna_clips(rig):
    L, Rr = ".L", ".R"

    def walk_pose(ph):
        """ph in 0..1 over a full stride; left foot forward at 0."""
        s = math.sin(2 * math.pi * ph)
        c = math.cos(2 * math.pi * ph)
        lift_l = max(0.0, -c) ** 1.5
        lift_r = max(0.0, c) ** 1.5
        return {
            "Hips": [(Y, 8 * s), (Z, 4 * s)],
            "Spine": [(X, 6), (Y, -5 * s)],
            "Chest": [(X, 6 + 2 * abs(s)), (Y, -6 * s)],
            "Neck": [(X, -10)],
            "Head": [(X, -4), (Z, -3 * s)],
            "Thigh" + L: [(X, -28 * c + 4)], "Thigh" + Rr: [(X, 28 * c + 4)],
            "Shin" + L: [(X, 8 + 45 * lift_l)], "Shin" + Rr: [(X, 8 + 45 * lift_r)],
            "Foot" + L: [(X, -10 * c)], "Foot" + Rr: [(X, 10 * c)],
            # Arms reach forward, clawing, swinging against the legs.
            "UpperArm" + L: [(X, -35 + 20 * c), (Z, -8)], "UpperArm" + Rr: [(X, -35 - 20 * c), (Z, 8)],
            "ForeArm" + L: [(X, -35 - 10 * c)], "ForeArm" + Rr: [(X, -35 + 10 * c)],
            "Hand" + L: [(X, 15)], "Hand" + Rr: [(X, 15)],
        }

    def bob(ph):
        return (0, -0.03 * abs(math.sin(2 * math.pi * ph)) + 0.0, 0)

    rig.clip("walk", [(ph * 1.0, walk_pose(ph), bob(ph)) for ph in [i / 8 for i in range(9)]])

    def idle_pose(ph):
        b = math.sin(2 * math.pi * ph)
        return {"Spine": [(X, 4 + 2 * b)], "Chest": [(X, 3 + 2 * b)], "Neck": [(X, -6)],
                "Head": [(X, -3 - 3 * b), (Y, 12 * math.sin(4 * math.pi * ph) ** 3), (Z, 6)],
                "UpperArm.L": [(X, -12), (Z, -6)], "UpperArm.R": [(X, -12), (Z, 6)],
                "ForeArm.L": [(X, -28 - 4 * b)], "ForeArm.R": [(X, -28 - 4 * b)],
                "Hand.L": [(X, 20)], "Hand.R": [(X, 20)],
                "Thigh.L": [(X, -4)], "Thigh.R": [(X, 2)], "Shin.L": [(X, 6)], "Shin.R": [(X, 4)]}
    rig.clip("idle", [(2.4 * ph, idle_pose(ph), (0, -0.005 * (1 + math.sin(2 * math.pi * ph)), 0))
                      for ph in [i / 8 for i in range(9)]])

    ready = {"Spine": [(X, 8)], "Chest": [(X, 6)], "Neck": [(X, -12)], "Head": [(X, -6)],
             "UpperArm.R": [(X, -150), (Z, 25)], "ForeArm.R": [(X, -50)], "Hand.R": [(X, -20)],
             "UpperArm.L": [(X, -30), (Z, -10)], "ForeArm.L": [(X, -30)],
             "Thigh.L": [(X, -20)], "Shin.L": [(X, 20)], "Thigh.R": [(X, 10)], "Shin.R": [(X, 10)]}
    slash = {"Spine": [(X, 22), (Y, 15)], "Chest": [(X, 14), (Y, 10)], "Neck": [(X, -18)], "Head": [(X, -8)],
             "UpperArm.R": [(X, -40), (Z, -20)], "ForeArm.R": [(X, -10)], "Hand.R": [(X, 20)],
             "UpperArm.L": [(X, -10), (Z, -10)], "ForeArm.L": [(X, -20)],
             "Thigh.L": [(X, -30)], "Shin.L": [(X, 30)], "Thigh.R": [(X, 14)], "Shin.R": [(X, 12)]}
    rest = idle_pose(0)
    rig.clip("strike", [(0.0, rest, None), (0.2, ready, (0, -0.02, -0.03)), (0.32, slash, (0, -0.06, 0.08)),
                        (0.6, rest, None)])

    recoil = {"Spine": [(X, -14)], "Chest": [(X, -10)], "Neck": [(X, 10)], "Head": [(X, 18), (Z, 12)],
              "UpperArm.L": [(X, -50), (Z, -35)], "UpperArm.R": [(X, -50), (Z, 35)],
              "ForeArm.L": [(X, -70)], "ForeArm.R": [(X, -70)],
              "Thigh.L": [(X, 12)], "Shin.L": [(X, 10)], "Thigh.R": [(X, -6)], "Shin.R": [(X, 14)]}
    rig.clip("hit", [(0.0, rest, None), (0.12, recoil, (0, -0.02, -0.1)), (0.45, rest, None)])

    kneel = {"Hips": [(X, -10)], "Spine": [(X, 20)], "Chest": [(X, 15)], "Neck": [(X, 10)], "Head": [(X, 25), (Z, 10)],
             "Thigh.L": [(X, -70)], "Shin.L": [(X, 110)], "Thigh.R": [(X, -50)], "Shin.R": [(X, 100)],
             "UpperArm.L": [(X, -20), (Z, -20)], "UpperArm.R": [(X, -20), (Z, 20)]}
    lying = {"Hips": [(X, 86)], "Spine": [(X, 4)], "Chest": [(X, -4)], "Neck": [(X, -20)], "Head": [(X, -10), (Y, 55)],
             "Thigh.L": [(X, -8), (Z, 10)], "Shin.L": [(X, 12)], "Thigh.R": [(X, -20), (Z, -6)], "Shin.R": [(X, 40)],
             "Foot.L": [(X, -30)], "Foot.R": [(X, -20)],
             "UpperArm.L": [(X, -10), (Z, 70)], "ForeArm.L": [(X, -40)],
             "UpperArm.R": [(X, -100), (Z, -40)], "ForeArm.R": [(X, -20)], "Hand.L": [(X, 30)], "Hand.R": [(X, 40)]}
    # She sinks to her knees and falls on her face, toward the player.
    rig.clip("dead", [(0.0, rest, None), (0.3, recoil, (0, -0.05, -0.1)), (0.65, kneel, (0, -0.45, 0.1)),
                      (1.0, lying, (0, -0.78, 0.3)), (1.2, lying, (0, -0.78, 0.3))])

    reach = {"Spine": [(X, 10)], "Chest": [(X, 8)], "Neck": [(X, -10)],
             "UpperArm.R": [(X, -80), (Z, 10)], "ForeArm.R": [(X, -10)], "Hand.R": [(X, -10)]}
    push = {"Spine": [(X, 14)], "Chest": [(X, 10)], "Neck": [(X, -12)],
            "UpperArm.R": [(X, -75), (Z, -10)], "ForeArm.R": [(X, -5)], "Hand.R": [(Y, -30)]}
    rig.clip("open", [(0.0, rest, None), (0.4, reach, None), (0.7, push, (0, 0, 0.05)), (1.0, rest, None)])


CHARACTERS = {"Zirna": zirna}


def main():
    names = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else list(CHARACTERS)
    for name in names:
        K.reset()
        rig, body = CHARACTERS[name]()
        K.export(os.path.join(OUT, name + ".glb"), animations=True)


if __name__ == "__main__":
    main()
