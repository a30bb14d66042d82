"""Shared building blocks of the game's model scripts (run inside Blender).

Everything here works in game coordinates: metres, x to the right, y up and
z toward the front of a model (the glTF convention the exporter writes).
`gv` turns such a vector into Blender's z-up space; the exporter turns it
back on export, so a model built facing +z here faces +z in its .glb file.

A model is a tree of nodes. `Part` collects primitives (boxes, cylinders,
spheres, lathed profiles) into one mesh; `Part.make(name, loc, rot, parent)`
turns it into a scene object, and `node()` makes an empty node (a pivot or a
marker). `export(path)` writes the whole scene as one .glb.
"""
import math
import os

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)
TEXTURES = os.path.join(ASSETS, "textures")

# Size in metres that one repeat of each tiling texture covers.
TILE = {"wood": 0.5, "floorboards": 1.0, "wallpaper": 1.0, "plaster": 1.0,
        "stone": 1.0, "metal": 0.5, "fabric": 0.5}

# Game space -> Blender space: (x, y, z) -> (x, -z, y).
TO_B = Matrix(((1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))


def gv(v):
    return Vector((v[0], -v[2], v[1]))


def grot_game(r):
    """Game Euler angles in degrees (applied z, then x, then y, as the
    templates give them) -> a rotation matrix (3x3) in game space."""
    if r is None:
        return Matrix.Identity(3)
    return Euler((math.radians(r[0]), math.radians(r[1]), math.radians(r[2])), "ZXY").to_matrix()


def grot(r):
    """The same rotation as grot_game, in Blender space."""
    c = TO_B.to_3x3()
    return c @ grot_game(r) @ c.inverted()


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _MATS.clear()


# --- materials -----------------------------------------------------------

_MATS = {}


def _image(path, non_color):
    key = os.path.abspath(path)
    for im in bpy.data.images:
        if im.filepath == key:
            return im
    im = bpy.data.images.load(key)
    im.filepath = key
    if non_color:
        im.colorspace_settings.name = "Non-Color"
    return im


# Large surfaces (the house kit) take the 512-pixel maps; furniture, items and
# characters the 256-pixel ones, which keeps each model small.
BIG_TEXTURES = False


def material(name, tex=None, tint=(1, 1, 1), rough=None, metal=None, emit=None):
    """A glTF metal-rough material. tex names one of the baked texture sets
    (base colour, normal and occlusion-roughness-metal maps); tint multiplies
    the base colour (glTF baseColorFactor). Without tex the material is the
    plain tint with the given roughness and metalness."""
    if name in _MATS:
        return _MATS[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    bsdf = nt.nodes["Principled BSDF"]
    bsdf.inputs["Specular"].default_value = 0.5
    col4 = (tint[0], tint[1], tint[2], 1.0)
    if tex:
        d = TEXTURES if BIG_TEXTURES else os.path.join(TEXTURES, "small")
        col = nt.nodes.new("ShaderNodeTexImage")
        col.image = _image(os.path.join(d, tex + "_col.jpg"), False)
        if tuple(tint) != (1, 1, 1):
            # A multiply mix with a constant colour: the exporter's baseColorFactor.
            mul = nt.nodes.new("ShaderNodeMix")
            mul.data_type = "RGBA"
            mul.blend_type = "MULTIPLY"
            mul.inputs[0].default_value = 1.0
            mul.inputs[7].default_value = col4
            nt.links.new(col.outputs["Color"], mul.inputs[6])
            nt.links.new(mul.outputs[2], bsdf.inputs["Base Color"])
        else:
            nt.links.new(col.outputs["Color"], bsdf.inputs["Base Color"])
        nrm = nt.nodes.new("ShaderNodeTexImage")
        nrm.image = _image(os.path.join(d, tex + "_nrm.jpg"), True)
        nmap = nt.nodes.new("ShaderNodeNormalMap")
        nt.links.new(nrm.outputs["Color"], nmap.inputs["Color"])
        nt.links.new(nmap.outputs["Normal"], bsdf.inputs["Normal"])
        orm = nt.nodes.new("ShaderNodeTexImage")
        orm.image = _image(os.path.join(d, tex + "_orm.jpg"), True)
        sep = nt.nodes.new("ShaderNodeSeparateColor")
        nt.links.new(orm.outputs["Color"], sep.inputs["Color"])
        nt.links.new(sep.outputs["Green"], bsdf.inputs["Roughness"])
        nt.links.new(sep.outputs["Blue"], bsdf.inputs["Metallic"])
    else:
        bsdf.inputs["Base Color"].default_value = col4
        bsdf.inputs["Roughness"].default_value = 0.6 if rough is None else rough
        bsdf.inputs["Metallic"].default_value = 0.0 if metal is None else metal
    if emit:
        bsdf.inputs["Emission"].default_value = (emit[0], emit[1], emit[2], 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    m["tile"] = TILE.get(tex, 1.0)
    _MATS[name] = m
    return m


# The shared palette: every model takes its materials from here, so the same
# surface has one name (and one look) across the game.
def pal(key):
    P = {
        "wood": dict(tex="wood"),
        "wood_dark": dict(tex="wood", tint=(0.62, 0.55, 0.5)),
        "wood_grey": dict(tex="wood", tint=(0.9, 0.86, 0.8)),
        "floorboards": dict(tex="floorboards"),
        "wallpaper": dict(tex="wallpaper"),
        "plaster": dict(tex="plaster"),
        "stone": dict(tex="stone"),
        "iron": dict(tex="metal"),
        "fabric": dict(tex="fabric"),
        "linen": dict(tex="fabric", tint=(0.52, 0.47, 0.38)),
        "blanket": dict(tex="fabric", tint=(0.2, 0.06, 0.05)),
        "brass": dict(tint=(0.62, 0.47, 0.22), rough=0.35, metal=1.0),
        "steel": dict(tint=(0.55, 0.56, 0.58), rough=0.3, metal=1.0),
        "glass": dict(tint=(0.75, 0.72, 0.55), rough=0.1, emit=(0.9, 0.7, 0.35)),
        "black": dict(tint=(0.03, 0.03, 0.03), rough=0.8),
        "paper": dict(tint=(0.82, 0.77, 0.62), rough=0.9),
    }
    return material(key, **P[key])


# --- geometry --------------------------------------------------------------

class Part:
    """Primitives gathered into one mesh. Positions and sizes are in game
    coordinates relative to the part's own origin."""

    def __init__(self):
        self.verts, self.faces, self.uvs, self.fmat = [], [], [], []
        self.mats = []
        self.smooth = []
        # Optional bend of the finished shape: game-space Vector -> Vector.
        self.warp = None

    def _mi(self, mat):
        if mat not in self.mats:
            self.mats.append(mat)
        return self.mats.index(mat)

    def _take(self, bm, mat, at, rot, uv_mode, uv_size, smooth, sides=None, uv_world=False):
        """Appends a primitive built in a bmesh (game coordinates, centred),
        with UVs by box projection at the material's tile size. sides maps
        "+x", "-x", "+y", ... to other materials for those faces; uv_world
        projects from the part's coordinates instead of the primitive's (so
        neighbouring boxes continue one texture)."""
        m = grot_game(rot)
        base = len(self.verts)
        for v in bm.verts:
            p = m @ v.co + Vector(at)
            if self.warp:
                p = self.warp(p)
            self.verts.append(tuple(gv(p)))
        bm.normal_update()
        for f in bm.faces:
            n = f.normal
            ax = max(range(3), key=lambda i: abs(n[i]))
            fmat = mat
            if sides:
                fmat = sides.get(("+" if n[ax] > 0 else "-") + "xyz"[ax], mat)
            tile = fmat["tile"]
            mi = self._mi(fmat)
            co = (lambda l: m @ l.vert.co + Vector(at)) if uv_world else (lambda l: l.vert.co)
            if uv_mode == "cyl" and abs(n[1]) > 0.9:
                uv = [(co(l)[0] / tile, co(l)[2] / tile) for l in f.loops]
            elif uv_mode == "cyl":
                uv = [(_ang(l.vert.co) * uv_size / tile, l.vert.co[1] / tile) for l in f.loops]
                _unwrap_seam(uv, uv_size / tile)
            else:
                # Long axis of the primitive along u, so wood grain runs with the board.
                a, b = [i for i in range(3) if i != ax]
                if uv_size and uv_size[b] > uv_size[a]:
                    a, b = b, a
                uv = [(co(l)[a] / tile, co(l)[b] / tile) for l in f.loops]
            self.faces.append(tuple(base + l.vert.index for l in f.loops))
            self.uvs.append(uv)
            self.fmat.append(mi)
            self.smooth.append(smooth)
        bm.free()
        return self

    def box(self, size, at=(0, 0, 0), mat=None, rot=None, bevel=0.006, sides=None, uv_world=False):
        bm = bmesh.new()
        bmesh.ops.create_cube(bm, size=1.0)
        bmesh.ops.scale(bm, vec=Vector(size), verts=bm.verts)
        if bevel > 0:
            bev = min(bevel, min(size) * 0.3)
            bmesh.ops.bevel(bm, geom=list(bm.edges) + list(bm.verts), offset=bev, segments=1,
                            affect="EDGES", profile=0.5, clamp_overlap=True)
        bm.verts.index_update()
        return self._take(bm, mat, at, rot, "box", None if uv_world else size, True, sides, uv_world)

    def cyl(self, r, h, at=(0, 0, 0), mat=None, rot=None, seg=12, r2=None, caps=True):
        """A cylinder (or cone when r2 is given) along the part's y axis, centred."""
        bm = bmesh.new()
        bmesh.ops.create_cone(bm, cap_ends=caps, cap_tris=False, segments=seg,
                              radius1=r, radius2=r if r2 is None else r2, depth=h)
        # create_cone builds along z; turn to game y.
        bmesh.ops.rotate(bm, verts=bm.verts, cent=(0, 0, 0), matrix=Matrix.Rotation(-math.pi / 2, 3, "X"))
        bm.verts.index_update()
        return self._take(bm, mat, at, rot, "cyl", 2 * math.pi * max(r, r2 or 0), True)

    def sphere(self, radii, at=(0, 0, 0), mat=None, rot=None, seg=12, rings=8):
        """An ellipsoid with radii (x, y, z), poles on y."""
        prof = [(math.sin(math.pi * i / rings), -math.cos(math.pi * i / rings)) for i in range(rings + 1)]
        bm = _lathe_bm(prof, seg, True, None)
        bmesh.ops.scale(bm, vec=Vector(radii), verts=bm.verts)
        bm.verts.index_update()
        return self._take(bm, mat, at, rot, "cyl", 2 * math.pi * max(radii), True)

    def lathe(self, profile, at=(0, 0, 0), mat=None, rot=None, seg=16, cap=True, arc=None):
        """A surface of revolution about y from (radius, height) points, bottom
        to top. cap closes the first ring with a fan. arc=(a0, a1) in radians
        turns only that wedge (open at its sides)."""
        bm = _lathe_bm(profile, seg, cap, arc)
        return self._take(bm, mat, at, rot, "cyl", 2 * math.pi * max(p[0] for p in profile), True)

    def quad(self, corners, mat, at=(0, 0, 0)):
        """One flat face from four game-space corners (counter-clockwise seen from the front)."""
        bm = bmesh.new()
        vs = [bm.verts.new(c) for c in corners]
        bm.faces.new(vs)
        bm.verts.index_update()
        return self._take(bm, mat, at, None, "box", None, False)

    def make(self, name, loc=(0, 0, 0), rot=None, parent=None, angle=40):
        me = bpy.data.meshes.new(name)
        me.from_pydata(self.verts, [], self.faces)
        for m in self.mats:
            me.materials.append(m)
        uvl = me.uv_layers.new(name="UVMap")
        li = 0
        for p, uv, mi, sm in zip(me.polygons, self.uvs, self.fmat, self.smooth):
            p.material_index = mi
            p.use_smooth = sm
            for k in range(p.loop_total):
                uvl.data[p.loop_start + k].uv = uv[k]
                li += 1
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.radians(angle)
        # Tangents need triangles or quads: cut the caps into triangles.
        bm = bmesh.new()
        bm.from_mesh(me)
        bmesh.ops.triangulate(bm, faces=[f for f in bm.faces if len(f.verts) > 4])
        bm.to_mesh(me)
        bm.free()
        me.validate()
        me.update()
        ob = bpy.data.objects.new(name, me)
        bpy.context.scene.collection.objects.link(ob)
        place(ob, loc, rot, parent)
        return ob


def _lathe_bm(profile, seg, cap, arc):
    bm = bmesh.new()
    rings = []
    closed = arc is None
    a0, a1 = arc or (0.0, 2 * math.pi)
    count = seg if closed else seg + 1
    for r, y in profile:
        ring = []
        for i in range(count):
            a = a0 + (a1 - a0) * i / seg
            ring.append(bm.verts.new((r * math.sin(a), y, r * math.cos(a))))
        rings.append(ring)
    for j in range(len(rings) - 1):
        for i in range(seg):
            a, b = rings[j][i], rings[j][(i + 1) % count]
            c, d = rings[j + 1][(i + 1) % count], rings[j + 1][i]
            bm.faces.new((a, b, c, d))
    if closed and cap and profile[0][0] > 1e-4:
        bm.faces.new(list(reversed(rings[0])))
    if closed and profile[-1][0] > 1e-4:
        bm.faces.new(rings[-1])
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-5)
    bm.verts.index_update()
    return bm


def _ang(co):
    return math.atan2(co[0], co[2]) / (2 * math.pi) + 0.5


def _unwrap_seam(uv, span):
    """Keeps a face's u coordinates together where it crosses the seam."""
    us = [u for u, _ in uv]
    if max(us) - min(us) > span * 0.5:
        for i, (u, v) in enumerate(uv):
            if u < span * 0.5:
                uv[i] = (u + span, v)


def place(ob, loc=(0, 0, 0), rot=None, parent=None):
    ob.parent = parent
    ob.matrix_parent_inverse = Matrix.Identity(4)
    ob.location = gv(loc)
    ob.rotation_mode = "QUATERNION"
    ob.rotation_quaternion = grot(rot).to_quaternion()
    return ob


def node(name, loc=(0, 0, 0), rot=None, parent=None):
    ob = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(ob)
    return place(ob, loc, rot, parent)


def render(out, size, samples=16):
    """Renders the scene's camera with Eevee into a PNG (the preview sheets)."""
    sc = bpy.context.scene
    sc.render.engine = "BLENDER_EEVEE"
    ee = sc.eevee
    ee.taa_render_samples = samples
    ee.use_gtao = True
    ee.use_soft_shadows = True
    ee.shadow_cube_size = "1024"
    sc.view_settings.view_transform = "Filmic"
    sc.view_settings.look = "Medium High Contrast"
    sc.render.resolution_x, sc.render.resolution_y = size
    sc.render.image_settings.file_format = "PNG"
    sc.render.image_settings.color_mode = "RGB"
    sc.render.image_settings.compression = 90
    sc.render.filepath = out
    bpy.ops.render.render(write_still=True)


def tris(ob):
    return sum(len(p.vertices) - 2 for p in ob.data.polygons) if ob.type == "MESH" else 0


def export(path, animations=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", use_selection=False, export_yup=True,
        export_apply=True, export_texcoords=True, export_normals=True,
        export_tangents=True, export_materials="EXPORT", export_colors=False,
        export_image_format="AUTO", export_cameras=False, export_lights=False,
        export_extras=False, export_animations=animations, export_skins=animations,
        export_all_influences=False, export_nla_strips=True, export_def_bones=True,
        export_force_sampling=True, export_optimize_animation_size=False,
        export_morph=False, export_original_specular=False)
    n = sum(tris(o) for o in bpy.context.scene.objects)
    print("model %s: %d triangles, %d bytes" % (os.path.relpath(path, ASSETS), n, os.path.getsize(path)))
    return n
