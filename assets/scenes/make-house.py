#!/usr/bin/env python3
"""Writes assets/scenes/1.json, the house, from the room list below.

The house is 12 x 12 on a yard: a basement (floor top -2.4), the ground
floor (top 0.1) and the upper floor (top 3.1), each slab 0.2 thick and the
slab above serving as the ceiling. Rooms are rectangles in x/z; walls are
lines with door gaps; floors are rectangles with holes cut by listing only
the solid parts. Run it after editing; the game reads only the JSON.

    python3 assets/scenes/make-house.py
"""
import json
import os

import sandbox_panel

# Surfaces: a texture set's name, ":" and a tint from TINTS, or a flat colour.
WALL = "wallpaper"
WALL_UP = "wallpaper:upper"
STONE = "stone"
WOOD = "floorboards"
STAIR = "wood"
OUTER = "plaster:outer"
CEILING = "plaster"
GRASS = [0.07, 0.1, 0.06, 1]
DOOR = [0.32, 0.22, 0.14, 1]
TINTS = {"upper": (0.9, 0.78, 0.8, 1), "outer": (0.62, 0.6, 0.58, 1), "dark": (0.45, 0.4, 0.36, 1),
         "cellar": (0.75, 0.72, 0.68, 1)}

H = 3.0            # storey height
DOOR_W, DOOR_H = 1.2, 2.2
WIN_W, WIN_SILL, WIN_TOP = 1.0, 0.9, 2.1   # WindowFrame.glb's opening
T = 0.2            # wall and slab thickness

# Floor levels: slab centre y; its top is y + 0.1.
BASE, GROUND, UPPER, ROOF = -2.5, 0.0, 3.0, 6.0

# name, floor, x0, z0, x1, z1  (the rooms the navmesh test walks to)
ROOMS = [
    ("Hall", GROUND, 0, 0, 6, 6),
    ("Kitchen", GROUND, 6, 0, 12, 6),
    ("LivingRoom", GROUND, 0, 6, 6, 12),
    ("Stairwell", GROUND, 6, 6, 10, 12),
    ("Pantry", GROUND, 10, 6, 12, 12),
    ("Nursery", UPPER, 0, 0, 6, 6),
    ("BellHall", UPPER, 6, 0, 12, 6),
    ("Bedroom", UPPER, 0, 6, 6, 12),
    ("StoreRoom", UPPER, 10, 6, 12, 12),
    ("Cellar", BASE, 0, 0, 12, 12),
    ("Yard", GROUND, -8, -8, 20, 0),
]

# Solid floor parts per level (x0, z0, x1, z1). Holes: the cellar ramp in
# the kitchen (x 6.9..11.6, z 0..2), the shaft under the broken step
# (x 6..8, z 10..12), the stairwell upstairs, the breakable floor in the
# nursery (x 1..3, z 1..5).
FLOORS = {
    "Basement": (BASE, STONE, "stone", [(0, 0, 12, 12)]),
    "Ground": (GROUND, WOOD, "wood", [(0, 0, 6, 12), (6, 2, 12, 6), (6, 0, 6.9, 2), (11.6, 0, 12, 2), (6, 6, 12, 10),
                                     (8, 10, 12, 12)]),
    "Upper": (UPPER, WOOD, "wood", [(0, 0, 1, 6), (3, 0, 6, 6), (1, 0, 3, 1), (1, 5, 3, 6), (6, 0, 12, 6.5),
                                    (0, 6, 6, 12), (10, 6.5, 12, 12)]),
    "Roof": (ROOF, CEILING, None, [(0, 0, 12, 12)]),
}
# What the underside of a floor shows: beams over the cellar, plaster upstairs.
UNDERSIDE = {"Ground": "wood:dark", "Upper": CEILING}

# Wall lines: (name, level, axis, at, from, to, door centres[, extras]).
# axis "x" runs along x at z = at; axis "z" runs along z at x = at. A door
# is a centre or (centre, width); extras: window centres, the outer side.
WALLS = [
    # basement
    ("BaseS", BASE, "x", 0, 0, 12, []), ("BaseN", BASE, "x", 12, 0, 12, []),
    ("BaseW", BASE, "z", 0, 0, 12, []), ("BaseE", BASE, "z", 12, 0, 12, []),
    # ground: front door (hall, z = 0), side door (kitchen, x = 12), back door (living room, z = 12)
    ("GroundS", GROUND, "x", 0, 0, 12, [3], {"windows": [1.1, 4.9, 9.4], "outside": -1}),
    ("GroundN", GROUND, "x", 12, 0, 12, [3], {"windows": [5], "outside": 1}),
    ("GroundW", GROUND, "z", 0, 0, 12, [], {"windows": [7.8], "outside": -1}),
    ("GroundE", GROUND, "z", 12, 0, 12, [4], {"windows": [1.6], "outside": 1}),
    ("HallKitchen", GROUND, "z", 6, 0, 6, [3]), ("HallLiving", GROUND, "x", 6, 0, 6, [4.5]),
    ("KitchenStairs", GROUND, "x", 6, 6, 12, [7, 11]), ("LivingStairs", GROUND, "z", 6, 6, 12, []),
    ("StairsPantry", GROUND, "z", 10, 6, 12, []),
    # upper
    ("UpperS", UPPER, "x", 0, 0, 12, [], {"windows": [3, 9], "outside": -1}),
    ("UpperN", UPPER, "x", 12, 0, 12, [], {"windows": [3], "outside": 1}),
    ("UpperW", UPPER, "z", 0, 0, 12, [], {"outside": -1}),
    ("UpperE", UPPER, "z", 12, 0, 12, [], {"outside": 1}),
    ("NurseryBell", UPPER, "z", 6, 0, 6, [4]), ("NurseryBed", UPPER, "x", 6, 0, 6, [4.5]),
    ("BellStore", UPPER, "x", 6.5, 10, 12, [11]), ("BedStairs", UPPER, "z", 6, 6, 12, []),
    ("StairsStore", UPPER, "z", 10, 6.5, 12, []),
]

