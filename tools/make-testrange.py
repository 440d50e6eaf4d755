#!/usr/bin/env python3
"""Writes assets/scenes/TestRange.json: the engine's test range (a firing range with the player,
weapons, targets, barrels, a mine and pickups; level geometry, a baked navigation mesh, 50 agents
walking between waypoints, crates falling onto trigger pads).
Run it again after changing the layout; the output is committed."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from generator import output_folder, write_json
from scenekit import (CHARACTER_LAYER, ENEMY_MARKER, PICKUP_LAYER, PICKUP_MARKER, box as kit_box, comp,
                      explosive_barrel, grenade_projectile, hold_button, image, indicators, joystick,
                      look_pad, mine as kit_mine, obj, player, rect, reticle_widgets, stretch, text,
                      weapon)

OUT = output_folder(__doc__, os.path.join("assets", "scenes"))
rng = random.Random(4)

def box(name, pos, size, walkable=False, trigger=False, extra=None, color=None, transparent=False):
    """A box of `size`: the object is scaled, so the unit collider and the unit mesh both fit."""
    comps = [{"type": "BoxCollider", "fields": {"walkable": walkable, "isTrigger": trigger}}]
    if color:
        comps.append({"type": "MeshRenderer", "fields": {"mesh": "box", "color": color,
                                                         "transparent": transparent,
                                                         "castShadows": not transparent}})
    if extra:
        comps += extra
    return {"name": name, "position": pos, "scale": size, "components": comps}

buildings = [
    # name, centre x, z, width, depth, height
    ("Warehouse", -18, -14, 12, 8, 5),
    ("Tower", 16, 16, 5, 5, 9),
    ("Barracks", 18, -16, 10, 6, 4),
    ("Depot", -16, 18, 8, 8, 4),
    ("WallNorth", 0, 8, 14, 1, 2),
    ("WallSouth", 0, -8, 14, 1, 2),
]
palette = ["#c98b5a", "#8fa3ad", "#b5a07a", "#9c6b4e", "#a8a8a0", "#a8a8a0"]
geometry = {"name": "Geometry", "children": [
    box("Ground", [0, -0.5, 0], [80, 1, 80], walkable=True, color="#7a9a55")]}
for (name, x, z, w, d, h), colour in zip(buildings, palette):
    geometry["children"].append(box(name, [x, h / 2, z], [w, h, d], color=colour))

waypoint_spots = [(-30, -30), (0, -28), (30, -30), (30, 0), (30, 30), (0, 28), (-30, 30), (-30, 0),
                  (-8, 0), (8, 0), (0, 14), (0, -14)]
waypoints = {"name": "Waypoints", "children": [
    {"name": f"WP{i}", "position": [x, 0, z]} for i, (x, z) in enumerate(waypoint_spots)]}

agents = {"name": "Agents", "children": []}
for i in range(50):
    # Start on a ring well clear of the buildings.
    angle = i / 50 * 6.283185
    radius = 33 + (i % 3) * 1.5
    x, z = radius * math.cos(angle), radius * math.sin(angle)
    route = rng.sample(range(len(waypoint_spots)), 4)
    agents["children"].append({
        "name": f"Walker{i:02d}",
        "position": [round(x, 2), 0, round(z, 2)],
        "components": [
            {"type": "NavMeshAgent", "fields": {"speed": round(2.5 + rng.random() * 1.5, 2), "radius": 0.4,
                                                 "acceleration": 8, "angularSpeed": 240}},
            {"type": "Animator", "fields": {"controller": "Walker"}},
            {"type": "PatrolWalker", "fields": {"waypoints": [f"Waypoints/WP{r}" for r in route],
                                                 "arriveDistance": 1.0}},
            {"type": "CharacterModel", "fields": {"bodyColor": ["#4d5a3a", "#6b4a3a", "#3a4d6b"][i % 3]}},
        ],
    })

pads = {"name": "DropZone", "children": []}
for i, x in enumerate([-6, 0, 6]):
    pads["children"].append(box(f"Pad{i}", [x, 0.75, -22], [3, 1.5, 3], trigger=True,
                                extra=[{"type": "TriggerCounter"}], color="#ffd24a60",
                                transparent=True))
    pads["children"].append({
        "name": f"Crate{i}", "position": [x + 0.2 * i, 6 + 2 * i, -22], "rotation": [0, 15 * i, 10],
        "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                       {"type": "Rigidbody", "fields": {"mass": 5, "drag": 0.1}},
                       {"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#9a6a3c"}}],
    })

# --- the firing range: the player, weapons, targets, barrels, a mine and pickups ---------------

RIG = "FPS Player/FPS Camera/FPS Weapons"
PROTOS = "Prototypes"
weapons = [
    weapon(RIG + "/Pistol", 0, True, (0.045, 0.07, 0.2, "#30343a"), active=True,
           magazine=12, magazineSize=12, reserve=48, reserveMax=96, damage=25, fireRate=0.22,
           automatic=False, spread=1.2, aimSpread=0.2, recoil=1.2, reloadTime=1.3,
           zoomFieldOfView=50, fireSound="gunshot_pistol", reloadSound="reload",
           emptySound="empty_click", pickupPrototype=PROTOS + "/PistolPickup", droppable=False),
    weapon(RIG + "/Rifle", 1, False, (0.05, 0.08, 0.55, "#3b3f33"),
           magazine=30, magazineSize=30, reserve=90, reserveMax=180, damage=20, fireRate=0.1,
           spread=2.0, aimSpread=0.35, recoil=0.8, reloadTime=1.9, zoomFieldOfView=40,
           fireSound="gunshot_rifle", reloadSound="reload", emptySound="empty_click",
           pickupPrototype=PROTOS + "/RiflePickup"),
    weapon(RIG + "/Shotgun", 2, False, (0.055, 0.08, 0.6, "#5a4030"),
           magazine=6, magazineSize=6, reserve=24, reserveMax=36, damage=14, pellets=8,
           fireRate=0.85, automatic=False, spread=6.0, aimSpread=4.0, recoil=3.5,
           reloadTime=2.4, range=60, zoomFieldOfView=55, fireSound="gunshot_shotgun",
           reloadSound="reload", emptySound="empty_click",
           pickupPrototype=PROTOS + "/ShotgunPickup"),
    weapon(RIG + "/Sniper", 3, False, (0.05, 0.07, 0.75, "#2a3a2a"),
           magazine=5, magazineSize=5, reserve=15, reserveMax=30, damage=100, fireRate=1.3,
           automatic=False, spread=3.0, aimSpread=0.0, recoil=4.0, reloadTime=2.6,
           zoomFieldOfView=14, scope=True, range=400, fireSound="gunshot_sniper",
           reloadSound="reload", emptySound="empty_click",
           pickupPrototype=PROTOS + "/SniperPickup"),
]
grenade = weapon(RIG + "/Grenades", 9, True, (0.09, 0.09, 0.09, "#404a30"), kind="Thrown",
                 magazine=0, magazineSize=0, reserve=3, reserveMax=5, countsTowardTotal=False,
                 droppable=False, projectile=PROTOS + "/Grenade", throwSpeed=16)

range_input = comp("RangeInput", joystick="Canvas/Touch/Joystick:TouchJoystick",
                   lookPad="Canvas/Touch/LookPad:TouchPad",
                   look="FPS Player/FPS Camera:SmoothMouseLook",
                   promptText="Canvas/Prompt:Text", pickUpButton="Canvas/Touch/Use",
                   # Space held is the framework's bullet time here, so jumping moves to J.
                   jumpKey="j", bulletTimeKey="space")
rig = player([0, 0.05, -70], 0, range_input, weapons, grenade)
rig["components"][1]["fields"].update(painFlash="Canvas/PainFlash", painSound="player_hurt",
                                      dieSound="scream_1", restartDelay=3)


def pickup_proto(name, slot, label, colour, size=(0.7, 0.15, 0.2)):
    return obj(name, [comp("BoxCollider"), comp("MeshRenderer", mesh="box", color=colour),
                      comp("GenericWeaponPickup", weaponNumber=slot, NameOfItem=label,
                           pickupSound="pickup", fullSound="empty_click")],
               tag="Usable", layer=PICKUP_LAYER, scale=list(size))


prototypes = obj(PROTOS, children=[
    pickup_proto("PistolPickup", 0, "Pistol", "#30343a", (0.3, 0.15, 0.2)),
    pickup_proto("RiflePickup", 1, "Rifle", "#3b3f33"),
    pickup_proto("ShotgunPickup", 2, "Shotgun", "#5a4030"),
    pickup_proto("SniperPickup", 3, "Sniper rifle", "#2a3a2a", (0.9, 0.15, 0.2)),
    grenade_projectile(),
], active=False)

placed_pickups = []
for i, (proto, z, label) in enumerate([("RiflePickup", -69, "Rifle"), ("ShotgunPickup", -66.5, "Shotgun"),
                                       ("SniperPickup", -64, "Sniper rifle")]):
    p = pickup_proto(f"{label.split()[0]}OnTable", [1, 2, 3][i], label,
                     ["#3b3f33", "#5a4030", "#2a3a2a"][i])
    p["position"] = [-11, 1.0, z]
    p["components"].append(comp("IndicatorTarget", style=1))
    placed_pickups.append(p)
tables = [obj(f"Table{i}", [comp("BoxCollider"), comp("MeshRenderer", mesh="box", color="#8a6a48")],
              position=[-11, 0.45, z], scale=[0.8, 0.9, 1.4]) for i, z in enumerate([-69, -66.5, -64])]
for i, (kind, x, z, label, fields) in enumerate([
        ("AmmoPickup", -8, -69, "Ammunition", dict(weaponNumber=-1, amount=0, pickupSound="pickup",
                                                   fullSound="empty_click")),
        ("AmmoPickup", 8, -69, "Ammunition", dict(weaponNumber=-1, amount=0, pickupSound="pickup",
                                                  fullSound="empty_click")),
        ("HealthPickup", -12, -61, "First aid kit", dict(amount=40, pickupSound="pickup",
                                                         fullSound="empty_click")),
        ("HealthPickup", 12, -61, "First aid kit", dict(amount=40, pickupSound="pickup",
                                                        fullSound="empty_click"))]):
    placed_pickups.append(obj(f"{kind}{i}", [
        comp("BoxCollider"), comp("MeshRenderer", mesh="box",
                                  color="#c8b040" if kind == "AmmoPickup" else "#d04040"),
        comp(kind, NameOfItem=label, **fields), comp("IndicatorTarget", style=1)],
        tag="Usable", layer=PICKUP_LAYER, position=[x, 0.2, z], scale=[0.5, 0.4, 0.35]))

def dummy(name, x, z, height=0):
    """A practice dummy standing `height` metres up (on a stand when above the ground)."""
    return obj(name, [
        comp("CapsuleCollider", radius=0.35, height=1.5, center=[0, 0.75, 0]),
        comp("TargetDummy", readout="Canvas/DummyReadout:Text", body=f"Range/{name}/Model"),
        comp("IndicatorTarget", style=0, heightOffset=2.2)],
        [obj("Model", [comp("MeshRenderer", mesh="capsule", color="#b89468")],
             position=[0, 0.75, 0], scale=[0.7, 0.75, 0.7]),
         obj("Head", [comp("SphereCollider", radius=0.2),
                      comp("TargetDummy", forwardTo=f"Range/{name}:TargetDummy", damageScale=2.5,
                           body=f"Range/{name}/Head/Model")],
             [obj("Model", [comp("MeshRenderer", mesh="sphere", color="#d4b08a")],
                  scale=[0.4, 0.4, 0.4])],
             position=[0, 1.75, 0], tag="Head", layer=CHARACTER_LAYER)],
        tag="Body", layer=CHARACTER_LAYER, position=[x, height, z], rotation=[0, 180, 0])


dummies = [dummy(f"Dummy{i}", x, z) for i, (x, z) in
           enumerate([(-10, -57), (-5, -58), (5, -58), (10, -57), (-2, -48), (3, -46)])]
# Straight ahead of the player's start, raised so that a level shot from the eye meets the middle
# of its body: the first shot of the range (and of a script) always has something to hit.
AHEAD_STAND = 0.9
dummies.append(dummy("Dummy6", 0, -62, AHEAD_STAND))
dummies.append(kit_box("Dummy6Stand", [0, AHEAD_STAND / 2, -62], [0.3, AHEAD_STAND, 0.3],
                       color="#7a6a58"))
barrels = [explosive_barrel(f"Barrel{i}", [x, 0, z])
           for i, (x, z) in enumerate([(-7.5, -56), (-6.8, -55.2), (7.5, -56), (14, -53)])]
mine = kit_mine("Mine", [15, 0.05, -63], extra=[comp("IndicatorTarget", style=0)])
range_ground = [kit_box("RangeGround", [0, -0.5, -60], [50, 1, 40], color="#8aa860"),
                kit_box("Fence", [-21, 0.6, -40.3], [8, 1.2, 0.3], color="#7a6a58"), kit_box("Fence2", [21, 0.6, -40.3], [8, 1.2, 0.3], color="#7a6a58"),
                kit_box("Backstop", [0, 2, -42], [36, 4, 1], color="#9c8a70")]
firing_range = obj("Range", children=range_ground + tables + placed_pickups + dummies + barrels + [mine])

# --- the HUD and the touch controls ------------------------------------------------------------

R = "FPS Player"
touch = obj("Touch", [comp("Widget", **stretch()), comp("TouchLayout")], [
    look_pad("LookPad", rect([1, 0], [0, 0], [640, 720], [1, 0])),
    joystick("Joystick", "Canvas/Touch", rect([0, 0], [60, 60], [300, 300], [0, 0])),
    hold_button("Fire", rect([1, 0], [-70, 170], [150, 150], [1, 0]), "button_fire.png", R, "Fire",
                size_mm=16),
    hold_button("Jump", rect([1, 0], [-240, 60], [110, 110], [1, 0]), "button_jump.png", R, "Jump"),
    hold_button("Crouch", rect([1, 0], [-370, 40], [100, 100], [1, 0]), "button_crouch.png", R,
                "Crouch"),
    hold_button("Zoom", rect([1, 0], [-250, 200], [100, 100], [1, 0]), "button_zoom.png", R, "Zoom",
                size_mm=11),
    hold_button("Reload", rect([1, 0], [-60, 350], [90, 90], [1, 0]), "button_reload.png", R,
                "Reload", size_mm=10),
    hold_button("Grenade", rect([1, 0], [-180, 330], [90, 90], [1, 0]), "button_grenade.png", R,
                "Grenade", size_mm=10),
    hold_button("Switch", rect([1, 1], [-60, -120], [90, 90], [1, 1]), "button_switch.png", R,
                "NextWeapon", size_mm=10),
    hold_button("Slow", rect([1, 1], [-170, -120], [90, 90], [1, 1]), "button_plain.png", R,
                "BulletTime", size_mm=10),
    hold_button("Use", rect([0.5, 0], [0, 200], [110, 110], [0.5, 0]), "button_pickup.png", R, "Use",
                active=False),
])
hud = obj("Canvas", [comp("Canvas", referenceResolution=[1280, 720], scaleMode="ScaleWithScreenSize",
                          matchWidthOrHeight=0.5)], [
    indicators([ENEMY_MARKER, PICKUP_MARKER]),
    *reticle_widgets(),
    image("PainFlash", stretch(), "blood_overlay.png", color="#ffffff00"),
    text("Title", rect([0, 1], [24, -18], [900, 40]), "Test range: targets, pickups, barrels, a mine",
         size=26),
    text("Help", rect([0, 1], [24, -54], [1000, 30]),
         "WASD move  shift sprint  J jump  C crouch  LMB fire  RMB look  Z sights  R reload  "
         "E use  G grenade  Q/wheel/1-4 weapons  X drop  hold space: bullet time", size=16,
         color="#ffffffc0"),
    text("DummyReadout", rect([0, 1], [24, -86], [700, 30]), "", size=18, color="#ffe0b0"),
    text("Prompt", rect([0.5, 0], [0, 320], [600, 40], [0.5, 0]), "", size=24, align="MiddleCenter"),
    text("Weapon", rect([1, 1], [-24, -18], [360, 36], [1, 1]), "", size=26, align="UpperRight"),
    text("Ammo", rect([1, 1], [-24, -54], [360, 44], [1, 1]), "", size=34, align="UpperRight"),
    text("GrenadeCount", rect([1, 1], [-24, -98], [360, 30], [1, 1]), "", size=20,
         align="UpperRight"),
    image("HealthBack", rect([0, 1], [24, -124], [300, 18]), color="#00000080"),
    image("HealthFill", rect([0, 1], [24, -124], [300, 18]), color="#e04838", fillMethod="Horizontal",
          fill=1),
    text("Health", rect([0, 1], [332, -120], [80, 26]), "", size=20),
    touch,
], )
hud["components"].append(comp("ShooterHud", switcher=RIG + ":WeaponSwitcher",
                              body=R + ":PlayerBody", ammoText="Canvas/Ammo:Text",
                              weaponText="Canvas/Weapon:Text", grenadeText="Canvas/GrenadeCount:Text",
                              healthText="Canvas/Health:Text", healthFill="Canvas/HealthFill:Image",
                              hitMarker="Canvas/HitMarker", scopeOverlay="Canvas/Scope",
                              crosshair="Canvas/Crosshair", reticle="Canvas/Crosshair:Image"))

scene = {
    "name": "TestRange",
    "comment": "Generated by tools/make-testrange.py. The engine's test range: a firing range with the player, four weapons, grenades, practice dummies, barrels, a mine and pickups; geometry, a baked navigation mesh, 50 walkers, crates falling onto trigger pads.",
    "objects": [
        {"name": "Sun", "rotation": [50, -35, 0],
         "components": [{"type": "Light", "fields": {"type": "Directional", "color": "#fff1d6",
                                                     "intensity": 1.1, "castShadows": True}}]},
        {"name": "Render Settings",
         "components": [{"type": "RenderSettings", "fields": {"ambientColor": "#6a7488", "fogEnabled": True,
                                                              "fogColor": "#e8dcc0", "fogStart": 60,
                                                              "fogEnd": 220}}]},
        hud,
        geometry,
        {"name": "Navigation", "components": [{"type": "NavMesh", "fields": {
            "agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.4, "agentMaxSlope": 45,
            "cellSize": 0.3, "cellHeight": 0.2, "maxAgents": 128}}]},
        waypoints,
        agents,
        pads,
        prototypes,
        firing_range,
        rig,
    ],
}
write_json(os.path.join(OUT, "TestRange.json"), scene)
