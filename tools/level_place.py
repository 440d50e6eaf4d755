"""One level's place, `Place`: the content of a level in coordinates local to its root, and the
checks the level generator (tools/make-level.py) runs on it (the terrorist count, the patrol legs,
a sniper level's lines of sight, over the boxes, the props' colliders and the terrain).

What is drawn and what collides come from one place: a box is a unit box mesh and a unit box
collider scaled together; a prop is a model of tools/art/ with a collider fitted to each of its
parts (tools/model_parts.py); the ground is a terrain whose collider is built from the same
heightmap the renderer draws."""
import math
import sys

import model_parts
from level_paths import LEVELS
from level_terrain import Terrain
from scenekit import box, comp, explosive as kit_explosive, obj

# Surfaces for boxes: a tiling texture of tools/art/make_textures.py and the metres one repeat
# covers (the renderer fits a whole number of repeats to each face).
SKINS = {
    "plaster": ("facade_house.png", 3.0),
    "industrial": ("facade_industrial.png", 4.0),
    "brick": ("brick.png", 2.0),
    "tiles": ("roof_tiles.png", 2.0),
    "metal": ("roof_metal.png", 2.0),
    "asphalt": ("asphalt.png", 4.0),
    "paving": ("paving.png", 2.0),
    "concrete": ("concrete_wall.png", 4.0),
    "rock": ("rock_face.png", 6.0),
    "planks": ("planks_wall.png", 2.0),
}
GROUND_TEXTURE = "ground.png"
GROUND_TILE = 4.0


def terrain_file(index, kind):
    """The terrain's pictures under assets/textures/, written by tools/make-terrain.py."""
    return f"terrain/Level{index:02d}_{kind}.png"

EYE_HEIGHT = 1.6
BEYOND_ROOM = 45.0  # metres of hills kept round the boundary
# A terrorist within this many metres of the end of its path counts as there.
NEAR_WAYPOINT = 7.0


