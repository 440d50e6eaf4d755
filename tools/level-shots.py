#!/usr/bin/env python3
"""Pictures of every level's start as the player first sees it: the level selected, the level
scene loaded, the objective panel closed with its START button, a moment of play, then a
screenshot at each size asked for (a landscape phone and a 720p screen by default).

    tools/level-shots.py [--ridgefire PATH] [--levels 0-9] [--sizes 1280x720,2400x1080]
                         [--seconds 0.5] [OUT_DIR]

Writes OUT_DIR/levelNN-WIDTHxHEIGHT.png (OUT_DIR defaults to a folder under the system's
temporary one). Each run is `ridgefire --headless --prefs :memory: --script ...` on the
virtual clock, so the same build takes the same pictures every time."""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
DEFAULT_BINARY = os.path.join(ROOT, "build", "release", "src", "app", "ridgefire")

SCRIPT = """pref set SelectedLevel int {level}
load 3
frames 5
click "Canvas/LevelObjective/Card/Start"
wait {seconds}
{shots}
"""


def span(text):
    out = []
    for part in text.split(","):
        low, _, high = part.partition("-")
        out.extend(range(int(low), int(high or low) + 1))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--ridgefire", default=os.environ.get("RIDGEFIRE", DEFAULT_BINARY))
    ap.add_argument("--levels", default="0-9")
    ap.add_argument("--sizes", default="1280x720,2400x1080")
    ap.add_argument("--seconds", type=float, default=0.5,
                    help="game time between closing the panel and the pictures")
    ap.add_argument("out", nargs="?", default=os.path.join(tempfile.gettempdir(),
                                                            "ridgefire-shots"))
    args = ap.parse_args()
    if not os.access(args.ridgefire, os.X_OK):
        sys.exit(f"no ridgefire at {args.ridgefire} (build it, or pass --ridgefire)")
    os.makedirs(args.out, exist_ok=True)
    sizes = [s.split("x") for s in args.sizes.split(",")]
    failed = 0
    with tempfile.TemporaryDirectory(prefix="level-shots-") as folder:
        for level in span(args.levels):
            paths = [os.path.join(args.out, f"level{level:02d}-{w}x{h}.png") for w, h in sizes]
            shots = "\n".join(f'screenshot "{p}" {w}x{h}' for p, (w, h) in zip(paths, sizes))
            script = os.path.join(folder, f"level{level}.scn")
            with open(script, "w") as f:
                f.write(SCRIPT.format(level=level, seconds=args.seconds, shots=shots))
            run = subprocess.run([args.ridgefire, "--headless", "--prefs", ":memory:",
                                  "--script", script], capture_output=True, text=True)
            if run.returncode != 0:
                failed += 1
                tail = (run.stdout + run.stderr).strip().splitlines()[-3:]
                print(f"level {level}: failed: {' | '.join(tail)}", file=sys.stderr)
                continue
            errors = [l for l in run.stdout.splitlines() + run.stderr.splitlines()
                      if "[error]" in l]
            for line in errors:
                print(f"level {level}: {line}", file=sys.stderr)
            print("\n".join(paths))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
