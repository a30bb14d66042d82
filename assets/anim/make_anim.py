#!/usr/bin/env python3
"""Writes the game's animation controllers and clips into this folder.

Run it from anywhere after changing a motion: python3 assets/anim/make_anim.py
The format is described in docs/anim-format.md. Every track here is
relative: keys are offsets from the pose the object has in its scene, so
the same door, drawer, trap or character works wherever it is placed.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def r(x):
    x = round(x, 4)
    return 0 if x == 0 else (int(x) if x == int(x) else x)


def keys(samples):
    return [{"t": r(t), "v": [r(c) for c in v]} for t, v in samples]


def track(path, prop, samples):
    return {"path": path, "property": prop, "keys": keys(samples)}


def curve(fn, length, steps, axis):
    """Samples fn(t) at `steps` even intervals over `length`, as a vector on `axis` (0, 1 or 2)."""
    out = []
    for i in range(steps + 1):
        t = length * i / steps
        v = [0.0, 0.0, 0.0]
        v[axis] = fn(t)
        out.append((t, v))
    return out


def ease(a, b, t):
    """Ease in and out from a to b, t in [0, 1]."""
    return a + (b - a) * (1 - math.cos(math.pi * t)) / 2


def clip(length, tracks, wrap="clamp"):
    return {"length": length, "wrap": wrap, "relative": True, "tracks": tracks}


def write(name, doc):
    text = json.dumps(doc, indent=1)
    # Keep each key on one line so the files stay readable.
    import re

    text = re.sub(r'\{\s+"t": ([^,]+),\s+"v": \[\s+([^,\]]+),\s+([^,\]]+),\s+([^\]]+?)\s+\]\s+\}',
                  r'{"t": \1, "v": [\2, \3, \4]}', text)
    with open(os.path.join(HERE, name + ".json"), "w") as f:
        f.write(text + "\n")


def trig(name):
    return {"param": name, "op": "if"}


def pose(tracks):
    """A still pose: each (path, property) at its rest value."""
    return clip(0, [track(p, prop, [(0, [0, 0, 0])]) for p, prop in tracks])


# --- hinged door -------------------------------------------------------------------
# On the door's hinge object (origin on the hinge line): turns 90 degrees
# about its vertical axis on "open", back on "close".

def swing(angle, length, steps=10, reverse=False):
    def fn(t):
        u = t / length
        return ease(0, angle, 1 - u if reverse else u)
    return curve(fn, length, steps, 1)


def hinged(angle, length):
    rot = [("", "localRotation")]
    return {
        "format": "zirna-controller/1",
        "parameters": [{"name": "open", "type": "trigger"}, {"name": "close", "type": "trigger"}],
        "states": [
            {"name": "closed", "clip": pose(rot)},
            {"name": "opening", "clip": clip(length, [track("", "localRotation", swing(angle, length))])},
            {"name": "open", "clip": clip(0, [track("", "localRotation", [(0, [0, angle, 0])])])},
            {"name": "closing", "clip": clip(length, [track("", "localRotation", swing(angle, length, reverse=True))])},
        ],
        "default": "closed",
        "transitions": transitions_open_close(),
    }


def transitions_open_close():
    return [
        {"from": "closed", "to": "opening", "conditions": [trig("open")]},
        {"from": "closed", "to": "closed", "conditions": [trig("close")]},
        {"from": "opening", "to": "closing", "conditions": [trig("close")], "offset": "mirror"},
        {"from": "opening", "to": "open", "exitTime": 1},
        {"from": "open", "to": "closing", "conditions": [trig("close")]},
        {"from": "open", "to": "open", "conditions": [trig("open")]},
        {"from": "closing", "to": "opening", "conditions": [trig("open")], "offset": "mirror"},
        {"from": "closing", "to": "closed", "exitTime": 1},
    ]


write("door", hinged(90, 1.0))
# A door that stands open until someone shuts it (the house's upper floor:
# shut one behind you and she has to go round).
standing = hinged(90, 1.0)
standing["default"] = "open"
write("doorOpen", standing)


def with_sounds(controller, sounds):
    """The controller with clip sounds added to its states: {state: [(t, clip, volume)]}."""
    for st in controller["states"]:
        for t, name, volume in sounds.get(st["name"], []):
            st["clip"].setdefault("sounds", []).append({"t": t, "clip": name, "volume": volume})
    return controller


# The jail door: the same swing on iron hinges that grind, the bolt drawn as
# it starts to open, a clang as it shuts.
write("jailDoor", with_sounds(hinged(90, 1.0), {
    "opening": [(0, "unlock", 0.9), (0.15, "jail_open", 1)],
    "closing": [(0, "jail_open", 0.6), (0.95, "jail_close", 1)],
}))

# The night-event room's door: shut until the level script plays its state
# "krothDoor" (the button beside it), then it swings wide open and stays.
write("krothDoor", {
    "format": "zirna-controller/1",
    "parameters": [],
    "states": [
        {"name": "closed", "clip": pose([("", "localRotation")])},
        {"name": "krothDoor", "clip": clip(1.5, [track("", "localRotation", swing(-100, 1.5, 15))])},
    ],
    "default": "closed",
    "transitions": [],
})

# --- drawer --------------------------------------------------------------------------
# On the chest or cabinet; its child "Front" slides out 0.7 along local -X
# in 0.35 s (as far and as fast as the drawers the game slides itself).

def slide(dist, length, reverse=False):
    def fn(t):
        u = t / length
        return ease(0, -dist, 1 - u if reverse else u)
    return curve(fn, length, 6, 0)


write("drawer", with_sounds({
    "format": "zirna-controller/1",
    "parameters": [{"name": "open", "type": "trigger"}, {"name": "close", "type": "trigger"}],
    "states": [
        {"name": "closed", "clip": pose([("Front", "localPosition")])},
        {"name": "opening", "clip": clip(0.35, [track("Front", "localPosition", slide(0.7, 0.35))])},
        {"name": "open", "clip": clip(0, [track("Front", "localPosition", [(0, [-0.7, 0, 0])])])},
        {"name": "closing", "clip": clip(0.35, [track("Front", "localPosition", slide(0.7, 0.35, reverse=True))])},
    ],
    "default": "closed",
    "transitions": transitions_open_close(),
}, {"opening": [(0, "drawer_open", 1)], "closing": [(0, "drawer_close", 1)]}))

# --- bear trap ---------------------------------------------------------------------
# Children "JawL" and "JawR", pivots on the trap's centre line, lying flat
# towards -X and +X; "set" (a foot) or "done" (an item) snaps them shut.

def snap(sign):
    return [(0, [0, 0, 0]), (0.07, [0, 0, 88 * sign]), (0.13, [0, 0, 76 * sign]), (0.2, [0, 0, 85 * sign])]


write("beartrap", {
    "format": "zirna-controller/1",
    "parameters": [{"name": "set", "type": "trigger"}, {"name": "done", "type": "trigger"}],
    "states": [
        {"name": "armed", "clip": pose([("JawL", "localRotation"), ("JawR", "localRotation")])},
        {"name": "snap", "clip": clip(0.2, [track("JawL", "localRotation", snap(-1)),
                                            track("JawR", "localRotation", snap(1))])},
    ],
    "default": "armed",
    "transitions": [
        {"from": "armed", "to": "snap", "conditions": [trig("set")]},
        {"from": "armed", "to": "snap", "conditions": [trig("done")]},
    ],
})

# --- bell ----------------------------------------------------------------------------
# On the bell (origin at its hanging point): "bell_swing" swings it about
# its X axis, dying away over 3 s.

def bell(t):
    return 25 * math.exp(-1.1 * t) * math.sin(2 * math.pi * t / 1.1) * (1 - t / 3)


write("bell", {
    "format": "zirna-controller/1",
    "states": [
        {"name": "rest", "clip": pose([("", "localRotation")])},
        {"name": "bell_swing", "clip": clip(3, [track("", "localRotation", curve(bell, 3, 30, 0))])},
    ],
    "default": "rest",
})

# --- the endings ----------------------------------------------------------------------
# The old woman waiting outside the house: still until the level script
# plays "zirnaOutside", then she rushes 3 units forward in 1.3 s, at the
# player, and stays there.
write("zirnaOutside", {
    "format": "zirna-controller/1",
    "states": [
        {"name": "idle", "clip": pose([("", "localPosition")])},
        {"name": "zirnaOutside", "clip": clip(1.3, [track("", "localPosition",
                                                        curve(lambda t: ease(0, 3, t / 1.3), 1.3, 13, 2))])},
    ],
    "default": "idle",
})

# The set of the long lose ending: still until "Lose2", then over 20 s its
# root creeps 1.5 units toward the view and sinks 0.3, as if leaning in.
def lean(t):
    u = t / 20
    return [0, r(ease(0, -0.3, u)), r(ease(0, 1.5, u))]


write("loseSet", {
    "format": "zirna-controller/1",
    "states": [
        {"name": "rest", "clip": pose([("", "localPosition")])},
        {"name": "Lose2", "clip": clip(20, [track("", "localPosition",
                                                  [(20 * i / 20, lean(20 * i / 20)) for i in range(21)])])},
    ],
    "default": "rest",
})

# --- safe door -----------------------------------------------------------------------
# A clip for the Animation component on the safe door, whose origin is its
# middle: the door turns 105 degrees about its hinge, the vertical line of
# its left edge (SAFE_HINGE to the -X side of the middle), so the middle
# goes round that line while the door turns.
SAFE_HINGE = 0.3  # half the door's width in the SafeDoor template


def safe_angle(t):
    return ease(0, -105, min(1, t / 1.6) ** 0.7)


def safe_middle(t):
    a = math.radians(safe_angle(t))
    # The middle, SAFE_HINGE along +X from the hinge, turned by a about Y.
    return [r(SAFE_HINGE * (math.cos(a) - 1)), 0, r(-SAFE_HINGE * math.sin(a))]


write("openSafe", {
    "format": "zirna-clip/1",
    **clip(1.6, [track("", "localRotation", curve(safe_angle, 1.6, 20, 1)),
                 track("", "localPosition", [(1.6 * i / 20, safe_middle(1.6 * i / 20)) for i in range(21)])]),
    "sounds": [{"t": 0, "clip": "safe_open", "volume": 1}],
})

# --- characters ----------------------------------------------------------------------
# A figure built from primitives, its root moved by the game (navigation):
#   Rig (at the feet)
#     Body (pivot at the hips) -> Head (at the neck), ArmL, ArmR (at the shoulders)
#     LegL, LegR (at the hips)
# Limbs hang down from their pivots: +X swings a limb backwards, -X forwards.

LIMBS = ["Rig", "Rig/Body", "Rig/Body/Head", "Rig/Body/ArmL", "Rig/Body/ArmR", "Rig/LegL", "Rig/LegR"]


def wave(length, steps, fn):
    """Samples fn(t) -> [x, y, z] over one loop."""
    return [(length * i / steps, fn(length * i / steps)) for i in range(steps + 1)]


def sin(t, period, phase=0.0):
    return math.sin(2 * math.pi * (t / period + phase))


def rot(path, samples):
    return track(path, "localRotation", samples)


def pos(path, samples):
    return track(path, "localPosition", samples)


def idle():
    L = 2.4
    return clip(L, [
        pos("Rig/Body", wave(L, 8, lambda t: [0, 0.015 * (1 - math.cos(2 * math.pi * t / L)) / 2, 0])),
        rot("Rig/Body", wave(L, 8, lambda t: [2 * (1 - math.cos(2 * math.pi * t / L)) / 2, 0, 0])),
        rot("Rig/Body/Head", wave(L, 8, lambda t: [-3 * sin(t, L), 6 * sin(t, L, 0.25), 0])),
        rot("Rig/Body/ArmL", wave(L, 8, lambda t: [2 * sin(t, L), 0, -4 - sin(t, L)])),
        rot("Rig/Body/ArmR", wave(L, 8, lambda t: [-2 * sin(t, L), 0, 4 + sin(t, L)])),
    ], wrap="loop")


def walk():
    L = 1.0
    return clip(L, [
        pos("Rig/Body", wave(L, 8, lambda t: [0, 0.04 * (1 - math.cos(4 * math.pi * t / L)) / 2, 0])),
        rot("Rig/Body", wave(L, 8, lambda t: [4, 4 * sin(t, L), 0])),
        rot("Rig/Body/Head", wave(L, 8, lambda t: [-4, -3 * sin(t, L), 0])),
        rot("Rig/Body/ArmL", wave(L, 8, lambda t: [-20 * sin(t, L, 0.25), 0, -4])),
        rot("Rig/Body/ArmR", wave(L, 8, lambda t: [20 * sin(t, L, 0.25), 0, 4])),
        rot("Rig/LegL", wave(L, 8, lambda t: [25 * sin(t, L, 0.25), 0, 0])),
        rot("Rig/LegR", wave(L, 8, lambda t: [-25 * sin(t, L, 0.25), 0, 0])),
    ], wrap="loop")


def hit():
    return clip(0.6, [
        rot("Rig/Body/ArmR", [(0, [0, 0, 0]), (0.25, [-150, 0, 10]), (0.4, [-40, 0, 0]), (0.6, [0, 0, 0])]),
        rot("Rig/Body/ArmL", [(0, [0, 0, 0]), (0.25, [-30, 0, 0]), (0.6, [0, 0, 0])]),
        rot("Rig/Body", [(0, [0, 0, 0]), (0.25, [-6, 0, 0]), (0.4, [15, 0, 0]), (0.6, [0, 0, 0])]),
        rot("Rig/Body/Head", [(0, [0, 0, 0]), (0.4, [10, 0, 0]), (0.6, [0, 0, 0])]),
    ])


def attacked():
    return clip(0.45, [
        pos("Rig/Body", [(0, [0, 0, 0]), (0.1, [0, -0.02, -0.08]), (0.45, [0, 0, 0])]),
        rot("Rig/Body", [(0, [0, 0, 0]), (0.1, [-18, 0, 0]), (0.45, [0, 0, 0])]),
        rot("Rig/Body/Head", [(0, [0, 0, 0]), (0.1, [-25, 0, 0]), (0.45, [0, 0, 0])]),
        rot("Rig/Body/ArmL", [(0, [0, 0, 0]), (0.1, [-20, 0, -30]), (0.45, [0, 0, 0])]),
        rot("Rig/Body/ArmR", [(0, [0, 0, 0]), (0.1, [-20, 0, 30]), (0.45, [0, 0, 0])]),
    ])


def dead():
    return clip(1.2, [
        rot("Rig", [(0, [0, 0, 0]), (0.3, [-20, 0, 0]), (0.9, [-90, 0, 0]), (1.05, [-84, 0, 0]), (1.2, [-90, 0, 0])]),
        pos("Rig", [(0, [0, 0, 0]), (0.9, [0, 0.15, 0]), (1.2, [0, 0.15, 0])]),
        rot("Rig/Body/Head", [(0, [0, 0, 0]), (0.3, [-20, 0, 0]), (1.2, [-10, 25, 0])]),
        rot("Rig/Body/ArmL", [(0, [0, 0, 0]), (0.3, [-60, 0, -20]), (1.2, [-10, 0, -70])]),
        rot("Rig/Body/ArmR", [(0, [0, 0, 0]), (0.3, [-60, 0, 20]), (1.2, [-10, 0, 70])]),
        rot("Rig/LegL", [(0, [0, 0, 0]), (0.3, [-15, 0, 0]), (1.2, [-5, 0, -8])]),
        rot("Rig/LegR", [(0, [0, 0, 0]), (0.3, [5, 0, 0]), (1.2, [0, 0, 8])]),
    ])


def reach():
    return clip(1.0, [
        rot("Rig/Body/ArmR", [(0, [0, 0, 0]), (0.35, [-85, 0, -10]), (0.6, [-80, 0, -10]), (1.0, [0, 0, 0])]),
        rot("Rig/Body", [(0, [0, 0, 0]), (0.35, [8, 0, 0]), (0.6, [8, 0, 0]), (1.0, [0, 0, 0])]),
    ])


def block():
    return clip(0.5, [
        rot("Rig/Body/ArmL", [(0, [0, 0, 0]), (0.5, [-90, 0, 15])]),
        rot("Rig/Body/ArmR", [(0, [0, 0, 0]), (0.5, [-90, 0, -15])]),
        rot("Rig/Body", [(0, [0, 0, 0]), (0.5, [-4, 0, 0])]),
        rot("Rig/Body/Head", [(0, [0, 0, 0]), (0.5, [8, 0, 0])]),
    ])


def cond(name, op):
    return {"param": name, "op": op}


def locomotion():
    """idle <-> walk: "walk"/"idle" drive it; "Idle" (the player stopped for good) wins over both."""
    return [
        {"from": "idle", "to": "walk", "conditions": [cond("walk", "if"), cond("Idle", "ifNot")]},
        {"from": "idle", "to": "walk", "conditions": [cond("Walk", "if"), cond("Idle", "ifNot")]},
        {"from": "walk", "to": "idle", "conditions": [cond("idle", "if")]},
        {"from": "walk", "to": "idle", "conditions": [cond("Idle", "if")]},
    ]


def back_after(state):
    return [
        {"from": state, "to": "walk", "exitTime": 1, "conditions": [cond("walk", "if"), cond("idle", "ifNot")]},
        {"from": state, "to": "idle", "exitTime": 1},
    ]


LOCO_PARAMS = [{"name": n, "type": "bool"} for n in ["walk", "idle", "Walk", "Idle"]]

write("character", {
    "format": "zirna-controller/1",
    "parameters": LOCO_PARAMS + [{"name": n, "type": "trigger"} for n in ["hit", "attacked", "dead", "open", "block"]],
    "states": [
        {"name": "idle", "clip": idle()},
        {"name": "walk", "clip": walk()},
        {"name": "hit", "clip": hit()},
        {"name": "attacked", "clip": attacked()},
        {"name": "open", "clip": reach()},
        {"name": "block", "clip": block()},
        {"name": "dead", "clip": dead()},
    ],
    "default": "idle",
    "transitions": [
        {"from": "any", "to": "dead", "conditions": [trig("dead")]},
        {"from": ["idle", "walk", "hit", "attacked", "open"], "to": "attacked", "conditions": [trig("attacked")]},
        {"from": ["idle", "walk", "hit", "attacked", "open"], "to": "hit", "conditions": [trig("hit")]},
        {"from": ["idle", "walk"], "to": "open", "conditions": [trig("open")]},
        {"from": ["idle", "walk", "hit", "attacked", "open"], "to": "block", "conditions": [trig("block")]},
    ] + locomotion() + back_after("hit") + back_after("attacked") + back_after("open"),
})

# The body she leaves (ZirnaDead): made where she fell, it plays her fall once
# and lies still. Its primitives already lie as the fall ends, so the clip
# moves nothing of theirs: the state is there for the model's own `dead`
# clip, which its state plays.
write("corpse", {
    "format": "zirna-controller/1",
    "parameters": [],
    "states": [{"name": "dead", "clip": clip(1.2, [])}],
    "default": "dead",
    "transitions": [],
})

# --- the player ----------------------------------------------------------------------
# First person: bobs the player's child "Camera" while walking and drops it
# to the floor on "dead". Position only: the look control owns its rotation.

def player_idle():
    L = 3.0
    return clip(L, [pos("Camera", wave(L, 6, lambda t: [0, 0.01 * (1 - math.cos(2 * math.pi * t / L)) / 2, 0]))],
                wrap="loop")


def player_walk():
    L = 1.2
    return clip(L, [pos("Camera", wave(L, 12, lambda t: [0.02 * sin(t, L), -0.04 * (1 - math.cos(4 * math.pi * t / L)) / 2, 0]))],
                wrap="loop")


def player_dead():
    return clip(1.0, [pos("Camera", [(0, [0, 0, 0]), (0.25, [0, -0.2, -0.05]), (0.8, [0.05, -1.3, -0.2]),
                                     (0.9, [0.05, -1.24, -0.2]), (1.0, [0.05, -1.3, -0.2])])])


write("player", {
    "format": "zirna-controller/1",
    "parameters": LOCO_PARAMS + [{"name": "dead", "type": "trigger"}],
    "states": [
        {"name": "idle", "clip": player_idle()},
        {"name": "walk", "clip": player_walk()},
        {"name": "dead", "clip": player_dead()},
    ],
    "default": "idle",
    "transitions": [{"from": "any", "to": "dead", "conditions": [trig("dead")]}] + locomotion(),
})


# --- the house's opening cut-scene ------------------------------------------------------
# On the cut-scene's "Cut" object in scene "1", absolute keys in the house's
# own space, timed to the cut-scene's steps: she stands in the living room
# looking at the camera, turns at 3.75 s and walks off toward the corner at
# the speeds her walk is played at (0.75 then 1.35 m/s, the model's 1.5 m
# a stride); at 9.3 s the view cuts to the back door, where the second
# figure pushes it open and walks out at 1.5 m/s from 11.45 s. A figure out
# of its shot waits under the floor.
SKIT_LEN = 12.75
SKIT_CUT = 9.3
SKIT_A = (5.3, 0.1, 6.9)
SKIT_DIR = math.atan2(-4.3, 4.4)
SKIT_B = (3.0, 0.1, 11.35)
HIDDEN = -10.0


def skit_d1(t):
    if t < 3.75:
        return 0.0
    if t < 5.2:
        return 0.75 * (t - 3.75)
    return min(6.2, 0.75 * 1.45 + 1.35 * (t - 5.2))


def skit_walk1(t):
    d = skit_d1(t)
    y = SKIT_A[1] if t < SKIT_CUT else HIDDEN
    return [SKIT_A[0] + d * math.sin(SKIT_DIR), y, SKIT_A[2] + d * math.cos(SKIT_DIR)]


def skit_walk2(t):
    d = max(0.0, 1.5 * (t - 11.45))
    return [SKIT_B[0], SKIT_B[1] if t >= SKIT_CUT else HIDDEN, SKIT_B[2] + d]


def sampled(fn, times):
    return [(t, fn(t)) for t in times]


def skit_times(extra):
    ts = sorted(set([r(SKIT_LEN * i / 51) for i in range(52)] + extra))
    return ts


write("houseSkit", {
    "format": "zirna-controller/1",
    "states": [{"name": "play", "clip": {"length": SKIT_LEN, "wrap": "clamp", "relative": False, "tracks": [
        track("Walk1", "localPosition", sampled(skit_walk1, skit_times([3.75, 5.2, SKIT_CUT - 0.01, SKIT_CUT]))),
        track("Walk1", "localRotation", [(0, [0, -95, 0]), (3.7, [0, -95, 0]), (4.2, [0, math.degrees(SKIT_DIR), 0])]),
        track("Walk2", "localPosition", sampled(skit_walk2, skit_times([SKIT_CUT - 0.01, SKIT_CUT, 11.45]))),
        track("View", "localPosition", [(0, [0.5, 1.7, 6.5]), (SKIT_CUT - 0.01, [0.5, 1.7, 6.5]),
                                        (SKIT_CUT, [4.6, 1.55, 9.2])]),
        track("View", "localRotation", [(0, [8, 52, 0]), (SKIT_CUT - 0.01, [8, 52, 0]), (SKIT_CUT, [6, -29.7, 0])]),
    ]}}],
    "default": "play",
})


# --- the night event's character in the house -----------------------------------------
# "brom" in scene "1": shown, it gets up from the floor (the model's "rise"
# squeezed into 1.5 s), walks (its "walk") until the level script fires
# "block" where it stops, and then stands ("idle"). Its own parts are moved
# by the model's clips; the tracks here only mark the states' lengths.
def still(length, wrap="clamp"):
    return clip(length, [track("Rig", "localPosition", [(0, [0, 0, 0])])], wrap=wrap)


write("bromRise", {
    "format": "zirna-controller/1",
    "parameters": LOCO_PARAMS + [{"name": n, "type": "trigger"} for n in ["hit", "attacked", "dead", "open", "block"]],
    "states": [
        {"name": "rise", "clip": still(1.5)},
        {"name": "walk", "clip": still(1.3, "loop")},
        {"name": "block", "clip": still(0.5)},
        {"name": "idle", "clip": still(3.0, "loop")},
    ],
    "default": "rise",
    "transitions": [
        {"from": "rise", "to": "walk", "exitTime": 1},
        {"from": "any", "to": "block", "conditions": [trig("block")]},
        {"from": "block", "to": "idle", "exitTime": 1},
    ],
})
