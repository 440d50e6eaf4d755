#!/usr/bin/env python3
"""Writes the front end's scenes: assets/scenes/Startup.json (build index 0, the start-up
screen), MainMenu.json (1, the main menu over a live backdrop of one of the campaign's places)
and "Loading 1.json" (2, the screen before a level). The look is tools/frontend_style.py; the
store's screen and the settings popup come from tools/frontend_store.py and
tools/frontend_settings.py, placed here. Run it again after changing any of them; the output
is committed."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from frontend_crosspromo import ICON_SIDE, icon_view, templates as crosspromo_templates
from frontend_settings import settings_popup, sound_controller
from frontend_store import store_screen
from frontend_style import (ACTION, GOLD, INK, INK_DIM, QUIET, SAFE, SIZE_BODY, SIZE_BUTTON,
                            SIZE_HEADING, SIZE_SMALL, bar, button, canvas_fields, card,
                            centered, icon_button, label, level_card, page, title_block)
from generator import ROOT, output_folder, write_json
from scenekit import ads_controller, comp, image, obj, rect, stretch

SCENES = os.path.join(ROOT, "assets", "scenes")
with open(os.path.join(SCENES, "templates", "Catalogue.json")) as f:
    CATALOGUE = json.load(f)["object"]["components"][0]["fields"]["Missions"][0]["Levels"]


def place_name(index):
    """A level's place as its layout names it ("Level03 Fuel Depot" -> "Fuel Depot")."""
    with open(os.path.join(SCENES, "templates", f"Level{index:02d}Layout.json")) as f:
        return json.load(f)["object"]["name"].split(" ", 1)[1]


MANAGER = "UIManager"
SOCIAL = "SocialLinks"
CANVAS = "Canvas"
MENUS = CANVAS + "/Menus"
LEVELS = MENUS + "/LevelSelection/Levels"
BRIEFING = MENUS + "/LevelSelection/Briefing"
STORE_SCREEN = MENUS + "/Store/StoreScreen"
SETTINGS_POPUP = MENUS + "/Settings/SettingsPopup"
EXIT_POPUP = MENUS + "/ExitMenu/ExitPopup"
PANELS = ["MainMenu", "LevelSelection", "Settings", "Store", "ExitMenu"]

# The menu's backdrop: the market square, seen from a slow circle above its rooftops.
BACKDROP_LEVEL = 4
BACKDROP_DEGREES_PER_SECOND = 2.0

# Words on screen.
TAGLINE = "Take back the valley"
VERSION = "Operation Ridgefire  ·  10 missions"


def top_left(x, y, w, h):
    return rect([0, 1], [x, y], [w, h], [0, 1])


def top_right(x, y, w, h):
    return rect([1, 1], [x, y], [w, h], [1, 1])


def bottom_left(x, y, w, h):
    return rect([0, 0], [x, y], [w, h], [0, 0])


def bottom_right(x, y, w, h):
    return rect([1, 0], [x, y], [w, h], [1, 0])


def header(title):
    """A panel's top bar: Back at the left edge, the title beside it; the backdrop dimmed
    behind the panel, so its words read over any part of the scene."""
    return [
        image("Dim", stretch(), color="#0b0e1270"),
        icon_button("Back", top_left(28, -24, 84, 84), "icon_back.png", MANAGER, "Back"),
        label("Title", top_left(132, -24, 700, 84), title, size=SIZE_HEADING, color=GOLD,
              align="MiddleLeft", bold=True),
    ]


# --- the main menu's panels --------------------------------------------------------------------

