"""The weapon store's screen, placed by tools/make-frontend.py inside the menu's "Store" panel.
This is a plain stand-in until the store is built: a card that says what will be there."""
from frontend_style import INK_DIM, SIZE_HEADING, card, label
from scenekit import rect, stretch


def store_screen(path):
    """The store screen's root object at scene path `path` (its name is the last part)."""
    name = path.rsplit("/", 1)[-1]
    placement = {"anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "pivot": [0.5, 0.5],
                 "anchoredPosition": [0, -40], "sizeDelta": [1100, -180]}
    return card(name, placement, [
        label("Caption", stretch(), "The weapon store opens here", size=SIZE_HEADING,
              color=INK_DIM, bold=True),
        label("Note", rect([0.5, 0], [0, 30], [900, 40], [0.5, 0]),
              "Guns, grenades and the unlock-all pack, bought with the cash levels pay",
              color=INK_DIM),
    ])
