#!/usr/bin/env python3
"""Renders the first level's slideshow, assets/ui/intro/intro_slide_1.png to _3.png (1280x720),
with the game's own renderer from the intro's own models (tools/art/make_helicopter.py,
make_jumper.py): the valley at dusk with smoke over it, the helicopter on its way in with the
jumper in the door, and the parachute coming down over the ridges.

Each picture is a small scene of its own (ridges, the models, a low sun, a camera) that the
ridgefire program runs for a few seconds on the virtual clock, so smoke has risen, and then
renders offscreen; the same program gives the same picture every time.

The program is found at --ridgefire PATH, else $RIDGEFIRE_BINARY, else the first of the
release, asan and debug builds of this repository; build one first (./play or ./test do).
Usage: tools/render-intro-slides.py [--ridgefire PATH] [OUTPUT_DIR]"""
import argparse
import json
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from generator import ROOT, shown  # noqa: E402
import render_run  # noqa: E402
from scenekit import comp, obj  # noqa: E402

SECONDS = 8  # how long each scene runs before its picture is taken
DUSK_TOP, DUSK_HORIZON = "#2b3f66", "#f0a060"


def hills(seed):
    """Half-sunk ellipsoids along the valley's far side: a ridge line (x, z, width, height,
    depth), shuffled a little by `seed`."""
    out = []
    for k in range(11):
        jitter = ((seed * 7 + k * 13) % 9) - 4
        out.append((-1500 + k * 300 + jitter * 20, 900 + (k % 3) * 160 + jitter * 15,
                    520 + (k % 4) * 90, 260 + ((k * 5 + seed) % 4) * 70, 380))
    return out


def land(seed, ridge_colour="#4f4a3c"):
    """A valley floor between ridges, under a dusk sky with haze."""
    parts = [
        obj("Sun", [comp("Light", type="Directional", color="#ffb070", intensity=1.2,
                         castShadows=True)], rotation=[12, -60, 0]),
        obj("Atmosphere", [comp("RenderSettings", ambientColor="#5a5060", fogEnabled=True,
                                fogColor="#d99a70", fogStart=120, fogEnd=1500)]),
        obj("Floor", [comp("MeshRenderer", mesh="box", color="#5d6a3e", castShadows=False)],
            position=[0, -1, 0], scale=[4000, 1, 4000]),
    ]
    for n, (x, z, w, h, d) in enumerate(hills(seed)):
        parts.append(obj(f"Hill{n}", [comp("MeshRenderer", mesh="sphere", color=ridge_colour,
                                           castShadows=False)],
                         position=[x, -h * 0.25, z], scale=[w, h, d]))
    return parts


def camera(position, rotation, fov=50):
    return obj("Camera", [comp("Camera", fieldOfView=fov, nearClip=0.3, farClip=3000,
                               useSky=True, skyTop=DUSK_TOP, skyHorizon=DUSK_HORIZON)],
               position=position, rotation=rotation)


def smoke(name, position):
    """A fire and the column of smoke over it, leaning with the wind."""
    x, y, z = position
    puffs = [obj("Fire", [comp("MeshRenderer", mesh="sphere", color="#ff7a2a", emissive=1.0,
                               castShadows=False)], position=[x, y, z], scale=[7, 4, 7])]
    for k in range(6):
        puffs.append(obj(f"Smoke{k}", [comp(
            "Particles", preset="Smoke", rate=24, lifetime=6.0, speed=2.0, size=8.0 + 4 * k,
            customColors=True, startColor="#2a2624c8", endColor="#7a706800")],
            position=[x + 4 * k * k, y + 8 + 16 * k, z + 3 * k], rotation=[-90, 0, 0]))
    return obj(name, children=puffs)


def village(x, z):
    """A few low houses, far off: the places the slideshow speaks of."""
    houses = []
    for k, (dx, dz, w, h) in enumerate([(0, 0, 14, 7), (20, 6, 10, 6), (-16, 10, 12, 8),
                                        (8, 22, 16, 5), (-6, -18, 9, 6)]):
        houses.append(obj(f"House{k}", [comp("MeshRenderer", mesh="box", color="#b49a78")],
                          position=[x + dx, h / 2, z + dz], scale=[w, h, w * 0.8]))
    return houses


def valley_slide():
    return land(31) + village(-40, 160) + village(120, 300) + village(-220, 380) + [
        smoke("Smoke0", [-40, 4, 160]), smoke("Smoke1", [130, 4, 310]),
        smoke("Smoke2", [-220, 4, 380]), smoke("Smoke3", [20, 4, 200]),
        camera([0, 28, -60], [6, 4, 0], fov=46),
    ]


def helicopter(position, rotation):
    return obj("Helicopter", [comp("MeshRenderer", mesh="helicopter.glb")], [
        obj("MainRotor", [comp("MeshRenderer", mesh="helicopter_rotor.glb")],
            position=[0, 2.55, 0.25], rotation=[0, 20, 0]),
        obj("TailRotor", [comp("MeshRenderer", mesh="helicopter_tail_rotor.glb")],
            position=[0.32, 1.85, -7.05], rotation=[30, 0, 0]),
        obj("Jumper", [comp("CharacterModel", model="jumper.glb", holdsWeapon=False,
                            pose="Ready")], position=[-1.25, 0.35, 0.4], rotation=[0, -90, 0]),
    ], position=position, rotation=rotation)


def flight_slide():
    return land(47) + [
        helicopter([0, 160, 0], [6, 20, -6]),
        camera([-13, 163, 9], [12, 110, 0], fov=46),
    ]


def parachute_slide():
    return land(63) + village(30, 180) + [
        obj("Parachute", [], [
            obj("Hanging", [comp("CharacterModel", model="jumper.glb", holdsWeapon=False,
                                 pose="Hang")]),
            obj("Canopy", [comp("MeshRenderer", mesh="parachute.glb")], position=[0, 1.6, 0]),
        ], position=[0, 60, 0], rotation=[0, 25, 0]),
        camera([5, 56, -14], [-14, -18, 0], fov=52),
    ]


SLIDES = [("intro_slide_1", valley_slide), ("intro_slide_2", flight_slide),
          ("intro_slide_3", parachute_slide)]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--ridgefire", help="the program to render with")
    parser.add_argument("out", nargs="?", default=os.path.join(ROOT, "assets", "ui", "intro"))
    args = parser.parse_args()
    binary = render_run.find_binary("render-intro-slides", args.ridgefire)
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="rf-intro-slides-")
    try:
        assets = render_run.make_assets(work, "Slide")
        for name, build in SLIDES:
            with open(os.path.join(assets, "scenes", "Slide.json"), "w") as f:
                json.dump({"name": "Slide", "objects": build()}, f)
            path = os.path.join(args.out, name + ".png")
            render_run.render("render-intro-slides", binary, assets, "Slide", path,
                              ["--seconds", str(SECONDS)])
            print("wrote", shown(path))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
