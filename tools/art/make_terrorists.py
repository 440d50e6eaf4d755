"""The terrorists: one low-poly humanoid skinned to a small skeleton, in three variants that
differ by colours and gear, each written with every clip the terrorist animator plays.

    blender -b --factory-startup --python tools/art/make_terrorists.py -- [OUTPUT_DIR]

Writes terrorist_a.glb (olive shirt, beanie, khaki vest, beard), terrorist_b.glb (brown shirt,
helmet, plate carrier, backpack, gloves, knee pads) and terrorist_c.glb (blue shirt, head scarf
over the face, bandolier). The character stands on the origin facing the game's +Z, about
1.8 m tall; the rifle is its own bone (Gun, under Chest) and both arms reach for it by a
two-bone solve done here, so the hands stay on the rifle in every clip and the game only ever
plays plain joint keys.

Clips, named as the animator's states name them: Idle (2 s loop), Walk (1 s loop), Run (0.7 s
loop), Fire (0.4 s loop, aimed, one shot's recoil a loop), Hit1 to Hit3 (0.6 s: chest, left
shoulder, stomach), Dead (2 s, falls backwards) and Dead_2 (2 s, crumples forwards): a
character whose animator asks for its second takes plays Dead_2 for Dead."""
import math
import os
import sys

import bpy
from mathutils import Matrix, Quaternion, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artkit  # noqa: E402

# --- the skeleton (Blender's axes: +Z up, the character faces -Y, its left is +X) ---------------

# name, head, tail, parent
BONES = [
    ("Hips", (0, 0, 0.98), (0, 0, 1.08), None),
    ("Spine", (0, 0, 1.08), (0, 0, 1.25), "Hips"),
    ("Chest", (0, 0, 1.25), (0, 0, 1.46), "Spine"),
    ("Neck", (0, 0, 1.47), (0, 0, 1.56), "Chest"),
    ("Head", (0, 0, 1.56), (0, 0, 1.80), "Neck"),
    ("UpperArm.L", (0.19, 0, 1.42), (0.48, 0.02, 1.41), "Chest"),
    ("LowerArm.L", (0.48, 0.02, 1.41), (0.74, 0, 1.41), "UpperArm.L"),
    ("Hand.L", (0.74, 0, 1.41), (0.83, 0, 1.41), "LowerArm.L"),
    ("UpperArm.R", (-0.19, 0, 1.42), (-0.48, 0.02, 1.41), "Chest"),
    ("LowerArm.R", (-0.48, 0.02, 1.41), (-0.74, 0, 1.41), "UpperArm.R"),
    ("Hand.R", (-0.74, 0, 1.41), (-0.83, 0, 1.41), "LowerArm.R"),
    ("Thigh.L", (0.1, 0, 0.95), (0.1, -0.01, 0.52), "Hips"),
    ("Shin.L", (0.1, -0.01, 0.52), (0.1, 0, 0.09), "Thigh.L"),
    ("Foot.L", (0.1, 0, 0.09), (0.1, -0.16, 0.03), "Shin.L"),
    ("Thigh.R", (-0.1, 0, 0.95), (-0.1, -0.01, 0.52), "Hips"),
    ("Shin.R", (-0.1, -0.01, 0.52), (-0.1, 0, 0.09), "Thigh.R"),
    ("Foot.R", (-0.1, 0, 0.09), (-0.1, -0.16, 0.03), "Shin.R"),
    # The rifle's grip, pointing along the barrel; at rest it is where the aim holds it.
    ("Gun", (-0.11, -0.37, 1.355), (-0.11, -0.6, 1.355), "Chest"),
]
CONNECTED = {"LowerArm.L", "Hand.L", "LowerArm.R", "Hand.R", "Shin.L", "Foot.L", "Shin.R",
             "Foot.R"}

# Where the wrists hold the rifle, in the rifle's rest frame, from the grip.
RIGHT_WRIST = Vector((0.0, 0.06, -0.035))
LEFT_WRIST = Vector((0.015, -0.2, -0.02))
# Which way each elbow points, in the armature's frame (a direction, not a place).
RIGHT_POLE = Vector((-0.55, 0.25, -0.8))
LEFT_POLE = Vector((0.35, 0.1, -0.9))

