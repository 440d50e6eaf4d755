"""The template screens' pictures (the showcase scene "Kestrelwood", tools/make-kestrelwood.py),
drawn by make-sprites.py with its raster and shapes (passed in as `kit`): a recruit's portrait,
the armour and ride icons, and the page dots of a paging view. White, tinted by the widget."""
W = (1, 1, 1, 1)


def portrait(kit):
    """A soldier's head and shoulders: helmet, face, collar; the face is cut out of the helmet's
    shade so it reads at any tint."""
    p = kit.Picture(192, 192)
    shoulders = kit.polygon([(-0.92, -1), (-0.82, -0.5), (-0.45, -0.28), (0.45, -0.28),
                             (0.82, -0.5), (0.92, -1)])
    p.paint(shoulders, (1, 1, 1, 0.85))
    p.paint(kit.box(0, -0.22, 0.16, 0.14, 0.05), (1, 1, 1, 0.95))
    p.paint(kit.disc(0, 0.2, 0.36), W)
    p.paint(kit.minus(kit.disc(0, 0.28, 0.42), kit.box(0, -0.1, 1, 0.34)), (0.8, 0.8, 0.8, 1))
    p.paint(kit.box(0, 0.16, 0.46, 0.05, 0.03), (0.7, 0.7, 0.7, 1))
    p.paint(kit.polygon([(-0.16, -0.28), (0, -0.55), (0.16, -0.28)]), (0.6, 0.6, 0.6, 1))
    p.save("portrait_soldier")


def icons(kit):
    size = 96
    p = kit.Picture(size, size)
    vest = kit.polygon([(-0.55, 0.7), (-0.2, 0.7), (0, 0.35), (0.2, 0.7), (0.55, 0.7),
                        (0.62, 0.1), (0.55, -0.75), (-0.55, -0.75), (-0.62, 0.1)])
    p.paint(vest, W)
    p.paint(kit.box(0, -0.2, 0.04, 0.5), (1, 1, 1, 0.0))
    for y in (-0.05, -0.45):
        p.paint(kit.box(-0.3, y, 0.16, 0.1, 0.03), (0.75, 0.75, 0.75, 1))
        p.paint(kit.box(0.3, y, 0.16, 0.1, 0.03), (0.75, 0.75, 0.75, 1))
    p.save("icon_vest")
    p = kit.Picture(size, size)
    shoe = kit.minus(kit.ring(0, 0.08, 0.5, 0.22), kit.box(0, -0.62, 0.3, 0.4))
    p.paint(shoe, W)
    for x, y in ((-0.48, 0.05), (-0.36, 0.42), (0.0, 0.58), (0.36, 0.42), (0.48, 0.05)):
        p.paint(kit.disc(x, y, 0.05), (0.2, 0.2, 0.2, 1))
    p.save("icon_ride")


def dots(kit):
    p = kit.Picture(32, 32)
    p.paint(kit.ring(0, 0, 0.7, 0.18), W)
    p.save("page_dot")
    p = kit.Picture(32, 32)
    p.paint(kit.disc(0, 0, 0.8), W)
    p.save("page_dot_on")


def draw(kit):
    portrait(kit)
    icons(kit)
    dots(kit)
