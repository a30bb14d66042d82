#!/usr/bin/env python3
"""Draws docs/images/house-map.jpg: the house's three floors seen from
straight above, drawn by the game itself, with labels where the level's
objects sit.

For each floor it writes a copy of scene "1" into a scratch asset folder
(the rest of the assets linked in) with everything above that floor's
ceiling switched off, the fog off, the interface hidden and a camera
looking down from high over the house; the game draws it under Xvfb and
writes a screenshot; ImageMagick puts the labels on (placed by projecting
each object's position through the same camera) and stacks the floors.

Run from the repository after building (needs xvfb-run and ImageMagick):
    python3 docs/make-map.py [build/zirna]
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ROOT, "docs", "images", "house-map.jpg")
W, H = 960, 548
FOV = 27.0        # vertical, degrees
HEIGHT = 30.0     # camera over the floor
CENTRE = (6.0, 6.0)  # x, z the camera looks down on

# floor title, its boards' height, the cut (what is at or above it is off:
# the ceiling's skin under the boards above; the ceiling lamps stay lit),
# the labels: text and an object's path in the scene or a point [x, z].
FLOORS = [
    ("GROUND FLOOR (0.1)", 0.1, 2.8, [
        ("HALL", [3, 3.4]), ("LIVING ROOM", [3, 10.6]), ("KITCHEN", [9, 5.2]), ("STAIRS", [8.8, 8.9]),
        ("PANTRY", [11, 10.6]), ("start", "Player"), ("front door", "Barricade"), ("back door", "BackDoor"),
        ("side door", "SideDoor"), ("hammer", "Hammer"), ("Bell1", "Bell1"), ("safe key (drawer)", "ChestOfDrawers[1]"),
        ("button", "krothButton"), ("broken step", "BrokenStep"), ("steps down", [9.2, 1.9]),
    ]),
    ("UPPER FLOOR (3.1)", 3.1, 5.8, [
        ("NURSERY", [3, 4.6]), ("BEDROOM", [3, 8.4]), ("BELL HALL", [9, 2.6]), ("STORE", [11, 10.2]),
        ("stairs", [8.8, 8.9]), ("she starts", "Zirna"), ("safe: cell key", "SafeDoor"), ("Bell2", "Bell2"),
        ("breakable floor", [2, 3]), ("teddy", "Teddy"),
    ]),
    ("CELLAR (-2.4)", -2.4, -0.3, [
        ("CELLAR", [6, 3.5]), ("cell: tavik", "tavik"), ("bear traps", [4.4, 7.4]), ("laugh", "LaughTrig"),
        ("steps up", [10.4, 1.4]), ("shaft (fall)", "FallenVolume"),
    ]),
]


def find(objects, path):
    """A top-level object by name, "Name[i]" for the i-th of that name."""
    name, index = path, 0
    if path.endswith("]"):
        name, index = path[:-1].split("[")
        index = int(index)
    same = [o for o in objects if o.get("name", o.get("template")) == name]
    return same[index]


def switch_off_above(obj, cut, base_y=0.0):
    """Switches off what stands at or above `cut` (groups are looked into)."""
    y = base_y + obj.get("position", [0, 0, 0])[1]
    kids = obj.get("children", []) if "template" not in obj else []
    drawn = "template" in obj or any(c["type"].endswith("Renderer") for c in obj.get("components", []))
    if y >= cut and (drawn or not kids):
        obj["active"] = False
    else:  # a group (the floors, the walls) may hold things of every storey
        for k in kids:
            switch_off_above(k, cut, y)


def map_scene(scene, floor_y, cut):
    s = json.loads(json.dumps(scene))
    s["name"] = "Map"
    render = s["settings"]["render"]
    render["fog"]["enabled"] = False
    render["ambient"] = [0.42, 0.4, 0.45]
    render["vignette"] = 0
    render["grain"] = 0
    for o in s["objects"]:
        name = o.get("name", o.get("template"))
        if name == "GameScreen":
            o["active"] = False  # no interface over the map
        elif name not in ("Moon", "DayLight", "DayLook", "Manager", "SFX") and not (name.endswith("Lamp") and o["position"][1] < cut + 3.1):
            switch_off_above(o, cut)
    s["objects"].append({"name": "MapCamera", "position": [CENTRE[0], floor_y + HEIGHT, CENTRE[1]],
                         "rotation": [90, 0, 0], "components": [
                             {"type": "Camera", "fields": {"fieldOfView": FOV, "depth": 100, "farClip": 200}}]})
    return s


def pixel(x, y, z, floor_y):
    f = (H / 2) / math.tan(math.radians(FOV / 2))
    d = floor_y + HEIGHT - y
    return W / 2 + (x - CENTRE[0]) * f / d, H / 2 - (z - CENTRE[1]) * f / d


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "zirna")
    scene = json.load(open(os.path.join(ASSETS, "scenes", "1.json")))
    work = tempfile.mkdtemp(prefix="zirna-map-")
    try:
        assets = os.path.join(work, "assets")
        os.makedirs(os.path.join(assets, "scenes"))
        for entry in os.listdir(ASSETS):
            if entry != "scenes":
                os.symlink(os.path.join(ASSETS, entry), os.path.join(assets, entry))
        for entry in os.listdir(os.path.join(ASSETS, "scenes")):
            if entry.endswith(".json"):
                shutil.copy(os.path.join(ASSETS, "scenes", entry), os.path.join(assets, "scenes", entry))
        index = json.load(open(os.path.join(assets, "scenes", "index.json")))
        index["scenes"].append("Map")
        json.dump(index, open(os.path.join(assets, "scenes", "index.json"), "w"))
        script = os.path.join(work, "shot.jsonl")
        parts = []
        for i, (title, floor_y, cut, labels) in enumerate(FLOORS):
            json.dump(map_scene(scene, floor_y, cut), open(os.path.join(assets, "scenes", "Map.json"), "w"))
            shot = os.path.join(work, "floor%d.png" % i)
            with open(script, "w") as f:
                f.write('{"do": "wait", "game_seconds": 1}\n{"do": "wait", "frames": 3}\n')
                f.write(json.dumps({"do": "screenshot", "file": shot}) + '\n{"do": "wait", "frames": 2}\n{"do": "quit"}\n')
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (W, H), game, "--assets", assets,
                            "--scene", "Map", "--size", "%dx%d" % (W, H), "--script", script,
                            "--data-dir", os.path.join(work, "data")],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            cmd = ["convert", shot, "-font", "DejaVu-Sans", "-fill", "#f4ead2", "-undercolor", "#00000090",
                   "-pointsize", "15"]
            for text, where in labels:
                if isinstance(where, str):
                    x, y, z = find(scene["objects"], where).get("position", [0, 0, 0])
                else:
                    x, z = where
                    y = floor_y
                px, py = pixel(x, y, z, floor_y)
                cmd += ["-gravity", "NorthWest", "-annotate", "+%d+%d" % (px - 4 * len(text), py - 8), text]
            cmd += ["-pointsize", "20", "-annotate", "+14+12", title + "    north up, east right", shot]
            subprocess.run(cmd, check=True)
            parts.append(shot)
        subprocess.run(["convert"] + parts + ["-append", "-quality", "85", OUT], check=True)
        print("wrote", OUT)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
