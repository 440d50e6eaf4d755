#!/usr/bin/env python3
"""The drift check of the generated assets (tools/check-generated.py): where it says two files
differ, that it reads pictures by their pixels, and that it fails on a changed committed scene."""
import importlib.machinery
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import types
import unittest
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(ROOT, "tools", "check-generated.py")
_loader = importlib.machinery.SourceFileLoader("check_generated", CHECK)
check = types.ModuleType(_loader.name)
check.__file__ = _loader.path
_loader.exec_module(check)


def scene(*objects):
    return {"name": "S", "objects": list(objects)}


def thing(name, components=(), children=(), **keys):
    o = {"name": name, **keys}
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def button(size):
    return {"type": "TouchButton", "fields": {"sizeMm": [size, size]}}


class JsonDifferenceTest(unittest.TestCase):
    CASES = [
        # name, committed, generated, what the report says (None: no difference)
        ("AFieldOfAComponentDeepInTheTree",
         scene(thing("Canvas", children=[thing("Fire", [{"type": "Image"}, button(13)])])),
         scene(thing("Canvas", children=[thing("Fire", [{"type": "Image"}, button(17)])])),
         'object "Canvas/Fire", component "TouchButton", fields.sizeMm[0]: committed 13, '
         'generated 17'),
        ("AnObjectLeftOut",
         scene(thing("Root", children=[thing("A"), thing("B")])),
         scene(thing("Root", children=[thing("A")])),
         'object "Root": 2 entries committed, 1 generated; the first unmatched is object '
         '"Root/B"'),
        ("AnObjectInTheWrongPlaceIsNamedByTheCommittedOne",
         scene(thing("A"), thing("B")), scene(thing("B"), thing("A")),
         'object "A", name: committed "A", generated "B"'),
        ("InsideATemplatePathsStartAtItsRoot",
         {"object": thing("Level00 Quarry", children=[thing("Crate0", position=[1, 0, 2])])},
         {"object": thing("Level00 Quarry", children=[thing("Crate0", position=[1.5, 0, 2])])},
         'object "Level00 Quarry/Crate0", position[0]: committed 1, generated 1.5'),
        ("AnIncludeIsNamedByItsTemplate",
         scene(thing("Levels", children=[{"template": "Level00Layout", "position": [0, 0, 0]}])),
         scene(thing("Levels", children=[{"template": "Level00Layout", "position": [0, 0, 9]}])),
         'object "Levels/(template Level00Layout)", position[2]: committed 0, generated 9'),
        ("AKeyOnlyOneSideHas",
         scene(thing("A", active=False)), scene(thing("A")),
         'object "A", active: committed false, not generated'),
        ("OtherListsAreNamedByTheirEntriesNames",
         {"layers": [{"name": "Base", "states": [{"name": "walk", "length": 1.0}]}]},
         {"layers": [{"name": "Base", "states": [{"name": "walk", "length": 0.5}]}]},
         'layers["Base"].states["walk"].length: committed 1.0, generated 0.5'),
        ("AWholeNumberWrittenAsAFractionIsTheSame",
         scene(thing("A", scale=[1, 2, 3])), scene(thing("A", scale=[1.0, 2.0, 3.0])), None),
        ("TrueIsNotOne", scene(thing("A", active=True)), scene(thing("A", active=1)),
         'object "A", active: committed true, generated 1'),
        ("KeyOrderDoesNotMatter",
         {"name": "S", "objects": []}, {"objects": [], "name": "S"}, None),
    ]

    def test_cases(self):
        for name, committed, generated, expected in self.CASES:
            with self.subTest(name):
                self.assertEqual(check.json_difference(committed, generated), expected)


def png(width, height, rows, filters):
    """An RGBA PNG of `rows` (bytes of width * 4), each row stored with the filter of its
    index in `filters` (0 none, 1 sub, 2 up, 3 average, 4 Paeth)."""
    raw, prior = bytearray(), bytes(width * 4)
    for y, row in enumerate(rows):
        kind = filters[y % len(filters)]
        raw.append(kind)
        for x in range(len(row)):
            left = row[x - 4] if x >= 4 else 0
            up, corner = prior[x], prior[x - 4] if x >= 4 else 0
            if kind == 0:
                guess = 0
            elif kind == 1:
                guess = left
            elif kind == 2:
                guess = up
            elif kind == 3:
                guess = (left + up) // 2
            else:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            raw.append((row[x] - guess) & 0xFF)
        prior = row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