def main_panel():
    # The row of outward links: the analytics logger's share sheet and pages.
    links = [("Share", "icon_share.png", "ShareAapp", "Share"),
             ("MoreGames", "icon_more.png", "MoreApps", "More games"),
             ("RateUs", "icon_star.png", "RateUS", "Rate us"),
             ("Privacy", "icon_shield.png", "PrivacyPolicy", "Privacy")]
    return page("MainMenu", [
        title_block("Title", rect([0.5, 1], [0, -30], [900, 320], [0.5, 1]), tagline=TAGLINE),
        button("Play", centered(400, 112, 0, -70), "PLAY", MANAGER, "OpenMenu", "LevelSelection",
               size=44, icon="icon_play.png"),
        button("Store", centered(250, 88, -135, -188), "STORE", MANAGER, "OpenMenu", "Store",
               color=QUIET, icon="icon_cart.png", listeners=[(MANAGER, "EnableGuns")]),
        # The popups sit on their pages and show with them: one tap, one page change, one click.
        button("Settings", centered(250, 88, 135, -188), "SETTINGS", MANAGER, "OpenMenu",
               "Settings", color=QUIET, icon="icon_gear.png"),
        # The intro flies in to the level last chosen (the first one on a fresh install).
        button("Intro", centered(250, 76, 0, -290), "INTRO", MANAGER, "PlayGame", color=QUIET,
               size=SIZE_BODY, icon="icon_play.png"),
        icon_button("Exit", top_right(-28, -24, 84, 84), "icon_power.png", MANAGER, "OpenMenu",
                    "ExitMenu"),
        obj("Links", [comp("Widget", **bottom_left(40, 40, 4 * 76 + 3 * 30, 76))], [
            icon_button(name, bottom_left(i * 106, 0, 76, 76), icon, SOCIAL, operation,
                        caption=caption)
            for i, (name, icon, operation, caption) in enumerate(links)]),
        label("Version", bottom_right(-28, 20, 520, 30), VERSION, size=SIZE_SMALL,
              color=INK_DIM, align="MiddleRight"),
        icon_view(bottom_right(-40, 96, ICON_SIDE, ICON_SIDE),
                  root=MENUS + "/MainMenu/CrossPromoIcon"),
    ])


CARD_W, CARD_H, GAP = 208, 140, 16


def level_grid():
    cards = []
    for i, level in enumerate(CATALOGUE):
        col, row = i % 5, i // 5
        x = (col - 2) * (CARD_W + GAP)
        y = (CARD_H + GAP) / 2 - row * (CARD_H + GAP)
        cards.append(level_card(f"Level{i + 1}", centered(CARD_W, CARD_H, x, y), i + 1,
                                place_name(i), level["reward"], level["isSniperLevel"],
                                (MANAGER, "SelectLevel", i), lock=i > 0))
    # The last child is no level's: the menu leaves it out of its buttons.
    cards.append(label("MoreToCome", centered(900, 30, 0, -(CARD_H + GAP) - 6),
                       "More of the valley to take back soon", size=SIZE_SMALL, color=INK_DIM))
    return obj("Levels", [comp("Widget", **centered(5 * CARD_W + 4 * GAP, 2 * CARD_H + GAP,
                                                    0, 8))], cards)


def briefing():
    """Where a chosen level's objective is typed, with its number and reward, and the sign that
    it is about to start."""
    return card("Briefing", rect([0.5, 0], [0, 22], [5 * CARD_W + 4 * GAP, 120], [0.5, 0]), [
        label("Objective", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 0.5],
                            "anchoredPosition": [28, 0], "sizeDelta": [-380, -28]},
              "Choose a mission", size=SIZE_BODY, color=INK, align="MiddleLeft"),
        label("Level", top_right(-30, -16, 300, 36), "", size=SIZE_BODY, color=INK_DIM,
              align="MiddleRight", bold=True),
        label("Reward", bottom_right(-30, 18, 150, 40), "", size=SIZE_BUTTON, color=GOLD,
              align="MiddleRight", bold=True),
        image("GameStartPanel", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
              sprite="menu_card.png", slice=[26, 26, 26, 26], color="#1f5c3cf0", active=False,
              children=[label("Deploying", stretch(), "DEPLOYING…", size=SIZE_HEADING,
                              color=INK, bold=True)]),
    ])


