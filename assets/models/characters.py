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


def zirna_head(p, skin, dark, eye, teeth, scarf, hair, alt=False):
    """Head centred at ZIRNA_J["head"] + (0, 0.1, 0): a gaunt face with a
    hooked nose, sunken glowing eyes and a crooked grin, in a headscarf.
    alt: the other look: empty sockets, no teeth, and no scarf but a mass of
    long loose hair."""
    hx, hy, hz = 0.0, 1.6, 0.17
    p.lathe([(0.0, -0.11), (0.04, -0.108), (0.065, -0.09), (0.075, -0.05), (0.085, -0.01), (0.095, 0.04),
             (0.092, 0.08), (0.07, 0.11), (0.0, 0.125)], (hx, hy, hz), skin, seg=16)
    # Hollow cheeks and a jutting chin.
    p.sphere((0.03, 0.025, 0.03), (hx, hy - 0.095, hz + 0.06), skin, seg=8, rings=6)
    # Eye sockets, then the eyes deep in them.
    for s in (-1, 1):
        p.sphere((0.028, 0.02, 0.02), (hx + 0.035 * s, hy + 0.03, hz + 0.078), dark, seg=10, rings=6)
        if not alt:
            p.sphere((0.014, 0.014, 0.012), (hx + 0.035 * s, hy + 0.03, hz + 0.088), eye, seg=8, rings=6)
        p.sphere((0.012, 0.02, 0.012), (hx + 0.093 * s, hy + 0.01, hz - 0.005), skin, seg=6, rings=4)   # ears
        p.box((0.04, 0.008, 0.012), (hx + 0.037 * s, hy + 0.058, hz + 0.085), hair, rot=(0, 0, -12 * s), bevel=0.002)  # brows
    # Long hooked nose.
    p.cyl(0.016, 0.06, (hx, hy + 0.0, hz + 0.105), skin, rot=(70, 0, 0), seg=8, r2=0.008)
    p.sphere((0.012, 0.012, 0.012), (hx, hy - 0.018, hz + 0.128), skin, seg=8, rings=5)
    # Mouth: a dark gash and a row of uneven yellow teeth.
    p.box((0.075, 0.018, 0.02), (hx, hy - 0.055, hz + 0.078), dark, bevel=0.006)
    for i in range(0 if alt else 7):
        x = -0.03 + 0.01 * i
        h = 0.014 + 0.008 * ((i * 3) % 4) / 3
        p.box((0.0075, h, 0.006), (hx + x, hy - 0.05 - h * 0.3, hz + 0.085 - abs(x) * 0.3), teeth,
              rot=(0, 0, ((i * 5) % 3 - 1) * 8), bevel=0.001)
    if alt:
        _loose_hair(p, hx, hy, hz, hair)
        return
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


def _loose_hair(p, hx, hy, hz, hair):
    """The other look's hair: a thin crown over the scalp and long lank
    strands hanging all round the back and sides down past the shoulders,
    a few of them over the face."""
    p.lathe([(0.075, 0.0), (0.099, 0.05), (0.098, 0.1), (0.075, 0.128), (0.04, 0.14), (0.0, 0.143)],
            (hx, hy, hz - 0.006), hair, seg=14, arc=(math.radians(35), math.radians(325)))
    strands = [(math.radians(40 + 280 * k / 25), 0.3 + 0.14 * ((k * 7) % 5) / 4) for k in range(26)]
    strands += [(math.radians(a), ln) for a, ln in ((-22, 0.2), (-12, 0.15), (16, 0.23), (26, 0.17))]
    for a, ln in strands:
        r = 0.1 if math.cos(a) < 0.8 else 0.11   # the ones over the face hang clear of the nose
        x, z = r * math.sin(a), r * math.cos(a)
        p.box((0.008, ln, 0.004), (hx + x, hy + 0.09 - ln / 2, hz + z), hair,
              rot=(-6 * math.cos(a), math.degrees(a), 5 * math.sin(a)), bevel=0.0)


