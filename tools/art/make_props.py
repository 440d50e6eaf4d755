"""The small props of the levels, as glTF binaries in assets/models/: crates, drums, sandbag and
fence sections, concrete barriers, rocks, trees and hay bales. Each stands on its pivot, front
towards +z, at its real size in metres; the level generator scales sections to fit.

    blender -b --python tools/art/make_props.py -- [OUT_DIR]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worldkit import Model, export_all


def crate():
    """A 1 m wooden crate: plank sides inside a frame along every edge."""
    m = Model("crate_wood")
    m.box("body", (-0.48, 0.0, -0.48), (0.48, 1.0, 0.48), "crate_side")
    t = 0.08
    for x in (-0.5, 0.5 - t):
        for z in (-0.5, 0.5 - t):
            m.box("post", (x, 0.0, z), (x + t, 1.0, z + t), "wood_dark", collider="none")
    for y in (0.0, 1.0 - t):
        for z in (-0.5, 0.5 - t):
            m.box("rail", (-0.5 + t, y, z), (0.5 - t, y + t, z + t), "wood_dark", collider="none")
        for x in (-0.5, 0.5 - t):
            m.box("rail", (x, y, -0.5 + t), (x + t, y + t, 0.5 - t), "wood_dark", collider="none")
    return m


def drum():
    """A 1 m steel drum, pale paint for the level's tint, dark hoops and lid."""
    m = Model("drum_steel")
    m.cylinder("body", (0, 0, 0), 0.35, 0.97, "paint_white", segments=14, cap_swatch="steel")
    for y in (0.2, 0.74):
        m.cylinder("hoop", (0, y, 0), 0.362, 0.05, "steel", segments=14, collider="none")
    m.cylinder("lid", (0, 0.97, 0), 0.33, 0.03, "steel", segments=14, collider="none")
    return m


def sandbags():
    """A 2 m run of sandbag wall, 1 m high and 1.2 m deep: bags laid in staggered courses, the
    top course a little narrower."""
    m = Model("sandbags")
    courses = 4
    h = 1.0 / courses
    for row in range(courses):
        inset = 0.08 * (row == courses - 1)
        y = row * h
        offset = 0.25 if row % 2 else 0.0
        x = -1.0 - offset
        while x < 1.0 - 1e-6:
            x0, x1 = max(x, -1.0), min(x + 0.5, 1.0)
            if x1 - x0 > 0.05:
                m.box("bag", (x0 + 0.01, y, -0.6 + inset), (x1 - 0.01, y + h - 0.01, 0.6 - inset),
                      "cloth", metres=0.6)
            x += 0.5
    return m


def fence():
    """A 4 m farm fence section: two posts and three rails, 1.2 m high."""
    m = Model("fence_wood")
    for x in (-2.0, 2.0 - 0.14):
        m.box("post", (x, 0.0, -0.07), (x + 0.14, 1.25, 0.07), "wood_grey", metres=1.25)
    for y in (0.3, 0.65, 1.0):
        m.box("rail", (-2.0, y, -0.03), (2.0, y + 0.12, 0.03), "wood_grey", metres=4.0)
    return m


def barrier():
    """A concrete road barrier, 2 m long: a wide foot narrowing to its top."""
    m = Model("barrier_concrete")
    m.box("foot", (-1.0, 0.0, -0.3), (1.0, 0.25, 0.3), "concrete_light", metres=2.0)
    m.box("wall", (-1.0, 0.25, -0.14), (1.0, 0.82, 0.14), "concrete_light", metres=2.0)
    m.box("stripe", (-1.0, 0.55, 0.141), (1.0, 0.7, 0.15), "hazard", collider="none", metres=2.0)
    m.box("stripe", (-1.0, 0.55, -0.15), (1.0, 0.7, -0.141), "hazard", collider="none", metres=2.0)
    return m


def rock(name, seed, radii, swatch="rock"):
    """A boulder about 1 m across (scaled by the level), sunk a little into the ground."""
    m = Model(name)
    m.blob("rock", (0, radii[1] * 0.75, 0), radii, swatch, seed, rough=0.22, detail=1,
           flat_bottom=0.0)
    return m


def broadleaf():
    """A 7 m tree: a trunk and three lumps of crown (a collider each, so bullets stop in the
    leaves that show)."""
    m = Model("tree_broadleaf")
    m.cylinder("trunk", (0, 0, 0), 0.22, 4.4, "bark", segments=8, top_radius=0.14)
    m.blob("crown", (0, 4.6, 0), (2.1, 1.8, 2.1), "leaves", 11, rough=0.2)
    m.blob("crown", (0.9, 5.6, 0.3), (1.4, 1.2, 1.4), "leaves", 12, rough=0.2)
    m.blob("crown", (-0.8, 5.3, -0.6), (1.3, 1.2, 1.3), "leaves", 13, rough=0.2)
    return m


def pine():
    """An 8 m pine: a trunk and three stacked cones of needles."""
    m = Model("tree_pine")
    m.cylinder("trunk", (0, 0, 0), 0.2, 2.2, "bark", segments=8, top_radius=0.16)
    for i, (y, r, h) in enumerate([(1.6, 2.0, 2.8), (3.4, 1.6, 2.6), (5.2, 1.1, 2.8)]):
        m.cylinder("needles", (0, y, 0), r, h, "pine", segments=9, top_radius=0.0,
                   cap_swatch="pine")
    return m


def haybale():
    """A round bale, 1.4 m across, lying along x."""
    m = Model("haybale")
    m.cylinder("bale", (-0.7, 0.7, 0), 0.7, 1.4, "straw", axis="x", segments=14)
    return m


MODELS = [crate, drum, sandbags, fence, barrier,
          lambda: rock("rock_round", 21, (0.6, 0.45, 0.55)),
          lambda: rock("rock_flat", 22, (0.65, 0.32, 0.5), "rock_warm"),
          lambda: rock("rock_tall", 23, (0.45, 0.6, 0.45)),
          broadleaf, pine, haybale]

if __name__ == "__main__":
    export_all([make() for make in MODELS])
