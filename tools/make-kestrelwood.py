#!/usr/bin/env python3
"""Writes assets/scenes/Kestrelwood.json, the showcase of the template screens and the
alternative level grid, over a live view of Hollis Farm: the start panel and its flow (recruits
with their coin unlocks, the loadout chooser, the armoury with its gun carousel and shop, the
armour pages that snap into place, the mission grid with its debrief), and the walk/ride switch
with a horse by the farmyard. Nothing of the game's own flow opens it: `--scene Kestrelwood`
does, and so does the debrief's Continue. The look is tools/frontend_style.py; the horse's
animator is tools/make-horse-animator.py's. Run it again after changing it; the output is
committed."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from frontend_style import (ACTION, DANGER, GLASS_LIGHT, GOLD, INK, INK_DIM, QUIET, SAFE, SHADE,
                            SIZE_BODY, SIZE_BUTTON, SIZE_HEADING, SIZE_SMALL, SIZE_TITLE, button,
                            canvas_fields, card, centered, icon_button, label)
from frontend_sprites import CARD_SLICE, LEVEL_SLICE, PILL_SLICE
from generator import output_folder, write_json
from scenekit import comp, image, listener, obj, rect, stretch

# --- names the components are bound through ----------------------------------------------------

CANVAS = "Screens"          # the template flow; HorseController's fpsCanvas
SCREENS = CANVAS + "/Pages"
START = SCREENS + "/Start"
LOADOUT = SCREENS + "/Loadout"
STAGE = SCREENS + "/RecruitStage"
RECRUITS = SCREENS + "/Recruits"
ARMOURY = SCREENS + "/Armoury"
CAROUSEL = SCREENS + "/Carousel"
ARMOUR = SCREENS + "/Armour"
ARMOUR_PAGES = SCREENS + "/ArmourPages"
MISSIONS = SCREENS + "/Missions"
BALANCE = CANVAS + "/TopBar/Balance/Amount:Text"
RIDE_HUD = "RideHud"        # HorseController's HorseControlls
FLOW = "StartPanel"         # the object holding the StartPanel component

CLICK = "ui_click"
CONFIRM = "ui_confirm"

PAGE_COLOR = "#121820"    # the pages' cards: nearly opaque, so one page hides the one below
PAGE = centered(1140, 540, 0, -46)

RECRUITS_INFO = [
    ("ROOKIE", "Fresh out of basic. Steady hands, a short fuse.", "#8fb36a", None,
     [0.5, 0.6, 0.4]),
    ("SCOUT", "Light kit, long legs: first to the ridge, last to be seen.", "#d9b26b", 2000,
     [0.7, 0.5, 0.8]),
    ("RANGER", "Twenty years in the hills. Nothing surprises her any more.", "#6fa0d8", 5000,
     [0.9, 0.8, 0.6]),
]
RECRUIT_STATS = ["AIM", "ARMOUR", "SPEED"]

GUNS = [("gun_mp5.png", "MP5", "Issued to every recruit", None),
        ("gun_ak47.png", "AK-47", "Hits hard, kicks harder", 500),
        ("gun_sniper.png", "MARKSMAN", "One shot from the ridge", 1000)]
GUN_STEP = 600  # canvas units the strip slides per gun

VESTS = [("FIELD VEST", "#9aa58a", "Light cloth over a thin plate."),
         ("PATROL RIG", "#b59a6a", "Pouches for a long day out."),
         ("PLATE CARRIER", "#7f8fa3", "Front and back plates; slows you a little."),
         ("RIDGE SHELL", "#a86f52", "Built for the cold on the high passes."),
         ("NIGHT GILLIE", "#5f7560", "Breaks your outline in the dark."),
         ("HEAVY SUIT", "#8c8c94", "Stops almost anything; stops you too.")]
PAGE_VIEW = 520  # the armour pages' view, in canvas units (whole, so pages land on whole units)

MISSION_COLUMNS = 5
MISSION_CARD = (132, 104)


def pill(name, placement, children, color="#0b0e12c0"):
    return image(name, placement, sprite="menu_pill.png", slice=[PILL_SLICE] * 4, color=color,
                 children=children)


def page_card(name, title, children, active=False, back=None, extra=()):
    """A full page: its opaque card with a title and, when `back` names an operation of the
    flow, a Back button at its top left."""
    top = []
    if back:
        top.append(icon_button("Back", rect([0, 1], [22, -18], [72, 72], [0, 1]),
                               "icon_back.png", FLOW, back))
    top.append(label("Title", rect([0, 1], [110 if back else 36, -18], [700, 72], [0, 1]), title,
                     size=SIZE_HEADING, color=GOLD, align="MiddleLeft", bold=True))
    o = card(name, PAGE, top + list(children), color=PAGE_COLOR,
             extra=[comp("PanelGroup"), fade_in()] + list(extra))
    if not active:
        o["active"] = False
    return o


def fade_in(seconds=0.25):
    """Every screen fades in as it is switched on."""
    return comp("WidgetAnimation", playOnEnable="fadeIn", clips=[
        {"name": "fadeIn", "moves": False, "fades": True,
         "keys": [{"time": 0, "alpha": 0}, {"time": seconds, "alpha": 1}]}])


def coins(name, placement, text_value="5000", size=SIZE_BUTTON):
    """A coin balance: the coin and its number, the number's Text at name + "/Amount"."""
    return pill(name, placement, [
        image("Coin", rect([0, 0.5], [10, 0], [40, 40], [0, 0.5]), "icon_cash.png"),
        label("Amount", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                         "anchoredPosition": [22, 0], "sizeDelta": [-64, 0]},
              text_value, size=size, color=GOLD, align="MiddleLeft", bold=True)])


