"""Bakes the game's tiling surface textures from procedural materials.

Run headless:  blender -b --python assets/textures/make_textures.py [-- OUTDIR]

Each material is a height field plus colour and roughness rules computed per
pixel (periodic noise, so every map tiles seamlessly); the height field is
baked into a tangent-space normal map (OpenGL / glTF convention: green up).
Per material three 512 x 512 JPEG maps are written (and 256 x 256 copies
under small/, for hand-held items):
  NAME_col.jpg   base colour (sRGB)
  NAME_nrm.jpg   tangent-space normal (linear)
  NAME_orm.jpg   R occlusion, G roughness, B metalness (linear; the glTF
                 metallic-roughness layout)
The random generators are seeded, so the output is the same on every run.
"""
import os
import sys

import bpy
import numpy as np

N = 512
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else HERE

# Tile size in metres of each material (the UVs of the models use it).
TILE = {"wood": 0.5, "floorboards": 1.0, "wallpaper": 1.0, "plaster": 1.5,
        "stone": 1.0, "metal": 0.5, "fabric": 0.5}

yy, xx = np.mgrid[0:N, 0:N].astype(np.float32) / N   # row 0 is v = 0 (bottom)


def rng(seed):
    return np.random.default_rng(seed)


def fbm(seed, beta=2.0, ax=1.0, ay=1.0, lo=1.0):
    """Periodic fractal noise in 0..1: white noise shaped by 1/f^beta.
    ax, ay stretch the spectrum (ax > ay gives streaks along u)."""
    w = rng(seed).standard_normal((N, N))
    fy = np.fft.fftfreq(N)[:, None] * N
    fx = np.fft.fftfreq(N)[None, :] * N
    f = np.sqrt((fx / ax) ** 2 + (fy / ay) ** 2)
    f[0, 0] = 1.0
    amp = 1.0 / np.maximum(f, lo) ** beta
    amp[0, 0] = 0.0
    n = np.real(np.fft.ifft2(np.fft.fft2(w) * amp))
    n -= n.min()
    return (n / n.max()).astype(np.float32)


