"""Building blocks the scene generators share: boxes, UI widgets, the player's rig and its
weapons. Each function returns plain scene JSON (dicts and lists) in the engine's format."""

PLAYER_LAYER = 8
PICKUP_LAYER = 9
VIEW_LAYER = 30  # the weapon in hand: only the weapon camera draws it
CHARACTER_LAYER = 13


def comp(type_, **fields):
    return {"type": type_, "fields": fields}


def obj(name, components=(), children=(), **extra):
    o = {"name": name}
    o.update(extra)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def box(name, pos, size, color=None, walkable=False, trigger=False, extra=(), transparent=False,
        mesh="box", **more):
    """A box of `size`: the object is scaled, so the unit collider and the unit mesh both fit."""
    comps = [comp("BoxCollider", walkable=walkable, isTrigger=trigger)]
    if color:
        comps.append(comp("MeshRenderer", mesh=mesh, color=color, transparent=transparent,
                          castShadows=not transparent))
    comps += list(extra)
    return obj(name, comps, position=pos, scale=size, **more)


# --- UI -------------------------------------------------------------------------------------

def rect(anchor, pos, size, pivot=None):
    """Widget placement fields: anchored at `anchor` (both corners), offset `pos`, `size`."""
    return {"anchorMin": anchor, "anchorMax": anchor, "pivot": pivot or anchor,
            "anchoredPosition": pos, "sizeDelta": size}


def stretch():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def image(name, placement, sprite="", color="#ffffff", active=True, raycast=False, extra=(),
          children=(), **fields):
    f = dict(placement)
    f.update(sprite=sprite, color=color, raycastTarget=raycast, **fields)
    o = obj(name, [comp("Image", **f)] + list(extra), children)
    if not active:
        o["active"] = False
    return o


def text(name, placement, value, size=24, color="#ffffff", align="UpperLeft", active=True,
         **fields):
    f = dict(placement)
    f.update(text=value, fontSize=size, color=color, alignment=align, **fields)
    o = obj(name, [comp("Text", **f)])
    if not active:
        o["active"] = False
    return o


def listener(target, operation, argument=None):
    entry = {"target": target, "operation": operation}
    if argument is not None:
        entry["argument"] = argument
    return entry


def hold_button(name, placement, sprite, target, operation, size_mm=13, on_press=True,
                on_release=False, active=True, mm_is_minimum=False):
    """A touch button that calls `operation` with `on_press` when pressed and `on_release` when
    let go (None: nothing on release). With `mm_is_minimum` it keeps its scene size and
    `size_mm` is only the least it may be on the glass."""
    release = [] if on_release is None else [listener(target, operation, on_release)]
    fields = dict(onPress=[listener(target, operation, on_press)], onRelease=release,
                  sizeMm=[size_mm, size_mm])
    if mm_is_minimum:
        fields["sizeMmIsMinimum"] = True
    return image(name, placement, sprite=sprite, raycast=True, active=active,
                 extra=[comp("TouchButton", **fields)])


def sprite_button(name, placement, sprite, target, operation, argument=None, active=True):
    """A pictured button clicked once (pause, menu buttons): works with a tap or the mouse."""
    return image(name, placement, sprite=sprite, raycast=True, active=active,
                 extra=[comp("Button", onClick=[listener(target, operation, argument)])])