def zirna(alt=False):
    """Zirna: the old woman, 1.72 m (inside the 0.35 x 1.7 capsule), hunched,
    in a long dark dress and a red headscarf, with long grey hands. alt: the
    other look (ZirnaAlt): grey-green dead skin, empty eyes, no teeth and long
    loose white hair instead of the scarf."""
    dress = K.material("dress", tex="fabric", tint=(0.06, 0.05, 0.065))
    scarf = K.material("scarf", tex="fabric", tint=(0.2, 0.04, 0.03))
    skin = (K.material("skin_dead", tint=(0.3, 0.33, 0.27), rough=0.5) if alt
            else K.material("skin_old", tint=(0.36, 0.31, 0.27), rough=0.55))
    dark = K.material("cavity", tint=(0.04, 0.02, 0.02), rough=0.9)
    eye = K.material("eye_glow", tint=(0.95, 0.9, 0.6), rough=0.2, emit=(0.6, 0.5, 0.18))
    teeth = K.material("teeth", tint=(0.72, 0.64, 0.42), rough=0.4)
    hair = (K.material("hair_white", tint=(0.34, 0.33, 0.3), rough=0.9) if alt
            else K.material("hair_grey", tint=(0.12, 0.12, 0.115), rough=0.9))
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
    rig.bind(skirt, ["Hips", "Thigh.L", "Thigh.R", "Shin.L", "Shin.R"])

    hd = Part()
    zirna_head(hd, skin, dark, eye, teeth, scarf, hair, alt)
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
             # The skirt follows the thighs: flatten them so it lies crumpled on the floor.
             "Thigh.L": [(X, -4), (Z, 8), ("scale", (1.15, 1.0, 0.4))], "Shin.L": [(X, 6)],
             "Thigh.R": [(X, -8), (Z, -6), ("scale", (1.15, 1.0, 0.4))], "Shin.R": [(X, 30)],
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


# --- the prisoner ----------------------------------------------------------------

TAVIK_J = {
    "pelvis": (0, 0.98, 0.0), "spine": (0, 1.12, 0.0), "chest": (0, 1.3, 0.0),
    "neck": (0, 1.5, 0.01), "head": (0, 1.57, 0.02), "crown": (0, 1.8, 0.02),
    "shoulder": (0.18, 1.46, 0.0), "elbow": (0.24, 1.18, -0.01), "wrist": (0.26, 0.93, 0.02),
    "fingers": (0.27, 0.79, 0.03), "hip": (0.1, 0.95, 0.0), "knee": (0.11, 0.52, 0.02),
    "ankle": (0.11, 0.08, -0.01), "toe": (0.11, 0.02, 0.13),
}


