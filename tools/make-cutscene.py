#!/usr/bin/env python3
"""Writes assets/scenes/CutScene.json, the intro before a level: a jumper runs across an
airfield to a helicopter, which takes off and flies up the valley; over the chosen level's drop
point the player jumps, falls through the clouds, opens the parachute and lands, and the
pre-level screen follows (on the first level, a slideshow). The valley is the level scene's own
places, copied from their templates, so the intro shows what the levels show. Run it again
after changing it; the output is committed."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from frontend_style import (ACTION, GOLD, INK, INK_DIM, QUIET, SIZE_BODY, SIZE_HEADING,
                            SIZE_SMALL, button, canvas_fields, label)
from generator import ROOT, output_folder, write_json
from scenekit import box, comp, image, obj, rect, stretch

SCENES = os.path.join(ROOT, "assets", "scenes")
LEVEL_COUNT = 10
CONTROLLER = "IntroDirector"
CANVAS = "Canvas"

# Where the level scene puts each place (tools/make-level.py lays them out the same way).
with open(os.path.join(SCENES, "Level.json")) as f:
    LEVEL_ORIGINS = [o["position"] for o in next(
        o for o in json.load(f)["objects"] if o.get("name") == "Levels")["children"]]


def layout(index):
    with open(os.path.join(SCENES, "templates", f"Level{index:02d}Layout.json")) as f:
        return json.load(f)["object"]


# --- timings and heights ---------------------------------------------------------------------

# The drop: high enough for the free fall (about 200 m before the parachute opens by itself)
# and a descent under the canopy.
DROP_HEIGHT = 330.0
# The drop is this far ahead of the level's start (its players face north, +Z), so the
# parachute comes down on the open ground in front of the start point.
DROP_OFFSET_Z = 5.0
# Rotor speeds, in degrees a frame: at 60 frames a second about 230 and 900 turns a minute.
MAIN_ROTOR_DEGREES = 23
TAIL_ROTOR_DEGREES = 54

# The airfield the flight leaves from, south of the valley.
AIRFIELD = [0.0, 0.0, -620.0]
PAD = [AIRFIELD[0], 0.0, AIRFIELD[2] + 10.0]
RUN_START = [AIRFIELD[0] - 22.0, 0.0, AIRFIELD[2] - 8.0]
DOOR_SIDE = -1.0  # the cabin door is on the helicopter's left (-X)


def add(a, b):
    return [round(x + y, 3) for x, y in zip(a, b)]


# --- the valley ---------------------------------------------------------------------------------

def start_of(index):
    """The level's start point in the scene, and the ground level under its drop."""
    start = next(c for c in layout(index)["children"] if c["name"] == "PlayerStartPose")
    return add(LEVEL_ORIGINS[index], start.get("position", [0, 0, 0]))


PAD_SIZE = 40.0  # the landing ground round each drop point, metres across
PAD_RISE = 0.02  # above whatever covers the ground there (a forecourt, a square)


def landing_spot(index):
    """Where the parachute comes down: under the drop point."""
    start = start_of(index)
    return start[0], start[2] + DROP_OFFSET_Z


def ground_top(index, x, z):
    """The top of the highest low surface (the ground and what is laid on it, under a metre
    and a half) under the spot, in the scene."""
    origin = LEVEL_ORIGINS[index]
    top = origin[1]
    for c in layout(index)["children"]:
        if "position" not in c or "scale" not in c or c.get("rotation", [0, 0, 0]) != [0, 0, 0]:
            continue
        if not any(k["type"] == "BoxCollider" for k in c.get("components", [])):
            continue
        (px, py, pz), (sx, sy, sz) = c["position"], c["scale"]
        inside = abs(origin[0] + px - x) <= sx / 2 and abs(origin[2] + pz - z) <= sz / 2
        surface = origin[1] + py + sy / 2
        if inside and surface - origin[1] <= 1.5:
            top = max(top, surface)
    return round(top, 3)


