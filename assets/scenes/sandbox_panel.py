"""The sandbox panel, shared by the scenes that offer the sandbox ("Mod" and
the house "1"; make-sandbox.py and make-house.py import it).

`screen(catalogue, specials, ...)` returns what a scene adds for it:

- `children`: objects to put under the in-game screen's canvas (the
  template "GameScreen" places them with its "children" key): the panel
  board "SandboxPanel" (hidden until the screen's sandbox button opens it)
  and the throw button it shows or hides;
- `set`: the screen's own entries for its "set" key (the sandbox button
  shown when asked, opening this board and refreshing its buttons; the
  screen's panel, placement line and throw button pointed here);
- `commands`: the object "Sandbox" with the sandbox commands, the catalogue
  spawner and the layout store, to add at the top of the scene, with what
  they copy from: `catalogue_parents(...)` ("Catalogue" and "VixObjects")
  and `templates(...)` ("Templates": the old woman and the spider).

`catalogue` and `specials` are the names the catalogue buttons show, in
the order of the templates under the spawner's `items` object and under
"VixObjects". Every button calls its command on "Sandbox", the placement
ones on the player's `PlayerMod`; the commands that change what the remove,
clone and delete buttons may do also refresh the panel.
"""

F = "models/furniture/"
BOARD = "Canvas/SandboxPanel"
PLATE = "ui/plate-wide.png"
INK = [0.95, 0.92, 0.85, 1]
DIM = [0.75, 0.72, 0.66, 1]

COLS, COL_W, ROW_H, GAP = 6, 140, 56, 8
WIDTH = COLS * COL_W + (COLS - 1) * GAP + 2 * 24


def rect(x, y, w, h, anchor=(0, 1)):
    """A rectangle `w` x `h` whose top-left corner sits (x, -y) from the parent's top-left."""
    return {"type": "UiRect", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0, 1],
                                         "anchoredPosition": [x, -y], "sizeDelta": [w, h]}}


def fill():
    return {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}}


def text(value, size=26, color=INK, align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "alignment": align,
                                       "raycastTarget": False}}


def cell(col, row, span=1):
    x = 24 + col * (COL_W + GAP)
    y = 24 + row * (ROW_H + GAP)
    return x, y, span * COL_W + (span - 1) * GAP, ROW_H


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, caption, col, row, calls, span=1, color=(1, 1, 1, 1)):
    return {"name": name, "components": [rect(*cell(col, row, span)),
                                         {"type": "Image", "fields": {"sprite": PLATE, "color": list(color)}},
                                         {"type": "Button", "fields": {"onClick": calls}}],
            "children": [{"name": "Label", "components": [fill(), text(caption)]}]}


def label(name, value, col, row, span=4, size=30, align="MiddleLeft", color=INK):
    x, y, w, h = cell(col, row, span)
    return {"name": name, "components": [rect(x, y, w, h), text(value, size, color, align)]}


def toggle(name, caption, col, row, op_calls, span=1):
    box = "%s/%s" % (BOARD, name)
    return {"name": name, "components": [rect(*cell(col, row, span)),
                                         {"type": "Image", "fields": {"sprite": PLATE}},
                                         {"type": "Toggle", "fields": {"graphic": box + "/Check", "onValueChanged": op_calls}}],
            "children": [
                {"name": "Check", "components": [
                    rect(10, 18, 26, 26), {"type": "Image", "fields": {"color": [0.85, 0.62, 0.3, 1]}}]},
                {"name": "Label", "components": [
                    {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                  "anchoredPosition": [18, 0], "sizeDelta": [-36, 0]}},
                    text(caption, 22)]}]}


