"""One level's place, `Place`: the content of a level in coordinates local to its root, and the
checks the level generator (tools/make-level.py) runs on it (the terrorist count, the patrol legs,
a sniper level's lines of sight)."""
import math
import sys

from level_paths import LEVELS
from scenekit import box, comp, explosive as kit_explosive, obj

EYE_HEIGHT = 1.6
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

    # Static geometry: every collider is walkable, so whatever the player or a terrorist stands
    # on is floor for the navigation mesh; walls and sides still block.
    def solid(self, name, pos, size, color, mesh="box", yaw=0.0, **extra):
        more = {"rotation": [0, yaw, 0]} if yaw else {}
        o = box(name, [round(v, 3) for v in pos], [round(v, 3) for v in size], color=color,
                walkable=True, mesh=mesh, **more, **extra)
        self.children.append(o)
        half = [s / 2 for s in size]
        if yaw:
            # A turned box is checked as the square that holds it.
            r = math.hypot(half[0], half[2])
            half = [r, half[1], r]
        self.blockers.append(([p - h for p, h in zip(pos, half)],
                              [p + h for p, h in zip(pos, half)]))
        return o

    def ground(self, size, color, y=0.0):
        self.solid("Ground", [0, y - 0.5, 0], [size, 1, size], color)

    def perimeter(self, half, height, color, thickness=2.0):
        for name, pos, size in [
                ("North", [0, height / 2, half], [2 * half + thickness, height, thickness]),
                ("South", [0, height / 2, -half], [2 * half + thickness, height, thickness]),
                ("East", [half, height / 2, 0], [thickness, height, 2 * half]),
                ("West", [-half, height / 2, 0], [thickness, height, 2 * half])]:
            self.solid("Boundary" + name, pos, size, color)

    def building(self, name, x, z, w, d, h, wall, roof, base=0.0, pitched=False):
        """A closed block with a roof slab (flat, a little wider) or a roof pitched across its
        width (x)."""
        self.solid(name, [x, base + h / 2, z], [w, h, d], wall)
        if not pitched:
            self.solid(name + "Roof", [x, base + h + 0.15, z], [w + 0.6, 0.3, d + 0.6], roof)
            return
        slope = 28.0
        run = w / 2 / math.cos(math.radians(slope)) + 0.3
        rise = math.tan(math.radians(slope)) * w / 4
        for side, sign in (("RoofL", -1), ("RoofR", 1)):
            # Each half rises towards the ridge: a turn about z lifts the end nearer the middle.
            self.children.append(box(f"{name}{side}", [round(x + sign * w / 4, 3),
                                                       round(base + h + rise, 3), z],
                                     [round(run, 3), 0.3, d + 0.6], color=roof, walkable=True,
                                     rotation=[0, 0, -sign * slope]))

    def crate(self, name, x, z, size=1.0, y=0.0, yaw=0.0):
        o = obj(name, [comp("BoxCollider", walkable=True, size=[1, 1, 1], center=[0, 0.5, 0]),
                       comp("MeshRenderer", mesh="crate.gltf", color="#b08a5a")],
                position=[x, y, z], rotation=[0, yaw, 0], scale=[size, size, size])
        self.children.append(o)
        self.blockers.append(([x - size * 0.7, y, z - size * 0.7],
                              [x + size * 0.7, y + size, z + size * 0.7]))

    def barrel(self, name, x, z, color="#2f5d8a", explosive=False, y=0.0):
        comps = [comp("CapsuleCollider", radius=0.35, height=1.0, center=[0, 0.5, 0]),
                 comp("MeshRenderer", mesh="barrel.gltf", color=color)]
        if explosive:
            comps.append(kit_explosive(hitPoints=30, explosionDamage=200, blastRadius=7,
                                       damageDelay=0.25, impulse=15, sound="explosion"))
        self.children.append(obj(name, comps, position=[x, y, z]))
        self.blockers.append(([x - 0.4, y, z - 0.4], [x + 0.4, y + 1.0, z + 0.4]))

    def cylinder(self, name, pos, diameter, height, color, lying=False):
        """An upright cylinder, or one lying along x, with a box collider around it."""
        rot = [0, 0, 90] if lying else [0, 0, 0]
        o = obj(name, [comp("BoxCollider", walkable=True, size=[1, 2, 1]),
                       comp("MeshRenderer", mesh="cylinder", color=color)],
                position=[round(v, 3) for v in pos], rotation=rot,
                scale=[diameter, height / 2, diameter])
        self.children.append(o)
        if lying:
            ext = [height / 2, diameter / 2, diameter / 2]
        else:
            ext = [diameter / 2, height / 2, diameter / 2]
        self.blockers.append(([p - e for p, e in zip(pos, ext)], [p + e for p, e in zip(pos, ext)]))

    def tree(self, name, x, z, height=6.0, crown="#4f7a3a"):
        self.solid(name + "Trunk", [x, height * 0.3, z], [0.35, height * 0.6, 0.35], "#6b4f35")
        self.children.append(obj(name + "Crown", [comp("MeshRenderer", mesh="sphere",
                                                       color=crown)],
                                 position=[x, height * 0.72, z],
                                 scale=[height * 0.55, height * 0.5, height * 0.55]))

    def decor(self, name, pos, scale, color, mesh="box", rotation=(0, 0, 0), emissive=0.0):
        """Looks only: nothing stands on it or stops a bullet."""
        fields = dict(mesh=mesh, color=color)
        if emissive:
            fields["emissive"] = emissive
        self.children.append(obj(name, [comp("MeshRenderer", **fields)],
                                 position=[round(v, 3) for v in pos], scale=scale,
                                 rotation=list(rotation)))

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
        return not any(segment_hits_box(eye, chest, lo, hi) for lo, hi in self.blockers)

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
