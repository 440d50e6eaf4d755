"""The front end's look, shared by every menu screen's builder: one palette, one type scale and
the few widgets every screen is made of, so the start-up screen, the menu, the store, the
settings popup and the loading screens read as one game. Builders import from here rather than
pick their own colours and sizes."""
from scenekit import comp, image, listener, rect, stretch, text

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


def canvas_fields():
    """The Canvas every front-end scene uses: laid out for 1280x720 and scaled to the screen,
    halfway between matching width and height so wide phones and desktops both fit."""
    return comp("Canvas", referenceResolution=[1280, 720], scaleMode="ScaleWithScreenSize",
                matchWidthOrHeight=0.5)


def label(name, placement, value, size=SIZE_BODY, color=INK, align="MiddleCenter", bold=False,
          active=True):
    fonts = {"font": TITLE_FONT} if bold else {}
    return text(name, placement, value, size=size, color=color, align=align, active=active,
                **fonts)


def button(name, placement, caption, target, operation, argument=None, color=ACTION,
           size=SIZE_BUTTON, active=True, extra=()):
    """A large button with a caption: tinted darker while held, faded while not interactable."""
    click = [listener(target, operation, argument)] if target else []
    return image(name, placement, color=color, raycast=True, active=active,
                 extra=[comp("Button", onClick=click, pressedColor=PRESSED,
                             disabledColor=DISABLED)] + list(extra),
                 children=[label("Label", stretch(), caption, size=size, bold=True)])


def card(name, placement, children=(), color=GLASS, active=True, extra=()):
    """A dark glass panel that holds a screen's content."""
    return image(name, placement, color=color, raycast=True, active=active, extra=list(extra),
                 children=list(children))


def dimmer(name, children=(), active=False, extra=()):
    """A full-screen shade behind a popup; it takes every touch so nothing behind reacts."""
    o = image(name, stretch(), color=SHADE, raycast=True, extra=list(extra),
              children=list(children))
    if not active:
        o["active"] = False
    return o


def centered(width, height, x=0, y=0):
    return rect([0.5, 0.5], [x, y], [width, height])
