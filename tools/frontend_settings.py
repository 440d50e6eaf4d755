"""The settings popup and the sound controller, as the front-end scenes and the level scene
place them. Each builder returns ONE scene object; every reference inside it is built from the
`path` it is given, the object's full path in its scene.

  settings_popup(path, active=False)  the popup: a shade over the screen carrying SettingsPopUp,
                                      a card with the sound and music switches and a close
                                      button. Hidden until the menu shows it.
  sound_controller(path)              a root object carrying SoundController, with its music
                                      source ("Music", looping) and effects source ("Effects")
                                      below it, and the game's clips.
"""
from frontend_style import (GOLD, INK_DIM, MIN_TOUCH, SIZE_BODY, SIZE_HEADING,
                            SIZE_SMALL, button, card, centered, dimmer, label)
from scenekit import comp, listener, obj, rect

# The switch pictures (tools/make-sprites.py): 0 sound on, 1 sound off, 2 music on, 3 music off.
SWITCH_PICTURES = ["switch_sound_on.png", "switch_sound_off.png", "switch_music_on.png",
                   "switch_music_off.png"]

# The clips (assets/audio, made by tools/make-sounds.sh) under the controller's fields.
CLIPS = {
    "menuMusic": "music_menu",
    "btnClickSound": "ui_click",
    "ingameMusic": "music_level",
    "gameOverMusic": "game_over",
    "gameComplete": "level_complete",
    "cashCountSound": "cash_count",
    "checkPointSound": "checkpoint",
    "playButtonClick": "ui_confirm",
    "rewardSound": "reward",
}
# Music sits under the effects, so a click or a jingle is heard over it.
MUSIC_VOLUME = 0.55

CARD_SIZE = (660, 520)
CARD_COLOUR = "#161d27f7"
SWITCH_SIZE = (216, 90)


def _switch_row(name, y, caption, hint, target, operation, picture):
    """A row of the card: the setting's name and what it does on the left, its switch (a
    pictured button showing the state) on the right."""
    width = CARD_SIZE[0] - 80
    switch = {
        "name": "Switch",
        "components": [
            comp("Image", **rect([1, 0.5], [0, 0], list(SWITCH_SIZE), [1, 0.5]), sprite=picture,
                 color="#ffffff", raycastTarget=True, preserveAspect=True),
            comp("Button", onClick=[listener(target, operation)],
                 pressedColor=[0.8, 0.8, 0.8, 1.0]),
        ],
    }
    return obj(name, [comp("Widget", **rect([0.5, 1], [0, y], [width, SWITCH_SIZE[1] + 10],
                                            [0.5, 1]))], [
        label("Label", rect([0, 0.5], [0, 14], [width - SWITCH_SIZE[0] - 20, 44], [0, 0.5]),
              caption, size=SIZE_BODY + 6, align="MiddleLeft", bold=True),
        label("Hint", rect([0, 0.5], [0, -22], [width - SWITCH_SIZE[0] - 20, 30], [0, 0.5]),
              hint, size=SIZE_SMALL, color=INK_DIM, align="MiddleLeft"),
        switch,
    ])


# The graphics quality's three buttons: the picker's field, the button's name, its caption and
# the picker's operation. The chosen one is lit, the others quiet.
QUALITIES = (("low", "Low", "LOW", "SetLow"), ("medium", "Medium", "MEDIUM", "SetMedium"),
             ("high", "High", "HIGH", "SetHigh"))
QUALITY_CHOSEN = "#2e8b57"
QUALITY_OTHER = "#34495e"


def _quality_row(name, y, popup_path):
    """The graphics quality: its name and a hint on the left, LOW, MEDIUM and HIGH on the right;
    each calls the popup's picker, which lights the chosen one."""
    width = CARD_SIZE[0] - 80
    size = (112, 64)
    buttons = [button(key, rect([1, 0.5], [-(2 - i) * (size[0] + 8), 0], list(size), [1, 0.5]),
                      caption, popup_path, op, color=QUALITY_OTHER, size=SIZE_SMALL + 2)
               for i, (_field, key, caption, op) in enumerate(QUALITIES)]
    text_width = width - 3 * (size[0] + 8) - 12
    return obj(name, [comp("Widget", **rect([0.5, 1], [0, y], [width, size[1] + 36], [0.5, 1]))], [
        label("Label", rect([0, 0.5], [0, 14], [text_width, 44], [0, 0.5]), "Graphics",
              size=SIZE_BODY + 6, align="MiddleLeft", bold=True),
        label("Hint", rect([0, 0.5], [0, -22], [text_width, 30], [0, 0.5]),
              "Low for older phones", size=SIZE_SMALL, color=INK_DIM, align="MiddleLeft"),
    ] + buttons)


def settings_popup(path, active=False, menu_path=None):
    """The settings popup at scene path `path` (its name is the last part). With `menu_path`,
    the object of the menu's UIManager, closing the popup also leaves the menu's settings page."""
    name = path.rsplit("/", 1)[-1]
    c = path + "/Card"
    close_size = MIN_TOUCH
    # In the menu the popup lives on the menu's Settings page and goes with it: its buttons
    # only lead back, so a tap sounds the one click of the page change.
    close = (menu_path, "Back") if menu_path else (path, "CloseBtnClick")
    body = card("Card", centered(*CARD_SIZE), color=CARD_COLOUR, children=[
        label("Title", rect([0.5, 1], [0, -26], [CARD_SIZE[0] - 2 * close_size, 56], [0.5, 1]),
              "SETTINGS", size=SIZE_HEADING, color=GOLD, bold=True),
        _switch_row("SoundRow", -92, "Sound effects", "Clicks, rewards and the interface",
                    path, "SoundBtnClick", SWITCH_PICTURES[0]),
        _switch_row("MusicRow", -196, "Music", "Menu and level music, jingles",
                    path, "MusicBtnClick", SWITCH_PICTURES[2]),
        button("Close", rect([1, 1], [-12, -12], [close_size, close_size], [1, 1]), "X",
               *close, color="#ffffff1f", size=SIZE_HEADING - 4),
        _quality_row("GraphicsRow", -300, path),
        button("Done", rect([0.5, 0], [0, 24], [300, close_size], [0.5, 0]), "DONE", *close),
    ])
    popup = dimmer(name, [body], active=active, extra=[
        comp("SettingsPopUp", btnImgList=list(SWITCH_PICTURES),
             soundImg=c + "/SoundRow/Switch:Image", musicImg=c + "/MusicRow/Switch:Image"),
        comp("GraphicsQualityPicker", **{
            key + "Button": c + "/GraphicsRow/" + name + ":Image"
            for key, name, _caption, _op in QUALITIES},
             chosenColor=QUALITY_CHOSEN, otherColor=QUALITY_OTHER)])
    return popup


def sound_controller(path="SoundController"):
    """The game's one sound controller at scene path `path`: the first one made keeps itself
    across scene loads, so place it as a root object (a kept object takes its whole root)."""
    if "/" in path:
        raise ValueError(f"the sound controller is a root object, not {path!r}")
    fields = dict(CLIPS)
    fields.update(audioLoop=path + "/Music:AudioSource",
                  audioPlayOneShoot=path + "/Effects:AudioSource")
    return obj(path, [comp("SoundController", **fields)], [
        obj("Music", [comp("AudioSource", loop=True, playOnAwake=False, volume=MUSIC_VOLUME)]),
        obj("Effects", [comp("AudioSource", loop=False, playOnAwake=False)]),
    ])
