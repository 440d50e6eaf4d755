"""What the Blender model scripts share: a clean scene, materials, low-poly building blocks and
the glTF export every model goes through. Runs inside Blender (`blender -b --python ...`);
tools/art/build.sh runs each tools/art/make_*.py with the output folder after `--`.

Every script starts from reset(), so a model depends on nothing but its script: no user
preferences, no leftovers of the default scene, a fixed frame rate and random seed. The export
settings are fixed here, so every .glb is written the same way and a rebuild of an unchanged
script gives the same bytes."""
import json
import math
import os
import random
import struct
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_OUT = os.path.join(ROOT, "assets", "models")
FPS = 30
SEED = 1234


def out_dir():
    """The folder after `--` on Blender's command line, else assets/models; made if missing."""
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = os.path.abspath(args[0]) if args else DEFAULT_OUT
    os.makedirs(out, exist_ok=True)
    return out


def reset():
    """An empty scene at FPS frames a second, with the random module seeded."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    random.seed(SEED)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.render.fps_base = 1.0
    scene.frame_start = 0
    scene.frame_end = 0
    for collection in (bpy.data.meshes, bpy.data.materials, bpy.data.actions,
                       bpy.data.armatures, bpy.data.objects):
        for item in list(collection):
            collection.remove(item)
    return scene


def color(hex_text, alpha=1.0):
    """"#rrggbb" as an RGBA base colour. The game reads a model's base colour as the sRGB
    colour it shows, as it reads every other colour of its scenes, so the value goes in as
    written (Blender's own view of it is paler than the game's)."""
    h = hex_text.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)) + (alpha,)


def material(name, hex_text, roughness=0.85, metallic=0.0):
    """A plain Principled material: its base colour is what the game draws."""
    m = bpy.data.materials.get(name) or bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes.get("Principled BSDF")
    bsdf.inputs["Base Color"].default_value = color(hex_text)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    m.diffuse_color = color(hex_text)
    return m


# --- building blocks: each returns a new mesh object ---------------------------------------------

def _object(name, bm, mat):
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    mesh.materials.append(mat)
    o = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(o)
    return o


def _place(bm, center, rotation):
    m = Matrix.Translation(Vector(center))
    if rotation:
        m = m @ rotation_matrix(rotation)
    bmesh.ops.transform(bm, matrix=m, verts=bm.verts)


def rotation_matrix(euler_degrees):
    from mathutils import Euler
    return Euler([math.radians(a) for a in euler_degrees], "XYZ").to_matrix().to_4x4()


def box(name, center, size, mat, rotation=None, taper=None):
    """A box of `size` (x, y, z) at `center`; `taper` (sx, sy) scales its top face."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.scale(bm, vec=Vector(size), verts=bm.verts)
    if taper:
        for v in bm.verts:
            if v.co.z > 0:
                v.co.x *= taper[0]
                v.co.y *= taper[1]
    _place(bm, center, rotation)
    return _object(name, bm, mat)


def cylinder(name, center, radius, depth, mat, segments=8, rotation=None, radius_top=None):
    """A closed cylinder (a cone's frustum with `radius_top`) along Z before `rotation`."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=segments,
                          radius1=radius, radius2=radius if radius_top is None else radius_top,
                          depth=depth)
    _place(bm, center, rotation)
    return _object(name, bm, mat)


def sphere(name, center, radius, mat, segments=10, rings=6, scale=(1, 1, 1), rotation=None):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=radius)
    bmesh.ops.scale(bm, vec=Vector(scale), verts=bm.verts)
    _place(bm, center, rotation)
    return _object(name, bm, mat)


def join(name, objects):
    """One object of many: their meshes and materials merged into the first."""
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.object.join()
    joined = bpy.context.view_layer.objects.active
    joined.name = name
    joined.data.name = name
    return joined


def triangles(objects):
    """How many triangles the objects' meshes draw."""
    return sum(sum(len(p.vertices) - 2 for p in o.data.polygons) for o in objects)


# --- export ----------------------------------------------------------------------------------------

def export_glb(path, objects, animations=False):
    """Writes the objects as a glTF 2.0 binary: +Y up, no cameras or lights, base colours as
    materials, skins and (when asked) every action pushed onto the armature's NLA tracks,
    sampled at every frame."""
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", use_selection=True, export_yup=True,
        export_apply=True, export_texcoords=True, export_normals=True, export_colors=False,
        export_materials="EXPORT", export_cameras=False, export_lights=False,
        export_extras=False, export_skins=True, export_all_influences=False,
        export_def_bones=True, export_animations=animations, export_force_sampling=True,
        export_frame_step=1, export_nla_strips=True, export_optimize_animation_size=False,
        export_reset_pose_bones=True, export_current_frame=False, export_morph=False)
    sort_triangles(path)
    print("wrote", os.path.relpath(path, ROOT) if path.startswith(ROOT) else path)


def sort_triangles(path):
    """Puts every primitive's triangles of a .glb in one order, each turned to start at its
    lowest index (its winding kept). The exporter emits the same triangles in an order that
    changes from run to run; sorted, an unchanged model gives the same bytes."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    length = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + length])
    binary = 20 + length + 8
    formats = {5121: "B", 5123: "H", 5125: "I"}
    for mesh in doc.get("meshes", []):
        for primitive in mesh["primitives"]:
            if "indices" not in primitive or primitive.get("mode", 4) != 4:
                continue
            accessor = doc["accessors"][primitive["indices"]]
            view = doc["bufferViews"][accessor["bufferView"]]
            kind = formats[accessor["componentType"]]
            count = accessor["count"]
            start = binary + view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
            values = struct.unpack_from(f"<{count}{kind}", data, start)
            tris = []
            for i in range(0, count - count % 3, 3):
                t = values[i:i + 3]
                k = t.index(min(t))
                tris.append(t[k:] + t[:k])
            flat = [i for t in sorted(tris) for i in t] + list(values[count - count % 3:])
            struct.pack_into(f"<{count}{kind}", data, start, *flat)
    with open(path, "wb") as f:
        f.write(data)
