"""Skinned characters: armatures, skin weights and animation clips (run
inside Blender, with zkit).

A character is built from mesh pieces (zkit Parts or skin-modifier limbs),
each bound to a short list of the bones it may follow; weights fall off with
the distance to those bones' segments, at most four per vertex. Clips are
written as poses at key times: per bone a list of (axis, degrees) turns about
game axes as the bone lies at rest, plus an offset of the root bone; ("scale", (x, y, z)) in a bone's list
scales it (and its children) in the bone's own axes.

Axis sense (right-handed, game space): +x is the character's left, +z its
front. A positive turn about x swings a hanging limb backward, tips an
upright bone forward; a positive turn about y turns to the character's left.
"""
import math

import bpy
from mathutils import Matrix, Quaternion, Vector

import zkit as K
from zkit import gv

FPS = 30


class Rig:
    def __init__(self, name, bones):
        """bones: (name, parent or None, head, tail) in game coordinates."""
        # Clip keys are in seconds: the exporter turns frames into seconds at
        # the scene's rate, so the scene runs at FPS and clips start at frame 0.
        bpy.context.scene.render.fps = FPS
        bpy.context.scene.render.fps_base = 1.0
        self.arm = bpy.data.armatures.new(name + "Skeleton")
        self.ob = bpy.data.objects.new(name, self.arm)
        bpy.context.scene.collection.objects.link(self.ob)
        bpy.context.view_layer.objects.active = self.ob
        bpy.ops.object.mode_set(mode="EDIT")
        self.seg = {}
        for bname, parent, h, t in bones:
            eb = self.arm.edit_bones.new(bname)
            eb.head, eb.tail = gv(h), gv(t)
            d = (eb.tail - eb.head).normalized()
            front = gv((0, 0, 1))
            eb.align_roll(front if abs(d.dot(front)) < 0.9 else gv((0, 1, 0)))
            if parent:
                eb.parent = self.arm.edit_bones[parent]
            self.seg[bname] = (eb.head.copy(), eb.tail.copy())
        bpy.ops.object.mode_set(mode="OBJECT")
        self.rest = {b.name: b.matrix_local.to_3x3() for b in self.arm.bones}
        self.pieces = []

    # --- skinning ---------------------------------------------------------

    def bind(self, ob, bones, rigid=None):
        """Weights ob's vertices to the nearest of `bones` (rigid: all to one)."""
        for b in self.seg:
            if b not in ob.vertex_groups:
                ob.vertex_groups.new(name=b)
        groups = {g.name: g for g in ob.vertex_groups}
        for v in ob.data.vertices:
            if rigid:
                groups[rigid].add([v.index], 1.0, "REPLACE")
                continue
            p = ob.matrix_world @ v.co
            ws = []
            for b in bones:
                a, c = self.seg[b]
                ab = c - a
                t = max(0.0, min(1.0, (p - a).dot(ab) / ab.length_squared))
                d = (a + ab * t - p).length
                ws.append((1.0 / (d + 0.015) ** 4, b))
            ws.sort(reverse=True)
            ws = ws[:4]
            tot = sum(w for w, _ in ws)
            for w, b in ws:
                if w / tot > 0.02:
                    groups[b].add([v.index], w / tot, "REPLACE")
        self.pieces.append(ob)
        return ob

    def finish(self, mesh_name):
        """Joins the bound pieces into one skinned mesh under the armature."""
        for o in bpy.context.view_layer.objects:
            o.select_set(False)
        for o in self.pieces:
            o.select_set(True)
        bpy.context.view_layer.objects.active = self.pieces[0]
        bpy.ops.object.join()
        body = self.pieces[0]
        body.name = mesh_name
        body.data.name = mesh_name
        body.parent = self.ob
        body.matrix_parent_inverse = Matrix.Identity(4)
        mod = body.modifiers.new("Skeleton", "ARMATURE")
        mod.object = self.ob
        # Never more than four influences, and they sum to one.
        bpy.context.view_layer.objects.active = body
        bpy.ops.object.vertex_group_limit_total(group_select_mode="ALL", limit=4)
        bpy.ops.object.vertex_group_normalize_all(lock_active=False)
        return body

    # --- clips ------------------------------------------------------------

    def _quat(self, bone, turns):
        q = Quaternion()
        for axis, deg in turns:
            if axis == "scale":
                continue
            q = Quaternion(gv(axis), math.radians(deg)) @ q
        r = self.rest[bone]
        return (r.inverted() @ q.to_matrix() @ r).to_quaternion()

    def clip(self, name, keys, root="Hips"):
        """keys: list of (seconds, {bone: [(axis, deg), ...]}, root offset or None)."""
        ad = self.ob.animation_data or self.ob.animation_data_create()
        act = bpy.data.actions.new(name)
        ad.action = act
        for t, pose, off in keys:
            f = round(t * FPS)
            for pb in self.ob.pose.bones:
                pb.rotation_mode = "QUATERNION"
                turns = pose.get(pb.name, [])
                pb.rotation_quaternion = self._quat(pb.name, turns)
                pb.keyframe_insert("rotation_quaternion", frame=f, group=pb.name)
                # ("scale", (x, y, z)) in a bone's list scales it in its own
                # axes (y along the bone, z to the front at rest); children follow.
                pb.scale = next((Vector(v) for a, v in turns if a == "scale"), Vector((1, 1, 1)))
                pb.keyframe_insert("scale", frame=f, group=pb.name)
                if pb.name == root:
                    pb.location = self.rest[root].inverted() @ gv(off or (0, 0, 0))
                    pb.keyframe_insert("location", frame=f, group=pb.name)
        for fc in act.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = "BEZIER"
        tr = ad.nla_tracks.new()
        tr.name = name
        st = tr.strips.new(name, 0, act)
        st.name = name
        ad.action = None
        for pb in self.ob.pose.bones:
            pb.rotation_quaternion = Quaternion()
            pb.location = Vector()
            pb.scale = Vector((1, 1, 1))
        return act


