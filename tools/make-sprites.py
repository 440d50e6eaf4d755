#!/usr/bin/env python3
"""Writes the HUD, touch-control and front-end pictures under assets/ui/ (PNG, RGBA); the front
end's are tools/frontend_sprites.py.

Every picture is drawn here from simple shapes (discs, rings, boxes, polygons) measured as
signed distances, so the edges are smooth at any size. Run it again after changing a shape;
the output is committed."""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))
import frontend_sprites
import template_sprites
from generator import output_folder, shown

OUT = None  # the folder main() writes into


# --- a tiny raster --------------------------------------------------------------------------

class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def paint(self, shape, color):
        """Blends `color` (r, g, b, a in 0..1) over the picture where `shape` covers it."""
        r, g, b, a = color
        for y in range(self.h):
            for x in range(self.w):
                # Pixel centres, y up, in units of the picture's shorter side around the middle.
                u = (x + 0.5 - self.w / 2) / (min(self.w, self.h) / 2)
                v = (self.h / 2 - y - 0.5) / (min(self.w, self.h) / 2)
                d = shape(u, v) * min(self.w, self.h) / 2  # in pixels
                cover = max(0.0, min(1.0, 0.5 - d)) * a
                if cover <= 0.0:
                    continue
                p = self.px[y * self.w + x]
                out_a = cover + p[3] * (1 - cover)
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * cover + p[i] * p[3] * (1 - cover)) / out_a if out_a > 0 else 0
                p[3] = out_a
        return self

    def save(self, name):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                rows += bytes(int(round(max(0.0, min(1.0, c)) * 255)) for c in p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
        png += chunk(b"IEND", b"")
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png)


# --- shapes: signed distance, negative inside ------------------------------------------------

def disc(cx, cy, r):
    return lambda u, v: math.hypot(u - cx, v - cy) - r


def ring(cx, cy, r, width):
    return lambda u, v: abs(math.hypot(u - cx, v - cy) - r) - width / 2


def box(cx, cy, hw, hh, round_=0.0):
    def f(u, v):
        qx = abs(u - cx) - hw + round_
        qy = abs(v - cy) - hh + round_
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - round_
    return f


def rotated(shape, degrees, cx=0.0, cy=0.0):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return lambda u, v: shape(cx + (u - cx) * c + (v - cy) * s, cy - (u - cx) * s + (v - cy) * c)


def polygon(points):
    """Convex or concave polygon, points counter-clockwise or not."""
    def f(u, v):
        d = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = u - ax, v - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > v) != (by > v) and u < ax + (v - ay) * ex / ey:
                inside = not inside
        return -d if inside else d
    return f


def union(*shapes):
    return lambda u, v: min(s(u, v) for s in shapes)


def minus(a, b):
    return lambda u, v: max(a(u, v), -b(u, v))


WHITE = (1, 1, 1, 1)
SOFT = (1, 1, 1, 0.22)
DARK = (0.05, 0.06, 0.07, 1)


def control(name, symbol, size=128):
    """A round touch button: a faint disc with a rim, the symbol in white."""
    p = Picture(size, size)
    p.paint(disc(0, 0, 0.94), SOFT)
    p.paint(ring(0, 0, 0.9, 0.06), (1, 1, 1, 0.75))
    if symbol:
        p.paint(symbol, WHITE)
    p.save(name)