# --- Rooms and the openings between them, for drawing: what lies in a room
# the camera cannot see into is not drawn. Each room is a box from slab
# centre to slab centre and wall line to wall line (a wall or a floor
# between two rooms lies in both); the stairwell runs through both storeys.
# Whatever lies in no room (the yard, the shed's surround) is "outside".
VIEW_ROOMS = [
    ("Cellar", (0, BASE, 0), (12, GROUND, 12)),
    ("Hall", (0, GROUND, 0), (6, UPPER, 6)),
    ("Kitchen", (6, GROUND, 0), (12, UPPER, 6)),
    ("LivingRoom", (0, GROUND, 6), (6, UPPER, 12)),
    ("Pantry", (10, GROUND, 6), (12, UPPER, 12)),
    ("Stairwell", (6, GROUND, 6), (10, ROOF, 12)),
    ("Nursery", (0, UPPER, 0), (6, ROOF, 6)),
    ("BellHall", (6, UPPER, 0), (12, ROOF, 6.5)),
    ("Bedroom", (0, UPPER, 6), (6, ROOF, 12)),
    ("StoreRoom", (10, UPPER, 6.5), (12, ROOF, 12)),
    ("Shed", (1.5, GROUND, 22), (4.5, 3.3, 25)),
]
# The openings no wall line makes: holes in the floors, the stairwell's
# side open to the bell hall, the shed's door.
HOLES = [
    (("Kitchen", "Cellar"), (6.9, GROUND - 0.1, 0), (11.6, GROUND + 0.1, 2)),     # the cellar steps
    (("Stairwell", "Cellar"), (6, GROUND - 0.1, 10), (8, GROUND + 0.1, 12)),    # the shaft under the broken step
    (("Hall", "Nursery"), (1, UPPER - 0.1, 1), (3, UPPER + 0.1, 5), "NurseryFloor"),  # the breakable floor
    (("Stairwell", "BellHall"), (6, UPPER, 6.4), (10, ROOF, 6.6)),              # the top of the stairs
    (("Shed", "outside"), (2.45, GROUND + 0.1, 21.9), (3.55, GROUND + 0.1 + DOOR_H, 22.1)),
]


# Doorways some scene object shuts while it stays where it is (RoomCover).
DOOR_NAMES = {("KitchenStairs", 11): "PantryDoor"}
# Objects that shut an opening until they move: the nursery's floor boards
# (until they fall), the pantry's door (until it swings open).
COVERS = {"NurseryFloor": ["piece"] + ["piece%d" % i for i in range(1, 8)], "PantryDoor": ["krothDoor"]}


def view_rooms_at(p):
    return [n for n, lo, hi in VIEW_ROOMS if all(a <= v <= b for a, v, b in zip(lo, p, hi))] or ["outside"]


def view_openings():
    """Every door and window of the wall lines joins the rooms on its two
    sides (found a step either side of it), then the holes."""
    out = []
    for (name, level, axis, at, a, b, doors, *extra) in WALLS:
        y0 = level + 0.1
        gaps = [(d, DOOR_W, 0, DOOR_H) if not isinstance(d, tuple) else (d[0], d[1], 0, DOOR_H) for d in doors]
        gaps += [(w, WIN_W, WIN_SILL, WIN_TOP) for w in (extra[0].get("windows", []) if extra else [])]
        for c, w, bottom, top in gaps:
            ym = y0 + (bottom + top) / 2
            if axis == "x":
                lo, hi, sides = (c - w / 2, y0 + bottom, at - T / 2), (c + w / 2, y0 + top, at + T / 2), \
                    [(c, ym, at - 0.3), (c, ym, at + 0.3)]
            else:
                lo, hi, sides = (at - T / 2, y0 + bottom, c - w / 2), (at + T / 2, y0 + top, c + w / 2), \
                    [(at - 0.3, ym, c), (at + 0.3, ym, c)]
            for ra in view_rooms_at(sides[0]):
                for rb in view_rooms_at(sides[1]):
                    if ra != rb:
                        out.append(((ra, rb), lo, hi, DOOR_NAMES.get((name, c))))
    return out + HOLES


def render_rooms():
    r3 = lambda v: [round(x, 3) for x in v]
    openings = cover_doors(view_openings())
    return {"rooms": [{"name": n, "min": r3(lo), "max": r3(hi)} for n, lo, hi in VIEW_ROOMS],
            "openings": [dict({"between": list(o[0]), "min": r3(o[1]), "max": r3(o[2])},
                              **({"name": o[3]} if len(o) > 3 and o[3] else {})) for o in openings]}


def cover_doors(openings):
    """A hinged door shuts its doorway while its leaf is shut: the doorway
    takes the door's name and a RoomCover rides on the leaf (put there by
    the door's `set` list), so a shut door hides the room behind it and an
    opened one (the upstairs doors stand open) shows it."""
    out = []
    doors = [o for o in objects if o.get("template") == "HingedDoor"]
    for o in openings:
        lo, hi = o[1], o[2]
        door = next((d for d in doors if all(lo[i] - 0.02 <= d["position"][i] <= hi[i] + 0.02 for i in (0, 2))
                     and lo[1] - 0.05 <= d["position"][1] <= hi[1]), None)
        if door is not None and not (len(o) > 3 and o[3]):
            name = door["name"] + "Way"
            door.setdefault("set", []).append({"path": "Hinge/Leaf", "children": [
                {"name": "Cover", "components": [{"type": "RoomCover", "fields": {"opening": name}}]}]})
            o = (o[0], lo, hi, name)
        out.append(o)
    return out


def add_covers():
    by_name = {o.get("name"): o for o in objects}
    for opening, names in COVERS.items():
        for n in names:
            by_name[n]["components"].append({"type": "RoomCover", "fields": {"opening": opening}})


objects = []

# Texture sets in assets/textures and the size of one tile in metres.
TILE = {"wood": 0.5, "floorboards": 1.0, "wallpaper": 1.0, "plaster": 1.0, "stone": 1.0, "metal": 0.5,
        "fabric": 0.5}


def tex(name, u, v, tint=(1, 1, 1, 1)):
    """A textured material for a face u x v metres, the tile kept at its real size."""
    t = TILE[name]
    return {"color": list(tint), "texture": "textures/%s_col.jpg" % name, "normalMap": "textures/%s_nrm.jpg" % name,
            "roughnessMap": "textures/%s_orm.jpg" % name, "tile": [round(u / t, 2), round(v / t, 2)]}


def box(name, pos, size, color=None, collide=True, nav=True, tag=None, rot=None):
    """A box of the house's fabric (static: drawn merged with its
    neighbours); `color` is a flat colour, a material, or a texture set's
    name (tiled over the box's largest face)."""
    comps = [{"type": "MeshFilter", "fields": {"size": [round(s, 3) for s in size]}}]
    if collide:
        comps.append({"type": "BoxCollider"})
    if nav:
        comps.append({"type": "NavSurface"})
    if isinstance(color, str):
        name_, _, tint = color.partition(":")
        a, b = sorted(size, reverse=True)[:2]
        if size[1] < min(size[0], size[2]):  # a slab: its top face
            a, b = size[0], size[2]
        elif size[0] < size[2]:  # a wall along z: length, height
            a, b = size[2], size[1]
        else:
            a, b = size[0], size[1]
        color = tex(name_, a, b, TINTS.get(tint, (1, 1, 1, 1)))
    if isinstance(color, dict):
        comps.append({"type": "MeshRenderer", "fields": {"material": color, "static": True}})
    elif color:
        comps.append({"type": "MeshRenderer", "fields": {"material": {"color": color}, "static": True}})
    o = {"name": name, "position": [round(p, 3) for p in pos], "components": comps}
    if tag:
        o["tag"] = tag
    if rot:
        o["rotation"] = rot
    return o


