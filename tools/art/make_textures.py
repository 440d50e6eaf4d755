"""The tiling pictures the levels' walls, roofs, floors and ground are drawn with, as PNG files
in assets/textures/. Each tiles seamlessly; walls and floors are box-mapped by the renderer (a
MeshRenderer's textureTile says how many metres one repeat covers), and ground.png holds the
terrain's four ground kinds stacked top to bottom: grass, dry earth, gravel and rock (each one's
alpha is its relief, for the height blend between them). Pale where a level's tint should show.

    blender -b --python tools/art/make_textures.py -- [OUT_DIR]
    python3 tools/art/make_textures.py [OUT_DIR]     (numpy is all it needs)"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worldkit import colourise, concrete, finish, output_dir, rgb, rock, value_noise, write_png

SIZE = 512


def grid():
    y, x = np.mgrid[0:SIZE, 0:SIZE]
    return x / SIZE, y / SIZE


def plaster_wall(seed):
    n = value_noise(SIZE, 8, seed, octaves=6)
    fine = value_noise(SIZE, 96, seed + 1, octaves=2)
    c = rgb("#e4dfd4") * (0.86 + 0.16 * n[..., None] + 0.06 * (fine[..., None] - 0.5))
    x, y = grid()
    # Damp along the foot of the wall.
    c *= (1 - 0.18 * np.clip((y - 0.9) * 10, 0, 1))[..., None]
    return c


def facade_house():
    """One storey of a house front, 3 m square: plaster with a shuttered window."""
    c = plaster_wall(101)
    x, y = grid()
    win = (np.abs(x - 0.5) < 0.17) & (y > 0.25) & (y < 0.68)
    frame = (np.abs(x - 0.5) < 0.2) & (y > 0.22) & (y < 0.71) & ~win
    sill = (np.abs(x - 0.5) < 0.23) & (y > 0.71) & (y < 0.75)
    glass = colourise(value_noise(SIZE, 4, 7, octaves=2) * 0.4 + (1 - y) * 0.5, "#1c2630", "#5a7080")
    bars = (np.abs(x - 0.5) < 0.008) | (np.abs(y - 0.465) < 0.008)
    c = np.where(win[..., None], glass, c)
    c[win & bars] = rgb("#d8d4c8")
    c[frame] = rgb("#c8c2b4")
    c[sill] = rgb("#9a948a")
    for side in (-1, 1):
        shutter = (np.abs(x - 0.5 - side * 0.27) < 0.065) & (y > 0.23) & (y < 0.70)
        slats = (np.floor(y * 60) % 2 == 0)
        c[shutter] = rgb("#5a6e58") * np.where(slats[shutter], 0.85, 1.0)[..., None]
    # The band between storeys.
    band = y > 0.965
    c[band] = rgb("#c0b8aa")
    return finish(c)


def facade_industrial():
    """A 4 m bay of an industrial wall: ribbed cladding over a concrete plinth, a strip of high
    windows."""
    x, y = grid()
    n = value_noise(SIZE, 8, 202, octaves=5)
    ribs = np.cos(x * 2 * math.pi * 16) * 0.5 + 0.5
    c = rgb("#cfd2d0") * (0.8 + 0.14 * ribs[..., None] + 0.1 * n[..., None])
    streaks = value_noise(SIZE, 32, 203, octaves=2)[:, :1] * np.ones((1, SIZE))
    c *= (1 - 0.12 * streaks * y)[..., None]
    plinth = y > 0.82
    c[plinth] = concrete(SIZE, 204)[..., :3][plinth]
    win = (y > 0.12) & (y < 0.3) & (np.abs(x - 0.5) < 0.42)
    glass = colourise(1 - (y - 0.12) / 0.18, "#26323a", "#6a8494")
    c = np.where(win[..., None], glass, c)
    mullions = win & (np.abs((x * 6) % 1 - 0.5) > 0.47)
    c[mullions] = rgb("#3a3e40")
    return finish(c)


def brick():
    """Brick courses, 2 m square (used for the church and the older houses' plinths)."""
    x, y = grid()
    rows = 26
    row = np.floor(y * rows)
    offset = (row % 2) * 0.5
    col = np.floor(x * 8 + offset)
    rng = np.random.default_rng(301)
    tone = rng.uniform(0.85, 1.12, (rows, 10))[row.astype(int) % rows, col.astype(int) % 10]
    n = value_noise(SIZE, 16, 302, octaves=3)
    c = rgb("#a86a4a") * (tone * (0.9 + 0.15 * n))[..., None]
    mortar = ((y * rows) % 1 < 0.12) | (((x * 8 + offset) % 1) < 0.05)
    c[mortar] = rgb("#c8c0b0") * (0.9 + 0.1 * n[mortar])[..., None]
    return finish(c)


def roof_tiles():
    """Clay roof tiles, 2 m square, in overlapping rows (the rows run along u)."""
    x, y = grid()
    rows = 12
    ry = (y * rows) % 1
    row = np.floor(y * rows)
    cols = 10
    rx = (x * cols + (row % 2) * 0.5) % 1
    shade = 0.72 + 0.35 * ry - 0.25 * np.abs(rx - 0.5)
    n = value_noise(SIZE, 12, 401, octaves=4)
    c = rgb("#e0d6cc") * (shade * (0.88 + 0.2 * n))[..., None]
    edge = ry > 0.93
    c[edge] *= 0.55
    return finish(c)


def roof_metal():
    """Corrugated sheet roofing, 2 m square."""
    x, y = grid()
    wave = np.cos(x * 2 * math.pi * 14) * 0.5 + 0.5
    n = value_noise(SIZE, 6, 501, octaves=5)
    c = rgb("#c4c6c4") * (0.74 + 0.26 * wave + 0.1 * n)[..., None]
    rust = np.clip((value_noise(SIZE, 5, 502, octaves=4) - 0.62) * 3, 0, 1) * (0.4 + 0.6 * y)
    c = c * (1 - rust[..., None]) + rgb("#8a5230") * rust[..., None]
    return finish(c)


def asphalt():
    n = value_noise(SIZE, 8, 601, octaves=6)
    fine = value_noise(SIZE, 128, 602, octaves=1)
    c = colourise(n * 0.5 + fine * 0.5, "#3a3a3c", "#6a6a68")
    cracks = np.abs(value_noise(SIZE, 6, 603, octaves=3) - 0.5) < 0.006
    c[cracks] *= 0.6
    return finish(c)


def paving():
    """Square flagstones, 2 m square for four of them."""
    x, y = grid()
    n = value_noise(SIZE, 10, 701, octaves=5)
    cx, cy = np.floor(x * 4), np.floor(y * 4)
    rng = np.random.default_rng(702)
    tone = rng.uniform(0.86, 1.1, (4, 4))[cy.astype(int), cx.astype(int)]
    c = rgb("#d6cebe") * (tone * (0.86 + 0.2 * n))[..., None]
    joint = ((x * 4) % 1 < 0.025) | ((y * 4) % 1 < 0.025)
    c[joint] = rgb("#7a7266")
    return finish(c)


def concrete_wall():
    """Cast concrete, 4 m square, with the seams and tie holes of its shuttering."""
    c = concrete(SIZE, 801)[..., :3]
    x, y = grid()
    seam = ((y * 2) % 1 < 0.006) | ((x * 2) % 1 < 0.004)
    c[seam] *= 0.7
    for hx in (0.25, 0.75):
        for hy in (0.25, 0.75):
            hole = (x - hx) ** 2 + (y - hy) ** 2 < 0.00012
            c[hole] *= 0.45
    return finish(c)


def rock_face():
    """A quarried or weathered rock face, 6 m square: strata running across."""
    base = rock(SIZE, 901, dark="#6a6258", light="#b4aa9a")[..., :3]
    x, y = grid()
    warp = value_noise(SIZE, 4, 902, octaves=3)
    strata = np.sin((y * 9 + warp * 1.6) * 2 * math.pi) * 0.5 + 0.5
    c = base * (0.82 + 0.24 * strata[..., None])
    return finish(c)


def planks_wall():
    """Weathered vertical boards, 2 m square (barns, sheds)."""
    x, y = grid()
    boards = 10
    col = np.floor(x * boards)
    rng = np.random.default_rng(1001)
    tone = rng.uniform(0.82, 1.12, boards)[col.astype(int)]
    n = value_noise(SIZE, 6, 1002, octaves=4)
    fibre = value_noise(SIZE, 64, 1003, octaves=2)
    c = rgb("#d8d0c4") * (tone * (0.8 + 0.16 * n + 0.1 * fibre))[..., None]
    gap = (x * boards) % 1 < 0.04
    c[gap] *= 0.45
    return finish(c)


GROUND = 256  # pixels a side of each ground kind: the ground is most of every frame's pixels


def ground():
    """The terrain's four kinds, each GROUND pixels square, covering 4 m: grass, dry earth,
    gravel and rock; alpha is each kind's relief."""
    n_ = GROUND
    layers = []
    n = value_noise(n_, 16, 1101, octaves=5, persistence=0.6)
    blades = value_noise(n_, 64, 1102, octaves=2)
    layers.append(finish(colourise(n * 0.55 + blades * 0.45, "#3e5a24", "#86a850"),
                         relief=0.35 + 0.5 * blades))
    n = value_noise(n_, 10, 1103, octaves=6)
    fine = value_noise(n_, 48, 1104, octaves=2)
    layers.append(finish(colourise(n * 0.6 + fine * 0.4, "#7a6448", "#c0a880"),
                         relief=0.3 + 0.4 * n))
    pebbles = value_noise(n_, 32, 1105, octaves=2)
    n = value_noise(n_, 12, 1106, octaves=4)
    g = np.clip((pebbles - 0.45) * 3, 0, 1)
    layers.append(finish(colourise(n * 0.4 + g * 0.6, "#7a7268", "#cdc4b4"), relief=g))
    layers.append(rock(n_, 1107, dark="#5e5850", light="#a49a8c"))
    return np.concatenate(layers, axis=0)


TEXTURES = {
    "facade_house": facade_house, "facade_industrial": facade_industrial, "brick": brick,
    "roof_tiles": roof_tiles, "roof_metal": roof_metal, "asphalt": asphalt, "paving": paving,
    "concrete_wall": concrete_wall, "rock_face": rock_face, "planks_wall": planks_wall,
    "ground": ground,
}

if __name__ == "__main__":
    out = output_dir("assets/textures")
    for name, make in TEXTURES.items():
        path = os.path.join(out, name + ".png")
        write_png(path, make())
        print("wrote", path, os.path.getsize(path), "bytes")
