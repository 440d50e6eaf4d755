"""The intro's jumper: the player's paratrooper, on the terrorists' skeleton and body blocks, in
a jump suit with a helmet, goggles, a harness and the parachute's pack, written with every clip
the intro's animators play.

    blender -b --factory-startup --python tools/art/make_jumper.py -- [OUTPUT_DIR]

Writes jumper.glb. The figure stands on the origin facing the game's +Z. Clips: Idle (2 s
loop), Run (0.7 s loop), Sit (2 s loop, on a floor at the origin, legs over its edge), Ready
(2 s loop, crouched in a door), Leap (0.5 s, out and over into the fall), Freefall (1.2 s
loop, face down, arched, arms and legs spread), Hang (2.4 s loop, upright in the harness, hands
up on the toggles) and Land (1 s, the knees take the landing, then it stands up)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artkit  # noqa: E402
import make_terrorists as body_kit  # noqa: E402
from mathutils import Vector  # noqa: E402
from make_terrorists import Pose, mix, smooth, stride  # noqa: E402

COLOURS = dict(skin="#c89a76", shirt="#55603f", trousers="#4a5236", boots="#231e1a",
               gear="#2a2c28", hat="#3b4230", hands="#222420", beard=None)


# --- the body -----------------------------------------------------------------------------------

def build_gear(body):
    """Helmet and goggles, the harness's straps and the pack on the back."""
    body.ball("Head", "Helmet", (0, 0.005, 1.735), 0.135, "hat", segments=12, rings=6,
              scale=(1.0, 1.08, 0.8))
    body.mats["lens"] = artkit.material("lens", "#d38a2e", 0.15, 0.4)
    body.box("Head", "GoggleBand", (0, 0.0, 1.705), (0.232, 0.24, 0.03), "gear")
    for side in (1, -1):
        body.box("Head", "Goggle", (side * 0.045, -0.115, 1.705), (0.07, 0.03, 0.045), "lens")
    body.box("Chest", "Pack", (0, 0.19, 1.25), (0.34, 0.16, 0.44), "gear", taper=(0.94, 1.0))
    body.box("Chest", "PackFlap", (0, 0.28, 1.3), (0.3, 0.02, 0.3), "hat")
    for side in (1, -1):
        body.box("Chest", "Strap", (side * 0.09, -0.116, 1.3), (0.05, 0.02, 0.3), "gear")
    body.box("Hips", "LegStrapBand", (0, 0, 1.02), (0.36, 0.23, 0.05), "gear")
    body.box("Chest", "ChestStrap", (0, -0.122, 1.3), (0.22, 0.02, 0.04), "gear")


def build(rig):
    body = body_kit.Body(COLOURS)
    body_kit.build_head(body, COLOURS)
    body_kit.build_torso(body, "b")
    body_kit.build_limbs(body, COLOURS)
    build_gear(body)
    return body_kit.bind(body, rig, "jumper")


# --- poses (turns about the armature's axes: the figure faces -Y, its left is +X) -------------------

def arms(p, down=75.0, forward=0.0, elbow=10.0, swing=0.0):
    """Both arms lowered by `down` from the rest's T, swung forward, elbows bent forward;
    `swing` swings them against each other."""
    for s, side in ((1, "L"), (-1, "R")):
        p.turn(f"UpperArm.{side}", y=s * down)
        p.turn(f"UpperArm.{side}", x=-forward + s * swing)
        p.turn(f"LowerArm.{side}", z=-s * elbow)
    return p


def free(p):
    p.arms_free = True
    return p


def idle(t):
    w = math.sin(2 * math.pi * t)
    p = free(Pose())
    p.turn("Chest", x=1.5 * w)
    p.turn("Head", z=6 * math.sin(2 * math.pi * t + 0.6))
    p.hips = Vector((0.01 * w, 0, -0.004 + 0.004 * w))
    for s, side in ((1, "L"), (-1, "R")):
        p.turn(f"Thigh.{side}", x=-2, y=s * -3)
        p.turn(f"Shin.{side}", x=4)
    return arms(p, down=78, forward=4, elbow=12)


def run(t):
    p = free(stride(Pose(), t, 40, 85, 18, 0.06, 12))
    p.hips += Vector((0, 0, -0.04))
    p.turn("Head", x=-6)
    return arms(p, down=72, forward=8, elbow=80, swing=38 * math.sin(2 * math.pi * t))


def sit(t):
    """Seated on the floor's edge at the origin, legs hanging over it, hands on the knees."""
    p = free(Pose())
    w = math.sin(2 * math.pi * t)
    p.hips = Vector((0, 0.05, -0.86))
    p.turn("Spine", x=8 + 1.5 * w)
    p.turn("Head", x=6, z=8 * math.sin(2 * math.pi * t + 1.0))
    for s, side in ((1, "L"), (-1, "R")):
        p.turn(f"Thigh.{side}", x=-86, y=s * -6)
        p.turn(f"Shin.{side}", x=84 + 4 * math.sin(2 * math.pi * t + s))
        p.turn(f"Foot.{side}", x=-10)
    return arms(p, down=70, forward=42, elbow=38)