def wall_line(name, level, axis, at, a, b, doors, height=H, color=WALL, windows=(), outside=0):
    """Segments between door and window gaps, a lintel over each door, sill
    and lintel round each window (its frame, and a pane that stops the
    player). `outside` (+1 / -1) puts a rendered skin on that face of an
    outer wall."""
    y0 = level + 0.1
    parts = []
    gaps = [(d, DOOR_W, DOOR_H, 0) if not isinstance(d, tuple) else (d[0], d[1], DOOR_H, 0) for d in doors]
    gaps += [(w, WIN_W, WIN_TOP - WIN_SILL, WIN_SILL) for w in windows]
    gaps.sort()
    cuts = [a] + sum(([c - w / 2, c + w / 2] for c, w, _, _ in gaps), []) + [b]
    for i in range(0, len(cuts), 2):
        s, e = cuts[i], cuts[i + 1]
        if e - s > 0.01:
            parts.append((s, e, y0, height))
    for c, w, top, sill in gaps:
        parts.append((c - w / 2, c + w / 2, y0 + sill + top, height - sill - top))
        if sill:
            parts.append((c - w / 2, c + w / 2, y0, sill))
    kids = []
    for i, (s, e, y, hgt) in enumerate(parts):
        mid, ln = (s + e) / 2, e - s
        if axis == "x":
            kids.append(box("%s%d" % (name, i), (mid, y + hgt / 2, at), (ln + T, hgt, T), color))
            if outside:
                kids.append(box("%sOut%d" % (name, i), (mid, y + hgt / 2, at + outside * (T / 2 + 0.01)),
                                (ln + T + 0.04, hgt, 0.02), OUTER, collide=False, nav=False))
        else:
            kids.append(box("%s%d" % (name, i), (at, y + hgt / 2, mid), (T, hgt, ln + T), color))
            if outside:
                kids.append(box("%sOut%d" % (name, i), (at + outside * (T / 2 + 0.01), y + hgt / 2, mid),
                                (0.02, hgt, ln + T + 0.04), OUTER, collide=False, nav=False))
    for i, w in enumerate(windows):
        pos = [w, y0, at] if axis == "x" else [at, y0, w]
        kids.append({"name": "%sWindow%d" % (name, i), "position": [round(v, 3) for v in pos],
                     "rotation": [0, 0 if axis == "x" else 90, 0], "components": [
                         {"type": "ModelRenderer", "fields": {"file": "models/house/WindowFrame.glb", "static": True}},
                         {"type": "BoxCollider", "fields": {"size": [WIN_W, WIN_TOP - WIN_SILL, T],
                                                            "center": [0, (WIN_SILL + WIN_TOP) / 2, 0]}}]})
    return kids


def add_structure():
    floors = {"name": "Floors", "children": []}
    for fname, (y, color, surface, rects) in FLOORS.items():
        group = {"name": fname, "children": []}
        if surface:
            steps = {"wood": ["step1", "step2", "step3", "step4"],
                     "stone": ["step_stone1", "step_stone2", "step_stone3", "step_stone4"]}[surface]
            group["components"] = [{"type": "FootstepSurface", "fields": {"surface": surface, "steps": steps}}]
        for i, (x0, z0, x1, z1) in enumerate(rects):
            group["children"].append(box("%s%d" % (fname, i), ((x0 + x1) / 2, y, (z0 + z1) / 2),
                                         (x1 - x0, T, z1 - z0), color, tag="Floor" if surface else None,
                                         nav=bool(surface)))
            under = UNDERSIDE.get(fname)
            if under:  # the ceiling of the storey below, a skin under the boards
                group["children"].append(box("%sCeiling%d" % (fname, i), ((x0 + x1) / 2, y - T / 2 - 0.011,
                                                                          (z0 + z1) / 2),
                                             (x1 - x0, 0.02, z1 - z0), under, collide=False, nav=False))
        floors["children"].append(group)
    # The yard: four slabs round the house, and a fence.
    yard = {"name": "Yard", "components": [{"type": "FootstepSurface", "fields": {
        "surface": "grass", "steps": ["step_carpet1", "step_carpet2", "step_carpet3", "step_carpet4"]}}],
        "children": []}
    for i, (x0, z0, x1, z1) in enumerate([(-8, -8, 20, 0), (-8, 12, 20, 20), (-8, 0, 0, 12), (12, 0, 20, 12)]):
        yard["children"].append(box("Lawn%d" % i, ((x0 + x1) / 2, GROUND, (z0 + z1) / 2), (x1 - x0, T, z1 - z0),
                                    GRASS, tag="Floor"))
    for i, (axis, at, a, b) in enumerate([("x", -8, -8, 20), ("x", 20, -8, 20), ("z", -8, -8, 20), ("z", 20, -8, 20)]):
        yard["children"] += wall_line("Fence%d_" % i, GROUND, axis, at, a, b, [], height=1.6, color="wood:dark")
    floors["children"].append(yard)
    objects.append(floors)

    walls = {"name": "Walls", "children": []}
    for (name, level, axis, at, a, b, doors, *extra) in WALLS:
        walls["children"] += wall_line(name, level, axis, at, a, b, doors, height=GROUND - BASE if level == BASE else H,
                                       color=STONE if level == BASE else (WALL_UP if level == UPPER else WALL),
                                       **(extra[0] if extra else {}))
    objects.append(walls)


def ramp(name, x0, x1, z0, y0, z1, y1, color=STAIR):
    """A sloped slab from (z0, top y0) to (z1, top y1) across x0..x1."""
    import math
    dz, dy = z1 - z0, y1 - y0
    length = math.hypot(dz, dy)
    angle = -math.degrees(math.atan2(dy, dz))
    o = box(name, ((x0 + x1) / 2, (y0 + y1) / 2 - 0.1, (z0 + z1) / 2), (x1 - x0, T, length), color,
            tag="StairHelper", rot=[round(angle, 3), 0, 0])
    return o