def slider(name, caption, col, row, lo, hi, value, calls, span=3):
    path = "%s/%s" % (BOARD, name)
    x, y, w, h = cell(col, row, span)
    return {"name": name, "components": [rect(x, y, w, h), {"type": "Image", "fields": {"color": [0, 0, 0, 0.01]}},
                                         {"type": "Slider", "fields": {
                                             "minValue": lo, "maxValue": hi, "value": value,
                                             "fillRect": path + "/Track/Fill", "handleRect": path + "/Track/Handle",
                                             "onValueChanged": calls}}],
            "children": [
                {"name": "Caption", "components": [rect(0, 0, w, 24), text(caption, 22, DIM, "MiddleLeft")]},
                {"name": "Track", "components": [
                    {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                                  "anchoredPosition": [0, 8], "sizeDelta": [-24, 14]}},
                    {"type": "Image", "fields": {"color": [0.25, 0.23, 0.22, 1]}}],
                 "children": [
                     {"name": "Fill", "components": [fill(), {"type": "Image", "fields": {"color": [0.75, 0.52, 0.28, 1]}}]},
                     {"name": "Handle", "components": [
                         {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0.5, 0.5],
                                                       "anchoredPosition": [0, 0], "sizeDelta": [26, 18]}},
                         {"type": "Image", "fields": {"color": INK}}]}]}]}


