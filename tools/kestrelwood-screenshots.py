#!/usr/bin/env python3
"""Takes a picture of every screen of the showcase scene "Kestrelwood" (the template screens and
the alternative mission grid) at each screen size the game is laid out for, to check by eye that
nothing is clipped or overlapping. Each size is one headless run of the game playing a scenario
script that goes through the screens as a player would; the pictures are named SIZE-SCREEN.png.
Usage: tools/kestrelwood-screenshots.py [--ridgefire PATH] [--out FOLDER] [--size WxH ...]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenshot_steps  # noqa: E402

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


if __name__ == "__main__":
    sys.exit(screenshot_steps.main(__doc__, STEPS, SIZES, "screenshots/kestrelwood"))
