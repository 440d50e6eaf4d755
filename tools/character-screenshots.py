#!/usr/bin/env python3
"""Takes pictures of a terrorist close up in each of its clips, at each screen size, for
checking the models and their animation by eye.

    tools/character-screenshots.py [--ridgefire PATH] [--out DIR] [--sizes 1280x720,2400x1080]
                                   [--models terrorist_a.glb,...]

For every model, clip and size it writes OUT/<model>-<clip>-<size>.png (default folder
build/screenshots/characters). The pictures come from a scene made here, never committed: a
terrorist model standing on a ground plane in the sun, its Animator on the terrorist
controller, and a camera a few metres in front of it at chest height. A scenario script plays
each state (the hits and deaths through their triggers and play, as the game does) and takes
the picture part way through, where the clip shows best."""
import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import comp, obj  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
DEFAULT_BINARY = os.path.join(ROOT, "build", "release", "src", "app", "ridgefire")
MODELS = ["terrorist_a.glb", "terrorist_b.glb", "terrorist_c.glb"]

# clip label, how the script gets the animator there, seconds to wait before the picture
CLIPS = [
    ("idle", "call Model:Animator play \"idle\" 0 0", 0.6),
    ("walk", "call Model:Animator setFloat \"State_ID\" 1", 0.55),
    ("run", "call Model:Animator setFloat \"State_ID\" 2", 0.45),
    ("fire", "call Model:Animator setFloat \"State_ID\" 3", 0.62),
    ("hit1", "call Model:Animator setTrigger \"Hitted_1\"", 0.14),
    ("hit2", "call Model:Animator setTrigger \"Hitted_2\"", 0.14),
    ("hit3", "call Model:Animator setTrigger \"Hitted_3\"", 0.14),
    ("dead", "call Model:Animator play \"Dead\" 0 0", 0.45),
    ("dead-end", "call Model:Animator play \"Dead\" 0 0", 1.6),
    ("dead2", "set Model:Animator variant 1\ncall Model:Animator play \"Dead\" 0 0", 0.75),
    ("dead2-end", "set Model:Animator variant 1\ncall Model:Animator play \"Dead\" 0 0", 1.6),
]


def scene(model, yaw, variant):
    camera = obj("Camera", [comp("Camera", fieldOfView=45, nearClip=0.05, farClip=200,
                                 useSky=True, skyTop="#5d86b8", skyHorizon="#d8e0e4")],
                 position=[0.0, 1.3, 3.6], rotation=[10, 180, 0])
    return {
        "name": "CharacterShowcase",
        "comment": "Made by tools/character-screenshots.py for one run; never committed.",
        "objects": [
            obj("Sun", [comp("Light", type="Directional", color="#fff1d6", intensity=1.1,
                             castShadows=True)], rotation=[45, 150, 0]),
            obj("Render Settings", [comp("RenderSettings", ambientColor="#6a7488")]),
            obj("Ground", [comp("MeshRenderer", mesh="plane", color="#7d7a62")],
                scale=[3, 1, 3]),
            camera,
            obj("Model", [comp("Animator", controller="Terrorist", rig=model, variant=variant),
                          comp("CharacterModel", model=model)], rotation=[0, yaw, 0]),
        ],
    }


def assets_with(folder, scene_doc):
    """An assets folder that is the game's, with the showcase as its only scene."""
    for entry in os.listdir(os.path.join(ROOT, "assets")):
        if entry != "scenes":
            os.symlink(os.path.join(ROOT, "assets", entry), os.path.join(folder, entry))
    scenes = os.path.join(folder, "scenes")
    os.makedirs(scenes)
    with open(os.path.join(scenes, "build.json"), "w") as f:
        json.dump({"scenes": ["CharacterShowcase"]}, f)
    with open(os.path.join(scenes, "CharacterShowcase.json"), "w") as f:
        json.dump(scene_doc, f, indent=1)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--ridgefire", default=DEFAULT_BINARY)
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "screenshots", "characters"))
    parser.add_argument("--sizes", default="1280x720,2400x1080")
    parser.add_argument("--models", default=",".join(MODELS))
    parser.add_argument("--yaw", type=float, default=35.0,
                        help="which way the terrorist faces, degrees (0 faces the camera)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    failed = 0
    for model in args.models.split(","):
        with tempfile.TemporaryDirectory(prefix="rf-showcase-") as folder:
            assets_with(folder, scene(model, args.yaw, 0))
            for size in args.sizes.split(","):
                for label, action, wait in CLIPS:
                    name = f"{os.path.splitext(model)[0]}-{label}-{size}.png"
                    path = os.path.join(args.out, name)
                    script = os.path.join(folder, "shot.scn")
                    with open(script, "w") as f:
                        f.write(f"load CharacterShowcase\nwait 0.5\n{action}\nwait {wait}\n"
                                f"screenshot {path}\n")
                    run = subprocess.run([args.ridgefire, "--headless", "--prefs", ":memory:",
                                          "--assets", folder, "--size", size, "--script",
                                          script], capture_output=True, text=True)
                    if run.returncode != 0:
                        failed += 1
                        print(f"{name}: failed\n{run.stdout}{run.stderr}", file=sys.stderr)
                    else:
                        print("wrote", os.path.relpath(path, ROOT))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
