"""The front end's look, shared by every menu screen's builder: one palette, one type scale and
the few widgets every screen is made of, so the start-up screen, the menu, the store, the
settings popup and the loading screens read as one game. Builders import from here rather than
pick their own colours and sizes.

Buttons, cards and bars are cut from small rounded pictures (tools/frontend_sprites.py) drawn
in nine parts, so they keep round corners at any size."""
from frontend_sprites import BUTTON_SLICE, CARD_SLICE, LEVEL_SLICE, PILL_SLICE
from scenekit import comp, image, listener, obj, rect, stretch, text

# Palette: a dusk over sandstone, the campaign's valley. Panels are dark glass over the live
# backdrop, actions are warm, the player's money is gold.
INK = "#f4ede1"           # body text
INK_DIM = "#c9bca8"       # secondary text
GOLD = "#f2c14e"          # cash, rewards, titles
ACTION = "#d9692b"        # the main action of a screen (Play, Buy, Let's go)
ACTION_DIM = "#6b4a36"    # an action that cannot be taken now
SAFE = "#2e8b57"          # confirming (Start, owned)
DANGER = "#b03a2a"        # quitting, a lock
GLASS = "#141a22d9"       # panel backing
GLASS_LIGHT = "#26303ccc"  # rows and cards on a panel
SHADE = "#000000a6"       # full-screen dimming behind a popup
QUIET = "#3a4656"         # a secondary button

TITLE_FONT = "DejaVuSans-Bold.ttf"

# Type scale, in reference pixels of the 1280x720 canvas.
SIZE_TITLE = 72
SIZE_HEADING = 40
SIZE_BUTTON = 30
SIZE_BODY = 24
SIZE_SMALL = 19

# Touch targets: never smaller than this on the reference canvas (about 9 mm on a phone).
MIN_TOUCH = 84

# Buttons darken when pressed and fade when they cannot be used.
PRESSED = [0.72, 0.72, 0.72, 1.0]
DISABLED = [0.55, 0.55, 0.55, 0.55]

# The pictures pieces are cut from, and their corners.
BUTTON_SPRITE = "menu_button.png"
CARD_SPRITE = "menu_card.png"
LEVEL_SPRITE = "menu_level.png"
PILL_SPRITE = "menu_pill.png"
ROUND_SPRITE = "menu_round.png"


def slice_of(corner):
    return [corner, corner, corner, corner]


def canvas_fields():
    """The Canvas every front-end scene uses: laid out for 1280x720 and scaled to the screen's
    height, so the layout keeps its 720 units on every landscape screen and wider ones (phones
    of 20:9, desktops of 16:10 and up) only get more room at the sides."""
    return comp("Canvas", referenceResolution=[1280, 720], scaleMode="ScaleWithScreenSize",
                matchWidthOrHeight=1)


def label(name, placement, value, size=SIZE_BODY, color=INK, align="MiddleCenter", bold=False,
          active=True, **fields):
    fonts = {"font": TITLE_FONT} if bold else {}
    fonts.update(fields)
    return text(name, placement, value, size=size, color=color, align=align, active=active,
                **fonts)


def button(name, placement, caption, target, operation, argument=None, color=ACTION,
           size=SIZE_BUTTON, active=True, extra=(), icon=None, listeners=()):
    """A large button with a caption (and an icon before it): tinted darker while held, faded
    while not interactable. `listeners` are more (target, operation, argument) calls after the
    first."""
    click = [listener(target, operation, argument)] if target else []
    click += [listener(*more) for more in listeners]
    children = [label("Label", stretch(), caption, size=size, bold=True)]
    if icon:
        height = placement["sizeDelta"][1]
        glyph = round(height * 0.46)
        children = [image("Icon", rect([0, 0.5], [round(height * 0.42), 0], [glyph, glyph],
                                       [0.5, 0.5]), icon),
                    label("Label", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                    "anchoredPosition": [round(height * 0.3), 0],
                                    "sizeDelta": [-round(height * 0.6), 0]},
                          caption, size=size, bold=True)]
    return image(name, placement, sprite=BUTTON_SPRITE, slice=slice_of(BUTTON_SLICE),
                 color=color, raycast=True, active=active,
                 extra=[comp("Button", onClick=click, pressedColor=PRESSED,
                             disabledColor=DISABLED)] + list(extra),
                 children=children)


def icon_button(name, placement, icon, target, operation, argument=None, color=QUIET,
                caption=None, listeners=()):
    """A round button with an icon (and a caption under it): the corner and link buttons."""
    click = [listener(target, operation, argument)] + [listener(*more) for more in listeners]
    side = placement["sizeDelta"][0]
    children = [image("Icon", rect([0.5, 0.5], [0, 0], [round(side * 0.5), round(side * 0.5)]),
                      icon)]
    if caption:
        children.append(label("Caption", rect([0.5, 0], [0, -8], [side + 44, 26], [0.5, 1]),
                              caption, size=SIZE_SMALL - 2, color=INK_DIM))
    return image(name, placement, sprite=ROUND_SPRITE, color=color, raycast=True,
                 extra=[comp("Button", onClick=click, pressedColor=PRESSED,
                             disabledColor=DISABLED)],
                 children=children)