def valley():
    """The ten places, without their people or pickups and under the intro's own sky, and the
    ground the parachute lands on: one "Terrain" pad over each place's ground."""
    places = []
    pads = []
    for i in range(LEVEL_COUNT):
        present = {c["name"] for c in layout(i)["children"]}
        places.append({"template": f"Level{i:02d}Layout", "position": LEVEL_ORIGINS[i],
                       "inactive": [n for n in ("Terrorists", "Pickups", "Atmosphere")
                                    if n in present]})
        x, z = landing_spot(i)
        pads.append(obj(f"Landing{i:02d}", [comp("BoxCollider", walkable=True)], tag="Terrain",
                        position=[x, ground_top(i, x, z) + PAD_RISE - 0.5, z],
                        scale=[PAD_SIZE, 1, PAD_SIZE]))
    return obj("Valley", children=[floor()] + places + [obj("Terrain", children=pads)])


def floor():
    """The valley's floor between the places, and the ridges that close it in to the north,
    east and west (the south opens onto the airfield's plain)."""
    parts = [obj("Floor", [comp("MeshRenderer", mesh="box", color="#6f7d4a", castShadows=False)],
                 position=[0, -1.2, 0], scale=[3400, 1, 1400]),
             obj("Plain", [comp("MeshRenderer", mesh="box", color="#7a8650", castShadows=False)],
                 position=[0, -1.25, -900], scale=[3400, 1, 800])]
    # Half-sunk ellipsoids: x, z, width, height, depth.
    hills = [(-1500 + k * 300, 1050 + (k % 3) * 140, 560 + (k % 4) * 80, 300 + (k % 5) * 60, 420)
             for k in range(11)]
    hills += [(side * 1750, -400 + k * 320, 420, 260 + (k % 3) * 60, 520)
              for side in (-1, 1) for k in range(5)]
    for n, (x, z, w, h, d) in enumerate(hills):
        parts.append(obj(f"Hill{n:02d}", [comp("MeshRenderer", mesh="sphere", color="#6d6a4c",
                                              castShadows=False)],
                         position=[x, -h * 0.22, z], scale=[w, h, d]))
    return obj("Ground", children=parts)


def clouds():
    """Banks of cloud the fall goes through, and the haze further off."""
    banks = []
    spots = [(-1100, 210, -300), (-700, 180, -150), (-300, 230, -320), (100, 200, -180),
             (450, 220, -330), (800, 190, -160), (1150, 215, -280), (-900, 200, 200),
             (-450, 225, 320), (-50, 190, 180), (350, 210, 330), (750, 230, 170),
             (1100, 195, 300), (0, 240, -520), (-600, 215, -560), (600, 205, -540)]
    for n, (x, y, z) in enumerate(spots):
        puffs = []
        for k, (dx, dy, dz, s) in enumerate([(0, 0, 0, 1.0), (28, -4, 10, 0.8),
                                             (-30, -6, -8, 0.75), (8, 6, -22, 0.7)]):
            w = 70 * s + (n % 3) * 12
            puffs.append(obj(f"Puff{k}", [comp("MeshRenderer", mesh="sphere", color="#fbfbfdb8",
                                                transparent=True, castShadows=False,
                                                emissive=0.35)],
                             position=[dx, dy, dz], scale=[w, w * 0.28, w * 0.7]))
        banks.append(obj(f"Cloud{n:02d}", position=[x, y, z], children=puffs))
    return obj("Clouds", children=banks)


def sky():
    return [
        obj("Sun", [comp("Light", type="Directional", color="#ffe6c2", intensity=1.15,
                         castShadows=True)], rotation=[38, -40, 0]),
        obj("Atmosphere", [comp("RenderSettings", ambientColor="#7a7670", fogEnabled=True,
                                fogColor="#cfd6dc", fogStart=260, fogEnd=1700,
                                shadowDistance=80)]),
    ]


def loop(clip, volume):
    """A sound that plays as long as its object is active, heard alike from every view."""
    return comp("AudioSource", clip=clip, loop=True, playOnAwake=True, volume=volume,
                spatialBlend=0)


def camera(name, position, rotation, fov=55, active=True, depth=0, listener_too=False,
           far=2400):
    comps = [comp("Camera", fieldOfView=fov, nearClip=0.2, farClip=far, depth=depth,
                  useSky=True, skyTop="#3a6aa8", skyHorizon="#e9d8bd")]
    if listener_too:
        comps.append(comp("AudioListener"))
    o = obj(name, comps, position=position, rotation=rotation)
    if not active:
        o["active"] = False
    return o