def main():
    global OUT
    OUT = output_folder(__doc__, os.path.join("assets", "ui"))

    # Joystick.
    p = Picture(192, 192)
    p.paint(disc(0, 0, 0.96), (1, 1, 1, 0.12))
    p.paint(ring(0, 0, 0.92, 0.05), (1, 1, 1, 0.6))
    for a in (0, 90, 180, 270):
        p.paint(rotated(polygon([(0.72, 0.08), (0.84, 0), (0.72, -0.08)]), a), (1, 1, 1, 0.6))
    p.save("joystick_base")
    p = Picture(96, 96)
    p.paint(disc(0, 0, 0.92), (1, 1, 1, 0.55))
    p.paint(ring(0, 0, 0.86, 0.08), (1, 1, 1, 0.9))
    p.save("joystick_knob")

    # Buttons.
    control("button_fire", union(ring(0, 0, 0.38, 0.08), box(0, 0.48, 0.04, 0.18),
                                 box(0, -0.48, 0.04, 0.18), box(0.48, 0, 0.18, 0.04),
                                 box(-0.48, 0, 0.18, 0.04), disc(0, 0, 0.08)))
    control("button_jump", union(polygon([(-0.4, -0.05), (0, 0.4), (0.4, -0.05), (0.28, -0.17),
                                          (0, 0.14), (-0.28, -0.17)]),
                                 box(0, -0.42, 0.4, 0.05)))
    control("button_zoom", union(ring(0, 0, 0.42, 0.07), box(0, 0, 0.03, 0.3), box(0, 0, 0.3, 0.03)))
    control("button_grenade", union(
        minus(disc(0, -0.08, 0.34), disc(0, -0.08, 0.0)),
        box(0, 0.32, 0.14, 0.08, 0.03), ring(0.2, 0.42, 0.1, 0.05)))
    control("button_switch", union(
        polygon([(-0.45, 0.15), (0.2, 0.15), (0.2, 0.32), (0.48, 0.08), (0.2, -0.16), (0.2, 0.01),
                 (-0.45, 0.01)]),
        polygon([(0.45, -0.15), (-0.2, -0.15), (-0.2, -0.32), (-0.48, -0.08), (-0.2, 0.16),
                 (-0.2, -0.01), (0.45, -0.01)])))
    control("button_pickup", union(box(0, -0.12, 0.3, 0.22, 0.08), box(-0.22, 0.18, 0.06, 0.2, 0.05),
                                   box(-0.07, 0.24, 0.06, 0.24, 0.05), box(0.08, 0.22, 0.06, 0.22, 0.05),
                                   box(0.23, 0.16, 0.06, 0.18, 0.05)))
    control("button_pause", union(box(-0.15, 0, 0.08, 0.32, 0.02), box(0.15, 0, 0.08, 0.32, 0.02)))
    control("button_reload", union(minus(ring(0, 0, 0.33, 0.09), box(0.22, 0.22, 0.2, 0.2)),
                                   polygon([(0.1, 0.44), (0.36, 0.33), (0.12, 0.16)])))
    control("button_crouch", union(polygon([(-0.4, 0.05), (0, -0.4), (0.4, 0.05), (0.28, 0.17),
                                            (0, -0.14), (-0.28, 0.17)]),
                                   box(0, 0.42, 0.4, 0.05)))
    control("button_plain", None)

    # Aim and hits.
    p = Picture(64, 64)
    for a in (0, 90, 180, 270):
        p.paint(rotated(box(0, 0.5, 0.05, 0.2), a), WHITE)
    p.paint(disc(0, 0, 0.06), WHITE)
    p.save("crosshair")
    p = Picture(64, 64)
    for a in (45, 135, 225, 315):
        p.paint(rotated(box(0, 0.55, 0.06, 0.22), a), WHITE)
    p.save("hitmarker")
    p = Picture(64, 64)
    p.paint(ring(0, 0, 0.7, 0.1), WHITE)
    p.paint(disc(0, 0, 0.12), WHITE)
    p.save("reticle_use")

    # Full-screen overlays: stretched, so soft and small is enough.
    p = Picture(128, 72)
    p.paint(lambda u, v: 0.9 - math.hypot(u / 1.7, v) * 0.9, (0.55, 0.0, 0.0, 0.85))
    p.save("blood_overlay")
    # The scope: square, drawn with its aspect kept and the screen's sides painted DARK by
    # the HUD, so the view through it is round on every screen. Fine hairs, heavy posts
    # toward the rim, mil dots and a small centre dot.
    p = Picture(512, 512)
    p.paint(minus(box(0, 0, 2, 2), disc(0, 0, 0.96)), DARK)
    p.paint(union(box(0, 0, 0.9, 0.004), box(0, 0, 0.004, 0.9)), (0, 0, 0, 0.9))
    posts = union(box(0.66, 0, 0.3, 0.022), box(-0.66, 0, 0.3, 0.022), box(0, -0.66, 0.022, 0.3))
    p.paint(posts, (0, 0, 0, 0.95))
    for k in (-4, -3, -2, -1, 1, 2, 3, 4):
        p.paint(union(disc(k * 0.1, 0, 0.012), disc(0, k * 0.1, 0.012)), (0, 0, 0, 0.9))
    p.paint(disc(0, 0, 0.008), (0.85, 0.1, 0.05, 1))
    p.paint(ring(0, 0, 0.96, 0.02), (0, 0, 0, 1))
    p.save("scope_overlay")

    # Off-screen indicators.
    p = Picture(48, 48)
    p.paint(polygon([(0, 0.8), (0.8, 0), (0, -0.8), (-0.8, 0)]), WHITE)
    p.paint(polygon([(0, 0.45), (0.45, 0), (0, -0.45), (-0.45, 0)]), (1, 1, 1, 0.0))
    p.save("marker_enemy")
    p = Picture(48, 48)
    p.paint(ring(0, 0, 0.65, 0.22), WHITE)
    p.save("marker_pickup")
    p = Picture(48, 48)
    p.paint(polygon([(0.8, 0), (-0.5, 0.6), (-0.25, 0), (-0.5, -0.6)]), WHITE)
    p.save("marker_arrow")

    # The weapon icons (gun_*.png) are rendered from the first-person models by
    # tools/art/render_icons.py.
    front_end_icons()
    # The front end's pieces, icons and emblem.
    frontend_sprites.draw(sys.modules[__name__])
    template_sprites.draw(sys.modules[__name__])
    print("wrote", shown(OUT))