VARIANTS = {
    "a": dict(skin="#c08a64", shirt="#4d5a3a", trousers="#3d3b33", boots="#2a2420",
              gear="#7a6a48", hat="#2e3324", hands=None, beard="#2a1f18"),
    "b": dict(skin="#a87452", shirt="#5a4a3a", trousers="#4a4a44", boots="#3a2e22",
              gear="#2b2b2b", hat="#5c5a3c", hands="#1e1e1e", beard="#241a14"),
    "c": dict(skin="#d09a74", shirt="#3a4d6b", trousers="#30343e", boots="#26221e",
              gear="#6a4a2a", hat="#c4bca8", hands=None, beard=None),
}


def build_armature():
    data = bpy.data.armatures.new("Skeleton")
    rig = bpy.data.objects.new("Terrorist", data)
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for name, head, tail, parent in BONES:
        b = data.edit_bones.new(name)
        b.head, b.tail, b.roll = head, tail, 0.0
        if parent:
            b.parent = data.edit_bones[parent]
            b.use_connect = name in CONNECTED
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in rig.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return rig


# --- the body --------------------------------------------------------------------------------------

class Body:
    """The parts of one variant, each bound whole to one bone."""

    def __init__(self, colours):
        self.c = colours
        self.parts = []  # (object, bone)
        self.mats = {}

    def mat(self, key, hex_text=None, roughness=0.85, metallic=0.0):
        if key not in self.mats:
            self.mats[key] = artkit.material(key, hex_text or self.c[key], roughness, metallic)
        return self.mats[key]

    def add(self, bone, obj):
        self.parts.append((obj, bone))
        return obj

    def box(self, bone, name, center, size, mat, **kw):
        return self.add(bone, artkit.box(name, center, size, self.mat(mat), **kw))

    def cyl(self, bone, name, center, radius, depth, mat, **kw):
        return self.add(bone, artkit.cylinder(name, center, radius, depth, self.mat(mat), **kw))

    def ball(self, bone, name, center, radius, mat, **kw):
        return self.add(bone, artkit.sphere(name, center, radius, self.mat(mat), **kw))


def limb(body, bone, name, a, b, r0, r1, mat, segments=8):
    """A tapered cylinder from point a to point b."""
    a, b = Vector(a), Vector(b)
    axis = b - a
    rot = axis.to_track_quat("Z", "Y").to_euler()
    euler = [math.degrees(v) for v in rot]
    return body.cyl(bone, name, (a + b) / 2, r0, axis.length, mat, segments=segments,
                    rotation=euler, radius_top=r1)


def build_head(body, v):
    body.mats["eye"] = artkit.material("eye", "#e8e4da", 0.4)
    body.mats["iris"] = artkit.material("iris", "#2a1c12", 0.3)
    body.mats["brow"] = artkit.material("brow", v["beard"] or "#2a1f18")
    body.mats["lips"] = artkit.material("lips", "#7a4636")
    body.ball("Head", "Skull", (0, -0.005, 1.675), 0.112, "skin", segments=10, rings=7,
              scale=(0.92, 1.0, 1.12))
    body.box("Head", "Jaw", (0, -0.035, 1.6), (0.15, 0.13, 0.06), "skin", taper=(1.1, 1.0))
    for side in (1, -1):
        body.box("Head", "Eye", (side * 0.04, -0.104, 1.695), (0.032, 0.012, 0.02), "eye")
        body.box("Head", "Iris", (side * 0.04, -0.11, 1.695), (0.014, 0.006, 0.016), "iris")
        body.box("Head", "Brow", (side * 0.042, -0.106, 1.724), (0.046, 0.014, 0.012), "brow",
                 rotation=(0, side * -8, 0))
        body.box("Head", "Ear", (side * 0.104, 0.0, 1.68), (0.02, 0.04, 0.055), "skin")
    body.box("Head", "Nose", (0, -0.118, 1.665), (0.026, 0.03, 0.05), "skin", taper=(0.6, 0.6))
    body.box("Head", "Mouth", (0, -0.104, 1.622), (0.05, 0.012, 0.012), "lips")
    if v["beard"]:
        body.mats["beard"] = artkit.material("beard", v["beard"])
        body.box("Head", "Beard", (0, -0.052, 1.594), (0.158, 0.118, 0.07), "beard",
                 taper=(1.05, 1.0))
        body.box("Head", "Moustache", (0, -0.108, 1.636), (0.07, 0.014, 0.014), "beard")


