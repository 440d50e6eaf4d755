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


def main():
    out = output_folder(__doc__, os.path.join("assets", "models"))
    for name, build in (("crate", crate), ("barrel", barrel)):
        path = os.path.join(out, name + ".gltf")
        build().write(path, "ridgefire tools/make-models.py")
        print("wrote", shown(path))


if __name__ == "__main__":
    main()