# --- the top bar and the start screen ----------------------------------------------------------

def top_bar():
    return obj("TopBar", [comp("Widget", **stretch())], [
        image("Emblem", rect([0, 1], [28, -16], [76, 76], [0, 1]), "menu_emblem.png"),
        label("Name", rect([0, 1], [116, -18], [520, 44], [0, 1]), "KESTRELWOOD",
              size=SIZE_HEADING - 4, color=GOLD, align="MiddleLeft", bold=True),
        label("Place", rect([0, 1], [118, -60], [520, 28], [0, 1]),
              "Recruit training grounds  ·  Hollis Farm", size=SIZE_SMALL, color=INK_DIM,
              align="MiddleLeft"),
        coins("Balance", rect([1, 1], [-28, -26], [220, 60], [1, 1])),
    ])


def start_screen():
    return card("Start", centered(660, 440, 0, -46), [
        label("Welcome", rect([0.5, 1], [0, -34], [600, 40], [0.5, 1]), "WELCOME, RECRUIT",
              size=SIZE_BODY, color=INK_DIM, bold=True),
        label("Title", rect([0.5, 1], [0, -74], [600, 84], [0.5, 1]), "KESTRELWOOD",
              size=SIZE_TITLE - 8, color=GOLD, bold=True),
        label("Note", rect([0.5, 1], [0, -160], [580, 30], [0.5, 1]),
              "Pick a recruit, gear up and take a mission", size=SIZE_SMALL, color=INK_DIM),
        button("Begin", centered(400, 96, 0, -22), "START", FLOW, "StartButton", size=40,
               icon="icon_play.png"),
        button("Loadout", centered(250, 80, -75, -136), "LOADOUT", FLOW, "BackofArmourSelection",
               color=QUIET, size=SIZE_BODY, icon="icon_gear.png"),
        button("Ride", centered(130, 80, 135, -136), "RIDE", "Rider", "HorseControlsEnable",
               color=SAFE, size=SIZE_BODY, active=False),
    ], color=PAGE_COLOR, extra=[comp("PanelGroup"), fade_in()])


def loadout_popup():
    """Weapons or armour, over the start screen."""
    def tile(name, x, icon, icon_size, caption, argument):
        return image(name, rect([0.5, 0.5], [x, 10], [270, 190]), sprite="menu_level.png",
                     slice=[LEVEL_SLICE] * 4, raycast=True,
                     extra=[comp("Button", onClick=[listener(FLOW, "WeaponORArmourBtn",
                                                             argument)],
                                 pressedColor=[0.72, 0.72, 0.72, 1])],
                     children=[image("Icon", rect([0.5, 0.5], [0, 22], icon_size), icon,
                                     color=INK),
                               label("Caption", rect([0.5, 0], [0, 18], [250, 40], [0.5, 0]),
                                     caption, size=SIZE_BUTTON, color=INK, bold=True)])
    o = image("Loadout", stretch(), color=SHADE, raycast=True,
              extra=[comp("PanelGroup"), fade_in(0.2)], children=[
                  card("Card", centered(700, 440), [
                      label("Title", rect([0.5, 1], [0, -22], [600, 60], [0.5, 1]), "LOADOUT",
                            size=SIZE_HEADING, color=GOLD, bold=True),
                      tile("Weapons", -150, "gun_m4.png", [200, 76], "WEAPONS", 1),
                      tile("Armour", 150, "icon_vest.png", [96, 96], "ARMOUR", 2),
                      button("Close", rect([0.5, 0], [-150, 28], [240, 76], [0.5, 0]), "BACK",
                             FLOW, "BackOfweaponOrArmour", color=QUIET, size=SIZE_BODY),
                      button("Missions", rect([0.5, 0], [150, 28], [240, 76], [0.5, 0]),
                             "MISSIONS", FLOW, "NextOfWeaponOrArmour", size=SIZE_BODY),
                  ], color=PAGE_COLOR)])
    o["active"] = False
    return o