def screen(catalogue, specials, player="Player", menu_button=True, teleport=True):
    S, P, B = "Sandbox", player, BOARD
    refresh = call(B, "ModPanel", "UpdateModPanel")

    def menu(op, arg=None, also=()):
        return [call(S, "ModMenu", op, arg)] + list(also)

    kids = []
    row = 0
    kids.append(label("Title", "SANDBOX", 0, row, 3, 40))
    if menu_button:
        kids.append(button("Menu", "Menu", 4, row, menu("End_")))
    kids.append(button("Close", "Close", 5, row, [call(B + "/Close", "ShowHide", "Hide")]))
    kids[-1]["components"].append({"type": "ShowHide", "fields": {"target": B}})

    row += 1
    kinds = [("Zirna", "SpawnZirna", "KillZirna", "KillZ"), ("Ally", "SpawnAZirna", "KillAZirna", "KillA"),
             ("Spider", "SpawnSpider", "KillSpider", "KillS")]
    for i, (who, spawn, kill, kname) in enumerate(kinds):
        kids.append(button("Spawn" + who, who + " +", 2 * i, row, menu(spawn, also=[refresh])))
        kids.append(button(kname, who + " -", 2 * i + 1, row, menu(kill, also=[refresh])))

    row += 1
    for i, name in enumerate(catalogue):
        kids.append(button("Item%d" % i, name, i % COLS, row + i // COLS,
                           [call(S, "ItemSpawner", "Spawn", {"int": i})]))
    row += (len(catalogue) + COLS - 1) // COLS
    col = 0
    for i, name in enumerate(specials):
        kids.append(button("Special%d" % i, name, col, row, [call(S, "ItemSpawner", "SpawnVix", {"int": i})],
                           color=(1, 0.9, 0.75, 1)))
        col += 1
    kids.append(button("Clone", "Clone held", col, row, menu("CloneItem", also=[refresh])))
    kids.append(button("Destroy", "Delete last", col + 1, row,
                       [call(S, "ItemSpawner", "DeleteCloneItem"), refresh]))
    if teleport and col + 2 < COLS:
        kids.append(button("Tele", "Teleport", col + 2, row, menu("Tele")))

    row += 1
    kids.append(button("Release", "Release", 0, row, [call(P, "PlayerMod", "Release"), refresh]))
    kids.append(button("Cancel", "Cancel", 1, row, [call(P, "PlayerMod", "Cancel_"), refresh]))
    kids.append(toggle("Freeze", "Freeze", 2, row, [call(P, "PlayerMod", "Freeze", "value")]))
    kids.append(button("ThrowB", "Throw key", 3, row, [call(B, "ModPanel", "ThrowB")]))
    kids.append(toggle("Invincible", "Unhurt", 4, row, [call(P, "Player", "Invincible")]))
    kids.append(toggle("Invisible", "Unseen", 5, row, [call(P, "Player", "Invisible")]))

    row += 1
    kids.append(slider("Distance", "Distance", 0, row, 1, 8, 3, [call("Canvas", "UI", "OnVolineChange", "value")]))
    kids.append(slider("Size", "Object size", 3, row, 0.2, 3, 1, [call("Canvas", "UI", "OnVolineSizeChange", "value")]))

    values = [("Speed", "Game Speed: 1", "GameSpeed", 0.2), ("MSpeed", "Your Speed: 0.05", "MoveSpeed", 0.01),
              ("Size", "Player Size: 1", "PlayerSize", 0.25), ("GSize", "Zirna Size: 1", "ZirnaSize", 0.25),
              ("FOV", "Field of View: 60", "FOV", 5)]
    for name, start, op, step in values:
        row += 1
        kids.append(label(name + "Txt", start, 0, row, 4))
        kids.append(button(name + "Down", "-", 4, row, menu(op, {"float": -step})))
        kids.append(button(name + "Up", "+", 5, row, menu(op, {"float": step})))

    row += 1
    kids.append(button("Fog", "Fog", 0, row, menu("Fog")))
    kids.append(button("NoFog", "No fog", 1, row, menu("NoFog")))
    x, y, w, h = cell(2, row, 2)
    kids.append({"name": "LayoutName", "components": [
        rect(x, y, w, h), {"type": "Image", "fields": {"color": [0.12, 0.11, 0.1, 0.95]}},
        {"type": "InputField", "fields": {"textComponent": B + "/LayoutName/Text",
                                          "placeholder": B + "/LayoutName/Hint", "characterLimit": 40,
                                          "onEndEdit": [call(S, "SandboxLayout", "SetName", "value")]}}],
        "children": [{"name": "Text", "components": [fill(), text("", 26, INK, "MiddleLeft")]},
                     {"name": "Hint", "components": [fill(), text("layout name", 24, DIM, "MiddleLeft")]}]})
    kids.append(button("Save", "Save", 4, row, [call(S, "SandboxLayout", "Save")]))
    kids.append(button("Load", "Load", 5, row, [call(S, "SandboxLayout", "Load"), refresh]))
    height = 24 * 2 + (row + 1) * ROW_H + row * GAP

    board = {"name": "SandboxPanel", "active": False, "components": [
        {"type": "UiRect", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                      "anchoredPosition": [-20, -160], "sizeDelta": [WIDTH, height]}},
        {"type": "Image", "fields": {"color": [0.07, 0.06, 0.06, 0.86]}},
        {"type": "ModPanel", "fields": {
            "destroyOBJ": B + "/Destroy", "cloneItemOBJ": B + "/Clone", "killZirna": B + "/KillZ",
            "killSpider": B + "/KillS", "throwButtn": "Canvas/ThrowB", "killAZirna": B + "/KillA",
            "FOVTxt": B + "/FOVTxt", "sizeTxt": B + "/SizeTxt", "gameSpeed": B + "/SpeedTxt",
            "gSizeTxt": B + "/GSizeTxt", "moveSpeed": B + "/MSpeedTxt"}}],
        "children": kids}
    # The throw button the panel shows and a throw hides again.
    throw = {"name": "ThrowB", "active": False, "components": [
        {"type": "UiRect", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                      "anchoredPosition": [-540, 280], "sizeDelta": [150, 150]}},
        {"type": "Image", "fields": {"sprite": "ui/plate.png"}},
        {"type": "Button", "fields": {"onClick": [call("Canvas", "UI", "Throw")]}}],
        "children": [{"name": "Icon", "components": [
            {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                          "anchoredPosition": [0, 0], "sizeDelta": [-30, -30]}},
            {"type": "Image", "fields": {"sprite": "ui/throw.png"}}]}]}
    sets = [
        {"path": "", "component": "UI", "fields": {"modPanel": B, "mp": B, "volumeLine": P + "/Camera/Line"}},
        {"path": "ModB", "component": "ShowHide", "fields": {"target": B}},
        {"path": "ModB", "component": "Button", "fields": {"onClick": [
            call("Canvas/ModB", "ShowHide", "Toggle"), refresh]}},
    ]
    commands = {"name": "Sandbox", "components": [
        {"type": "ModMenu", "fields": {"mp": B, "zirna": "Templates/Zirna", "spider": "Templates/Spider"}},
        {"type": "ItemSpawner", "fields": {"items": "Catalogue"}},
        {"type": "SandboxLayout"}]}
    return {"children": [board, throw], "set": sets, "commands": commands}


