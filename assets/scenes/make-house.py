#!/usr/bin/env python3
"""Writes assets/scenes/1.json, the house, from the room list below.

The house is 12 x 12 on a yard: a basement (floor top -2.9), the ground
floor (top 0.1) and the upper floor (top 3.1), each slab 0.2 thick and the
slab above serving as the ceiling. Rooms are rectangles in x/z; walls are
lines with door gaps; floors are rectangles with holes cut by listing only
the solid parts. Run it after editing; the game reads only the JSON.

    python3 assets/scenes/make-house.py
"""
import json
import os

WALL = [0.46, 0.42, 0.37, 1]
WALL_UP = [0.42, 0.36, 0.34, 1]
STONE = [0.3, 0.3, 0.32, 1]
WOOD = [0.3, 0.22, 0.15, 1]
STAIR = [0.36, 0.27, 0.19, 1]
GRASS = [0.1, 0.14, 0.09, 1]
DOOR = [0.32, 0.22, 0.14, 1]

H = 3.0            # storey height
DOOR_W, DOOR_H = 1.2, 2.2
T = 0.2            # wall and slab thickness

# Floor levels: slab centre y; its top is y + 0.1.
BASE, GROUND, UPPER, ROOF = -3.0, 0.0, 3.0, 6.0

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
# the kitchen (x 7.5..11.3, z 0..2), the shaft under the broken step
# (x 6..8, z 10..12), the stairwell upstairs, the breakable floor in the
# nursery (x 1..3, z 1..5).
FLOORS = {
    "Basement": (BASE, STONE, "stone", [(0, 0, 12, 12)]),
    "Ground": (GROUND, WOOD, "wood", [(0, 0, 6, 12), (6, 2, 12, 6), (6, 0, 7.5, 2), (11.3, 0, 12, 2), (6, 6, 12, 10),
                                     (8, 10, 12, 12)]),
    "Upper": (UPPER, WOOD, "wood", [(0, 0, 1, 6), (3, 0, 6, 6), (1, 0, 3, 1), (1, 5, 3, 6), (6, 0, 12, 6.5),
                                    (0, 6, 6, 12), (10, 6.5, 12, 12)]),
    "Roof": (ROOF, WALL_UP, None, [(0, 0, 12, 12)]),
}

# Wall lines: (name, level, axis, at, from, to, door centres). axis "x" runs
# along x at z = at; axis "z" runs along z at x = at.
WALLS = [
    # basement
    ("BaseS", BASE, "x", 0, 0, 12, []), ("BaseN", BASE, "x", 12, 0, 12, []),
    ("BaseW", BASE, "z", 0, 0, 12, []), ("BaseE", BASE, "z", 12, 0, 12, []),
    # ground: front door (hall, z = 0), side door (kitchen, x = 12), back door (living room, z = 12)
    ("GroundS", GROUND, "x", 0, 0, 12, [3]), ("GroundN", GROUND, "x", 12, 0, 12, [3]),
    ("GroundW", GROUND, "z", 0, 0, 12, []), ("GroundE", GROUND, "z", 12, 0, 12, [4]),
    ("HallKitchen", GROUND, "z", 6, 0, 6, [3]), ("HallLiving", GROUND, "x", 6, 0, 6, [4.5]),
    ("KitchenStairs", GROUND, "x", 6, 6, 12, [7, 11]), ("LivingStairs", GROUND, "z", 6, 6, 12, []),
    ("StairsPantry", GROUND, "z", 10, 6, 12, []),
    # upper
    ("UpperS", UPPER, "x", 0, 0, 12, []), ("UpperN", UPPER, "x", 12, 0, 12, []),
    ("UpperW", UPPER, "z", 0, 0, 12, []), ("UpperE", UPPER, "z", 12, 0, 12, []),
    ("NurseryBell", UPPER, "z", 6, 0, 6, [4]), ("NurseryBed", UPPER, "x", 6, 0, 6, [4.5]),
    ("BellStore", UPPER, "x", 6.5, 10, 12, [11]), ("BedStairs", UPPER, "z", 6, 6, 12, []),
    ("StairsStore", UPPER, "z", 10, 6.5, 12, []),
]

objects = []