def add_stairs():
    # The one staircase: up along +z from the kitchen door to a landing
    # (top 1.6) whose far half is the broken step over the shaft down to
    # the cellar, then back along -z to the upper floor's bell hall.
    st = {"name": "Stairs", "components": [{"type": "FootstepSurface", "fields": {
        "surface": "wood", "steps": ["step1", "step2", "step3", "step4"]}}], "children": []}
    # The flights are smooth slopes to walk on, drawn as steps.
    st["children"].append(hidden(ramp("Flight1", 6.1, 8, 6.3, 0.1, 9, 1.6)))
    st["children"].append(hidden(ramp("Flight2", 8, 9.9, 9, 1.6, 6.3, 3.1)))
    st["children"].append(steps("Flight1Steps", (7.05, 0.1, 7.65), 180, (0.95, 1.25, 1.5)))
    st["children"].append(steps("Flight2Steps", (8.95, 1.6, 7.65), 0, (0.95, 1.25, 1.5)))
    st["children"].append(box("Landing", (8, 1.5, 9.5), (4, T, 1), "floorboards:dark", tag="Floor"))
    st["children"].append(box("LandingFar", (9, 1.5, 11), (2, T, 2), "floorboards:dark", tag="Floor"))
    # The wall between the flights and the one beside the upper flight.
    st["children"].append(box("Divider", (8, 1.6, 7.6), (0.1, 3.2, 2.6), WALL))
    st["children"].append(box("UpperRail", (7, 3.6, 6.5), (2, 1.0, 0.1), "wood:dark"))
    st["children"].append(box("ShaftWallN", (7, 0.75, 10), (2, 1.3, 0.1), WALL))
    st["children"].append(box("ShaftWallE", (8, 0.75, 11), (0.1, 1.3, 2), WALL))
    # Down to the cellar from the kitchen: twenty steps along +x, drawn by two
    # runs of the kit's steps, a rail beside them. Real steps, not a slope:
    # walking up a slope the player loses speed and slides back down one
    # longer than about 3 m, while on a step he stands.
    n, x0, x1 = 20, 6.9, 11.6
    for i in range(n):  # solid blocks under each tread, drawn by the models
        xa, xb = x0 + (x1 - x0) * i / n, x0 + (x1 - x0) * (i + 1) / n
        top = GROUND + 0.1 - (GROUND - BASE) * (i + 1) / n
        st["children"].append(hidden(box("CellarStep%d" % i, ((xa + xb) / 2, (top + BASE + 0.1) / 2, 1.025),
                                         (xb - xa, top - BASE - 0.1, 1.85), STAIR, tag="StairHelper")))
    st["children"].append(steps("CellarSteps1", (8.075, -1.15, 1.025), 90, (1.85, 1.042, 1.306), "Stairs_1m"))
    st["children"].append(steps("CellarSteps2", (10.425, -2.4, 1.025), 90, (1.85, 1.042, 1.306), "Stairs_1m"))
    st["children"].append(box("CellarRail", (9.7, 0.6, 2), (3.8, 1.0, 0.1), "wood:dark"))
    objects.append(st)

    objects.append({"template": "BrokenStep", "position": [7, 1.5, 11]})
    objects.append({"name": "FallTrig", "position": [7, 0.9, 11], "components": [
        {"type": "BoxCollider", "fields": {"size": [2, 0.6, 2], "isTrigger": True}},
        {"type": "TriggerMessage", "fields": {"GO": "Player", "Message": "SetFall"}}]})
    objects.append({"name": "FallenVolume", "position": [7, -1.9, 11], "components": [
        {"type": "BoxCollider", "fields": {"size": [2, 1, 2], "isTrigger": True}},
        {"type": "TriggerMessage", "fields": {"GO": "Player", "Message": "FallenTrig"}}]})


def hidden(o):
    """Keeps an object's collider and walking surface, draws nothing."""
    for c in o["components"]:
        if c["type"] == "MeshRenderer":
            c["enabled"] = False
    return o


def steps(name, pos, turn, scale, model="Stairs_2m"):
    """A run of the kit's steps (six of 0.2 x 0.3, climbing toward -z) stretched by `scale`, turned about y."""
    return {"name": name, "position": list(pos), "rotation": [0, turn, 0], "components": [
        {"type": "ModelRenderer", "fields": {"file": "models/house/%s.glb" % model, "scale": list(scale),
                                             "static": True}}]}


def ramp_x(name, z0, z1, x0, y0, x1, y1, color=STAIR):
    import math
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(dy, dx))
    return box(name, ((x0 + x1) / 2, (y0 + y1) / 2 - 0.1, (z0 + z1) / 2), (length, T, z1 - z0), color,
               tag="StairHelper", rot=[0, 0, round(angle, 3)])


def figure(name, pos, model="Zirna", controller="character", rot=None, clips=None, children=None):
    """A skinned character standing on `pos`, playing its model's clips by its animator's states."""
    fields = {"file": "models/characters/%s.glb" % model}
    if clips:
        fields["clips"] = clips
    o = {"name": name, "position": pos, "components": [{"type": "Animator", "fields": {"controller": controller}},
                                                       {"type": "ModelRenderer", "fields": fields}]}
    if rot:
        o["rotation"] = rot
    if controller == "character":  # the bare rig its controller's tracks move
        children = [{"name": "Rig", "children": [
            {"name": "Body", "children": [{"name": "Head"}, {"name": "ArmL"}, {"name": "ArmR"}]},
            {"name": "LegL"}, {"name": "LegR"}]}] + (children or [])
    if children:
        o["children"] = children
    return o


def trigger(name, pos, size, message, destroy=True, **fields):
    f = {"Message": message}
    if destroy:
        f["destroy"] = True
    f.update(fields)
    return {"name": name, "position": pos, "components": [
        {"type": "BoxCollider", "fields": {"size": size, "isTrigger": True}}, {"type": "TriggerMessage", "fields": f}]}


def lamp(name, pos, intensity=1.2, rng=7, color=(1.0, 0.72, 0.45), shadows=False):
    """A point light; with `shadows` it throws them all round (a lamp that is
    the light of its place: the lantern, the shed's glow; not the
    faint glows round the ceiling lamps' bulbs)."""
    return {"name": name, "position": pos, "components": [
        {"type": "Light", "fields": {"type": "point", "color": list(color), "intensity": intensity, "range": rng,
                                     "shadows": shadows}}]}


def ceiling_lamp(name, x, z, ceiling, intensity=1.1, rng=7, flicker=None, color=(1.0, 0.78, 0.52), shadows=True):
    """A paper-shaded lamp hanging from the ceiling, its light a wide spot
    down (the shade throws the ceiling into the dark), a faint glow round
    the bulb."""
    bulb = [{"type": "Light", "fields": {"type": "spot", "color": list(color), "intensity": intensity, "range": rng,
                                         "spotAngle": 120, "shadows": shadows}}]
    if flicker:
        bulb.append({"type": "LightFlicker", "fields": flicker})
    return {"name": name, "position": [x, ceiling, z], "components": [
        {"type": "ModelRenderer", "fields": {"file": "models/furniture/CeilingLamp.glb", "static": True}}],
        "children": [{"name": "Bulb", "position": [0, -0.62, 0], "rotation": [90, 0, 0], "components": bulb},
                     lamp("Glow", [0, -0.5, 0], 0.25, 2.2, color)]}