def slider(path, placement, low, high, value, target, operation, track="#00000090",
           fill="#ffb347"):
    """A horizontal slider at scene path `path`: a track, a fill stretched from its left and a
    round handle; every change calls `operation` on `target` with the new value."""
    name = path.rsplit("/", 1)[-1]
    path_fill, path_handle = path + "/Fill", path + "/Handle"
    return image(name, placement, color=track, raycast=True, extra=[
        comp("Slider", minValue=low, maxValue=high, value=value, fillRect=path_fill,
             handleRect=path_handle, onValueChanged=[listener(target, operation)])], children=[
        image("Fill", {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                       "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}, color=fill),
        image("Handle", rect([0, 0.5], [0, 0], [34, 34], [0.5, 0.5]), "joystick_knob.png")])


def panel(name, children, color="#000000b0", active=False, extra=()):
    """A full-screen panel that takes every touch behind it."""
    o = image(name, stretch(), color=color, raycast=True, extra=list(extra), children=children)
    if not active:
        o["active"] = False
    return o


def click_button(name, placement, label, target, operation, argument=None, color="#2c3e50e6",
                 size=26, active=True):
    """A panel button: a plain rounded block with a label, clicked once."""
    click = [listener(target, operation, argument)]
    o = image(name, placement, color=color, raycast=True, active=active,
              extra=[comp("Button", onClick=click)],
              children=[text("Label", stretch(), label, size=size, align="MiddleCenter")])
    return o


# --- touch controls and the HUD's middle ---------------------------------------------------

def joystick(name, parent_path, placement, radius_mm=11, floating=True, base_mm=24, knob_mm=11,
             base=180, knob=90, mm_is_minimum=False):
    """The movement stick: a touch area holding the stick's base and knob pictures (`base` and
    `knob` canvas units wide in the scene)."""
    path = parent_path + "/" + name
    fields = dict(radiusMm=radius_mm, floating=floating, knob=path + "/Base/Knob",
                  base=path + "/Base", baseSizeMm=[base_mm, base_mm], knobSizeMm=[knob_mm, knob_mm])
    if mm_is_minimum:
        fields["sizeMmIsMinimum"] = True
    return image(name, placement, color="#ffffff00", raycast=True,
                 extra=[comp("TouchJoystick", **fields)],
                 children=[image("Base", rect([0.5, 0.5], [0, 0], [base, base]), "joystick_base.png",
                                 children=[image("Knob", rect([0.5, 0.5], [0, 0], [knob, knob]),
                                                 "joystick_knob.png")])])


def look_pad(name, placement, sensitivity=2.5, extra=()):
    """An invisible area that turns the view while a finger drags on it."""
    return image(name, placement, color="#ffffff00", raycast=True,
                 extra=[comp("TouchPad", sensitivity=sensitivity)] + list(extra))


ENEMY_MARKER = {"color": "#ff5040", "sprite": "marker_enemy.png",
                "arrowSprite": "marker_arrow.png", "size": 26, "arrowSize": 20,
                "showDistance": True, "showOnScreen": True, "showOffScreen": True,
                "lift": 2.15, "distanceFontSize": 16}
PICKUP_MARKER = {"color": "#ffd040", "sprite": "marker_pickup.png",
                 "arrowSprite": "marker_arrow.png", "size": 22, "arrowSize": 18,
                 "showDistance": True, "showOnScreen": True, "showOffScreen": True,
                 "maxDistance": 40, "lift": 0.5, "distanceFontSize": 16}


def indicators(styles, edge_margin=56, name="Indicators", keep_clear=()):
    """The off-screen indicator layer: style 0, 1... of `styles` as registered targets ask;
    markers keep off the widgets at the paths `keep_clear`."""
    fields = dict(edgeMargin=edge_margin, styles=list(styles))
    if keep_clear:
        fields["keepClearOf"] = list(keep_clear)
    return obj(name, [comp("Widget", **stretch()), comp("OffscreenIndicators", **fields)])


def reticle_widgets():
    """The scope overlay (hidden), the crosshair and the hit marker (hidden), centred."""
    return [
        # Round on every screen: the picture keeps its aspect and the sides are painted the
        # colour of its rim.
        image("Scope", stretch(), "scope_overlay.png", color="#ffffff", active=False,
              preserveAspect=True, letterbox="#0d0f12"),
        image("Crosshair", rect([0.5, 0.5], [0, 0], [40, 40]), "crosshair.png", color="#ffffffd0"),
        image("HitMarker", rect([0.5, 0.5], [0, 0], [44, 44]), "hitmarker.png", color="#ff4030",
              active=False),
    ]


# --- explosives ------------------------------------------------------------------------------
# Every blast of the kit is shielded by cover: static level geometry between the blast and a
# target (a wall, a container, a hut) keeps the target from harm.

def explosive(**fields):
    """The ExplosiveObject component of a barrel or a grenade."""
    values = dict(checkObstruction=True)
    values.update(fields)
    return comp("ExplosiveObject", **values)


def explosive_barrel(name, pos, color="#b03a2a", hit_points=30, damage=200, blast_radius=7,
                     delay=0.25, impulse=15):
    """A red barrel standing at `pos`: shot until its hit points run out, it blows up."""
    return obj(name, [comp("CapsuleCollider", radius=0.35, height=1.0, center=[0, 0.5, 0]),
                      comp("MeshRenderer", mesh="barrel.gltf", color=color),
                      explosive(hitPoints=hit_points, explosionDamage=damage,
                                blastRadius=blast_radius, damageDelay=delay, impulse=impulse,
                                sound="explosion")],
               position=list(pos))


def mine(name, pos, arm_time=1, blast_radius=4, damage=60, extra=()):
    """A mine at `pos`: a trigger that goes off under the player or a character, and its plate."""
    return obj(name, [comp("SphereCollider", radius=1.2, isTrigger=True),
                      comp("Mine", armTime=arm_time, blastRadius=blast_radius,
                           explosionDamage=damage, checkObstruction=True, sound="explosion")]
               + list(extra),
               [obj("Plate", [comp("MeshRenderer", mesh="cylinder", color="#3a3a30")],
                    scale=[0.5, 0.06, 0.5])], position=list(pos))


def grenade_projectile(name="Grenade", damage=150, blast_radius=7, fuse=2.5):
    """The thrown grenade the grenade weapon copies: it bounces, then blows up."""
    return obj(name, [comp("SphereCollider", radius=0.5), comp("Rigidbody", mass=0.4, drag=0.3,
                                                               angularDrag=0.5),
                      comp("MeshRenderer", mesh="sphere", color="#404a30"),
                      explosive(explosionDamage=damage, blastRadius=blast_radius,
                                damageDelay=0.0, impulse=12, sound="explosion"),
                      comp("Grenade", fuseTime=fuse)], scale=[0.16, 0.16, 0.16])


# --- the player -----------------------------------------------------------------------------

def weapon(path, slot, owned, look, active=False, **fields):
    """A weapon object below the switcher at scene path `path`: a small box model held in
    view and a muzzle flash at its front."""
    name = path.rsplit("/", 1)[-1]
    w, h, d, colour = look
    values = dict(weaponNumber=slot, owned=owned, displayName=name)
    values.update(fields)
    muzzle = obj("Muzzle", [comp("Particles", preset="MuzzleFlash", burstOnEnable=True)],
                 position=[0, 0.02, d / 2 + 0.04], active=False)
    model = obj("Model", [comp("MeshRenderer", mesh="box", color=colour, castShadows=False)],
                scale=[w, h, d])
    return obj(name, [comp("Weapon", muzzleFlash=path + "/Muzzle", **values)], [model, muzzle],
               position=[0.17, -0.15, 0.48], active=active)


# What the first-person models of each gun need beyond their files (tools/art/make_viewmodels.py):
# the support hand's place, the muzzle's, the sight line's height above the grip, and how it
# moves when it fires.
VIEW_MODELS = {
    "pistol": dict(hand=[-0.012, -0.02, 0.0], muzzle=0.14, sight=0.082, flash=0.05,
                   action=0.028, kick=0.035, pitch=7),
    "revolver": dict(hand=[-0.012, -0.02, 0.0], muzzle=0.21, sight=0.088, flash=0.06,
                     action=0.0, kick=0.05, pitch=11),
    "carbine": dict(hand=[0.0, 0.0, 0.3], muzzle=0.49, sight=0.078, flash=0.07, action=0.04,
                    kick=0.03, pitch=4),
    "shotgun": dict(hand=[0.0, 0.01, 0.28], muzzle=0.61, sight=0.077, flash=0.1, action=0.09,
                    kick=0.06, pitch=9),
    "mp5": dict(hand=[0.0, 0.0, 0.2], muzzle=0.33, sight=0.098, flash=0.06, action=0.03,
                kick=0.015, pitch=2),
    "ak47": dict(hand=[0.0, 0.01, 0.3], muzzle=0.59, sight=0.088, flash=0.08, action=0.05,
                 kick=0.025, pitch=3),
    "m4": dict(hand=[0.0, 0.035, 0.27], muzzle=0.49, sight=0.118, flash=0.07, action=0.02,
               kick=0.02, pitch=2.5),
    "sniper": dict(hand=[0.0, 0.0, 0.3], muzzle=0.73, sight=0.115, flash=0.09, action=0.06,
                   kick=0.06, pitch=8),
}
# Where the grip is held in the weapon camera's view, and where aiming takes it.
VIEW_HIP = [0.14, -0.16, 0.36]
VIEW_AIM_Z = 0.3


def view_weapon(path, slot, owned, kind, active=False, **fields):
    """A weapon object below the switcher at scene path `path`, seen through its first-person
    model: the right arm at the grip, the left at the support, and the gun's frame, action and
    magazine, all on VIEW_LAYER; the muzzle flash (a sprite and a light) at the barrel's end."""
    name = path.rsplit("/", 1)[-1]
    look = VIEW_MODELS[kind]
    values = dict(weaponNumber=slot, owned=owned, displayName=name)
    values.update(fields)

    def part(label, mesh, pos=(0, 0, 0)):
        return obj(label, [comp("MeshRenderer", mesh=mesh, castShadows=False)], layer=VIEW_LAYER,
                   position=list(pos))

    base = "vm_" + kind
    model = obj("Model", [], [part("Frame", base + ".glb"), part("Action", base + "_action.glb"),
                              part("Magazine", base + "_mag.glb"),
                              part("RightArm", "vm_arm_right.glb"),
                              part("LeftArm", "vm_arm_left.glb", look["hand"])],
                layer=VIEW_LAYER)
    flash = look["flash"]
    muzzle = obj("Muzzle", [comp("Particles", preset="MuzzleFlash", burstOnEnable=True,
                                 size=flash, count=3, lifetime=0.05),
                            comp("Light", type="Point", color="#ffc070", intensity=2.5, range=5,
                                 castShadows=False)],
                 layer=VIEW_LAYER, position=[0, look["sight"] - 0.025, look["muzzle"]],
                 active=False)
    aim = [round(-VIEW_HIP[0], 3), round(-look["sight"] - VIEW_HIP[1], 3),
           round(VIEW_AIM_Z - VIEW_HIP[2], 3)]
    viewer = comp("ViewModel", model=path + "/Model", action=path + "/Model/Action",
                  magazine=path + "/Model/Magazine", supportHand=path + "/Model/LeftArm",
                  aimOffset=aim, actionTravel=look["action"], kickBack=look["kick"],
                  kickPitch=look["pitch"])
    return obj(name, [comp("Weapon", muzzleFlash=path + "/Muzzle", **values), viewer],
               [model, muzzle], position=list(VIEW_HIP), active=active, layer=VIEW_LAYER)


def view_grenade(path, slot, owned, active=False, **fields):
    """The thrown weapon in hand: the right arm holding a grenade."""
    name = path.rsplit("/", 1)[-1]
    values = dict(weaponNumber=slot, owned=owned, displayName=name)
    values.update(fields)
    model = obj("Model", [], [
        obj("Magazine", [comp("MeshRenderer", mesh="vm_grenade.glb", castShadows=False)],
            layer=VIEW_LAYER, position=[0, 0.005, 0.012]),
        obj("RightArm", [comp("MeshRenderer", mesh="vm_arm_right.glb", castShadows=False)],
            layer=VIEW_LAYER)], layer=VIEW_LAYER)
    viewer = comp("ViewModel", model=path + "/Model", magazine=path + "/Model/Magazine",
                  aimOffset=[0, 0, 0], magazineTravel=0.0)
    return obj(name, [comp("Weapon", **values), viewer], [model],
               position=[0.16, -0.17, 0.3], active=active, layer=VIEW_LAYER)


def weapon_camera(field_of_view=54):
    """The weapon's own view: drawn after the world over a cleared depth buffer, with a field
    of view of its own that the zoom leaves alone, and only VIEW_LAYER."""
    return obj("Weapon Camera", [comp("Camera", fieldOfView=field_of_view, nearClip=0.01,
                                      farClip=3, useSky=False, overlay=True, depth=1,
                                      cullingMask=1 << VIEW_LAYER)])


def player(position, yaw, input_component, weapons, grenade, extra_body=(), camera_extra=(),
           name="FPS Player", view_models=False):
    """The first-person rig: the body (capsule, health, movement, input) with the camera and the
    weapon switcher below it. `weapons` are weapon() objects in slot order; `grenade` the thrown
    weapon's object (or None)."""
    cam = name + "/FPS Camera"
    weapons_path = cam + "/FPS Weapons"
    switcher = comp("WeaponSwitcher", weapons=[weapons_path + "/" + w["name"] for w in weapons],
                    grenadeWeapon=(weapons_path + "/" + grenade["name"]) if grenade else "",
                    player=name, playerCapsule=name + ":CharacterController")
    children = list(weapons) + ([grenade] if grenade else [])
    view = dict(cullingMask=~(1 << VIEW_LAYER)) if view_models else {}
    camera = obj("FPS Camera",
                 [comp("Camera", fieldOfView=65, nearClip=0.05, farClip=500, useSky=True,
                       skyTop="#5f8fc9", skyHorizon="#e8dcc0", cloudCover=0.45, **view),
                  comp("AudioListener"),
                  comp("SmoothMouseLook", body=name),
                  comp("PlayerCamera")] + list(camera_extra),
                 [obj("FPS Weapons", [switcher], children)]
                 + ([weapon_camera()] if view_models else []),
                 position=[0, 1.6, 0])
    body = [comp("CharacterController", radius=0.4, height=1.8, center=[0, 0.9, 0]),
            comp("PlayerBody"),
            comp("PlayerMovement", footstepSounds=["footstep_1", "footstep_2"]),
            input_component,
            comp("AudioSource", playOnAwake=False)] + list(extra_body)
    return obj(name, body, [camera], tag="Player", layer=PLAYER_LAYER, position=position,
               rotation=[0, yaw, 0])


# --- enemies --------------------------------------------------------------------------------

TERRORIST_ALERTS = ("scream_1", "scream_2", "scream_3")
TERRORIST_DEATH_CRIES = ("scream_1", "scream_2", "scream_3")
# The terrorist models (tools/art/make_terrorists.py) by the shirt colour a level asks for:
# olive, brown and blue, each with its own gear. Other colours take the nearest.
TERRORIST_MODELS = {"#4d5a3a": "terrorist_a.glb", "#5a4a3a": "terrorist_b.glb",
                    "#6b4a3a": "terrorist_b.glb", "#3a4d6b": "terrorist_c.glb"}


def terrorist_model(body_color):
    """The terrorist model whose shirt is nearest `body_color` ("#rrggbb")."""
    if body_color in TERRORIST_MODELS:
        return TERRORIST_MODELS[body_color]

    def rgb(text):
        return [int(text[i:i + 2], 16) for i in (1, 3, 5)]

    want = rgb(body_color)
    return min(TERRORIST_MODELS.items(),
               key=lambda kv: sum((a - b) ** 2 for a, b in zip(rgb(kv[0]), want)))[1]


def death_take(name):
    """Which of the two deaths a terrorist plays: fixed by its name, so a level always shows
    the same falls, and about half go each way."""
    return sum(name.encode()) % 2


def terrorist(name, pos, yaw, start_behave="IDLE", alert_behave="WAYPOINTS", waypoints=(),
              parent="", is_random=False, can_alert_other=False, sight=(6, 3, 16),
              body_color="#4d5a3a", fire_sound="gunshot_rifle", alert_dialogues=TERRORIST_ALERTS,
              head_shot_sound="headshot", waypoints_path=None, active=True, **fields):
    """A terrorist standing at world position `pos`, facing `yaw` degrees, as a child of the
    object at scene path `parent` ("" for a root object).

    `start_behave` is "IDLE" or "WALKER", `alert_behave` "WAYPOINTS" or "FOLLOWER"; `waypoints`
    are world positions of its patrol points in circuit order (the first advance heads for the
    second), made into children of its "WayPoints" object. `waypoints_path` binds an existing
    parent of patrol points instead. `sight` is the width, height and depth of the sight
    trigger in front of it. Other keyword arguments override TerroristAI fields (Health,
    FireRate, StayTime, ...).

    The root carries the navigation agent, the TerroristAI and the audio source; a kinematic
    Rigidbody keeps its colliders out of the navigation bake. The root never turns: the "Model"
    child carries the facing, the animator ("Terrorist") and the body, with the hit zones
    ("Head" and "Body" on layer 13, each following its bone of the skeleton), the gun with its
    muzzle flash in front of the body (so the terrorist's own zones never block its shots) and
    the sight trigger. `body_color` picks the model (terrorist_model)."""
    path = f"{parent}/{name}" if parent else name
    model = path + "/Model"
    gun = model + "/Gun"
    head = model + "/Head"
    behaviour = dict(
        agent=path + ":NavMeshAgent", model=model, gunModel=gun, muzzle=gun + "/Muzzle",
        animator=model + ":Animator", _StartBehave=start_behave, _AlertBehave=alert_behave,
        isRandom=is_random, canAlertOther=can_alert_other, FireSound=fire_sound,
        AlertDialogues=list(alert_dialogues))
    children = []
    if waypoints_path:
        behaviour["wayPoints"] = waypoints_path
    elif waypoints:
        behaviour["wayPoints"] = path + "/WayPoints"
        points = [obj(f"WP{i}", position=[p[0] - pos[0], p[1] - pos[1], p[2] - pos[2]])
                  for i, p in enumerate(waypoints)]
        children.append(obj("WayPoints", children=points))
    behaviour.update(fields)

    width, height, depth = sight
    muzzle = obj("Muzzle", [comp("Particles", preset="MuzzleFlash", burstOnEnable=True)],
                 position=[0, 0, 0.36], active=False)
    model_file = terrorist_model(body_color)
    body = obj("Model", [comp("Animator", controller="Terrorist", rig=model_file,
                              variant=death_take(name)),
                         comp("CharacterModel", model=model_file, bodyColor=body_color)], [
        obj("Body", [comp("CapsuleCollider", radius=0.28, height=1.5, center=[0, 0.78, 0]),
                     comp("Damage"), comp("BoneAttachment", bone="Hips")],
            tag="Body", layer=CHARACTER_LAYER),
        obj("Head", [comp("SphereCollider", radius=0.16),
                     comp("AudioSource", clip=head_shot_sound, playOnAwake=False),
                     comp("Damage", HeadShot=head + ":AudioSource"),
                     comp("BoneAttachment", bone="Head")],
            tag="Head", layer=CHARACTER_LAYER, position=[0, 1.7, 0.01]),
        obj("Gun", children=[muzzle], position=[0.12, 1.42, 0.62]),
        # Clear of the ground by a hand's breadth: resting on it, the trigger would be tested
        # against the ground's triangles at every step, for nothing.
        obj("Sight", [comp("BoxCollider", isTrigger=True), comp("PlayerDetector")],
            position=[0, round(height / 2 + 0.2, 3), depth / 2 + 0.3],
            scale=[width, height, depth]),
    ], rotation=[0, yaw, 0])
    children.insert(0, body)
    o = obj(name, [comp("NavMeshAgent", speed=0, acceleration=8, angularSpeed=0, radius=0.4,
                        height=1.8),
                   comp("Rigidbody", isKinematic=True, useGravity=False),
                   comp("TerroristAI", **behaviour),
                   comp("AudioSource", playOnAwake=False, spatialBlend=1, minDistance=3,
                        maxDistance=120)],
            children, position=list(pos))
    if not active:
        o["active"] = False
    return o


def dead_body(name, pos, yaw, dead_time=3, cries=TERRORIST_DEATH_CRIES, body_color="#4d5a3a"):
    """A terrorist's body lying at `pos`: one random cry of `cries` when it appears, gone
    `dead_time` seconds later."""
    return obj(name, [comp("AudioSource", playOnAwake=False, spatialBlend=1, minDistance=3),
                      comp("TerroristDead", deadTime=dead_time, DeadSounds=list(cries)),
                      comp("CharacterModel", model=terrorist_model(body_color), pose="Dead",
                           bodyColor=body_color)],
               position=list(pos), rotation=[0, yaw, 0])


# --- ads --------------------------------------------------------------------------------------

def ads_controller(extra=()):
    """The object the ads facade sends its messages to, first in its scene so it is ready before
    anything asks it for an ad. Its child is the fallback shown when interstitials fail to load,
    the cross-promotion panel: copied under the scene's "Canvas" while the template itself stays
    hidden here."""
    template = {"template": "CrossPromoPanel", "name": "CrossPromo", "active": False}
    return obj("AdsController",
               [comp("AdsController", crosspromo="AdsController/CrossPromo")] + list(extra),
               [template])
