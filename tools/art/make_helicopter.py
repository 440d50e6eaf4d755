"""The intro's aircraft and canopy: a utility helicopter, its two rotors as models of their own
(the game turns them), and a ram-air parachute canopy with its lines.

    blender -b --factory-startup --python tools/art/make_helicopter.py -- [OUTPUT_DIR]

Writes helicopter.glb (the body: cabin, glazing, an open cabin door on the left, engine cowling,
tail boom, fin, stabiliser and skids; about 12 m long, the nose toward the game's +Z, the
skids on the origin), helicopter_rotor.glb (four blades about the origin in the horizontal
plane, 11 m across), helicopter_tail_rotor.glb (two blades about the origin across the game's
x axis) and parachute.glb (the canopy about 5 m above the origin, where the harness hangs,
and the lines down to it). The scene places the rotors at the hub (0, 2.55, 0.25) and the
tail (0.32, 1.85, -7.05) of the body."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artkit  # noqa: E402
from mathutils import Vector  # noqa: E402

# Blender's axes: +Z up, the nose toward -Y (the game's +Z), the left side at -X.
OLIVE = "#56613f"
OLIVE_DARK = "#3f4830"
GLASS = "#1f2b33"
INSIDE = "#191b17"
METAL = "#4a4c4e"
SKID = "#2c2e30"
STRIPE = "#d9c24a"


def tube(name, a, b, r0, r1, mat, segments=8):
    a, b = Vector(a), Vector(b)
    axis = b - a
    rot = axis.to_track_quat("Z", "Y").to_euler()
    return artkit.cylinder(name, (a + b) / 2, r0, axis.length, mat, segments=segments,
                           rotation=[math.degrees(v) for v in rot], radius_top=r1)


def helicopter(out):
    artkit.reset()
    olive = artkit.material("olive", OLIVE, 0.7)
    dark = artkit.material("olive_dark", OLIVE_DARK, 0.75)
    glass = artkit.material("glass", GLASS, 0.15, 0.3)
    inside = artkit.material("inside", INSIDE, 0.9)
    metal = artkit.material("metal", METAL, 0.45, 0.6)
    skid = artkit.material("skid", SKID, 0.5, 0.4)
    stripe = artkit.material("stripe", STRIPE, 0.6)
    parts = [
        artkit.sphere("Cabin", (0, -0.4, 1.35), 1.0, olive, segments=16, rings=10,
                      scale=(1.08, 2.5, 1.02)),
        artkit.box("Belly", (0, -0.2, 0.62), (1.7, 3.6, 0.5), olive, taper=(1.18, 1.05)),
        artkit.sphere("Windshield", (0, -2.15, 1.6), 1.0, glass, segments=14, rings=8,
                      scale=(0.86, 0.78, 0.62)),
        artkit.box("DoorOpening", (-1.0, -0.2, 1.25), (0.12, 1.5, 1.15), inside),
        artkit.box("Floor", (-0.6, -0.2, 0.8), (0.9, 1.5, 0.04), metal),
        artkit.sphere("WindowR", (1.0, -0.4, 1.55), 1.0, glass, segments=10, rings=6,
                      scale=(0.1, 0.55, 0.3)),
        artkit.box("Cowling", (0, 0.35, 2.3), (1.05, 2.4, 0.55), dark, taper=(0.8, 0.85)),
        artkit.cylinder("Exhaust", (0.42, 1.35, 2.3), 0.14, 0.5, metal, segments=8,
                        rotation=(90, 0, 0)),
        artkit.cylinder("Mast", (0, -0.25, 2.6), 0.1, 0.4, metal, segments=8),
        tube("Boom", (0, 1.1, 1.6), (0, 7.2, 1.9), 0.36, 0.16, olive, segments=10),
        artkit.box("Fin", (0, 7.05, 2.45), (0.1, 0.95, 1.35), dark, taper=(1.0, 0.6),
                   rotation=(-14, 0, 0)),
        artkit.box("Stabiliser", (0, 6.2, 1.82), (2.0, 0.5, 0.06), dark),
        artkit.box("TailStripe", (0, 5.0, 1.8), (0.5, 0.4, 0.5), stripe),
        artkit.box("NoseStripe", (0, -3.05, 1.02), (0.9, 0.12, 0.14), stripe),
    ]
    for side in (1, -1):
        x = side * 0.95
        parts.append(tube(f"Skid{side}", (x, -2.3, 0.06), (x, 1.7, 0.06), 0.055, 0.055, skid))
        parts.append(tube(f"SkidTip{side}", (x, -2.3, 0.06), (x, -2.55, 0.24), 0.055, 0.05,
                          skid))
        for y in (-1.2, 0.8):
            parts.append(tube(f"Strut{side}{y}", (x, y, 0.06), (side * 0.7, y, 0.6), 0.045,
                              0.045, skid))
    body = artkit.join("Helicopter", parts)
    artkit.export_glb(os.path.join(out, "helicopter.glb"), [body])
    print(f"helicopter: {artkit.triangles([body])} triangles")


def rotor(out):
    artkit.reset()
    blade = artkit.material("blade", "#262829", 0.55, 0.3)
    hub = artkit.material("hub", METAL, 0.4, 0.7)
    parts = [artkit.cylinder("Hub", (0, 0, 0), 0.22, 0.22, hub, segments=10)]
    for k in range(4):
        angle = k * 90.0
        a = math.radians(angle)
        centre = (math.cos(a) * 2.9, math.sin(a) * 2.9, 0.0)
        parts.append(artkit.box(f"Blade{k}", centre, (5.4, 0.3, 0.04), blade,
                                rotation=(0, 0, angle)))
        tip = (math.cos(a) * 5.55, math.sin(a) * 5.55, 0.0)
        parts.append(artkit.box(f"Tip{k}", tip, (0.3, 0.3, 0.045), artkit.material(
            "tip", STRIPE, 0.6), rotation=(0, 0, angle)))
    mesh = artkit.join("MainRotor", parts)
    artkit.export_glb(os.path.join(out, "helicopter_rotor.glb"), [mesh])

    artkit.reset()
    blade = artkit.material("blade", "#262829", 0.55, 0.3)
    hub = artkit.material("hub", METAL, 0.4, 0.7)
    parts = [artkit.cylinder("Hub", (0, 0, 0), 0.1, 0.14, hub, segments=8,
                             rotation=(0, 90, 0))]
    for k in range(2):
        angle = k * 90.0 + 45.0
        a = math.radians(angle)
        parts.append(artkit.box(f"Blade{k}", (0.0, math.cos(a) * 0.6, math.sin(a) * 0.6),
                                (0.03, 1.2, 0.14), blade, rotation=(angle, 0, 0)))
    mesh = artkit.join("TailRotor", parts)
    artkit.export_glb(os.path.join(out, "helicopter_tail_rotor.glb"), [mesh])


def parachute(out):
    """A nine-cell canopy arched over the harness, in two colours, with its lines."""
    artkit.reset()
    colours = [artkit.material("canopy_a", "#d8612a", 0.8),
               artkit.material("canopy_b", "#efe9dc", 0.8)]
    line = artkit.material("line", "#2a2a2a", 0.9)
    strap = artkit.material("strap", "#1e1e1e", 0.9)
    radius, height, cells, spread = 6.5, 5.6, 9, 96.0
    parts = []
    attach = []
    for k in range(cells):
        theta = -spread / 2 + spread * (k + 0.5) / cells
        t = math.radians(theta)
        x, z = radius * math.sin(t), height - radius * (1 - math.cos(t))
        width = 2 * radius * math.sin(math.radians(spread / cells / 2)) + 0.02
        parts.append(artkit.box(f"Cell{k}", (x, 0.1, z), (width, 2.9, 0.42), colours[k % 2],
                                rotation=(0, theta, 0), taper=(1.0, 0.92)))
        # The leading edge is thicker than the trailing one.
        parts.append(artkit.box(f"Nose{k}", (x - 0.2 * math.sin(t), -1.15,
                                             z - 0.2 * math.cos(t) + 0.12),
                                (width, 0.6, 0.5), colours[k % 2], rotation=(0, theta, 0)))
        if k % 2 == 0 or k in (0, cells - 1):
            for y in (-1.1, 1.0):
                attach.append(Vector((x - 0.22 * math.sin(t), y, z - 0.22 * math.cos(t))))
    for n, top in enumerate(attach):
        side = 1 if top.x > 0 else -1
        parts.append(tube(f"Line{n}", top, (side * 0.22, 0.0, 0.05), 0.012, 0.012, line,
                          segments=4))
    for side in (1, -1):
        parts.append(tube(f"Riser{side}", (side * 0.22, 0.0, 0.05), (side * 0.2, 0.0, -0.45),
                          0.025, 0.025, strap, segments=4))
    mesh = artkit.join("Parachute", parts)
    artkit.export_glb(os.path.join(out, "parachute.glb"), [mesh])
    print(f"parachute: {artkit.triangles([mesh])} triangles")


def main():
    out = artkit.out_dir()
    helicopter(out)
    rotor(out)
    parachute(out)


if __name__ == "__main__":
    main()
