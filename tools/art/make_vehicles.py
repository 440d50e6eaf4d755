"""The vehicles standing about the levels as cover, as glTF binaries in assets/models/: a cargo
truck, a jeep, a tractor, an excavator, a forklift and a fuel tanker. Each stands on its wheels
at the pivot, nose towards +z, in metres; paint is pale where the level's tint should show.

    blender -b --python tools/art/make_vehicles.py -- [OUT_DIR]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worldkit import Model, export_all


def wheels(m, positions, radius, width):
    for x, z in positions:
        m.cylinder("wheel", (x - width / 2, radius, z), radius, width, "rubber", axis="x", segments=10,
                   cap_swatch="steel")


def truck():
    """A 6 m cargo truck, 2.4 m wide and 2.8 m high: cab and bonnet in front, a canvas-covered
    bed behind."""
    m = Model("truck_cargo")
    m.box("chassis", (-1.1, 0.45, -3.0), (1.1, 0.95, 3.0), "steel")
    m.box("cab", (-1.15, 0.95, 1.2), (1.15, 2.55, 2.5), "paint_olive", metres=2.3)
    m.box("bonnet", (-1.05, 0.95, 2.5), (1.05, 1.75, 3.0), "paint_olive", metres=2.1)
    m.box("windscreen", (-1.0, 1.8, 2.5), (1.0, 2.45, 2.52), "glass", collider="none", metres=2.0)
    m.box("bed", (-1.2, 0.95, -3.0), (1.2, 1.5, 1.15), "paint_olive", metres=2.4)
    m.box("cover", (-1.2, 1.5, -3.0), (1.2, 2.8, 1.15), "canvas", metres=2.4)
    m.box("lamp", (-0.95, 1.2, 3.0), (-0.65, 1.45, 3.03), "lights", collider="none")
    m.box("lamp", (0.65, 1.2, 3.0), (0.95, 1.45, 3.03), "lights", collider="none")
    wheels(m, [(-1.0, 2.1), (1.0, 2.1), (-1.0, -1.2), (1.0, -1.2), (-1.0, -2.3), (1.0, -2.3)],
           0.5, 0.4)
    return m


def jeep():
    """A 4 m open jeep, 1.9 m wide: body tub, bonnet, windscreen frame and roll bar."""
    m = Model("jeep")
    m.box("tub", (-0.9, 0.4, -1.9), (0.9, 1.15, 1.0), "paint_olive", metres=1.8)
    m.box("bonnet", (-0.85, 0.4, 1.0), (0.85, 1.05, 2.0), "paint_olive", metres=1.7)
    m.box("windscreen", (-0.85, 1.15, 0.9), (0.85, 1.65, 0.98), "glass")
    m.box("seat", (-0.7, 1.15, -0.6), (0.7, 1.5, 0.1), "canvas")
    for x in (-0.85, 0.75):
        m.box("bar", (x, 1.15, -1.2), (x + 0.1, 1.8, -1.1), "steel")
    m.box("bar", (-0.85, 1.7, -1.2), (0.85, 1.8, -1.1), "steel")
    m.cylinder("spare", (-0.35, 0.85, -2.15), 0.35, 0.25, "rubber", axis="z", segments=10,
               cap_swatch="steel")
    wheels(m, [(-0.8, 1.35), (0.8, 1.35), (-0.8, -1.3), (0.8, -1.3)], 0.4, 0.32)
    return m


def tractor():
    """A farm tractor, 3.4 m long: bonnet, cab with glass, big rear and small front wheels."""
    m = Model("tractor")
    m.box("body", (-0.6, 0.6, -1.2), (0.6, 1.6, 1.7), "paint_green", metres=1.2)
    m.box("cab", (-0.85, 1.6, -1.4), (0.85, 3.0, -0.1), "glass", metres=1.7)
    m.box("roof", (-0.95, 3.0, -1.5), (0.95, 3.15, 0.0), "paint_green", metres=1.9)
    m.cylinder("exhaust", (0.4, 1.6, 1.2), 0.06, 1.2, "steel", segments=6)
    for x in (-1.35, 0.95):
        m.cylinder("rear", (x, 0.85, -0.9), 0.85, 0.4, "rubber", axis="x", segments=12,
                   cap_swatch="paint_yellow")
    for x in (-0.95, 0.7):
        m.cylinder("front", (x, 0.45, 1.25), 0.45, 0.25, "rubber", axis="x", segments=10,
                   cap_swatch="paint_yellow")
    return m


def excavator():
    """A tracked excavator, 5 m over its tracks: the turret and cab, the boom and arm raised
    forward (mesh colliders: they lean)."""
    m = Model("excavator")
    for x in (-1.8, 1.0):
        m.box("track", (x, 0.0, -2.5), (x + 0.8, 0.9, 2.5), "rubber", metres=1.0)
    m.box("frame", (-1.0, 0.35, -1.5), (1.0, 0.9, 1.5), "steel")
    m.box("turret", (-1.5, 0.9, -1.6), (1.5, 2.3, 1.4), "paint_yellow", metres=3.0)
    m.box("cab", (-1.5, 2.3, 0.2), (-0.1, 3.9, 1.4), "glass", metres=1.4)
    m.box("counterweight", (-1.5, 0.9, -2.0), (1.5, 2.0, -1.6), "steel")
    m.obox("boom", (0.5, 3.2, 2.6), (0.55, 0.6, 3.6), "paint_yellow", turn=(-35, 0, 0))
    m.obox("arm", (0.5, 3.0, 4.6), (0.45, 0.5, 2.4), "paint_yellow", turn=(50, 0, 0))
    m.obox("bucket", (0.5, 1.85, 5.2), (1.0, 0.8, 0.7), "steel", turn=(20, 0, 0))
    return m


def forklift():
    """A forklift, 2.4 m long: body, overhead guard, mast and forks in front."""
    m = Model("forklift")
    m.box("body", (-0.7, 0.35, -1.2), (0.7, 1.3, 0.8), "paint_yellow", metres=1.4)
    m.box("counterweight", (-0.7, 0.35, -1.4), (0.7, 1.2, -1.2), "steel")
    for x in (-0.65, 0.55):
        m.box("guard", (x, 1.3, -0.9), (x + 0.1, 2.3, -0.8), "steel")
        m.box("guard", (x, 1.3, 0.5), (x + 0.1, 2.3, 0.6), "steel")
    m.box("roof", (-0.7, 2.3, -0.95), (0.7, 2.4, 0.65), "steel")
    m.box("mast", (-0.6, 0.1, 0.85), (0.6, 3.2, 1.0), "steel")
    for x in (-0.45, 0.3):
        m.box("fork", (x, 0.1, 1.0), (x + 0.15, 0.18, 2.1), "steel")
    wheels(m, [(-0.65, 0.5), (0.65, 0.5), (-0.65, -0.9), (0.65, -0.9)], 0.35, 0.25)
    return m


def tanker():
    """A fuel tanker, 11 m long: the cab at the front (+z), the chassis, and the tank."""
    m = Model("tanker")
    m.box("chassis", (-1.1, 0.5, -5.5), (1.1, 0.9, 5.5), "steel")
    m.box("cab", (-1.25, 0.9, 3.2), (1.25, 3.0, 5.5), "paint_blue", metres=2.5)
    m.box("windscreen", (-1.1, 2.0, 5.5), (1.1, 2.8, 5.52), "glass", collider="none")
    m.cylinder("tank", (0, 2.2, -5.2), 1.3, 8.2, "paint_white", axis="z", segments=14,
               cap_swatch="steel")
    m.box("lamp", (-1.05, 1.2, 5.5), (-0.75, 1.45, 5.53), "lights", collider="none")
    m.box("lamp", (0.75, 1.2, 5.5), (1.05, 1.45, 5.53), "lights", collider="none")
    wheels(m, [(-1.0, 4.3), (1.0, 4.3), (-1.0, -1.8), (1.0, -1.8), (-1.0, -3.0), (1.0, -3.0),
               (-1.0, -4.2), (1.0, -4.2)], 0.5, 0.4)
    return m


MODELS = [truck, jeep, tractor, excavator, forklift, tanker]

if __name__ == "__main__":
    export_all([make() for make in MODELS])
