"""The front end's pictures, drawn by make-sprites.py with its raster and shapes (passed in as
`kit`): the rounded pieces buttons, cards and bars are cut from (drawn in nine parts, so their
corners keep their size), the icons of the menu's buttons and the game's emblem. Pictures that
take a colour are white and are tinted by the widget; the emblem carries its own colours."""
import math

# Corner sizes in picture pixels: what a scene's Image "slice" says for each piece.
BUTTON_SLICE = 22
CARD_SLICE = 26
LEVEL_SLICE = 24
PILL_SLICE = 15


def rounded(kit, w, h, radius, inner):
    """A rectangle filling a w x h picture, its corners rounded by `radius` (in the picture's
    unit, a half of its shorter side), shrunk by `inner`."""
    half_w, half_h = w / min(w, h), h / min(w, h)
    return kit.box(0, 0, half_w - inner, half_h - inner, radius)


def pieces(kit):
    # A button: light on top, a touch darker below, a darker rim at the bottom for depth.
    p = kit.Picture(64, 64)
    p.paint(rounded(kit, 64, 64, 0.62, 0.02), (0.62, 0.62, 0.62, 1))
    p.paint(kit.box(0, 0.06, 0.98, 0.92, 0.6), (0.88, 0.88, 0.88, 1))
    p.paint(kit.box(0, 0.3, 0.9, 0.62, 0.5), (1, 1, 1, 1))
    p.save("menu_button")
    # A card: a bright rim round a flat middle, so a dark tint leaves a faint edge.
    p = kit.Picture(64, 64)
    p.paint(rounded(kit, 64, 64, 0.78, 0.02), (1, 1, 1, 1))
    p.paint(rounded(kit, 64, 64, 0.72, 0.08), (0.8, 0.8, 0.8, 1))
    p.save("menu_card")
    # A bar or a badge: round ends.
    p = kit.Picture(32, 32)
    p.paint(kit.disc(0, 0, 0.96), (1, 1, 1, 1))
    p.save("menu_pill")
    # A round button, big enough to stay smooth on a large screen.
    p = kit.Picture(128, 128)
    p.paint(kit.disc(0, 0, 0.97), (0.7, 0.7, 0.7, 1))
    p.paint(kit.disc(0, 0.03, 0.92), (1, 1, 1, 1))
    p.save("menu_round")
    # A level's card: dark glass with a warm rim, coloured here, since the menu tints it white
    # (playable) or grey (locked).
    p = kit.Picture(64, 64)
    p.paint(rounded(kit, 64, 64, 0.7, 0.02), (0.95, 0.63, 0.2, 0.95))
    p.paint(rounded(kit, 64, 64, 0.64, 0.09), (0.1, 0.12, 0.16, 0.94))
    p.paint(kit.box(0, 0.55, 0.9, 0.3, 0.35), (0.16, 0.19, 0.24, 0.94))
    p.save("menu_level")
    # Light from above over a whole screen: a backdrop reads behind the panels.
    p = kit.Picture(8, 64)
    p.paint(lambda u, v: -1.0, (0, 0, 0, 1))
    for y in range(64):
        for x in range(8):
            p.px[y * 8 + x][3] = 0.15 + 0.75 * (y / 63.0) ** 1.6
    p.save("menu_shade")