def ready(t):
    """Crouched in the door, leaning out, one hand on the frame."""
    p = free(Pose())
    w = math.sin(2 * math.pi * t)
    p.hips = Vector((0, 0.08, -0.36 + 0.01 * w))
    p.turn("Spine", x=24)
    p.turn("Chest", x=10)
    p.turn("Head", x=-22)
    for s, side in ((1, "L"), (-1, "R")):
        p.turn(f"Thigh.{side}", x=-72, y=s * -8)
        p.turn(f"Shin.{side}", x=112)
        p.turn(f"Foot.{side}", x=-38)
    p.turn("UpperArm.L", y=40)
    p.turn("UpperArm.L", x=-70)
    p.turn("LowerArm.L", z=-25)
    p.turn("UpperArm.R", y=-70)
    p.turn("UpperArm.R", x=-30)
    p.turn("LowerArm.R", z=40)
    return p


def fall_pose(t, amount=1.0):
    """Face down and arched, arms and legs spread: the body is pitched over at the hips."""
    p = free(Pose())
    flutter = math.sin(2 * math.pi * t)
    a = amount
    p.turn("Hips", x=84 * a)
    p.hips = Vector((0, -0.1 * a, 0.0))
    p.turn("Spine", x=-12 * a)
    p.turn("Chest", x=-10 * a)
    p.turn("Head", x=-34 * a)
    for s, side in ((1, "L"), (-1, "R")):
        p.turn(f"UpperArm.{side}", y=s * mix(75, -18, a))
        p.turn(f"UpperArm.{side}", x=mix(0, -12, a) + 2 * flutter)
        p.turn(f"LowerArm.{side}", y=s * mix(0, -84, a))
        p.turn(f"Thigh.{side}", y=s * -16 * a, x=4 * a)
        p.turn(f"Shin.{side}", x=(72 + 4 * flutter * s) * a)
    return p


def leap(t):
    """From the crouch, out through the door, and over into the fall."""
    k = smooth(t / 0.8)
    if k < 0.35:
        return ready(0)
    p = fall_pose(0, smooth((k - 0.35) / 0.65))
    p.hips += Vector((0, 0, -0.2 * (1 - k)))
    return p


def freefall(t):
    return fall_pose(t)


def hang(t):
    """Upright in the harness, hands up on the toggles, legs together and a little forward."""
    p = free(Pose())
    w = math.sin(2 * math.pi * t)
    p.turn("Hips", x=-4 + 2 * w)
    p.turn("Head", x=10, z=10 * math.sin(2 * math.pi * t + 0.8))
    for s, side in ((1, "L"), (-1, "R")):
        p.turn(f"UpperArm.{side}", y=s * -62)
        p.turn(f"UpperArm.{side}", x=-12)
        p.turn(f"LowerArm.{side}", y=s * -30)
        p.turn(f"Thigh.{side}", x=-14 + 3 * w * s, y=s * -2)
        p.turn(f"Shin.{side}", x=18)
        p.turn(f"Foot.{side}", x=24)
    return p


def land(t):
    """The feet meet the ground, the knees take it, then it stands with the hands coming down."""
    give = smooth(t / 0.25) * (1 - smooth((t - 0.35) / 0.55))
    hands = smooth((t - 0.2) / 0.7)
    p = free(Pose())
    p.hips = Vector((0, 0.05 * give, -0.32 * give))
    p.turn("Spine", x=22 * give)
    p.turn("Head", x=-10 * give)
    for s, side in ((1, "L"), (-1, "R")):
        p.turn(f"Thigh.{side}", x=-55 * give, y=s * -5)
        p.turn(f"Shin.{side}", x=95 * give)
        p.turn(f"Foot.{side}", x=-40 * give)
        p.turn(f"UpperArm.{side}", y=s * mix(-62, 76, hands))
        p.turn(f"UpperArm.{side}", x=mix(-12, -4, hands))
        p.turn(f"LowerArm.{side}", y=s * mix(-30, 0, hands), z=-s * 12 * hands)
    return p


CLIPS = [
    ("Idle", 2.0, idle),
    ("Run", 0.7, run),
    ("Sit", 2.0, sit),
    ("Ready", 2.0, ready),
    ("Leap", 0.5, leap),
    ("Freefall", 1.2, freefall),
    ("Hang", 2.4, hang),
    ("Land", 1.0, land),
]


def main():
    out = artkit.out_dir()
    artkit.reset()
    rig = body_kit.build_armature()
    rig.name = "Jumper"
    mesh, tris = build(rig)
    for clip, seconds, pose_of in CLIPS:
        body_kit.key_clip(rig, clip, seconds, pose_of)
    for pb in rig.pose.bones:
        pb.location, pb.rotation_quaternion, pb.scale = (0, 0, 0), (1, 0, 0, 0), (1, 1, 1)
    bpy_scene_frame_zero()
    path = os.path.join(out, "jumper.glb")
    artkit.export_glb(path, [rig, mesh], animations=True)
    print(f"jumper: {tris} triangles, {len(body_kit.BONES)} bones, {len(CLIPS)} clips")


def bpy_scene_frame_zero():
    import bpy
    bpy.context.scene.frame_set(0)


if __name__ == "__main__":
    main()