# --- recruits ----------------------------------------------------------------------------------

def recruit_stage():
    """The recruits themselves, one shown at a time, left of the page's controls."""
    portraits = []
    for i, (name, _, tint, _, _) in enumerate(RECRUITS_INFO):
        portraits.append(image(f"Recruit{i}", rect([0.5, 0.5], [0, 20], [300, 300]),
                               "portrait_soldier.png", color=tint, active=i == 0, children=[
                                   label("Name", rect([0.5, 0], [0, -52], [300, 46], [0.5, 0]),
                                         name, size=SIZE_HEADING, color=INK, bold=True)]))
    o = obj("RecruitStage", [comp("Widget", **centered(420, 460, -330, -40)),
                             comp("PanelGroup"), fade_in()], [
        image("Spot", rect([0.5, 0.5], [0, -10], [380, 380]), "menu_round.png",
              color="#f2c14e22"),
    ] + portraits)
    o["active"] = False
    return o


def stat_bars(values):
    rows = []
    for i, (stat, value) in enumerate(zip(RECRUIT_STATS, values)):
        y = -i * 40
        rows += [label(f"{stat.title()}Label", rect([0, 1], [0, y], [130, 30], [0, 1]), stat,
                       size=SIZE_SMALL, color=INK_DIM, align="MiddleLeft", bold=True),
                 image(f"{stat.title()}Track", rect([0, 1], [140, y - 8], [330, 14], [0, 1]),
                       sprite="menu_pill.png", slice=[7, 7, 7, 7], color="#00000080",
                       children=[image("Fill", stretch(), sprite="menu_pill.png",
                                       slice=[7, 7, 7, 7], color=GOLD, fillMethod="Horizontal",
                                       fill=value)])]
    return obj("Stats", [comp("Widget", **rect([0, 0], [28, 136], [480, 120], [0, 1]))], rows)


def recruit_info(i):
    name, blurb, tint, price, stats = RECRUITS_INFO[i]
    children = [
        label("Name", rect([0, 1], [28, -14], [280, 48], [0, 1]), name, size=SIZE_HEADING,
              color=tint, align="MiddleLeft", bold=True),
        label("Blurb", rect([0, 1], [28, -70], [500, 56], [0, 1]), blurb, size=SIZE_SMALL + 1,
              color=INK, align="UpperLeft"),
        stat_bars(stats),
        # Under the recruit's tab, above the card: the tab chosen.
        image("TabMark", rect([1, 1], [-(2 - i) * 188 - 28, 2], [120, 5], [1, 0]),
              color=GOLD),
    ]
    if price:
        # Under the buy button, shown once the button goes.
        children.append(label("Unlocked", rect([1, 1], [-24, -16], [230, 60], [1, 1]),
                              "UNLOCKED", size=SIZE_BODY, color=SAFE, align="MiddleRight",
                              bold=True))
        children.append(button("Buy", rect([1, 1], [-20, -16], [230, 60], [1, 1]),
                               f"UNLOCK  {price}", RECRUITS, f"BuyButtonP{i}",
                               size=SIZE_BODY))
    else:
        children.append(label("Issued", rect([1, 1], [-24, -16], [230, 60], [1, 1]), "ISSUED",
                              size=SIZE_BODY, color=SAFE, align="MiddleRight", bold=True))
    return card(f"Info{i}", rect([1, 0.5], [-30, -35], [560, 270], [1, 0.5]), children,
                color=GLASS_LIGHT, active=i == 0)


def recruits_page():
    tabs = []
    for i, (name, _, _, _, _) in enumerate(RECRUITS_INFO):
        tabs.append(button(f"Tab{i}", rect([1, 1], [-30 - (2 - i) * 188, -96], [176, 64],
                                           [1, 1]),
                           name, RECRUITS, "PlayerSelection", i, color=QUIET, size=SIZE_BODY))
    children = tabs + [recruit_info(i) for i in range(3)] + [
        button("Next", rect([1, 0], [-30, 20], [240, 72], [1, 0]), "NEXT", FLOW,
               "CharacterNext", icon="icon_play.png"),
    ]
    o = page_card("Recruits", "CHOOSE YOUR RECRUIT", children, extra=[
        comp("AudioSource", playOnAwake=False),
        comp("PlayerSelectionManger", selectPlayer=CLICK,
             displayScore=BALANCE,
             buyButtons=[RECRUITS + "/Info1/Buy", RECRUITS + "/Info2/Buy"],
             playerInfo=[RECRUITS + f"/Info{i}" for i in range(3)],
             players=[STAGE + f"/Recruit{i}" for i in range(3)])])
    return o


