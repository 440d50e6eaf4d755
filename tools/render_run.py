"""What the picture-rendering tools share: the built ridgefire program renders a one-scene
assets folder (the committed models linked in) headlessly into a PNG."""
import json
import os
import subprocess
import sys

from generator import ROOT


def find_binary(tool, given):
    candidates = [given, os.environ.get("RIDGEFIRE_BINARY")] + [
        os.path.join(ROOT, "build", preset, "src", "app", "ridgefire")
        for preset in ("release", "asan", "debug")]
    for c in candidates:
        if c and os.access(c, os.X_OK):
            return c
    sys.exit(f"{tool}: no ridgefire program to render with; build one (./play or "
             "./test) or name it with --ridgefire PATH")


def make_assets(work, scene):
    """An assets folder under `work` whose build list holds `scene` alone; returns its path."""
    assets = os.path.join(work, "assets")
    os.makedirs(os.path.join(assets, "scenes"))
    os.symlink(os.path.join(ROOT, "assets", "models"), os.path.join(assets, "models"))
    with open(os.path.join(assets, "scenes", "build.json"), "w") as f:
        json.dump({"scenes": [scene]}, f)
    return assets


def render(tool, binary, assets, scene, shot, run_for):
    """Plays `scene` for `run_for` (the command line's ["--frames", "1"] or ["--seconds", S])
    and writes its last frame to `shot`; a failure ends the tool with the program's output."""
    env = dict(os.environ, LP_NUM_THREADS="0", MESA_SHADER_CACHE_DISABLE="true",
               ASAN_OPTIONS="detect_leaks=0")
    run = subprocess.run([binary, "--headless", "--assets", assets, "--prefs", ":memory:",
                          "--scene", scene] + run_for + ["--screenshot", shot],
                         capture_output=True, text=True, env=env)
    if run.returncode != 0 or not os.path.exists(shot):
        sys.exit(f"{tool}: {binary} failed:\n{run.stderr or run.stdout}")
