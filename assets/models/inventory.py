#!/usr/bin/env python3
"""Lists every .glb model under assets/models: size, triangles, node tree,
materials and animation clips, read from the files themselves.

  python3 assets/models/inventory.py            prints the tables (Markdown)
  python3 assets/models/inventory.py --write    puts them into README.md
                                                between the inventory markers
"""
import glob
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BEGIN, END = "<!-- inventory: begin -->", "<!-- inventory: end -->"


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, _ = struct.unpack("<III", data[:12])
    if magic != 0x46546C67 or version != 2:
        raise ValueError("%s: not a glTF 2.0 binary" % path)
    n = struct.unpack("<I", data[12:16])[0]
    return json.loads(data[20:20 + n])


def triangles(g):
    t = 0
    for m in g.get("meshes", []):
        for p in m["primitives"]:
            if p.get("mode", 4) == 4:
                acc = g["accessors"][p["indices"]] if "indices" in p else g["accessors"][p["attributes"]["POSITION"]]
                t += acc["count"] // 3
    return t


def tree(g):
    nodes = g["nodes"]
    kids = {i for n in nodes for i in n.get("children", [])}
    joints = {j for s in g.get("skins", []) for j in s["joints"]}
    out = []

    def walk(i, depth):
        n = nodes[i]
        if i in joints:
            return
        pos = n.get("translation")
        tag = " (mesh)" if "mesh" in n else ""
        if pos and any(abs(v) > 1e-4 for v in pos):
            tag += " at (%s)" % ", ".join("%.3g" % v for v in pos)
        rot = n.get("rotation")
        if rot and abs(rot[3]) < 0.9999:
            tag += " turned"
        out.append("  " * depth + n.get("name", "?") + tag)
        for c in n.get("children", []):
            walk(c, depth + 1)
    for i in range(len(nodes)):
        if i not in kids:
            walk(i, 0)
    return out


def clips(g):
    res = []
    for a in g.get("animations", []):
        end = 0.0
        for s in a["samplers"]:
            end = max(end, g["accessors"][s["input"]].get("max", [0])[0])
        res.append("%s %.2f s" % (a["name"], end))
    return res


def inventory():
    lines = []
    total = 0
    for folder in ("house", "furniture", "items", "characters"):
        files = sorted(glob.glob(os.path.join(HERE, folder, "*.glb")))
        if not files:
            continue
        lines += ["", "### %s/" % folder, "",
                  "| file | KB | triangles | nodes | materials | clips |", "|---|---:|---:|---|---|---|"]
        for f in files:
            g = read_glb(f)
            size = os.path.getsize(f)
            total += size
            skin = ""
            if g.get("skins"):
                skin = " (skinned, %d bones)" % len(g["skins"][0]["joints"])
            lines.append("| %s | %d | %d | %s%s | %s | %s |" % (
                os.path.basename(f), round(size / 1024), triangles(g), "<br>".join(
                    x.replace("  ", "&nbsp;&nbsp;") for x in tree(g)), skin,
                ", ".join(m["name"] for m in g.get("materials", [])), ", ".join(clips(g)) or "-"))
    lines += ["", "All models together: %.1f MB." % (total / 1048576)]
    return "\n".join(lines) + "\n"


def main():
    text = inventory()
    if "--write" not in sys.argv:
        sys.stdout.write(text)
        return
    path = os.path.join(HERE, "README.md")
    with open(path) as f:
        readme = f.read()
    a, b = readme.index(BEGIN) + len(BEGIN), readme.index(END)
    with open(path, "w") as f:
        f.write(readme[:a] + "\n" + text + readme[b:])


if __name__ == "__main__":
    main()