def level_panel():
    return page("LevelSelection", header("SELECT MISSION") + [
        label("MissionTitle", top_left(132, -104, 900, 34), "", size=SIZE_BODY, color=INK,
              align="MiddleLeft", bold=True),
        label("MissionDescription", top_left(132, -140, 1020, 50), "", size=SIZE_SMALL - 1,
              color=INK_DIM, align="UpperLeft"),
        level_grid(),
        briefing(),
    ])


def settings_panel():
    return page("Settings", header("SETTINGS") + [
        settings_popup(SETTINGS_POPUP, active=True, menu_path=MANAGER),
        # Beside the card, which takes nearly the whole height of a 720-line screen.
        obj("Links", [comp("Widget", **bottom_left(30, 40, 250, 176))], [
            button("Privacy", rect([0, 1], [0, 0], [250, 80], [0, 1]), "PRIVACY", MANAGER,
                   "OnButtonClick", "Privacy", color=QUIET, size=SIZE_BODY,
                   icon="icon_shield.png"),
            button("RateUs", rect([0, 0], [0, 0], [250, 80], [0, 0]), "RATE US", MANAGER,
                   "OnButtonClick", "Rateus", color=QUIET, size=SIZE_BODY, icon="icon_star.png"),
        ]),
    ])


def store_panel():
    # The store brings its own top bar (Back, title, balance); the page only dims the backdrop.
    return page("Store", header("STORE")[:1] + [store_screen(STORE_SCREEN, MANAGER)])


def exit_panel():
    return page("ExitMenu", [
        image("Shade", stretch(), color="#000000a0", raycast=True),
        card("ExitPopup", centered(620, 360), [
            image("Icon", rect([0.5, 1], [0, -30], [72, 72], [0.5, 1]), "icon_power.png",
                  color=GOLD),
            label("Question", rect([0.5, 1], [0, -112], [560, 50], [0.5, 1]),
                  "Leave the valley?", size=SIZE_HEADING, color=INK, bold=True),
            label("Note", rect([0.5, 1], [0, -164], [560, 34], [0.5, 1]),
                  "Your progress is kept on this device", size=SIZE_SMALL, color=INK_DIM),
            button("Stay", rect([0.5, 0], [-135, 32], [240, 86], [0.5, 0]), "STAY", MANAGER,
                   "Back", color=QUIET),
            button("Quit", rect([0.5, 0], [135, 32], [240, 86], [0.5, 0]), "QUIT", MANAGER,
                   "quitApplication", color="#b03a2a"),
        ]),
    ])


def waiting_panel():
    """Up while the menu waits to show an ad after a won level: it takes every touch."""
    return image("WaitingPanel", stretch(), color="#0b0e12f2", raycast=True, active=False,
                 children=[
                     image("Emblem", centered(180, 180, 0, 70), "menu_emblem.png"),
                     label("Caption", centered(900, 50, 0, -60), "Preparing your next mission",
                           size=SIZE_HEADING, color=INK, bold=True),
                     label("Note", centered(900, 34, 0, -110), "Level selection is on its way",
                           size=SIZE_BODY, color=INK_DIM),
                 ])


def loading_panel():
    """The panel of the menu's own background load (no control of the menu starts one)."""
    path = CANVAS + "/LoadingPanel/Slider"
    return image("LoadingPanel", stretch(), color="#0b0e12f2", raycast=True, active=False,
                 children=[
                     label("Caption", centered(900, 50, 0, 40), "Loading", size=SIZE_HEADING,
                           color=INK, bold=True),
                     image("Slider", centered(700, 22, 0, -30), sprite="menu_pill.png",
                           slice=[15, 15, 15, 15], color="#00000080",
                           extra=[comp("Slider", fillRect=path + "/Fill", interactable=False)],
                           children=[image("Fill", {"anchorMin": [0, 0], "anchorMax": [0, 1],
                                                    "pivot": [0, 0.5], "anchoredPosition": [0, 0],
                                                    "sizeDelta": [0, 0]},
                                           sprite="menu_pill.png", slice=[11, 11, 11, 11],
                                           color=GOLD)]),
                 ])


