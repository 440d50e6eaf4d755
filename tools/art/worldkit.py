"""What the world's model scripts (tools/art/make_*.py) share: procedural pictures drawn with
numpy, and props assembled in Blender from named parts and exported as glTF 2.0 binaries.

Parts are placed in the game's axes (x right, y up, z towards the model's front), in metres,
with the pivot at the bottom centre; Blender's axes differ (its -y is our front) and the
conversion is done here. Every part becomes its own node of the file, named for the collider
the level generator fits to it: "box_..." gets a box collider of the part's extents, "mesh_..."
a mesh collider of its surface (its hull when the part is convex), "none_..." nothing (thin
trim only). Each model carries one texture, an atlas of the swatches its parts use.

The texture half (everything above `# --- Blender`) needs numpy only, so tools/art/make_textures.py
can use it without Blender."""
import math
import os
import struct
import sys
import zlib

import numpy as np

# --- pictures -----------------------------------------------------------------------------

CELL = 256  # pixels a side of one swatch in a model's atlas


def rng_for(name):
    """A generator seeded from a name, so every picture is the same on every run."""
    seed = zlib.crc32(name.encode("utf-8"))
    return np.random.default_rng(seed)


def value_noise(size, cells, seed, octaves=4, persistence=0.5):
    """Tiling value noise in 0..1, `cells` lattice cells across at the broadest octave."""
    rng = np.random.default_rng(seed)
    out = np.zeros((size, size), np.float64)
    total = 0.0
    amp = 1.0
    for octave in range(octaves):
        n = cells * (2 ** octave)
        lattice = rng.random((n, n))
        coords = np.arange(size) * n / size
        i0 = np.floor(coords).astype(int)
        t = coords - i0
        t = t * t * (3 - 2 * t)
        i1 = (i0 + 1) % n
        i0 = i0 % n
        a = lattice[np.ix_(i0, i0)]
        b = lattice[np.ix_(i0, i1)]
        c = lattice[np.ix_(i1, i0)]
        d = lattice[np.ix_(i1, i1)]
        tx = t[None, :]
        ty = t[:, None]
        layer = (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty
        out += amp * layer
        total += amp
        amp *= persistence
    return out / total


def rgb(hex_or_tuple):
    if isinstance(hex_or_tuple, str):
        h = hex_or_tuple.lstrip("#")
        return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])
    return np.array(hex_or_tuple, np.float64)


def colourise(gray, dark, light):
    """A colour ramp from `dark` to `light` by a 0..1 field."""
    g = np.clip(gray, 0, 1)[..., None]
    return rgb(dark) * (1 - g) + rgb(light) * g


def finish(colour, relief=None):
    """RGBA float picture (rows from the top); alpha carries the surface's relief (for the
    terrain's height blend), else opaque."""
    colour = np.clip(colour, 0, 1)
    alpha = np.ones(colour.shape[:2]) if relief is None else np.clip(relief, 0, 1)
    return np.dstack([colour, alpha])


def grain(size, seed, strength=0.08, cells=32):
    return (value_noise(size, cells, seed, octaves=3) - 0.5) * 2 * strength


# Each swatch: a function of (size, seed) returning an RGBA float picture.

def planks(size, seed, base="#9a6a3c", boards=4, gap="#3a2414"):
    y = np.arange(size)[:, None] * np.ones((1, size))
    x = np.ones((size, 1)) * np.arange(size)[None, :]
    streaks = value_noise(size, 4, seed, octaves=4)
    fibre = np.sin((x / size * 6 + streaks * 3) * math.pi * 2) * 0.5 + 0.5
    board = (y * boards / size).astype(int)
    rng = np.random.default_rng(seed)
    shade = rng.uniform(0.82, 1.12, boards)[board]
    c = rgb(base) * (0.8 + 0.25 * fibre[..., None]) * shade[..., None]
    c += grain(size, seed + 1, 0.05)[..., None]
    edge = (y * boards / size) % 1.0
    seam = (edge < 0.04) | (edge > 0.97)
    c[seam] = rgb(gap)
    # Nail heads near the ends of every board.
    for b in range(boards):
        cy = int((b + 0.5) * size / boards)
        for cx in (int(size * 0.06), int(size * 0.94)):
            c[max(cy - 2, 0):cy + 2, max(cx - 2, 0):cx + 2] = rgb("#2a2a2a")
    return finish(c)