# --- the helicopters ------------------------------------------------------------------------

def rotors(prefix):
    """The rotors as the helicopter model leaves room for them: the main one above the cabin
    (turning about its own z, so it is laid over by a quarter turn), the tail one at the fin."""
    main = obj("MainRotor", position=[0, 2.55, 0.25], rotation=[-90, 0, 0], children=[
        obj("Blades", [comp("MeshRenderer", mesh="helicopter_rotor.glb")], rotation=[90, 0, 0])])
    tail = obj("TailRotor", position=[0.32, 1.85, -7.05], children=[
        obj("Blades", [comp("MeshRenderer", mesh="helicopter_tail_rotor.glb")])])
    spin = comp("HelicopterWingsRotation", HeliCopterWing1=f"{prefix}/MainRotor",
                HeliCopterWing2=f"{prefix}/TailRotor", yAxisSpeed=MAIN_ROTOR_DEGREES,
                xAxisSpeed=TAIL_ROTOR_DEGREES)
    return spin, [main, tail]


def figure(name, controller=None, pose=None, position=(0, 0, 0), rotation=(0, 0, 0),
           active=True, animator_on=True, extra=()):
    comps = []
    if controller:
        a = comp("Animator", controller=controller, rig="jumper.glb")
        if not animator_on:
            a = dict(a, enabled=False)
        comps.append(a)
    model = comp("CharacterModel", model="jumper.glb", holdsWeapon=False)
    if pose:
        model["fields"]["pose"] = pose
    comps.append(model)
    o = obj(name, comps + list(extra), position=list(position), rotation=list(rotation))
    if not active:
        o["active"] = False
    return o


def airfield_helicopter():
    """The helicopter on the pad: its door opens for the runner, then it takes off and flies
    north up the valley with its camera alongside."""
    spin, blades = rotors("Helicopter/Body")
    body = obj("Body", [comp("MeshRenderer", mesh="helicopter.glb"), spin], blades)
    door = obj("Door", [{"type": "Animator", "enabled": False, "fields": {"controller": "Door"}},
                        comp("FlightPath", parameter="open", segmentSeconds=1.2,
                             points=[[DOOR_SIDE * 1.06, 0.95, 0.4],
                                     [DOOR_SIDE * 1.14, 0.95, -1.2]]),
                        comp("MeshRenderer", mesh="box", color="#4f5a3c")],
               tag="doorOpen", position=[DOOR_SIDE * 1.06, 0.95, 0.4], scale=[0.06, 1.1, 1.2])
    seated = figure("Seated", pose="Sit", position=[DOOR_SIDE * 0.55, 0.35, 0.3],
                    rotation=[0, -90, 0], active=False)
    chase = camera("HelicopterCamera", [-16, 5.5, -20], [10, 38, 0], fov=52, active=False)
    # Up from the pad, out over the airfield's edge, then a long climb toward the valley.
    start = PAD
    points = [start, add(start, [0, 14, 2]), add(start, [-6, 40, 60]), add(start, [-30, 85, 190]),
              add(start, [-40, 130, 360]), add(start, [-20, 170, 560]),
              add(start, [0, 200, 760])]
    angles = [[0, 0, 0], [-4, 0, 0], [8, -6, 4], [10, -8, 2], [9, 2, -3], [8, 4, 0], [6, 0, 0]]
    flight = comp("FlightPath", parameter="flyNow", points=points, angles=angles,
                  segmentSeconds=3.4)
    return obj("Helicopter", [comp("Animator", controller="Helicopter"), flight,
                              loop("rotor_loop", 0.55)],
               [body, door, seated, chase], position=start)


