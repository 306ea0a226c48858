"""Builds a skinned, animated figure in Blender, exports it with Blender's own glTF exporter and
writes what Blender evaluates at sampled frames, in glTF's axes, for plinth to match.

    blender -b --factory-startup --python make_figure.py -- FIGURE.glb TRANSFORMS.json

The committed pair, tests/loader/models/blender_figure.glb and blender_figure_transforms.json,
was made so; the suite checks it without Blender, and makes a fresh pair where Blender is.

The figure: a body of rings bent by a chain of bones (Hips, Spine, Head, two arms), a shape key
that swells the chest, a striped texture, and a plinth box that turns on its own. Its one
animation, "Dance", keys the bones, the shape key and the box on NLA tracks of that name, which
the exporter merges into one glTF animation.

The transforms: per sampled time, for each joint its skinning matrix (world matrix times inverse
bind matrix: the same whatever axes a bone's own frame is given) and its head's world position;
the box's world matrix; the shape key's weight. Blender is z-up, glTF y-up: (x, y, z) in glTF
is (x, z, -y) in Blender.
"""
import json
import math
import sys

import bmesh
import bpy
from mathutils import Matrix, Quaternion, Vector

out_glb, out_json = sys.argv[sys.argv.index("--") + 1:][:2]
FPS = 24
LAST_FRAME = 48
SAMPLED_FRAMES = list(range(0, LAST_FRAME + 1, 6))  # every quarter second

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene
scene.render.fps = FPS
scene.frame_start = 0
scene.frame_end = LAST_FRAME

# The skeleton: bones along +z, the arms out along x.
arm_data = bpy.data.armatures.new("Skeleton")
arm = bpy.data.objects.new("Skeleton", arm_data)
scene.collection.objects.link(arm)
bpy.context.view_layer.objects.active = arm
arm.select_set(True)
bpy.ops.object.mode_set(mode="EDIT")
BONES = {  # name: head, tail, parent
    "Hips": ((0, 0, 0), (0, 0, 0.4), None),
    "Spine": ((0, 0, 0.4), (0, 0, 0.8), "Hips"),
    "Head": ((0, 0, 0.8), (0, 0, 1.1), "Spine"),
    "ArmLeft": ((0.1, 0, 0.7), (0.5, 0, 0.7), "Spine"),
    "ArmRight": ((-0.1, 0, 0.7), (-0.5, 0, 0.7), "Spine"),
}
for name, (head, tail, parent) in BONES.items():
    b = arm_data.edit_bones.new(name)
    b.head, b.tail = head, tail
    if parent:
        b.parent = arm_data.edit_bones[parent]
bpy.ops.object.mode_set(mode="OBJECT")

# The body: rings up the trunk and out along each arm, each ring weighed to its nearest bones.
mesh = bpy.data.meshes.new("Body")
body = bpy.data.objects.new("Body", mesh)
scene.collection.objects.link(body)
body.parent = arm
bm = bmesh.new()
uv_of = {}
SIDES = 8


def tube(start, end, radius, rings):
    axis = (Vector(end) - Vector(start))
    up = Vector((0, 1, 0)) if abs(axis.normalized().z) > 0.9 else Vector((0, 0, 1))
    side = axis.cross(up).normalized()
    up = side.cross(axis).normalized()
    previous = None
    for r in range(rings + 1):
        centre = Vector(start) + axis * (r / rings)
        ring = []
        for s in range(SIDES):
            a = 2 * math.pi * s / SIDES
            v = bm.verts.new(centre + radius * (math.cos(a) * side + math.sin(a) * up))
            uv_of[v] = (s / SIDES, r / rings)
            ring.append(v)
        if previous:
            for s in range(SIDES):
                bm.faces.new((previous[s], previous[(s + 1) % SIDES], ring[(s + 1) % SIDES], ring[s]))
        previous = ring
    return previous


tube((0, 0, 0), (0, 0, 1.1), 0.12, 11)
tube((0.1, 0, 0.7), (0.5, 0, 0.7), 0.05, 4)
tube((-0.1, 0, 0.7), (-0.5, 0, 0.7), 0.05, 4)
bm.verts.ensure_lookup_table()
uv_layer = bm.loops.layers.uv.new("UVMap")
for f in bm.faces:
    for loop in f.loops:
        loop[uv_layer].uv = uv_of[loop.vert]
bm.to_mesh(mesh)
bm.free()
for p in mesh.polygons:
    p.use_smooth = True


def distance_to_bone(p, name):
    head, tail, _ = BONES[name]
    a, b = Vector(head), Vector(tail)
    t = max(0.0, min(1.0, (p - a).dot(b - a) / (b - a).length_squared))
    return (a + (b - a) * t - p).length


groups = {name: body.vertex_groups.new(name=name) for name in BONES}
for v in mesh.vertices:
    nearest = sorted(BONES, key=lambda n: distance_to_bone(v.co, n))[:2]
    d = [distance_to_bone(v.co, n) + 1e-3 for n in nearest]
    w = [1 / d[0] ** 4, 1 / d[1] ** 4]
    total = sum(w)
    for name, wk in zip(nearest, w):
        groups[name].add([v.index], wk / total, "REPLACE")
modifier = body.modifiers.new("Skeleton", "ARMATURE")
modifier.object = arm

# A shape key that swells the chest.
body.shape_key_add(name="Basis")
swell = body.shape_key_add(name="Swell")
for i, v in enumerate(mesh.vertices):
    if 0.5 < v.co.z < 0.8:
        swell.data[i].co = v.co + Vector((v.co.x, v.co.y, 0)) * 0.6