def tavik():
    """Tavik: the prisoner, a gaunt man of 1.8 m in a torn shirt and filthy
    trousers, barefoot, shaven head and a ragged beard."""
    shirt = K.material("shirt", tex="fabric", tint=(0.2, 0.18, 0.14))
    trousers = K.material("trousers", tex="fabric", tint=(0.16, 0.12, 0.09))
    skin = K.material("skin_pale", tint=(0.3, 0.2, 0.15), rough=0.5)
    dark = K.material("cavity", tint=(0.04, 0.02, 0.02), rough=0.9)
    eye = K.material("eye_white", tint=(0.3, 0.28, 0.25), rough=0.2)
    beard = K.material("beard", tint=(0.07, 0.05, 0.04), rough=0.8)
    j = TAVIK_J
    rig = R.Rig("Tavik", humanoid_bones(j))
    t = Part()
    t.lathe([(0.0, 0.88), (0.13, 0.88), (0.15, 0.98), (0.135, 1.1), (0.145, 1.25), (0.165, 1.38), (0.15, 1.45),
             (0.09, 1.49), (0.05, 1.5), (0.0, 1.51)], (0, 0, 0), shirt, seg=14)
    torso = t.make("Torso", angle=70)
    _squash(torso, 1.25, 0.72)
    rig.bind(torso, ["Hips", "Spine", "Chest", "Neck"])
    w = Part()   # waistband and the shirt's torn hem
    w.lathe([(0.15, 0.9), (0.158, 0.93), (0.155, 1.0), (0.145, 1.02)], (0, 0, 0), shirt, seg=14, cap=False)
    hem = w.make("Hem", angle=70)
    _squash(hem, 1.22, 0.75)
    rig.bind(hem, ["Hips", "Spine"])
    h = Part()
    hx, hy, hz = 0.0, 1.64, 0.03
    h.lathe([(0.0, -0.11), (0.045, -0.105), (0.07, -0.08), (0.08, -0.04), (0.088, 0.01), (0.095, 0.05),
             (0.088, 0.09), (0.06, 0.12), (0.0, 0.13)], (hx, hy, hz), skin, seg=16)
    for s_ in (-1, 1):
        h.sphere((0.022, 0.016, 0.014), (hx + 0.034 * s_, hy + 0.02, hz + 0.074), dark, seg=8, rings=5)
        h.sphere((0.011, 0.011, 0.008), (hx + 0.034 * s_, hy + 0.02, hz + 0.082), eye, seg=8, rings=5)
        h.sphere((0.014, 0.026, 0.012), (hx + 0.09 * s_, hy + 0.0, hz), skin, seg=6, rings=4)
    h.cyl(0.014, 0.045, (hx, hy - 0.005, hz + 0.092), skin, rot=(75, 0, 0), seg=8, r2=0.01)
    h.lathe([(0.0, -0.135), (0.045, -0.13), (0.075, -0.1), (0.085, -0.07), (0.088, -0.02)], (hx, hy, hz + 0.004), beard,
            seg=12, arc=(math.radians(-85), math.radians(-25)), cap=False)     # stubble along the jaw
    h.lathe([(0.0, -0.135), (0.045, -0.13), (0.075, -0.1), (0.085, -0.07), (0.088, -0.02)], (hx, hy, hz + 0.004), beard,
            seg=12, arc=(math.radians(25), math.radians(85)), cap=False)
    h.lathe([(0.0, -0.142), (0.04, -0.138), (0.06, -0.115), (0.07, -0.085)], (hx, hy, hz + 0.012), beard,
            seg=8, arc=(math.radians(-30), math.radians(30)), cap=False)       # the chin's tuft
    h.lathe([(0.0, 0.135), (0.06, 0.128), (0.09, 0.095), (0.1, 0.05), (0.1, 0.0)], (hx, hy, hz - 0.004), beard, seg=14,
            arc=(math.radians(60), math.radians(300)), cap=False)   # cropped hair
    h.box((0.05, 0.012, 0.02), (hx, hy - 0.05, hz + 0.08), dark, bevel=0.005)
    h.warp = lambda p: p.__class__((p.x * 1.1, hy + (p.y - hy) * 1.1, hz + (p.z - hz) * 1.1))
    head = h.make("HeadParts", angle=50)
    rig.bind(head, ["Head"], rigid="Head")
    nk = Part()
    nk.cyl(0.045, 0.12, (0, 1.52, 0.015), skin, seg=10)
    rig.bind(nk.make("NeckSkin"), ["Chest", "Neck", "Head"])
    limbs(rig, j, shirt, skin, trousers, skin,
          dict(shoulder=0.055, elbow=0.042, wrist=0.03, hip=0.085, knee=0.06, ankle=0.045, hand=0.024, finger=0.009))
    iron = pal("iron")
    for s_, side in (("L", 1), ("R", -1)):   # shackles on both wrists, a broken link hanging
        w_, e_ = j["wrist"], j["elbow"]
        at = (side * (w_[0] + (e_[0] - w_[0]) * 0.12), w_[1] + (e_[1] - w_[1]) * 0.12, w_[2] + (e_[2] - w_[2]) * 0.12)
        cuff = Part()
        cuff.cyl(0.042, 0.05, at, iron, seg=10)
        cuff.cyl(0.008, 0.06, (at[0], at[1] - 0.055, at[2] + 0.03), iron, rot=(20, 0, 0), seg=6)
        cuff.cyl(0.008, 0.05, (at[0], at[1] - 0.1, at[2] + 0.05), iron, rot=(-30, 0, 90), seg=6)
        rig.bind(cuff.make("Shackle" + s_), ["ForeArm." + s_], rigid="ForeArm." + s_)
    rope = Part()
    rope.lathe([(0.158, 0.955), (0.166, 0.965), (0.158, 0.975)], (0, 0, 0), K.material("rope", tint=(0.14, 0.1, 0.06), rough=0.9),
               seg=14, cap=False)
    rope_ob = rope.make("Rope", angle=70)
    _squash(rope_ob, 1.22, 0.75)
    rig.bind(rope_ob, ["Hips"], rigid="Hips")
    body = rig.finish("TavikBody")
    human_clips(rig, slump=1.0)
    return rig, body