def menu_manager():
    level_count = len(CATALOGUE)
    return obj(MANAGER, [comp(
        "UIManager", changeSpeed=2.0, typingSpeed=0.05,
        Menues=[f"{MENUS}/{name}:PanelGroup" for name in PANELS],
        StorePanel=STORE_SCREEN,
        DescriptionTxt=BRIEFING + "/Objective:Text", LevelTxt=BRIEFING + "/Level:Text",
        RewardTxt=BRIEFING + "/Reward:Text",
        MissionTitleTxt=MENUS + "/LevelSelection/MissionTitle:Text",
        MissionDescriptionTxt=MENUS + "/LevelSelection/MissionDescription:Text",
        GameStartPanel=BRIEFING + "/GameStartPanel", LevelParent=LEVELS,
        settingsPanel=SETTINGS_POPUP, exitPanel=EXIT_POPUP,
        loadingPanel=CANVAS + "/LoadingPanel",
        slider=CANVAS + "/LoadingPanel/Slider:Slider",
        lockButtons=[f"{LEVELS}/Level{i + 1}/Lock" for i in range(1, level_count)],
        loadingPanel2=CANVAS + "/WaitingPanel")])


def backdrop():
    """One of the campaign's places, without its people, seen from a camera circling it."""
    layout = {"template": f"Level{BACKDROP_LEVEL:02d}Layout", "name": "Place",
              "inactive": ["Terrorists", "Pickups"]}
    camera = obj("Main Camera", [comp("Camera", fieldOfView=55, nearClip=0.3, farClip=400,
                                      useSky=True, skyTop="#3f6fae", skyHorizon="#f0c58c"),
                                 comp("AudioListener")],
                 position=[0, 17, -46], rotation=[17, 0, 0])
    return obj("Backdrop", children=[
        obj("Sun", [comp("Light", type="Directional", color="#ffe2b8", intensity=1.15,
                         castShadows=True)], rotation=[32, -50, 0]),
        layout,
        obj("CameraRig", [comp("SimpleRotation", speed=BACKDROP_DEGREES_PER_SECOND)],
            [camera]),
    ])


def main_menu():
    canvas = obj(CANVAS, [canvas_fields()], [
        image("Shade", stretch(), "menu_shade.png", color="#0b0e12"),
        obj("Menus", [comp("Widget", **stretch())],
            [main_panel(), level_panel(), settings_panel(), store_panel(), exit_panel()]),
        loading_panel(),
        waiting_panel(),
    ])
    return {
        "name": "MainMenu",
        "comment": "Generated by tools/make-frontend.py. The main menu: its panels (main, level "
                   "selection, settings, store, exit) over a live backdrop of the market "
                   "square, run by the UIManager; the catalogue and a copy of the sound "
                   "controller, which goes when the start-up screen's survives.",
        "objects": [
            ads_controller(),
            {"template": "Catalogue"},
            sound_controller("SoundController"),
            backdrop(),
            obj(SOCIAL, [comp("SocialLinks")]),
            menu_manager(),
            canvas,
        ],
    }


# --- the loading screens ---------------------------------------------------------------------

def sky_camera():
    return obj("Main Camera", [comp("Camera", useSky=True, skyTop="#233a5e",
                                    skyHorizon="#e8a765")])


def loading_canvas(children):
    return obj(CANVAS, [canvas_fields()], [
        image("Ridges", rect([0, 0], [0, 0], [0, 300], [0.5, 0]) | {"anchorMax": [1, 0]},
              "menu_ridges.png", color="#ffffff"),
    ] + children)


