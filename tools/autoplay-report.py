#!/usr/bin/env python3
"""Plays every level with the autoplay bot, over many seeds, and prints how each went: the share
of runs won, the mean play time, hit points left and shots fired. It is how the levels are
balanced: each should be won by the bot in most seeds, the first nearly always, the last least.

    tools/autoplay-report.py [--ridgefire PATH] [--levels 0-9] [--seeds 1-20] [--jobs N]
                             [--within SECONDS] [--runs]
    tools/autoplay-report.py --trace LEVEL SEED   one run, with the bot's line a second
    tools/autoplay-report.py --campaign [--seed N] [--attempts N]

Each run is `ridgefire --headless --prefs :memory: --seed S --script <script>` on a script that
selects the level, switches the bot on, loads the level scene, waits for the result and prints
the numbers. A run that ends without a result (the bot stuck, the script timing out) counts as
lost and is listed.

--campaign plays the whole campaign as a new player would, from a fresh install: the start-up
screen, then for each level in turn the main menu, the store (where it buys the dearest gun the
balance pays for that is not owned yet; grenades and the unlock-all item are left), level
selection, the pre-level screen and the level, and after a win Continue back to the menu. Every
step is a tap on the screen; the store file carries the progress from one level to the next. A
lost level is played again (with the next seed) up to --attempts times. It prints a line for
each attempt: its result, the play time, what was bought before it and the balance after it."""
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

# --- the campaign through the menu ------------------------------------------------------------

MENU = "Canvas/Menus"
STORE = MENU + "/Store/StoreScreen"
GUNS = ["mp5", "shotgun", "ak47", "m4rifle", "sniperrifle"]
OWNED_KEY = {"mp5": "MP5", "shotgun": "Shotgun", "ak47": "AK47", "m4rifle": "M4Rifle",
             "sniperrifle": "SniperRifle"}
# Waits that let a panel fade in before it is tapped, and the ones the screens take themselves.
SETTLE = "wait 0.6"

CAMPAIGN_START = """pref clear
load Startup
until @Scene name == "MainMenu" within 8
frames 1
"""

CAMPAIGN_LEVEL = """{start}{SETTLE}
{purchase}click {MENU}/MainMenu/Play
{SETTLE}
autoplay on
click {MENU}/LevelSelection/Levels/Level{number}
until @Scene name == "Loading 1" within 1
until @Scene index == 3 within 30
until {bot} finished == true within {within}
echo RESULT
dump @GameManager gameState
dump @GameplayController failedShown
dump {bot} playTime
until Canvas/LevelComplete/Card/Continue active == true within 10
click Canvas/LevelComplete/Card/Continue
until @Scene name == "MainMenu" within 1
echo BACK
"""

PURCHASE = """click {MENU}/MainMenu/Store
{SETTLE}
click {STORE}/GunStore/{item}/Buy
click {STORE}/Header/Back
{SETTLE}
"""


def store_prices():
    """ProductID -> price, as the main menu's store sells them."""
    with open(os.path.join(ROOT, "assets", "scenes", "MainMenu.json")) as f:
        scene = json.load(f)
    found = {}

    def visit(o):
        for c in o.get("components", []):
            if c.get("type") == "StoreUIManager":
                for row in c["fields"]["totalPurchaseables"]:
                    found[row["ProductID"]] = row["LocalValue"]
        for child in o.get("children", []):
            visit(child)

    for o in scene["objects"]:
        visit(o)
    if not found:
        sys.exit("MainMenu.json has no StoreUIManager with items")
    return found


def level_names():
    with open(os.path.join(ROOT, "assets", "scenes", "templates", "Catalogue.json")) as f:
        levels = json.load(f)["object"]["components"][0]["fields"]["Missions"][0]["Levels"]
    names = []
    for i in range(len(levels)):
        with open(os.path.join(ROOT, "assets", "scenes", "templates",
                               f"Level{i:02d}Layout.json")) as f:
            names.append(json.load(f)["object"]["name"].split(" ", 1)[1])
    return names, [level["reward"] for level in levels]


def stored(binary, prefs):
    """The store file's integer keys."""
    run = subprocess.run([binary, "prefs", "dump", "--prefs", prefs], capture_output=True,
                         text=True)
    if run.returncode != 0:
        sys.exit(f"prefs dump failed: {run.stderr.strip()}")
    values = {}
    for line in run.stdout.splitlines():
        key, kind, value = line.split("\t")
        if kind == "int":
            values[key] = int(value)
    return values