class PictureTest(unittest.TestCase):
    W, H = 5, 4
    ROWS = [bytes((x * 40 + y * 7 + c * 3) % 256 for x in range(5) for c in range(4))
            for y in range(4)]

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="rf-check-png-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def file(self, name, rows, filters):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(png(self.W, len(rows), rows, filters))
        return path

    def test_the_same_pixels_stored_with_every_row_filter_are_the_same_picture(self):
        plain = self.file("plain.png", self.ROWS, [0])
        for filters in ([1], [2], [3], [4], [4, 3, 2, 1]):
            with self.subTest(filters=filters):
                self.assertIsNone(check.png_difference(plain, self.file("f.png", self.ROWS,
                                                                        filters)))

    def test_a_changed_pixel_is_named_with_both_colours(self):
        changed = [bytearray(r) for r in self.ROWS]
        changed[2][4 * 3:4 * 3 + 4] = bytes([1, 2, 3, 4])
        report = check.png_difference(self.file("a.png", self.ROWS, [0]),
                                      self.file("b.png", [bytes(r) for r in changed], [4]))
        self.assertTrue(report.startswith("pixel (3, 2): committed RGBA "), report)
        self.assertTrue(report.endswith("generated (1, 2, 3, 4)"), report)

    def test_another_size_and_another_format_are_reported(self):
        small = self.file("small.png", self.ROWS[:3], [0])
        self.assertEqual(check.png_difference(self.file("a.png", self.ROWS, [0]), small),
                         "committed 5x4, generated 5x3")
        other = os.path.join(self.dir, "other.png")
        with open(other, "wb") as f:
            f.write(b"GIF89a")
        self.assertEqual(check.png_difference(other, small), "cannot read the picture: not a PNG")


class DriftTest(unittest.TestCase):
    """The whole check on a copy of the repository's generators and assets."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="rf-check-root-")
        # The generators and every folder they write, so a new generator is copied too; a
        # folder inside another comes with it.
        folders = sorted({folder for _, folder, _ in check.GENERATORS})
        for part in ["tools"] + [f for f in folders
                                 if not any(f.startswith(o + "/") for o in folders)]:
            shutil.copytree(os.path.join(ROOT, part), os.path.join(self.root, part))

    def tearDown(self):
        shutil.rmtree(self.root)

    def run_check(self):
        run = subprocess.run([sys.executable, os.path.join(self.root, "tools",
                                                           "check-generated.py"),
                              "--root", self.root], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr

    def edit(self, relative, change):
        path = os.path.join(self.root, relative)
        with open(path) as f:
            doc = json.load(f)
        change(doc)
        with open(path, "w") as f:
            json.dump(doc, f, indent=1)

    def test_a_hand_edited_level_layout_and_a_stale_one_fail_naming_file_and_object(self):
        level = []

        def slower(doc):
            level.append(doc["object"]["name"])
            terrorists = next(c for c in doc["object"]["children"] if c["name"] == "Terrorists")
            ai = next(c for c in terrorists["children"][0]["components"]
                      if c["type"] == "TerroristAI")
            ai["fields"]["FireRate"] = 9
        self.edit("assets/scenes/templates/Level02Layout.json", slower)
        templates = os.path.join(self.root, "assets/scenes/templates")
        shutil.copy(os.path.join(templates, "Level09Layout.json"),
                    os.path.join(templates, "Level10Layout.json"))
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn(f'assets/scenes/templates/Level02Layout.json: object '
                      f'"{level[0]}/Terrorists/Terrorist0", component "TerroristAI", '
                      f'fields.FireRate: committed 9', out)
        self.assertIn("assets/scenes/templates/Level10Layout.json: committed, but no longer "
                      "generated", out)
        self.assertIn("run tools/make-level.py", out)
        self.assertIn("2 generated files differ", out)

    def test_a_broken_blender_model_fails_naming_what_is_wrong(self):
        models = os.path.join(self.root, "assets", "models")
        shutil.copytree(os.path.join(ROOT, "assets", "models"), models, dirs_exist_ok=True)
        model = os.path.join(models, "terrorist_a.glb")
        with open(model, "rb") as f:
            data = bytearray(f.read())
        self.assertIsNone(check.glb_problem(model))
        # The file ends early: its header promises bytes that are gone.
        with open(model, "wb") as f:
            f.write(data[:-100])
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("assets/models/terrorist_a.glb: header says version 2", out)
        self.assertIn("run tools/art/build.sh", out)
        # A skin naming a joint that is not there.
        length = struct.unpack_from("<I", data, 12)[0]
        doc = json.loads(data[20:20 + length])
        doc["skins"][0]["joints"][0] = 999
        text = json.dumps(doc, separators=(",", ":")).encode().ljust(length)
        self.assertEqual(len(text), length)
        data[20:20 + length] = text
        with open(model, "wb") as f:
            f.write(data)
        self.assertIn("names nodes[999]", check.glb_problem(model))

    def test_a_deleted_file_and_a_failing_generator_fail(self):
        os.remove(os.path.join(self.root, "tests/data/autoplay/BotYard.json"))
        with open(os.path.join(self.root, "tools", "make-enemy-testscene.py"), "a") as f:
            f.write('\nsys.exit("the yard is wrong")\n')
        # A picture left in a folder inside another generator's: it is the inner one's.
        store = os.path.join(self.root, "assets", "ui", "store")
        shutil.copy(os.path.join(store, "mp5.png"), os.path.join(store, "old.png"))
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("assets/ui/store/old.png: committed, but no longer generated\n"
                      "    (run tools/render-store-guns.py", out)
        self.assertEqual(out.count("old.png"), 1, out)
        self.assertIn("tests/data/autoplay/BotYard.json: generated, but not committed", out)
        self.assertIn("make-enemy-testscene.py: the generator failed:\nthe yard is wrong", out)


if __name__ == "__main__":
    unittest.main()
