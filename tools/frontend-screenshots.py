#!/usr/bin/env python3
"""Takes a picture of every front-end screen and menu panel at each screen size the game is
laid out for (a 16:9 laptop, a 16:9 desktop, a 20:9 phone), to check by eye that nothing is
clipped or overlapping. Each size is one headless run of the game playing a scenario script
that opens the panels as a player would; the pictures are named SIZE-SCREEN.png.
Usage: tools/frontend-screenshots.py [--ridgefire PATH] [--out FOLDER] [--size WxH ...]"""
import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SIZES = ["1280x720", "1920x1080", "2400x1080"]

# (picture name, script lines that bring the screen up). Each step starts where the last left.
STEPS = [
    ("startup-logo", ["load Startup", "wait 1"]),
    ("startup-bar", ["wait 4.5"]),
    ("menu-main", ["load MainMenu", "wait 1.5"]),
    ("menu-levels", ["click Canvas/Menus/MainMenu/Play", "wait 1"]),
    ("menu-levels-locked", ["click Canvas/Menus/LevelSelection/Levels/Level3", "wait 2.5"]),
    ("menu-store", ["click Canvas/Menus/LevelSelection/Back", "wait 1",
                    "click Canvas/Menus/MainMenu/Store", "wait 1"]),
    ("menu-settings", ["click Canvas/Menus/Store/StoreScreen/Header/Back", "wait 1",
                       "click Canvas/Menus/MainMenu/Settings", "wait 1"]),
    ("menu-exit", ["click Canvas/Menus/Settings/SettingsPopup/Card/Done", "wait 1",
                   "click Canvas/Menus/MainMenu/Exit", "wait 1"]),
    ("menu-unlocked", ["click Canvas/Menus/ExitMenu/ExitPopup/Stay", "wait 1",
                       "pref set TotalLevels int 4", "pref set unLockLevels int 5",
                       "load MainMenu", "wait 1", "click Canvas/Menus/MainMenu/Play",
                       "wait 1"]),
    ("menu-waiting", ["set Canvas/WaitingPanel active true", "frames 2"]),
    ("loading-level", ["load 2", "wait 5"]),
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
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "screenshots"),
                        help="where the pictures go (default: build/screenshots)")
    parser.add_argument("--size", action="append", help="a screen size (default: all three)")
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