def jump_helicopter():
    """The helicopter over the drop point, a template switched off until the flight ends: a
    copy of it is placed over the chosen level. Child 1 is the jumper (child 0 its fall's view,
    child 1 the parachute), child 2 the cabin's view, hidden as the jumper leaves."""
    root = "FlyHelicopter"
    spin, blades = rotors(root + "/Body")
    body = obj("Body", [comp("MeshRenderer", mesh="helicopter.glb"), spin], blades)
    wind = comp("Particles", preset="Smoke", rate=14, lifetime=1.4, speed=1.0, size=0.45,
                customColors=True, startColor="#ffffff48", endColor="#ffffff00")
    fall_view = obj("FallView", [loop("wind_loop", 0.9)], [
        camera("Camera", [0, 3.2, -4.6], [42, 0, 0], fov=62, listener_too=False),
        obj("Wind", [wind], position=[0, -6, 0], rotation=[-90, 0, 0]),
    ], active=False)
    parachute = obj("Parachute", [
        comp("CapsuleCollider", radius=0.35, height=1.8, center=[0, 0.9, 0]),
        {"type": "Rigidbody", "enabled": False, "fields": {"freezeRotation": True, "drag": 1.0}},
        {"type": "RemoveableScript", "enabled": False, "fields": {}},
        loop("wind_loop", 0.35),
    ], [
        figure("Hanging", controller="Parachutist", pose="Hang", animator_on=False),
        obj("Canopy", [comp("MeshRenderer", mesh="parachute.glb")], position=[0, 1.6, 0]),
        camera("Camera", [3.0, 4.2, -11.5], [10, -14, 0], fov=58),
    ], active=False, position=[0, 0, 0])
    jumper = obj("Jumper", [
        comp("CapsuleCollider", radius=0.35, height=1.8, center=[0, 0.9, 0]),
        {"type": "Rigidbody", "enabled": False, "fields": {"freezeRotation": True, "drag": 1.0}},
        comp("Animator", controller="Jumper", rig="jumper.glb"),
        comp("CharacterModel", model="jumper.glb", holdsWeapon=False),
        {"type": "RemoveableScript", "enabled": False, "fields": {}},
    ], [fall_view, parachute], tag="Flyer", position=[DOOR_SIDE * 1.25, 0.35, 0.4],
        rotation=[0, -90, 0])
    # Outside, ahead of the door and above it, looking back at the jumper and down the valley.
    cabin = camera("CabinView", [DOOR_SIDE * 5.2, 3.4, 5.4], [22, 139, 0], fov=60)
    return obj(root, [loop("rotor_loop", 0.75)], [body, jumper, cabin], tag="helicop",
               active=False,
               position=add(AIRFIELD, [0, 300, 0]))


# --- the airfield ----------------------------------------------------------------------------

def airfield():
    x, _, z = AIRFIELD
    parts = [
        box("Apron", [x, -0.5, z], [90, 1, 90], "#8d8a80", walkable=True, tag="Terrain"),
        box("Grass", [x, -0.52, z], [400, 1, 400], "#7a8a52"),
        box("Pad", [PAD[0], 0.02, PAD[2]], [16, 0.06, 16], "#5d5f60",
            extra=[], walkable=True),
        box("PadRing", [PAD[0], 0.06, PAD[2]], [13, 0.02, 13], "#e8c547"),
        box("PadInner", [PAD[0], 0.07, PAD[2]], [12.2, 0.02, 12.2], "#5d5f60"),
        box("PadH1", [PAD[0] - 2.2, 0.08, PAD[2]], [0.9, 0.02, 6], "#f2f2ee"),
        box("PadH2", [PAD[0] + 2.2, 0.08, PAD[2]], [0.9, 0.02, 6], "#f2f2ee"),
        box("PadH3", [PAD[0], 0.08, PAD[2]], [3.5, 0.02, 0.9], "#f2f2ee"),
        box("Hangar", [x + 28, 5, z - 18], [24, 10, 18], "#6b6f66"),
        box("HangarRoof", [x + 28, 10.4, z - 18], [25, 0.8, 19], "#4a4e48"),
        box("HangarDoor", [x + 28, 4, z - 8.95], [16, 8, 0.1], "#3d413c"),
        box("Tower", [x - 30, 6, z - 25], [5, 12, 5], "#9a9386"),
        box("TowerCab", [x - 30, 13.2, z - 25], [7, 2.4, 7], "#4f6a78"),
        box("Crates1", [x - 14, 0.7, z - 20], [2.8, 1.4, 1.4], "#6d5a3c"),
        box("Crates2", [x - 12, 0.6, z - 18.4], [1.4, 1.2, 1.4], "#7a6644"),
        box("FuelTruck", [x + 12, 1.3, z - 26], [2.4, 2.6, 7], "#8c3a2a"),
        obj("Windsock", [comp("MeshRenderer", mesh="cylinder", color="#e0662e")],
            position=[x - 36, 6, z + 30], rotation=[0, 0, 80], scale=[0.6, 1.6, 0.6]),
        obj("WindsockPole", [comp("MeshRenderer", mesh="cylinder", color="#d8d8d0")],
            position=[x - 36, 3, z + 29.2], scale=[0.15, 3, 0.15]),
    ]
    for k in range(6):
        parts.append(box(f"Light{k}", [x - 40 + k * 16, 0.25, z + 44], [0.5, 0.5, 0.5], "#f7d35a",
                         extra=[]))
    return obj("Airfield", children=parts)