def box(name, pos, size, color=None, collide=True, nav=True, tag=None, rot=None):
    comps = [{"type": "MeshFilter", "fields": {"size": [round(s, 3) for s in size]}}]
    if collide:
        comps.append({"type": "BoxCollider"})
    if nav:
        comps.append({"type": "NavSurface"})
    if color:
        comps.append({"type": "MeshRenderer", "fields": {"material": {"color": color}}})
    o = {"name": name, "position": [round(p, 3) for p in pos], "components": comps}
    if tag:
        o["tag"] = tag
    if rot:
        o["rotation"] = rot
    return o


def wall_line(name, level, axis, at, a, b, doors, height=H, color=WALL):
    """Segments between door gaps, and a lintel over each door."""
    y0 = level + 0.1
    parts = []
    cuts = [a] + sum(([d - DOOR_W / 2, d + DOOR_W / 2] for d in sorted(doors)), []) + [b]
    for i in range(0, len(cuts), 2):
        s, e = cuts[i], cuts[i + 1]
        if e - s > 0.01:
            parts.append((s, e, y0, height))
    for d in doors:
        parts.append((d - DOOR_W / 2, d + DOOR_W / 2, y0 + DOOR_H, height - DOOR_H))
    kids = []
    for i, (s, e, y, hgt) in enumerate(parts):
        mid, ln = (s + e) / 2, e - s
        if axis == "x":
            kids.append(box("%s%d" % (name, i), (mid, y + hgt / 2, at), (ln + T, hgt, T), color))
        else:
            kids.append(box("%s%d" % (name, i), (at, y + hgt / 2, mid), (T, hgt, ln + T), color))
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
        floors["children"].append(group)
    # The yard: four slabs round the house, and a fence.
    yard = {"name": "Yard", "components": [{"type": "FootstepSurface", "fields": {
        "surface": "grass", "steps": ["step1", "step2", "step3", "step4"]}}], "children": []}
    for i, (x0, z0, x1, z1) in enumerate([(-8, -8, 20, 0), (-8, 12, 20, 20), (-8, 0, 0, 12), (12, 0, 20, 12)]):
        yard["children"].append(box("Lawn%d" % i, ((x0 + x1) / 2, GROUND, (z0 + z1) / 2), (x1 - x0, T, z1 - z0),
                                    GRASS, tag="Floor"))
    for i, (axis, at, a, b) in enumerate([("x", -8, -8, 20), ("x", 20, -8, 20), ("z", -8, -8, 20), ("z", 20, -8, 20)]):
        yard["children"] += wall_line("Fence%d_" % i, GROUND, axis, at, a, b, [], height=1.6, color=[0.12, 0.1, 0.08, 1])
    floors["children"].append(yard)
    objects.append(floors)

    walls = {"name": "Walls", "children": []}
    for (name, level, axis, at, a, b, doors) in WALLS:
        walls["children"] += wall_line(name, level, axis, at, a, b, doors,
                                       color=STONE if level == BASE else (WALL_UP if level == UPPER else WALL))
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
    st["children"].append(ramp("Flight1", 6.1, 8, 6.3, 0.1, 9, 1.6))
    st["children"].append(ramp("Flight2", 8, 9.9, 9, 1.6, 6.3, 3.1))
    st["children"].append(box("Landing", (8, 1.5, 9.5), (4, T, 1), STAIR, tag="Floor"))
    st["children"].append(box("LandingFar", (9, 1.5, 11), (2, T, 2), STAIR, tag="Floor"))
    # The wall between the flights and the one beside the upper flight.
    st["children"].append(box("Divider", (8, 1.6, 7.6), (0.1, 3.2, 2.6), WALL))
    st["children"].append(box("UpperRail", (7, 3.6, 6.5), (2, 1.0, 0.1), WOOD))
    st["children"].append(box("ShaftWallN", (7, 0.75, 10), (2, 1.3, 0.1), WALL))
    st["children"].append(box("ShaftWallE", (8, 0.75, 11), (0.1, 1.3, 2), WALL))
    # Down to the cellar from the kitchen: a ramp along +x, a rail beside it.
    st["children"].append(ramp_x("CellarRamp", 0.2, 1.8, 7.5, 0.1, 11.3, -2.9))
    st["children"].append(box("CellarRail", (9.6, 0.6, 2), (3.8, 1.0, 0.1), WOOD))
    objects.append(st)

    objects.append({"template": "BrokenStep", "position": [7, 1.5, 11]})
    objects.append({"name": "FallTrig", "position": [7, 0.9, 11], "components": [
        {"type": "BoxCollider", "fields": {"size": [2, 0.6, 2], "isTrigger": True}},
        {"type": "TriggerMessage", "fields": {"GO": "Player", "Message": "SetFall"}}]})
    objects.append({"name": "FallenVolume", "position": [7, -2.4, 11], "components": [
        {"type": "BoxCollider", "fields": {"size": [2, 1, 2], "isTrigger": True}},
        {"type": "TriggerMessage", "fields": {"GO": "Player", "Message": "FallenTrig"}}]})


