#!/usr/bin/env python3
"""Renders the weapon store's pictures, assets/ui/store/<item>.png, from the game's own models
(assets/models/gun_*.gltf, made by tools/make-models.py) with the game's own renderer.

Each picture is a small studio scene (the model or models, a sun, a camera) that the ridgefire
program renders twice offscreen, once over black and once over white; the two give every
pixel's coverage as well as its colour, so the pictures come out with soft transparent edges.
Each is cropped to what was drawn and fitted into a PICTURE_SIZE frame.

The program is found at --ridgefire PATH, else $RIDGEFIRE_BINARY, else the first of the
release, asan and debug builds of this repository; build one first (./play or ./test do).
Usage: tools/render-store-guns.py [--ridgefire PATH] [OUTPUT_DIR]"""
import argparse
import importlib.machinery
import json
import math
import os
import shutil
import struct
import sys
import tempfile
import types
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from generator import ROOT, shown  # noqa: E402
import render_run  # noqa: E402

PICTURE_SIZE = (372, 126)
SHOT = (1280, 720)  # what --screenshot renders
FIELD_OF_VIEW = 18.0  # vertical, degrees: long enough a lens that the guns keep their lines
YAW = -70.0    # from the left side, turned a little towards the muzzle
PITCH = 10.0   # from a little above

# Each picture: (file name, [(model, position, Euler degrees), ...]). Models are laid along +Z.
LEVEL = (0, 0, 0)
PICTURES = [
    ("mp5", [("gun_mp5", (0, 0, 0), LEVEL)]),
    ("ak47", [("gun_ak47", (0, 0, 0), LEVEL)]),
    ("m4rifle", [("gun_m4", (0, 0, 0), LEVEL)]),
    ("shotgun", [("gun_shotgun", (0, 0, 0), LEVEL)]),
    ("sniperrifle", [("gun_sniper", (0, 0, 0), LEVEL)]),
    ("grenades", [("gun_grenade", (0, 0, -0.07), LEVEL), ("gun_grenade", (0.02, 0, 0.07),
                                                          (0, 40, 0))]),
    # Every gun at once: two long guns crossed behind the carbine and the sub-machine gun.
    ("unlock_guns", [("gun_sniper", (-0.12, 0.02, 0), (14, 0, 0)),
                     ("gun_ak47", (-0.08, 0.02, 0.06), (-14, 0, 0)),
                     ("gun_m4", (0.02, -0.05, -0.02), LEVEL),
                     ("gun_mp5", (0.1, -0.2, 0.02), (0, 0, 0))]),
]


def model_bounds(name):
    """The (min, max) corners of a model file's positions."""
    with open(os.path.join(ROOT, "assets", "models", name + ".gltf")) as f:
        doc = json.load(f)
    lo, hi = [math.inf] * 3, [-math.inf] * 3
    for mesh in doc["meshes"]:
        for prim in mesh["primitives"]:
            acc = doc["accessors"][prim["attributes"]["POSITION"]]
            lo = [min(a, b) for a, b in zip(lo, acc["min"])]
            hi = [max(a, b) for a, b in zip(hi, acc["max"])]
    return lo, hi


def turned(p, euler):
    """`p` turned by Euler degrees: about Z, then X, then Y (the engine's order)."""
    ax, ay, az = (math.radians(a) for a in euler)
    x, y, z = p
    x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    return (x, y, z)


def studio(parts, background):
    """The scene of one picture over `background` (r, g, b in 0..1)."""
    lo, hi = [math.inf] * 3, [-math.inf] * 3
    objects = []
    for i, (model, pos, euler) in enumerate(parts):
        mlo, mhi = model_bounds(model)
        # The box around the model's corners, turned and moved: enough to frame the picture.
        for corner in ((a, b, c) for a in (mlo[0], mhi[0]) for b in (mlo[1], mhi[1])
                       for c in (mlo[2], mhi[2])):
            p = [q + o for q, o in zip(turned(corner, euler), pos)]
            lo = [min(a, b) for a, b in zip(lo, p)]
            hi = [max(a, b) for a, b in zip(hi, p)]
        objects.append({"name": f"Model{i}", "position": list(pos), "rotation": list(euler),
                        "components": [{"type": "MeshRenderer",
                                        "fields": {"mesh": model + ".gltf",
                                                   "color": "#ffffff"}}]})
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    radius = math.dist(lo, hi) / 2
    # Far enough that the whole object fits the shorter side of the frame.
    distance = radius / math.tan(math.radians(FIELD_OF_VIEW / 2)) * 1.1
    yaw, pitch = math.radians(YAW), math.radians(PITCH)
    forward = (math.sin(yaw) * math.cos(pitch), -math.sin(pitch), math.cos(yaw) * math.cos(pitch))
    eye = [c - f * distance for c, f in zip(centre, forward)]
    colour = "#%02x%02x%02x" % tuple(round(c * 255) for c in background)
    objects += [
        {"name": "Look", "components": [{"type": "RenderSettings", "fields": {
            "ambientColor": "#a3a9b4", "fogEnabled": False, "shadowStrength": 0.35}}]},
        {"name": "Key", "rotation": [38, 150, 0], "components": [{"type": "Light", "fields": {
            "type": "Directional", "color": "#fff4e6", "intensity": 1.5,
            "castShadows": False}}]},
        {"name": "Camera", "position": eye, "rotation": [PITCH, YAW, 0],
         "components": [{"type": "Camera", "fields": {
             "fieldOfView": FIELD_OF_VIEW, "nearClip": 0.05, "farClip": 50, "useSky": False,
             "clearColor": colour}}]},
    ]
    return {"name": "Studio", "comment": "Generated by tools/render-store-guns.py; not kept.",
            "objects": objects}


