"""The larger pieces of the levels' places, as glTF binaries in assets/models/: a shipping
container, the water tower and the church's belfry (at the sizes their levels are played at),
a dam wall section, a roof gable, a market stall, a fountain, storage tanks, a fuel pump, a
silo, a dish aerial, an electrical box, a hand cart and a pipe run.

    blender -b --python tools/art/make_structures.py -- [OUT_DIR]"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worldkit import Model, export_all


def container():
    """A 6 m shipping container, 2.6 m high and 2.4 m wide, along x; pale ribbed steel for the
    level's tint, doors at the +x end."""
    m = Model("container")
    m.box("body", (-3.0, 0.0, -1.2), (3.0, 2.6, 1.2), "ribbed", metres=2.6)
    for x in (-3.02, 2.92):
        for z in (-1.22, 1.12):
            m.box("corner", (x, 0.0, z), (x + 0.1, 2.6, z + 0.1), "steel", collider="none")
    m.box("door", (3.0, 0.1, -1.1), (3.03, 2.5, 1.1), "paint_white", collider="none",
          metres=2.4)
    for z in (-0.5, 0.45):
        m.box("bar", (3.03, 0.2, z), (3.06, 2.4, z + 0.05), "steel", collider="none")
    return m


def water_tower():
    """The water tower the rifle waits on, pivot under its middle: four legs, the tank, the
    walkway in front of it at 14 m with rails at the sides and an open pipe rail in front, and
    a conical roof."""
    m = Model("water_tower")
    for x, z in [(-2.2, -2.2), (2.2, -2.2), (-2.2, 2.2), (2.2, 2.2)]:
        m.block("leg", (x, 0.0, z), (0.4, 8.0, 0.4), "paint_white", metres=2.0)
    for z in (-2.2, 2.2):
        m.obox("brace", (0.0, 4.0, z), (0.12, 8.6, 0.12), "steel", turn=(0, 0, 27))
    for x in (-2.2, 2.2):
        m.obox("brace", (x, 4.0, 0.0), (0.12, 0.12, 8.6), "steel", turn=(63, 0, 0))
    m.block("deck", (0.0, 7.8, -2.0), (5.4, 0.3, 5.4), "steel")
    m.cylinder("tank", (0.0, 8.0, -2.0), 3.0, 6.0, "paint_white", segments=16, cap_swatch="steel")
    m.cylinder("roof", (0.0, 14.0, -2.0), 3.2, 1.2, "steel", segments=16, top_radius=0.3)
    m.block("walkway", (0.0, 13.6, 1.0), (7.0, 0.4, 4.0), "wood_grey", metres=3.5)
    for x in (-3.45, 3.45):
        m.block("rail", (x, 14.0, 1.0), (0.1, 1.0, 4.0), "steel")
    # The front rail is pipes with daylight between them: shots from the walkway go through.
    for y in (14.45, 14.95):
        m.block("pipe", (0.0, y, 2.9), (7.0, 0.05, 0.05), "steel")
    for x in (-2.3, 0.0, 2.3):
        m.block("stanchion", (x, 14.0, 2.9), (0.05, 1.0, 0.05), "steel")
    return m


def belfry():
    """The top of the church tower, pivot at its floor (18 m up): side parapets, a low sill
    towards the street, two posts at the back holding the roof, and the spire."""
    m = Model("belfry")
    m.block("floor", (0.0, -0.3, 0.0), (5.0, 0.3, 5.0), "concrete_light")
    for x in (-2.4, 2.4):
        m.block("parapet", (x, 0.0, 0.0), (0.2, 1.0, 5.0), "concrete_light", metres=2.5)
    m.block("sill", (0.0, 0.0, 2.4), (5.0, 0.3, 0.2), "concrete_light", metres=2.5)
    for x in (-2.3, 2.3):
        m.block("post", (x, 0.0, -2.3), (0.4, 4.0, 0.4), "concrete_light", metres=2.0)
    m.block("roof", (0.0, 4.0, 0.0), (5.6, 0.4, 5.6), "steel")
    m.cylinder("spire", (0.0, 4.4, 0.0), 1.4, 4.6, "steel", segments=8, top_radius=0.0)
    return m


def dam_section():
    """A 30 m run of dam wall, 30 m high and 14 m deep, its face (-z) ribbed with buttresses
    and a parapet along the crest. Levels scale it to their wall."""
    m = Model("dam_section")
    m.box("wall", (-15.0, 0.0, -7.0), (15.0, 30.0, 7.0), "concrete", metres=10.0)
    for x in (-10.0, 0.0, 10.0):
        m.box("buttress", (x - 0.8, 0.0, -7.8), (x + 0.8, 30.0, -7.0), "concrete", metres=10.0)
    m.box("parapet", (-15.0, 30.0, -7.0), (15.0, 31.1, -6.6), "concrete_light", metres=10.0)
    return m


def gable():
    """A unit gable, 1 m wide, high and deep along z: scaled to close a pitched roof's end."""
    m = Model("gable")
    m.prism("gable", (-0.5, 0.0, -0.5), (0.5, 1.0, 0.5), "wood_grey", metres=1.0)
    return m