def best_gun(prices, keys):
    """The dearest gun not owned that the balance pays for, or None."""
    cash = keys.get("TotalCash", 0)
    affordable = [g for g in GUNS if g in prices and keys.get(OWNED_KEY[g], 0) != 1 and
                  prices[g] <= cash]
    return max(affordable, key=lambda g: prices[g]) if affordable else None


def play_campaign_level(binary, prefs, folder, level, seed, item, within, first):
    script = os.path.join(folder, f"campaign-level{level}-seed{seed}.scn")
    purchase = PURCHASE.format(MENU=MENU, STORE=STORE, SETTLE=SETTLE, item=item) if item else ""
    with open(script, "w") as f:
        f.write(CAMPAIGN_LEVEL.format(start=CAMPAIGN_START if first else "load MainMenu\nframes 1\n",
                                      SETTLE=SETTLE, MENU=MENU, purchase=purchase,
                                      number=level + 1, bot=BOT, within=within))
    run = subprocess.run([binary, "--headless", "--prefs", prefs, "--seed", str(seed),
                          "--script", script], capture_output=True, text=True)
    out = run.stdout
    if "RESULT" not in out:
        tail = (run.stdout + run.stderr).strip().splitlines()[-3:]
        return None, None, " | ".join(tail) or f"exit code {run.returncode}"
    values = [json.loads(line) for line in out.split("RESULT", 1)[1].strip().splitlines()
              if re.match(r'^(-?[\d.]+(e[-+]?\d+)?|"\w+"|true|false)$', line.strip())]
    state, failed_shown, time = values[:3]
    won = state == "Completed" and not failed_shown
    problem = None
    if won and "BACK" not in out:
        problem = "won, but Continue did not lead back to the menu: " + \
            " | ".join((run.stdout + run.stderr).strip().splitlines()[-2:])
    return won, time, problem


def campaign(args):
    prices = store_prices()
    names, rewards = level_names()
    print(f"{'level':>5}  {'place':<16} {'seed':>4}  {'result':<9} {'time s':>7} "
          f"{'bought before':<14} {'reward':>6} {'cash after':>10}")
    broken = 0
    with tempfile.TemporaryDirectory(prefix="campaign-") as folder:
        prefs = os.path.join(folder, "prefs.db")
        first = True
        for level in range(len(names)):
            for attempt in range(args.attempts):
                seed = args.seed + attempt
                keys = stored(args.ridgefire, prefs) if not first else {}
                item = best_gun(prices, keys) if not first else None
                won, time, problem = play_campaign_level(args.ridgefire, prefs, folder, level,
                                                         seed, item, args.within, first)
                first = False
                keys = stored(args.ridgefire, prefs)
                result = "no result" if won is None else ("won" if won else "lost")
                bought = f"{item} ({prices[item]})" if item else "-"
                shown_time = f"{time:.1f}" if time is not None else "-"
                print(f"{level:>5}  {names[level]:<16} {seed:>4}  {result:<9} {shown_time:>7} "
                      f"{bought:<14} {rewards[level] if won else 0:>6} "
                      f"{keys.get('TotalCash', 0):>10}", flush=True)
                if problem:
                    broken += 1
                    print(f"      {problem}", file=sys.stderr)
                if won:
                    break
            else:
                print(f"the campaign stops: level {level} was lost {args.attempts} times")
                return 1
        owned = [g for g in GUNS if keys.get(OWNED_KEY[g], 0) == 1]
        print(f"levels unlocked {keys.get('TotalLevels', 0)}, cash {keys.get('TotalCash', 0)}, "
              f"guns owned: {', '.join(owned) or 'none'}")
    return 1 if broken else 0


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
    ap.add_argument("--campaign", action="store_true",
                    help="play the ten levels in order from a fresh install, through the menu")
    ap.add_argument("--seed", type=int, default=1, help="--campaign: the first attempt's seed")
    ap.add_argument("--attempts", type=int, default=3,
                    help="--campaign: plays of a level before the campaign gives up on it")
    args = ap.parse_args()
    if not os.access(args.ridgefire, os.X_OK):
        sys.exit(f"no ridgefire at {args.ridgefire} (build it, or pass --ridgefire)")
    if args.campaign:
        sys.exit(campaign(args))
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