# --- pictures ------------------------------------------------------------------------------------

def read_png(path):
    """(width, height, RGBA bytes) of the renderer's 8-bit RGBA screenshots."""
    loader = importlib.machinery.SourceFileLoader("check_generated",
                                                  os.path.join(HERE, "check-generated.py"))
    module = types.ModuleType(loader.name)
    module.__file__ = loader.path
    loader.exec_module(module)
    w, h, rows = module.png_pixels(path)
    return w, h, b"".join(rows)


def write_png(path, w, h, rgba):
    raw = b"".join(b"\0" + rgba[y * w * 4:(y + 1) * w * 4] for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def matte(black, white):
    """Premultiplied colour and coverage (floats 0..1) per pixel from the two renders: a pixel
    the object covers is the same over both backgrounds, one it misses shows them."""
    out = []
    for i in range(0, len(black), 4):
        b = black[i:i + 3]
        w = white[i:i + 3]
        alpha = 1.0 - sum(wc - bc for wc, bc in zip(w, b)) / (3 * 255.0)
        alpha = min(1.0, max(0.0, alpha))
        out.append((b[0] / 255.0, b[1] / 255.0, b[2] / 255.0, alpha))
    return out


def fit(pixels, w, h, size):
    """Crops to what is drawn and scales it (area-averaged, premultiplied) into the middle of a
    `size` frame with a small margin."""
    xs = [i % w for i, p in enumerate(pixels) if p[3] > 0.02]
    ys = [i // w for i, p in enumerate(pixels) if p[3] > 0.02]
    if not xs:
        sys.exit("render-store-guns: the render shows nothing")
    x0, x1, y0, y1 = min(xs), max(xs) + 1, min(ys), max(ys) + 1
    margin = 6
    scale = min((size[0] - 2 * margin) / (x1 - x0), (size[1] - 2 * margin) / (y1 - y0))
    ox = (size[0] - (x1 - x0) * scale) / 2
    oy = (size[1] - (y1 - y0) * scale) / 2
    out = bytearray(size[0] * size[1] * 4)
    for ty in range(size[1]):
        sy0 = y0 + (ty - oy) / scale
        sy1 = y0 + (ty + 1 - oy) / scale
        for tx in range(size[0]):
            sx0 = x0 + (tx - ox) / scale
            sx1 = x0 + (tx + 1 - ox) / scale
            acc = [0.0, 0.0, 0.0, 0.0]
            area = 0.0
            for sy in range(max(y0, math.floor(sy0)), min(y1, math.ceil(sy1))):
                wy = min(sy + 1, sy1) - max(sy, sy0)
                for sx in range(max(x0, math.floor(sx0)), min(x1, math.ceil(sx1))):
                    wx = min(sx + 1, sx1) - max(sx, sx0)
                    p = pixels[sy * w + sx]
                    for k in range(4):
                        acc[k] += p[k] * wx * wy
                    area += wx * wy
            a = acc[3] / area if area > 0 else 0.0
            o = (ty * size[0] + tx) * 4
            if a > 0:
                for k in range(3):
                    out[o + k] = round(min(1.0, acc[k] / acc[3]) * 255)
            out[o + 3] = round(a * 255)
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--ridgefire", help="the program to render with")
    parser.add_argument("out", nargs="?", default=os.path.join(ROOT, "assets", "ui", "store"))
    args = parser.parse_args()
    binary = render_run.find_binary("render-store-guns", args.ridgefire)
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="rf-store-guns-")
    try:
        assets = render_run.make_assets(work, "Studio")
        for name, parts in PICTURES:
            shots = []
            for background in ((0, 0, 0), (1, 1, 1)):
                with open(os.path.join(assets, "scenes", "Studio.json"), "w") as f:
                    json.dump(studio(parts, background), f)
                shot = os.path.join(work, f"{name}-{len(shots)}.png")
                render_run.render("render-store-guns", binary, assets, "Studio", shot,
                                  ["--frames", "1"])
                shots.append(read_png(shot))
            (w, h, black), (_, _, white) = shots
            path = os.path.join(args.out, name + ".png")
            write_png(path, *PICTURE_SIZE, fit(matte(black, white), w, h, PICTURE_SIZE))
            print("wrote", shown(path))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