# --- the front end's icons ------------------------------------------------------------------

GOLD = (0.95, 0.76, 0.31, 1)
GOLD_DARK = (0.72, 0.52, 0.16, 1)
SWITCH_ON = (0.24, 0.66, 0.42, 1)
SWITCH_OFF = (0.30, 0.32, 0.36, 1)
ICON = (0.13, 0.15, 0.18, 1)


def letter(ch, x, h=0.28, w=0.045):
    """A capital O, N or F, `h` half high, centred at `x` on the middle line."""
    if ch == "O":
        return ring(x, 0, h - w, 2 * w)
    if ch == "N":
        d = h * 0.62
        return union(box(x - d, 0, w, h), box(x + d, 0, w, h),
                     polygon([(x - d - w, h), (x - d + w, h), (x + d + w, -h), (x + d - w, -h)]))
    if ch == "F":
        return union(box(x - h * 0.42, 0, w, h), box(x + 0.02, h - w, h * 0.5, w),
                     box(x - 0.02, 0.02, h * 0.38, w))
    raise ValueError(ch)


def speaker(cx):
    waves = minus(union(ring(cx + 0.06, 0, 0.22, 0.07), ring(cx + 0.06, 0, 0.4, 0.07)),
                  box(cx - 0.3, 0, 0.36, 0.6))
    return union(box(cx - 0.26, 0, 0.09, 0.12),
                 polygon([(cx - 0.18, 0.12), (cx + 0.02, 0.3), (cx + 0.02, -0.3),
                          (cx - 0.18, -0.12)]), waves)


def note(cx):
    return union(disc(cx - 0.13, -0.24, 0.14), box(cx - 0.01, 0.06, 0.04, 0.31),
                 polygon([(cx - 0.05, 0.37), (cx + 0.25, 0.2), (cx + 0.25, 0.08),
                          (cx - 0.05, 0.22)]))


def switch(name, symbol, on):
    """A wide on/off switch: a green track with the knob right and "ON", or a grey one with
    the knob left, the symbol struck through and "OFF"."""
    p = Picture(432, 180)
    p.paint(box(0, 0, 2.3, 0.92, 0.92), SWITCH_ON if on else SWITCH_OFF)
    knob = 1.38 if on else -1.38
    p.paint(disc(knob, 0.04 if on else -0.04, 0.76), (0, 0, 0, 0.25))
    p.paint(disc(knob, 0, 0.74), WHITE)
    p.paint(symbol(knob), ICON if on else (0.45, 0.47, 0.5, 1))
    if on:
        p.paint(union(letter("O", -1.02), letter("N", -0.42)), WHITE)
    else:
        p.paint(rotated(box(knob, 0, 0.05, 0.5, 0.02), 45, knob, 0), (0.8, 0.25, 0.2, 1))
        p.paint(union(letter("O", 0.32), letter("F", 0.86), letter("F", 1.3)), (1, 1, 1, 0.85))
    p.save(name)


def front_end_icons():
    # The coin beside every price and the balance.
    p = Picture(96, 96)
    p.paint(disc(0, -0.04, 0.9), GOLD_DARK)
    p.paint(disc(0, 0.02, 0.88), GOLD)
    p.paint(ring(0, 0.02, 0.64, 0.1), GOLD_DARK)
    p.paint(polygon([(0, 0.42), (0.13, 0.14), (0.42, 0.1), (0.2, -0.1), (0.26, -0.4),
                     (0, -0.25), (-0.26, -0.4), (-0.2, -0.1), (-0.42, 0.1), (-0.13, 0.14)]),
            GOLD_DARK)
    p.save("icon_coin")
    for state in (True, False):
        word = "on" if state else "off"
        switch("switch_sound_" + word, speaker, state)
        switch("switch_music_" + word, note, state)


if __name__ == "__main__":
    main()
