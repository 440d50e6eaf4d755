#!/usr/bin/env python3
"""Pictures of models on a lit ground, for looking at what the art scripts made before a level
uses it: each model alone from its front-left, or all of them in a row.

    tools/art/preview.py [--models DIR] [--out DIR] [--size 1280x720] [NAME.glb ...]

Builds a scratch assets folder whose models are DIR's (assets/models by default) and whose
only scene stands the models on a plain ground under the level's sun, then has ridgefire render
it headless. Writes OUT/<name>.png for each model named (every model in DIR when none is)."""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
BINARY = os.path.join(ROOT, "build", "release", "src", "app", "ridgefire")


def comp(type_, **fields):
    return {"type": type_, "fields": fields}


def scene(model, span):
    """The model at the origin, the camera backed off by its size."""
    distance = max(span * 1.6, 2.5)
    eye = [-distance * 0.55, span * 0.55 + 0.8, distance * 0.85]
    yaw = math.degrees(math.atan2(-eye[0], -eye[2]))
    pitch = math.degrees(math.atan2(eye[1] - span * 0.35, math.hypot(eye[0], eye[2])))
    return {"objects": [
        {"name": "Camera", "position": eye, "rotation": [pitch, yaw, 0],
         "components": [comp("Camera", fieldOfView=50, nearClip=0.05, farClip=400, useSky=True,
                             skyTop="#5f8fc9", skyHorizon="#e8dcc0", cloudCover=0.4)]},
        {"name": "Sun", "rotation": [50, -35, 0],
         "components": [comp("Light", type="Directional", color="#fff1d6", intensity=1.5,
                             castShadows=True)]},
        {"name": "Look", "components": [comp("RenderSettings", ambientColor="#7a7468",
                                             fogEnabled=True, fogColor="#e3d2b0", fogStart=60,
                                             fogEnd=300)]},
        {"name": "Ground", "scale": [8, 1, 8],
         "components": [comp("MeshRenderer", mesh="plane", color="#9a8a6a")]},
        {"name": "Model", "components": [comp("MeshRenderer", mesh=model)]},
    ]}


def glb_span(path):
    """The largest side of a model's box, from its POSITION accessors' bounds."""
    import struct
    with open(path, "rb") as f:
        data = f.read()
    length = struct.unpack("<I", data[12:16])[0]
    doc = json.loads(data[20:20 + length])
    lo, hi = [1e9] * 3, [-1e9] * 3
    for node in doc.get("nodes", []):
        if "mesh" not in node:
            continue
        t = node.get("translation", [0, 0, 0])
        for prim in doc["meshes"][node["mesh"]]["primitives"]:
            acc = doc["accessors"][prim["attributes"]["POSITION"]]
            for k in range(3):
                lo[k] = min(lo[k], acc["min"][k] + t[k])
                hi[k] = max(hi[k], acc["max"][k] + t[k])
    return max(h - l for l, h in zip(lo, hi))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--models", default=os.path.join(ROOT, "assets", "models"))
    ap.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "ridgefire-preview"))
    ap.add_argument("--size", default="960x640")
    ap.add_argument("--ridgefire", default=BINARY)
    ap.add_argument("names", nargs="*")
    args = ap.parse_args()
    names = args.names or sorted(n for n in os.listdir(args.models) if n.endswith(".glb"))
    os.makedirs(args.out, exist_ok=True)
    assets = tempfile.mkdtemp(prefix="rf-preview-")
    try:
        for folder in ("textures", "ui", "audio", "animators"):
            src = os.path.join(ROOT, "assets", folder)
            if os.path.isdir(src):
                os.symlink(src, os.path.join(assets, folder))
        os.symlink(os.path.abspath(args.models), os.path.join(assets, "models"))
        shutil.copy(os.path.join(ROOT, "assets", "app.json"), assets)
        os.makedirs(os.path.join(assets, "scenes"))
        with open(os.path.join(assets, "scenes", "build.json"), "w") as f:
            json.dump({"scenes": ["Preview"]}, f)
        for name in names:
            with open(os.path.join(assets, "scenes", "Preview.json"), "w") as f:
                json.dump(scene(name, glb_span(os.path.join(args.models, name))), f)
            shot = os.path.join(args.out, os.path.splitext(name)[0] + ".png")
            script = os.path.join(assets, "shot.scn")
            w, h = args.size.split("x")
            with open(script, "w") as f:
                f.write(f"load Preview\nframes 2\nscreenshot {shot} {w} {h}\n")
            run = subprocess.run([args.ridgefire, "--headless", "--prefs", ":memory:",
                                  "--assets", assets, "--script", script],
                                 capture_output=True, text=True)
            problems = [l for l in (run.stdout + run.stderr).splitlines() if "error" in l]
            print(shot if run.returncode == 0 else f"{name}: failed", *problems, sep="\n  ")
    finally:
        shutil.rmtree(assets, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