def human_clips(rig, slump=1.0, heavy=False):
    """idle and walk for the upright men (the prisoner, the night-event suit)."""
    def walk_pose(ph):
        s = math.sin(2 * math.pi * ph)
        c = math.cos(2 * math.pi * ph)
        lift_l = max(0.0, -c) ** 1.5
        lift_r = max(0.0, c) ** 1.5
        sway = 10 if heavy else 4
        return {
            "Hips": [(Y, 6 * s), (Z, sway * s)],
            "Spine": [(X, 4 * slump), (Z, -sway * 0.6 * s)],
            "Chest": [(X, 3 * slump), (Y, -7 * s)],
            "Neck": [(X, -4)], "Head": [(X, 2), (Z, -sway * 0.4 * s)],
            "Thigh.L": [(X, -26 * c)], "Thigh.R": [(X, 26 * c)],
            "Shin.L": [(X, 6 + 50 * lift_l)], "Shin.R": [(X, 6 + 50 * lift_r)],
            "Foot.L": [(X, -12 * c)], "Foot.R": [(X, 12 * c)],
            "UpperArm.L": [(X, 22 * c), (Z, -6)], "UpperArm.R": [(X, -22 * c), (Z, 6)],
            "ForeArm.L": [(X, -15 + 10 * c)], "ForeArm.R": [(X, -15 - 10 * c)],
        }
    rig.clip("walk", [(ph * (1.3 if heavy else 1.1), walk_pose(ph), (0, -0.025 * abs(math.sin(2 * math.pi * ph)), 0))
                      for ph in [i / 8 for i in range(9)]])

    def idle_pose(ph):
        b = math.sin(2 * math.pi * ph)
        return {"Spine": [(X, 3 * slump + 1.5 * b)], "Chest": [(X, 2 * slump + 1.5 * b)],
                "Head": [(X, 6 * slump - 2 * b), (Y, 6 * math.sin(2 * math.pi * ph))],
                "UpperArm.L": [(Z, -5), (X, -3)], "UpperArm.R": [(Z, 5), (X, -3)],
                "ForeArm.L": [(X, -10 - 3 * b)], "ForeArm.R": [(X, -10 - 3 * b)]}
    rig.clip("idle", [(3.0 * ph, idle_pose(ph), (0, -0.004 * (1 + b), 0)) for ph, b in
                      [(i / 8, math.sin(2 * math.pi * i / 8)) for i in range(9)]])
    return idle_pose(0)


# --- the night-event character ------------------------------------------------------

BROM_J = {
    "pelvis": (0, 0.95, 0.0), "spine": (0, 1.15, 0.0), "chest": (0, 1.4, 0.0),
    "neck": (0, 1.58, 0.02), "head": (0, 1.64, 0.03), "crown": (0, 1.95, 0.03),
    "shoulder": (0.27, 1.52, 0.0), "elbow": (0.36, 1.2, 0.03), "wrist": (0.4, 0.94, 0.06),
    "fingers": (0.41, 0.8, 0.07), "hip": (0.15, 0.92, 0.0), "knee": (0.16, 0.5, 0.03),
    "ankle": (0.16, 0.11, 0.0), "toe": (0.16, 0.04, 0.18),
}


