"""Building blocks the scene generators share: boxes, UI widgets, the player's rig and its
weapons. Each function returns plain scene JSON (dicts and lists) in the engine's format."""

PLAYER_LAYER = 8
PICKUP_LAYER = 9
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
                on_release=False, active=True):
    """A touch button that calls `operation` with `on_press` when pressed and `on_release` when
    let go (None: nothing on release)."""
    release = [] if on_release is None else [listener(target, operation, on_release)]
    return image(name, placement, sprite=sprite, raycast=True, active=active, extra=[
        comp("TouchButton", onPress=[listener(target, operation, on_press)], onRelease=release,
             sizeMm=[size_mm, size_mm])])


def click_button(name, placement, label, target, operation, argument=None, color="#2c3e50e6",
                 size=26, active=True):
    """A panel button: a plain rounded block with a label, clicked once."""
    click = [listener(target, operation, argument)]
    o = image(name, placement, color=color, raycast=True, active=active,
              extra=[comp("Button", onClick=click)],
              children=[text("Label", stretch(), label, size=size, align="MiddleCenter")])
    return o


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


def player(position, yaw, input_component, weapons, grenade, extra_body=(), camera_extra=(),
           name="FPS Player"):
    """The first-person rig: the body (capsule, health, movement, input) with the camera and the
    weapon switcher below it. `weapons` are weapon() objects in slot order; `grenade` the thrown
    weapon's object (or None)."""
    cam = name + "/FPS Camera"
    weapons_path = cam + "/FPS Weapons"
    switcher = comp("WeaponSwitcher", weapons=[weapons_path + "/" + w["name"] for w in weapons],
                    grenadeWeapon=(weapons_path + "/" + grenade["name"]) if grenade else "",
                    player=name, playerCapsule=name + ":CharacterController")
    children = list(weapons) + ([grenade] if grenade else [])
    camera = obj("FPS Camera",
                 [comp("Camera", fieldOfView=65, nearClip=0.05, farClip=500, useSky=True,
                       skyTop="#5f8fc9", skyHorizon="#e8dcc0"),
                  comp("AudioListener"),
                  comp("SmoothMouseLook", body=name),
                  comp("PlayerCamera")] + list(camera_extra),
                 [obj("FPS Weapons", [switcher], children)],
                 position=[0, 1.6, 0])
    body = [comp("CharacterController", radius=0.4, height=1.8, center=[0, 0.9, 0]),
            comp("PlayerBody"),
            comp("PlayerMovement", footstepSounds=["footstep_1", "footstep_2"]),
            input_component,
            comp("AudioSource", playOnAwake=False)] + list(extra_body)
    return obj(name, body, [camera], tag="Player", layer=PLAYER_LAYER, position=position,
               rotation=[0, yaw, 0])