def stall():
    """A market stall's table and awning posts, 3 m by 2 m; the awning is the level's."""
    m = Model("stall")
    m.box("table", (-1.5, 0.0, -1.0), (1.5, 1.0, 1.0), "wood", metres=1.5)
    for x in (-1.5, 1.45):
        for z in (-1.25, 1.2):
            m.box("pole", (x, 1.0, z), (x + 0.06, 2.35, z + 0.06), "wood_dark")
    m.box("goods", (-1.2, 1.0, -0.6), (1.2, 1.2, 0.6), "straw")
    return m


def fountain():
    """The square's fountain, 6 m across: a stone basin with water in it and a pillar."""
    m = Model("fountain")
    m.cylinder("basin", (0, 0, 0), 3.0, 1.0, "concrete_light", segments=16, cap_swatch="water")
    m.cylinder("pillar", (0, 1.0, 0), 0.4, 1.7, "concrete_light", segments=10)
    m.cylinder("bowl", (0, 2.7, 0), 0.5, 0.3, "concrete_light", segments=10, top_radius=0.9,
               cap_swatch="water")
    return m


def storage_tank():
    """A fuel storage tank 8 m across and 8 m high, with a shallow roof and a ladder."""
    m = Model("storage_tank")
    m.cylinder("tank", (0, 0, 0), 4.0, 8.0, "paint_white", segments=18, cap_swatch="steel")
    m.cylinder("roof", (0, 8.0, 0), 4.05, 0.6, "steel", segments=18, top_radius=0.5)
    m.box("ladder", (-0.3, 0.0, 3.95), (0.3, 8.2, 4.15), "steel")
    return m


def fuel_pump():
    """A fuel pump, 0.9 by 0.6 m and 1.8 m high, with its price glass and a hose."""
    m = Model("fuel_pump")
    m.box("body", (-0.45, 0.0, -0.3), (0.45, 1.8, 0.3), "paint_red", metres=1.8)
    m.box("glass", (-0.35, 1.1, 0.3), (0.35, 1.6, 0.32), "glass", collider="none")
    m.box("hose", (0.45, 0.6, -0.05), (0.5, 1.3, 0.05), "rubber", collider="none")
    return m


def silo():
    """A farm silo, 5 m across and 12 m high, under a dome."""
    m = Model("silo")
    m.cylinder("silo", (0, 0, 0), 2.5, 12.0, "ribbed", segments=16, cap_swatch="steel")
    m.blob("dome", (0, 12.0, 0), (2.6, 1.3, 2.6), "steel", 31, rough=0.0, detail=2,
           flat_bottom=12.0)
    return m


def dish():
    """A dish aerial on its post, the dish tilted up towards the sky, 3 m across."""
    m = Model("dish")
    m.block("post", (0.0, 0.0, 0.0), (0.3, 2.0, 0.3), "steel")
    m.obox("dish", (0.0, 2.3, 0.2), (3.0, 0.3, 3.0), "paint_white", turn=(-45, 0, 0))
    return m


def electrical_box():
    """A transformer or generator cabinet, 2.5 m a side, with cooling fins."""
    m = Model("electrical_box")
    m.box("cabinet", (-1.25, 0.0, -1.25), (1.25, 2.5, 1.25), "paint_green", metres=2.5)
    for z in (-0.8, -0.3, 0.2, 0.7):
        m.box("fin", (1.25, 0.3, z), (1.45, 2.2, z + 0.12), "steel")
    m.box("sign", (-0.4, 1.5, 1.25), (0.4, 2.0, 1.27), "hazard", collider="none")
    return m


def cart():
    """A hand cart, 2 m by 3 m: a plank bed on two wheels, the shafts forward."""
    m = Model("cart")
    m.box("bed", (-1.0, 0.5, -1.5), (1.0, 1.2, 1.5), "wood", metres=2.0)
    for x in (-1.15, 1.0):
        m.cylinder("wheel", (x, 0.55, 0.0), 0.55, 0.15, "wood_dark", axis="x", segments=10)
    for x in (-0.7, 0.6):
        m.box("shaft", (x, 0.75, 1.5), (x + 0.1, 0.85, 2.6), "wood_dark")
    return m


def pipe():
    """A 20 m pipe run, 2.2 m across, along x, flanged every 5 m."""
    m = Model("pipe")
    m.cylinder("pipe", (-10.0, 1.1, 0.0), 1.1, 20.0, "paint_white", axis="x", segments=14,
               cap_swatch="steel")
    for x in (-7.5, -2.5, 2.5, 7.5):
        m.cylinder("flange", (x - 0.15, 1.1, 0.0), 1.16, 0.3, "steel", axis="x", segments=14,
                   collider="none")
    return m


MODELS = [container, water_tower, belfry, dam_section, gable, stall, fountain, storage_tank,
          fuel_pump, silo, dish, electrical_box, cart, pipe]

if __name__ == "__main__":
    export_all([make() for make in MODELS])