def card(name, placement, children=(), color=GLASS, active=True, extra=()):
    """A dark glass panel that holds a screen's content."""
    return image(name, placement, sprite=CARD_SPRITE, slice=slice_of(CARD_SLICE), color=color,
                 raycast=True, active=active, extra=list(extra), children=list(children))


def dimmer(name, children=(), active=False, extra=()):
    """A full-screen shade behind a popup; it takes every touch so nothing behind reacts."""
    o = image(name, stretch(), color=SHADE, raycast=True, extra=list(extra),
              children=list(children))
    if not active:
        o["active"] = False
    return o


def centered(width, height, x=0, y=0):
    return rect([0.5, 0.5], [x, y], [width, height])


def panel_group(alpha=1.0, open_=True):
    """What a menu panel fades with: its opacity, and whether it takes touches yet."""
    return comp("PanelGroup", alpha=alpha, interactable=open_, blocksTouches=open_)


def page(name, children):
    """A full-screen menu panel, hidden until the menu fades it in."""
    return obj(name, [comp("Widget", **stretch()), panel_group(0.0, False)], children)


def title_block(name, placement, emblem_size=150, title_size=SIZE_TITLE, tagline=None):
    """The game's emblem over its name in gold, with a soft shadow, and a line under it."""
    shadow = dict(rect([0.5, 0], [4, -4 + 58], [900, title_size + 24], [0.5, 0]))
    front = dict(rect([0.5, 0], [0, 58], [900, title_size + 24], [0.5, 0]))
    children = [
        image("Emblem", rect([0.5, 1], [0, 0], [emblem_size, emblem_size], [0.5, 1]),
              "menu_emblem.png"),
        label("NameShadow", shadow, "RIDGEFIRE", size=title_size, color="#00000099", bold=True),
        label("Name", front, "RIDGEFIRE", size=title_size, color=GOLD, bold=True),
    ]
    if tagline:
        children.append(image("Tagline", rect([0.5, 0], [0, 8], [440, 44], [0.5, 0]),
                              sprite=PILL_SPRITE, slice=slice_of(PILL_SLICE), color="#0b0e12b0",
                              children=[label("Text", stretch(), tagline, size=SIZE_BODY,
                                              color=INK)]))
    return obj(name, [comp("Widget", **placement)], children)


def bar(path, placement, fill=0.0, color=GOLD):
    """A loading bar at scene path `path`: a rounded track and, over it, its fill (an image
    filled from the left); the bar's image is at `path + "/Fill"`."""
    name = path.rsplit("/", 1)[-1]
    fill_image = image("Fill", stretch(), sprite=PILL_SPRITE, slice=slice_of(PILL_SLICE),
                       color=color, fillMethod="Horizontal", fill=fill)
    return image(name, placement, sprite=PILL_SPRITE, slice=slice_of(PILL_SLICE),
                 color="#00000080", children=[fill_image])


def level_card(name, placement, number, place, reward, sniper, target, lock):
    """A level's button in the grid: its number, place and reward, a sniper's mark, and (for
    every level but the first) the lock on it that the menu takes away once it is won. The
    pictures come before the words, so a card draws in few batches."""
    children = [image("Cash", rect([0, 0], [18, 14], [30, 30], [0, 0]), "icon_cash.png")]
    if sniper:
        children.append(image("Sniper", rect([1, 1], [-14, -14], [36, 36], [1, 1]),
                              "icon_target.png", color=INK_DIM))
    children += [
        label("Number", rect([0, 1], [18, -10], [120, 56], [0, 1]), f"{number:02d}",
              size=44, color=INK, align="MiddleLeft", bold=True),
        label("Place", rect([0, 1], [18, -66], [180, 30], [0, 1]), place, size=SIZE_SMALL + 1,
              color=INK_DIM, align="MiddleLeft"),
        label("Reward", rect([0, 0], [56, 12], [140, 34], [0, 0]), str(reward), size=SIZE_BODY,
              color=GOLD, align="MiddleLeft", bold=True),
    ]
    if lock:
        children.append(image("Lock", rect([1, 0], [-14, 12], [44, 44], [1, 0]),
                              "icon_lock.png", color=INK))
    return image(name, placement, sprite=LEVEL_SPRITE, slice=slice_of(LEVEL_SLICE),
                 raycast=True,
                 extra=[comp("Button", onClick=[listener(*target)], pressedColor=PRESSED,
                             disabledColor=DISABLED)],
                 children=children)
