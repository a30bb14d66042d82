"""Renders a corner of a room put together from the house kit, furnished,
lit by the ceiling lamp and the moon through the window, with the old woman
in it: a check that the pieces fit the grid and read together.

  blender -b --python assets/models/room.py -- OUT.png [WxH]
"""
import math
import os
import sys

import bpy
import numpy

sys.dont_write_bytecode = True  # no __pycache__ beside the assets
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zkit as K  # noqa: E402

if not hasattr(numpy, "bool"):   # Blender 3.4's glTF importer
    numpy.bool = bool

HERE = K.HERE


def put(path, pos=(0, 0, 0), yaw=0.0, clip=None, sec=0.0, turn=None):
    """Imports a model and places it at a game-space position, turned about
    the vertical by yaw degrees. turn: {node name: degrees about game y} for
    doors left ajar."""
    if not os.path.exists(os.path.join(HERE, path)):
        raise FileNotFoundError(path)
    before = set(bpy.data.objects)
    acts = set(bpy.data.actions)
    bpy.ops.import_scene.gltf(filepath=os.path.join(HERE, path))
    new = [o for o in bpy.data.objects if o not in before]
    holder = bpy.data.objects.new("at_" + os.path.basename(path), None)
    bpy.context.scene.collection.objects.link(holder)
    holder.location = K.gv(pos)
    holder.rotation_euler = (0, 0, math.radians(yaw))
    for o in new:
        if o.parent is None:
            o.parent = holder
        if turn and o.name.split(".")[0] in turn:
            o.rotation_mode = "XYZ"
            o.rotation_euler.z += math.radians(turn[o.name.split(".")[0]])
        if o.type == "ARMATURE" and o.animation_data:
            ad = o.animation_data
            for tr in list(ad.nla_tracks):
                ad.nla_tracks.remove(tr)
            act = next((a for a in bpy.data.actions if a not in acts and a.name.split("_")[0] == clip), None)
            ad.action = None
            if act:
                st = ad.nla_tracks.new().strips.new(clip, 500 - round(sec * 30), act)
                st.extrapolation = "HOLD"
    return holder


def light(kind, pos, energy, colour, size=0.1, aim=None):
    L = bpy.data.lights.new(kind, kind)
    L.energy = energy
    L.color = colour
    if kind == "AREA":
        L.size = size
    else:
        L.shadow_soft_size = size
    o = bpy.data.objects.new(kind, L)
    bpy.context.scene.collection.objects.link(o)
    o.location = K.gv(pos)
    if aim:
        o.rotation_euler = (K.gv(aim) - K.gv(pos)).to_track_quat("-Z", "Y").to_euler()
    return o


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    out = args[0]
    w, h = (int(v) for v in (args[1] if len(args) > 1 else "960x540").split("x"))
    K.reset()
    sc = bpy.context.scene
    sc.render.fps = 30
    # A 4 x 4 m room: floor and ceiling tiles, the back wall (z = -2) with a
    # window, the left wall (x = -2) with a door, a pillar in the corner.
    for x in (-1, 1):
        for z in (-1, 1):
            put("house/Floor_2m.glb", (x, 0, z))
            put("house/Ceiling_2m.glb", (x, 3, z))
    put("house/WallWindow_2m.glb", (-1, 0, -2))
    put("house/WindowFrame.glb", (-1, 0, -2))
    put("house/Wall_2m.glb", (1, 0, -2))
    put("house/WallDoor_2m.glb", (-2, 0, -1), 90)
    put("furniture/HingedDoor.glb", (-2, 0, -1), 90, turn={"Hinge": 35})
    put("house/Wall_2m.glb", (-2, 0, 1), 90)
    put("house/Pillar.glb", (-2, 0, -2))
    for z in (-1, 1):   # the right-hand wall, its paper facing into the room
        put("house/Wall_2m.glb", (2, 0, z), -90)
    put("house/Pillar.glb", (2, 0, -2), -90)
    for x in (-1, 1):
        put("house/Skirting_2m.glb", (x, 0, -1.9))
        put("house/Cornice_2m.glb", (x, 3, -1.9))
    put("house/Skirting_2m.glb", (-1.9, 0, 1), 90)
    put("house/Cornice_2m.glb", (-1.9, 3, 1), 90)
    put("house/Cornice_2m.glb", (-1.9, 3, -1), 90)
    # Furniture.
    put("furniture/ChestOfDrawers.glb", (0.9, 0, -1.56))
    put("items/Teddy.glb", (0.55, 1.14 + 0.18, -1.55), 15)
    put("furniture/Chair.glb", (0.2, 0, -0.3), -35)
    put("furniture/CeilingLamp.glb", (0, 3, 0))
    put("furniture/Wardrobe.glb", (-1.58, 0, 1.0), 90)
    put("characters/Zirna.glb", (-1.0, 0, -0.2), 40, clip="idle", sec=0.6)
    # Light: the lamp (warm, dim), the moon through the window, a faint fill.
    light("POINT", (0, 2.38, 0), 60, (1.0, 0.72, 0.42), size=0.05)
    light("AREA", (-1, 1.6, -3.5), 300, (0.45, 0.55, 1.0), size=1.0, aim=(-0.6, 0.3, 0))
    light("POINT", (1.2, 1.8, 1.4), 6, (0.6, 0.65, 0.8), size=0.5)
    world = bpy.data.worlds.new("Night")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs[0].default_value = (0.01, 0.012, 0.02, 1)
    world.node_tree.nodes["Background"].inputs[1].default_value = 1.0
    sc.world = world
    cam = bpy.data.objects.new("Cam", bpy.data.cameras.new("Cam"))
    sc.collection.objects.link(cam)
    cam.data.lens_unit = "FOV"
    cam.data.sensor_fit = "VERTICAL"
    cam.data.angle = math.radians(60)   # the game's field of view
    cam.location = K.gv((1.75, 1.6, 1.85))
    cam.rotation_euler = (K.gv((-0.9, 1.15, -1.3)) - cam.location).to_track_quat("-Z", "Y").to_euler()
    sc.camera = cam
    sc.frame_set(500)
    sc.eevee.gtao_distance = 0.6
    sc.eevee.use_bloom = True
    sc.eevee.bloom_intensity = 0.03
    K.render(out, (w, h), samples=24)


main()