def runner():
    """The jumper on the ground: a navigation agent that runs to the helicopter's door, where a
    trigger tagged "stopeAgent" stops it."""
    door_front = add(PAD, [DOOR_SIDE * 2.6, 0, 0.4])
    return [
        obj("Runner", [
            comp("NavMeshAgent", speed=4.6, acceleration=12, angularSpeed=360, radius=0.35,
                 height=1.8),
            comp("Rigidbody", isKinematic=True, useGravity=False),
            comp("CapsuleCollider", radius=0.35, height=1.8, center=[0, 0.9, 0],
                 isTrigger=True),
            comp("NPCPlayerMove", target="RunTarget", player1="Runner/Figure",
                 player2="Helicopter/Seated", helicopter="Helicopter",
                 helicopterCamera="Helicopter/HelicopterCamera", fadeImage=CANVAS + "/Fade",
                 startCamera="StartCamera"),
        ], [figure("Figure", controller="Runner")], position=RUN_START, rotation=[0, 70, 0]),
        obj("RunTarget", position=door_front),
        obj("DoorStop", [comp("BoxCollider", isTrigger=True, center=[0, 1, 0])],
            tag="stopeAgent", position=add(door_front, [DOOR_SIDE * 1.0, 0, 0]),
            scale=[1.6, 2, 3]),
    ]


def drop_points():
    """One per level: the jump helicopter hovers there, heading north up the valley."""
    points = []
    for i in range(LEVEL_COUNT):
        start = start_of(i)
        ground = LEVEL_ORIGINS[i][1]
        points.append(obj(f"Drop{i:02d}", position=[start[0] + 1.25, ground + DROP_HEIGHT,
                                                    start[2] + DROP_OFFSET_Z],
                          rotation=[0, 0, 0]))
    return obj("DropPoints", children=points)


# --- the interface ---------------------------------------------------------------------------

SLIDES = [("intro_slide_1.png", "The Ridgefire valley has fallen",
           "Armed men hold the quarry, the farms and the roads down to the dam."),
          ("intro_slide_2.png", "You go in alone",
           "A night flight over the ridge, a jump from three hundred metres."),
          ("intro_slide_3.png", "Take back the quarry first",
           "Clear it, and the rest of the valley will follow.")]


def slideshow():
    """The first level's landing panel: three pictures with their words, one after another,
    and the way on to the mission."""
    slides = []
    for n, (picture, title, words) in enumerate(SLIDES, start=1):
        slides.append(image(f"Image{n}", stretch(), f"intro/{picture}", active=False, children=[
            image("Band", rect([0.5, 0], [0, 0], [0, 190], [0.5, 0]) | {"anchorMin": [0, 0],
                                                                         "anchorMax": [1, 0]},
                  color="#0b0e12c8"),
            label("Title", rect([0, 0], [64, 104], [1100, 56], [0, 0]), title,
                  size=SIZE_HEADING, color=GOLD, align="MiddleLeft", bold=True),
            label("Words", rect([0, 0], [64, 52], [1100, 40], [0, 0]), words, size=SIZE_BODY,
                  color=INK, align="MiddleLeft"),
        ]))
    path = CANVAS + "/LandingPanel"
    return image("LandingPanel", stretch(), color="#000000", raycast=True, active=False,
                 extra=[comp("firstcutsceen", Image1=path + "/Image1", Image2=path + "/Image2",
                             Image3=path + "/Image3")],
                 children=slides + [
                     button("Skip", rect([1, 1], [-32, -28], [230, 84], [1, 1]), "SKIP",
                            path, "skip", color=QUIET, size=SIZE_BODY)])