def brom():
    """Brom: a man in a worn bear costume, 1.95 m to the ear tips, inside the
    0.4 x 1.9 capsule; button eyes, a stitched grin, one torn ear."""
    fur = K.material("bear_fur", tex="fabric", tint=(0.17, 0.1, 0.055))
    pale = K.material("bear_muzzle", tex="fabric", tint=(0.36, 0.27, 0.18))
    black = K.material("button", tint=(0.02, 0.02, 0.02), rough=0.15)
    stitch = K.material("stitch", tint=(0.08, 0.03, 0.03), rough=0.9)
    j = BROM_J
    rig = R.Rig("Brom", humanoid_bones(j))
    t = Part()
    t.lathe([(0.0, 0.82), (0.2, 0.84), (0.26, 0.95), (0.29, 1.1), (0.28, 1.25), (0.25, 1.4), (0.22, 1.5),
             (0.14, 1.57), (0.08, 1.6), (0.0, 1.62)], (0, 0, 0), fur, seg=16)
    t.sphere((0.18, 0.2, 0.05), (0, 1.12, 0.2), pale, seg=12, rings=6)      # belly patch
    torso = t.make("Torso", angle=70)
    _squash(torso, 1.1, 0.85)
    rig.bind(torso, ["Hips", "Spine", "Chest", "Neck"])
    h = Part()
    hx, hy, hz = 0.0, 1.78, 0.04
    h.sphere((0.2, 0.19, 0.19), (hx, hy, hz), fur, seg=16, rings=10)
    h.sphere((0.095, 0.075, 0.09), (hx, hy - 0.06, hz + 0.15), pale, seg=12, rings=8)     # muzzle
    h.sphere((0.04, 0.028, 0.03), (hx, hy - 0.03, hz + 0.235), black, seg=10, rings=6)    # nose
    for s_, lift in ((-1, 0.0), (1, -0.02)):                                              # button eyes
        h.cyl(0.03, 0.014, (hx + 0.075 * s_, hy + 0.045 + lift, hz + 0.17), black, rot=(80, 0, 0), seg=12)
        h.box((0.03, 0.004, 0.004), (hx + 0.075 * s_, hy + 0.045 + lift, hz + 0.178), stitch, rot=(0, 0, 45), bevel=0)
    h.sphere((0.07, 0.07, 0.035), (hx - 0.14, hy + 0.15, hz - 0.01), fur, seg=10, rings=6)                # ears
    h.sphere((0.045, 0.045, 0.02), (hx - 0.14, hy + 0.15, hz + 0.01), pale, seg=8, rings=5)
    h.sphere((0.07, 0.05, 0.035), (hx + 0.15, hy + 0.12, hz - 0.01), fur, rot=(0, 0, -30), seg=10, rings=6)  # torn
    for i in range(7):                                                                    # stitched grin
        a = (i - 3) / 3.0
        h.box((0.006, 0.022, 0.004), (hx + 0.07 * a, hy - 0.1 + 0.02 * a * a, hz + 0.2 - 0.04 * a * a), stitch,
              rot=(0, 30 * a, 0), bevel=0)
    h.box((0.15, 0.004, 0.004), (hx, hy - 0.1, hz + 0.198), stitch, bevel=0)
    head = h.make("HeadParts", angle=50)
    rig.bind(head, ["Head"], rigid="Head")
    nk = Part()
    nk.cyl(0.12, 0.16, (0, 1.62, 0.02), fur, seg=12)
    rig.bind(nk.make("NeckFur"), ["Chest", "Neck", "Head"])
    limbs(rig, j, fur, pale, fur, pale,
          dict(shoulder=0.11, elbow=0.09, wrist=0.08, hip=0.14, knee=0.11, ankle=0.095, hand=0.07, finger=0.03))
    body = rig.finish("BromBody")
    rest = human_clips(rig, slump=0.5, heavy=True)
    lying = {"Hips": [(X, -90)], "Spine": [(X, -2)], "Neck": [(X, -10)], "Head": [(Y, 50), (X, -10)],
             "UpperArm.L": [(Z, 40)], "UpperArm.R": [(Z, -25), (X, -10)], "ForeArm.R": [(X, -30)],
             "Thigh.L": [(Z, 6)], "Thigh.R": [(X, -10), (Z, -8)], "Shin.R": [(X, 14)],
             "Foot.L": [(X, -40)], "Foot.R": [(X, -35)]}
    down = (0, -0.75, 0.0)
    rig.clip("lying", [(0.0, lying, down), (1.0, lying, down)])
    twitch = dict(lying)
    twitch["Head"] = [(Y, 10), (X, -20)]
    twitch["UpperArm.R"] = [(Z, -10), (X, -40)]
    sit = {"Hips": [(X, -15)], "Spine": [(X, 20)], "Chest": [(X, 10)], "Head": [(X, 25), (Z, 20)],
           "Thigh.L": [(X, -75)], "Thigh.R": [(X, -70)], "Shin.L": [(X, 10)], "Shin.R": [(X, 25)],
           "UpperArm.L": [(X, -10), (Z, 20)], "UpperArm.R": [(X, -10), (Z, -20)],
           "ForeArm.L": [(X, -10)], "ForeArm.R": [(X, -10)], "Foot.L": [(X, -20)], "Foot.R": [(X, -20)]}
    crouch = {"Hips": [(X, 25)], "Spine": [(X, 20)], "Chest": [(X, 10)], "Neck": [(X, -20)], "Head": [(X, -10), (Z, 25)],
              "Thigh.L": [(X, -125)], "Thigh.R": [(X, -110)], "Shin.L": [(X, 130)], "Shin.R": [(X, 120)],
              "Foot.L": [(X, -20)], "Foot.R": [(X, -15)],
              "UpperArm.L": [(X, -40), (Z, 15)], "UpperArm.R": [(X, -50), (Z, -15)],
              "ForeArm.L": [(X, -20)], "ForeArm.R": [(X, -20)]}
    hunch = {"Hips": [(X, 10)], "Spine": [(X, 10)], "Chest": [(X, 6)], "Head": [(X, 30), (Z, 30)],
             "Thigh.L": [(X, -25)], "Thigh.R": [(X, -20)], "Shin.L": [(X, 30)], "Shin.R": [(X, 25)],
             "UpperArm.L": [(X, -10)], "UpperArm.R": [(X, -10)]}
    # It lies still, twitches, sits up stiffly, gathers itself and stands; the
    # head stays cocked until the last moment.
    rig.clip("rise", [(0.0, lying, down), (0.4, twitch, down), (1.2, sit, (0, -0.72, -0.05)),
                      (1.9, crouch, (0, -0.42, 0.1)), (2.6, hunch, (0, -0.07, 0.02)), (3.0, rest, None)])
    return rig, body