# A striped texture on a principled material.
image = bpy.data.images.new("Stripes", 8, 8, alpha=False)
pixels = []
for y in range(8):
    for x in range(8):
        pixels += [0.9, 0.5, 0.2, 1.0] if (x // 2) % 2 == 0 else [0.2, 0.3, 0.8, 1.0]
image.pixels = pixels
image.file_format = "PNG"
image.pack()
material = bpy.data.materials.new("Painted")
material.use_nodes = True
nodes = material.node_tree.nodes
texture = nodes.new("ShaderNodeTexImage")
texture.image = image
material.node_tree.links.new(texture.outputs["Color"], nodes["Principled BSDF"].inputs["Base Color"])
mesh.materials.append(material)

# A plinth box that turns and rises on its own.
bpy.ops.mesh.primitive_cube_add(size=0.4, location=(0.8, 0.3, 0.2))
plinth = bpy.context.active_object
plinth.name = "Plinth"
plinth.rotation_mode = "XYZ"

# The animation, on NLA tracks named "Dance" so that the exporter makes one animation of them.
def on_track(owner, action):
    owner.animation_data_create()
    owner.animation_data.action = None
    track = owner.animation_data.nla_tracks.new()
    track.name = "Dance"
    track.strips.new("Dance", 0, action)


bpy.context.view_layer.objects.active = arm
arm.animation_data_create()
arm_action = bpy.data.actions.new("DanceBones")
arm.animation_data.action = arm_action
keys = {
    "Hips": [(0, (0, 0, 0), (1, 0, 0, 0)), (24, (0, 0.1, 0.05), (1, 0, 0, 0.15)), (48, (0, 0, 0), (1, 0, 0, 0))],
    "Spine": [(0, None, (1, 0, 0, 0)), (12, None, (1, 0.2, 0, 0)), (36, None, (1, -0.2, 0.1, 0)), (48, None, (1, 0, 0, 0))],
    "Head": [(0, None, (1, 0, 0, 0)), (24, None, (1, 0, 0.5, 0)), (48, None, (1, 0, 0, 0))],
    "ArmLeft": [(0, None, (1, 0, 0, 0)), (12, None, (1, 0, 0, 0.6)), (24, None, (1, 0, 0, -0.3)), (48, None, (1, 0, 0, 0))],
    "ArmRight": [(0, None, (1, 0, 0, 0)), (24, None, (1, 0.4, 0, -0.4)), (48, None, (1, 0, 0, 0))],
}
for name, frames in keys.items():
    pb = arm.pose.bones[name]
    pb.rotation_mode = "QUATERNION"
    for frame, location, rotation in frames:
        if location is not None:
            pb.location = location
            pb.keyframe_insert("location", frame=frame)
        pb.rotation_quaternion = Quaternion(rotation).normalized()
        pb.keyframe_insert("rotation_quaternion", frame=frame)
on_track(arm, arm_action)

key = body.data.shape_keys
key.animation_data_create()
swell_action = bpy.data.actions.new("DanceSwell")
key.animation_data.action = swell_action
for frame, value in [(0, 0.0), (18, 1.0), (48, 0.2)]:
    swell.value = value
    swell.keyframe_insert("value", frame=frame)
on_track(key, swell_action)

plinth.animation_data_create()
plinth_action = bpy.data.actions.new("DancePlinth")
plinth.animation_data.action = plinth_action
for frame, z_turn, lift in [(0, 0.0, 0.2), (24, 1.5, 0.35), (48, 3.0, 0.2)]:
    plinth.rotation_euler = (0, 0, z_turn)
    plinth.location = (0.8, 0.3, lift)
    plinth.keyframe_insert("rotation_euler", frame=frame)
    plinth.keyframe_insert("location", frame=frame)
on_track(plinth, plinth_action)

bpy.ops.export_scene.gltf(
    filepath=out_glb, export_format="GLB", export_yup=True, export_animations=True,
    export_skins=True, export_morph=True, export_morph_normal=True, export_nla_strips=True,
    export_force_sampling=True, export_def_bones=True, export_materials="EXPORT",
    export_texcoords=True, export_normals=True, export_apply=False)

# What Blender evaluates, with the NLA tracks playing as the exported animation does.
TO_GLTF = Matrix(((1, 0, 0, 0), (0, 0, 1, 0), (0, -1, 0, 0), (0, 0, 0, 1)))


def gltf_matrix(m):
    g = TO_GLTF @ m @ TO_GLTF.inverted()
    return [g[r][c] for c in range(4) for r in range(4)]  # column by column, as glTF


def gltf_point(p):
    g = TO_GLTF @ Vector((p[0], p[1], p[2], 1))
    return [g[0], g[1], g[2]]


samples = []
for frame in SAMPLED_FRAMES:
    scene.frame_set(frame)
    joints = {}
    for pb in arm.pose.bones:
        skinning = arm.matrix_world @ pb.matrix @ pb.bone.matrix_local.inverted() @ arm.matrix_world.inverted()
        joints[pb.name] = {"skinning": gltf_matrix(skinning),
                           "head": gltf_point(arm.matrix_world @ pb.head)}
    samples.append({
        "time": frame / FPS,
        "joints": joints,
        "nodes": {"Plinth": gltf_matrix(plinth.matrix_world)},
        "weights": {"Body": [swell.value]},
    })
with open(out_json, "w") as f:
    json.dump({"animation": "Dance", "blender": bpy.app.version_string, "samples": samples}, f,
              indent=1)
    f.write("\n")