def bars():
    """The wide screen's black bars at the top and bottom, and the operation's name."""
    return obj("Letterbox", [comp("Widget", **stretch())], [
        image("Top", rect([0.5, 1], [0, 0], [0, 64], [0.5, 1]) | {"anchorMax": [1, 1],
                                                                   "anchorMin": [0, 1]},
              color="#000000"),
        image("Bottom", rect([0.5, 0], [0, 0], [0, 64], [0.5, 0]) | {"anchorMax": [1, 0],
                                                                      "anchorMin": [0, 0]},
              color="#000000"),
        label("Caption", rect([0, 1], [40, -14], [900, 36], [0, 1]), "OPERATION RIDGEFIRE",
              size=SIZE_SMALL, color=GOLD, align="MiddleLeft", bold=True),
    ])


def canvas():
    me = CONTROLLER
    hint = dict(size=SIZE_SMALL, color=INK_DIM)
    boost = image("Boost", rect([1, 0], [-70, 90], [170, 170], [1, 0]), "button_jump.png",
                  raycast=True, active=False, extra=[comp(
                      "TouchButton", sizeMm=[17, 17],
                      onPress=[{"targetTag": "Flyer", "operation": "OnPointerDown"}],
                      onRelease=[{"targetTag": "Flyer", "operation": "OnPointerUp"}])],
                  children=[label("Caption", rect([0.5, 0], [0, -34], [260, 30], [0.5, 1]),
                                  "HOLD TO DIVE", **hint)])
    children = [
        bars(),                                                             # 0
        button("JumpButton", rect([0.5, 0], [0, 96], [320, 110], [0.5, 0]), "JUMP", me,
               "jumpNow", color=ACTION, size=44, active=False),             # 1
        button("ParachuteButton", rect([0.5, 0], [0, 96], [420, 110], [0.5, 0]),
               "OPEN PARACHUTE", me, "openParachuteButton", color="#2e6f8e", size=34,
               active=False),                                               # 2
        boost,                                                              # 3
        slideshow(),                                                        # 4: landing panel
        button("SkipButton", rect([1, 1], [-32, -84], [210, 76], [1, 1]), "SKIP", me,
               "SkipButton", color=QUIET, size=SIZE_BODY, active=False),    # 5
        image("Fade", stretch(), color="#00000000", extra=[
            comp("Animator", controller="Fade"), comp("AnimatorFade", seconds=0.6)]),  # 6
    ]
    return obj(CANVAS, [canvas_fields()], children)


def director():
    drops = [f"DropPoints/Drop{i:02d}" for i in range(LEVEL_COUNT)]
    # The one listener: every sound of the intro is heard as the views change.
    return obj(CONTROLLER, [comp("AudioListener"), comp(
        "CutSceneController", playerPositions=drops, flyHelicopter="FlyHelicopter",
        fadeImage=CANVAS + "/Fade", helicopterCamera="Helicopter/HelicopterCamera",
        helicopter="Helicopter", jumpButton=CANVAS + "/JumpButton",
        openParachuteBtn=CANVAS + "/ParachuteButton", camera1="Main Camera",
        skipButton=CANVAS + "/SkipButton", boost=CANVAS + "/Boost")])


def cut_scene():
    x, _, z = AIRFIELD
    return {
        "name": "CutScene",
        "comment": "Generated by tools/make-cutscene.py. The intro before a level: the run to "
                   "the helicopter, the flight up the valley, and over the chosen level's drop "
                   "point the jump, the parachute and the landing; the valley's places are the "
                   "level scene's templates.",
        "objects": sky() + [
            camera("Main Camera", [x, 40, z - 80], [20, 0, 0], depth=-1, listener_too=False),
            camera("StartCamera", add(RUN_START, [-7, 2.6, -9]), [8, 38, 0], fov=50,
                   listener_too=False),
            airfield(),
            *runner(),
            airfield_helicopter(),
            jump_helicopter(),
            drop_points(),
            valley(),
            clouds(),
            obj("Navigation", [comp("NavMesh", agentRadius=0.35, agentHeight=1.8,
                                    cellSize=0.5, cellHeight=0.2, maxAgents=4)]),
            director(),
            canvas(),
        ],
    }


def main():
    out = output_folder(__doc__, os.path.join("assets", "scenes"))
    write_json(os.path.join(out, "CutScene.json"), cut_scene())


main()
