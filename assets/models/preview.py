"""Renders a preview sheet of some .glb models with Eevee, headless.

  blender -b --python assets/models/preview.py -- OUT.png [--size WxH] [--dark]
          MODEL.glb[@CLIP[:SECONDS]] ...

The models stand in a row on a floorboard floor before a plain dark
backdrop, lit by a warm key light and
a cold fill, seen from the front and a little above. A skinned model given
with @CLIP is posed at that time of that animation clip.
"""
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Blender 3.4's glTF importer still spells numpy's bool the old way.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

sys.dont_write_bytecode = True  # no __pycache__ beside the assets
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zkit as K  # noqa: E402


def args():
    a = sys.argv[sys.argv.index("--") + 1:]
    out = a.pop(0)
    opts = {"size": "1200x520", "dark": False, "gap": "0.25"}
    files = []
    while a:
        x = a.pop(0)
        if x == "--dark":
            opts["dark"] = True
        elif x.startswith("--"):
            opts[x[2:]] = a.pop(0)
        else:
            files.append(x)
    return out, opts, files


HOLD = 1000


def bounds(objs):
    lo = Vector((1e9, 1e9, 1e9))
    hi = -lo
    for o in objs:
        if o.type != "MESH":
            continue
        for c in o.bound_box:
            w = o.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    return lo, hi


def main():
    out, opts, files = args()
    K.reset()
    sc = bpy.context.scene
    sc.render.fps = 30   # the characters' clips are keyed at 30 per second
    x = 0.0
    groups = []
    for entry in files:
        f, _, pose = entry.partition("@")
        clip, _, sec = pose.partition(":")
        before = set(bpy.data.objects)
        acts = set(bpy.data.actions)
        bpy.ops.import_scene.gltf(filepath=f)
        new = [o for o in bpy.data.objects if o not in before]
        roots = [o for o in new if o.parent is None]
        for o in new:
            if o.type == "ARMATURE" and o.animation_data:
                ad = o.animation_data
                for tr in list(ad.nla_tracks):
                    ad.nla_tracks.remove(tr)
                ad.action = None
                act = next((a for a in bpy.data.actions if a not in acts and a.name.split("_")[0] == clip), None)
                if act:
                    # Every model is rendered at frame HOLD: shift its clip so
                    # that frame shows the asked-for time.
                    target = round(float(sec or 0) * sc.render.fps)
                    st = ad.nla_tracks.new().strips.new(clip, HOLD - target, act)
                    st.extrapolation = "HOLD"
        sc.frame_set(HOLD)
        bpy.context.view_layer.update()
        lo, hi = bounds(new)
        w = hi.x - lo.x
        for r in roots:
            r.location.x += x - lo.x
            r.location.z -= lo.z
        x += w + float(opts["gap"]) * max(1.0, hi.z - lo.z)
        groups.append(new)
    bpy.context.view_layer.update()
    lo, hi = bounds([o for g in groups for o in g])
    floor_z = lo.z
    if opts.get("frame"):
        # Frame only a band of heights (e.g. the heads): "--frame 1.4,1.9".
        z0, z1 = (float(v) for v in opts["frame"].split(","))
        lo.z, hi.z = z0, z1
    centre = (lo + hi) / 2
    size = hi - lo
    # Floor.
    K.BIG_TEXTURES = True
    fl = K.Part().box((size.x * 2 + 6, 0.02, size.y + 12), (0, -0.01, 0), K.pal("floorboards"), bevel=0)
    fo = fl.make("PreviewFloor")
    fo.location = (centre.x, centre.y, floor_z)
    # A plain backdrop: the models are the subject (and the sheets stay small).
    backdrop = K.material("preview_backdrop", tint=(0.05, 0.05, 0.045), rough=0.9)
    wall = K.Part().box((size.x * 2 + 6, size.x + size.z * 2 + 2, 0.02), (0, 0, 0), backdrop, bevel=0)
    wo = wall.make("PreviewWall")
    wo.location = (centre.x, hi.y + 1.2, floor_z)
    # Camera framing the row from the front (Blender -y), a little above.
    w, h = (int(v) for v in opts["size"].split("x"))
    cam = bpy.data.objects.new("Cam", bpy.data.cameras.new("Cam"))
    sc.collection.objects.link(cam)
    cam.data.lens = 50
    aspect = w / h
    hfov = 2 * math.atan(18 / 50) if aspect >= 1 else 2 * math.atan(18 / 50 * aspect)
    vfov = 2 * math.atan(math.tan(hfov / 2) / aspect)
    dist = max(size.x * 0.56 / math.tan(hfov / 2), size.z * 0.6 / math.tan(vfov / 2)) + size.y / 2
    elev = math.radians(14)
    cam.location = (centre.x, centre.y - dist * math.cos(elev), centre.z + dist * math.sin(elev))
    cam.data.clip_end = dist * 4
    cam.rotation_euler = (math.pi / 2 - elev, 0, 0)
    sc.camera = cam
    # Lights: warm key from the upper left, cold fill from the right, rim from behind.
    dark = opts["dark"]
    for name, kind, loc, energy, col in (
            ("Key", "AREA", (centre.x - size.x * 0.4 - 1.5, centre.y - 2.5, hi.z + 2.0), 150 if not dark else 60, (1.0, 0.82, 0.6)),
            ("Fill", "AREA", (centre.x + size.x * 0.5 + 2, centre.y - 3, centre.z + 0.5), 40 if not dark else 10, (0.6, 0.7, 1.0)),
            ("Rim", "AREA", (centre.x, centre.y + 1.0, hi.z + 1.5), 60, (0.9, 0.9, 1.0))):
        L = bpy.data.lights.new(name, kind)
        L.energy = energy * max(1.0, size.x / 3) ** 2
        L.color = col
        L.size = 2.0
        o = bpy.data.objects.new(name, L)
        sc.collection.objects.link(o)
        o.location = loc
        d = Vector(centre) - Vector(loc)
        o.rotation_euler = d.to_track_quat("-Z", "Y").to_euler()
    world = bpy.data.worlds.new("W")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs[0].default_value = (0.02, 0.02, 0.025, 1)
    world.node_tree.nodes["Background"].inputs[1].default_value = 0.6
    sc.world = world
    K.render(out, (w, h))


main()