class Place:
    """The content of one level, in coordinates local to its root. Every static box remembers
    its bounds so the generator can check, on a sniper level, that every terrorist stays in a
    shot from the vantage point."""

    def __init__(self, index, title):
        self.index = index
        self.title = title
        self.name = f"Level{index:02d} {title}"
        self.path = LEVELS + "/" + self.name
        self.children = []
        self.blockers = []  # (min, max) of solid boxes
        self.terrorists = []
        self.start = None
        self.atmosphere = None
        self.pickups = []
        self.sight = (6, 3, 16)
        self.fields = {}
        self.half = None
        self.ground_args = None
        self._terrain = None
        self.extra_flat = []

    # Static geometry: every collider is walkable, so whatever the player or a terrorist stands
    # on is floor for the navigation mesh; walls and sides still block.
    def solid(self, name, pos, size, color, mesh="box", yaw=0.0, skin="concrete", **extra):
        more = {"rotation": [0, yaw, 0]} if yaw else {}
        o = box(name, [round(v, 3) for v in pos], [round(v, 3) for v in size], color=color,
                walkable=True, mesh=mesh, **more, **extra)
        self.dress(o, skin)
        self.children.append(o)
        half = [s / 2 for s in size]
        if yaw:
            # A turned box is checked as the square that holds it.
            r = math.hypot(half[0], half[2])
            half = [r, half[1], r]
        self.blockers.append(([p - h for p, h in zip(pos, half)],
                              [p + h for p, h in zip(pos, half)]))
        return o

    @staticmethod
    def dress(o, skin):
        """Gives a box's renderer the skin's texture, mapped over its faces by size."""
        if not skin:
            return
        texture, tile = SKINS[skin]
        for c in o.get("components", []):
            if c["type"] == "MeshRenderer" and c["fields"].get("mesh", "box") == "box":
                c["fields"].update(texture=texture, textureTile=tile)

    def ground(self, size, color="#ffffff", relief=1.6, hills=12.0, biome=(1, 0.5, 0.2, 0)):
        """The level's ground: a terrain `size` metres a side (wider when the boundary leaves
        no room for hills beyond it), flat wherever the level stands, walks or fights, rolling
        up to `relief` metres in the open between, rising to `hills` beyond the boundary.
        `biome` weighs grass, dry earth, gravel and rock; `color` tints it all. Built when the
        level is (its flat places are only known then), see terrain_object()."""
        # The old flat colours, lightened: a hint of each level's own hue over the textures.
        tint = "#" + "".join(f"{round(int(color[i:i + 2], 16) * 0.35 + 255 * 0.65):02x}"
                             for i in (1, 3, 5))
        self.ground_args = dict(size=size, color=tint, relief=relief, hills=hills, biome=biome)

    def terrain(self):
        """The level's Terrain (heights and ground kinds), once the layout is complete."""
        if self._terrain is None:
            a = self.ground_args
            half = self.half or a["size"] / 2
            size = max(a["size"], 2 * (half + BEYOND_ROOM))
            self._terrain = Terrain(size, half, a["relief"], a["hills"], a["biome"],
                                    seed=self.index * 7 + 3)
        return self._terrain

    def terrain_object(self):
        t = self.terrain()
        shape = dict(terrainSize=round(t.size, 3), terrainHeight=round(t.height, 3),
                     terrainResolution=t.cells, terrainHeightmap=terrain_file(self.index, "height"))
        return obj("Ground", [
            comp("MeshCollider", walkable=True, terrain=True, **shape),
            # Gentle ground throws next to no shadow worth a pass of the shadow map.
            comp("MeshRenderer", mesh="terrain", color=self.ground_args["color"],
                 castShadows=False, texture=GROUND_TEXTURE, textureTile=GROUND_TILE,
                 terrainSplat=terrain_file(self.index, "splat"), **shape)])

    def flat_places(self):
        """Rectangles (x0, z0, x1, z1) the terrain keeps level: under every collider, every
        terrorist's spot and route, the start and the pickups, and what the layout asks."""
        rects = [(lo[0], lo[2], hi[0], hi[2]) for lo, hi in self.blockers]
        points = [self.start[0]] + [k[1] for k in self.pickups]
        for t in self.terrorists:
            route = [t["pos"]] + t["route"]
            for a, b in zip(route, route[1:] + route[:1]):
                steps = max(1, math.ceil(math.dist(a, b) / 2))
                points += [[a[k] + (b[k] - a[k]) * n / steps for k in range(3)]
                           for n in range(steps + 1)]
        rects += [(p[0] - 1.5, p[2] - 1.5, p[0] + 1.5, p[2] + 1.5) for p in points]
        return rects + self.extra_flat

    def keep_flat(self, x0, z0, x1, z1):
        self.extra_flat.append((x0, z0, x1, z1))

    def perimeter(self, half, height, color, thickness=2.0, skin="concrete"):
        self.half = half
        for name, pos, size in [
                ("North", [0, height / 2, half], [2 * half + thickness, height, thickness]),
                ("South", [0, height / 2, -half], [2 * half + thickness, height, thickness]),
                ("East", [half, height / 2, 0], [thickness, height, 2 * half]),
                ("West", [-half, height / 2, 0], [thickness, height, 2 * half])]:
            self.solid("Boundary" + name, pos, size, color, skin=skin)

    def building(self, name, x, z, w, d, h, wall, roof, base=0.0, pitched=False,
                 skin="plaster", roof_skin=None):
        """A closed block with a roof slab (flat, a little wider) or a roof pitched across its
        width (x), the gables closed."""
        self.solid(name, [x, base + h / 2, z], [w, h, d], wall, skin=skin)
        if not pitched:
            self.solid(name + "Roof", [x, base + h + 0.15, z], [w + 0.6, 0.3, d + 0.6], roof,
                       skin=roof_skin or "concrete")
            return
        slope = 28.0
        run = w / 2 / math.cos(math.radians(slope)) + 0.3
        rise = math.tan(math.radians(slope)) * w / 4
        for side, sign in (("RoofL", -1), ("RoofR", 1)):
            # Each half rises towards the ridge: a turn about z lifts the end nearer the middle.
            o = box(f"{name}{side}", [round(x + sign * w / 4, 3), round(base + h + rise, 3), z],
                    [round(run, 3), 0.3, d + 0.6], color=roof, walkable=True,
                    rotation=[0, 0, -sign * slope])
            self.dress(o, roof_skin or "tiles")
            self.children.append(o)
        # The triangle under the roof at each end, in the wall's colour.
        peak = math.tan(math.radians(slope)) * w / 2
        self.prop(f"{name}Gables", "gable.glb", x, z, y=base + h, scale=[w, peak, d - 0.02],
                  color=wall)

    # --- props: models of tools/art/ with a collider fitted to each part -------------------

    def prop(self, name, model, x, z, y=0.0, yaw=0.0, scale=1.0, color=None, fit=None,
             extra=(), collide=True):
        """Model `model` standing at (x, y, z), turned `yaw` degrees, scaled by `scale` (one
        number or three) or to `fit` (width, height, depth: its box scaled to that size). Each
        part gets the collider its name asks for, on a child object, so a shot stops and a
        player is stopped exactly where the model shows."""
        lo, hi = model_parts.bounds(model)
        if fit:
            scale = [f / max(h - l, 1e-6) for f, l, h in zip(fit, lo, hi)]
        if not isinstance(scale, (list, tuple)):
            scale = [scale] * 3
        scale = [round(v, 4) for v in scale]
        fields = dict(mesh=model)
        if color:
            fields["color"] = color
        children = []
        if collide:
            for i, part in enumerate(model_parts.parts(model)):
                collider = part_collider(part)
                if collider:
                    children.append(obj(f"Collider{i}", [collider]))
                    self.block_part(part, x, y, z, yaw, scale)
        o = obj(name, [comp("MeshRenderer", **fields)] + list(extra), children,
                position=[round(x, 3), round(y, 3), round(z, 3)], scale=scale)
        if yaw:
            o["rotation"] = [0, round(yaw, 2), 0]
        self.children.append(o)
        return o

    def block_part(self, part, x, y, z, yaw, scale):
        """A part's box among the sight-line blockers: the square holding it when turned."""
        lo = [part.lo[k] * scale[k] for k in range(3)]
        hi = [part.hi[k] * scale[k] for k in range(3)]
        cx, cz = (lo[0] + hi[0]) / 2, (lo[2] + hi[2]) / 2
        hx, hz = (hi[0] - lo[0]) / 2, (hi[2] - lo[2]) / 2
        a = math.radians(yaw)
        # A turn by yaw takes +z towards +x.
        wx = x + cx * math.cos(a) + cz * math.sin(a)
        wz = z - cx * math.sin(a) + cz * math.cos(a)
        if yaw % 180:
            hx = hz = math.hypot(hx, hz)
        self.blockers.append(([wx - hx, y + lo[1], wz - hz], [wx + hx, y + hi[1], wz + hz]))

    def run(self, name, model, x, z, width, section, yaw=0.0, y=0.0, height=None, depth=None):
        """A straight run of `width` metres along x (before turning by `yaw`) made of `section`
        metre model sections, stretched a little so a whole number of them fills it."""
        count = max(1, round(width / section))
        s = width / (count * section)
        lo, hi = model_parts.bounds(model)
        sy = height / (hi[1] - lo[1]) if height else 1.0
        sz = depth / (hi[2] - lo[2]) if depth else 1.0
        a = math.radians(yaw)
        for k in range(count):
            off = (k + 0.5) * width / count - width / 2
            self.prop(f"{name}_{k}", model, x + off * math.cos(a), z - off * math.sin(a), y=y,
                      yaw=yaw, scale=[round(s, 4), round(sy, 4), round(sz, 4)])

    def sandbags(self, name, x, z, width, yaw=0.0):
        """A sandbag wall a metre high and 1.2 deep, `width` long."""
        self.run(name, "sandbags.glb", x, z, width, 2.0, yaw=yaw)

    def barrier(self, name, x, z, width, yaw=0.0, height=None, depth=None, y=0.0):
        """Concrete road barriers end to end, `width` long."""
        self.run(name, "barrier_concrete.glb", x, z, width, 2.0, yaw=yaw, y=y, height=height,
                 depth=depth)

    def crate(self, name, x, z, size=1.0, y=0.0, yaw=0.0):
        self.prop(name, "crate_wood.glb", x, z, y=y, yaw=yaw, scale=size)

    def barrel(self, name, x, z, color="#2f5d8a", explosive=False, y=0.0):
        extra = []
        if explosive:
            extra.append(kit_explosive(hitPoints=30, explosionDamage=200, blastRadius=7,
                                       damageDelay=0.25, impulse=15, sound="explosion"))
        self.prop(name, "drum_steel.glb", x, z, y=y, color=color, extra=extra)

    def cylinder(self, name, pos, diameter, height, color, lying=False, skin="concrete"):
        """An upright cylinder, or one lying along x, with a mesh collider of its own shape."""
        rot = [0, 0, 90] if lying else [0, 0, 0]
        size = [diameter, height / 2, diameter]
        o = obj(name, [comp("MeshCollider", walkable=True, convex=True, **cylinder_surface(16)),
                       comp("MeshRenderer", mesh="cylinder", color=color)],
                position=[round(v, 3) for v in pos], rotation=rot, scale=size)
        self.children.append(o)
        if lying:
            ext = [height / 2, diameter / 2, diameter / 2]
        else:
            ext = [diameter / 2, height / 2, diameter / 2]
        self.blockers.append(([p - e for p, e in zip(pos, ext)], [p + e for p, e in zip(pos, ext)]))

    def tree(self, name, x, z, height=6.0, crown="#4f7a3a"):
        """A tree about `height` metres tall: a broadleaf, or a pine where the crown is dark."""
        pine = crown.lower() in ("#3f6a34",)
        model = "tree_pine.glb" if pine else "tree_broadleaf.glb"
        _, hi = model_parts.bounds(model)
        s = height / hi[1]
        # Turned by where it stands, so a row of them does not repeat.
        self.prop(name, model, x, z, yaw=(x * 37 + z * 11) % 360, scale=[s, s, s])

    def decor(self, name, pos, scale, color, mesh="box", rotation=(0, 0, 0), emissive=0.0,
              skin=None):
        """Looks only: nothing stands on it or stops a bullet (water, light, paint, what lies
        flat on the ground or out of reach)."""
        fields = dict(mesh=mesh, color=color)
        if emissive:
            fields["emissive"] = emissive
        o = obj(name, [comp("MeshRenderer", **fields)], position=[round(v, 3) for v in pos],
                scale=scale, rotation=list(rotation))
        self.dress(o, skin)
        self.children.append(o)

    def start_at(self, x, y, z, facing):
        """The start pose, turned to face the point `facing` (x, z)."""
        yaw = math.degrees(math.atan2(facing[0] - x, facing[1] - z))
        self.start = ([x, y, z], round(yaw, 2))

    def rules(self, sight=(6, 3, 16), **fields):
        """What every terrorist of this place shares unless it says otherwise: the size of its
        sight trigger and TerroristAI values (FireRate, Health...). A level's difficulty lives
        here and in the placement, not in code."""
        self.sight = sight
        self.fields = fields

    def terrorist(self, x, z, y=0.0, start="IDLE", alert="WAYPOINTS", route=(), face=None,
                  sight=None, shirt="#4d5a3a", is_random=False, calls_help=False, **fields):
        """A terrorist standing at (x, y, z), facing the point `face` (x, z), the start when
        not given. `route` lists the (x, z) or (x, y, z) points of its waypoints in circuit
        order: a WALKER's patrol, a WAYPOINTS runner's firing spots (the first advance heads
        for the second point). `calls_help` raises its alert on its first frame: it comes for
        the player at once."""
        if (start == "WALKER" or alert == "WAYPOINTS") and len(route) < 2:
            sys.exit(f"{self.name}: terrorist at ({x}, {z}) is {start}/{alert} and needs two "
                     f"or more waypoints")
        points = [[pt[0], y, pt[1]] if len(pt) == 2 else list(pt) for pt in route]
        self.check_route(x, y, z, start, alert, points)
        self.terrorists.append(dict(pos=[x, y, z], face=face, start=start, alert=alert,
                                    route=points, sight=sight, shirt=shirt,
                                    is_random=is_random, calls_help=calls_help, fields=fields))

    def check_route(self, x, y, z, start, alert, points):
        """A terrorist counts as at a waypoint from NEAR_WAYPOINT metres off: a patrol stops
        there, a runner fires from there. So each leg must be longer than twice that, or the
        walker never walks and the runner fires on without a break. A runner whose spots all lie
        within that distance of where it stands holds its post on purpose."""
        legs = list(zip(points, points[1:] + points[:1]))
        post = all(math.dist(p, [x, y, z]) <= NEAR_WAYPOINT for p in points)
        runs = alert == "WAYPOINTS" and not post
        if start != "WALKER" and not runs:
            return
        for a, b in legs:
            if math.dist(a, b) < 2 * NEAR_WAYPOINT + 1:
                sys.exit(f"{self.name}: terrorist at ({x}, {z}): waypoints {a} and {b} are "
                         f"closer than {2 * NEAR_WAYPOINT + 1} m; it would never "
                         f"{'walk' if start == 'WALKER' else 'run'} between them")

    def pickup(self, kind, x, z, y=0.0, **fields):
        """Something lying about for the player to use: "ammo" (rounds for the gun in hand),
        "health" (a first-aid kit) or a gun's name of GUNS."""
        self.pickups.append((kind, [x, y, z], fields))

    def air(self, ambient, fog, fog_start, fog_end):
        self.atmosphere = comp("RenderSettings", ambientColor=ambient, fogEnabled=True,
                               fogColor=fog, fogStart=fog_start, fogEnd=fog_end)

    # --- checks --------------------------------------------------------------------------

    def in_sight(self, target):
        eye = [self.start[0][0], self.start[0][1] + EYE_HEIGHT, self.start[0][2]]
        chest = [target[0], target[1] + 1.2, target[2]]
        if any(segment_hits_box(eye, chest, lo, hi) for lo, hi in self.blockers):
            return False
        return not self.ground_hides(eye, chest)

    def ground_hides(self, a, b):
        """Whether the terrain rises into the segment a-b somewhere between its ends."""
        t, flat = self.terrain(), self.flat_places()
        steps = max(2, math.ceil(math.dist(a, b) / 0.5))
        for n in range(1, steps):
            u = n / steps
            if not 0.02 < u < 0.98:
                continue
            p = [a[k] + (b[k] - a[k]) * u for k in range(3)]
            if t.height_at(flat, p[0], p[2]) > p[1]:
                return True
        return False

    def check(self, level):
        if self.start is None:
            sys.exit(f"{self.name}: no start pose")
        if len(self.terrorists) != level["target"]:
            sys.exit(f"{self.name}: {len(self.terrorists)} terrorists for a target of "
                     f"{level['target']}")
        if not level["isSniperLevel"]:
            return
        # The rifle never leaves the vantage point: every terrorist, wherever its route takes
        # it, must stay in a shot from there.
        for i, t in enumerate(self.terrorists):
            for point in [t["pos"]] + t["route"]:
                if not self.in_sight(point):
                    sys.exit(f"{self.name}: terrorist {i} at {point} cannot be seen from the "
                             f"vantage point")
            if t["alert"] == "FOLLOWER":
                sys.exit(f"{self.name}: terrorist {i} is a FOLLOWER, but nobody reaches the "
                         f"vantage point: it would only run at the foot of it")


