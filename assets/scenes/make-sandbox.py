#!/usr/bin/env python3
"""Writes the sandbox scenes: assets/scenes/Mod.json and assets/scenes/lol.json.

"Mod" is a house to play in: a stone hall two storeys high with a gallery
along its north side and a stair up the west wall, and an east wing with a
workshop and a bedroom below and a loft above (reached from the gallery).
Five teleport spots, the catalogue of objects to place, the old woman and
the spider that the sandbox copies, and the full sandbox panel on the
in-game screen (its button at the top right opens it).

"lol" is the reduced sandbox: one walled room whose walls collide by mesh
colliders (a button lets everything through them), five props dropped at
"spott", and its own small panel, opened with Y (the on-screen button
reports it).

The building helpers come from make-house.py, the panel from
sandbox_panel.py (which the house shares). Run it after editing:

    python3 assets/scenes/make-sandbox.py
"""
import importlib.util
import json
import os

import sandbox_panel

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("house", os.path.join(HERE, "make-house.py"))
house = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(house)
box, wall_line, ramp, steps, hidden, ceiling_lamp, lamp, model = (
    house.box, house.wall_line, house.ramp, house.steps, house.hidden, house.ceiling_lamp, house.lamp, house.model)
GROUND, UPPER, ROOF, T = house.GROUND, house.UPPER, house.ROOF, house.T
F = "models/furniture/"

NAV = {"agentRadius": 0.35, "agentHeight": 1.8, "agentClimb": 0.35, "agentSlope": 45}
WOOD_STEPS = ["step1", "step2", "step3", "step4"]
STONE_STEPS = ["step_stone1", "step_stone2", "step_stone3", "step_stone4"]

CHAIR, SHELVES, CRATE = sandbox_panel.CHAIR, sandbox_panel.SHELVES, sandbox_panel.CRATE


def structure(objects):
    """The hall (x -10..10, z -10..10, two storeys), the wing (x 10..18) and the loft."""
    floors = {"name": "Floors", "children": []}
    hall = {"name": "HallFloor", "components": [{"type": "FootstepSurface", "fields": {
        "surface": "stone", "steps": STONE_STEPS}}], "children": [
        box("Hall", (0, GROUND, 0), (20, T, 20), "stone", tag="Floor")]}
    wood = {"name": "Boards", "components": [{"type": "FootstepSurface", "fields": {
        "surface": "wood", "steps": WOOD_STEPS}}], "children": [
        box("Wing", (14, GROUND, 0), (8, T, 20), "floorboards", tag="Floor"),
        box("Gallery", (0, UPPER, 7), (20, T, 6), "floorboards", tag="Floor"),
        box("Loft", (14, UPPER, 0), (8, T, 20), "floorboards", tag="Floor")]}
    skins = {"name": "Ceilings", "children": [
        box("GalleryUnder", (0, UPPER - T / 2 - 0.011, 7), (20, 0.02, 6), "wood:dark", collide=False, nav=False),
        box("WingCeiling", (14, UPPER - T / 2 - 0.011, 0), (8, 0.02, 20), "plaster", collide=False, nav=False),
        box("Roof", (4, ROOF, 0), (28, T, 20), "plaster", nav=False)]}
    floors["children"] += [hall, wood, skins]
    objects.append(floors)

    walls = {"name": "Walls", "children": []}
    w = walls["children"]
    # The hall's outer walls run both storeys; windows below.
    w += wall_line("HallS", GROUND, "x", -10, -10, 10, [], height=6, color="stone:cellar",
                   windows=[-6, 0, 6], outside=-1)
    w += wall_line("HallN", GROUND, "x", 10, -10, 10, [], height=6, color="stone:cellar", windows=[-5, 5], outside=1)
    w += wall_line("HallW", GROUND, "z", -10, -10, 10, [], height=6, color="stone:cellar", windows=[-7, 0],
                   outside=-1)
    # Between the hall and the wing: the workshop and bedroom doors below,
    # the loft door from the gallery above.
    w += wall_line("WingW", GROUND, "z", 10, -10, 10, [-5, 5])
    w += wall_line("WingWUp", UPPER, "z", 10, -10, 10, [7], color=house.WALL_UP)
    for level, name, color in ((GROUND, "", house.WALL), (UPPER, "Up", house.WALL_UP)):
        w += wall_line("WingS" + name, level, "x", -10, 10, 18, [], color=color, windows=[14], outside=-1)
        w += wall_line("WingN" + name, level, "x", 10, 10, 18, [], color=color, windows=[14], outside=1)
        w += wall_line("WingE" + name, level, "z", 18, -10, 10, [], color=color, windows=[-5, 5], outside=1)
    w += wall_line("WorkshopBedroom", GROUND, "x", 0, 10, 18, [14])
    objects.append(walls)

    # The stair up the west wall, from z -4 on the hall floor to the gallery's edge.
    st = {"name": "Stairs", "components": [{"type": "FootstepSurface", "fields": {
        "surface": "wood", "steps": WOOD_STEPS}}], "children": []}
    st["children"].append(hidden(ramp("Flight", -9.9, -8.4, -4, 0.1, 4, 3.1)))
    st["children"].append(steps("FlightSteps", (-9.15, 0.1, 0), 180, (0.75, 2.5, 4.44)))
    rail = ramp("FlightRail", -8.45, -8.35, -4, 1.05, 4, 4.05, "wood:dark")
    rail["components"] = [c for c in rail["components"] if c["type"] != "NavSurface"]
    rail.pop("tag", None)
    st["children"].append(rail)
    # The gallery's railing, open where the stair arrives; posts under its edge.
    st["children"].append(box("GalleryRail", (0.75, 3.6, 4.05), (18.5, 1.0, 0.1), "wood:dark", nav=False))
    for i, x in enumerate((-4, 4)):
        st["children"].append(box("Post%d" % i, (x, 1.5, 4.2), (0.4, 2.8, 0.4), "plaster", nav=True))
    objects.append(st)