def build_headgear(body, name):
    if name == "a":  # a knitted cap
        body.ball("Head", "Cap", (0, 0.0, 1.728), 0.122, "hat", segments=10, rings=6,
                  scale=(0.98, 1.04, 0.72))
        body.cyl("Head", "CapBand", (0, 0.0, 1.715), 0.118, 0.04, "hat", segments=10)
    elif name == "b":  # a helmet with a rim and a chin strap
        body.ball("Head", "Helmet", (0, 0.005, 1.738), 0.138, "hat", segments=12, rings=6,
                  scale=(1.0, 1.08, 0.8))
        body.cyl("Head", "HelmetRim", (0, 0.005, 1.705), 0.142, 0.03, "hat", segments=12,
                 radius_top=0.136)
        for side in (1, -1):
            body.box("Head", "Strap", (side * 0.1, -0.02, 1.63), (0.012, 0.02, 0.11), "gear")
    else:  # a head scarf, wrapped over the head and pulled up over the nose
        body.mats["scarf"] = artkit.material("scarf", "#a8402f")
        body.ball("Head", "Wrap", (0, 0.005, 1.7), 0.124, "hat", segments=10, rings=7,
                  scale=(0.96, 1.04, 1.08))
        body.box("Head", "Mask", (0, -0.05, 1.61), (0.17, 0.15, 0.1), "hat", taper=(1.0, 0.95))
        body.box("Head", "MaskBand", (0, -0.11, 1.655), (0.15, 0.03, 0.02), "scarf")
        body.box("Head", "WrapBand", (0, 0.0, 1.75), (0.215, 0.22, 0.025), "scarf")
        body.cyl("Neck", "Drape", (0, 0.01, 1.5), 0.085, 0.1, "hat", segments=10,
                 radius_top=0.07)


def build_torso(body, name):
    body.cyl("Neck", "NeckSkin", (0, 0, 1.52), 0.05, 0.12, "skin", segments=8)
    body.box("Chest", "Chest", (0, 0, 1.35), (0.38, 0.22, 0.24), "shirt", taper=(1.08, 1.0))
    body.box("Spine", "Belly", (0, 0.0, 1.17), (0.33, 0.2, 0.2), "shirt")
    body.box("Hips", "Pelvis", (0, 0, 0.99), (0.34, 0.21, 0.17), "trousers")
    body.mats["belt"] = artkit.material("belt", "#2b2118")
    body.mats["metal"] = artkit.material("metal", "#9a968c", 0.4, 0.6)
    body.box("Hips", "Belt", (0, 0, 1.07), (0.35, 0.22, 0.04), "belt")
    body.box("Hips", "Buckle", (0, -0.112, 1.07), (0.05, 0.01, 0.035), "metal")
    for side in (1, -1):
        body.ball("Chest", "Shoulder", (side * 0.19, 0, 1.41), 0.07, "shirt", segments=8,
                  rings=5)
    if name == "a":  # a khaki vest with magazine pouches
        body.box("Chest", "Vest", (0, 0, 1.3), (0.4, 0.245, 0.27), "gear", taper=(1.04, 1.0))
        for x in (-0.1, 0, 0.1):
            body.box("Chest", "Pouch", (x, -0.13, 1.23), (0.08, 0.035, 0.11), "gear")
            body.box("Chest", "PouchFlap", (x, -0.146, 1.28), (0.082, 0.01, 0.02), "belt")
    elif name == "b":  # a plate carrier, a backpack and knee pads
        body.box("Chest", "FrontPlate", (0, -0.115, 1.31), (0.32, 0.04, 0.28), "gear")
        body.box("Chest", "BackPlate", (0, 0.115, 1.31), (0.32, 0.04, 0.28), "gear")
        body.box("Chest", "Backpack", (0, 0.2, 1.28), (0.3, 0.13, 0.36), "hat",
                 taper=(0.92, 1.0))
        body.box("Chest", "Radio", (0.1, -0.145, 1.36), (0.05, 0.03, 0.09), "belt")
        for s, side in ((1, "L"), (-1, "R")):
            body.box(f"Shin.{side}", "KneePad", (s * 0.1, -0.07, 0.52), (0.1, 0.04, 0.1), "gear")
    else:  # crossed ammunition belts
        for angle in (32, -32):
            body.box("Chest", "Bandolier", (0, 0, 1.3), (0.07, 0.26, 0.5), "gear",
                     rotation=(0, angle, 0))
        body.box("Hips", "Pouches", (0.13, -0.09, 1.03), (0.08, 0.06, 0.08), "gear")