def ramp_x(name, z0, z1, x0, y0, x1, y1, color=STAIR):
    import math
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(dy, dx))
    return box(name, ((x0 + x1) / 2, (y0 + y1) / 2 - 0.1, (z0 + z1) / 2), (length, T, z1 - z0), color,
               tag="StairHelper", rot=[0, 0, round(angle, 3)])


def figure(name, pos, color, controller="character", rot=None, extra=None):
    def part(n, p, size):
        return {"name": n, "position": p, "components": [
            {"type": "MeshFilter", "fields": {"shape": "capsule", "size": size}},
            {"type": "MeshRenderer", "fields": {"material": {"color": color}}}]}
    body = part("Body", [0, 1.0, 0], [0.55, 1.0, 0.4])
    body["children"] = [part("Head", [0, 0.65, 0], [0.33, 0.35, 0.33]), part("ArmL", [-0.38, 0.3, 0], [0.14, 0.7, 0.14]),
                        part("ArmR", [0.38, 0.3, 0], [0.14, 0.7, 0.14])]
    o = {"name": name, "position": pos, "components": [{"type": "Animator", "fields": {"controller": controller}}] + (extra or []),
         "children": [{"name": "Rig", "children": [body, part("LegL", [-0.14, 0.45, 0], [0.17, 0.9, 0.17]),
                                                   part("LegR", [0.14, 0.45, 0], [0.17, 0.9, 0.17])]}]}
    if rot:
        o["rotation"] = rot
    return o


def trigger(name, pos, size, message, destroy=True, **fields):
    f = {"Message": message}
    if destroy:
        f["destroy"] = True
    f.update(fields)
    return {"name": name, "position": pos, "components": [
        {"type": "BoxCollider", "fields": {"size": size, "isTrigger": True}}, {"type": "TriggerMessage", "fields": f}]}


def lamp(name, pos, intensity=1.2, rng=7, color=(1.0, 0.72, 0.45)):
    return {"name": name, "position": pos, "components": [
        {"type": "Light", "fields": {"type": "point", "color": list(color), "intensity": intensity, "range": rng}}]}