# --- the armoury: the gun carousel and its shop --------------------------------------------------

def carousel():
    """The guns on a strip that slides one gun along per press, in a clipped frame; `up`
    (the left arrow) goes back a gun, `down` (the right arrow) on."""
    guns = []
    for i, (sprite, name, note, _) in enumerate(GUNS):
        guns.append(obj(f"Gun{i}", [comp("Widget", **rect([0.5, 0.5], [i * GUN_STEP, 0],
                                                          [440, 250]))], [
            image("Picture", rect([0.5, 0.5], [0, 30], [400, 150]), sprite, color=INK,
                  preserveAspect=True),
            label("Name", rect([0.5, 0], [0, 22], [440, 40], [0.5, 0]), name, size=SIZE_BUTTON,
                  color=GOLD, bold=True),
        ], active=i == 0))

    def slide(name, start, end):
        return {"name": name, "keys": [{"time": 0, "position": [-start * GUN_STEP, 0]},
                                       {"time": 0.3, "position": [-end * GUN_STEP, 0]}]}
    strip = obj("Strip", [comp("Widget", **rect([0.5, 0.5], [0, 0], [440, 250])),
                          comp("WidgetAnimation", clips=[slide("up", 0, 1),
                                                         slide("up0-600", 1, 2),
                                                         slide("down", 2, 1),
                                                         slide("down0-n600", 1, 0)])], guns)
    frame = image("Frame", rect([0.5, 0.5], [0, 10], [460, 270]), sprite="menu_card.png",
                  slice=[CARD_SLICE] * 4, color="#0b0e12a0",
                  extra=[comp("ScrollView", content=CAROUSEL + "/Frame/Strip", horizontal=False,
                              vertical=False, movementType="Unrestricted", inertia=False)],
                  children=[strip])
    arrows = [
        icon_button("Up", rect([0.5, 0.5], [-290, 10], [84, 84]), "icon_back.png", CAROUSEL,
                    "DownMoveButton"),
        icon_button("Down", rect([0.5, 0.5], [290, 10], [84, 84]), "icon_play.png", CAROUSEL,
                    "UpMoveButton"),
    ]
    o = obj("Carousel", [comp("Widget", **centered(680, 320, -210, -20)),
                         comp("PanelGroup"), fade_in(),
                         comp("AudioSource", playOnAwake=False),
                         comp("WeaponSelection", up=CAROUSEL + "/Up:Button",
                              down=CAROUSEL + "/Down:Button", selectSound=CLICK,
                              guns=[CAROUSEL + f"/Frame/Strip/Gun{i}" for i in range(3)],
                              todo=CAROUSEL + "/Frame/Strip")], [frame] + arrows)
    o["active"] = False
    return o


def shop_row(i):
    """A gun's row: its name, its price with a buy button (when it has one) or its lock, and an
    equip button that shows once it is owned."""
    _, name, note, price = GUNS[i]
    children = [
        label("Name", rect([0, 1], [20, -10], [220, 36], [0, 1]), name, size=SIZE_BODY,
              color=INK, align="MiddleLeft", bold=True),
        label("Note", rect([0, 0], [20, 10], [240, 28], [0, 0]), note, size=SIZE_SMALL - 2,
              color=INK_DIM, align="MiddleLeft"),
        button("Equip", rect([1, 0.5], [-14, 0], [130, 58], [1, 0.5]), "EQUIP",
               ARMOURY, "SelectGunButton", i + 1, color=SAFE, size=SIZE_SMALL + 1,
               active=price is None),
    ]
    if price:
        children += [
            button("Buy", rect([1, 0.5], [-14, 0], [130, 58], [1, 0.5]), str(price), ARMOURY,
                   "gunBuyButton", i, size=SIZE_BODY),
            image("Lock", rect([0, 1], [200, -12], [30, 30], [0, 1]), "icon_lock.png",
                  color=INK_DIM),
        ]
    return card(f"Row{i}", rect([0, 1], [0, -i * 104], [400, 92], [0, 1]), children,
                color=GLASS_LIGHT)


