"""The settings popup and the sound controller, placed by tools/make-frontend.py. These are
plain stand-ins until sound and settings are built: a card that says what will be there, and a
controller object without sources."""
from frontend_style import INK_DIM, SIZE_HEADING, card, centered, label
from scenekit import comp, obj, rect, stretch


def settings_popup(path):
    """The settings popup's content at scene path `path`: the menu's settingsPanel."""
    name = path.rsplit("/", 1)[-1]
    return card(name, centered(640, 300, 0, 10), [
        label("Caption", stretch(), "Sound and music", size=SIZE_HEADING, color=INK_DIM,
              bold=True),
        label("Note", rect([0.5, 0], [0, 30], [560, 36], [0.5, 0]),
              "Two switches, kept on the device", color=INK_DIM),
    ])


def sound_controller(path):
    """The root object carrying the game's SoundController at scene path `path`."""
    return obj(path.rsplit("/", 1)[-1], [comp("SoundController")])