# --- the spider ------------------------------------------------------------------------

SPIDER_LEGS = [("L1", 35), ("L2", 72), ("L3", 108), ("L4", 145),
               ("R1", -35), ("R2", -72), ("R3", -108), ("R4", -145)]


def spider():
    """Spider: a dog-sized spider, 1.3 m across the legs, body 0.32 m off the
    floor; eight two-bone legs, fangs and a cluster of red eyes. 18 bones:
    Body (root), Abdomen, and Leg<side><n>.Upper / .Lower."""
    chitin = K.material("chitin", tint=(0.04, 0.035, 0.03), rough=0.35)
    hair = K.material("spider_hair", tex="fabric", tint=(0.09, 0.07, 0.05))
    mark = K.material("spider_mark", tint=(0.35, 0.08, 0.04), rough=0.5)
    eye = K.material("spider_eye", tint=(0.5, 0.02, 0.02), rough=0.05, emit=(0.45, 0.02, 0.01))
    bones = [("Body", None, (0, 0.3, 0.06), (0, 0.3, 0.2)), ("Abdomen", "Body", (0, 0.32, -0.04), (0, 0.36, -0.44))]
    legs = {}
    for name, deg in SPIDER_LEGS:
        a = math.radians(deg)
        d = (math.sin(a), 0, math.cos(a))
        hip = (0.09 * d[0], 0.3, 0.06 + 0.07 * d[2])
        knee = (0.36 * d[0], 0.52, 0.06 + 0.36 * d[2])
        foot = (0.62 * d[0], 0.0, 0.06 + 0.62 * d[2])
        legs[name] = (hip, knee, foot, d)
        bones += [("Leg%s.Upper" % name, "Body", hip, knee), ("Leg%s.Lower" % name, "Leg%s.Upper" % name, knee, foot)]
    rig = R.Rig("Spider", bones)
    b = Part()
    b.sphere((0.12, 0.08, 0.14), (0, 0.3, 0.08), chitin, seg=14, rings=8)          # cephalothorax
    for k, (x, y, z, r) in enumerate(((0.025, 0.35, 0.2, 0.018), (-0.025, 0.35, 0.2, 0.018), (0.05, 0.34, 0.19, 0.012),
                                      (-0.05, 0.34, 0.19, 0.012), (0.015, 0.37, 0.18, 0.01), (-0.015, 0.37, 0.18, 0.01),
                                      (0.06, 0.355, 0.16, 0.009), (-0.06, 0.355, 0.16, 0.009))):
        b.sphere((r, r, r), (x, y, z), eye, seg=8, rings=5)
    for s in (-1, 1):   # fangs
        b.cyl(0.018, 0.09, (0.03 * s, 0.25, 0.22), chitin, rot=(-25, 0, 0), seg=8, r2=0.004)
        b.sphere((0.028, 0.03, 0.03), (0.035 * s, 0.29, 0.215), hair, seg=8, rings=5)
    body_ob = b.make("BodyParts", angle=60)
    rig.bind(body_ob, ["Body"], rigid="Body")
    ab = Part()
    ab.sphere((0.2, 0.17, 0.26), (0, 0.38, -0.3), hair, seg=16, rings=10)            # abdomen
    ab.sphere((0.06, 0.02, 0.14), (0, 0.545, -0.3), mark, rot=(10, 0, 0), seg=10, rings=6)   # the red mark
    ab.cyl(0.05, 0.08, (0, 0.32, -0.05), chitin, rot=(80, 0, 0), seg=8)              # waist
    ab_ob = ab.make("AbdomenParts", angle=60)
    rig.bind(ab_ob, ["Abdomen"], rigid="Abdomen")
    for name, (hip, knee, foot, d) in legs.items():
        mid1 = tuple(hip[i] + (knee[i] - hip[i]) * 0.5 for i in range(3))
        claw = tuple(foot[i] + (knee[i] - foot[i]) * 0.1 for i in range(3))
        leg = R.skin_limb("Leg" + name, [hip, mid1, knee, claw, foot], [0.028, 0.024, 0.02, 0.01, 0.004], hair,
                          subsurf=0)
        rig.bind(leg, ["Body", "Leg%s.Upper" % name, "Leg%s.Lower" % name])
    body = rig.finish("SpiderBody")

    def gait(ph, speed=1.0):
        pose = {"Abdomen": [(X, -4 * math.sin(4 * math.pi * ph)), (Y, 5 * math.sin(2 * math.pi * ph))]}
        for name, (hip, knee, foot, d) in legs.items():
            group = (int(name[1]) + (name[0] == "R")) % 2
            p = (ph + 0.5 * group) % 1.0
            side = 1 if name[0] == "L" else -1
            # The horizontal axis across the leg (d x up): a positive turn lifts it.
            ax = (-d[2], 0.0, d[0])
            if p < 0.4:   # swing: up and forward
                q = p / 0.4
                lift = 25 * math.sin(math.pi * q)
                yaw = -18 + 36 * q
            else:         # stance: the foot pushes back
                q = (p - 0.4) / 0.6
                lift = 0.0
                yaw = 18 - 36 * q
            pose["Leg%s.Upper" % name] = [(Y, -yaw * side * speed), (ax, lift)]
            pose["Leg%s.Lower" % name] = [(ax, -lift * 0.6)]
        return pose
    rig.clip("walk", [(0.8 * ph, gait(ph), (0, 0.012 * math.sin(4 * math.pi * ph), 0)) for ph in [i / 12 for i in range(13)]],
             root="Body")

    def idle(ph):
        pose = {"Abdomen": [(X, 3 * math.sin(2 * math.pi * ph))]}
        for name, (hip, knee, foot, d) in legs.items():
            if name in ("L1", "R1"):
                ax = (-d[2], 0.0, d[0])
                pose["Leg%s.Upper" % name] = [(ax, 8 + 6 * math.sin(2 * math.pi * ph * 2 + (name[0] == "R")))]
        return pose
    rig.clip("idle", [(2.0 * ph, idle(ph), (0, -0.01 * (1 - math.cos(2 * math.pi * ph)), 0)) for ph in [i / 8 for i in range(9)]],
             root="Body")
    return rig, body


CHARACTERS = {"Zirna": zirna, "ZirnaAlt": lambda: zirna(True), "Tavik": tavik, "Brom": brom, "Spider": spider}


def main():
    names = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else list(CHARACTERS)
    for name in names:
        K.reset()
        rig, body = CHARACTERS[name]()
        K.export(os.path.join(OUT, name + ".glb"), animations=True)


if __name__ == "__main__":
    main()