def skin_limb(name, points, radii, mat, edges=None, subsurf=1, root=0):
    """A tube mesh through game-space points (a chain, or the given edges)
    with per-point radius, made by Blender's skin modifier."""
    me = bpy.data.meshes.new(name)
    edges = edges or [(i, i + 1) for i in range(len(points) - 1)]
    me.from_pydata([gv(p) for p in points], edges, [])
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    ob.modifiers.new("Skin", "SKIN")
    for i, r in enumerate(radii):
        sv = me.skin_vertices[0].data[i]
        sv.radius = (r, r) if not isinstance(r, tuple) else r
        sv.use_root = i == root
    sub = ob.modifiers.new("Sub", "SUBSURF")
    sub.levels = sub.render_levels = subsurf
    dg = bpy.context.evaluated_depsgraph_get()
    new = bpy.data.meshes.new_from_object(ob.evaluated_get(dg))
    ob.modifiers.clear()
    ob.data = new
    bpy.data.meshes.remove(me)
    new.name = name
    new.materials.append(mat)
    uv_box(new, mat["tile"])
    for p in new.polygons:
        p.use_smooth = True
    return ob


def uv_box(me, tile):
    uvl = me.uv_layers.new(name="UVMap")
    for p in me.polygons:
        n = p.normal
        ax = max(range(3), key=lambda i: abs(n[i]))
        a, b = [i for i in range(3) if i != ax]
        for li in p.loop_indices:
            co = me.vertices[me.loops[li].vertex_index].co
            uvl.data[li].uv = (co[a] / tile, co[b] / tile)


def part_object(part, name):
    """A zkit Part as a loose object at the origin (to be bound and joined)."""
    return part.make(name, angle=60)


def count_tris(ob):
    return K.tris(ob)