def furnish(objects):
    f = {"name": "Furniture", "children": []}
    k = f["children"]
    # The workshop: a work table with a hammer and a book, crates, shelves.
    k.append(model("WorkTable", F + "Table.glb", (14, 0.1, -6), 0, ([1.2, 0.8, 0.8], [0, 0.4, 0])))
    k.append(model("WorkCrate1", F + "Crate.glb", (17, 0.1, -9), 10, CRATE))
    k.append(model("WorkCrate2", F + "Crate.glb", (16.8, 0.1, -7.8), -15, CRATE))
    k.append(model("WorkShelves", F + "Shelves.glb", (17.78, 0.1, -3), -90, SHELVES))
    k.append(model("WorkChair", F + "Chair.glb", (13, 0.1, -5.2), 160, CHAIR))
    # The bedroom: the bed, a wardrobe, a chest of drawers.
    k.append(model("Bed", F + "Bed.glb", (16.9, 0.1, 8), 90, ([1.02, 0.6, 2.06], [0, 0.3, 0])))
    k.append(model("Wardrobe", F + "Wardrobe.glb", (11.3, 0.1, 9.62), 180, ([1.3, 2.03, 0.66], [0, 1.015, 0])))
    k.append({"template": "ChestOfDrawers", "position": [17.58, 0.1, 3], "rotation": [0, -90, 0]})
    # The hall: a table and chairs, crates by the stair.
    k.append(model("HallTable", F + "Table.glb", (3, 0.1, -3), 90, ([1.2, 0.8, 0.8], [0, 0.4, 0])))
    k.append(model("HallChair1", F + "Chair.glb", (2.2, 0.1, -3.2), 80, CHAIR))
    k.append(model("HallChair2", F + "Chair.glb", (3.9, 0.1, -2.7), -100, CHAIR))
    k.append(model("HallCrate", F + "Crate.glb", (-7.5, 0.1, -8.6), 20, CRATE))
    # The loft: shelves and crates.
    k.append(model("LoftShelves", F + "Shelves.glb", (17.78, 3.1, -6), -90, SHELVES))
    k.append(model("LoftCrate", F + "Crate.glb", (11.2, 3.1, -9.2), 5, CRATE))
    objects.append(f)
    objects.append({"template": "Hammer", "position": [13.8, 0.95, -6.1], "rotation": [0, 30, 0]})
    objects.append({"template": "Book", "position": [14.3, 0.93, -5.8], "rotation": [0, 75, 0]})
    objects.append({"template": "Melon", "position": [3.2, 1.1, -3]})

    lights = {"name": "Lights", "children": [
        ceiling_lamp("HallLamp1", -4, -4, 5.9, 2.2, 12),
        ceiling_lamp("HallLamp2", 4, -4, 5.9, 2.2, 12),
        ceiling_lamp("GalleryLamp", 0, 7, 5.9, 1.0, 7),
        ceiling_lamp("UnderGallery", 0, 7, 2.9, 0.9, 6),
        ceiling_lamp("WorkshopLamp", 14, -5, 2.9, 1.2, 8, {"amount": 0.35, "speed": 7}),
        ceiling_lamp("BedroomLamp", 14, 5, 2.9, 1.0, 7),
        ceiling_lamp("LoftLamp", 14, 0, 5.9, 1.0, 9),
        lamp("HallFill", [0, 4, -2], 0.9, 18, (0.6, 0.65, 0.85)),
        lamp("WingFill", [14, 1.8, 0], 0.5, 10, (0.9, 0.75, 0.55))]}
    objects.append(lights)


