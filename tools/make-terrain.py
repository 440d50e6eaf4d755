#!/usr/bin/env python3
"""Writes the terrains of the ten levels as the pictures the game reads, in
assets/textures/terrain/: LevelNN_height.png (grey, 0 to 255 over the terrain's height, the top
row at +z) and LevelNN_splat.png (the shares of grass, dry earth, gravel and rock in red,
green, blue and alpha), one pixel a grid point. The heights follow from each level's layout
(tools/level_layouts.py, through tools/level_terrain.py): run this again after changing one.
Usage: tools/make-terrain.py [OUTPUT_DIR]"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))
from generator import output_folder, shown
from level_layouts import PLACES
from level_place import terrain_file


def write_png(path, rows):
    """Rows of RGBA tuples, top row first, as an 8-bit RGBA PNG."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0,
                                                            0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)
    print("wrote", shown(path))


def main():
    out = output_folder(__doc__, os.path.join("assets", "textures", "terrain"))
    for make in PLACES:
        place = make()
        terrain, flat = place.terrain(), place.flat_places()
        # The pictures' top row is the far (+z) edge; the grid's rows run from -z.
        heights = [[(v, v, v, 255) for v in row] for row in reversed(terrain.levels(flat))]
        shares = list(reversed(terrain.shares(flat)))
        for kind, rows in (("height", heights), ("splat", shares)):
            name = os.path.basename(terrain_file(place.index, kind))
            write_png(os.path.join(out, name), rows)


main()
