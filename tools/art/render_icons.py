"""The HUD's weapon icons (assets/ui/gun_*.png), rendered from the first-person models in
assets/models/ (tools/art/make_viewmodels.py): each gun seen from its right side, muzzle to the
right, as a pale silhouette on a clear ground (the HUD tints it), its moving parts a shade
darker so the slide, bolt and magazine still read; the grenade seen from the front.

    blender -b --python tools/art/render_icons.py -- [OUT_DIR]    (assets/ui by default)

Run after the models are made: it reads the committed .glb files."""
import math
import os
import sys
import tempfile

import bpy
import numpy as np

# Debian's Blender glTF importer still names numpy's old alias, which its numpy dropped.
if not hasattr(np, "bool"):
    np.bool = bool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worldkit import output_dir, write_png

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MODELS = os.path.join(ROOT, "assets", "models")
# Icon name, the model's files (frame first) and the picture's size.
ICONS = [
    ("gun_pistol", "vm_pistol", 256, 96), ("gun_revolver", "vm_revolver", 256, 96),
    ("gun_carbine", "vm_carbine", 256, 96), ("gun_shotgun", "vm_shotgun", 256, 96),
    ("gun_mp5", "vm_mp5", 256, 96), ("gun_ak47", "vm_ak47", 256, 96),
    ("gun_m4", "vm_m4", 256, 96), ("gun_sniper", "vm_sniper", 256, 96),
]
FRAME_SHADE = 0.93
PART_SHADE = 0.7
MARGIN = 1.08  # of the model's extent, so no part touches the picture's edge


def shade_material(name, value):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nodes = m.node_tree.nodes
    nodes.clear()
    out = nodes.new("ShaderNodeOutputMaterial")
    glow = nodes.new("ShaderNodeEmission")
    glow.inputs["Color"].default_value = (value, value, value, 1.0)
    glow.inputs["Strength"].default_value = 1.0
    m.node_tree.links.new(glow.outputs["Emission"], out.inputs["Surface"])
    return m


def load(path, material):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    made = [o for o in bpy.data.objects if o not in before and o.type == "MESH"]
    for o in made:
        o.data.materials.clear()
        o.data.materials.append(material)
    return made


def bounds(objects):
    points = [o.matrix_world @ v.co for o in objects for v in o.data.vertices]
    lo = [min(p[k] for p in points) for k in range(3)]
    hi = [max(p[k] for p in points) for k in range(3)]
    return lo, hi


def render(name, files, width, height, out, scratch, side=True):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 8
    scene.cycles.use_denoising = False
    scene.cycles.device = "CPU"
    scene.render.film_transparent = True
    scene.render.resolution_x, scene.render.resolution_y = width, height
    scene.render.resolution_percentage = 100
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.view_settings.view_transform = "Standard"
    frame = shade_material("frame", FRAME_SHADE)
    parts = shade_material("parts", PART_SHADE)
    objects = []
    for i, stem in enumerate(files):
        path = os.path.join(MODELS, stem + ".glb")
        if os.path.exists(path):
            objects += load(path, frame if i == 0 else parts)
    lo, hi = bounds(objects)
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    cam_data = bpy.data.cameras.new("icon")
    cam_data.type = "ORTHO"
    cam = bpy.data.objects.new("icon", cam_data)
    scene.collection.objects.link(cam)
    scene.camera = cam
    aspect = width / height
    if side:
        # The game's right side is Blender's -x; looking along +x puts the muzzle (Blender's
        # -y) on the picture's right.
        cam.location = (lo[0] - 2.0, centre[1], centre[2])
        cam.rotation_euler = (math.pi / 2, 0.0, -math.pi / 2)
        along, up = hi[1] - lo[1], hi[2] - lo[2]
    else:
        # From the front (the game's +z is Blender's -y).
        cam.location = (centre[0], lo[1] - 2.0, centre[2])
        cam.rotation_euler = (math.pi / 2, 0.0, 0.0)
        along, up = hi[0] - lo[0], hi[2] - lo[2]
    cam_data.ortho_scale = max(along, up * aspect) * MARGIN
    shot = os.path.join(scratch, name + ".png")
    scene.render.filepath = shot
    bpy.ops.render.render(write_still=True)
    image = bpy.data.images.load(shot)
    pixels = np.array(image.pixels[:]).reshape(height, width, 4)[::-1]  # rows from the top
    write_png(os.path.join(out, name + ".png"), pixels)
    print(f"wrote {os.path.join(out, name + '.png')}: {width}x{height} from {files[0]}")


def main():
    out = output_dir(os.path.join("assets", "ui"))
    with tempfile.TemporaryDirectory(prefix="rf-icons-") as scratch:
        for name, model, width, height in ICONS:
            render(name, [model, model + "_action", model + "_mag"], width, height, out, scratch)
        render("gun_grenade", ["vm_grenade"], 96, 96, out, scratch, side=False)


if __name__ == "__main__":
    main()