def build_limbs(body, v):
    hands = "hands" if v["hands"] else "skin"
    if v["hands"]:
        body.mat("hands", v["hands"])
    for s in (1, -1):
        side = "L" if s > 0 else "R"
        limb(body, f"UpperArm.{side}", "UpperArm", (s * 0.19, 0, 1.42), (s * 0.48, 0.02, 1.41),
             0.058, 0.05, "shirt")
        limb(body, f"LowerArm.{side}", "Sleeve", (s * 0.47, 0.02, 1.41), (s * 0.6, 0.01, 1.41),
             0.05, 0.047, "shirt")
        limb(body, f"LowerArm.{side}", "Forearm", (s * 0.6, 0.01, 1.41), (s * 0.74, 0, 1.41),
             0.042, 0.036, "skin" if not v["hands"] else "shirt")
        body.box(f"Hand.{side}", "Hand", (s * 0.785, -0.005, 1.405), (0.095, 0.05, 0.085), hands)
        body.box(f"Hand.{side}", "Thumb", (s * 0.76, -0.04, 1.41), (0.05, 0.03, 0.025), hands)
        limb(body, f"Thigh.{side}", "Thigh", (s * 0.1, 0, 0.98), (s * 0.1, -0.01, 0.52),
             0.085, 0.068, "trousers")
        limb(body, f"Shin.{side}", "Shin", (s * 0.1, -0.01, 0.53), (s * 0.1, 0, 0.2), 0.064,
             0.054, "trousers")
        limb(body, f"Shin.{side}", "BootTop", (s * 0.1, 0, 0.21), (s * 0.1, 0, 0.05), 0.06,
             0.06, "boots")
        body.box(f"Foot.{side}", "Boot", (s * 0.1, -0.05, 0.055), (0.11, 0.25, 0.09), "boots",
                 taper=(0.95, 0.8))
        body.box(f"Foot.{side}", "Sole", (s * 0.1, -0.055, 0.012), (0.115, 0.26, 0.025), "belt")


def build_rifle(body):
    """An assault rifle around the Gun bone's rest place: the barrel along -Y."""
    g = Vector(BONES[-1][1])
    body.mats["steel"] = artkit.material("steel", "#26272a", 0.45, 0.7)
    body.mats["wood"] = artkit.material("wood", "#7a4a26", 0.7)

    def part(name, offset, size, mat, **kw):
        body.box("Gun", name, g + Vector(offset), size, mat, **kw)

    part("Receiver", (0, -0.06, 0.065), (0.048, 0.3, 0.07), "steel")
    part("Cover", (0, -0.05, 0.105), (0.04, 0.26, 0.018), "steel")
    part("Stock", (0, 0.19, 0.045), (0.04, 0.22, 0.065), "wood", taper=(0.9, 1.0),
         rotation=(-6, 0, 0))
    part("Butt", (0, 0.3, 0.035), (0.045, 0.025, 0.11), "steel")
    part("Grip", (0, 0.015, -0.01), (0.032, 0.04, 0.09), "wood", rotation=(-18, 0, 0))
    part("Trigger", (0, -0.04, 0.02), (0.01, 0.04, 0.03), "steel")
    part("MagTop", (0, -0.12, 0.0), (0.034, 0.06, 0.08), "steel", rotation=(10, 0, 0))
    part("MagBottom", (0, -0.15, -0.07), (0.034, 0.06, 0.08), "steel", rotation=(25, 0, 0))
    part("Handguard", (0, -0.3, 0.062), (0.054, 0.2, 0.055), "wood")
    part("GasTube", (0, -0.3, 0.1), (0.026, 0.2, 0.022), "wood")
    part("Sight", (0, -0.59, 0.105), (0.012, 0.016, 0.04), "steel")
    barrel = artkit.cylinder("Barrel", g + Vector((0, -0.5, 0.072)), 0.012, 0.24,
                             body.mats["steel"], segments=6, rotation=(90, 0, 0))
    body.add("Gun", barrel)
    muzzle = artkit.cylinder("Muzzle", g + Vector((0, -0.625, 0.072)), 0.017, 0.05,
                             body.mats["steel"], segments=6, rotation=(90, 0, 0))
    body.add("Gun", muzzle)


