#!/usr/bin/env python3
"""Writes assets/scenes/Level.json: the level scene (build index 3). It holds the catalogue, the
level's controller and referee, the player with eight weapon slots and grenades, the HUD with the
touch controls and the level panels, and the ten levels of the campaign, each in its own place in
the valley with its start point and the terrorists its objective counts.
Run it again after changing the layout; the output is committed."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from scenekit import (CHARACTER_LAYER, ENEMY_MARKER, box, click_button, comp, grenade_projectile,
                      hold_button, image, indicators, joystick, listener, look_pad, obj, panel,
                      player, rect, reticle_widgets, slider, sprite_button, stretch, text, weapon)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))

with open(os.path.join(ROOT, "assets", "scenes", "templates", "Catalogue.json")) as f:
    CATALOGUE = json.load(f)["object"]["components"][0]["fields"]["Missions"][0]["Levels"]

CONTROLLER = "GameplayController"
PLAYER = "FPS Player"
CAMERA = PLAYER + "/FPS Camera"
RIG = CAMERA + "/FPS Weapons"
LOOK = CAMERA + ":SmoothMouseLook"
TOUCH = "Canvas/Touch"
LEVELS = "Levels"
PROTOS = "Prototypes"
EYE_HEIGHT = 1.6
# Levels sit on a 5 x 2 grid this far apart: beyond the fog and the camera's far plane of one
# another, and only the played one is active anyway.
SPACING = 500.0


def centre_of(index):
    return [(index % 5 - 2) * SPACING, 0.0, (index // 5) * SPACING - SPACING / 2]


# --- one level's place -------------------------------------------------------------------------

class Place:
    """The content of one level, in coordinates local to its root. Every static box remembers
    its bounds so the generator can check that each terrorist is in sight of the start."""

    def __init__(self, index, title):
        self.index = index
        self.title = title
        self.name = f"Level{index:02d} {title}"
        self.path = LEVELS + "/" + self.name
        self.children = []
        self.blockers = []  # (min, max) of solid boxes
        self.terrorists = []
        self.start = None
        self.atmosphere = None

    # Static geometry: every collider is walkable, so whatever the player or a terrorist stands
    # on is floor for the navigation mesh; walls and sides still block.
    def solid(self, name, pos, size, color, mesh="box", yaw=0.0, blocks=True, **extra):
        more = {"rotation": [0, yaw, 0]} if yaw else {}
        o = box(name, [round(v, 3) for v in pos], [round(v, 3) for v in size], color=color,
                walkable=True, mesh=mesh, **more, **extra)
        self.children.append(o)
        if blocks:
            half = [s / 2 for s in size]
            if yaw:
                # A turned box is checked as the square that holds it.
                r = math.hypot(half[0], half[2])
                half = [r, half[1], r]
            self.blockers.append(([p - h for p, h in zip(pos, half)],
                                  [p + h for p, h in zip(pos, half)]))
        return o

    def ground(self, size, color, y=0.0):
        self.solid("Ground", [0, y - 0.5, 0], [size, 1, size], color, blocks=False)

    def perimeter(self, half, height, color, thickness=2.0):
        for name, pos, size in [
                ("North", [0, height / 2, half], [2 * half + thickness, height, thickness]),
                ("South", [0, height / 2, -half], [2 * half + thickness, height, thickness]),
                ("East", [half, height / 2, 0], [thickness, height, 2 * half]),
                ("West", [-half, height / 2, 0], [thickness, height, 2 * half])]:
            self.solid("Boundary" + name, pos, size, color)

    def building(self, name, x, z, w, d, h, wall, roof, base=0.0, pitched=False):
        """A closed block with a roof slab (flat, a little wider) or a roof pitched across its
        width (x)."""
        self.solid(name, [x, base + h / 2, z], [w, h, d], wall)
        if not pitched:
            self.solid(name + "Roof", [x, base + h + 0.15, z], [w + 0.6, 0.3, d + 0.6], roof,
                       blocks=False)
            return
        slope = 28.0
        run = w / 2 / math.cos(math.radians(slope)) + 0.3
        rise = math.tan(math.radians(slope)) * w / 4
        for side, sign in (("RoofL", -1), ("RoofR", 1)):
            # Each half rises towards the ridge: a turn about z lifts the end nearer the middle.
            self.children.append(box(f"{name}{side}", [round(x + sign * w / 4, 3),
                                                       round(base + h + rise, 3), z],
                                     [round(run, 3), 0.3, d + 0.6], color=roof, walkable=True,
                                     rotation=[0, 0, -sign * slope]))

    def crate(self, name, x, z, size=1.0, y=0.0, yaw=0.0):
        o = obj(name, [comp("BoxCollider", walkable=True, size=[1, 1, 1], center=[0, 0.5, 0]),
                       comp("MeshRenderer", mesh="crate.gltf", color="#b08a5a")],
                position=[x, y, z], rotation=[0, yaw, 0], scale=[size, size, size])
        self.children.append(o)
        self.blockers.append(([x - size * 0.7, y, z - size * 0.7],
                              [x + size * 0.7, y + size, z + size * 0.7]))

    def barrel(self, name, x, z, color="#2f5d8a", explosive=False, y=0.0):
        comps = [comp("CapsuleCollider", radius=0.35, height=1.0, center=[0, 0.5, 0]),
                 comp("MeshRenderer", mesh="barrel.gltf", color=color)]
        if explosive:
            comps.append(comp("ExplosiveObject", hitPoints=30, explosionDamage=200,
                              blastRadius=7, damageDelay=0.25, impulse=15, sound="explosion"))
        self.children.append(obj(name, comps, position=[x, y, z]))
        self.blockers.append(([x - 0.4, y, z - 0.4], [x + 0.4, y + 1.0, z + 0.4]))

    def cylinder(self, name, pos, diameter, height, color, lying=False):
        """An upright cylinder, or one lying along x, with a box collider around it."""
        rot = [0, 0, 90] if lying else [0, 0, 0]
        o = obj(name, [comp("BoxCollider", walkable=True, size=[1, 2, 1]),
                       comp("MeshRenderer", mesh="cylinder", color=color)],
                position=[round(v, 3) for v in pos], rotation=rot,
                scale=[diameter, height / 2, diameter])
        self.children.append(o)
        if lying:
            ext = [height / 2, diameter / 2, diameter / 2]
        else:
            ext = [diameter / 2, height / 2, diameter / 2]
        self.blockers.append(([p - e for p, e in zip(pos, ext)], [p + e for p, e in zip(pos, ext)]))

    def tree(self, name, x, z, height=6.0, crown="#4f7a3a"):
        self.solid(name + "Trunk", [x, height * 0.3, z], [0.35, height * 0.6, 0.35], "#6b4f35",
                   blocks=False)
        self.children.append(obj(name + "Crown", [comp("MeshRenderer", mesh="sphere",
                                                       color=crown)],
                                 position=[x, height * 0.72, z],
                                 scale=[height * 0.55, height * 0.5, height * 0.55]))

    def decor(self, name, pos, scale, color, mesh="box", rotation=(0, 0, 0), emissive=0.0):
        """Looks only: nothing stands on it or stops a bullet."""
        fields = dict(mesh=mesh, color=color)
        if emissive:
            fields["emissive"] = emissive
        self.children.append(obj(name, [comp("MeshRenderer", **fields)],
                                 position=[round(v, 3) for v in pos], scale=scale,
                                 rotation=list(rotation)))

    def start_at(self, x, y, z, facing):
        """The start pose, turned to face the point `facing` (x, z)."""
        yaw = math.degrees(math.atan2(facing[0] - x, facing[1] - z))
        self.start = ([x, y, z], round(yaw, 2))

    def terrorist(self, x, z, y=0.0, shirt="#4d5a3a"):
        self.terrorists.append(([x, y, z], shirt))

    def air(self, ambient, fog, fog_start, fog_end):
        self.atmosphere = comp("RenderSettings", ambientColor=ambient, fogEnabled=True,
                               fogColor=fog, fogStart=fog_start, fogEnd=fog_end)

    # --- checks --------------------------------------------------------------------------

    def in_sight(self, target):
        eye = [self.start[0][0], self.start[0][1] + EYE_HEIGHT, self.start[0][2]]
        chest = [target[0], target[1] + 1.2, target[2]]
        return not any(segment_hits_box(eye, chest, lo, hi) for lo, hi in self.blockers)

    def check(self, target_count):
        if self.start is None:
            sys.exit(f"{self.name}: no start pose")
        if len(self.terrorists) != target_count:
            sys.exit(f"{self.name}: {len(self.terrorists)} terrorists for a target of "
                     f"{target_count}")
        for i, (pos, _) in enumerate(self.terrorists):
            if not self.in_sight(pos):
                sys.exit(f"{self.name}: terrorist {i} at {pos} cannot be seen from the start")


def segment_hits_box(a, b, lo, hi):
    """Whether the segment a-b passes through the box (slab test), ends excluded a little so a
    target standing against a wall or on a roof still counts as seen."""
    t0, t1 = 0.02, 0.98
    for k in range(3):
        d = b[k] - a[k]
        if abs(d) < 1e-9:
            if a[k] < lo[k] or a[k] > hi[k]:
                return False
            continue
        u, v = (lo[k] - a[k]) / d, (hi[k] - a[k]) / d
        if u > v:
            u, v = v, u
        t0, t1 = max(t0, u), min(t1, v)
        if t0 > t1:
            return False
    return True


# --- the ten places ----------------------------------------------------------------------------

def quarry():
    p = Place(0, "Quarry")
    p.air("#7a7468", "#e3d2b0", 50, 230)
    p.ground(130, "#b9a27a")
    p.perimeter(58, 14, "#8c8378", thickness=6)
    # Terraced faces cut into the north and east walls.
    for i, (x, z, w, d, h) in enumerate([(-30, 48, 50, 10, 7), (25, 50, 60, 8, 4),
                                         (48, 10, 10, 60, 5), (-50, -20, 8, 40, 3)]):
        p.solid(f"Terrace{i}", [x, h / 2, z], [w, h, d], "#9d9284")
    for i, (x, z, s, yaw, c) in enumerate([(-14, 2, 5, 20, "#9a948a"), (14, -4, 6, -15, "#857f74"),
                                           (-4, 24, 7, 35, "#a39b8e"), (20, 22, 4, 10, "#7d776d"),
                                           (-24, -18, 4, -30, "#8f897e"), (26, -24, 3, 45, "#9a948a")]):
        p.solid(f"RockPile{i}", [x, s * 0.35, z], [s, s * 0.7, s * 0.8], c, yaw=yaw)
        p.decor(f"Gravel{i}", [x + s * 0.5, 0, z - s * 0.4], [s * 0.9, s * 0.35, s * 0.9],
                "#c2b08c", mesh="sphere")
    # The excavator and the conveyor that fed the crusher.
    p.solid("ExcavatorBody", [30, 1.6, 6], [4, 2.2, 3], "#d9a21b")
    p.solid("ExcavatorCab", [29, 3.4, 6], [2, 1.6, 2.4], "#c48f12")
    p.solid("ExcavatorTracks", [30, 0.45, 6], [5, 0.9, 3.6], "#3a3a38")
    p.decor("ExcavatorArm", [33.5, 3.5, 6], [4.5, 0.5, 0.5], "#d9a21b", rotation=(0, 0, -35))
    p.solid("Conveyor", [-30, 3, 20], [22, 0.6, 1.6], "#6a6a66", yaw=-25)
    p.solid("Crusher", [-40, 3, 26], [6, 6, 6], "#7b6d5d")
    p.solid("Hut", [-30, 1.5, -38], [6, 3, 4], "#8a8f7a")
    p.solid("HutRoof", [-30, 3.15, -38], [6.6, 0.3, 4.6], "#5a5040", blocks=False)
    for i, (x, z) in enumerate([(-8, -30), (-6.8, -30.6), (6, -28)]):
        p.barrel(f"Drum{i}", x, z, color="#6a7d3a")
    p.crate("Crate0", 8, -30, 1.2)
    p.start_at(0, 0, -44, (0, 0))
    p.terrorist(0, -22)       # straight ahead of the start, out in the open
    p.terrorist(-11, 6)
    p.terrorist(12, 16)
    return p


def farm():
    p = Place(1, "Hollis Farm")
    p.air("#6e7a6a", "#d8e2cf", 60, 240)
    p.ground(140, "#6f9a45")
    p.perimeter(62, 1.3, "#7a5a3a", thickness=0.3)
    p.solid("Yard", [0, 0.02, 4], [40, 0.04, 34], "#a08a62", blocks=False)
    p.building("Farmhouse", -16, 14, 12, 9, 5.5, "#e8e0d0", "#8a3a2a", pitched=True)
    p.solid("Porch", [-16, 0.2, 8.5], [8, 0.4, 2.4], "#9a7a55", blocks=False)
    p.building("Barn", 18, 18, 12, 16, 7, "#a33b2b", "#5a3a30", pitched=True)
    p.decor("BarnDoor", [18, 2.2, 9.95], [5, 4.2, 0.1], "#ece4d4")
    p.cylinder("Silo", [28, 6, 30], 5, 12, "#a9aeb0")
    p.decor("SiloCap", [28, 12.2, 30], [5.2, 1.4, 5.2], "#8a9094", mesh="sphere")
    for i, x in enumerate(range(-40, 41, 8)):
        p.decor(f"FenceRail{i}", [x, 0.8, -20], [8, 0.12, 0.12], "#7a5a3a")
        p.solid(f"FencePost{i}", [x - 4, 0.55, -20], [0.18, 1.1, 0.18], "#6a4a2a", blocks=False)
    for i, (x, z) in enumerate([(6, -6), (8, -4.5), (-4, 30), (-2.4, 31.2), (30, -8)]):
        p.cylinder(f"HayBale{i}", [x, 0.7, z], 1.4, 1.4, "#d8c065", lying=True)
    p.solid("TractorBody", [4, 1.2, -10], [2, 1.4, 3.4], "#3f7f3a")
    p.solid("TractorCab", [4, 2.5, -9.2], [1.8, 1.4, 1.6], "#356b31")
    for i, (x, z) in enumerate([(-45, 30), (-38, 40), (40, 42), (-50, -40), (45, -35), (-30, -50)]):
        p.tree(f"Tree{i}", x, z, 7 + (i % 3))
    p.start_at(2, 0, -48, (2, 0))
    p.terrorist(-11, 6)
    p.terrorist(11, 8)
    p.terrorist(2, 10, shirt="#5a4a3a")
    p.terrorist(-3, 22)
    return p


def water_tower():
    p = Place(2, "Water Tower")
    p.air("#7a7660", "#e6d9b8", 70, 260)
    p.ground(200, "#9aa260")
    p.perimeter(95, 6, "#8a7e62", thickness=4)
    # The tower: four legs, the tank and the walkway round its top, where the rifle waits.
    top = 14.0
    for i, (x, z) in enumerate([(-2.2, -2.2), (2.2, -2.2), (-2.2, 2.2), (2.2, 2.2)]):
        p.solid(f"TowerLeg{i}", [x, 4, z - 60], [0.4, 8, 0.4], "#5a5550", blocks=False)
    p.cylinder("TowerTank", [0, 11, -62], 6, 6, "#8fa3ad")
    p.solid("Walkway", [0, top - 0.2, -59], [7, 0.4, 4], "#6a6560")
    p.solid("RailFront", [0, top + 0.5, -57.1], [7, 1.0, 0.1], "#4a4540", blocks=False)
    p.solid("RailLeft", [-3.45, top + 0.5, -59], [0.1, 1.0, 4], "#4a4540")
    p.solid("RailRight", [3.45, top + 0.5, -59], [0.1, 1.0, 4], "#4a4540")
    p.decor("TankRoof", [0, 14.6, -62], [6.4, 1.2, 6.4], "#7a8d96", mesh="sphere")
    # The ridge road across the valley and its lookouts.
    p.solid("Ridge", [0, 2, 40], [160, 4, 16], "#8a7a5a")
    p.solid("RidgeRoad", [0, 4.05, 40], [160, 0.1, 6], "#5c5850", blocks=False)
    p.solid("RidgeBack", [0, 5, 52], [160, 10, 8], "#7d6d52")
    for i, x in enumerate([-50, -20, 25, 55]):
        p.solid(f"RoadBlock{i}", [x + 4, 4.6, 37], [2.6, 1.0, 0.8], "#c9c2b0")
    p.solid("Shack", [-8, 5.5, 45], [5, 3, 4], "#8a6a4a")
    p.solid("Truck", [12, 5.3, 41], [2.4, 2.4, 5], "#4a5a3a")
    for i, (x, z) in enumerate([(-40, -20), (-25, 0), (30, -10), (50, 10), (-60, 15), (60, -40)]):
        p.tree(f"Tree{i}", x, z, 6 + (i % 4))
    for i, (x, z, s) in enumerate([(-15, -10, 3), (18, 5, 2.5), (40, -30, 4)]):
        p.solid(f"Boulder{i}", [x, s * 0.3, z], [s, s * 0.6, s], "#8f8a7e", yaw=25 * i)
    p.start_at(0, top, -58, (0, 40))
    for x, z in [(-36, 40), (-12, 41), (8, 39), (38, 40)]:
        p.terrorist(x, z, y=4.1, shirt="#5a4a3a")
    return p


def fuel_depot():
    p = Place(3, "Fuel Depot")
    p.air("#6f6a66", "#d9cdb8", 50, 220)
    p.ground(140, "#b8a57e")
    p.solid("Forecourt", [0, 0.03, 0], [70, 0.06, 60], "#5a5a5e", blocks=False)
    p.perimeter(60, 2.5, "#9c9c96", thickness=0.4)
    p.building("Shop", -20, 22, 16, 10, 4.5, "#e8e6e0", "#c0392b")
    p.decor("ShopStripe", [-20, 3.4, 16.9], [16, 0.7, 0.1], "#c0392b")
    for i, (x, z) in enumerate([(-6, 0), (6, 0), (-6, 8), (6, 8)]):
        p.solid(f"CanopyPillar{i}", [x, 2.6, z], [0.5, 5.2, 0.5], "#d0d0d0", blocks=False)
    p.solid("Canopy", [0, 5.45, 4], [18, 0.5, 14], "#f0f0f0", blocks=False)
    p.decor("CanopyBand", [0, 5.45, -3.05], [18.02, 0.6, 0.1], "#c0392b")
    for i, x in enumerate([-3, 3]):
        for j, z in enumerate([1, 7]):
            p.solid(f"Pump{i}{j}", [x, 0.9, z], [0.9, 1.8, 0.6], "#c0392b")
    for i, (x, z) in enumerate([(22, -6), (26, 14)]):
        p.solid(f"TankerCab{i}", [x + 5.5, 1.5, z], [2.5, 3, 2.5], "#2e5e8a")
        p.solid(f"TankerChassis{i}", [x + 1, 0.5, z], [11, 0.6, 2.2], "#3a3a3a", blocks=False)
        p.cylinder(f"TankerTank{i}", [x, 2.1, z], 2.6, 8, "#dcdcdc", lying=True)
    for i, (x, z) in enumerate([(-30, -20), (-22, -26)]):
        p.cylinder(f"StorageTank{i}", [x, 4, z], 8, 8, "#e0ddd2")
    for i, (x, z) in enumerate([(14, -14), (14.8, -13.3), (-12, -8), (30, 26)]):
        p.barrel(f"FuelDrum{i}", x, z, color="#b03a2a", explosive=True)
    p.crate("Crate0", -10, 14, 1.2)
    p.crate("Crate1", -8.6, 14.3, 1.0, yaw=20)
    p.start_at(0, 0, -46, (0, 5))
    p.terrorist(-4, 4)
    p.terrorist(8, -2)
    p.terrorist(-20, 15)
    p.terrorist(19, 3, shirt="#3a4d6b")
    p.terrorist(-12, -14)
    p.terrorist(-1, 17)
    return p


def market():
    p = Place(4, "Market Square")
    p.air("#76706a", "#e0d4c0", 45, 200)
    p.ground(140, "#a89a86")
    p.solid("Square", [0, 0.03, 0], [44, 0.06, 44], "#bfb29c", blocks=False)
    facades = ["#d9b38c", "#c97b5a", "#e0d6a8", "#8fa8b8", "#b8c9a0", "#d8a0a0"]
    roofs = ["#7a3a2a", "#5a4a3a", "#8a4a30"]
    n = 0
    for side, (dx, dz) in enumerate([(0, 1), (0, -1), (1, 0), (-1, 0)]):
        for k, off in enumerate([-18, -6, 6, 18]):
            if side == 1 and off in (-6, 6):
                continue  # the street the player comes in by
            x = dx * 30 + (off if dz else 0)
            z = dz * 30 + (off if dx else 0)
            h = 6 + (n % 3) * 1.5
            w, d = (11, 9) if dz else (9, 11)
            p.building(f"House{n}", x, z, w, d, h, facades[n % len(facades)],
                       roofs[n % len(roofs)], pitched=True)
            n += 1
    p.perimeter(64, 8, "#8a7e70", thickness=4)
    p.cylinder("Fountain", [0, 0.5, 0], 6, 1, "#cfc8b8")
    p.cylinder("FountainPillar", [0, 1.6, 0], 0.8, 2.2, "#cfc8b8")
    p.decor("FountainWater", [0, 1.02, 0], [5.4, 0.05, 5.4], "#5a8fb0", mesh="cylinder")
    for i, (x, z, c) in enumerate([(-12, 8, "#c0392b"), (-12, -6, "#2e86c1"), (12, 8, "#f1c40f"),
                                   (12, -6, "#27ae60"), (0, 14, "#8e44ad")]):
        p.solid(f"Stall{i}", [x, 0.5, z], [3, 1, 2], "#8a6a48")
        p.solid(f"StallAwning{i}", [x, 2.4, z], [3.4, 0.15, 2.6], c, blocks=False)
        for j, sx in enumerate([-1.5, 1.5]):
            p.solid(f"StallPole{i}{j}", [x + sx, 1.2, z - 1.2], [0.1, 2.4, 0.1], "#6a4a2a",
                    blocks=False)
    p.crate("Crate0", -15, 12, 1.0)
    p.crate("Crate1", 16, -10, 1.2, yaw=15)
    p.solid("Cart", [6, 0.7, -12], [2, 1, 3], "#7a5a3a")
    p.start_at(0, 0, -50, (0, 0))
    for x, z, s in [(-8, 2, "#4d5a3a"), (8, 3, "#6b4a3a"), (-16, 14, "#3a4d6b"), (16, 16, "#4d5a3a"),
                    (4, 20, "#6b4a3a"), (-5, -14, "#3a4d6b"), (20, -2, "#4d5a3a")]:
        p.terrorist(x, z, shirt=s)
    return p


def church_tower():
    p = Place(5, "Church Tower")
    p.air("#6e6a72", "#d8cfd8", 70, 260)
    p.ground(200, "#8a9a6a")
    p.perimeter(95, 6, "#7a7468", thickness=4)
    p.solid("Street", [0, 0.03, 10], [12, 0.06, 150], "#7a7670", blocks=False)
    # The church: the nave and the tower, with the belfry floor and its parapet.
    belfry = 18.0
    p.building("Nave", 0, -68, 10, 20, 9, "#d8d0c0", "#5a5a60", pitched=True)
    p.solid("Tower", [0, belfry / 2, -56], [5, belfry, 5], "#cfc6b4")
    p.solid("BelfryParapetN", [0, belfry + 0.5, -53.6], [5, 1.0, 0.2], "#bfb6a4", blocks=False)
    p.solid("BelfryParapetW", [-2.4, belfry + 0.5, -56], [0.2, 1.0, 5], "#bfb6a4")
    p.solid("BelfryParapetE", [2.4, belfry + 0.5, -56], [0.2, 1.0, 5], "#bfb6a4")
    for i, (x, z) in enumerate([(-2.3, -58.3), (2.3, -58.3)]):
        p.solid(f"BelfryPost{i}", [x, belfry + 2, z], [0.4, 4, 0.4], "#bfb6a4", blocks=False)
    p.solid("BelfryRoof", [0, belfry + 4.2, -56], [5.6, 0.4, 5.6], "#5a5a60", blocks=False)
    p.decor("Spire", [0, belfry + 6.5, -56], [2.5, 4.2, 2.5], "#4a4a52", mesh="capsule")
    # The convoy road between flat-roofed houses, with the shooters on their roofs.
    houses = [(-16, 0, 10, 10, 7), (16, 5, 10, 12, 8), (-18, 22, 12, 10, 6),
              (18, 28, 10, 10, 9), (-14, 45, 10, 12, 7), (15, 50, 12, 10, 6),
              (-30, 10, 8, 8, 5), (32, 15, 8, 8, 5)]
    colours = ["#d9c8a8", "#c4a484", "#e0d8c0", "#b8a890"]
    for i, (x, z, w, d, h) in enumerate(houses):
        p.building(f"House{i}", x, z, w, d, h, colours[i % 4], "#8a8070")
        p.solid(f"House{i}Parapet", [x, h + 0.6, z - d / 2 + 0.1], [w, 0.6, 0.2], "#a89a80",
                blocks=False)
    for i in range(3):
        p.solid(f"ConvoyTruck{i}", [1.5, 1.4, 5 + 9 * i], [2.4, 2.8, 6], "#4a5a3a")
    p.start_at(0, belfry, -55, (0, 30))
    for (x, z, w, d, h) in [houses[0], houses[1], houses[2], houses[3], houses[5]]:
        p.terrorist(x, z - d / 2 + 1.2, y=h + 0.3, shirt="#5a4a3a")
    return p


def radio_station():
    p = Place(6, "Radio Station")
    p.air("#6a7068", "#d2dcd0", 50, 220)
    p.ground(150, "#7f9460")
    p.perimeter(64, 3, "#8a8f88", thickness=0.4)
    p.solid("Compound", [0, 0.03, 8], [60, 0.06, 50], "#9a9890", blocks=False)
    p.building("Station", 0, 22, 18, 10, 7, "#b7b2a6", "#6a6a66")
    p.building("Annex", -20, 16, 8, 8, 4, "#a8a398", "#5a5a56")
    p.solid("Mast", [16, 20, 26], [0.7, 40, 0.7], "#c0392b", blocks=False)
    for i in range(5):
        p.decor(f"MastBand{i}", [16, 4 + i * 8, 26], [0.75, 1.2, 0.75], "#f0f0f0")
    p.decor("MastLight", [16, 40.4, 26], [0.8, 0.8, 0.8], "#ff3020", mesh="sphere", emissive=1)
    for i, (x, z, yaw) in enumerate([(-10, 30, 20), (8, 32, -30)]):
        p.decor(f"Dish{i}", [x, 9, z], [3, 0.3, 3], "#e8e8e8", mesh="cylinder",
                rotation=(-45, yaw, 0))
        p.solid(f"DishPost{i}", [x, 8, z], [0.3, 2, 0.3], "#8a8a8a", blocks=False)
    p.solid("Generator", [22, 1, 6], [4, 2, 2.5], "#5a6a4a")
    p.solid("GateHouse", [-5.5, 1.5, -16], [3, 3, 3], "#a8a398")
    p.solid("GateBar", [0, 1, -16], [8, 0.2, 0.2], "#f0c020", blocks=False)
    for i, (x, z, w) in enumerate([(-14, -4, 6), (12, -6, 5), (-4, 6, 4), (20, 14, 4),
                                   (-22, 4, 5)]):
        p.solid(f"Sandbags{i}", [x, 0.5, z], [w, 1.0, 1.2], "#b5a27a")
    p.crate("Crate0", 6, 12, 1.2)
    p.crate("Crate1", 7.3, 12.2, 1.0, yaw=30)
    for i, (x, z) in enumerate([(-40, -30), (40, -35), (-45, 40), (45, 45)]):
        p.tree(f"Tree{i}", x, z, 8, crown="#3f6a34")
    p.start_at(0, 0, -44, (0, 10))
    for x, z in [(-14, -1), (12, -3), (-4, 9), (20, 17), (-22, 7), (0, 17), (-28, 12), (26, 4)]:
        p.terrorist(x, z, shirt="#3a4d6b")
    return p


def warehouse_yard():
    p = Place(7, "Warehouse Yard")
    p.air("#6c6c70", "#cfd0d4", 45, 210)
    p.ground(150, "#8a8a85")
    p.perimeter(64, 4, "#6e6e6a", thickness=0.4)
    p.building("WarehouseA", -26, 26, 20, 16, 9, "#6d7b8a", "#4a5560")
    p.building("WarehouseB", 26, 28, 18, 14, 8, "#8a6d5a", "#5a4a40")
    p.building("Office", 30, -30, 10, 8, 5, "#c8c4b8", "#6a6a66")
    colours = ["#b03a2a", "#2e5e8a", "#3f7f3a", "#d07a20", "#7a7a7a"]
    containers = [(-14, 2, 0, 0), (-14, 2, 2.6, 0), (14, 0, 0, 90), (4, 12, 0, 0), (-24, -8, 0, 90),
                  (20, 12, 0, 0), (20, 12, 2.6, 0), (-26, -26, 0, 0)]
    for i, (x, z, y, yaw) in enumerate(containers):
        p.solid(f"Container{i}", [x, y + 1.3, z], [6, 2.6, 2.4], colours[i % len(colours)], yaw=yaw)
    for i, (x, z) in enumerate([(-6, 6), (-5, 7.3), (8, -6), (9.2, -6.4), (-2, 20), (12, 22)]):
        p.crate(f"Crate{i}", x, z, 1.1, yaw=17 * i)
    p.crate("CrateTop", -5.5, 6.6, 0.9, y=1.1)
    p.solid("Forklift", [2, 1, -6], [1.4, 2, 2.4], "#e0b020")
    p.solid("ForkliftMast", [2, 1.6, -4.6], [1.2, 3.2, 0.2], "#3a3a3a", blocks=False)
    for i, (x, z) in enumerate([(-34, -20), (-33.2, -20.6), (34, 8)]):
        p.barrel(f"Drum{i}", x, z, color="#2f5d8a")
    p.start_at(0, 0, -46, (0, 0))
    for x, z in [(-10, 5), (10, 2), (0, 9), (-20, -4), (22, 4), (-3, -10), (8, 18), (-8, 16),
                 (24, -12)]:
        p.terrorist(x, z, shirt="#6b4a3a")
    return p


def cliff_road():
    p = Place(8, "Cliff Road")
    p.air("#6a6e74", "#cfd8e0", 80, 280)
    p.ground(220, "#7a8a5c")
    p.perimeter(105, 8, "#6f685e", thickness=6)
    cliff = 20.0
    p.solid("Cliff", [0, cliff / 2, -70], [120, cliff, 40], "#857a6a")
    p.solid("CliffRoad", [0, cliff + 0.05, -54], [120, 0.1, 7], "#5c5850", blocks=False)
    p.solid("GuardRail", [0, cliff + 0.45, -50.2], [120, 0.5, 0.15], "#c8c8c8", blocks=False)
    p.solid("CliffBack", [0, cliff + 6, -84], [120, 12, 12], "#7a6f60")
    p.decor("River", [0, 0.02, -20], [220, 0.04, 14], "#4a7a9a")
    # The dam gate down in the valley and its guards.
    p.solid("DamWall", [0, 9, 60], [150, 18, 10], "#a8a8a0")
    p.solid("GateHouse", [0, 3, 44], [14, 6, 8], "#8f8a80")
    p.solid("GateHouseRoof", [0, 6.2, 44], [15, 0.4, 9], "#5a5a56", blocks=False)
    for i, x in enumerate([-22, 22]):
        p.solid(f"GuardPost{i}", [x, 2, 36], [3, 4, 3], "#7a7a70")
    for i, (x, z, w) in enumerate([(-10, 30, 5), (10, 30, 5), (0, 24, 6)]):
        p.solid(f"Barrier{i}", [x, 0.5, z], [w, 1, 0.8], "#d0c8b0")
    p.solid("Jeep", [-30, 1, 28], [2, 1.8, 4], "#4a5a3a")
    for i, (x, z) in enumerate([(-60, 10), (-45, 0), (50, 5), (65, 20), (-70, 30), (35, -5)]):
        p.tree(f"Tree{i}", x, z, 8, crown="#3f6a34")
    p.start_at(0, cliff, -52, (0, 36))
    for x, z in [(-14, 33), (14, 33), (-4, 27), (6, 27), (-22, 32), (22, 32)]:
        p.terrorist(x, z, shirt="#3a4d6b")
    return p


def dam():
    p = Place(9, "Dam")
    p.air("#686c70", "#d0d6dc", 50, 230)
    p.ground(160, "#7a7f70")
    p.perimeter(72, 6, "#8a8a84", thickness=4)
    p.solid("DamWall", [0, 15, 60], [150, 30, 14], "#b0b0a8")
    p.decor("Reservoir", [0, 29.5, 90], [150, 1, 50], "#3f6f90")
    for i, x in enumerate([-45, -15, 15, 45]):
        p.decor(f"Spillway{i}", [x, 14, 52.9], [6, 28, 0.2], "#8fb0c8")
    p.building("ControlRoomA", -28, 28, 14, 10, 6, "#c8c4b8", "#5a5a56")
    p.building("ControlRoomB", 26, 30, 12, 10, 7, "#bdb8aa", "#5a5a56")
    p.building("Turbines", 0, 40, 24, 10, 5, "#9a9a92", "#4a4a46")
    for i, z in enumerate([10, 16]):
        p.cylinder(f"Pipe{i}", [-40, 1.2, z], 2.2, 20, "#7a8088", lying=True)
    for i, (x, z) in enumerate([(34, -22), (38, -22)]):
        p.solid(f"Transformer{i}", [x, 1.25, z], [2.5, 2.5, 2.5], "#6a7a6a")
    for i, (x, z, w) in enumerate([(-14, -4, 6), (10, 2, 5), (-4, 12, 4), (24, 14, 5),
                                   (-26, 6, 5), (2, -14, 4)]):
        p.solid(f"Sandbags{i}", [x, 0.5, z], [w, 1.0, 1.2], "#b5a27a")
    p.crate("Crate0", -8, 20, 1.2)
    p.crate("Crate1", 8, 20, 1.2, yaw=25)
    p.start_at(0, 0, -50, (0, 10))
    for x, z in [(-14, -1), (10, 5), (-4, 15), (24, 17), (-26, 9), (2, -11), (-28, 20),
                 (26, 22), (0, 25), (-16, 22), (16, 22), (-36, 2)]:
        p.terrorist(x, z, shirt="#4d5a3a")
    return p


PLACES = [quarry, farm, water_tower, fuel_depot, market, church_tower, radio_station,
          warehouse_yard, cliff_road, dam]


def sniper_bullets(target):
    # Two rounds a target: a miss or two is forgiven, a spray is not.
    return 2 * target


def level_root(place, level):
    place.check(level["target"])
    start_pos, start_yaw = place.start
    children = list(place.children)
    children.insert(0, obj("Atmosphere", [place.atmosphere]))
    children.append(obj("PlayerStartPose", position=start_pos, rotation=[0, start_yaw, 0]))
    guards = []
    for i, (pos, shirt) in enumerate(place.terrorists):
        dx, dz = start_pos[0] - pos[0], start_pos[2] - pos[2]
        yaw = round(math.degrees(math.atan2(dx, dz)), 1)
        guards.append(obj(f"Terrorist{i}", [
            comp("CapsuleCollider", radius=0.4, height=1.8, center=[0, 0.9, 0]),
            comp("TerroristStandIn", health=100),
            comp("CharacterModel", bodyColor=shirt, pose="idle"),
            comp("RangeMarker", style=0, heightOffset=2.2)],
            tag="Body", layer=CHARACTER_LAYER, position=[round(v, 2) for v in pos],
            rotation=[0, yaw, 0]))
    children.append(obj("Terrorists", children=guards))
    return obj(place.name, children=children, position=centre_of(place.index))


# --- the player --------------------------------------------------------------------------------

# Slot order is the store's and the loadout's: 0 pistol (owned), 1 revolver, 2 carbine,
# 3 shotgun, 4 MP5, 5 AK47, 6 M4, 7 sniper rifle. Damage is against 100 hit points; a body shot
# takes three pistol rounds, two revolver rounds, one rifle round.
GUNS = [
    ("Pistol", "gun_pistol.png", (0.045, 0.07, 0.2, "#30343a"),
     dict(magazine=12, magazineSize=12, reserve=48, reserveMax=96, damage=34, fireRate=0.2,
          automatic=False, spread=1.4, aimSpread=0.25, recoil=1.2, reloadTime=1.3,
          zoomFieldOfView=52, range=120, fireSound="gunshot_pistol", droppable=False)),
    ("Revolver", "gun_revolver.png", (0.05, 0.08, 0.26, "#4a4a50"),
     dict(magazine=6, magazineSize=6, reserve=24, reserveMax=48, damage=55, fireRate=0.45,
          automatic=False, spread=1.6, aimSpread=0.2, recoil=3.0, reloadTime=2.0,
          zoomFieldOfView=48, range=140, fireSound="gunshot_pistol")),
    ("Carbine", "gun_carbine.png", (0.05, 0.08, 0.5, "#4a4030"),
     dict(magazine=20, magazineSize=20, reserve=80, reserveMax=160, damage=30, fireRate=0.16,
          automatic=False, spread=1.2, aimSpread=0.15, recoil=1.4, reloadTime=1.8,
          zoomFieldOfView=40, range=250, fireSound="gunshot_rifle")),
    ("Shotgun", "gun_shotgun.png", (0.055, 0.08, 0.6, "#5a4030"),
     dict(magazine=8, magazineSize=8, reserve=32, reserveMax=48, damage=16, pellets=9,
          fireRate=0.8, automatic=False, spread=6.0, aimSpread=4.0, recoil=4.0,
          reloadTime=2.6, range=45, zoomFieldOfView=55, fireSound="gunshot_shotgun")),
    ("MP5", "gun_mp5.png", (0.05, 0.085, 0.38, "#2c2e30"),
     dict(magazine=30, magazineSize=30, reserve=120, reserveMax=240, damage=18, fireRate=0.075,
          spread=2.2, aimSpread=0.6, recoil=0.6, reloadTime=1.7, zoomFieldOfView=48,
          range=120, fireSound="gunshot_rifle")),
    ("AK47", "gun_ak47.png", (0.055, 0.09, 0.6, "#6a4a2a"),
     dict(magazine=30, magazineSize=30, reserve=120, reserveMax=210, damage=28, fireRate=0.1,
          spread=2.4, aimSpread=0.45, recoil=1.3, reloadTime=2.1, zoomFieldOfView=42,
          range=250, fireSound="gunshot_rifle")),
    ("M4", "gun_m4.png", (0.05, 0.085, 0.55, "#3a3d3a"),
     dict(magazine=30, magazineSize=30, reserve=150, reserveMax=240, damage=25, fireRate=0.085,
          spread=1.8, aimSpread=0.3, recoil=0.9, reloadTime=1.9, zoomFieldOfView=38,
          range=300, fireSound="gunshot_rifle")),
    ("SniperRifle", "gun_sniper.png", (0.05, 0.07, 0.8, "#2a3a2a"),
     dict(magazine=5, magazineSize=5, reserve=15, reserveMax=30, damage=120, fireRate=1.2,
          automatic=False, spread=4.0, aimSpread=0.0, recoil=4.5, reloadTime=2.6,
          zoomFieldOfView=12, scope=True, range=500, fireSound="gunshot_sniper")),
]


def build_player(start):
    weapons = []
    for slot, (name, _icon, look, values) in enumerate(GUNS):
        fields = dict(values)
        fields.setdefault("reloadSound", "reload")
        fields.setdefault("emptySound", "empty_click")
        gun = weapon(RIG + "/" + name, slot, slot == 0, look, active=slot == 0, **fields)
        # Held with its back a hand's width before the eye, however long the gun.
        gun["position"] = [0.19, -0.19, round(0.34 + look[2] / 2, 3)]
        weapons.append(gun)
    # Grenades come from the store; the loadout arms them.
    grenade = weapon(RIG + "/Grenades", 9, False, (0.09, 0.09, 0.09, "#404a30"), kind="Thrown",
                     magazine=0, magazineSize=0, reserve=0, reserveMax=5,
                     countsTowardTotal=False, droppable=False, projectile=PROTOS + "/Grenade",
                     throwSpeed=16)
    control = comp("InputControl", Joystick=TOUCH + "/Joystick:TouchJoystick",
                   ItemPickUpObj=TOUCH + "/PickUp", ItemInfoTxt="Canvas/ItemInfo:Text")
    desktop = comp("DesktopInput", input=PLAYER + ":InputControl", look=LOOK,
                   lookPad=TOUCH + "/LookPad:TouchPad", controller=CONTROLLER + ":GameplayController")
    rig = player(start[0], start[1], control, weapons, grenade)
    # The keyboard goes just before InputControl, so a key reaches its step in the same frame.
    at = next(i for i, c in enumerate(rig["components"]) if c["type"] == "InputControl")
    rig["components"].insert(at, desktop)
    body = rig["components"][1]["fields"]
    # A death is the level's to answer (the failed panel): the framework's own restart, a
    # reload of the scene, must not come first.
    body.update(painSound="player_hurt", dieSound="scream_1", restartDelay=1.0e6)
    rig["children"][0]["components"][2]["fields"].update(OnUI=True, canAim=False,
                                                         sensitivity=3, sensitivityAmt=3)
    switcher = rig["children"][0]["children"][0]["components"][0]["fields"]
    switcher.update(maxOwned=9, switchTime=0.35)
    return rig


# --- the HUD, the touch controls and the panels ------------------------------------------------

GOLD = "#ffcc4d"
CARD = "#1c2530ee"


def touch_layout():
    R = PLAYER
    look_bridge = comp("DragHandeler", touchPad=TOUCH + "/LookPad:TouchPad", MouseLook=LOOK)
    grenade = hold_button("Grenade", rect([1, 0], [-200, 330], [96, 96], [1, 0]),
                          "button_grenade.png", R, "ThrowGrenades", size_mm=10)
    grenade["children"] = [text("Count", rect([1, 1], [6, 6], [44, 28], [1, 1]), "0", size=20,
                                color=GOLD, align="UpperRight")]
    return obj("Touch", [comp("Widget", **stretch()), comp("TouchLayout")], [
        look_pad("LookPad", rect([1, 0], [0, 0], [640, 720], [1, 0]), extra=[look_bridge]),
        joystick("Joystick", TOUCH, rect([0, 0], [60, 60], [300, 300], [0, 0])),
        hold_button("Fire", rect([1, 0], [-70, 150], [160, 160], [1, 0]), "button_fire.png", R,
                    "Fire_UI", size_mm=17),
        hold_button("Jump", rect([1, 0], [-250, 50], [110, 110], [1, 0]), "button_jump.png", R,
                    "Jump_UI"),
        # The sights toggle once per tap: a finger cannot hold aim, fire and look at once.
        hold_button("Zoom", rect([1, 0], [-270, 190], [100, 100], [1, 0]), "button_zoom.png", R,
                    "Zoom_UI", size_mm=11, on_release=None),
        grenade,
        hold_button("Switch", rect([1, 0], [-70, 350], [96, 96], [1, 0]), "button_switch.png", R,
                    "SwitchWeapon", size_mm=10),
        hold_button("PickUp", rect([0.5, 0], [0, 170], [120, 120], [0.5, 0]), "button_pickup.png",
                    R, "PickWeapon", size_mm=13, active=False),
    ])


def hud_top():
    return [
        # Health, top left.
        image("HealthFrame", rect([0, 1], [20, -20], [316, 30]), color="#00000090",
              children=[
                  image("HealthBar", rect([0, 0.5], [8, 0], [300, 16], [0, 0.5]), color="#e04838",
                        fillMethod="Horizontal", fill=1),
                  text("Label", rect([0, 0.5], [12, 0], [200, 24], [0, 0.5]), "HEALTH", size=16,
                       align="MiddleLeft")]),
        # Targets left and the kill money, under it.
        image("TargetFrame", rect([0, 1], [20, -58], [150, 44]), color="#00000090", children=[
            image("Icon", rect([0, 0.5], [8, 0], [30, 30], [0, 0.5]), "marker_enemy.png",
                  color="#ff5040"),
            text("TargetTxt", rect([0, 0.5], [46, 0], [96, 40], [0, 0.5]), "0", size=30,
                 align="MiddleLeft")]),
        image("MoneyFrame", rect([0, 1], [180, -58], [156, 44]), color="#00000090", children=[
            text("Sign", rect([0, 0.5], [10, 0], [26, 40], [0, 0.5]), "$", size=30, color=GOLD,
                 align="MiddleLeft"),
            text("KillMoney", rect([0, 0.5], [38, 0], [112, 40], [0, 0.5]), "0", size=30,
                 color=GOLD, align="MiddleLeft")]),
        # The weapon in hand and its rounds, top right beside the pause button.
        image("WeaponFrame", rect([1, 1], [-120, -20], [250, 96], [1, 1]), color="#00000070",
              children=[
                  image("GunImage", rect([0.5, 1], [0, -4], [200, 60], [0.5, 1]),
                        "gun_pistol.png"),
                  text("Ammo", rect([0.5, 0], [0, 2], [240, 32], [0.5, 0]), "12/48", size=26,
                       align="MiddleCenter")]),
        sprite_button("Pause", rect([1, 1], [-20, -20], [84, 84], [1, 1]), "button_pause.png",
                      CONTROLLER, "GamePause"),
    ]


def objective_panel():
    card = image("Card", rect([0.5, 0.5], [0, 0], [720, 380]), color=CARD, children=[
        text("Title", rect([0.5, 1], [0, -24], [660, 44], [0.5, 1]), "OBJECTIVE", size=34,
             color=GOLD, align="UpperCenter"),
        text("Objective", rect([0.5, 1], [0, -84], [640, 140], [0.5, 1]), "", size=26,
             align="UpperCenter"),
        text("RewardLabel", rect([0.5, 0], [-4, 110], [240, 36], [1, 0]), "REWARD  $",
             size=26, color=GOLD, align="MiddleRight"),
        text("Reward", rect([0.5, 0], [4, 110], [200, 36], [0, 0]), "", size=30, color=GOLD,
             align="MiddleLeft"),
        image("Start", rect([0.5, 0], [0, 24], [260, 64], [0.5, 0]), color="#2e8b57", raycast=True,
              extra=[comp("Button")],
              children=[text("Label", stretch(), "START", size=28, align="MiddleCenter")]),
        obj("Banner", [comp("Widget", **rect([0.5, 0], [0, -70], [640, 60], [0.5, 0]))]),
    ])
    p = "Canvas/LevelObjective"
    return panel("LevelObjective", [card], color="#00000080", extra=[
        comp("LevelObjective", _panel=p, _objectiveTxt=p + "/Card/Objective:Text",
             _rewardTxt=p + "/Card/Reward:Text", CloseBtn=p + "/Card/Start:Button",
             Banner_objective=p + "/Card/Banner")])


def pause_panel():
    p = "Canvas/LevelPause"
    card = image("Card", rect([0.5, 0.5], [0, 0], [620, 460]), color=CARD, children=[
        text("Title", rect([0.5, 1], [0, -24], [560, 50], [0.5, 1]), "PAUSED", size=40,
             color=GOLD, align="UpperCenter"),
        text("SensLabel", rect([0.5, 1], [-40, -104], [400, 36], [0.5, 1]), "AIM SENSITIVITY",
             size=24, align="MiddleCenter"),
        text("SensValue", rect([0.5, 1], [190, -104], [90, 36], [0.5, 1]), "3.0", size=26,
             color=GOLD, align="MiddleCenter"),
        slider(p + "/Card/SensSlider", rect([0.5, 1], [0, -160], [440, 20], [0.5, 1]), 0.5, 10,
               3, p, "updateSliderValue"),
        click_button("Resume", rect([0.5, 0], [0, 176], [300, 64], [0.5, 0]), "RESUME",
                     CONTROLLER, "GamePause", color="#2e8b57"),
        click_button("Replay", rect([0.5, 0], [-150, 96], [220, 56], [0.5, 0]), "RESTART",
                     CONTROLLER, "OnReplayPressed"),
        click_button("Home", rect([0.5, 0], [150, 96], [220, 56], [0.5, 0]), "MAIN MENU",
                     CONTROLLER, "OnHomePressed"),
        click_button("HowToPlay", rect([0.5, 0], [0, 26], [300, 52], [0.5, 0]), "HOW TO PLAY",
                     CONTROLLER, "ShowTutorial", color="#34495ee6", size=22),
    ])
    return panel("LevelPause", [card], color="#000000a0", extra=[
        comp("LevelPause", SenSlider=p + "/Card/SensSlider:Slider",
             senTxt=p + "/Card/SensValue:Text")])


def result_panel(name, title, colour, first, second, component):
    p = "Canvas/" + name
    card = image("Card", rect([0.5, 0.5], [0, 0], [620, 400]), color=CARD, children=[
        text("Title", rect([0.5, 1], [0, -28], [560, 60], [0.5, 1]), title, size=46,
             color=colour, align="UpperCenter"),
        text("RewardLabel", rect([0.5, 0.5], [-4, 20], [260, 50], [1, 0.5]), "REWARD  $",
             size=30, color=GOLD, align="MiddleRight"),
        text("CashReward", rect([0.5, 0.5], [4, 20], [200, 50], [0, 0.5]), "0", size=40,
             color=GOLD, align="MiddleLeft"),
        first, second,
    ])
    return panel(name, [card], color="#000000b0", extra=[
        comp(component, CashReward=p + "/Card/CashReward:Text", Button1=p + "/Card/" + first["name"],
             Button2=p + "/Card/" + second["name"])])


def complete_panel():
    cont = click_button("Continue", rect([0.5, 0], [0, 110], [300, 64], [0.5, 0]), "CONTINUE",
                        CONTROLLER, "OnContinueePressed", color="#2e8b57", active=False)
    others = obj("MoreButtons", [comp("Widget", **rect([0.5, 0], [0, 28], [560, 60], [0.5, 0]))], [
        click_button("Replay", rect([0, 0.5], [0, 0], [260, 56], [0, 0.5]), "REPLAY", CONTROLLER,
                     "OnReplayPressed"),
        click_button("Home", rect([1, 0.5], [0, 0], [260, 56], [1, 0.5]), "MAIN MENU", CONTROLLER,
                     "OnHomePressed")], active=False)
    return result_panel("LevelComplete", "MISSION COMPLETE", "#7ee081", cont, others,
                        "LevelComplete")


def failed_panel():
    retry = click_button("Retry", rect([0.5, 0], [0, 110], [300, 64], [0.5, 0]), "RETRY",
                         CONTROLLER, "OnReplayPressed", color="#b03a2a", active=False)
    home = click_button("Home", rect([0.5, 0], [0, 28], [300, 56], [0.5, 0]), "MAIN MENU",
                        CONTROLLER, "OnHomePressed", active=False)
    return result_panel("LevelFailed", "MISSION FAILED", "#ff6b5a", retry, home, "LevelFailed")


def tutorial_panel():
    p = "Canvas/Tutorial"
    lines = ("Left stick: move (push it all the way to run)\n"
             "Right half of the screen: drag to look\n"
             "Fire: hold to shoot.  Aim: tap to use the sights\n"
             "Grenade, switch weapon and jump buttons on the right\n"
             "Keyboard: WASD move, mouse fire, right button look (tap: sights),\n"
             "space jump, G grenade, Q or wheel switch, E pick up, Esc pause")
    card = image("Card", rect([0.5, 0.5], [0, 0], [820, 440]), color=CARD, children=[
        text("Title", rect([0.5, 1], [0, -22], [760, 48], [0.5, 1]), "HOW TO PLAY", size=36,
             color=GOLD, align="UpperCenter"),
        text("Body", rect([0.5, 1], [0, -86], [760, 260], [0.5, 1]), lines, size=22,
             align="UpperLeft"),
        image("Close", rect([0.5, 0], [0, 24], [240, 60], [0.5, 0]), color="#2e8b57",
              raycast=True, extra=[comp("Button")],
              children=[text("Label", stretch(), "GOT IT", size=26, align="MiddleCenter")]),
    ])
    # Closing is the objective panel's own behaviour: it shuts the panel it sits on.
    return panel("Tutorial", [card], color="#000000c0", extra=[
        comp("LevelObjective", CloseBtn=p + "/Card/Close:Button")])


def build_hud():
    reward = text("KillReward", rect([0.5, 0.5], [0, 120], [300, 60]), "+100", size=44,
                  color=GOLD, align="MiddleCenter", active=False)
    children = [
        indicators([ENEMY_MARKER]),
        *reticle_widgets(),
        image("BloodImg", stretch(), "blood_overlay.png", color="#ffffffc0", active=False),
        *hud_top(),
        reward,
        text("ItemInfo", rect([0.5, 0], [0, 300], [600, 36], [0.5, 0]), "", size=24,
             align="MiddleCenter"),
        touch_layout(),
        image("VideoBtn", rect([1, 1], [-20, -120], [84, 84], [1, 1]), "button_plain.png",
              raycast=True, active=False),
        objective_panel(),
        pause_panel(),
        complete_panel(),
        failed_panel(),
        tutorial_panel(),
    ]
    hud = obj("Canvas", [comp("Canvas", referenceResolution=[1280, 720],
                              scaleMode="ScaleWithScreenSize", matchWidthOrHeight=0.5)], children)
    # The reticle, the hit marker and the scope overlay follow the weapon in hand.
    hud["components"].append(comp("RangeHud", switcher=RIG + ":WeaponSwitcher",
                                  body=PLAYER + ":PlayerBody", hitMarker="Canvas/HitMarker",
                                  scopeOverlay="Canvas/Scope", crosshair="Canvas/Crosshair",
                                  reticle="Canvas/Crosshair:Image"))
    return hud


# --- the scene ---------------------------------------------------------------------------------

def controller(places):
    entries = []
    for place, level in zip(places, CATALOGUE):
        entry = {"PlayerStartPose": place.path + "/PlayerStartPose", "LevelObj": place.path,
                 "isSniperLevel": level["isSniperLevel"], "SniperBullets": 5}
        if level["isSniperLevel"]:
            entry["SniperBullets"] = sniper_bullets(level["target"])
        entries.append(entry)
    return obj(CONTROLLER, [
        comp("GameplayController", BulletHit=CONTROLLER + ":AudioSource", BloodImg="Canvas/BloodImg",
             enimiDeadReward="Canvas/KillReward", gamePlayReward="Canvas/MoneyFrame/KillMoney:Text",
             TargetTxt="Canvas/TargetFrame/TargetTxt:Text",
             ScoreTxt="Canvas/LevelComplete/Card/CashReward:Text",
             PlayerHealthBar="Canvas/HealthFrame/HealthBar:Image", Player=PLAYER,
             SelectedLevel=0, Testing=False, _tutorialPanel="Canvas/Tutorial",
             _levelObjectivePanel="Canvas/LevelObjective", _levelComplete="Canvas/LevelComplete",
             _levelFailed="Canvas/LevelFailed", _levelPaused="Canvas/LevelPause",
             AllLevels=entries),
        comp("AudioSource", clip="hit_flesh", playOnAwake=False, volume=0.8)])


def loadout():
    return obj("GunDataManager", [comp(
        "GunDataManager", GunImage="Canvas/WeaponFrame/GunImage:Image",
        GunBullets="Canvas/WeaponFrame/Ammo:Text", grenadesTxt=TOUCH + "/Grenade/Count:Text",
        GrenadeBtnObj=TOUCH + "/Grenade", GunIcons=[g[1] for g in GUNS],
        Weapons=RIG + ":WeaponSwitcher", VideoBtn="Canvas/VideoBtn")])


def main():
    if len(CATALOGUE) != len(PLACES):
        sys.exit(f"the catalogue has {len(CATALOGUE)} levels, the scene {len(PLACES)} places")
    places = [make() for make in PLACES]
    roots = [level_root(place, level) for place, level in zip(places, CATALOGUE)]
    first = places[0]
    start = [a + b for a, b in zip(first.start[0], centre_of(0))]
    prototypes = obj(PROTOS, children=[grenade_projectile()], active=False)
    scene = {
        "name": "Level",
        "comment": "Generated by tools/make-level.py. The level scene: the catalogue, the level's "
                   "controller and referee, the player with eight guns and grenades, the HUD with "
                   "touch controls and panels, and the ten places of the campaign, of which the "
                   "controller activates the selected one.",
        "objects": [
            {"template": "Catalogue"},
            obj("Sun", [comp("Light", type="Directional", color="#fff1d6", intensity=1.1,
                             castShadows=True)], rotation=[50, -35, 0]),
            obj("GameManager", [comp("GameManager")]),
            controller(places),
            # The ads controller's scene object: the facade sends it its messages by name.
            obj("AdsController"),
            obj("SoundController", [comp("SoundController")]),
            loadout(),
            build_hud(),
            prototypes,
            build_player((start, first.start[1])),
            obj(LEVELS, children=roots),
        ],
    }
    out = os.path.join(ROOT, "assets", "scenes", "Level.json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(out, ROOT))


main()