def painted_metal(size, seed, base="#c8c8c0", rust=0.25, scratches=0.3):
    n = value_noise(size, 6, seed, octaves=5)
    c = rgb(base) * (0.88 + 0.2 * n[..., None])
    rust_mask = np.clip((value_noise(size, 8, seed + 3, octaves=4) - (1 - rust)) * 4, 0, 1)
    c = c * (1 - rust_mask[..., None]) + colourise(n, "#5a3018", "#9a5a2a") * rust_mask[..., None]
    rng = np.random.default_rng(seed + 7)
    for _ in range(int(40 * scratches)):
        x0, y0 = rng.integers(0, size, 2)
        length = rng.integers(8, 40)
        ang = rng.uniform(0, math.pi)
        for t in range(length):
            x = int(x0 + math.cos(ang) * t) % size
            y = int(y0 + math.sin(ang) * t) % size
            c[y, x] = c[y, x] * 0.6 + 0.4 * rgb("#e8e8e0")
    grime = np.linspace(0, 1, size)[:, None] ** 3 * 0.25
    c *= (1 - grime)[..., None]
    return finish(c)


def ribbed_metal(size, seed, base="#d0d0c8", ribs=12):
    x = np.arange(size)[None, :] * np.ones((size, 1))
    wave = np.cos(x / size * ribs * 2 * math.pi) * 0.5 + 0.5
    metal = painted_metal(size, seed, base, rust=0.18, scratches=0.2)[..., :3]
    c = metal * (0.72 + 0.36 * wave[..., None])
    return finish(c)


def dark_steel(size, seed):
    n = value_noise(size, 10, seed, octaves=4)
    return finish(colourise(n, "#26282a", "#4a4c4e"))


def rubber(size, seed):
    y = np.arange(size)[:, None] * np.ones((1, size))
    tread = (np.floor(y / (size / 16)) % 2)
    n = value_noise(size, 16, seed, octaves=3)
    c = colourise(n * 0.5 + tread * 0.25, "#161616", "#3a3a3a")
    return finish(c)


def glass(size, seed):
    y = np.linspace(0, 1, size)[:, None] * np.ones((1, size))
    x = np.linspace(0, 1, size)[None, :] * np.ones((size, 1))
    streak = np.clip(1 - np.abs((x + y) - 0.7) * 5, 0, 1) * 0.35
    c = colourise(y * 0.6 + streak, "#1a2a36", "#7f9fb0")
    frame = (x < 0.04) | (x > 0.96) | (y < 0.04) | (y > 0.96)
    c[frame] = rgb("#202020")
    return finish(c)


def concrete(size, seed, base="#a8a49a"):
    n = value_noise(size, 8, seed, octaves=6)
    fine = value_noise(size, 64, seed + 1, octaves=2)
    stains = np.clip((value_noise(size, 3, seed + 2, octaves=3) - 0.55) * 2.5, 0, 1)
    c = rgb(base) * (0.82 + 0.22 * n[..., None] + 0.08 * (fine[..., None] - 0.5))
    c *= (1 - 0.25 * stains)[..., None]
    return finish(c, relief=n)


