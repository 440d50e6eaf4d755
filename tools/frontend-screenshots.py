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
    # The campaign's first steps from a fresh install: the bot wins the first level, Continue
    # leads to the waiting panel, the first win buys the MP5, and the second level starts with it.
    ("loading-level", ["pref clear", "load MainMenu", "wait 0.6",
                       "click Canvas/Menus/MainMenu/Play", "wait 0.6", "autoplay on",
                       "click Canvas/Menus/LevelSelection/Levels/Level1",
                       "until @Scene name == \"Loading 1\" within 1", "wait 5"]),
    ("level-complete", ["until @Scene index == 3 within 30",
                        "until @GameManager gameState == 3 within 300",
                        "until Canvas/LevelComplete/Card/Continue active == true within 10",
                        "wait 0.5"]),
    ("menu-waiting", ["click Canvas/LevelComplete/Card/Continue", "wait 1"]),
    ("menu-levels-after-win", ["until @UIManager currentMenu == \"LevelSelection\" within 8",
                               "wait 1"]),
    ("menu-store-bought", ["click Canvas/Menus/LevelSelection/Back", "wait 0.6",
                           "click Canvas/Menus/MainMenu/Store", "wait 0.6",
                           "click Canvas/Menus/Store/StoreScreen/GunStore/shotgun/Buy",
                           "click Canvas/Menus/Store/StoreScreen/GunStore/mp5/Buy", "wait 2.1"]),
    ("level-objective", ["click Canvas/Menus/Store/StoreScreen/Header/Back", "wait 0.6",
                         "click Canvas/Menus/MainMenu/Play", "wait 0.6", "autoplay off",
                         "click Canvas/Menus/LevelSelection/Levels/Level2",
                         "until @Scene index == 3 within 30",
                         "until Canvas/LevelObjective/Card/Start active == true within 5",
                         "wait 0.5"]),
    ("level-gun-in-hand", ["click Canvas/LevelObjective/Card/Start", "wait 3.1",
                           "click Canvas/Touch/Switch",
                           "until @WeaponSwitcher currentSlot == 4 within 1", "wait 1"]),
    ("level-pause", ["click Canvas/Pause", "wait 0.5"]),
    ("level-failed", ["click Canvas/LevelPause/Card/Resume", "wait 0.5",
                      "call @GameplayController LevelFailed",
                      "until Canvas/LevelFailed/Card/Home active == true within 10", "wait 0.5"]),
    # The market's seven terrorists (and two pick-ups) all off the left edge: three drags on
    # the look pad turn the view to the right, away from them, so their markers meet there.
    ("level-markers", ["pref set SelectedLevel int 4", "load 3", "frames 5",
                       "click Canvas/LevelObjective/Card/Start", "wait 1"] +
     3 * (["touch down 7 {x0} {y}", "frames 2"] +
          [f"touch move 7 {{x{k}}} {{y}}\nframes 2" for k in range(1, 6)] +
          ["touch up 7 {x5} {y}", "frames 2"]) + ["wait 0.3"]),
]


def script_for(folder, size):
    width, height = (int(v) for v in size.split("x"))
    # Places on the look pad (the right part of the screen), for the drags that turn the view.
    at = {f"x{k}": int(width * 0.55 + k * 100 * height / 720) for k in range(6)}
    at["y"] = int(height * 0.55)
    lines = ["pref clear"]
    for name, steps in STEPS:
        lines += [step.format(**at) for step in steps]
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
