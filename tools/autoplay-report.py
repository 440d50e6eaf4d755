#!/usr/bin/env python3
"""Plays every level with the autoplay bot, over many seeds, and prints how each went: the share
of runs won, the mean play time, hit points left and shots fired. It is how the levels are
balanced: each should be won by the bot in most seeds, the first nearly always, the last least.

    tools/autoplay-report.py [--ridgefire PATH] [--levels 0-9] [--seeds 1-20] [--jobs N]
                             [--within SECONDS] [--runs]
    tools/autoplay-report.py --trace LEVEL SEED   one run, with the bot's line a second

Each run is `ridgefire --headless --prefs :memory: --seed S --script <script>` on a script that
selects the level, switches the bot on, loads the level scene, waits for the result and prints
the numbers. A run that ends without a result (the bot stuck, the script timing out) counts as
lost and is listed."""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
DEFAULT_BINARY = os.path.join(ROOT, "build", "release", "src", "app", "ridgefire")
BOT = '"FPS Player:AutoPlayBot"'

SCRIPT = """pref set SelectedLevel int {level}
autoplay on
load 3
set {bot} trace {trace}
until {bot} finished == true within {within}
echo RESULT
dump @GameManager gameState
dump @GameplayController failedShown
dump "FPS Player:PlayerBody" hitPoints
dump {bot} playTime
dump {bot} shotsFired
"""


def span(text):
    """ "0-9" or "3" or "1,4,7" -> a list of ints."""
    out = []
    for part in text.split(","):
        if "-" in part:
            low, high = part.split("-")
            out.extend(range(int(low), int(high) + 1))
        else:
            out.append(int(part))
    return out


def run_level(binary, level, seed, within, folder, trace=False):
    script = os.path.join(folder, f"level{level}-seed{seed}.scn")
    with open(script, "w") as f:
        f.write(SCRIPT.format(level=level, within=within, bot=BOT,
                              trace="true" if trace else "false"))
    return subprocess.run([binary, "--headless", "--prefs", ":memory:", "--seed", str(seed),
                           "--script", script], capture_output=True, text=True)


def play(binary, level, seed, within, folder):
    run = run_level(binary, level, seed, within, folder)
    out = run.stdout
    result = dict(level=level, seed=seed, won=False, state=None, hp=None, time=None,
                  shots=None, problem=None)
    if "RESULT" not in out:
        tail = (run.stdout + run.stderr).strip().splitlines()[-3:]
        result["problem"] = " | ".join(tail) or f"exit code {run.returncode}"
        return result
    values = [json.loads(line) for line in out.split("RESULT", 1)[1].strip().splitlines()
              if re.match(r'^(-?[\d.]+(e[-+]?\d+)?|"\w+"|true|false)$', line.strip())]
    if len(values) < 5:
        result["problem"] = "unreadable output: " + out[-200:]
        return result
    state, failed_shown, hp, time, shots = values[:5]
    result.update(state="Failed" if failed_shown else state,
                  won=state == "Completed" and not failed_shown, hp=hp, time=time, shots=shots)
    return result


def mean(values):
    values = [v for v in values if v is not None]
    return sum(values) / len(values) if values else float("nan")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--ridgefire", default=os.environ.get("RIDGEFIRE", DEFAULT_BINARY))
    ap.add_argument("--levels", default="0-9")
    ap.add_argument("--seeds", default="1-20")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--within", type=float, default=300, help="seconds of play before giving up")
    ap.add_argument("--runs", action="store_true", help="also list every run")
    ap.add_argument("--trace", nargs=2, type=int, metavar=("LEVEL", "SEED"),
                    help="play one run and print what the bot saw and did, a line a second")
    args = ap.parse_args()
    if not os.access(args.ridgefire, os.X_OK):
        sys.exit(f"no ridgefire at {args.ridgefire} (build it, or pass --ridgefire)")
    if args.trace:
        with tempfile.TemporaryDirectory(prefix="autoplay-") as folder:
            run = run_level(args.ridgefire, *args.trace, args.within, folder, trace=True)
        lines = (run.stdout + run.stderr).splitlines()
        print("\n".join(line for line in lines if "bot:" in line or "Failed" in line or
                        "Completed" in line))
        return
    levels, seeds = span(args.levels), span(args.seeds)

    with tempfile.TemporaryDirectory(prefix="autoplay-") as folder:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            jobs = [pool.submit(play, args.ridgefire, level, seed, args.within, folder)
                    for level in levels for seed in seeds]
            results = [job.result() for job in jobs]

    print(f"{'level':>5} {'won':>6} {'time s':>7} {'hp left':>8} {'shots':>6}   "
          f"(mean over won runs; {len(seeds)} seeds)")
    for level in levels:
        runs = [r for r in results if r["level"] == level]
        won = [r for r in runs if r["won"]]
        print(f"{level:>5} {100 * len(won) / len(runs):>5.0f}% {mean(r['time'] for r in won):>7.1f} "
              f"{mean(r['hp'] for r in won):>8.1f} {mean(r['shots'] for r in won):>6.1f}")
    if args.runs:
        for r in results:
            print(f"level {r['level']} seed {r['seed']}: {r['state']} hp {r['hp']} "
                  f"time {r['time']} shots {r['shots']}"
                  + (f"  ({r['problem']})" if r["problem"] else ""))
    broken = [r for r in results if r["problem"]]
    for r in broken:
        print(f"level {r['level']} seed {r['seed']}: no result: {r['problem']}", file=sys.stderr)


main()
