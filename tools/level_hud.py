"""The level scene's HUD, as the level generator (tools/make-level.py) writes it: health, targets,
money and the weapon in hand, the touch controls, and the objective, pause, result and tutorial
panels."""
from level_paths import CONTROLLER, LOOK, PLAYER, RIG, TOUCH
from scenekit import (ENEMY_MARKER, PICKUP_MARKER, click_button, comp, hold_button, image,
                      indicators, joystick, look_pad, obj, panel, rect, reticle_widgets, slider,
                      sprite_button, stretch, text)

GOLD = "#ffcc4d"
CARD = "#1c2530ee"


def touch_layout():
    """The touch controls, sized in canvas units so the gaps between them hold on every screen
    (the canvas grows with the screen's height), each never smaller on the glass than its
    millimetres."""
    R = PLAYER
    look_bridge = comp("DragHandeler", touchPad=TOUCH + "/LookPad:TouchPad", MouseLook=LOOK)

    def button(name, at, side, sprite, operation, mm, **more):
        return hold_button(name, rect([1, 0], at, [side, side], [1, 0]), sprite, R, operation,
                           size_mm=mm, mm_is_minimum=True, **more)

    grenade = button("Grenade", [-200, 410], 108, "button_grenade.png", "ThrowGrenades", 9)
    grenade["children"] = [text("Count", rect([1, 1], [6, 6], [44, 28], [1, 1]), "0", size=20,
                                color=GOLD, align="UpperRight")]
    return obj("Touch", [comp("Widget", **stretch()), comp("TouchLayout")], [
        # The right half of every screen, however wide; a stored offset still counts from the
        # bottom right corner.
        look_pad("LookPad", {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "pivot": [1, 0],
                             "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                 extra=[look_bridge]),
        joystick("Joystick", TOUCH, rect([0, 0], [60, 60], [300, 300], [0, 0]), base=200,
                 knob=96, mm_is_minimum=True),
        button("Fire", [-60, 120], 170, "button_fire.png", "Fire_UI", 14),
        button("Jump", [-260, 40], 128, "button_jump.png", "Jump_UI", 11),
        # The sights toggle once per tap: a finger cannot hold aim, fire and look at once.
        button("Zoom", [-250, 260], 116, "button_zoom.png", "Zoom_UI", 10, on_release=None),
        grenade,
        button("Switch", [-60, 320], 108, "button_switch.png", "SwitchWeapon", 9),
        hold_button("PickUp", rect([0.5, 0], [0, 170], [128, 128], [0.5, 0]), "button_pickup.png",
                    R, "PickWeapon", size_mm=11, active=False, mm_is_minimum=True),
    ])


def hud_top():
    return [
        # Health, top left.
        image("HealthFrame", rect([0, 1], [20, -20], [316, 30]), color="#00000090",
              children=[
                  image("HealthBar", rect([0, 0.5], [8, 0], [300, 16], [0, 0.5]), color="#e04838",
                        fillMethod="Horizontal", fill=1),
                  text("Label", rect([0, 0.5], [12, 0], [200, 24], [0, 0.5]), "HEALTH", size=16,
                       align="MiddleLeft")]),
        # Targets left and the kill money, under it.
        image("TargetFrame", rect([0, 1], [20, -58], [150, 44]), color="#00000090", children=[
            image("Icon", rect([0, 0.5], [8, 0], [30, 30], [0, 0.5]), "marker_enemy.png",
                  color="#ff5040"),
            text("TargetTxt", rect([0, 0.5], [46, 0], [96, 40], [0, 0.5]), "0", size=30,
                 align="MiddleLeft")]),
        image("MoneyFrame", rect([0, 1], [180, -58], [156, 44]), color="#00000090", children=[
            text("Sign", rect([0, 0.5], [10, 0], [26, 40], [0, 0.5]), "$", size=30, color=GOLD,
                 align="MiddleLeft"),
            text("KillMoney", rect([0, 0.5], [38, 0], [112, 40], [0, 0.5]), "0", size=30,
                 color=GOLD, align="MiddleLeft")]),
        # The weapon in hand and its rounds, top right beside the pause button.
        image("WeaponFrame", rect([1, 1], [-120, -20], [250, 96], [1, 1]), color="#00000070",
              children=[
                  image("GunImage", rect([0.5, 1], [0, -4], [200, 60], [0.5, 1]),
                        "gun_pistol.png"),
                  text("Ammo", rect([0.5, 0], [0, 2], [240, 32], [0.5, 0]), "12/48", size=26,
                       align="MiddleCenter")]),
    ]


def pause_button():
    return sprite_button("Pause", rect([1, 1], [-20, -20], [84, 84], [1, 1]), "button_pause.png",
                         CONTROLLER, "GamePause")


def objective_panel():
    card = image("Card", rect([0.5, 0.5], [0, 0], [720, 380]), color=CARD, children=[
        text("Title", rect([0.5, 1], [0, -24], [660, 44], [0.5, 1]), "OBJECTIVE", size=34,
             color=GOLD, align="UpperCenter"),
        text("Objective", rect([0.5, 1], [0, -84], [640, 140], [0.5, 1]), "", size=26,
             align="UpperCenter"),
        text("RewardLabel", rect([0.5, 0], [-4, 110], [240, 36], [1, 0]), "REWARD  $",
             size=26, color=GOLD, align="MiddleRight"),
        text("Reward", rect([0.5, 0], [4, 110], [200, 36], [0, 0]), "", size=30, color=GOLD,
             align="MiddleLeft"),
        image("Start", rect([0.5, 0], [0, 24], [260, 64], [0.5, 0]), color="#2e8b57", raycast=True,
              extra=[comp("Button")],
              children=[text("Label", stretch(), "START", size=28, align="MiddleCenter")]),
        obj("Banner", [comp("Widget", **rect([0.5, 0], [0, -70], [640, 60], [0.5, 0]))]),
    ])
    p = "Canvas/LevelObjective"
    return panel("LevelObjective", [card], color="#00000080", extra=[
        comp("LevelObjective", _panel=p, _objectiveTxt=p + "/Card/Objective:Text",
             _rewardTxt=p + "/Card/Reward:Text", CloseBtn=p + "/Card/Start:Button",
             Banner_objective=p + "/Card/Banner")])


def pause_panel():
    p = "Canvas/LevelPause"
    # Taller below: the quality row went in without moving what sits near the top.
    card = image("Card", rect([0.5, 0.5], [0, -30], [620, 520]), color=CARD, children=[
        text("Title", rect([0.5, 1], [0, -24], [560, 50], [0.5, 1]), "PAUSED", size=40,
             color=GOLD, align="UpperCenter"),
        text("SensLabel", rect([0.5, 1], [-50, -104], [300, 36], [0.5, 1]), "AIM SENSITIVITY",
             size=24, align="MiddleCenter"),
        text("SensValue", rect([0.5, 1], [160, -104], [90, 36], [0.5, 1]), "3.0", size=26,
             color=GOLD, align="MiddleCenter"),
        slider(p + "/Card/SensSlider", rect([0.5, 1], [0, -160], [440, 20], [0.5, 1]), 0.5, 10,
               3, p, "updateSliderValue"),
        text("QualityLabel", rect([0.5, 1], [-215, -212], [150, 44], [0.5, 1]), "GRAPHICS",
             size=22, align="MiddleCenter"),
        *quality_buttons(p + "/Card", [-60, -212]),
        click_button("Resume", rect([0.5, 0], [0, 176], [300, 64], [0.5, 0]), "RESUME",
                     CONTROLLER, "GamePause", color="#2e8b57"),
        click_button("Replay", rect([0.5, 0], [-150, 96], [220, 56], [0.5, 0]), "RESTART",
                     CONTROLLER, "OnReplayPressed"),
        click_button("Home", rect([0.5, 0], [150, 96], [220, 56], [0.5, 0]), "MAIN MENU",
                     CONTROLLER, "OnHomePressed"),
        click_button("HowToPlay", rect([0.5, 0], [0, 26], [300, 52], [0.5, 0]), "HOW TO PLAY",
                     CONTROLLER, "ShowTutorial", color="#34495ee6", size=22),
    ])
    return panel("LevelPause", [card], color="#000000a0", extra=[
        comp("LevelPause", SenSlider=p + "/Card/SensSlider:Slider",
             senTxt=p + "/Card/SensValue:Text"), quality_picker(p + "/Card")])


QUALITIES = (("Low", "LOW", "SetLow"), ("Medium", "MEDIUM", "SetMedium"),
             ("High", "HIGH", "SetHigh"))


def quality_buttons(parent, at):
    """LOW, MEDIUM and HIGH side by side from `at` (the first one's centre, from the top
    middle of `parent`); each calls the picker on the panel above it."""
    panel_path = parent.rsplit("/", 1)[0]
    return [click_button("Quality" + name, rect([0.5, 1], [at[0] + i * 138, at[1]], [128, 44],
                                                [0.5, 1]), label,
                         panel_path, op, size=20)
            for i, (name, label, op) in enumerate(QUALITIES)]


def quality_picker(parent):
    return comp("GraphicsQualityPicker", **{
        name[0].lower() + name[1:] + "Button": parent + "/Quality" + name + ":Image"
        for name, _label, _op in QUALITIES})


def result_panel(name, title, colour, first, second, component):
    """A result card: the title, the reward under it, then the two rows of buttons; each gap is
    the same, so no band of the card stands empty."""
    p = "Canvas/" + name
    card = image("Card", rect([0.5, 0.5], [0, 0], [620, 340]), color=CARD, children=[
        text("Title", rect([0.5, 1], [0, -24], [560, 56], [0.5, 1]), title, size=46,
             color=colour, align="MiddleCenter"),
        text("RewardLabel", rect([0.5, 1], [-4, -100], [260, 50], [1, 1]), "REWARD  $",
             size=30, color=GOLD, align="MiddleRight"),
        text("CashReward", rect([0.5, 1], [4, -100], [200, 50], [0, 1]), "0", size=40,
             color=GOLD, align="MiddleLeft"),
        first, second,
    ])
    return panel(name, [card], color="#000000b0", extra=[
        comp(component, CashReward=p + "/Card/CashReward:Text", Button1=p + "/Card/" + first["name"],
             Button2=p + "/Card/" + second["name"])])


def complete_panel():
    cont = click_button("Continue", rect([0.5, 0], [0, 100], [300, 64], [0.5, 0]), "CONTINUE",
                        CONTROLLER, "OnContinueePressed", color="#2e8b57", active=False)
    others = obj("MoreButtons", [comp("Widget", **rect([0.5, 0], [0, 24], [560, 56], [0.5, 0]))], [
        click_button("Replay", rect([0, 0.5], [0, 0], [260, 56], [0, 0.5]), "REPLAY", CONTROLLER,
                     "OnReplayPressed"),
        click_button("Home", rect([1, 0.5], [0, 0], [260, 56], [1, 0.5]), "MAIN MENU", CONTROLLER,
                     "OnHomePressed")], active=False)
    return result_panel("LevelComplete", "MISSION COMPLETE", "#7ee081", cont, others,
                        "LevelComplete")


def failed_panel():
    retry = click_button("Retry", rect([0.5, 0], [0, 100], [300, 64], [0.5, 0]), "RETRY",
                         CONTROLLER, "OnReplayPressed", color="#b03a2a", active=False)
    home = click_button("Home", rect([0.5, 0], [0, 24], [300, 56], [0.5, 0]), "MAIN MENU",
                        CONTROLLER, "OnHomePressed", active=False)
    return result_panel("LevelFailed", "MISSION FAILED", "#ff6b5a", retry, home, "LevelFailed")


def tutorial_panel():
    p = "Canvas/Tutorial"
    lines = ("Left stick: move (push it all the way to run)\n"
             "Right half of the screen: drag to look\n"
             "Fire: hold to shoot.  Aim: tap to use the sights\n"
             "Grenade, switch weapon and jump buttons on the right\n"
             "Keyboard: WASD move, mouse fire, right button look (tap: sights),\n"
             "space jump, G grenade, Q or wheel switch, E pick up, Esc pause")
    card = image("Card", rect([0.5, 0.5], [0, 0], [820, 440]), color=CARD, children=[
        text("Title", rect([0.5, 1], [0, -22], [760, 48], [0.5, 1]), "HOW TO PLAY", size=36,
             color=GOLD, align="UpperCenter"),
        text("Body", rect([0.5, 1], [0, -86], [760, 260], [0.5, 1]), lines, size=22,
             align="UpperLeft"),
        image("Close", rect([0.5, 0], [0, 24], [240, 60], [0.5, 0]), color="#2e8b57",
              raycast=True, extra=[comp("Button")],
              children=[text("Label", stretch(), "GOT IT", size=26, align="MiddleCenter")]),
    ])
    # Closing is the objective panel's own behaviour: it shuts the panel it sits on.
    return panel("Tutorial", [card], color="#000000c0", extra=[
        comp("LevelObjective", CloseBtn=p + "/Card/Close:Button")])


def build_hud():
    reward = text("KillReward", rect([0.5, 0.5], [0, 120], [300, 60]), "+100", size=44,
                  color=GOLD, align="MiddleCenter", active=False)
    children = [
        # Markers never take touches, so they may lie on the stick's empty area, only not on
        # the stick itself.
        indicators([ENEMY_MARKER, PICKUP_MARKER], keep_clear=[
            TOUCH + "/" + name for name in ("Joystick/Base", "Fire", "Jump", "Zoom", "Switch",
                                            "PickUp", "Grenade")] + [
            "Canvas/" + name for name in ("Pause", "VideoBtn", "HealthFrame", "TargetFrame",
                                          "MoneyFrame", "WeaponFrame")]),
        *reticle_widgets(),
        image("BloodImg", stretch(), "blood_overlay.png", color="#ffffffc0", active=False),
        *hud_top(),
        reward,
        text("ItemInfo", rect([0.5, 0], [0, 300], [520, 36], [0.5, 0]), "", size=24,
             align="MiddleCenter"),
        touch_layout(),
        # Above the look pad, which covers the right half of the screen: a tap on the button is
        # the button's, not a drag of the view.
        pause_button(),
        image("VideoBtn", rect([1, 1], [-20, -120], [84, 84], [1, 1]), "button_plain.png",
              raycast=True, active=False),
        objective_panel(),
        pause_panel(),
        complete_panel(),
        failed_panel(),
        tutorial_panel(),
    ]
    hud = obj("Canvas", [comp("Canvas", referenceResolution=[1280, 720],
                              scaleMode="ScaleWithScreenSize", matchWidthOrHeight=1)], children)
    # The reticle, the hit marker and the scope overlay follow the weapon in hand.
    hud["components"].append(comp("ShooterHud", switcher=RIG + ":WeaponSwitcher",
                                  body=PLAYER + ":PlayerBody", hitMarker="Canvas/HitMarker",
                                  scopeOverlay="Canvas/Scope", crosshair="Canvas/Crosshair",
                                  reticle="Canvas/Crosshair:Image"))
    return hud