def cloth(size, seed, base="#b8a27a", seams=2):
    x = np.arange(size)[None, :] * np.ones((size, 1))
    y = np.arange(size)[:, None] * np.ones((1, size))
    weave = ((x.astype(int) // 2 + y.astype(int) // 2) % 2) * 0.06
    n = value_noise(size, 6, seed, octaves=4)
    c = rgb(base) * (0.78 + 0.25 * n[..., None] + weave[..., None])
    # Each bag bulges: darker towards its seams.
    row = (y * seams / size) % 1.0
    col = (x * seams * 2 / size) % 1.0
    bulge = np.sin(row * math.pi) * np.sin(col * math.pi)
    c *= (0.62 + 0.45 * bulge)[..., None]
    return finish(c)


def rock(size, seed, dark="#5e5a54", light="#a7a096"):
    n = value_noise(size, 5, seed, octaves=6, persistence=0.55)
    cracks = np.abs(value_noise(size, 10, seed + 5, octaves=3) - 0.5) < 0.018
    c = colourise(n, dark, light)
    c[cracks] *= 0.55
    lichen = np.clip((value_noise(size, 7, seed + 9, octaves=4) - 0.68) * 4, 0, 1)
    c = c * (1 - 0.5 * lichen[..., None]) + rgb("#7a8a4a") * 0.5 * lichen[..., None]
    return finish(c, relief=n)


def bark(size, seed):
    x = np.arange(size)[None, :] * np.ones((size, 1))
    n = value_noise(size, 8, seed, octaves=4)
    ridges = np.sin((x / size * 14 + n * 2.5) * 2 * math.pi) * 0.5 + 0.5
    c = colourise(ridges * 0.6 + n * 0.4, "#2e2218", "#6e543a")
    return finish(c)


def leaves(size, seed, dark="#2c4a1e", light="#6f9a3a"):
    n = value_noise(size, 10, seed, octaves=5, persistence=0.6)
    clumps = value_noise(size, 24, seed + 3, octaves=2)
    c = colourise(n * 0.7 + clumps * 0.3, dark, light)
    holes = clumps < 0.22
    c[holes] *= 0.55
    return finish(c)


def straw(size, seed):
    x = np.arange(size)[None, :] * np.ones((size, 1))
    n = value_noise(size, 4, seed, octaves=3)
    streaks = value_noise(size, 64, seed + 1, octaves=2)
    stripes = np.sin((x / size * 40 + n * 6) * math.pi) * 0.5 + 0.5
    c = colourise(stripes * 0.5 + streaks * 0.5, "#8a6a2a", "#e0c878")
    return finish(c)


def hazard(size, seed):
    x = np.arange(size)[None, :] * np.ones((size, 1))
    y = np.arange(size)[:, None] * np.ones((1, size))
    band = ((x + y) / (size / 4)).astype(int) % 2
    c = np.where(band[..., None] == 1, rgb("#e0b020"), rgb("#1c1c1c"))
    c = c * (0.85 + 0.2 * value_noise(size, 8, seed, octaves=3))[..., None]
    return finish(c)


def plain(size, seed, base="#808080", variation=0.1):
    n = value_noise(size, 6, seed, octaves=4)
    return finish(rgb(base) * (1 - variation + 2 * variation * n)[..., None])


def lights(size, seed):
    """Headlamps and tail lamps: a bright disc on dark trim."""
    y, x = np.mgrid[0:size, 0:size] / size
    c = np.ones((size, size, 3)) * rgb("#1a1a1a")
    lamp = (x - 0.5) ** 2 + (y - 0.5) ** 2 < 0.16
    c[lamp] = rgb("#f0eed8")
    return finish(c)


def water(size, seed):
    n = value_noise(size, 6, seed, octaves=5)
    return finish(colourise(n, "#2f5f7a", "#6a9ab0"))


SWATCHES = {
    "wood": lambda s, k: planks(s, k),
    "wood_dark": lambda s, k: planks(s, k, base="#6a4a2a", boards=5),
    "wood_grey": lambda s, k: planks(s, k, base="#8a8478", boards=6),
    "crate_side": lambda s, k: planks(s, k, base="#b08050", boards=4),
    "paint_white": lambda s, k: painted_metal(s, k, "#d8d6ce", rust=0.15),
    "paint_red": lambda s, k: painted_metal(s, k, "#a8301e", rust=0.2),
    "paint_green": lambda s, k: painted_metal(s, k, "#4a5a34", rust=0.12),
    "paint_olive": lambda s, k: painted_metal(s, k, "#5a6040", rust=0.1),
    "paint_yellow": lambda s, k: painted_metal(s, k, "#d8a020", rust=0.2),
    "paint_blue": lambda s, k: painted_metal(s, k, "#2e5e8a", rust=0.15),
    "ribbed": lambda s, k: ribbed_metal(s, k),
    "steel": lambda s, k: dark_steel(s, k),
    "rubber": lambda s, k: rubber(s, k),
    "glass": lambda s, k: glass(s, k),
    "concrete": lambda s, k: concrete(s, k),
    "concrete_light": lambda s, k: concrete(s, k, base="#cfcac0"),
    "cloth": lambda s, k: cloth(s, k),
    "canvas": lambda s, k: cloth(s, k, base="#6e6a4a", seams=1),
    "awning": lambda s, k: cloth(s, k, base="#e8e4dc", seams=1),
    "rock": lambda s, k: rock(s, k),
    "rock_warm": lambda s, k: rock(s, k, dark="#6a5a48", light="#b8a68a"),
    "bark": lambda s, k: bark(s, k),
    "leaves": lambda s, k: leaves(s, k),
    "pine": lambda s, k: leaves(s, k, dark="#1a3220", light="#46703a"),
    "straw": lambda s, k: straw(s, k),
    "hazard": lambda s, k: hazard(s, k),
    "lights": lambda s, k: lights(s, k),
    "water": lambda s, k: water(s, k),
    "dark": lambda s, k: plain(s, k, "#2a2a2a"),
}


def swatch(name, size=CELL):
    return SWATCHES[name](size, zlib.crc32(name.encode()) & 0xFFFF)


def write_png(path, picture):
    """Writes an RGBA float picture (rows from the top) as an 8-bit RGBA PNG."""
    data = np.clip(np.round(picture * 255), 0, 255).astype(np.uint8)
    h, w = data.shape[:2]
    raw = b"".join(b"\0" + data[y].tobytes() for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


class Atlas:
    """The swatches of one model laid out in a square grid of CELL-pixel cells."""

    INSET = 6  # pixels kept off each cell's edge, so filtering does not reach the next

    def __init__(self, names):
        self.names = list(dict.fromkeys(names))
        self.columns = max(1, math.ceil(math.sqrt(len(self.names))))
        self.rows = max(1, math.ceil(len(self.names) / self.columns))
        side = 1
        while side < max(self.columns, self.rows):
            side *= 2
        self.columns = self.rows = side

    def picture(self):
        out = np.zeros((self.rows * CELL, self.columns * CELL, 4))
        out[..., 3] = 1
        for i, name in enumerate(self.names):
            r, c = divmod(i, self.columns)
            out[r * CELL:(r + 1) * CELL, c * CELL:(c + 1) * CELL] = swatch(name)
        return out

    def rect(self, name):
        """(u0, v0, u1, v1) of a swatch in glTF's texture space (v = 0 at the top)."""
        i = self.names.index(name)
        r, c = divmod(i, self.columns)
        inset = self.INSET / CELL
        u0 = (c + inset) / self.columns
        u1 = (c + 1 - inset) / self.columns
        v0 = (r + inset) / self.rows
        v1 = (r + 1 - inset) / self.rows
        return u0, v0, u1, v1


# --- Blender ------------------------------------------------------------------------------

def to_blender(p):
    """A point in the game's axes to Blender's (its exporter turns Blender's -y into glTF's +z,
    and the game reads glTF's +x as its -x)."""
    x, y, z = p
    return (-x, -z, y)


class Part:
    """One node of the file: its faces, each with its swatch and texture coordinates."""

    def __init__(self, name, collider, swatches, verts, faces, uvs, smooth=False):
        self.name, self.collider, self.swatches = name, collider, swatches
        self.verts, self.faces, self.uvs, self.smooth = verts, faces, uvs, smooth


def face_uv(points, normal, metres):
    """Texture coordinates 0..1 for a planar face by projection onto its plane: the face's
    extent in metres over `metres`, capped at one swatch (a small face uses a corner of it)."""
    n = np.array(normal, np.float64)
    n /= np.linalg.norm(n) or 1.0
    up = np.array([0.0, 1.0, 0.0])
    if abs(n[1]) > 0.9:
        up = np.array([0.0, 0.0, 1.0])
    # The viewer's right, looking at the face from outside in the game's left-handed axes.
    right = np.cross(n, up)
    right /= np.linalg.norm(right) or 1.0
    up = np.cross(right, n)
    pts = np.array(points, np.float64)
    u = pts @ right
    v = pts @ up
    span_u = max(u.max() - u.min(), 1e-6)
    span_v = max(v.max() - v.min(), 1e-6)
    fu = min(1.0, span_u / metres)
    fv = min(1.0, span_v / metres)
    uu = (u - u.min()) / span_u * fu
    vv = (v.max() - v) / span_v * fv  # v down the picture
    return list(zip(uu, vv))


class Model:
    """A prop being put together from parts, in the game's axes."""

    def __init__(self, name):
        self.name = name
        self.parts = []
        self.counts = {}

    def _name(self, collider, label):
        key = f"{collider}_{label}"
        n = self.counts.get(key, 0)
        self.counts[key] = n + 1
        return f"{key}{n}"

    def add(self, label, collider, swatch, verts, faces, metres=1.0, smooth=False, uvs=None):
        """A part; `swatch` names one swatch for every face, or a list of one per face."""
        swatches = list(swatch) if isinstance(swatch, (list, tuple)) else [swatch] * len(faces)
        if uvs is None:
            uvs = []
            for f in faces:
                pts = [verts[i] for i in f]
                a, b, c = (np.array(pts[k], np.float64) for k in range(3))
                normal = np.cross(b - a, c - a)
                uvs.append(face_uv(pts, normal, metres))
        self.parts.append(Part(self._name(collider, label), collider, swatches, verts, faces, uvs,
                               smooth))

    # Shapes. Faces list their corners so that cross(b - a, c - a) points out of the part, the
    # rule the game's meshes follow in its own axes.

    def box(self, label, lo, hi, swatch, collider="box", metres=1.0):
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        v = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
             (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
        faces = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 4, 7, 3), (1, 2, 6, 5), (3, 7, 6, 2),
                 (0, 1, 5, 4)]
        self.add(label, collider, swatch, v, faces, metres)
        self._fix_winding(self.parts[-1], ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2))

    def obox(self, label, centre, size, swatch, turn=(0, 0, 0), collider="mesh", metres=1.0):
        """A box of `size` around `centre`, turned `turn` degrees about x, then y, then z (a
        mesh collider by default: a turned box is no box in the model's axes)."""
        hx, hy, hz = (s / 2 for s in size)
        rx, ry, rz = (math.radians(a) for a in turn)

        def rot(p):
            x, y, z = p
            y, z = y * math.cos(rx) - z * math.sin(rx), y * math.sin(rx) + z * math.cos(rx)
            x, z = x * math.cos(ry) + z * math.sin(ry), -x * math.sin(ry) + z * math.cos(ry)
            x, y = x * math.cos(rz) - y * math.sin(rz), x * math.sin(rz) + y * math.cos(rz)
            return (x + centre[0], y + centre[1], z + centre[2])

        corners = [rot((x, y, z)) for x in (-hx, hx) for y in (-hy, hy) for z in (-hz, hz)]
        # Corner k: x bit 4, y bit 2, z bit 1.
        faces = [(0, 2, 6, 4), (1, 5, 7, 3), (0, 1, 3, 2), (4, 6, 7, 5), (2, 3, 7, 6),
                 (0, 4, 5, 1)]
        self.add(label, collider, swatch, corners, faces, metres)
        self._fix_winding(self.parts[-1], centre)

    def block(self, label, centre, size, swatch, collider="box", metres=1.0):
        """A box by its bottom centre and size."""
        cx, cy, cz = centre
        sx, sy, sz = size
        self.box(label, (cx - sx / 2, cy, cz - sz / 2), (cx + sx / 2, cy + sy, cz + sz / 2),
                 swatch, collider, metres)

    def cylinder(self, label, base, radius, height, swatch, axis="y", segments=12,
                 collider="mesh", top_radius=None, caps=True, cap_swatch=None):
        """A cylinder (or frustum) from `base` along +axis; sides textured round the swatch,
        caps with `cap_swatch` (the side's by default)."""
        top = radius if top_radius is None else top_radius
        bx, by, bz = base

        def point(angle, r, h):
            a, b = math.cos(angle) * r, math.sin(angle) * r
            if axis == "y":
                return (bx + a, by + h, bz + b)
            if axis == "x":
                return (bx + h, by + a, bz + b)
            return (bx + a, by + b, bz + h)

        verts, faces, uvs, swatches = [], [], [], []
        for i in range(segments + 1):
            ang = 2 * math.pi * i / segments
            verts.append(point(ang, radius, 0))
            verts.append(point(ang, top, height))
        for i in range(segments):
            a, b, c, d = 2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1
            faces.append((a, d, c, b))
            u0, u1 = i / segments, (i + 1) / segments
            uvs.append([(u0, 1.0), (u0, 0.0), (u1, 0.0), (u1, 1.0)])
            swatches.append(swatch)
        if caps:
            for h, r in ((0, radius), (height, top)):
                if r <= 0:
                    continue
                first = len(verts)
                verts += [point(2 * math.pi * i / segments, r, h) for i in range(segments)]
                faces.append(tuple(range(first, first + segments)))
                uvs.append([(0.5 + 0.5 * math.cos(2 * math.pi * i / segments),
                             0.5 - 0.5 * math.sin(2 * math.pi * i / segments))
                            for i in range(segments)])
                swatches.append(cap_swatch or swatch)
        self.add(label, collider, swatches, verts, faces, smooth=True, uvs=uvs)
        self._fix_winding(self.parts[-1], point(0, 0, height / 2))

    def prism(self, label, lo, hi, swatch, collider="mesh", metres=1.0):
        """A gable: a triangular prism along z between lo and hi, its ridge at the top middle."""
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        xm = (x0 + x1) / 2
        v = [(x0, y0, z0), (x1, y0, z0), (xm, y1, z0), (x0, y0, z1), (x1, y0, z1), (xm, y1, z1)]
        faces = [(0, 2, 1), (3, 4, 5), (0, 3, 5, 2), (1, 2, 5, 4), (0, 1, 4, 3)]
        self.add(label, collider, swatch, v, faces, metres)
        self._fix_winding(self.parts[-1], ((x0 + x1) / 2, (y0 + y1) / 3, (z0 + z1) / 2))

    def blob(self, label, centre, radii, swatch, seed, collider="mesh", rough=0.18, detail=1,
             flat_bottom=None):
        """A lumpy low-poly ball (a rock, a tree's crown): an icosphere pushed in and out by a
        seeded noise, optionally cut flat at `flat_bottom` (a height in model space)."""
        verts, faces = icosphere(detail)
        rng = np.random.default_rng(seed)
        bumps = rng.uniform(1 - rough, 1 + rough, len(verts))
        out = []
        for (x, y, z), k in zip(verts, bumps):
            p = [centre[0] + x * radii[0] * k, centre[1] + y * radii[1] * k,
                 centre[2] + z * radii[2] * k]
            if flat_bottom is not None:
                p[1] = max(p[1], flat_bottom)
            out.append(tuple(p))
        self.add(label, collider, swatch, out, faces, metres=max(radii) * 2, smooth=False)
        self._fix_winding(self.parts[-1], centre)

    def _fix_winding(self, part, inside):
        """Turns every face of a convex part to face away from `inside`."""
        fixed_faces, fixed_uvs = [], []
        c = np.array(inside, np.float64)
        for f, uv in zip(part.faces, part.uvs):
            pts = [np.array(part.verts[i], np.float64) for i in f]
            n = np.cross(pts[1] - pts[0], pts[2] - pts[0])
            centroid = sum(pts) / len(pts)
            if np.dot(n, centroid - c) < 0:
                f = tuple(reversed(f))
                uv = list(reversed(uv))
            fixed_faces.append(f)
            fixed_uvs.append(uv)
        part.faces, part.uvs = fixed_faces, fixed_uvs

    def triangles(self):
        return sum(sum(len(f) - 2 for f in p.faces) for p in self.parts)


def icosphere(detail):
    t = (1 + 5 ** 0.5) / 2
    verts = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
             (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    verts = [tuple(np.array(v) / np.linalg.norm(v)) for v in verts]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
             (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
             (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(detail):
        cache = {}

        def middle(a, b):
            key = (min(a, b), max(a, b))
            if key not in cache:
                m = (np.array(verts[a]) + np.array(verts[b])) / 2
                verts.append(tuple(m / np.linalg.norm(m)))
                cache[key] = len(verts) - 1
            return cache[key]

        new = []
        for a, b, c in faces:
            ab, bc, ca = middle(a, b), middle(b, c), middle(c, a)
            new += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = new
    return verts, faces


def output_dir(default):
    """The folder after `--` on Blender's command line (or the first argument under plain
    Python), else `default` relative to the repository."""
    if "--" in sys.argv:
        argv = sys.argv[sys.argv.index("--") + 1:]
    elif "--python" in sys.argv:
        argv = []  # Blender's own arguments, none of them ours
    else:
        argv = sys.argv[1:]
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    out = argv[0] if argv else os.path.join(root, default)
    os.makedirs(out, exist_ok=True)
    return out


def export(model, out_dir, scratch=None):
    """Builds the model in an empty Blender scene and writes <out_dir>/<name>.glb."""
    import bpy
    import tempfile

    bpy.ops.wm.read_factory_settings(use_empty=True)
    atlas = Atlas([name for p in model.parts for name in p.swatches])
    scratch = scratch or tempfile.mkdtemp(prefix="rf-art-")
    png = os.path.join(scratch, model.name + ".png")
    write_png(png, atlas.picture())
    image = bpy.data.images.load(png)
    image.pack()
    material = bpy.data.materials.new(model.name)
    material.use_nodes = True
    nodes = material.node_tree.nodes
    bsdf = nodes.get("Principled BSDF")
    bsdf.inputs["Roughness"].default_value = 0.9
    bsdf.inputs["Metallic"].default_value = 0.0
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = image
    tex.interpolation = "Linear"
    material.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])

    for part in model.parts:
        mesh = bpy.data.meshes.new(part.name)
        # Blender's axes flip one, so a face's corner order flips with it.
        verts = [to_blender(v) for v in part.verts]
        faces = [tuple(reversed(f)) for f in part.faces]
        mesh.from_pydata(verts, [], faces)
        layer = mesh.uv_layers.new(name="UVMap")
        # Loop by loop (a polygon's loops follow its corner order); Blender's v runs up the
        # picture, and its exporter turns it back.
        for poly, uv, name in zip(mesh.polygons, part.uvs, part.swatches):
            u0, v0, u1, v1 = atlas.rect(name)
            corners = list(reversed(uv))
            for j, loop in enumerate(range(poly.loop_start, poly.loop_start + poly.loop_total)):
                u, v = corners[j]
                layer.data[loop].uv = (u0 + u * (u1 - u0), 1.0 - (v0 + v * (v1 - v0)))
        mesh.polygons.foreach_set("use_smooth", [part.smooth] * len(mesh.polygons))
        mesh.materials.append(material)
        mesh.update()
        obj = bpy.data.objects.new(part.name, mesh)
        bpy.context.scene.collection.objects.link(obj)

    path = os.path.join(out_dir, model.name + ".glb")
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_apply=True,
                              export_yup=True, export_texcoords=True, export_normals=True,
                              export_materials="EXPORT", export_colors=False,
                              export_cameras=False, export_lights=False,
                              export_animations=False, export_extras=False)
    print(f"wrote {path}: {len(model.parts)} parts, {model.triangles()} triangles, "
          f"{os.path.getsize(path)} bytes")
    return path


def export_all(models, default="assets/models"):
    out = output_dir(default)
    for model in models:
        export(model, out)
