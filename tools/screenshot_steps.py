"""What the screenshot scripts share: a list of (picture name, script lines) steps played by one
headless run of the game for each screen size, each picture named SIZE-NAME.png."""
import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def script_for(steps, folder, size, places=None):
    """The script for one size; with `places`, each step line is formatted with places(size)."""
    at = places(size) if places else None
    lines = ["pref clear"]
    for name, step in steps:
        lines += [line.format(**at) for line in step] if at else step
        lines.append(f'screenshot "{os.path.join(folder, size + "-" + name + ".png")}"')
    return "\n".join(lines) + "\n"


def find_ridgefire():
    for preset in ("release", "debug", "asan"):
        path = os.path.join(ROOT, "build", preset, "src", "app", "ridgefire")
        if os.path.exists(path):
            return path
    sys.exit("no ridgefire built yet: run ./play or ./test first, or pass --ridgefire")


def main(doc, steps, sizes, out_folder, places=None):
    """The command line of a screenshot script: `out_folder` is below build/."""
    parser = argparse.ArgumentParser(description=doc,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--ridgefire", help="the executable (default: the newest build here)")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", out_folder),
                        help=f"where the pictures go (default: build/{out_folder})")
    parser.add_argument("--size", action="append",
                        help=f"a screen size (default: {', '.join(sizes)})")
    args = parser.parse_args()
    ridgefire = args.ridgefire or find_ridgefire()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    # A sanitized build's leak check does not get on with the software renderer's threads.
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", LP_NUM_THREADS="0")
    failed = False
    for size in args.size or sizes:
        with tempfile.NamedTemporaryFile("w", suffix=".scn", delete=False) as f:
            f.write(script_for(steps, out, size, places))
            script = f.name
        run = subprocess.run([ridgefire, "--headless", "--prefs", ":memory:", "--size", size,
                              "--script", script], capture_output=True, text=True, env=env)
        os.unlink(script)
        if run.returncode != 0:
            failed = True
            print(f"{size}: the run failed ({run.returncode}):\n{run.stdout}{run.stderr}")
            continue
        print(f"{size}: {len(steps)} pictures in {os.path.relpath(out, ROOT)}")
    return 1 if failed else 0
