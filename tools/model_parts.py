"""The parts of our glTF binaries (assets/models/*.glb, made by tools/art/) as the level
generator fits colliders to them: every node's triangles in the game's axes, and the collider
its name asks for ("box_..." a box of the part's extents, "mesh_..." a triangle mesh of its
surface, its hull when the part is convex, "none_..." nothing). The game reads the file's +x
as its -x (a right-handed file seen in left-handed axes), and so does this."""
import functools
import json
import math
import os
import struct

from generator import ROOT

MODELS = os.path.join(ROOT, "assets", "models")
COMPONENTS = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}
WIDTHS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}


class Part:
    def __init__(self, name, collider, vertices, triangles):
        self.name, self.collider = name, collider
        self.vertices, self.triangles = vertices, triangles  # game axes; cross(b-a, c-a) out
        self.lo = [min(v[k] for v in vertices) for k in range(3)]
        self.hi = [max(v[k] for v in vertices) for k in range(3)]


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, _version, _length = struct.unpack("<4sII", data[:12])
    if magic != b"glTF":
        raise ValueError(f"{path}: not a glTF binary")
    pos, doc, blob = 12, None, b""
    while pos < len(data):
        length, kind = struct.unpack("<I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"JSON":
            doc = json.loads(body)
        elif kind == b"BIN\0":
            blob = body
        pos += 8 + length
    return doc, blob


def accessor(doc, blob, index):
    a = doc["accessors"][index]
    view = doc["bufferViews"][a["bufferView"]]
    fmt = COMPONENTS[a["componentType"]]
    width = WIDTHS[a["type"]]
    size = struct.calcsize(fmt)
    stride = view.get("byteStride", size * width)
    start = view.get("byteOffset", 0) + a.get("byteOffset", 0)
    out = []
    for i in range(a["count"]):
        at = start + i * stride
        out.append(struct.unpack_from("<" + fmt * width, blob, at))
    return out


def quat_rotate(q, v):
    x, y, z, w = q
    vx, vy, vz = v
    # v + 2 * cross(q.xyz, cross(q.xyz, v) + w * v)
    cx, cy, cz = y * vz - z * vy + w * vx, z * vx - x * vz + w * vy, x * vy - y * vx + w * vz
    return (vx + 2 * (y * cz - z * cy), vy + 2 * (z * cx - x * cz), vz + 2 * (x * cy - y * cx))


@functools.lru_cache(maxsize=None)
def parts(model):
    """The parts of assets/models/`model`, in file order."""
    doc, blob = read_glb(os.path.join(MODELS, model))
    out = []
    for node in doc.get("nodes", []):
        if "mesh" not in node:
            continue
        t = node.get("translation", [0, 0, 0])
        r = node.get("rotation", [0, 0, 0, 1])
        s = node.get("scale", [1, 1, 1])
        name = node.get("name", "")
        collider = name.split("_", 1)[0] if "_" in name else "box"
        if collider not in ("box", "mesh", "none"):
            raise ValueError(f"{model}: part \"{name}\" names no collider (box_, mesh_ or none_)")
        vertices, triangles = [], []
        for prim in doc["meshes"][node["mesh"]]["primitives"]:
            first = len(vertices)
            for p in accessor(doc, blob, prim["attributes"]["POSITION"]):
                p = quat_rotate(r, (p[0] * s[0], p[1] * s[1], p[2] * s[2]))
                p = (p[0] + t[0], p[1] + t[1], p[2] + t[2])
                vertices.append((-p[0], p[1], p[2]))
            idx = [i[0] for i in accessor(doc, blob, prim["indices"])]
            for k in range(0, len(idx) - 2, 3):
                # Mirrored, so each triangle turns over to face out again.
                triangles.append((first + idx[k], first + idx[k + 2], first + idx[k + 1]))
        out.append(Part(name, collider, vertices, triangles))
    if not out:
        raise ValueError(f"{model}: no parts")
    return tuple(out)


def bounds(model):
    """(lo, hi) of everything the model draws."""
    ps = parts(model)
    lo = [min(p.lo[k] for p in ps) for k in range(3)]
    hi = [max(p.hi[k] for p in ps) for k in range(3)]
    return lo, hi


def is_convex(part, slack=0.01):
    """Whether the part's surface bounds a convex solid: no vertex stands more than `slack`
    metres outside the plane of any of its triangles (whose corners wind outwards). Only then is
    its hull the shape that is drawn; a lumpy rock's hull would fill its dents."""
    for a, b, c in part.triangles:
        pa, pb, pc = part.vertices[a], part.vertices[b], part.vertices[c]
        u = [pb[k] - pa[k] for k in range(3)]
        v = [pc[k] - pa[k] for k in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n))
        if length < 1e-9:
            continue
        n = [x / length for x in n]
        for p in part.vertices:
            if sum(n[k] * (p[k] - pa[k]) for k in range(3)) > slack:
                return False
    return True


def mesh_data(part, digits=4):
    """A part's surface as MeshCollider fields: vertices welded where they coincide (the file
    splits them by face for flat shading) and three indices a triangle."""
    index, vertices, indices = {}, [], []
    for tri in part.triangles:
        for i in tri:
            key = tuple(round(c, digits) for c in part.vertices[i])
            if key not in index:
                index[key] = len(vertices)
                vertices.append(list(key))
            indices.append(index[key])
    return vertices, indices
