"""The ground of a level as a terrain: its heights and the shares of its four ground kinds
(grass, dry earth, gravel, rock) at every point of its grid, worked out from what the level
holds. Flat wherever anything stands, walks or is fought over, gently rolling in the open
ground between, rising into hills beyond the boundary walls. The level generator checks its
sight lines against these heights; tools/make-terrain.py writes them as the pictures the
renderer and the terrain's collider read, so all three agree to the pixel.

Pure Python (the generators run without numpy), and only arithmetic that rounds the same on
every machine: the pictures are compared pixel by pixel."""
import math

CELL = 6.0       # metres between grid points, at most
MAX_CELLS = 64   # a side
FLAT_NEAR = 5.0  # metres around anything kept flat before the ground may rise
RISE_OVER = 16.0  # metres over which it comes up to the full relief
BEYOND = 3.0     # metres outside the boundary before the hills start
HILLS_OVER = 34.0
MIN_SHARE = 0.2  # of a point's ground kinds, below which one is left out


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def lattice(ix, iz, seed):
    h = (ix * 0x8DA6B343 ^ iz * 0xD8163841 ^ seed * 0xCB1AB31F) & 0xFFFFFFFF
    h ^= h >> 13
    h = (h * 0x5BD1E995) & 0xFFFFFFFF
    h ^= h >> 15
    return (h & 0xFFFF) / 65535.0


def noise(x, z, scale, seed, octaves=3):
    total, weight, amp = 0.0, 0.0, 1.0
    for o in range(octaves):
        fx, fz = x / scale, z / scale
        ix, iz = math.floor(fx), math.floor(fz)
        tx, tz = smooth(fx - ix), smooth(fz - iz)
        s = seed + 101 * o
        a = lattice(ix, iz, s) + (lattice(ix + 1, iz, s) - lattice(ix, iz, s)) * tx
        b = lattice(ix, iz + 1, s) + (lattice(ix + 1, iz + 1, s) - lattice(ix, iz + 1, s)) * tx
        total += amp * (a + (b - a) * tz)
        weight += amp
        amp *= 0.5
        scale *= 0.5
    return total / weight


class Terrain:
    """One level's terrain: `size` metres a side around the level's root, `cells` a side,
    heights 0..`height`. `flat` holds (x0, z0, x1, z1) rectangles kept level."""

    def __init__(self, size, half, relief, hills, biome, seed):
        self.size = size
        self.half = half  # the boundary's distance from the middle
        self.cells = min(MAX_CELLS, max(8, math.ceil(size / CELL)))
        self.relief, self.hills = relief, hills
        self.height = max(relief, hills, 0.01)
        self.biome = biome  # base shares of grass, earth, gravel, rock
        self.seed = seed
        self._levels = None
        self._near = None

    def point(self, i, j):
        """Grid point (row i along +z, column j along +x) in the level's coordinates."""
        step = self.size / self.cells
        return -self.size / 2 + j * step, -self.size / 2 + i * step

    def near(self, flat):
        """Distance from each grid point to the nearest flat rectangle, up to FLAT_NEAR +
        RISE_OVER (farther counts as that)."""
        if self._near is not None:
            return self._near
        n = self.cells + 1
        reach = FLAT_NEAR + RISE_OVER
        near = [[reach] * n for _ in range(n)]
        step = self.size / self.cells
        for x0, z0, x1, z1 in flat:
            j0 = max(0, math.floor((x0 - reach + self.size / 2) / step))
            j1 = min(n - 1, math.ceil((x1 + reach + self.size / 2) / step))
            i0 = max(0, math.floor((z0 - reach + self.size / 2) / step))
            i1 = min(n - 1, math.ceil((z1 + reach + self.size / 2) / step))
            for i in range(i0, i1 + 1):
                row = near[i]
                z = -self.size / 2 + i * step
                dz = max(z0 - z, 0.0, z - z1)
                for j in range(j0, j1 + 1):
                    x = -self.size / 2 + j * step
                    dx = max(x0 - x, 0.0, x - x1)
                    d = math.sqrt(dx * dx + dz * dz)
                    if d < row[j]:
                        row[j] = d
        self._near = near
        return near

    def levels(self, flat):
        """Heights as the 0..255 steps the heightmap holds, rows from -z."""
        if self._levels is not None:
            return self._levels
        near = self.near(flat)
        out = []
        for i in range(self.cells + 1):
            row = []
            for j in range(self.cells + 1):
                x, z = self.point(i, j)
                rise = smooth((near[i][j] - FLAT_NEAR) / RISE_OVER)
                h = self.relief * rise * noise(x, z, 40.0, self.seed)
                out_by = max(abs(x), abs(z)) - self.half - BEYOND
                if out_by > 0:
                    hill = self.hills * smooth(out_by / HILLS_OVER)
                    hill *= 0.55 + 0.45 * noise(x, z, 60.0, self.seed + 7)
                    h = max(h, hill)
                row.append(min(255, max(0, round(h / self.height * 255))))
            out.append(row)
        self._levels = out
        return out

    def height_at(self, flat, x, z):
        """The ground's height at (x, z), between grid points as the mesh's triangles have it
        (each cell split along its diagonal from the near left corner)."""
        levels = self.levels(flat)
        step = self.size / self.cells
        fx = min(max((x + self.size / 2) / step, 0.0), self.cells - 1e-6)
        fz = min(max((z + self.size / 2) / step, 0.0), self.cells - 1e-6)
        j, i = int(fx), int(fz)
        tx, tz = fx - j, fz - i
        k = self.height / 255

        def h(a, b):
            return levels[a][b] * k
        # Triangles (a, a + row, a + row + 1) and (a, a + row + 1, a + 1).
        if tz >= tx:
            return h(i, j) + (h(i + 1, j + 1) - h(i + 1, j)) * tx + (h(i + 1, j) - h(i, j)) * tz
        return h(i, j) + (h(i, j + 1) - h(i, j)) * tx + (h(i + 1, j + 1) - h(i, j + 1)) * tz

    def shares(self, flat):
        """RGBA shares of grass, earth, gravel and rock at every grid point (rows from -z)."""
        levels = self.levels(flat)
        near = self.near(flat)
        k = self.height / 255
        step = self.size / self.cells
        n = self.cells + 1
        out = []
        for i in range(n):
            row = []
            for j in range(n):
                x, z = self.point(i, j)
                g, e, gr, r = self.biome
                # Patches where the base gives way to its neighbours.
                p = noise(x, z, 18.0, self.seed + 13)
                q = noise(x, z, 9.0, self.seed + 17)
                g, e = g * (0.4 + p), e * (1.4 - p) + 0.15 * q
                # Trodden ground round everything that stands or walks.
                worn = 1 - smooth(near[i][j] / 6.0)
                e += worn * 0.5
                gr += worn * 0.25
                # Bare rock on the steep sides of the hills.
                hx = (levels[i][min(j + 1, n - 1)] - levels[i][max(j - 1, 0)]) * k / (2 * step)
                hz = (levels[min(i + 1, n - 1)][j] - levels[max(i - 1, 0)][j]) * k / (2 * step)
                slope = math.sqrt(hx * hx + hz * hz)
                r += smooth((slope - 0.25) / 0.35) * 2.0
                # A small share goes: each kind shown costs the ground's pixels a texture read.
                kinds = [v if v >= MIN_SHARE * (g + e + gr + r) else 0.0 for v in (g, e, gr, r)]
                total = sum(kinds)
                row.append(tuple(min(255, round(v / total * 255)) for v in kinds))
            out.append(row)
        return out