def bind(body, rig, name):
    """Joins the parts into one mesh whose every part follows its bone alone."""
    for obj, bone in body.parts:
        group = obj.vertex_groups.new(name=bone)
        group.add([v.index for v in obj.data.vertices], 1.0, "REPLACE")
    objects = [o for o, _ in body.parts]
    tris = artkit.triangles(objects)
    mesh = artkit.join(f"Terrorist_{name}", objects)
    mesh.parent = rig
    modifier = mesh.modifiers.new("Skeleton", "ARMATURE")
    modifier.object = rig
    return mesh, tris


# --- poses -------------------------------------------------------------------------------------------

def euler_quat(x=0.0, y=0.0, z=0.0):
    """A rotation about the armature's own axes, in degrees: X first, then Y, then Z."""
    from mathutils import Euler
    return Euler((math.radians(x), math.radians(y), math.radians(z)), "XYZ").to_quaternion()


class Pose:
    """One frame: rotations (degrees about the armature's axes, as if every parent stood at
    rest) per bone, the hips' offset, and where the rifle is held."""

    def __init__(self):
        self.rot = {}
        self.hips = Vector((0, 0, 0))
        # The rifle's grip offset from its rest place, and its turn: in the chest's frame
        # ("chest"), so it follows the body, or the armature's ("world"), so it stays aimed.
        self.gun_offset = Vector((0, 0, 0))
        self.gun_turn = (0.0, 0.0, 0.0)  # pitch (muzzle down), yaw (muzzle left), roll
        self.gun_space = "chest"
        self.arms_free = False

    def turn(self, bone, x=0.0, y=0.0, z=0.0):
        q = euler_quat(x, y, z)
        self.rot[bone] = q @ self.rot[bone] if bone in self.rot else q
        return self


def gun_rotation(pitch, yaw, roll):
    return (euler_quat(z=yaw) @ euler_quat(x=pitch) @ euler_quat(y=roll)).to_matrix().to_4x4()


LOW_READY = dict(offset=(0.08, 0.16, -0.17), turn=(22, 38, 12))
PORT_ARMS = dict(offset=(0.07, 0.22, -0.1), turn=(-20, 48, 25))


def carry(p, style):
    p.gun_offset = Vector(style["offset"])
    p.gun_turn = style["turn"]
    return p


def mix(a, b, t):
    return a + (b - a) * t


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def idle(t):
    p = carry(Pose(), LOW_READY)
    w = math.sin(2 * math.pi * t)
    p.turn("Chest", x=1.5 * w)
    p.turn("Head", z=10 * math.sin(2 * math.pi * t + 0.6), x=3)
    p.hips = Vector((0.012 * math.sin(2 * math.pi * t), 0, -0.005 + 0.004 * w))
    for s, side in ((1, "L"), (-1, "R")):
        p.turn(f"Thigh.{side}", x=-3, y=s * -3)
        p.turn(f"Shin.{side}", x=5)
        p.turn(f"Foot.{side}", x=-2)
    return p


