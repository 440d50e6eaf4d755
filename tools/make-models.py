#!/usr/bin/env python3
"""Regenerates the game's low-poly props as glTF 2.0 files (a tool for making these assets only;
the game never runs it). Usage: tools/make-models.py [OUTPUT_DIR]; the default is assets/models.

Every model is built from convex blocks, shaded flat (each triangle has its own vertices and
normal) and coloured by material, with the pivot at the bottom centre and the front facing +Z.
Files embed their buffer, so each model is a single .gltf file.
"""
import base64
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
from generator import output_folder, shown


class Model:
    def __init__(self):
        self.parts = {}  # material name -> list of triangles (three (x, y, z) each)
        self.colors = {}

    def material(self, name, rgba):
        self.colors[name] = rgba
        self.parts.setdefault(name, [])

    def convex(self, name, triangles, inside):
        """Adds triangles of a convex block, each turned to face away from `inside`."""
        for a, b, c in triangles:
            n = cross(sub(b, a), sub(c, a))
            centre = scale(add(add(a, b), c), 1.0 / 3.0)
            if dot(n, sub(centre, inside)) < 0:
                b, c = c, b
            self.parts[name].append((a, b, c))

    def box(self, name, lo, hi):
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        p = [(x, y, z) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)]
        faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        tris = []
        for a, b, c, d in faces:
            tris += [(p[a], p[b], p[c]), (p[a], p[c], p[d])]
        self.convex(name, tris, scale(add(lo, hi), 0.5))

    def ring(self, name, y0, y1, r0, r1, segments, caps=False):
        """A band (frustum of a cone) around the Y axis, closed at both ends when `caps`."""
        tris = []
        for i in range(segments):
            a0 = 2 * math.pi * i / segments
            a1 = 2 * math.pi * (i + 1) / segments
            b0 = (math.cos(a0) * r0, y0, math.sin(a0) * r0)
            b1 = (math.cos(a1) * r0, y0, math.sin(a1) * r0)
            t0 = (math.cos(a0) * r1, y1, math.sin(a0) * r1)
            t1 = (math.cos(a1) * r1, y1, math.sin(a1) * r1)
            tris += [(b0, b1, t1), (b0, t1, t0)]
            if caps:
                tris += [((0, y0, 0), b0, b1), ((0, y1, 0), t0, t1)]
        self.convex(name, tris, (0, (y0 + y1) * 0.5, 0))

    def block(self, name, lo, hi, pitch=0.0, about=None):
        """A box from `lo` to `hi`, tipped `pitch` degrees about the X axis through `about`
        (its own centre by default): a magazine or a grip that leans."""
        centre = scale(add(lo, hi), 0.5)
        pivot = about or centre
        c, s = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))

        def tip(p):
            y, z = p[1] - pivot[1], p[2] - pivot[2]
            return (p[0], pivot[1] + y * c - z * s, pivot[2] + y * s + z * c)
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        p = [tip((x, y, z)) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)]
        faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        tris = []
        for a, b, c_, d in faces:
            tris += [(p[a], p[b], p[c_]), (p[a], p[c_], p[d])]
        self.convex(name, tris, tip(centre))

    def tube(self, name, z0, z1, radius, y, x=0.0, segments=12, r1=None):
        """A closed round bar along Z from `z0` to `z1` (a barrel, a scope), its axis at
        (`x`, `y`); `r1` tapers it towards `z1`."""
        r1 = radius if r1 is None else r1
        tris = []
        for i in range(segments):
            a0 = 2 * math.pi * i / segments
            a1 = 2 * math.pi * (i + 1) / segments
            b0 = (x + math.cos(a0) * radius, y + math.sin(a0) * radius, z0)
            b1 = (x + math.cos(a1) * radius, y + math.sin(a1) * radius, z0)
            t0 = (x + math.cos(a0) * r1, y + math.sin(a0) * r1, z1)
            t1 = (x + math.cos(a1) * r1, y + math.sin(a1) * r1, z1)
            tris += [(b0, b1, t1), (b0, t1, t0), ((x, y, z0), b0, b1), ((x, y, z1), t0, t1)]
        self.convex(name, tris, (x, y, (z0 + z1) * 0.5))

    def write(self, path, generator):
        blob = bytearray()
        views, accessors, meshes_primitives, materials = [], [], [], []
        for index, (name, tris) in enumerate(self.parts.items()):
            positions, normals = [], []
            for a, b, c in tris:
                n = normalize(cross(sub(b, a), sub(c, a)))
                positions += [a, b, c]
                normals += [n, n, n]
            indices = list(range(len(positions)))
            prim = {"attributes": {}, "material": index, "mode": 4}
            for attr, data in (("POSITION", positions), ("NORMAL", normals)):
                offset = len(blob)
                for v in data:
                    blob += struct.pack("<3f", *v)
                views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(data) * 12,
                              "target": 34962})
                acc = {"bufferView": len(views) - 1, "componentType": 5126, "count": len(data),
                       "type": "VEC3"}
                if attr == "POSITION":
                    acc["min"] = [min(v[k] for v in data) for k in range(3)]
                    acc["max"] = [max(v[k] for v in data) for k in range(3)]
                accessors.append(acc)
                prim["attributes"][attr] = len(accessors) - 1
            offset = len(blob)
            for i in indices:
                blob += struct.pack("<H", i)
            while len(blob) % 4:
                blob += b"\0"
            views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(indices) * 2,
                          "target": 34963})
            accessors.append({"bufferView": len(views) - 1, "componentType": 5123,
                              "count": len(indices), "type": "SCALAR"})
            prim["indices"] = len(accessors) - 1
            meshes_primitives.append(prim)
            materials.append({"name": name, "pbrMetallicRoughness": {
                "baseColorFactor": list(self.colors[name]), "metallicFactor": 0.0,
                "roughnessFactor": 0.9}})
        doc = {
            "asset": {"version": "2.0", "generator": generator},
            "scene": 0,
            "scenes": [{"nodes": [0]}],
            "nodes": [{"mesh": 0, "name": os.path.splitext(os.path.basename(path))[0]}],
            "meshes": [{"primitives": meshes_primitives}],
            "materials": materials,
            "accessors": accessors,
            "bufferViews": views,
            "buffers": [{"byteLength": len(blob), "uri": "data:application/octet-stream;base64,"
                         + base64.b64encode(bytes(blob)).decode("ascii")}],
        }
        with open(path, "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def scale(a, s):
    return tuple(x * s for x in a)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalize(a):
    length = math.sqrt(dot(a, a))
    return scale(a, 1.0 / length) if length > 0 else a


def crate():
    """A 1 m wooden crate: planked body inside a darker frame along every edge."""
    m = Model()
    m.material("wood", (0.66, 0.47, 0.27, 1.0))
    m.material("frame", (0.42, 0.28, 0.15, 1.0))
    m.box("wood", (-0.46, 0.04, -0.46), (0.46, 0.96, 0.46))
    t = 0.09
    for a in (-0.5, 0.5 - t):
        for b in (-0.5, 0.5 - t):
            m.box("frame", (a, 0.0, b), (a + t, 1.0, b + t))  # upright posts
            m.box("frame", (-0.5, a + 0.5, b), (0.5, a + 0.5 + t, b + t))  # along X
            m.box("frame", (b, a + 0.5, -0.5), (b + t, a + 0.5 + t, 0.5))  # along Z
    # An upright plank across the middle of the front and the back.
    for z in (-0.5, 0.5 - 0.03):
        m.box("frame", (-0.08, 0.1, z), (0.08, 0.9, z + 0.03))
    return m


def barrel():
    """A 1 m steel drum: red body bulging slightly at the middle, dark hoops and lid."""
    m = Model()
    m.material("paint", (0.72, 0.16, 0.10, 1.0))
    m.material("steel", (0.22, 0.22, 0.24, 1.0))
    segments = 12
    m.ring("paint", 0.0, 0.5, 0.34, 0.37, segments, caps=True)
    m.ring("paint", 0.5, 0.97, 0.37, 0.34, segments, caps=True)
    for y in (0.16, 0.78):
        m.ring("steel", y, y + 0.06, 0.375, 0.375, segments, caps=True)
    m.ring("steel", 0.97, 1.0, 0.33, 0.33, segments, caps=True)
    return m


# --- the guns of the store ---------------------------------------------------------------------
# Held the way the player holds them: the muzzle towards +Z, the top up, the grip's foot near
# the origin; lengths in metres.

STEEL = (0.30, 0.31, 0.34, 1.0)
BLACK = (0.15, 0.155, 0.165, 1.0)
WOOD = (0.50, 0.29, 0.14, 1.0)
OLIVE = (0.33, 0.36, 0.24, 1.0)
TAN = (0.62, 0.52, 0.36, 1.0)


def gun_materials(m, furniture):
    m.material("steel", STEEL)
    m.material("black", BLACK)
    m.material("furniture", furniture)


def mp5():
    """A compact sub-machine gun: slim receiver, short barrel under a ribbed guard, curved
    magazine ahead of the grip, a slim stock."""
    m = Model()
    gun_materials(m, BLACK)
    m.block("steel", (-0.024, 0.10, -0.08), (0.024, 0.17, 0.20))
    m.block("furniture", (-0.03, 0.095, 0.13), (0.03, 0.155, 0.27))
    m.tube("steel", 0.27, 0.35, 0.012, 0.145)
    m.block("black", (-0.016, -0.04, 0.05), (0.016, 0.11, 0.10), pitch=-14)
    m.block("furniture", (-0.022, -0.01, -0.06), (0.022, 0.11, -0.01), pitch=16)
    m.block("black", (-0.012, 0.13, -0.33), (0.012, 0.155, -0.08))
    m.block("black", (-0.012, 0.06, -0.33), (0.012, 0.085, -0.12), pitch=-6)
    m.block("furniture", (-0.022, 0.05, -0.36), (0.022, 0.17, -0.33))
    m.block("black", (-0.008, 0.17, -0.05), (0.008, 0.2, -0.02))
    m.block("black", (-0.008, 0.17, 0.22), (0.008, 0.205, 0.25))
    return m


def ak47():
    """The classic assault rifle: wooden guard and stock, the long curved magazine, a gas tube
    over the barrel."""
    m = Model()
    gun_materials(m, WOOD)
    m.block("steel", (-0.028, 0.10, -0.14), (0.028, 0.18, 0.18))
    m.block("furniture", (-0.032, 0.10, 0.18), (0.032, 0.165, 0.40))
    m.tube("steel", 0.18, 0.62, 0.012, 0.14, segments=10)
    m.tube("steel", 0.40, 0.56, 0.011, 0.185, segments=8)
    m.block("black", (-0.007, 0.15, 0.56), (0.007, 0.21, 0.58))
    m.block("steel", (-0.02, -0.03, 0.06), (0.02, 0.11, 0.13), pitch=-12)
    m.block("steel", (-0.02, -0.17, 0.11), (0.02, -0.02, 0.18), pitch=-28, about=(0, -0.02, 0.1))
    m.block("furniture", (-0.022, -0.02, -0.08), (0.022, 0.11, -0.03), pitch=18)
    m.block("furniture", (-0.025, 0.04, -0.52), (0.025, 0.17, -0.14), pitch=-4)
    m.block("furniture", (-0.028, -0.01, -0.54), (0.028, 0.16, -0.50))
    return m


def m4():
    """The M4 carbine: flat-top receiver with a carry rail, round guard, straight magazine,
    the telescoping stock."""
    m = Model()
    gun_materials(m, BLACK)
    m.block("steel", (-0.026, 0.10, -0.12), (0.026, 0.18, 0.16))
    m.block("black", (-0.012, 0.18, -0.1), (0.012, 0.2, 0.16))
    m.tube("furniture", 0.16, 0.40, 0.035, 0.14, segments=10)
    m.tube("steel", 0.40, 0.56, 0.01, 0.14, segments=8)
    m.block("black", (-0.008, 0.17, 0.37), (0.008, 0.24, 0.40))
    m.block("steel", (-0.018, -0.08, 0.04), (0.018, 0.11, 0.11), pitch=-6)
    m.block("furniture", (-0.022, -0.02, -0.08), (0.022, 0.11, -0.03), pitch=18)
    m.block("black", (-0.014, 0.13, -0.36), (0.014, 0.17, -0.12))
    m.block("furniture", (-0.026, 0.05, -0.42), (0.026, 0.18, -0.30))
    return m


def shotgun():
    """A pump-action shotgun: long barrel over its tube magazine, the wooden pump and stock."""
    m = Model()
    gun_materials(m, WOOD)
    m.block("steel", (-0.028, 0.09, -0.12), (0.028, 0.17, 0.14))
    m.tube("steel", 0.14, 0.68, 0.016, 0.15, segments=12)
    m.tube("black", 0.14, 0.6, 0.014, 0.11, segments=10)
    m.block("furniture", (-0.034, 0.085, 0.24), (0.034, 0.14, 0.42))
    m.block("furniture", (-0.022, -0.01, -0.1), (0.022, 0.1, -0.05), pitch=22)
    m.block("furniture", (-0.026, 0.0, -0.58), (0.026, 0.16, -0.12), pitch=-6)
    m.block("black", (-0.028, -0.04, -0.60), (0.028, 0.15, -0.56))
    m.block("black", (-0.006, 0.17, 0.64), (0.006, 0.19, 0.66))
    return m


def sniper():
    """A bolt-action sniper rifle: long heavy barrel, the scope on top, the bolt handle, a
    shaped stock and a folded bipod."""
    m = Model()
    gun_materials(m, OLIVE)
    m.block("steel", (-0.026, 0.11, -0.1), (0.026, 0.17, 0.16))
    m.tube("steel", 0.16, 0.86, 0.016, 0.145, segments=12, r1=0.012)
    m.tube("black", 0.86, 0.92, 0.02, 0.145, segments=10)
    m.tube("black", -0.08, 0.2, 0.022, 0.235, segments=12)
    m.tube("black", 0.2, 0.26, 0.022, 0.235, segments=12, r1=0.032)
    m.tube("black", -0.13, -0.08, 0.03, 0.235, segments=12, r1=0.022)
    m.block("black", (-0.008, 0.17, -0.02), (0.008, 0.215, 0.0))
    m.block("black", (-0.008, 0.17, 0.12), (0.008, 0.215, 0.14))
    m.block("steel", (0.02, 0.13, -0.06), (0.07, 0.145, -0.045))
    m.block("furniture", (-0.034, 0.08, 0.1), (0.034, 0.15, 0.46))
    m.block("furniture", (-0.024, -0.01, -0.1), (0.024, 0.11, -0.04), pitch=18)
    m.block("furniture", (-0.03, 0.03, -0.62), (0.03, 0.16, -0.1), pitch=-3)
    m.block("furniture", (-0.03, -0.05, -0.5), (0.03, 0.05, -0.32), pitch=8)
    m.block("black", (-0.034, -0.02, -0.64), (0.034, 0.16, -0.61))
    m.block("black", (-0.006, 0.05, 0.44), (0.006, 0.09, 0.72))
    return m


def grenade():
    """A fragmentation grenade: the round body, its fuse and lever, the pin's ring."""
    m = Model()
    m.material("body", (0.30, 0.35, 0.22, 1.0))
    m.material("steel", (0.55, 0.56, 0.58, 1.0))
    segments = 14
    heights = [0.0, 0.012, 0.035, 0.06, 0.085, 0.097]
    radii = [0.012, 0.03, 0.04, 0.04, 0.03, 0.016]
    for (y0, y1), (r0, r1) in zip(zip(heights, heights[1:]), zip(radii, radii[1:])):
        m.ring("body", y0, y1, r0, r1, segments, caps=True)
    m.ring("steel", 0.097, 0.118, 0.014, 0.013, 10, caps=True)
    m.block("steel", (-0.008, 0.1, -0.002), (0.008, 0.114, 0.03))
    m.block("steel", (-0.008, 0.03, 0.036), (0.008, 0.114, 0.046), pitch=-8)
    m.tube("steel", -0.004, 0.004, 0.02, 0.11, x=-0.02, segments=10)
    return m


GUNS = (("mp5", mp5), ("ak47", ak47), ("m4", m4), ("shotgun", shotgun), ("sniper", sniper),
        ("grenade", grenade))


def main():
    out = output_folder(__doc__, os.path.join("assets", "models"))
    builders = [("crate", crate), ("barrel", barrel)] + [("gun_" + n, b) for n, b in GUNS]
    for name, build in builders:
        path = os.path.join(out, name + ".gltf")
        build().write(path, "ridgefire tools/make-models.py")
        print("wrote", shown(path))


if __name__ == "__main__":
    main()