def part_collider(part):
    """The collider component a model's part asks for, in the model's own space."""
    if part.collider == "box":
        centre = [round((l + h) / 2, 4) for l, h in zip(part.lo, part.hi)]
        size = [round(h - l, 4) for l, h in zip(part.lo, part.hi)]
        return comp("BoxCollider", walkable=True, center=centre, size=size)
    if part.collider == "mesh":
        vertices, indices = model_parts.mesh_data(part)
        # A convex part collides as its hull, one solid to test; a lumpy one keeps its triangles.
        hull = {"convex": True} if model_parts.is_convex(part) else {}
        return comp("MeshCollider", walkable=True, **hull, vertices=vertices, indices=indices)
    return None


def cylinder_surface(segments):
    """The built-in cylinder's shape (2 tall, 1 across, centred) as MeshCollider fields: the
    same sides and caps the renderer draws, welded."""
    vertices, indices = [], []
    for i in range(segments):
        a = 2 * math.pi * i / segments
        c, s = round(math.cos(a) * 0.5, 5), round(math.sin(a) * 0.5, 5)
        vertices += [[c, 1.0, s], [c, -1.0, s]]
    vertices += [[0, 1.0, 0], [0, -1.0, 0]]
    top, bottom = 2 * segments, 2 * segments + 1
    for i in range(segments):
        a, b = 2 * i, 2 * ((i + 1) % segments)
        # Outward: cross(b - a, c - a) points away from the axis, up on top, down below.
        indices += [a, b + 1, a + 1, a, b, b + 1, top, b, a, bottom, a + 1, b + 1]
    return dict(vertices=vertices, indices=indices)


def segment_hits_box(a, b, lo, hi):
    """Whether the segment a-b passes through the box (slab test), ends excluded a little so a
    target standing against a wall or on a roof still counts as seen."""
    t0, t1 = 0.02, 0.98
    for k in range(3):
        d = b[k] - a[k]
        if abs(d) < 1e-9:
            if a[k] < lo[k] or a[k] > hi[k]:
                return False
            continue
        u, v = (lo[k] - a[k]) / d, (hi[k] - a[k]) / d
        if u > v:
            u, v = v, u
        t0, t1 = max(t0, u), min(t1, v)
        if t0 > t1:
            return False
    return True