def stride(p, t, swing, knee, lift, bob, lean):
    phase = 2 * math.pi * t
    for side, offset in (("L", 0.0), ("R", math.pi)):
        s = math.sin(phase + offset)
        c = math.cos(phase + offset)
        p.turn(f"Thigh.{side}", x=-swing * s)
        # The knee folds while the leg swings through, and stays nearly straight under load.
        bend = knee * max(0.0, c) ** 1.5 + 6
        p.turn(f"Shin.{side}", x=bend)
        p.turn(f"Foot.{side}", x=-lift * s)
    p.hips = Vector((0, 0, -bob * 0.5 + bob * abs(math.cos(phase))))
    p.turn("Hips", z=4 * math.sin(phase), x=lean * 0.5)
    p.turn("Spine", z=-5 * math.sin(phase), x=lean * 0.5)
    return p


def walk(t):
    p = stride(carry(Pose(), LOW_READY), t, 24, 40, 12, 0.03, 4)
    p.turn("Head", z=-3 * math.sin(2 * math.pi * t))
    return p


def run(t):
    p = stride(carry(Pose(), PORT_ARMS), t, 40, 85, 18, 0.06, 14)
    p.hips += Vector((0, 0, -0.04))
    p.turn("Head", x=-8)
    return p


def aim(p, kick=0.0):
    """Stands bladed with the rifle at the shoulder, aimed straight ahead."""
    p.gun_space = "world"
    p.gun_offset = Vector((0, 0.04 * kick, 0.01 * kick))
    p.gun_turn = (-5 * kick, 0, 0)
    p.turn("Hips", z=-12)
    p.turn("Spine", z=-8, x=3 - 2 * kick)
    p.turn("Chest", z=-10)
    p.turn("Neck", z=22)
    p.turn("Head", x=9, z=6, y=-6)
    p.hips = Vector((0, 0, -0.025))
    p.turn("Thigh.L", x=-12, y=-4)
    p.turn("Shin.L", x=14)
    p.turn("Thigh.R", x=8, y=4)
    p.turn("Shin.R", x=6)
    p.turn("Foot.R", z=-20)
    return p


def fire(t):
    kick = math.exp(-t * 0.4 / 0.06) * smooth(t * 0.4 / 0.02)
    return aim(Pose(), kick)


def hit(t, kind):
    p = idle(0.0)
    # Struck at once, then back to standing by the end.
    a = smooth(t / 0.12) * (1 - smooth((t - 0.25) / 0.75))
    if kind == 1:  # the chest: thrown back
        p.turn("Spine", x=-14 * a)
        p.turn("Chest", x=-12 * a)
        p.turn("Head", x=-20 * a)
        p.hips += Vector((0, 0.06 * a, -0.02 * a))
        p.turn("Thigh.L", x=-10 * a)
        p.turn("Shin.L", x=12 * a)
    elif kind == 2:  # the left shoulder: spun round
        p.turn("Spine", z=22 * a, y=6 * a)
        p.turn("Chest", z=16 * a, y=10 * a)
        p.turn("Head", z=-18 * a, y=12 * a)
        p.hips += Vector((0.03 * a, 0.02 * a, 0))
    else:  # the stomach: doubled over
        p.turn("Spine", x=20 * a)
        p.turn("Chest", x=18 * a)
        p.turn("Head", x=10 * a)
        p.hips += Vector((0, 0.05 * a, -0.07 * a))
        for side in ("L", "R"):
            p.turn(f"Thigh.{side}", x=-18 * a)
            p.turn(f"Shin.{side}", x=30 * a)
    p.gun_offset += Vector((0, 0.06, -0.06)) * a
    return p


def dead_back(t):
    """Knees give, then the body goes over backwards and lies still from 1.1 s on."""
    p = idle(0.0)
    buckle = smooth(t / 0.35)
    fall = smooth((t - 0.15) / 0.8) ** 1.3
    settle = smooth((t - 0.95) / 0.3)
    for side in ("L", "R"):
        p.turn(f"Thigh.{side}", x=-25 * buckle * (1 - fall) - 12 * fall)
        p.turn(f"Shin.{side}", x=40 * buckle * (1 - fall) + 8 * fall)
    p.turn("Thigh.L", y=-8 * fall)
    p.turn("Thigh.R", y=12 * fall)
    p.turn("Hips", x=-84 * fall)
    p.turn("Spine", x=-8 * fall)
    p.turn("Chest", x=-4 * fall + 3 * settle)
    p.turn("Head", x=-14 * fall + 10 * settle, z=-35 * settle)
    p.hips = Vector((0, 0.45 * fall, -0.2 * buckle * (1 - fall) - 0.83 * fall))
    p.gun_offset += Vector((0.05, 0.12, 0.1)) * fall
    p.gun_turn = (mix(LOW_READY["turn"][0], -40, fall), mix(LOW_READY["turn"][1], 70, fall),
                  mix(LOW_READY["turn"][2], 60, fall))
    return p