def armoury_page():
    rows = obj("Shop", [comp("Widget", **rect([1, 1], [-30, -104], [400, 300], [1, 1]))],
               [shop_row(i) for i in range(3)])
    shop = ARMOURY + "/Shop"
    children = [
        rows,
        label("Hint", rect([0, 0], [36, 40], [640, 30], [0, 0]),
              "Guns are bought once with coins and kept; equip any gun you own",
              size=SIZE_SMALL - 2, color=INK_DIM, align="MiddleLeft"),
        button("Next", rect([1, 0], [-30, 22], [240, 80], [1, 0]), "MISSIONS", FLOW,
               "NextOfWeaponSelection", icon="icon_play.png", active=False, size=SIZE_BODY + 2),
    ]
    return page_card("Armoury", "ARMOURY", children, back="BackofWeaponSelection", extra=[
        comp("buyGuns", gun1SelectBtn=shop + "/Row0/Equip", gunsbuy2Btn=shop + "/Row1/Buy",
             gunsbuy3Btn=shop + "/Row2/Buy",
             gun2SelectBtn=shop + "/Row1/Equip", gun3SelectBtn=shop + "/Row2/Equip",
             NextButton=ARMOURY + "/Next", lookimg1=shop + "/Row1/Lock",
             lookimg2=shop + "/Row2/Lock", moneyDisplay=BALANCE),
        comp("SelectGun")])


# --- armour: pages that snap -----------------------------------------------------------------

