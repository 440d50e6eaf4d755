#!/usr/bin/env python3
"""Takes a picture of every screen of the showcase scene "Kestrelwood" (the template screens and
the alternative mission grid) at each screen size the game is laid out for, to check by eye that
nothing is clipped or overlapping. Each size is one headless run of the game playing a scenario
script that goes through the screens as a player would; the pictures are named SIZE-SCREEN.png.
Usage: tools/kestrelwood-screenshots.py [--ridgefire PATH] [--out FOLDER] [--size WxH ...]"""
import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SIZES = ["1280x720", "2400x1080"]
PAGES = "Screens/Pages"

# (picture name, script lines that bring the screen up). Each step starts where the last left.
STEPS = [
    ("start", ["load Kestrelwood", "wait 1"]),
    ("recruits", [f"click {PAGES}/Start/Begin", "wait 1"]),
    ("recruits-scout", [f"click {PAGES}/Recruits/Tab1", "wait 0.5"]),
    ("recruits-unlocked", [f"click {PAGES}/Recruits/Info1/Buy", "wait 0.5"]),
    ("armoury", [f"click {PAGES}/Recruits/Next", "wait 1"]),
    ("armoury-bought", [f"click {PAGES}/Armoury/Shop/Row1/Buy", "wait 0.2",
                        f"click {PAGES}/Carousel/Down", "wait 1"]),
    ("armoury-sliding", [f"click {PAGES}/Carousel/Down", "wait 0.12"]),
    ("missions", ["wait 1", f"click {PAGES}/Armoury/Next", "wait 1"]),
    ("missions-chosen", [f"click {PAGES}/Missions/Grid/Level3", "wait 0.5"]),
    ("loadout", ["load Kestrelwood", "wait 1", f"click {PAGES}/Start/Loadout", "wait 1"]),
    ("armour", [f"click {PAGES}/Loadout/Card/Armour", "wait 1"]),
    ("armour-paged", [f"click {PAGES}/ArmourPages/Next", "wait 0.1",
                      f"click {PAGES}/ArmourPages/Next", "wait 1.2"]),
    ("riding", ["load Kestrelwood", "wait 1", f"click {PAGES}/Start/Ride", "wait 1"]),
    ("dismounted", ["click RideHud/Dismount", "wait 1"]),
]


def script_for(folder, size):
    lines = ["pref clear"]
    for name, steps in STEPS:
        lines += steps
        lines.append(f'screenshot "{os.path.join(folder, size + "-" + name + ".png")}"')
    return "\n".join(lines) + "\n"


def find_ridgefire():
    for preset in ("release", "debug", "asan"):
        path = os.path.join(ROOT, "build", preset, "src", "app", "ridgefire")
        if os.path.exists(path):
            return path
    sys.exit("no ridgefire built yet: run ./play or ./test first, or pass --ridgefire")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--ridgefire", help="the executable (default: the newest build here)")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "screenshots", "kestrelwood"),
                        help="where the pictures go (default: build/screenshots/kestrelwood)")
    parser.add_argument("--size", action="append", help="a screen size (default: both)")
    args = parser.parse_args()
    ridgefire = args.ridgefire or find_ridgefire()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    # A sanitized build's leak check does not get on with the software renderer's threads.
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", LP_NUM_THREADS="0")
    failed = False
    for size in args.size or SIZES:
        with tempfile.NamedTemporaryFile("w", suffix=".scn", delete=False) as f:
            f.write(script_for(out, size))
            script = f.name
        run = subprocess.run([ridgefire, "--headless", "--prefs", ":memory:", "--size", size,
                              "--script", script], capture_output=True, text=True, env=env)
        os.unlink(script)
        if run.returncode != 0:
            failed = True
            print(f"{size}: the run failed ({run.returncode}):\n{run.stdout}{run.stderr}")
            continue
        print(f"{size}: {len(STEPS)} pictures in {os.path.relpath(out, ROOT)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