def dead_front(t):
    """Drops to the knees, then falls forwards onto the face and lies still from 1.3 s on."""
    p = idle(0.0)
    kneel = smooth(t / 0.5)
    fall = smooth((t - 0.45) / 0.75) ** 1.4
    for side in ("L", "R"):
        p.turn(f"Thigh.{side}", x=-70 * kneel * (1 - fall) + 6 * fall)
        p.turn(f"Shin.{side}", x=100 * kneel * (1 - fall) + 10 * fall)
        p.turn(f"Foot.{side}", x=30 * kneel * (1 - fall) + 60 * fall)
    p.turn("Thigh.L", y=-6 * fall)
    p.turn("Thigh.R", y=10 * fall)
    p.turn("Hips", x=(20 * kneel) * (1 - fall) + 86 * fall, z=10 * fall)
    p.turn("Spine", x=10 * kneel * (1 - fall))
    p.turn("Head", x=-25 * fall, z=60 * fall)
    p.hips = Vector((0, -0.45 * fall, -0.42 * kneel * (1 - fall) - 0.82 * fall))
    p.gun_offset += Vector((0.08, -0.1, 0.15)) * fall
    p.gun_turn = (mix(LOW_READY["turn"][0], 60, fall), mix(LOW_READY["turn"][1], -20, fall),
                  mix(LOW_READY["turn"][2], -70, fall))
    return p


# name, seconds, pose of t (0..1 over the clip)
CLIPS = [
    ("Idle", 2.0, idle),
    ("Walk", 1.0, walk),
    ("Run", 0.7, run),
    ("Fire", 0.4, fire),
    ("Hit1", 0.6, lambda t: hit(t * 0.6, 1)),
    ("Hit2", 0.6, lambda t: hit(t * 0.6, 2)),
    ("Hit3", 0.6, lambda t: hit(t * 0.6, 3)),
    ("Dead", 2.0, lambda t: dead_back(t * 2.0)),
    ("Dead_2", 2.0, lambda t: dead_front(t * 2.0)),
]


# --- applying a pose ---------------------------------------------------------------------------------

def rest_matrix(rig, bone):
    return rig.data.bones[bone].matrix_local.copy()


def apply_pose(rig, pose):
    bones = rig.pose.bones
    for pb in bones:
        pb.location = (0, 0, 0)
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.scale = (1, 1, 1)
        rest = rest_matrix(rig, pb.name).to_quaternion()
        q = pose.rot.get(pb.name)
        if q is not None:
            # A turn about the armature's axes, seen from the bone's own rest frame.
            pb.rotation_quaternion = rest.inverted() @ q @ rest
    hips_rest = rest_matrix(rig, "Hips").to_3x3()
    bones["Hips"].location = hips_rest.inverted() @ pose.hips
    bpy.context.view_layer.update()
    place_gun(rig, pose)
    bpy.context.view_layer.update()
    if not pose.arms_free:
        reach(rig, "R", RIGHT_WRIST, RIGHT_POLE)
        reach(rig, "L", LEFT_WRIST, LEFT_POLE)


def place_gun(rig, pose):
    gun_rest = rest_matrix(rig, "Gun")
    turn = gun_rotation(*pose.gun_turn)
    grip = gun_rest.to_translation()
    wanted = Matrix.Translation(grip + pose.gun_offset) @ turn @ Matrix.Translation(-grip) @ \
        gun_rest
    if pose.gun_space == "chest":
        chest = rig.pose.bones["Chest"].matrix @ rest_matrix(rig, "Chest").inverted()
        wanted = chest @ wanted
    rig.pose.bones["Gun"].matrix = wanted


