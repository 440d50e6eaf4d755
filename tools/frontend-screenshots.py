#!/usr/bin/env python3
"""Takes a picture of every front-end screen and menu panel at each screen size the game is
laid out for (a 16:9 laptop, a 16:9 desktop, a 20:9 phone), to check by eye that nothing is
clipped or overlapping. Each size is one headless run of the game playing a scenario script
that opens the panels as a player would; the pictures are named SIZE-SCREEN.png.
Usage: tools/frontend-screenshots.py [--ridgefire PATH] [--out FOLDER] [--size WxH ...]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenshot_steps  # noqa: E402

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


def look_pad_places(size):
    """Places on the look pad (the right part of the screen), for the drags that turn the view:
    {x0}..{x5} and {y} in a step's lines."""
    width, height = (int(v) for v in size.split("x"))
    at = {f"x{k}": int(width * 0.55 + k * 100 * height / 720) for k in range(6)}
    at["y"] = int(height * 0.55)
    return at


if __name__ == "__main__":
    sys.exit(screenshot_steps.main(__doc__, STEPS, SIZES, "screenshots",
                                    places=look_pad_places))