def tele_spots():
    spots = [("Hall", (0, 1.12, -6), 0), ("Workshop", (13, 1.12, -2), 180), ("Bedroom", (13, 1.12, 3), 0),
             ("Gallery", (-2, 4.12, 8), 90), ("Loft", (14, 4.12, 4), 180)]
    return {"name": "TeleSpots", "children": [{"name": n, "position": list(p), "rotation": [0, r, 0]}
                                              for n, p, r in spots]}


def write(name, objects, render):
    scene = {"format": "zirna-scene/1", "name": name, "settings": {"navigation": NAV, "render": render},
             "objects": objects}
    with open(os.path.join(HERE, name + ".json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def mod_scene():
    objects = []
    structure(objects)
    furnish(objects)
    cat, specials = sandbox_panel.catalogue(), sandbox_panel.specials()
    panel = sandbox_panel.screen([c for c, _ in cat], [c for c, _ in specials])
    # The in-game screen with the sandbox button shown and the panel on it.
    objects.append({"template": "GameScreen", "set": [
        {"path": "ModB", "active": True},
        {"path": "Objective", "component": "Text", "fields": {"text": "Sandbox: open the panel at the top right"}},
    ] + panel["set"], "children": panel["children"]})
    objects.append({"template": "Player", "position": [0, 1.12, -7], **sandbox_panel.player_parts()})
    objects.append(panel["commands"])
    # What the catalogue copies, out of sight below the house.
    objects += sandbox_panel.catalogue_parents((0, -40, 0), cat, specials)
    # The enemy and the spider wait, inactive, on the hall floor.
    objects.append(sandbox_panel.templates((-6, 0, -8), 180))
    objects.append(tele_spots())
    objects.append({"name": "CREATEDITEMS"})
    objects.append({"name": "SFX", "components": [{"type": "AudioSource"}]})
    # A bank for a start straight into the sandbox; the boot's own bank replaces it.
    objects.append({"template": "AUDCLIPS"})
    write("Mod", objects, {"ambient": [0.3, 0.28, 0.31], "gamma": True, "vignette": 0.3, "grain": 0.05,
                           "fog": {"enabled": False, "color": [0.05, 0.05, 0.07], "density": 0.09, "mode": "exp2"},
                           "sky": {"gradient": {"top": [0.02, 0.02, 0.05], "horizon": [0.07, 0.07, 0.11],
                                                "bottom": [0.02, 0.02, 0.03]}}})


def mesh_wall(name, pos, size, color):
    o = box(name, pos, size, color, collide=False)
    o["components"].insert(1, {"type": "MeshCollider"})
    return o


def lol_scene():
    objects = []
    # The floor collides with a box, so it holds when the walls let go.
    objects.append({"name": "Floor", "components": [{"type": "FootstepSurface", "fields": {
        "surface": "wood", "steps": WOOD_STEPS}}], "children": [
        box("Boards", (0, GROUND, 0), (16, T, 16), "floorboards", tag="Floor"),
        box("Ceiling", (0, 3.6, 0), (16, T, 16), "plaster", nav=False)]})
    walls = [("WallS", (0, 1.8, -8), (16.2, 3.5, T)), ("WallN", (0, 1.8, 8), (16.2, 3.5, T)),
             ("WallW", (-8, 1.8, 0), (T, 3.5, 16.2)), ("WallE", (8, 1.8, 0), (T, 3.5, 16.2))]
    objects.append({"name": "Walls", "children": [mesh_wall(n, p, s, house.WALL) for n, p, s in walls]})
    # The yard beyond the walls, where a player who walks through them lands.
    objects.append(box("Yard", (0, GROUND - 0.05, 0), (60, T, 60), [0.07, 0.1, 0.06, 1], tag="Floor"))
    objects.append({"name": "spott", "position": [0, 2.2, -1]})
    objects.append({"name": "Furniture", "children": [
        model("Shelves", F + "Shelves.glb", (-4, 0.1, 7.78), 180, SHELVES),
        model("Crate1", F + "Crate.glb", (6.8, 0.1, 6.8), 20, CRATE),
        model("Crate2", F + "Crate.glb", (6.9, 0.7, 6.9), -10, CRATE),
        model("Chair", F + "Chair.glb", (-6.5, 0.1, -6.3), 40, CHAIR)]})
    objects.append({"name": "Props", "active": False, "children": [
        {"template": "Hammer"}, {"template": "Book"}, {"template": "Melon"}, {"template": "Teddy"},
        {"template": "BearTrap"}]})
    objects.append({"name": "Lights", "children": [ceiling_lamp("Lamp1", -3, 0, 3.5, 2.2, 10),
                                                   ceiling_lamp("Lamp2", 3, 0, 3.5, 2.2, 10),
                                                   lamp("Fill", [0, 2.5, -2], 0.6, 14, (0.7, 0.72, 0.85))]})
    P = "Canvas/LolPanel"
    call = sandbox_panel.call
    kids = [sandbox_panel.label("Title", "PROPS", 0, 0, 4, 40)]
    close = sandbox_panel.button("Close", "Close", 5, 0, [call(P + "/Close", "ShowHide", "Hide")])
    close["components"].append({"type": "ShowHide", "fields": {"target": P}})
    kids.append(close)
    for i, name in enumerate(["Hammer", "Book", "Melon", "Teddy", "Trap"]):
        kids.append(sandbox_panel.button("Prop%d" % (i + 1), name, i, 1, [call("Game", "lol", "Spawn", {"int": i + 1})]))
    kids.append(sandbox_panel.button("Walls", "Walls", 5, 1, [call("Game", "lol", "Walls")]))
    panel = {"name": "LolPanel", "active": False, "components": [
        {"type": "UiRect", "fields": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5],
                                      "anchoredPosition": [-20, 120], "sizeDelta": [sandbox_panel.WIDTH, 2 * 24 + 2 * 62 + 10]}},
        {"type": "Image", "fields": {"color": [0.07, 0.06, 0.06, 0.86]}}], "children": kids}
    # Its own screen: the in-game screen's movement and look controls, and
    # a button that reports Y, which opens the panel (the reduced sandbox
    # has no pause and no interact button).
    with open(os.path.join(HERE, "..", "templates", "GameScreen.json")) as f:
        game_screen = json.load(f)["object"]
    controls = next(c for c in game_screen["children"] if c["name"] == "Controls")
    key = {"name": "PanelKey", "components": [
        {"type": "UiRect", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                      "anchoredPosition": [-30, -30], "sizeDelta": [110, 110]}},
        {"type": "Image", "fields": {"sprite": "ui/plate.png"}},
        {"type": "TouchButton", "fields": {"key": "Y"}}],
        "children": [{"name": "Icon", "components": [
            {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                          "anchoredPosition": [0, 0], "sizeDelta": [-22, -22]}},
            {"type": "Image", "fields": {"sprite": "ui/mod.png"}}]}]}
    objects.append({"name": "Canvas", "layer": "UI", "components": [
        {"type": "UiRect"},
        {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}}],
        "children": [controls, key, panel]})
    objects.append({"template": "Player", "position": [0, 1.12, -4]})
    objects.append({"name": "Game", "components": [{"type": "lol", "fields": {
        "hammer": "Props/Hammer", "book": "Props/Book", "melon": "Props/Melon", "teddy": "Props/teddy",
        "trap": "Props/BearTrap", "modPanel": P}}]})
    objects.append({"name": "CREATEDITEMS"})
    objects.append({"name": "SFX", "components": [{"type": "AudioSource"}]})
    objects.append({"template": "AUDCLIPS"})
    write("lol", objects, {"ambient": [0.34, 0.32, 0.34], "gamma": True, "vignette": 0.3, "grain": 0.05})


if __name__ == "__main__":
    mod_scene()
    lol_scene()