def add_story():
    objects.append({"template": "GameScreen"})
    objects.append({"template": "Player", "position": [1.5, 1.12, 1.5], "rotation": [0, 45, 0]})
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
        {"type": "Skit", "fields": {"zirnAnim": "Skit/Shot1", "zirnAnim2": "Skit/Shot2", "door": "Skit/Door",
                                    "doorOSound": "door_open", "doorCSound": "door_close"}},
        {"type": "TimedMessage", "fields": {"target": "Manager", "message": "StartNight", "delay": 12.75}}],
        "children": [
            figure("Shot1", [2, 0.1, 8], [0.22, 0.2, 0.24, 1], rot=[0, 0, 0]),
            figure("Shot2", [3, 0.1, 10.8], [0.22, 0.2, 0.24, 1]),
            {"name": "Door", "position": [3, 1.2, 12], "components": [
                {"type": "MeshFilter", "fields": {"size": [1.2, 2.2, 0.08]}},
                {"type": "MeshRenderer", "fields": {"material": {"color": DOOR}}},
                {"type": "Animator", "fields": {"controller": "door"}}]},
            {"name": "View", "position": [1, 1.7, 7], "rotation": [0, 30, 0],
             "components": [{"type": "Camera", "fields": {"depth": 5}}]}]})

    # The front door "MDoor" stands open; the doorway is barricaded.
    objects.append({"name": "MDoor", "position": [2.35, 1.2, -0.65], "rotation": [0, 90, 0], "components": [
        {"type": "MeshFilter", "fields": {"size": [1.2, 2.2, 0.08]}},
        {"type": "MeshRenderer", "fields": {"material": {"color": DOOR}}}]})
    objects.append({"template": "Barricade", "position": [3, 0.1, 0.1]})
    objects.append({"template": "Hammer", "position": [10.5, 0.95, 4.5], "rotation": [0, 30, 0]})
    objects.append(box("KitchenTable", (10.5, 0.5, 4.5), (1.4, 0.8, 0.9), [0.35, 0.22, 0.14, 1]))

    # The endings: the front yard (she waits outside), the back yard
    # (Lose), the side gate (Lose2).
    objects.append(figure("ZirnaOutside", [3, 0.1, -6], [0.22, 0.2, 0.24, 1], controller="zirnaOutside"))
    objects.append(trigger("OutsideTrig", [3, 1, -2.5], [3, 2, 1.5], "Outside"))
    objects.append(trigger("LoseTrig", [3, 1, 14], [3, 2, 1.5], "Lose"))
    objects.append(trigger("Lose2Trig", [14, 1, 4], [1.5, 2, 3], "Lose2"))
    objects.append({"name": "LoseSet", "active": False, "position": [3, 0.1, 16], "components": [
        {"type": "Animator", "fields": {"controller": "loseSet"}}],
        "children": [{"name": "View", "position": [0, 1.6, -3], "components": [{"type": "Camera", "fields": {"depth": 4}}]}]})

    # The basement: the jail cell with the prisoner, the key on a crate.
    objects.append(figure("tavik", [1.5, -2.9, 10.5], [0.45, 0.4, 0.36, 1], rot=[0, 180, 0]))
    objects.extend(wall_line("CellFront", BASE, "x", 9, 0, 3, [1.5], color=[0.2, 0.2, 0.22, 1]))
    objects.append({"template": "JailDoor", "position": [1.5, -2.9, 9]})
    objects.extend(wall_line("CellSide", BASE, "z", 3, 9, 12, [], color=[0.2, 0.2, 0.22, 1]))
    objects.append(box("Crate", (10, -2.6, 10), (1, 0.6, 0.8), [0.4, 0.3, 0.2, 1]))
    objects.append({"template": "Key", "position": [10, -2.25, 10]})
    objects.append(trigger("LaughTrig", [6, -2, 6], [3, 2, 3], "Laugh"))

    # Bells on the living-room doorway and the bell hall's door.
    objects.append(bell("Bell1", [6.2, 2.1, 4.5], "bell1"))
    objects.append(trigger("Bell1Trig", [6, 1, 4.5], [1.2, 2, 1.4], "Bell1", destroy=False))
    objects.append(bell("Bell2", [6.2, 5.1, 4], "bell2"))
    objects.append(trigger("Bell2Trig", [6, 4, 4], [1.2, 2, 1.4], "Bell2", destroy=False))

    # The breakable floor in the nursery over the hall.
    for i in range(8):
        name = "piece" if i == 0 else "piece%d" % i
        x, z = 1.5 + (i % 2), 1.5 + (i // 2)
        objects.append({"name": name, "position": [x, UPPER, z], "components": [
            {"type": "MeshFilter", "fields": {"size": [0.98, 0.2, 0.98]}},
            {"type": "MeshRenderer", "fields": {"material": {"color": [0.34, 0.25, 0.17, 1]}}},
            {"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"useGravity": False, "constraints": "FreezeAll"}}]})
    objects.append(trigger("BreakFloorTrig", [2, 4, 3], [2, 1.6, 4], "BreakFloor"))
    objects.append({"template": "Teddy", "position": [4.8, 3.12, 1], "rotation": [0, -30, 0]})

    # The night-event room: the pantry off the kitchen.
    objects.append({"name": "krothDoor", "position": [11, 1.2, 6], "components": [
        {"type": "MeshFilter", "fields": {"size": [1.2, 2.2, 0.08]}},
        {"type": "MeshRenderer", "fields": {"material": {"color": [0.3, 0.25, 0.25, 1]}}},
        {"type": "Animator", "fields": {"controller": "krothDoor"}}]})
    objects.append({"name": "krothButton", "tag": "Eventable", "position": [10.1, 1.5, 5.85], "components": [
        {"type": "MeshFilter", "fields": {"size": [0.2, 0.2, 0.1]}},
        {"type": "MeshRenderer", "fields": {"material": {"color": [0.7, 0.1, 0.1, 1]}}}, {"type": "BoxCollider"}]})
    objects.append(trigger("FTrig", [11, 1, 7], [1.8, 2, 1], "FTrig", destroy=False))
    objects.append({"name": "FTrig2", "position": [11, 1, 9.5], "components": [
        {"type": "BoxCollider", "fields": {"size": [1.8, 2, 1], "isTrigger": True}},
        {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
        {"type": "TriggerMessage", "fields": {"TagName": "Untagged", "Message": "FFTrig", "destroy": True}}]})
    objects.append({"template": "Brom", "position": [11, 0.1, 11.4], "rotation": [0, 180, 0],
                    "set": [{"path": "", "component": "Folloe", "fields": {"follow": True}}]})
    objects.append({"name": "Gbrom", "tag": "Eventable", "active": False, "position": [11, 0.1, 9.5], "components": [
        {"type": "MeshFilter", "fields": {"size": [0.7, 0.3, 1.5]}},
        {"type": "MeshRenderer", "fields": {"material": {"color": [0.42, 0.3, 0.2, 1]}}}, {"type": "BoxCollider"}]})
    objects.append({"template": "Tracker", "position": [10.6, 0.1, 11.6],
                    "set": [{"path": "Neck/Head", "component": "FollowLook", "fields": {"target": "brom"}}]})

    # She hunts: one old woman, starting in the bedroom upstairs, nearly as
    # quick as the player.
    objects.append({"template": "Zirna", "position": [3, 3.1, 9],
                    "set": [{"path": "", "component": "NavAgent", "fields": {"speed": 2.4}}]})

    # Furniture and light.
    objects.append({"template": "ChestOfDrawers", "position": [0.5, 0.1, 10], "rotation": [0, 90, 0]})
    objects.append({"template": "Cupboard", "position": [5.5, 3.1, 10.5], "rotation": [0, -90, 0]})
    objects.append(lamp("HallLamp", [3, 2.6, 3]))
    objects.append(lamp("LivingLamp", [3, 2.6, 9], 0.8))
    objects.append(lamp("KitchenLamp", [9, 2.6, 3.5], 0.9))
    objects.append(lamp("StairLamp", [9, 4.2, 10.5], 0.7, 6))
    objects.append(lamp("CellarLamp", [6, -0.6, 8], 0.9, 9, (0.8, 0.75, 0.6)))
    objects.append(lamp("BedroomLamp", [3, 5.6, 9], 0.7))
    objects.append(lamp("PorchLamp", [3, 2.6, -1], 0.8, 6, (0.7, 0.75, 1.0)))
    objects.append({"name": "Ambience", "children": [
        {"name": "Clock", "position": [0.3, 1.8, 9], "components": [{"type": "AudioSource", "fields": {
            "clip": "amb_clock", "loop": True, "playOnAwake": True, "spatial": True, "volume": 0.6, "minDistance": 1,
            "maxDistance": 15}}]},
        {"name": "Draught", "components": [{"type": "AudioSource", "fields": {
            "clip": "amb_wind", "loop": True, "playOnAwake": True, "volume": 0.3}}]}]})
    objects.append({"name": "CREATEDITEMS"})


def bell(name, pos, clip):
    return {"name": name, "position": pos, "components": [
        {"type": "MeshFilter", "fields": {"size": [0.3, 0.4, 0.3]}},
        {"type": "MeshRenderer", "fields": {"material": {"color": [0.6, 0.5, 0.2, 1]}}},
        {"type": "Animator", "fields": {"controller": "bell"}},
        {"type": "AudioSource", "fields": {"clip": clip, "spatial": True}}]}


def main():
    add_structure()
    add_stairs()
    add_story()
    scene = {"format": "zirna-scene/1", "name": "1", "settings": {
        "navigation": {"agentRadius": 0.35, "agentHeight": 1.8, "agentClimb": 0.35, "agentSlope": 45},
        "render": {"ambient": [0.09, 0.09, 0.12],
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