def model(name, file, pos, turn=0, collider=None):
    """A piece of furniture drawn by its model, standing on `pos`; with a
    box [size, centre] the object sits at the box's centre and carries it
    as its collider and obstacle on the navigation mesh."""
    comps = [{"type": "ModelRenderer", "fields": {"file": file, "static": True}}]
    pos = list(pos)
    if collider:
        size, centre = collider
        pos = [p + c for p, c in zip(pos, centre)]
        comps[0]["fields"]["offset"] = [-c for c in centre]
        comps += [{"type": "MeshFilter", "fields": {"size": size}}, {"type": "BoxCollider"}, {"type": "NavSurface"}]
    return {"name": name, "position": [round(p, 3) for p in pos], "rotation": [0, turn, 0], "components": comps}


def add_story():
    # The screen: the controls, the pause button and the objective line stay
    # off through the cut-scene; nightfall shows them.
    objects.append({"template": "GameScreen", "set": [
        {"path": "Controls", "active": False}, {"path": "Pause", "active": False},
        {"path": "Crouch", "active": False}, {"path": "Objective", "active": False},
        {"path": "Objective", "component": "Text", "fields": {"text": "Find a way out of the house"}},
        {"path": "Objective", "component": "TextTranslate", "fields": {
            "Spanish": "Encuentra la salida de la casa", "Portuguese": "Encontre uma saída da casa",
            "Russian": "Найди выход из дома", "Korean": "집에서 나갈 길을 찾아라"}}]})
    # The crouch button is not among the controls nightfall shows: it comes
    # back with them, 7 s after the hand-over.
    objects.append({"name": "CrouchBack", "components": [
        {"type": "ShowHide", "fields": {"target": "Canvas/Crouch"}},
        {"type": "TimedMessage", "fields": {"message": "Show", "delay": 19.75}}]})
    # The player; the night event turns him toward it by "Pivot/Look" (the
    # tracker turns the parent of its parent, the player, about the vertical).
    objects.append({"template": "Player", "position": [1.5, 1.12, 1.5], "rotation": [0, 45, 0], "children": [
        {"name": "Pivot", "children": [{"name": "Look", "components": [
            {"type": "FollowLook", "fields": {"target": "brom"}}]}]}]})
    objects.append({"name": "Manager", "components": [
        {"type": "One", "fields": {"woodRender": "BrokenStep/StepFrame/PlankPreview", "brom": "brom", "gBrom": "Gbrom",
                                   "loseSet": "LoseSet", "skyMat": {"color": [0.55, 0.68, 0.85, 1]},
                                   "breakFloor": "break_floor", "frLaugh": "laugh_far"}},
        {"type": "AudioSource", "fields": {"clip": "night_ambient", "loop": True, "playOnAwake": True, "volume": 0.4}},
        {"type": "Krothable"}]})
    objects.append({"name": "SFX", "components": [{"type": "AudioSource"}]})

    # The opening cut-scene: she stands in the living room, walks, then a
    # second view of her opening the back door and going out.
    objects.append({"name": "Skit", "components": [
        {"type": "Skit", "fields": {"zirnAnim": "Skit/Cut/Walk1/Shot1", "zirnAnim2": "Skit/Cut/Walk2/Shot2",
                                    "door": "BackDoor/Hinge", "doorOSound": "door_open", "doorCSound": "door_close"}},
        {"type": "TimedMessage", "fields": {"target": "Manager", "message": "StartNight", "delay": 12.75}}],
        "children": [{"name": "Cut", "components": [{"type": "Animator", "fields": {"controller": "houseSkit"}}],
                      "children": [
                          {"name": "Walk1", "children": [figure("Shot1", [0, 0, 0])]},
                          {"name": "Walk2", "children": [figure("Shot2", [0, 0, 0])]},
                          # The player is switched off until nightfall: the
                          # cut-scene is heard from its own view.
                          {"name": "View", "components": [{"type": "Camera", "fields": {
                              "depth": 5, "nearClip": 0.05, "farClip": 200}}, {"type": "AudioListener"}]}]}]})
    # The back door she leaves by: a door the player can open again.
    objects.append({"template": "HingedDoor", "name": "BackDoor", "position": [3, 0.1, 12], "rotation": [0, 180, 0]})
    objects.append({"template": "HingedDoor", "name": "SideDoor", "position": [12, 0.1, 4], "rotation": [0, 90, 0]})
    # Upstairs the doors stand open: the player can shut one behind him
    # (she then has to go round, or wait until it is opened again).
    for name, pos, turn in [("NurseryDoor", [6, UPPER + 0.1, 4], -90), ("BedroomDoor", [4.5, UPPER + 0.1, 6], 0),
                            ("StoreDoor", [11, UPPER + 0.1, 6.5], 0)]:
        objects.append({"template": "HingedDoor", "name": name, "position": pos, "rotation": [0, turn, 0], "set": [
            {"path": "Hinge", "component": "Animator", "fields": {"controller": "doorOpen"}},
            {"path": "Hinge/Leaf", "component": "Drawer", "fields": {"index": 1}}]})

    # The front doorway is nailed shut from inside.
    objects.append({"template": "Barricade", "position": [3, 0.1, 0.1]})
    objects.append({"template": "Hammer", "position": [9.8, 0.95, 3.5], "rotation": [0, 30, 0]})
    objects.append(model("KitchenTable", "models/furniture/Table.glb", (10.0, 0.1, 3.6), 0, ([1.2, 0.8, 0.8], [0, 0.4, 0])))

    # The endings: the front yard (she waits outside), the back yard
    # (Lose), the side gate (Lose2).
    objects.append(figure("ZirnaOutside", [3, 0.1, -6], controller="zirnaOutside",
                          clips=["zirnaOutside=walk"]))
    objects.append(trigger("OutsideTrig", [3, 1, -2.5], [3, 2, 1.5], "Outside"))
    objects.append(trigger("LoseTrig", [3, 1, 14], [3, 2, 1.5], "Lose"))
    objects.append(trigger("Lose2Trig", [14, 1, 4], [1.5, 2, 3], "Lose2"))
    # The lose endings' set: a stone shed beyond the back fence. Its door
    # "MDoor" opens on her standing inside; the set's camera looks at it and
    # (the long ending) creeps toward her.
    objects.append({"name": "Shed", "children": wall_line("ShedS", GROUND, "x", 22, 1.5, 4.5, [(3, 1.1)], color=STONE)
                    + wall_line("ShedN", GROUND, "x", 25, 1.5, 4.5, [], color=STONE)
                    + wall_line("ShedW", GROUND, "z", 1.5, 22, 25, [], color=STONE)
                    + wall_line("ShedE", GROUND, "z", 4.5, 22, 25, [], color=STONE)
                    + [box("ShedRoof", (3, 3.2, 23.5), (3.4, 0.2, 3.4), "wood:dark", nav=False),
                       {"name": "ShedDoorFrame", "position": [3, 0.1, 22], "components": [
                           {"type": "ModelRenderer", "fields": {"file": "models/furniture/HingedDoor.glb",
                                                                "hide": ["Hinge"], "static": True}}]}]})
    objects.append({"name": "MDoor", "position": [3.44, 0.1, 22], "components": [
        {"type": "ModelRenderer", "fields": {"file": "models/furniture/HingedDoor.glb", "node": "Hinge",
                                             "rotation": [0, 180, 0]}}]})
    objects.append(figure("LoseZirna", [3, 0.1, 22.9], rot=[0, 180, 0]))
    objects.append({"name": "LoseSet", "active": False, "position": [3, 0.1, 22], "components": [
        {"type": "Animator", "fields": {"controller": "loseSet"}}],
        "children": [{"name": "View", "position": [0, 1.55, -1.7], "rotation": [4, 0, 0],
                      # The endings are heard from their view too (the player's ears go with him).
                      "components": [{"type": "Camera", "fields": {"depth": 4, "nearClip": 0.05}},
                                     {"type": "AudioListener"}]},
                     # The glow rides with the set as "Lose2" creeps it 1.5 on:
                     # from just behind her to just short of the back wall
                     # (inside the wall its shadows would put the shed out).
                     lamp("Glow", [0, 2.3, 1.2], 0.9, 3.5, (1.0, 0.35, 0.25), shadows=True)]})

    # The basement: the jail cell with the prisoner (its key is in the safe upstairs).
    objects.append(figure("tavik", [1.5, -2.4, 10.6], model="Tavik", rot=[0, 180, 0]))
    objects.extend(wall_line("CellFront", BASE, "x", 9, 0, 3, [(1.5, 1.32)], color="stone:cellar",
                              height=GROUND - BASE))
    objects.append({"template": "JailDoor", "position": [1.5, -2.4, 9]})
    objects.extend(wall_line("CellSide", BASE, "z", 3, 9, 12, [], color="stone:cellar",
                              height=GROUND - BASE))
    objects.append(model("Crate", "models/furniture/Crate.glb", (10, -2.4, 10), 0, ([1, 0.6, 0.8], [0, 0.3, 0])))
    objects.append(trigger("LaughTrig", [6, -1.5, 6], [3, 2, 3], "Laugh"))
    # The prisoner speaks: he calls for help when the player comes down the
    # cellar steps, begs at the bars, thanks him in the open door and then
    # swears to make her pay.
    def cue(name, *keys):
        return {"name": name, "components": [{"type": "CaptionCue", "fields": {"key": k, "delay": d}}
                                             for k, d in keys]}
    objects.append(cue("TavikHelp", ("tavik", 0)))
    objects.append(cue("TavikOut", ("tavik1", 0)))
    objects.append(cue("TavikFree", ("tavik2", 0), ("tavik3", 5)))
    objects.append(trigger("TavikHelpTrig", [10.4, -1.4, 1.0], [2.4, 3, 1.6], "Cue", GO="TavikHelp"))
    objects.append(trigger("TavikOutTrig", [1.5, -1.5, 7.6], [3, 2, 1.6], "Cue", GO="TavikOut"))
    objects.append(trigger("TavikFreeTrig", [1.5, -1.5, 9.7], [1.2, 2, 0.6], "Cue", GO="TavikFree"))

    # Bells on the living-room doorway and the bell hall's door.
    objects.extend(bell("Bell1", [4.5, 2.28, 5.86], "bell1"))
    objects.append(trigger("Bell1Trig", [4.5, 1.1, 6], [1.2, 2, 1.0], "Bell1", destroy=False))
    objects.extend(bell("Bell2", [6.14, 5.28, 4], "bell2", turn=90))
    objects.append(trigger("Bell2Trig", [6, 4.1, 4], [1.0, 2, 1.2], "Bell2", destroy=False))

    # The breakable floor in the nursery over the hall.
    for i in range(8):
        name = "piece" if i == 0 else "piece%d" % i
        x, z = 1.5 + (i % 2), 1.5 + (i // 2)
        objects.append({"name": name, "position": [x, UPPER, z], "components": [
            {"type": "MeshFilter", "fields": {"size": [0.98, 0.2, 0.98]}},
            {"type": "MeshRenderer", "fields": {"material": tex("floorboards", 0.98, 0.98, (0.8, 0.72, 0.66, 1))}},
            {"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"useGravity": False, "constraints": "FreezeAll"}}]})
    objects.append(trigger("BreakFloorTrig", [2, 4, 3], [2, 1.6, 4], "BreakFloor"))
    objects.append({"template": "Teddy", "position": [4.8, 3.12, 1], "rotation": [0, -30, 0]})

    # The night-event room: the pantry off the kitchen.
    # Its door turns on its hinge (the leaf stops the player until then);
    # the bell-push beside it, on the kitchen side.
    objects.append({"name": "PantryDoorFrame", "position": [11, 0.1, 6], "components": [
        {"type": "ModelRenderer", "fields": {"file": "models/furniture/HingedDoor.glb", "hide": ["Hinge"],
                                             "static": True}}]})
    objects.append({"name": "krothDoor", "position": [11.44, 0.1, 6], "components": [
        {"type": "ModelRenderer", "fields": {"file": "models/furniture/HingedDoor.glb", "node": "Hinge",
                                             "rotation": [0, 180, 0]}},
        {"type": "BoxCollider", "fields": {"size": [0.86, 2.04, 0.06], "center": [-0.44, 1.03, 0]}},
        {"type": "Animator", "fields": {"controller": "krothDoor"}}]})
    objects.append({"name": "krothButton", "tag": "Eventable", "position": [10.15, 1.35, 5.87], "components": [
        {"type": "MeshFilter", "fields": {"size": [0.1, 0.16, 0.04]}},
        {"type": "MeshRenderer", "fields": {"material": tex("metal", 0.1, 0.16, (0.85, 0.62, 0.3, 1))}},
        {"type": "BoxCollider"}],
        "children": [{"name": "Push", "position": [0, 0, -0.025], "components": [
            {"type": "MeshFilter", "fields": {"shape": "sphere", "size": [0.04, 0.04, 0.02]}},
            {"type": "MeshRenderer", "fields": {"material": {"color": [0.5, 0.06, 0.05, 1]}}}]}]})
    objects.append(trigger("FTrig", [11, 1, 7], [1.8, 2, 1], "FTrig", destroy=False))
    # It rises at the back of the pantry and stops a step short of the
    # player standing in the doorway.
    objects.append({"name": "FTrig2", "position": [11, 1, 8.7], "components": [
        {"type": "BoxCollider", "fields": {"size": [1.8, 2, 0.6], "isTrigger": True}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "TriggerMessage", "fields": {"TagName": "Untagged", "Message": "FFTrig", "destroy": True}}]})
    objects.append({"template": "Brom", "position": [11, 0.1, 11.4], "rotation": [0, 180, 0],
                    "set": [{"path": "", "component": "Folloe", "fields": {"follow": True}},
                            {"path": "", "component": "Animator", "fields": {"controller": "bromRise"}},
                            {"path": "", "component": "NavAgent", "fields": {"speed": 1.1}}]})
    # The empty suit it leaves behind, lying on its back.
    suit = figure("Gbrom", [11, 0.1, 9.1], model="Brom", clips=["idle=lying"])
    suit.update({"tag": "Eventable", "active": False})
    suit["components"] += [{"type": "BoxCollider", "fields": {"size": [0.7, 0.35, 1.6], "center": [0, 0.18, 0.2]}}]
    objects.append(suit)

    # She hunts: one old woman, starting in the bedroom upstairs, nearly as
    # quick as the player.
    objects.append({"template": "Zirna", "position": [3, 3.1, 9],
                    "set": [{"path": "", "component": "NavAgent", "fields": {"speed": 2.4}}]})

    # Furniture and light.
    add_furniture()
    G_CEIL, U_CEIL, B_CEIL = UPPER - 0.13, ROOF - 0.1, GROUND - 0.13
    objects.append(ceiling_lamp("HallLamp", 3, 3, G_CEIL, 1.0, 6, flicker={"amount": 0.3, "dropouts": 0.1, "seed": 3}))
    objects.append(ceiling_lamp("LivingLamp", 3, 9, G_CEIL, 0.8, 6))
    objects.append(ceiling_lamp("KitchenLamp", 9.5, 4, G_CEIL, 0.9, shadows=False))
    objects.append(ceiling_lamp("StairLamp", 9, 10.5, U_CEIL, 0.8, 6, flicker={"amount": 0.5, "dropouts": 0.3, "seed": 7}))
    objects.append(ceiling_lamp("CellarLamp", 6, 7, B_CEIL, 0.9, 8, {"amount": 0.45, "dropouts": 0.25, "seed": 11},
                                color=(0.85, 0.8, 0.6)))
    objects.append(ceiling_lamp("BedroomLamp", 3, 9, U_CEIL, 0.6, shadows=False))
    objects.append(ceiling_lamp("BellHallLamp", 9, 3, U_CEIL, 0.6, flicker={"amount": 0.3, "dropouts": 0.2, "seed": 5}))
    objects.append(lamp("PorchLamp", [3, 2.6, -0.6], 0.7, 5, (0.7, 0.75, 1.0)))
    # Moonlight through the windows, cold and low.
    objects.append({"name": "Moon", "position": [0, 20, 0], "rotation": [32, 35, 0], "components": [
        {"type": "Light", "fields": {"type": "directional", "color": [0.45, 0.55, 0.8], "intensity": 0.12,
                                     "range": 14, "shadows": False}}]})
    # By day (the menu's day look): the sun low through the front windows,
    # throwing the frames' shadows on the floors, the sky's light as a
    # brighter ambient, no moon; the level script clears the fog.
    objects.append({"name": "DayLight", "active": False, "children": [
        {"name": "Sun", "position": [0, 20, 0], "rotation": [38, 25, 0], "components": [
            {"type": "Light", "fields": {"type": "directional", "color": [1.0, 0.93, 0.8], "intensity": 1.4,
                                         "range": 14, "shadows": True}}]}]})
    objects.append({"name": "DayLook", "components": [
        {"type": "DayLook", "fields": {"day": "DayLight", "night": "Moon", "ambient": [0.5, 0.5, 0.53]}}]})
    objects.append({"name": "Ambience", "children": [
        {"name": "Clock", "position": [0.3, 1.8, 9], "components": [{"type": "AudioSource", "fields": {
            "clip": "amb_clock", "loop": True, "playOnAwake": True, "spatial": True, "volume": 0.6, "minDistance": 1,
            "maxDistance": 15}}]},
        {"name": "Draught", "components": [{"type": "AudioSource", "fields": {
            "clip": "amb_wind", "loop": True, "playOnAwake": True, "volume": 0.3}}]}]})
    objects.append({"name": "CREATEDITEMS"})


def in_drawer(index, thing):
    """A `set` entry for a chest of drawers: `thing` lies in the tray of its
    drawer `index` (0 the upper) and slides out with it; shut, the chest's
    body hides it from the interact ray."""
    thing = dict(thing)
    thing.setdefault("position", [0, -0.1, 0])  # on the tray's bottom
    return {"path": "Drawer[%d]/Front/Tray" % index, "children": [thing]}


def add_furniture():
    F = "models/furniture/"
    chair = ([0.44, 0.95, 0.44], [0, 0.475, 0])
    shelves = ([1.0, 1.8, 0.36], [0, 0.9, 0])
    crate = ([1, 0.6, 0.8], [0, 0.3, 0])
    # The hall: a chest of drawers by the wall where the player wakes, a
    # book on it, shelves by the kitchen door with an urn that falls.
    objects.append({"template": "ChestOfDrawers", "position": [0.42, 0.1, 4.4], "rotation": [0, 90, 0],
                    "set": [in_drawer(0, {"template": "Book", "rotation": [0, 20, 0]})]})
    objects.append({"template": "Book", "position": [0.42, 1.2, 4.1], "rotation": [0, 75, 0]})
    objects.append(model("HallShelves", F + "Shelves.glb", (5.78, 0.1, 1.0), -90, shelves))
    objects.append(model("HallChair", F + "Chair.glb", (5.2, 0.1, 5.3), 200, chair))
    # The living room: where she stands in the opening.
    # Her chest of drawers: the safe key lies in its lower drawer.
    objects.append({"template": "ChestOfDrawers", "position": [0.42, 0.1, 10.2], "rotation": [0, 90, 0],
                    "set": [in_drawer(1, {"template": "SafeKey", "rotation": [0, 70, 0]})]})
    objects.append(model("LivingShelves", F + "Shelves.glb", (5.78, 0.1, 10.8), -90, shelves))
    objects.append(model("LivingChair", F + "Chair.glb", (1.6, 0.1, 7.2), 130, chair))
    objects.append(model("LivingTable", F + "Table.glb", (2.6, 0.1, 9.6), 90, ([1.2, 0.8, 0.8], [0, 0.4, 0])))
    objects.append({"template": "Cup", "position": [2.5, 0.97, 9.4]})
    # The kitchen: chairs at the table, a cupboard, a lantern.
    objects.append(model("KitchenChair1", F + "Chair.glb", (10.1, 0.1, 4.35), 175, chair))
    objects.append(model("KitchenChair2", F + "Chair.glb", (8.95, 0.1, 3.5), 85, chair))
    objects.append({"template": "Cupboard", "name": "KitchenCupboard", "position": [6.42, 0.1, 4.8], "rotation": [0, 90, 0]})
    objects.append({"template": "Cup", "position": [6.4, 1.2, 4.75]})  # on its shelf: "Cup[1]"
    objects.append({"template": "Lamp", "position": [10.4, 1.08, 3.75], "set": [
        {"path": "Glow", "component": "Light", "fields": {"shadows": True}}]})  # the table's lantern throws shadows
    # Upstairs: a wardrobe in the nursery, the bed, a cupboard and the
    # safe in the bedroom (its key is in the living room's chest of
    # drawers); the safe holds the key of the prisoner's cell.
    objects.append(model("NurseryWardrobe", F + "Wardrobe.glb", (5.62, 3.1, 1.4), -90, ([1.3, 2.03, 0.66], [0, 1.015, 0])))
    objects.append(model("NurseryChair", F + "Chair.glb", (4.4, 3.1, 0.6), 160, chair))
    objects.append(model("Bed", F + "Bed.glb", (1.25, 3.1, 11.3), 90, ([1.02, 0.6, 2.06], [0, 0.3, 0])))
    objects.append({"template": "Cupboard", "name": "BedroomCupboard", "position": [5.58, 3.1, 9.6], "rotation": [0, -90, 0]})
    objects.append({"template": "Book", "position": [5.58, 3.3, 9.6], "rotation": [0, 80, 0]})  # inside
    objects.append({"template": "SafeDoor", "position": [4.6, 3.1, 11.55], "rotation": [0, 180, 0]})
    objects.append({"template": "Key", "position": [4.6, 3.3, 11.6]})
    objects.append(model("StoreCrate", F + "Crate.glb", (11.2, 3.1, 11.2), 10, crate))
    objects.append({"template": "Cup", "position": [11.1, 3.78, 11.3]})  # "Cup[2]", left on the crate
    objects.append(model("StoreShelves", F + "Shelves.glb", (11.78, 3.1, 8.5), -90, shelves))
    # The cellar: crates, shelves, an urn on a crate, and the bear traps
    # (one of two layouts, chosen each time).
    objects.append(model("CellarCrate2", F + "Crate.glb", (11.2, -2.4, 11.3), 20, crate))
    objects.append(model("CellarCrate3", F + "Crate.glb", (11.2, -1.8, 11.3), 5, crate))
    objects.append(model("CellarShelves", F + "Shelves.glb", (6, -2.4, 11.78), 180, shelves))
    objects.append({"template": "FallingProp", "position": [9.6, -1.6, 10.1]})
    objects.append({"template": "FallingProp", "position": [5.78, 2.12, 10.6]})
    objects.append({"template": "BearTrapSpawner", "position": [6, -2.4, 6]})


def bell(name, pos, clip, turn=0):
    """A bell on its bracket; the object swings about x from its pin."""
    return [{"name": name + "Bracket", "position": pos, "rotation": [0, turn, 0], "components": [
        {"type": "ModelRenderer", "fields": {"file": "models/furniture/Bell.glb", "node": "Bracket", "static": True}}]},
            {"name": name, "position": pos, "rotation": [0, turn, 0], "components": [
                {"type": "ModelRenderer", "fields": {"file": "models/furniture/Bell.glb", "node": "Swing"}},
                {"type": "Animator", "fields": {"controller": "bell"}},
                {"type": "AudioSource", "fields": {"clip": clip, "spatial": True, "minDistance": 2,
                                                   "maxDistance": 30}}]}]


def add_sandbox():
    """The sandbox panel the teddy unlocks (sandbox_panel.py, shared with the
    scene "Mod"): on the screen, its commands, catalogue and templates."""
    cat, specials = sandbox_panel.catalogue(), sandbox_panel.specials()
    kit = sandbox_panel.screen([c for c, _ in cat], [c for c, _ in specials], menu_button=False, teleport=False)
    screen = next(o for o in objects if o.get("template") == "GameScreen")
    screen["set"] += kit["set"]
    screen["children"] = screen.get("children", []) + kit["children"]
    player = next(o for o in objects if o.get("template") == "Player")
    player["components"] = player.get("components", []) + sandbox_panel.player_parts()["components"]
    objects.append(kit["commands"])
    objects.extend(sandbox_panel.catalogue_parents((6, -30, 6), cat, specials))
    objects.append(sandbox_panel.templates((4.5, 0, 1.5), 225))


# Templates whose root model (the frame, the carcass) stands still in the
# house: drawn merged with the rooms (their doors and drawers still move).
FIXED_BODIES = {"HingedDoor", "ChestOfDrawers", "Cupboard", "SafeDoor", "JailDoor"}


def fix_bodies():
    for o in objects:
        if o.get("template") in FIXED_BODIES:
            o.setdefault("set", []).append({"path": "", "component": "ModelRenderer", "fields": {"static": True}})


def main():
    add_structure()
    add_stairs()
    add_story()
    add_sandbox()
    add_covers()
    fix_bodies()
    scene = {"format": "zirna-scene/1", "name": "1", "settings": {
        "navigation": {"agentRadius": 0.35, "agentHeight": 1.8, "agentClimb": 0.35, "agentSlope": 45},
        "render": {"ambient": [0.16, 0.15, 0.19], "gamma": True, "vignette": 0.4, "grain": 0.08,
                   "batchCell": [6, 3, 6], **render_rooms(),
                   "fog": {"enabled": True, "color": [0.03, 0.03, 0.05], "density": 0.07, "mode": "exp2"},
                   "sky": {"gradient": {"top": [0.01, 0.01, 0.03], "horizon": [0.05, 0.05, 0.09],
                                        "bottom": [0.01, 0.01, 0.02]}}}},
        "objects": objects}
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "1.json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
