#!/usr/bin/env python3
"""Takes pictures of the cross-promotion views with something to show: a feed server on
127.0.0.1 (this script's own, answering the list and splash requests with three of the maker's
"apps" whose pictures are the game's own) stands in for the maker's service, and the game runs
headless on a copy of the assets whose app.json points "crosspromoApi" at it. The pictures:
the main menu with its icon, then the panel, the splash and the banner on a canvas of their
own (the view templates). Usage: tools/crosspromo-screenshots.py [--ridgefire PATH]
[--out FOLDER] [--size WxH]"""
import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "assets")
PICTURES = {"icon0.png": "ui/menu_emblem.png", "icon1.png": "ui/gun_m4.png",
            "icon2.png": "ui/icon_target.png", "header0.png": "ui/store/m4rifle.png",
            "header1.png": "ui/store/sniperrifle.png",
            "header2.png": "ui/store/shotgun.png"}

SHOWCASE = {"name": "CrossPromoShowcase", "objects": [
    {"name": "Main Camera", "components": [{"type": "Camera", "fields": {
        "useSky": True, "skyTop": "#233a5e", "skyHorizon": "#e8a765"}}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {
        "referenceResolution": [1280, 720], "scaleMode": "ScaleWithScreenSize",
        "matchWidthOrHeight": 1}}],
     "children": [{"template": "CrossPromoPanel"}, {"template": "CrossPromoBanner"}]}]}
SPLASH = {"name": "CrossPromoSplashShowcase", "objects": [
    SHOWCASE["objects"][0],
    {"name": "Canvas", "components": SHOWCASE["objects"][1]["components"],
     "children": [{"template": "CrossPromoSplash"}]}]}


def serve(port_box, base):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path.startswith("/inapp/"):
                body = json.dumps([{"Package": f"com.ridgefire.other{i}",
                                    "icon": f"{base[0]}/pictures/icon{i}.png",
                                    "HeaderImage": f"{base[0]}/pictures/header{i}.png"}
                                   for i in range(3)]).encode()
            elif self.path.startswith("/scrape/"):
                body = json.dumps({"pakagenname": "com.ridgefire.splash", "bit": 1,
                                   "url": f"{base[0]}/pictures/header1.png"}).encode()
            elif self.path.startswith("/pictures/") and self.path[10:] in PICTURES:
                with open(os.path.join(ASSETS, PICTURES[self.path[10:]]), "rb") as f:
                    body = f.read()
            else:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    port_box.append(server.server_address[1])
    base.append(f"http://127.0.0.1:{server.server_address[1]}")
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def assets_copy(folder, api):
    """The assets folder with everything linked but app.json (the feed's address) and two
    extra scenes beside the real ones."""
    for entry in os.listdir(ASSETS):
        if entry not in ("app.json", "scenes"):
            os.symlink(os.path.join(ASSETS, entry), os.path.join(folder, entry))
    scenes = os.path.join(folder, "scenes")
    os.makedirs(scenes)
    for entry in os.listdir(os.path.join(ASSETS, "scenes")):
        os.symlink(os.path.join(ASSETS, "scenes", entry), os.path.join(scenes, entry))
    for scene in (SHOWCASE, SPLASH):
        with open(os.path.join(scenes, scene["name"] + ".json"), "w") as f:
            json.dump(scene, f)
    with open(os.path.join(ASSETS, "app.json")) as f:
        app = json.load(f)
    app["crosspromoApi"] = api
    with open(os.path.join(folder, "app.json"), "w") as f:
        json.dump(app, f)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--ridgefire", help="the executable (default: the newest build here)")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "screenshots"))
    parser.add_argument("--size", default="1280x720")
    args = parser.parse_args()
    ridgefire = args.ridgefire
    if not ridgefire:
        for preset in ("release", "debug", "asan"):
            path = os.path.join(ROOT, "build", preset, "src", "app", "ridgefire")
            if os.path.exists(path):
                ridgefire = path
                break
    if not ridgefire:
        sys.exit("no ridgefire built yet: run ./play or ./test first, or pass --ridgefire")
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    port, base = [], []
    server = serve(port, base)
    folder = tempfile.mkdtemp(prefix="rf-crosspromo-shots-")
    try:
        assets_copy(folder, base[0])
        shot = lambda name: f'screenshot "{os.path.join(out, args.size + "-" + name + ".png")}"'
        script = "\n".join([
            "pref clear", "load MainMenu", "wait 2", shot("crosspromo-menu-icon"),
            "load CrossPromoShowcase", "wait 2", shot("crosspromo-panel-banner"),
            "wait 5", shot("crosspromo-panel-banner-later"),
            "load CrossPromoSplashShowcase", "wait 2", shot("crosspromo-splash")]) + "\n"
        with open(os.path.join(folder, "shots.scn"), "w") as f:
            f.write(script)
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", LP_NUM_THREADS="0")
        run = subprocess.run([ridgefire, "--headless", "--prefs", ":memory:", "--size", args.size,
                              "--assets", folder, "--fps", "0", "--script",
                              os.path.join(folder, "shots.scn")],
                             capture_output=True, text=True, env=env)
        if run.returncode != 0:
            print(f"the run failed ({run.returncode}):\n{run.stdout}{run.stderr}")
            return 1
        print(f"4 pictures in {os.path.relpath(out, ROOT)}")
        return 0
    finally:
        server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
