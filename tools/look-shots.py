#!/usr/bin/env python3
"""Pictures of the first-person look at each graphics quality: every gun in hand idle and
firing, a reload, the sniper's scope, a hit on a terrorist (the blood and its stain), bullet
marks on the ground, a grenade's blast and the scorch it leaves, and the enemy markers on the first level's sand and all held at the bottom edge over the controls.

    tools/look-shots.py [--ridgefire PATH] [--qualities low,medium,high]
                        [--sizes 1280x720,2400x1080] [OUT_DIR]

Writes OUT_DIR/QUALITY-SHOT-WIDTHxHEIGHT.png (OUT_DIR defaults to a folder under the system's
temporary one). Each run is `ridgefire --headless --prefs :memory: --quality Q --size WxH
--script ...` on the virtual clock, so the same build takes the same pictures every time."""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
DEFAULT_BINARY = os.path.join(ROOT, "build", "release", "src", "app", "ridgefire")
RIG = "FPS Player/FPS Camera/FPS Weapons"
LOOK = "FPS Player/FPS Camera:SmoothMouseLook"
GUNS = ["Pistol", "Revolver", "Carbine", "Shotgun", "MP5", "AK47", "M4", "SniperRifle"]

START = """pref set SelectedLevel int 0
pref set UnlockAllGuns int 1
pref set Grenades int 3
load 3
frames 5
click "Canvas/LevelObjective/Card/Start"
wait 1.5
"""


def shots(name, sizes, out, quality):
    # One size a run: the screen's, which the HUD is laid out for.
    (w, h), = sizes
    return f'screenshot "{os.path.join(out, f"{quality}-{name}-{w}x{h}.png")}"'


def script(sizes, out, quality):
    lines = [START, shots("markers", sizes, out, quality)]
    # The first terrorist stands still 22 m ahead until alerted: through the scope, a shot to
    # the chest, then the stain on the ground behind.
    lines += [f'call "{RIG}:WeaponSwitcher" selectSlot 7', "wait 0.8",
              'call "FPS Player:InputControl" Zoom_UI true', f'set "{LOOK}" pitch -1.2',
              "wait 1.0", f'set "{RIG}/SniperRifle:Weapon" magazine 5', f'call "{RIG}/SniperRifle:Weapon" fireOnce', "frames 3",
              shots("blood", sizes, out, quality), "wait 0.8",
              shots("blood-stain", sizes, out, quality),
              'call "FPS Player:InputControl" Zoom_UI false', f'set "{LOOK}" pitch 0',
              "wait 0.5"]
    for slot, gun in enumerate(GUNS):
        lines += [f'call "{RIG}:WeaponSwitcher" selectSlot {slot}',
                  f'set "{RIG}/{gun}:Weapon" magazine 5', "wait 0.8",
                  shots(f"{slot}{gun.lower()}-idle", sizes, out, quality),
                  f'call "{RIG}/{gun}:Weapon" fireOnce', "frames 2",
                  shots(f"{slot}{gun.lower()}-fire", sizes, out, quality)]
    lines += [f'call "{RIG}:WeaponSwitcher" selectSlot 5', "wait 0.8",
              f'call "{RIG}/AK47:Weapon" startReload', "wait 0.6",
              shots("reload", sizes, out, quality),
              "wait 2", f'call "{RIG}:WeaponSwitcher" selectSlot 7', "wait 0.8",
              'call "FPS Player:InputControl" Zoom_UI true', "wait 0.6",
              shots("scope", sizes, out, quality),
              'call "FPS Player:InputControl" Zoom_UI false', "wait 0.5",
              f'call "{RIG}:WeaponSwitcher" selectSlot 5', "wait 0.8",
              f'set "{RIG}/AK47:Weapon" magazine 30', f'set "{LOOK}" pitch -35', "wait 0.3"]
    for _ in range(12):
        lines += [f'call "{RIG}/AK47:Weapon" fireOnce', "wait 0.12"]
    lines += [shots("impacts", sizes, out, quality),
              f'set "{RIG}/Grenades:Weapon" owned true', f'set "{RIG}/Grenades:Weapon" reserve 2',
              f'set "{LOOK}" pitch -12', f'call "{RIG}:WeaponSwitcher" throwGrenade', "wait 2.75",
              shots("explosion", sizes, out, quality),
              # Once the smoke has gone, the scorch through the scope.
              f'call "{RIG}:WeaponSwitcher" selectSlot 7', "wait 3",
              'call "FPS Player:InputControl" Zoom_UI true', f'set "{LOOK}" pitch -7',
              "wait 0.6", shots("scorch", sizes, out, quality),
              'call "FPS Player:InputControl" Zoom_UI false', "wait 0.5",
              # Looking up: every marker is held at the bottom edge, over the controls.
              f'set "{LOOK}" pitch 40', "wait 0.5", shots("markers-edge", sizes, out, quality)]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--ridgefire", default=os.environ.get("RIDGEFIRE", DEFAULT_BINARY))
    ap.add_argument("--qualities", default="low,medium,high")
    ap.add_argument("--sizes", default="1280x720,2400x1080")
    ap.add_argument("out", nargs="?", default=os.path.join(tempfile.gettempdir(),
                                                            "ridgefire-look"))
    args = ap.parse_args()
    if not os.access(args.ridgefire, os.X_OK):
        sys.exit(f"no ridgefire at {args.ridgefire} (build it, or pass --ridgefire)")
    os.makedirs(args.out, exist_ok=True)
    sizes = [s.split("x") for s in args.sizes.split(",")]
    failed = 0
    with tempfile.TemporaryDirectory(prefix="look-shots-") as folder:
        for quality in args.qualities.split(","):
            for w, h in sizes:
                path = os.path.join(folder, f"{quality}-{w}x{h}.scn")
                with open(path, "w") as f:
                    f.write(script([(w, h)], args.out, quality))
                run = subprocess.run([args.ridgefire, "--headless", "--prefs", ":memory:",
                                      "--quality", quality, "--size", f"{w}x{h}",
                                      "--script", path], capture_output=True, text=True)
                if run.returncode != 0:
                    failed += 1
                    print(f"{quality} {w}x{h}: ridgefire exited {run.returncode}\n"
                          f"{run.stderr[-2000:]}", file=sys.stderr)
                else:
                    print(f"{quality} {w}x{h}: pictures in {args.out}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