# The catalogue: (button caption, object). Ordinary templates keep the
# engine's copy name; furniture carries its box collider but no part of the
# navigation mesh, since it moves.
CHAIR = ([0.44, 0.95, 0.44], [0, 0.475, 0])
SHELVES = ([1.0, 1.8, 0.36], [0, 0.9, 0])
CRATE = ([1, 0.6, 0.8], [0, 0.3, 0])


def loose(name, file, collider):
    """A piece of furniture that moves: its model over its box collider, no part of the navigation mesh."""
    size, centre = collider
    return {"name": name, "components": [
        {"type": "ModelRenderer", "fields": {"file": file, "offset": [-c for c in centre]}},
        {"type": "MeshFilter", "fields": {"size": size}}, {"type": "BoxCollider"}]}


def catalogue():
    return [
        ("Crate", loose("Crate", F + "Crate.glb", CRATE)),
        ("Chair", loose("Chair", F + "Chair.glb", CHAIR)),
        ("Table", loose("Table", F + "Table.glb", ([1.2, 0.8, 0.8], [0, 0.4, 0]))),
        ("Shelves", loose("Shelves", F + "Shelves.glb", SHELVES)),
        ("Bed", loose("Bed", F + "Bed.glb", ([1.02, 0.6, 2.06], [0, 0.3, 0]))),
        ("Wardrobe", loose("Wardrobe", F + "Wardrobe.glb", ([1.3, 2.03, 0.66], [0, 1.015, 0]))),
        ("Hammer", {"template": "Hammer"}),
        ("Book", {"template": "Book"}),
        ("Cup", {"template": "Cup"}),
        ("Melon", {"template": "Melon"}),
        ("Teddy", {"template": "Teddy"}),
    ]


def specials():
    # The lamp is built lying on its back: the spawner stands every "Lamp"
    # up by turning it -90 degrees about the world's x axis.
    lamp_ = {"name": "Lamp", "components": [
        {"type": "ModelRenderer", "fields": {"file": F + "Lamp.glb", "rotation": [90, 0, 0]}},
        {"type": "MeshFilter", "fields": {"shape": "capsule", "size": [0.12, 0.12, 0.35]}},
        {"type": "BoxCollider", "fields": {"size": [0.16, 0.16, 0.4]}},
        {"type": "AudioSource", "fields": {"clip": "land"}}],
        "children": [{"name": "Glow", "position": [0, 0, 0.1], "components": [
            {"type": "Light", "fields": {"type": "point", "color": [1, 0.78, 0.45], "intensity": 1.6, "range": 6}}]}]}
    # A door leaf that stands up where it lands.
    door = {"name": "Door", "components": [
        {"type": "ModelRenderer", "fields": {"file": F + "HingedDoor.glb", "node": "Leaf", "rotation": [0, 180, 0]}},
        {"type": "MeshFilter", "fields": {"size": [0.86, 2.04, 0.05]}},
        {"type": "BoxCollider"},
        {"type": "StraightenUpDoor"}]}
    return [("Lamp", lamp_), ("Door", door)]


def catalogue_parents(at, cat, specials):
    """The spawner's `items` object and "VixObjects", out of sight at `at`; the spawner hides them at the start."""
    x, y, z = at
    return [{"name": "Catalogue", "position": [x, y, z], "children": [o for _, o in cat]},
            {"name": "VixObjects", "position": [x, y, z + 6], "children": [o for _, o in specials]}]


def templates(at, turn):
    """The old woman and the spider the sandbox copies, waiting inactive on the floor at `at`."""
    return {"name": "Templates", "active": False, "position": list(at), "rotation": [0, turn, 0], "children": [
        {"template": "ZirnaDead"},
        # Not quite of size one, so the panel's enemy size applies to the copies.
        {"template": "Zirna", "name": "Zirna", "position": [0, 0.1, 0], "scale": [0.98, 0.98, 0.98],
         "set": [{"path": "", "component": "ZirnaAI", "fields": {"deadZirn": "Templates/ZirnaDead"}}]},
        {"template": "Spider", "position": [2, 0.1, 0]}]}


def player_parts():
    """What the player's object takes for placing (its template's "Camera/Line" is the pointer line)."""
    return {"components": [{"type": "PlayerMod", "fields": {"Line": "Player/Camera/Line"}}]}