def frame_from(y_axis, hint):
    """A bone matrix's rotation: Y along the bone, Z as near `hint` as it can be."""
    y = y_axis.normalized()
    x = y.cross(hint).normalized()
    z = x.cross(y).normalized()
    m = Matrix((x, y, z)).transposed()
    return m.to_4x4()


def reach(rig, side, wrist_offset, pole):
    """Two-bone solve: the upper arm and forearm of `side` bend so that the wrist lands on the
    rifle, the elbow toward `pole`."""
    bones = rig.pose.bones
    upper, lower, hand = bones[f"UpperArm.{side}"], bones[f"LowerArm.{side}"], \
        bones[f"Hand.{side}"]
    gun = bones["Gun"].matrix @ rest_matrix(rig, "Gun").inverted()
    target = gun @ (Vector(BONES[-1][1]) + wrist_offset)
    shoulder = upper.head.copy()
    a = upper.bone.length
    b = lower.bone.length
    to = target - shoulder
    d = max(abs(a - b) + 1e-3, min(a + b - 1e-3, to.length))
    u = to.normalized()
    v = (pole - u * pole.dot(u)).normalized()
    cos_a = (a * a + d * d - b * b) / (2 * a * d)
    sin_a = math.sqrt(max(0.0, 1 - cos_a * cos_a))
    elbow = shoulder + (u * cos_a + v * sin_a) * a
    wrist = shoulder + u * d
    hint = -v
    m = frame_from(elbow - shoulder, hint)
    m.translation = shoulder
    upper.matrix = m
    bpy.context.view_layer.update()
    m = frame_from(wrist - elbow, hint)
    m.translation = elbow
    lower.matrix = m
    bpy.context.view_layer.update()
    # The hand lies along the rifle: the right one round the grip, the left under the guard.
    forward = (gun.to_3x3() @ Vector((0, -1, 0))).normalized()
    down = (gun.to_3x3() @ Vector((0, 0, -1))).normalized()
    along = (forward * 0.7 + down * 0.7) if side == "R" else (forward * 0.45 + down * 0.2 +
                                                              (wrist - elbow).normalized() * 0.5)
    m = frame_from(along, -down)
    m.translation = wrist
    hand.matrix = m
    bpy.context.view_layer.update()


def key_clip(rig, name, seconds, pose_of):
    action = bpy.data.actions.new(name)
    action.use_fake_user = True
    rig.animation_data_create()
    rig.animation_data.action = action
    frames = round(seconds * artkit.FPS)
    for f in range(frames + 1):
        apply_pose(rig, pose_of(f / frames))
        for pb in rig.pose.bones:
            pb.keyframe_insert("location", frame=f, group=pb.name)
            pb.keyframe_insert("rotation_quaternion", frame=f, group=pb.name)
            pb.keyframe_insert("scale", frame=f, group=pb.name)
    # Linear between the frames: the game samples the same way.
    for curve in action.fcurves:
        for k in curve.keyframe_points:
            k.interpolation = "LINEAR"
    rig.animation_data.action = None
    return action


def make_variant(out, name):
    artkit.reset()
    v = VARIANTS[name]
    rig = build_armature()
    body = Body(v)
    build_head(body, v)
    build_headgear(body, name)
    build_torso(body, name)
    build_limbs(body, v)
    build_rifle(body)
    mesh, tris = bind(body, rig, name)
    for clip, seconds, pose_of in CLIPS:
        key_clip(rig, clip, seconds, pose_of)
    # The rest pose is what a mesh drawn without its skeleton shows: the aim, arms on the rifle.
    apply_pose(rig, aim(Pose()))
    for pb in rig.pose.bones:
        pb.location, pb.rotation_quaternion, pb.scale = (0, 0, 0), (1, 0, 0, 0), (1, 1, 1)
    bpy.context.scene.frame_set(0)
    path = os.path.join(out, f"terrorist_{name}.glb")
    artkit.export_glb(path, [rig, mesh], animations=True)
    print(f"terrorist_{name}: {tris} triangles, {len(BONES)} bones, {len(CLIPS)} clips")


def main():
    out = artkit.out_dir()
    for name in VARIANTS:
        make_variant(out, name)


if __name__ == "__main__":
    main()