def loading_bar_block(caption):
    """The bar with its percentage above its right end and a caption at its left."""
    return obj("Loading", [comp("Widget", **rect([0.5, 0], [0, 70], [760, 80], [0.5, 0]))], [
        label("Caption", rect([0, 1], [0, 0], [500, 36], [0, 1]), caption, size=SIZE_BODY,
              color=INK, align="MiddleLeft", bold=True),
        label("Percent", rect([1, 1], [0, 0], [200, 36], [1, 1]), "0%", size=SIZE_BODY,
              color=GOLD, align="MiddleRight", bold=True),
        bar(CANVAS + "/Loading/Bar", rect([0.5, 0], [0, 0], [760, 26], [0.5, 0])),
    ])


def startup():
    splash = image("Logo", stretch(), color="#0b0e12", raycast=True,
                   extra=[comp("destroyedTimer", _timeToDestroy=2.0)], children=[
                       image("Emblem", centered(220, 220, 0, 50), "menu_emblem.png"),
                       label("Studio", centered(900, 44, 0, -110), "RIDGEFIRE STUDIO",
                             size=SIZE_BUTTON, color=INK, bold=True),
                       label("Presents", centered(900, 30, 0, -150), "presents",
                             size=SIZE_SMALL, color=INK_DIM)])
    canvas = loading_canvas([
        title_block("Title", rect([0.5, 0.5], [0, 60], [900, 320]), emblem_size=150,
                    title_size=96, tagline=TAGLINE),
        loading_bar_block("Loading the valley"),
        splash,
    ])
    return {
        "name": "Startup",
        "comment": "Generated by tools/make-frontend.py. The start-up screen: a logo for two "
                   "seconds, then the title and the bar of the start-up loading screen, which "
                   "loads the main menu; the catalogue and the sound controller that lives for "
                   "the rest of the game.",
        "objects": [
            {"template": "Catalogue"},
            sound_controller("SoundController"),
            sky_camera(),
            canvas,
            obj("StartupLoading", [comp("loding", slider=CANVAS + "/Loading/Bar/Fill:Image",
                                        progressText=CANVAS + "/Loading/Percent:Text")]),
            obj("CrossPromoStart", [comp("crosspromostart")]),
        ],
    }


TIPS = "Tip: a shot to the head drops a terrorist at once. Sniper missions give you a few " \
       "rounds more than their targets, no more."


def pre_level():
    canvas = loading_canvas([
        title_block("Title", rect([0.5, 0.5], [0, 90], [900, 300]), emblem_size=130,
                    title_size=72),
        label("Heading", centered(1000, 50, 0, -70), "Moving to the drop point",
              size=SIZE_HEADING, color=INK, bold=True),
        card("Tip", rect([0.5, 0], [0, 170], [900, 90], [0.5, 0]), [
            label("Text", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                           "anchoredPosition": [0, 0], "sizeDelta": [-48, -16]},
                  TIPS, size=SIZE_SMALL + 1, color=INK_DIM)]),
        loading_bar_block("Loading the mission"),
    ])
    return {
        "name": "Loading 1",
        "comment": "Generated by tools/make-frontend.py. The screen before a level: its "
                   "loading screen prepares an ad, fills the bar in three timed steps, then "
                   "shows the ad and loads the level scene.",
        "objects": [
            ads_controller(),
            {"template": "Catalogue"},
            sky_camera(),
            canvas,
            obj("LevelLoading", [comp("loding1", slider=CANVAS + "/Loading/Bar/Fill:Image",
                                      progressText=CANVAS + "/Loading/Percent:Text")]),
        ],
    }


def main():
    out = output_folder(__doc__, os.path.join("assets", "scenes"))
    write_json(os.path.join(out, "Startup.json"), startup())
    write_json(os.path.join(out, "MainMenu.json"), main_menu())
    write_json(os.path.join(out, "Loading 1.json"), pre_level())
    for name, template in crosspromo_templates().items():
        write_json(os.path.join(out, "templates", name), template)


main()