def icons(kit):
    W = (1, 1, 1, 1)
    size = 96

    def icon(name, *shapes):
        p = kit.Picture(size, size)
        for shape in shapes:
            p.paint(shape, W)
        p.save(name)

    icon("icon_lock",
         kit.box(0, -0.32, 0.58, 0.42, 0.1),
         kit.minus(kit.ring(0, 0.3, 0.32, 0.13), kit.box(0, 0, 0.6, 0.3)),
         kit.box(-0.32, 0.2, 0.065, 0.12), kit.box(0.32, 0.2, 0.065, 0.12))
    icon("icon_play", kit.polygon([(-0.35, -0.55), (0.6, 0), (-0.35, 0.55)]))
    icon("icon_back", kit.polygon([(-0.7, 0), (-0.1, 0.55), (-0.1, 0.2), (0.65, 0.2),
                                   (0.65, -0.2), (-0.1, -0.2), (-0.1, -0.55)]))
    icon("icon_close", kit.rotated(kit.box(0, 0, 0.7, 0.12, 0.05), 45),
         kit.rotated(kit.box(0, 0, 0.7, 0.12, 0.05), -45))
    teeth = [kit.rotated(kit.box(0, 0.62, 0.14, 0.18, 0.04), a) for a in range(0, 360, 45)]
    icon("icon_gear", kit.minus(kit.union(kit.disc(0, 0, 0.5), *teeth), kit.disc(0, 0, 0.2)))
    icon("icon_share", kit.disc(0.42, 0.45, 0.2), kit.disc(-0.42, 0, 0.2),
         kit.disc(0.42, -0.45, 0.2),
         kit.rotated(kit.box(0, 0.22, 0.5, 0.06), 28, 0, 0.22),
         kit.rotated(kit.box(0, -0.22, 0.5, 0.06), -28, 0, -0.22))
    star = []
    for i in range(10):
        a = math.radians(90 + 36 * i)
        r = 0.78 if i % 2 == 0 else 0.33
        star.append((r * math.cos(a), r * math.sin(a) - 0.04))
    icon("icon_star", kit.polygon(star))
    icon("icon_shield", kit.minus(kit.polygon([(0, 0.75), (0.6, 0.5), (0.55, -0.1), (0, -0.75),
                                                (-0.55, -0.1), (-0.6, 0.5)]),
                                  kit.polygon([(-0.3, 0.02), (-0.08, -0.22), (0.34, 0.26),
                                               (0.24, 0.36), (-0.08, 0.02), (-0.2, 0.14)])))
    icon("icon_more", *[kit.box(x, y, 0.26, 0.26, 0.08) for x in (-0.34, 0.34)
                        for y in (-0.34, 0.34)])
    icon("icon_power", kit.minus(kit.ring(0, -0.05, 0.5, 0.14), kit.box(0, 0.5, 0.22, 0.4)),
         kit.box(0, 0.35, 0.07, 0.35, 0.05))
    icon("icon_cart", kit.polygon([(-0.75, 0.55), (-0.5, 0.55), (-0.3, -0.2), (0.55, -0.2),
                                   (0.72, 0.35), (-0.32, 0.35), (-0.38, 0.12), (0.45, 0.12),
                                   (0.4, -0.02), (-0.25, -0.02), (-0.42, 0.45), (-0.75, 0.45)]),
         kit.disc(-0.22, -0.45, 0.12), kit.disc(0.45, -0.45, 0.12))
    icon("icon_target", kit.ring(0, 0, 0.55, 0.1), kit.disc(0, 0, 0.1),
         kit.box(0, 0.7, 0.05, 0.2), kit.box(0, -0.7, 0.05, 0.2),
         kit.box(0.7, 0, 0.2, 0.05), kit.box(-0.7, 0, 0.2, 0.05))
    # Cash: a coin with its edge and a stroke across, gold of its own.
    p = kit.Picture(size, size)
    p.paint(kit.disc(0, 0, 0.9), (0.78, 0.55, 0.12, 1))
    p.paint(kit.disc(0, 0.04, 0.74), (0.98, 0.79, 0.3, 1))
    p.paint(kit.ring(0, 0.04, 0.56, 0.06), (0.82, 0.6, 0.16, 1))
    p.paint(kit.box(0, 0.04, 0.08, 0.34, 0.03), (0.82, 0.6, 0.16, 1))
    p.save("icon_cash")


def emblem(kit):
    """The game's mark: a setting sun behind the valley's ridges, a sight over them."""
    p = kit.Picture(256, 256)
    p.paint(kit.disc(0, 0, 0.98), (0.09, 0.1, 0.13, 1))
    p.paint(kit.disc(0, 0.12, 0.5), (0.95, 0.63, 0.2, 1))
    p.paint(kit.disc(0, 0.12, 0.38), (0.99, 0.8, 0.35, 1))
    far = [(-1, -0.12), (-0.62, 0.2), (-0.38, 0.02), (-0.05, 0.38), (0.3, 0.05), (0.6, 0.26),
           (1, -0.05), (1, -1), (-1, -1)]
    near = [(-1, -0.38), (-0.55, -0.02), (-0.2, -0.3), (0.2, 0.06), (0.55, -0.22), (1, -0.1),
            (1, -1), (-1, -1)]
    inside = kit.disc(0, 0, 0.9)
    p.paint(lambda u, v: max(kit.polygon(far)(u, v), inside(u, v)), (0.42, 0.2, 0.13, 1))
    p.paint(lambda u, v: max(kit.polygon(near)(u, v), inside(u, v)), (0.2, 0.1, 0.08, 1))
    p.paint(kit.ring(0, 0, 0.9, 0.08), (0.95, 0.63, 0.2, 1))
    p.paint(kit.ring(0, 0.12, 0.62, 0.035), (1, 1, 1, 0.9))
    for a in (0, 90, 180, 270):
        p.paint(kit.rotated(kit.box(0, 0.8, 0.025, 0.12), a, 0, 0.12), (1, 1, 1, 0.9))
    p.save("menu_emblem")


def ridges(kit):
    """The valley's skyline, for the bottom of the screens without a live backdrop."""
    p = kit.Picture(512, 128)
    far = [(-4, -0.1), (-3.1, 0.55), (-2.5, 0.2), (-1.7, 0.8), (-0.9, 0.25), (-0.2, 0.65),
           (0.6, 0.1), (1.4, 0.7), (2.2, 0.3), (3.0, 0.6), (4, 0.05), (4, -1), (-4, -1)]
    near = [(-4, -0.5), (-3.2, -0.05), (-2.2, -0.45), (-1.2, 0.1), (-0.3, -0.4), (0.8, 0.0),
            (1.8, -0.5), (2.9, -0.1), (4, -0.45), (4, -1), (-4, -1)]
    p.paint(kit.polygon(far), (0.36, 0.2, 0.18, 1))
    p.paint(kit.polygon(near), (0.16, 0.09, 0.08, 1))
    p.save("menu_ridges")


def draw(kit):
    pieces(kit)
    icons(kit)
    emblem(kit)
    ridges(kit)