def smooth(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    a = np.asarray(a, np.float32)
    b = np.asarray(b, np.float32)
    t = np.asarray(t, np.float32)[..., None]
    return a * (1 - t) + b * t


def cells(rows, cols, seed, stagger=0.5):
    """Running-bond layout: per pixel the cell id, the local (0..1) position
    and the distance (in tile units) to the cell's nearest edge."""
    r = np.floor(yy * rows).astype(int)
    shift = (r % 2) * stagger
    u = xx * cols + shift
    c = np.floor(u).astype(int) % cols
    lu = u - np.floor(u)
    lv = yy * rows - r
    edge = np.minimum(np.minimum(lu, 1 - lu) / cols, np.minimum(lv, 1 - lv) / rows)
    ids = r * cols + c
    rand = rng(seed).random(rows * cols + 1)[ids]
    return ids, rand, lu, lv, edge


def normal_from_height(h, strength):
    """Tangent-space normal from a periodic height field (height in tile units
    times strength)."""
    dx = (np.roll(h, -1, 1) - np.roll(h, 1, 1)) * 0.5 * N * strength
    dy = (np.roll(h, -1, 0) - np.roll(h, 1, 0)) * 0.5 * N * strength
    n = np.stack([-dx, -dy, np.ones_like(h)], -1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    return n * 0.5 + 0.5


def ao_from_height(h, radius=6):
    """Cheap cavity occlusion: darker where the surface is below its blurred self."""
    k = np.zeros((N, N), np.float32)
    k[:radius, :radius] = 1
    blur = np.real(np.fft.ifft2(np.fft.fft2(h) * np.fft.fft2(np.roll(k, (-radius // 2, -radius // 2), (0, 1)) / k.sum())))
    return np.clip(1.0 - np.maximum(blur - h, 0) * 6.0, 0.4, 1.0)


# --- the materials -------------------------------------------------------

def wood():
    warp = fbm(11, 2.4)
    fibre = fbm(12, 1.6, ax=1, ay=24)
    fine = fbm(14, 1.0, ax=1, ay=40)
    rings = np.sin(2 * np.pi * (yy * 22 + warp * 1.2 + fibre * 0.15))
    rings = smooth(-0.6, 1.0, rings)
    tone = fbm(13, 2.5)
    grime = fbm(15, 2.0)
    col = mix([0.16, 0.09, 0.05], [0.30, 0.18, 0.10], 0.45 * rings + 0.35 * fibre + 0.2 * fine)
    col *= (0.8 + 0.3 * tone)[..., None]
    col = mix(col, [0.12, 0.10, 0.08], smooth(0.5, 0.9, grime) * 0.5)
    h = 0.35 * fibre + 0.1 * rings + 0.15 * fine
    rough = 0.55 + 0.15 * (1 - rings) + 0.1 * fibre
    return col, h, 0.0005, rough, 0.0


def floorboards():
    rows = 6
    r = np.floor(yy * rows).astype(int)
    g = rng(21)
    joints = g.random((rows, 2))                # two butt joints per row
    lv = yy * rows - r
    u = xx[..., None] - joints[r]
    seg = (np.floor(u[..., 0] % 1.0 - (joints[r, 1] - joints[r, 0]) % 1.0 >= 0)).astype(int)
    d0 = np.abs(((xx - joints[r, 0]) + 0.5) % 1.0 - 0.5)
    d1 = np.abs(((xx - joints[r, 1]) + 0.5) % 1.0 - 0.5)
    plank = r * 2 + seg
    prand = g.random(rows * 2)[plank]
    gap = np.minimum(np.minimum(lv, 1 - lv) / rows, np.minimum(d0, d1))
    groove = smooth(0.0, 0.004, gap)
    fibre = fbm(22, 1.6, ax=1, ay=20)
    warp = fbm(23, 2.2)
    rings = smooth(-0.3, 1.0, np.sin(2 * np.pi * (lv * 3 + prand * 7 + warp * 2 + fibre * 0.3)))
    wear = fbm(24, 2.0)
    col = mix([0.17, 0.10, 0.05], [0.36, 0.23, 0.12], 0.5 * rings + 0.5 * fibre)
    col *= (0.7 + 0.5 * prand)[..., None]
    col = mix(col, [0.30, 0.24, 0.17], smooth(0.55, 0.85, wear) * 0.5)   # scuffed grey
    col *= (0.15 + 0.85 * groove)[..., None]
    h = groove * 0.8 + 0.15 * fibre + 0.05 * rings
    rough = 0.62 + 0.2 * wear + 0.15 * (1 - groove)
    return col, h, 0.0025, rough, 0.0


def wallpaper():
    # Faded damask: a diamond lattice of leaf motifs between thin stripes.
    cx = (xx * 4) % 1.0 - 0.5
    cy = (yy * 4) % 1.0 - 0.5
    cx2 = ((xx * 4) + 0.5) % 1.0 - 0.5
    cy2 = ((yy * 4) + 0.5) % 1.0 - 0.5

    def motif(x, y):
        a = np.arctan2(y, x)
        r = np.sqrt((x * 1.6) ** 2 + y ** 2)
        petals = 0.22 + 0.1 * np.cos(4 * a) + 0.04 * np.cos(8 * a)
        body = smooth(0.02, 0.0, r - petals)
        stem = smooth(0.03, 0.0, np.abs(x)) * smooth(0.45, 0.3, np.abs(y))
        return np.clip(body + 0.6 * stem, 0, 1)
    m = np.maximum(motif(cx, cy), 0.7 * motif(cx2 * 1.3, cy2 * 1.3))
    stripe = smooth(0.006, 0.0, np.abs(((xx * 8) % 1.0) - 0.5) / 8 - 0.058)
    paper = fbm(31, 1.2)
    stain = fbm(32, 2.4)
    tide = smooth(0.02, 0.0, np.abs(stain - 0.62)) * 0.8 + smooth(0.62, 0.8, stain) * 0.5
    peel_n = fbm(33, 2.2)
    peel = smooth(0.97, 0.98, peel_n) * 0.0   # no torn patches: they repeat too plainly
    base = np.array([0.30, 0.34, 0.25])
    col = mix(base, [0.44, 0.43, 0.30], m * 0.8)
    col = mix(col, [0.20, 0.22, 0.16], stripe * 0.7)
    col *= (0.9 + 0.15 * paper)[..., None]
    col = mix(col, [0.33, 0.25, 0.13], np.clip(tide, 0, 1) * 0.55)
    col = mix(col, [0.45, 0.42, 0.36] * (0.8 + 0.3 * paper)[..., None], peel)   # bare plaster under torn paper
    edge = smooth(0.96, 0.97, peel_n) * 0.0  # curled paper edge
    col = mix(col, [0.18, 0.16, 0.12], edge * 0.7)
    h = 0.6 + 0.06 * m + 0.03 * paper - 0.3 * peel + 0.2 * edge
    rough = 0.82 + 0.1 * peel - 0.08 * m
    return col, h, 0.003, rough, 0.0


def plaster():
    blot = fbm(41, 2.6)
    grain = fbm(42, 1.0)
    ridge = np.abs(fbm(43, 2.3) - 0.5)
    crack = smooth(0.006, 0.0, ridge) * smooth(0.45, 0.7, fbm(44, 2.5))
    damp = smooth(0.55, 0.9, fbm(45, 2.8))
    col = mix([0.56, 0.53, 0.47], [0.74, 0.71, 0.64], blot)
    col *= (0.93 + 0.1 * grain)[..., None]
    col = mix(col, [0.42, 0.36, 0.26], damp * 0.5)
    col = mix(col, [0.20, 0.18, 0.15], crack * 0.85)
    h = 0.3 * blot + 0.15 * grain - 0.4 * crack
    rough = 0.88 + 0.08 * grain - 0.1 * damp
    return col, h, 0.004, rough, 0.0


def stone():
    ids, rand, lu, lv, edge = cells(4, 2, 51)
    mortar = 0.012
    bev = smooth(mortar * 0.5, mortar * 1.8, edge)
    rough_n = fbm(52, 1.6)
    chips = fbm(53, 2.0)
    damp = smooth(0.5, 0.85, fbm(54, 2.6))
    col = mix([0.26, 0.25, 0.23], [0.48, 0.45, 0.41], 0.5 * rand + 0.5 * rough_n)
    col = mix(col, [0.20, 0.22, 0.16], damp * 0.55)           # damp, mossy
    col = mix([0.16, 0.15, 0.14], col, bev)                    # dark mortar
    h = bev * (0.7 + 0.2 * chips) + 0.12 * rough_n
    rough = 0.9 - 0.15 * damp
    return col, h, 0.006, rough, 0.0


def metal():
    rust_n = fbm(61, 1.6, lo=4.0)
    rust = smooth(0.66, 0.82, rust_n + 0.25 * fbm(62, 1.2)) * 0.75
    brush = fbm(63, 1.5, ax=30, ay=1)
    pits = smooth(0.7, 0.9, fbm(64, 0.8)) * rust
    col = mix([0.13, 0.13, 0.13], [0.24, 0.23, 0.22], brush)
    col = mix(col, mix([0.16, 0.09, 0.05], [0.26, 0.14, 0.07], fbm(65, 1.5)), rust)
    col *= (1 - 0.4 * pits)[..., None]
    h = 0.2 * brush + 0.4 * rust - 0.3 * pits
    rough = 0.4 + 0.15 * brush + 0.45 * rust
    metal_ = 0.9 * (1 - rust)
    return col, h, 0.002, rough, metal_


def fabric():
    t = 96   # threads per tile
    wx = np.sin(2 * np.pi * xx * t)
    wy = np.sin(2 * np.pi * yy * t)
    over = (np.floor(xx * t) + np.floor(yy * t)) % 2
    weave = np.where(over > 0, 0.5 + 0.5 * np.abs(wx), 0.5 + 0.5 * np.abs(wy))
    slub = fbm(71, 1.3, ax=1, ay=12)
    stain = smooth(0.6, 0.85, fbm(72, 2.5))
    col = np.full((N, N, 3), 0.78, np.float32)
    col *= (0.8 + 0.2 * weave + 0.12 * slub)[..., None]
    col = mix(col, [0.52, 0.46, 0.36], stain * 0.45)
    h = weave * 0.8 + 0.2 * slub
    rough = 0.95 - 0.05 * weave
    return col, h, 0.0012, rough, 0.0


MATERIALS = {"wood": wood, "floorboards": floorboards, "wallpaper": wallpaper,
             "plaster": plaster, "stone": stone, "metal": metal, "fabric": fabric}


def save(name, rgb, folder=None):
    n = rgb.shape[0]
    img = bpy.data.images.new(name, n, n, alpha=False)
    a = np.ones((n, n, 4), np.float32)
    a[..., :3] = np.clip(rgb, 0, 1)
    img.pixels.foreach_set(a.ravel())
    sc = bpy.context.scene
    sc.view_settings.view_transform = "Standard"
    sc.view_settings.look = "None"
    s = sc.render.image_settings
    s.file_format, s.color_mode, s.quality = "JPEG", "RGB", 90
    img.save_render(os.path.join(folder or OUT, name + ".jpg"), scene=sc)
    bpy.data.images.remove(img)


def half(a):
    return 0.25 * (a[0::2, 0::2] + a[1::2, 0::2] + a[0::2, 1::2] + a[1::2, 1::2])


def main():
    small = os.path.join(OUT, "small")
    os.makedirs(small, exist_ok=True)
    for name, fn in MATERIALS.items():
        col, h, strength, rough, met = fn()
        # Height is in tile units; strength turns it into a slope scale.
        nrm = normal_from_height(h * strength * 30, 1.0)
        ao = ao_from_height(h)
        orm = np.stack([ao, np.clip(rough, 0.05, 1), np.broadcast_to(np.float32(met), (N, N))], -1)
        maps = {"_col": col * (0.75 + 0.25 * ao)[..., None], "_nrm": nrm, "_orm": orm}
        for suffix, m in maps.items():
            save(name + suffix, m)
            # Half-size maps for hand-held items.
            save(name + suffix, half(m), small)
        print("texture", name)


main()