def armour_pages():
    view = ARMOUR_PAGES + "/View"
    pages = []
    for i, (name, tint, note) in enumerate(VESTS):
        pages.append(obj(f"Page{i}", [comp("Widget", **rect([0.5, 0.5], [0, 0],
                                                            [PAGE_VIEW - 40, 300]))], [
            image("Vest", rect([0.5, 0.5], [0, 40], [180, 180]), "icon_vest.png", color=tint),
            label("Name", rect([0.5, 0], [0, 40], [PAGE_VIEW - 40, 44], [0.5, 0]), name,
                  size=SIZE_BUTTON, color=INK, bold=True),
            label("Note", rect([0.5, 0], [0, 8], [PAGE_VIEW - 40, 30], [0.5, 0]), note,
                  size=SIZE_SMALL - 1, color=INK_DIM),
        ]))
    content = obj("Content", [comp("Widget", anchorMin=[0.5, 0], anchorMax=[0.5, 1],
                                   pivot=[0.5, 0.5], anchoredPosition=[0, 0],
                                   sizeDelta=[PAGE_VIEW * len(VESTS), 0])], pages)
    view_object = image("View", rect([0.5, 0.5], [0, 24], [PAGE_VIEW, 320]), color="#00000001",
                        raycast=True,
                        extra=[comp("ScrollView", content=view + "/Content", horizontal=True,
                                    vertical=False, movementType="Elastic", inertia=False),
                               comp("ScrollSnapRect", startingPage=0,
                                    prevButton=ARMOUR_PAGES + "/Prev",
                                    nextButton=ARMOUR_PAGES + "/Next",
                                    unselectedPage="page_dot.png", selectedPage="page_dot_on.png",
                                    pageSelectionIcons=ARMOUR_PAGES + "/Dots",
                                    stats=[ARMOUR + f"/Stats/Stat{i}" for i in range(len(VESTS))])],
                        children=[content])
    dots = obj("Dots", [comp("Widget", **rect([0.5, 0.5], [0, -158], [len(VESTS) * 30, 22]))],
               [image(f"Dot{i}", rect([0, 0.5], [11 + i * 30, 0], [18, 18], [0.5, 0.5]),
                      "page_dot.png", color=GOLD) for i in range(len(VESTS))])
    o = obj("ArmourPages", [comp("Widget", **centered(640, 380, -190, -40)),
                            comp("PanelGroup"), fade_in()], [
        view_object, dots,
        icon_button("Prev", rect([0.5, 0.5], [-(PAGE_VIEW // 2 + 56), 24], [80, 80]),
                    "icon_back.png", "", ""),
        icon_button("Next", rect([0.5, 0.5], [PAGE_VIEW // 2 + 56, 24], [80, 80]),
                    "icon_play.png", "", ""),
    ])
    # The arrows are the paging view's own: it adds their listeners.
    for arrow in o["children"][2:]:
        arrow["components"][1]["fields"]["onClick"] = []
    o["active"] = False
    return o


def armour_page():
    stats = []
    levels = [(1, 3), (2, 2), (3, 2), (3, 3), (2, 4), (5, 1)]
    for i, ((name, tint, _), (protection, mobility)) in enumerate(zip(VESTS, levels)):
        stats.append(card(f"Stat{i}", stretch(), [
            label("Heading", rect([0, 1], [22, -14], [300, 34], [0, 1]), f"{i + 1} / {len(VESTS)}",
                  size=SIZE_SMALL, color=INK_DIM, align="MiddleLeft", bold=True),
            label("Name", rect([0, 1], [22, -50], [330, 40], [0, 1]), name, size=SIZE_BODY,
                  color=tint, align="MiddleLeft", bold=True),
            label("Protection", rect([0, 1], [22, -110], [330, 30], [0, 1]),
                  "PROTECTION  " + "■" * protection + "□" * (5 - protection), size=SIZE_SMALL,
                  color=INK, align="MiddleLeft"),
            label("Mobility", rect([0, 1], [22, -148], [330, 30], [0, 1]),
                  "MOBILITY      " + "■" * mobility + "□" * (5 - mobility), size=SIZE_SMALL,
                  color=INK, align="MiddleLeft"),
            label("Swipe", rect([0, 0], [22, 18], [330, 28], [0, 0]),
                  "Swipe the vests, or use the arrows", size=SIZE_SMALL - 3, color=INK_DIM,
                  align="MiddleLeft"),
        ], color=GLASS_LIGHT, active=i == 0))
    children = [
        obj("Stats", [comp("Widget", **rect([1, 1], [-30, -104], [360, 300], [1, 1]))], stats),
        button("Next", rect([1, 0], [-30, 22], [240, 80], [1, 0]), "MISSIONS", FLOW,
               "NextofArmourSelection", icon="icon_play.png", size=SIZE_BODY + 2),
    ]
    return page_card("Armour", "ARMOUR", children, back="BackofArmourSelection")


# --- missions: the alternative level grid and the debrief ---------------------------------------

def missions_page(level_count):
    cards = []
    w, h = MISSION_CARD
    for i in range(level_count):
        col, row = i % MISSION_COLUMNS, i // MISSION_COLUMNS
        x = (col - (MISSION_COLUMNS - 1) / 2) * (w + 12)
        y = 58 - row * (h + 12)
        cards.append(image(f"Level{i + 1}", centered(w, h, x, y), sprite="menu_level.png",
                           slice=[LEVEL_SLICE] * 4, raycast=True,
                           extra=[comp("Button", onClick=[listener(MISSIONS,
                                                                   "LevelSelectionButtons", i)],
                                       pressedColor=[0.72, 0.72, 0.72, 1])],
                           children=[
                               image("Marker", {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "pivot": [0.5, 0.5],
                                                "anchoredPosition": [0, 0],
                                                "sizeDelta": [12, 12]},
                                     sprite="menu_card.png", slice=[CARD_SLICE] * 4,
                                     color="#f2c14e", active=False,
                                     children=[image("Inner", {"anchorMin": [0, 0],
                                                               "anchorMax": [1, 1],
                                                               "pivot": [0.5, 0.5],
                                                               "anchoredPosition": [0, 0],
                                                               "sizeDelta": [-12, -12]},
                                                     sprite="menu_level.png",
                                                     slice=[LEVEL_SLICE] * 4,
                                                     color="#ffe6b0")]),
                               label("Number", rect([0, 1], [14, -8], [100, 50], [0, 1]),
                                     f"{i + 1:02d}", size=38, color=INK, align="MiddleLeft",
                                     bold=True),
                               image("Lock", rect([1, 0], [-10, 10], [36, 36], [1, 0]),
                                     "icon_lock.png", color=INK_DIM),
                           ]))
    grid = obj("Grid", [comp("Widget", **centered(MISSION_COLUMNS * (w + 12), 2 * (h + 12),
                                                   -200, 10))], cards)
    levels = MISSIONS + "/Grid"
    debrief = card("Debrief", rect([1, 1], [-30, -104], [330, 300], [1, 1]), [
        label("Heading", rect([0.5, 1], [0, -14], [300, 30], [0.5, 1]), "LAST DEBRIEF",
              size=SIZE_SMALL, color=INK_DIM, bold=True),
        label("Result", rect([0.5, 1], [0, -44], [300, 40], [0.5, 1]), "MISSION COMPLETE",
              size=SIZE_BODY + 2, color=GOLD, bold=True),
        label("Note", rect([0.5, 1], [0, -86], [290, 50], [0.5, 1]),
              "Carry on here, or report back to the main base",
              size=SIZE_SMALL - 3, color=INK),
        button("Continue", rect([0.5, 0], [0, 90], [280, 66], [0.5, 0]), "CONTINUE",
               MISSIONS + "/Debrief", "Continue", size=SIZE_BODY),
        button("Home", rect([0.5, 0], [0, 16], [280, 62], [0.5, 0]), "MAIN BASE",
               MISSIONS + "/Debrief", "OnHomePressed", color=QUIET, size=SIZE_BODY),
    ], color=GLASS_LIGHT, extra=[comp("Scriptlevelcomplete")])
    children = [
        grid, debrief,
        label("Hint", rect([0, 0], [36, 40], [620, 30], [0, 0]),
              "Tap a mission to mark it; PLAY goes back to the main base",
              size=SIZE_SMALL - 2, color=INK_DIM, align="MiddleLeft"),
        button("Play", rect([1, 0], [-30, 22], [330, 80], [1, 0]), "PLAY", MISSIONS,
               "PlayButton", icon="icon_play.png"),
    ]
    return page_card("Missions", "MISSIONS", children, back="BackofLevelSelection", extra=[
        comp("AudioSource", playOnAwake=False),
        comp("LevelSlectionManager", selectSound=CONFIRM,
             imageButton=[f"{levels}/Level{i + 1}/Marker" for i in range(level_count)]),
        comp("LockedLevels", locks=[f"{levels}/Level{i + 1}/Lock" for i in range(level_count)]),
    ])


# --- the canvases ---------------------------------------------------------------------------

def screens_canvas(level_count):
    look_hint = image("LookHint", rect([0.5, 0], [0, 16], [520, 52], [0.5, 0]),
                      sprite="menu_pill.png", slice=[PILL_SLICE] * 4, color="#0b0e12c0",
                      extra=[comp("PanelGroup", alpha=0, interactable=False,
                                  blocksTouches=False),
                             comp("WidgetAnimation", playOnEnable="pulse", enabled=False,
                                  clips=[{"name": "pulse", "moves": False, "fades": True,
                                          "keys": [{"time": 0, "alpha": 0},
                                                   {"time": 0.4, "alpha": 0.85},
                                                   {"time": 2.4, "alpha": 0.85},
                                                   {"time": 3.0, "alpha": 0}]}])],
                      children=[label("Text", stretch(), "Back on foot: drag to look around",
                                      size=SIZE_BODY, color=INK)])
    # Disabled components are written with "enabled": false beside their fields.
    widget_animation = look_hint["components"][2]
    widget_animation["enabled"] = widget_animation["fields"].pop("enabled")
    pages = obj("Pages", [comp("Widget", **stretch())], [
        start_screen(), recruits_page(), recruit_stage(), armoury_page(), carousel(),
        armour_page(), armour_pages(), missions_page(level_count), loadout_popup()])
    return obj(CANVAS, [canvas_fields()], [
        image("Shade", stretch(), "menu_shade.png", color="#0b0e12c0"),
        top_bar(), pages, look_hint])


def ride_hud():
    o = obj(RIDE_HUD, [canvas_fields()], [
        image("Shade", rect([0, 0], [0, 0], [0, 160], [0.5, 0]) | {"anchorMax": [1, 0]},
              "menu_shade.png", color="#0b0e12"),
        pill("Caption", rect([0.5, 1], [0, -24], [460, 56], [0.5, 1]), [
            label("Text", stretch(), "Riding the farm horse", size=SIZE_BODY, color=INK,
                  bold=True)]),
        button("Dismount", rect([0, 0], [40, 36], [280, 88], [0, 0]), "DISMOUNT", "Rider",
               "HorseControlsDisable", color=DANGER, icon="icon_back.png"),
        image("Jump", rect([1, 0], [-48, 36], [120, 120], [1, 0]), "button_jump.png",
              raycast=True, active=False, extra=[comp("Button")]),
    ])
    o["active"] = False
    return o


# --- the farm, the walker and the horse ------------------------------------------------------------

PLAYER_AT = [4, 0, -40]
HORSE_AT = [9.5, 0, -33]


def box_part(name, pos, size, color):
    return obj(name, [comp("MeshRenderer", mesh="box", color=color)], position=pos, scale=size)


def horse():
    coat, mane = "#7a4e2d", "#2e1f14"
    legs = [box_part(f"Leg{i}", [x, 0.45, z], [0.18, 0.9, 0.18], coat)
            for i, (x, z) in enumerate([(-0.3, 0.65), (0.3, 0.65), (-0.3, -0.65), (0.3, -0.65)])]
    model = obj("Model", [comp("Animator", controller="Horse")], [
        box_part("Body", [0, 1.15, 0], [0.75, 0.6, 1.8], coat),
        box_part("Neck", [0, 1.6, 0.95], [0.4, 0.8, 0.4], coat),
        box_part("Head", [0, 1.95, 1.3], [0.32, 0.32, 0.7], coat),
        box_part("Mane", [0, 1.75, 0.85], [0.12, 0.7, 0.5], mane),
        box_part("Tail", [0, 1.1, -1.0], [0.12, 0.6, 0.15], mane),
        box_part("Saddle", [0, 1.48, -0.05], [0.8, 0.1, 0.6], "#3b2a1c"),
    ] + legs)
    rider = obj("Rider", [], [
        box_part("Body", [0, 2.0, -0.1], [0.45, 0.7, 0.3], "#4d5a3a"),
        box_part("Head", [0, 2.55, -0.1], [0.26, 0.28, 0.26], "#d8b48c"),
    ], active=False)
    camera = obj("HorseCamera", [comp("Camera", fieldOfView=62, nearClip=0.1, farClip=400,
                                      useSky=True, skyTop="#4a78b8", skyHorizon="#f1d2a0",
                                      depth=1)],
                 position=[0, 2.62, 0.12], rotation=[14, 0, 0], active=False)
    return obj("Horse", [], [model, rider, camera], position=HORSE_AT, rotation=[0, -20, 0])


def walker():
    """The walking rig the ride switch moves: a body on a ride trigger, its camera and the gun
    in view, under holders of their own while riding."""
    weapons = obj("FPS Weapons")
    camera = obj("FPS Camera", [comp("Camera", fieldOfView=60, nearClip=0.1, farClip=400,
                                     useSky=True, skyTop="#4a78b8", skyHorizon="#f1d2a0"),
                                comp("AudioListener")], [weapons],
                 position=[0, 1.65, 0], rotation=[4, 0, 0])
    body = obj("FPS Player", [comp("SphereCollider", radius=0.5, isTrigger=True,
                                   center=[0, 0.9, 0]),
                              comp("Rigidbody", isKinematic=True, useGravity=False),
                              comp("PlayerCollisionDetection")], [camera],
               tag="Player", position=PLAYER_AT, rotation=[0, 2, 0])
    return [
        body,
        obj("RideZone", [comp("BoxCollider", isTrigger=True)], tag="Ride",
            position=[PLAYER_AT[0] + 2, 1, PLAYER_AT[2] + 3], scale=[10, 2, 10]),
        obj("PlayerPosition", position=[PLAYER_AT[0] - 1.5, 0, PLAYER_AT[2] - 1]),
        obj("Holders", children=[obj("CameraHolder"), obj("PlayerHolder"),
                                 obj("WeaponsHolder")]),
    ]


def rider_switch():
    return obj("Rider", [comp("HorseController", fpsCanvas=CANVAS, HorseCamera="Horse/HorseCamera",
                              HorseControlls=RIDE_HUD, rideButton=START + "/Ride",
                              jumpButton=RIDE_HUD + "/Jump",
                              fpsMainCam="Holders/CameraHolder",
                              fpsPlayer="Holders/PlayerHolder",
                              fpsWeapons="Holders/WeaponsHolder", horseRider="Horse/Rider",
                              HorseModel="Horse/Model",
                              mouseLookImg=CANVAS + "/LookHint:Image")])


def flow():
    return obj(FLOW, [comp("AudioSource", playOnAwake=False), comp(
        "StartPanel", Palyers=STAGE, armour=ARMOUR, armourSelection=ARMOUR_PAGES,
        weaponOrArmour=LOADOUT, levelSelection=MISSIONS, gunsPanel=ARMOURY,
        WeaponSelection=CAROUSEL, startPanel=START, CharacterSelection=RECRUITS,
        selectSound=CLICK, displayMoney=BALANCE)])


def scene():
    import json
    with open(os.path.join(os.path.dirname(__file__), "..", "assets", "scenes", "templates",
                           "Catalogue.json")) as f:
        levels = json.load(f)["object"]["components"][0]["fields"]["Missions"][0]["Levels"]
    backdrop = obj("Farm", children=[
        obj("Sun", [comp("Light", type="Directional", color="#ffe2b8", intensity=1.15,
                         castShadows=True)], rotation=[34, -40, 0]),
        {"template": "Level01Layout", "name": "Place", "inactive": ["Terrorists", "Pickups"]},
    ])
    return {
        "name": "Kestrelwood",
        "comment": "Generated by tools/make-kestrelwood.py. The template screens' showcase: the "
                   "start panel's flow with its coin unlocks and shop, the gun carousel, the "
                   "snapping armour pages, the alternative mission grid and its debrief, and "
                   "the walk/ride switch by the farm's horse.",
        "objects": [{"template": "Catalogue"}, backdrop, horse()] + walker() + [
            rider_switch(), flow(), screens_canvas(len(levels)), ride_hud()],
    }


def main():
    out = output_folder(__doc__, os.path.join("assets", "scenes"))
    write_json(os.path.join(out, "Kestrelwood.json"), scene())


main()
